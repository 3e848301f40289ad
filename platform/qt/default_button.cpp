// Default processing of the button class (push buttons and check boxes),
// and what any class answers to a control message that is not its own.
#include <QAbstractButton>
#include <QCheckBox>

#include "platform/qt/backend.h"

namespace platform::qt
{

LRESULT ButtonDefault(QWidget* w, WidgetKind kind, UINT message, WPARAM wParam, LPARAM)
{
    const bool checkBox = kind == WidgetKind::CheckBox;
    switch (message) {
    case BM_GETCHECK:
        if (checkBox)
            return static_cast<QCheckBox*>(w)->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    case BM_SETCHECK:
        if (checkBox)
            static_cast<QCheckBox*>(w)->setChecked(wParam == BST_CHECKED);
        return 0;
    default:
        return OtherClassAnswer(w, message);
    }
}

LRESULT OtherClassAnswer(QWidget* w, UINT message)
{
    switch (message) {
    case EM_SETREADONLY:
        return TRUE;
    case CB_ADDSTRING:
    case CB_GETCURSEL:
    case CB_SETCURSEL:
        return CB_ERR;
    case BM_GETCHECK:
        return BST_UNCHECKED;
    case BM_CLICK:
        // Whatever the toolkit draws as a button clicks, the hyperlink too.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->click();
        return 0;
    default:
        return 0;
    }
}

} // namespace platform::qt
