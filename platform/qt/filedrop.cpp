// Dropped files on Qt: one application-wide filter sees every drag over the
// program's windows. A drag that carries local files, over a window that
// accepts files or over one of its controls, is taken by the nearest such
// window and ends in a posted WM_DROPFILES; everything else goes on to the
// widget.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "platform/filedrop.h"
#include "platform/qt/backend.h"

using namespace platform::qt;

namespace
{

const char kAcceptFiles[] = "zalvimoAcceptFiles";

std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

// The window that takes files dropped on `w`: `w` itself or an ancestor.
QWidget* AcceptingWindow(QObject* obj)
{
    for (auto* w = qobject_cast<QWidget*>(obj); w; w = w->parentWidget())
        if (w->property(kAcceptFiles).toBool() && HandleOf(w))
            return w;
    return nullptr;
}

class DropFilter final : public QObject
{
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        const QEvent::Type type = ev->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* drop = static_cast<QDropEvent*>(ev);
        QWidget* window = AcceptingWindow(obj);
        if (!window)
            return false;
        const std::vector<std::string> files = LocalFiles(drop->mimeData());
        if (files.empty())
            return false;
        drop->setDropAction((drop->possibleActions() & Qt::CopyAction) ? Qt::CopyAction : drop->proposedAction());
        drop->accept();
        if (type != QEvent::Drop)
            return true;
        const QPoint at = window->mapFromGlobal(static_cast<QWidget*>(obj)->mapToGlobal(drop->position().toPoint())) -
                          ClientOrigin(window);
        // Posted, as the shell does: the drag source is done before the
        // window opens the files (and perhaps shows a message box).
        HDROP h = platform::MakeDropFiles(files, POINT{at.x(), at.y()});
        if (h && !::PostMessage(HandleOf(window), WM_DROPFILES, WPARAM(h), 0))
            DragFinish(h);
        return true;
    }
};

void EnsureDropFilter()
{
    // Owned by the application object, so it goes with it.
    static QPointer<DropFilter> filter;
    if (!filter && qApp) {
        filter = new DropFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    EnsureDropFilter();
    w->setProperty(kAcceptFiles, accept != FALSE);
    if (accept)
        w->setAcceptDrops(true);
}
