#pragma once
// What the parts of the window "Zahlungsvorschlag" share: payment_dlg.cpp
// (layout, settings), payment_plan.cpp (the inputs and planning),
// payment_list.cpp (the list and its sum line), payment_save.cpp (saving,
// taking back).

#include <string>

#include "app/own_change.h"
#include "platform/wnd.h"

// Posted by a click on the check box of a row that asks first.
inline constexpr UINT kConfirmRow = WM_USER + 0x110;

inline std::string FieldText(const CWnd& field)
{
    CString text;
    field.GetWindowText(text);
    return text.str();
}
