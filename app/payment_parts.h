#pragma once
// What the parts of the window "Zahlungsvorschlag" share: payment_dlg.cpp
// (layout, settings), payment_plan.cpp (the inputs and planning),
// payment_list.cpp (the list and its sum line), payment_save.cpp (saving,
// taking back).

#include <string>

#include "platform/wnd.h"

// Posted by a click on the check box of a row that asks first.
inline constexpr UINT kConfirmRow = WM_USER + 0x110;

inline std::string FieldText(const CWnd& field)
{
    CString text;
    field.GetWindowText(text);
    return text.str();
}

// Marks, for as long as it lives, a change the window makes itself (to its
// fields or its list), so that the notifications it causes are not taken
// for the user's.
class OwnChangeGuard
{
public:
    explicit OwnChangeGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~OwnChangeGuard() { m_flag = m_old; }
    OwnChangeGuard(const OwnChangeGuard&) = delete;
    OwnChangeGuard& operator=(const OwnChangeGuard&) = delete;

private:
    bool& m_flag;
    bool m_old;
};
