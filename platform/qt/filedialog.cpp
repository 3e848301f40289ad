// The open-file dialog on Qt: QFileDialog, modal to the owner window.
#include <QFileDialog>
#include <QStringList>

#include "platform/filedialog.h"
#include "platform/qt/backend.h"

namespace platform
{

bool ShowToolkitOpenFileDialog(const OpenFileRequest& request, std::string& path)
{
    QStringList filters;
    for (const FileFilter& f : request.filters) {
        // Qt reads the patterns from the parentheses at the end of the label.
        QString label = QString::fromUtf8(f.label).trimmed();
        if (label.endsWith(QLatin1Char(')')))
            if (const qsizetype open = label.lastIndexOf(QLatin1Char('(')); open > 0)
                label = label.left(open).trimmed();
        QStringList patterns;
        for (const std::string& p : f.patterns)
            patterns << (p == "*.*" ? QStringLiteral("*") : QString::fromStdString(p));
        filters << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    QFileDialog dialog(qt::WidgetOf(request.owner), QString::fromUtf8(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst().toStdString();
    return true;
}

} // namespace platform
