// Default processing of the edit class: selection and read-only state.
#include <QLineEdit>
#include <QPalette>
#include <QApplication>

#include "platform/qt/backend.h"

namespace platform::qt
{

void SetEditReadOnly(QWidget* w, bool readOnly)
{
    auto* e = static_cast<QLineEdit*>(w);
    e->setReadOnly(readOnly);
    QPalette palette = e->palette();
    // Colours come from the application's palette, not the edit's own, whose Base may already be
    // the read-only one; that way switching back restores the normal background.
    const QPalette standard = QApplication::palette(e);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, standard.color(group, readOnly ? QPalette::Window : QPalette::Base));
    e->setPalette(palette);
}

LRESULT EditDefault(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* e = static_cast<QLineEdit*>(w);
    switch (message) {
    case EM_SETSEL: {
        const int start = int(wParam), end = int(lParam);
        // 0 and -1 select everything, and a start of -1 clears the selection. Otherwise Qt wants a
        // length instead of an end: 2 and 5 become start 2, length 3.
        if (start == 0 && end == -1)
            e->selectAll();
        else if (start == -1)
            e->deselect();
        else
            e->setSelection(start, end - start);
        return 0;
    }
    case EM_SETREADONLY:
        SetEditReadOnly(e, wParam != 0);
        return TRUE;
    default:
        return OtherClassAnswer(w, message);
    }
}

} // namespace platform::qt
