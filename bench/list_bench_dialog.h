#pragma once
// The dialog the list benches run in: one report list with check boxes and
// full-row selection, in a dialog shown on the offscreen platform. A bench
// derives from ListBenchDialog and fills the list in its OnInitDialog.

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resources.h"

inline constexpr int IDD_LIST_BENCH = 9200;
inline constexpr int IDC_LIST_BENCH_LIST = 9201;

inline const platform::ResourceTable& ListBenchResources()
{
    static const platform::ResourceTable table{
        {},
        {{IDD_LIST_BENCH,
          "Liste",
          0,
          0,
          480,
          300,
          WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
          0,
          "MS Sans Serif",
          8,
          {{IDC_LIST_BENCH_LIST, "SysListView32", "", 7, 7, 466, 286,
            WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0}},
          {},
          {}}},
        {}};
    return table;
}

class ListBenchDialog : public CDialog
{
public:
    ListBenchDialog() : CDialog(IDD_LIST_BENCH) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        list.SubclassDlgItem(IDC_LIST_BENCH_LIST, this);
        list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        return TRUE;
    }
    CListCtrl list;
};
