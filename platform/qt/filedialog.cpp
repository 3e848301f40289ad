// The file dialogs on Qt: QFileDialog for opening a file, saving one and
// choosing a folder, modal to the owner window.
#include <QFileDialog>
#include <QStringList>

#include "platform/filedialog.h"
#include "platform/qt/backend.h"

namespace platform
{

namespace
{

QStringList NameFilters(const std::vector<FileFilter>& filters)
{
    QStringList out;
    for (const FileFilter& f : filters) {
        // Qt reads the patterns from the parentheses at the end of the label.
        QString label = QString::fromUtf8(f.label).trimmed();
        if (label.endsWith(QLatin1Char(')')))
            if (const qsizetype open = label.lastIndexOf(QLatin1Char('(')); open > 0)
                label = label.left(open).trimmed();
        QStringList patterns;
        for (const std::string& p : f.patterns)
            patterns << (p == "*.*" ? QStringLiteral("*") : QString::fromStdString(p));
        out << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

// Runs `dialog` modally; the first chosen path, as UTF-8.
bool Run(QFileDialog& dialog, const FileDialogRequest& request, std::string& path)
{
    if (!request.folder.empty())
        dialog.setDirectory(QString::fromUtf8(request.folder));
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromUtf8(request.fileName)); // in that folder
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    if (!request.multiple) {
        path = dialog.selectedFiles().constFirst().toStdString();
        return !path.empty();
    }
    path.clear();
    for (const QString& file : dialog.selectedFiles())
        if (!file.isEmpty())
            path += file.toStdString() + '\0';
    return !path.empty();
}

} // namespace

bool ShowToolkitOpenFileDialog(const FileDialogRequest& request, std::string& path)
{
    QFileDialog dialog(qt::WidgetOf(request.owner), QString::fromUtf8(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFilters(request.filters));
    return Run(dialog, request, path);
}

bool ShowToolkitSaveFileDialog(const FileDialogRequest& request, std::string& path)
{
    QFileDialog dialog(qt::WidgetOf(request.owner), QString::fromUtf8(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(NameFilters(request.filters));
    dialog.setDefaultSuffix(QString::fromUtf8(request.defaultExtension));
    // The dialog's own question before it names an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    return Run(dialog, request, path);
}

bool ShowToolkitFolderDialog(const FileDialogRequest& request, std::string& path)
{
    QFileDialog dialog(qt::WidgetOf(request.owner), QString::fromUtf8(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return Run(dialog, request, path);
}

} // namespace platform
