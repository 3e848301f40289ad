// Default processing of the edit class: selection and read-only state.
#include <QLineEdit>

#include "platform/qt/backend.h"

namespace platform::qt
{

LRESULT EditDefault(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* e = static_cast<QLineEdit*>(w);
    switch (message) {
    case EM_SETSEL: {
        const int start = int(wParam), end = int(lParam);
        // The pair 0 and -1 selects everything and a start of -1 drops the selection. Otherwise
        // the toolkit wants a length where the message gives an end: 2 and 5 become
        // setSelection(2, 3).
        if (start == 0 && end == -1)
            e->selectAll();
        else if (start == -1)
            e->deselect();
        else
            e->setSelection(start, end - start);
        return 0;
    }
    case EM_SETREADONLY:
        e->setReadOnly(wParam != 0);
        return TRUE;
    default:
        return OtherClassAnswer(w, message);
    }
}

} // namespace platform::qt
