// The toolkit's drag loop for the layer's data source.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

#include <memory>

#include "platform/linux/toolkit.h"
#include "platform/ole.h"

namespace
{

Qt::DropActions ToolkitActions(DROPEFFECT effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DROPEFFECT EffectOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

// The MIME type the toolkit offers a form under: a block of a registered
// format goes under the toolkit's name for such formats.
QString MimeTypeOf(const platform::DragFormat& f)
{
    if (!f.mimeType.empty())
        return QString::fromStdString(f.mimeType);
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QString::fromStdString(f.formatName));
}

// The toolkit's drag loop; returns when the drop happened or was abandoned.
DROPEFFECT ToolkitDrag(const platform::DragRequest& request)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return DROPEFFECT_NONE;
    const Qt::DropActions actions = ToolkitActions(request.allowed);
    if (!actions)
        return DROPEFFECT_NONE;
    const Qt::DropAction preferred = (actions & Qt::CopyAction)   ? Qt::CopyAction
                                     : (actions & Qt::LinkAction) ? Qt::LinkAction
                                                                  : Qt::MoveAction;
    // The drag takes the pointer itself, as the platform's drag loop does.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    auto mime = std::make_unique<QMimeData>();
    for (const auto& f : request.formats)
        mime->setData(MimeTypeOf(f), QByteArray(f.data.data(), qsizetype(f.data.size())));
    QObject* source = QApplication::focusWidget();
    if (!source)
        source = QCoreApplication::instance();
    // The toolkit deletes a finished drag later itself, so it lives on the
    // heap, parented to its source.
    auto* drag = new QDrag(source);
    drag->setMimeData(mime.release());
    return EffectOf(drag->exec(actions, preferred));
}

} // namespace

namespace platform::toolkit
{

bool CanDrag()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

DROPEFFECT RunDrag(const platform::DragRequest& request)
{
    return ToolkitDrag(request);
}

} // namespace platform::toolkit
