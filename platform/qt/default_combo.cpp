// Default processing of the drop-down list class: its items and selection.
// Adding an item keeps the selection.
#include <QComboBox>

#include "platform/qt/backend.h"

namespace platform::qt
{

LRESULT ComboDefault(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* c = static_cast<QComboBox*>(w);
    switch (message) {
    case CB_ADDSTRING: {
        const int cur = c->currentIndex();
        const char* text = reinterpret_cast<const char*>(lParam);
        c->addItem(QString::fromUtf8(text ? text : ""));
        c->setCurrentIndex(cur);
        return c->count() - 1;
    }
    case CB_GETCOUNT:
        return c->count();
    case CB_GETCURSEL:
        return c->currentIndex();
    case CB_SETCURSEL: {
        const int i = int(wParam);
        const bool valid = i >= 0 && i < c->count();
        c->setCurrentIndex(valid ? i : -1);
        return valid ? i : CB_ERR;
    }
    case CB_RESETCONTENT:
        c->clear();
        return 0;
    default:
        return OtherClassAnswer(w, message);
    }
}

} // namespace platform::qt
