// CFileDialog: the filter text and the service that shows the dialog.
#include "platform/filedialog.h"

#include <string_view>

#include "platform/messages.h"

namespace
{
// Turns the settings held by a dialog object into a platform::FileDialogRequest, passes it to the
// replaceable show function and maps the answer to IDOK or IDCANCEL. Title and start folder are
// read from the public m_ofn when DoModal runs, so callers set them between construction and that
// call, and the strings they point to must live until then. Filter text and multi-file results are
// both cut up by Split, which keeps empty pieces, so its callers drop the ones they don't want.
std::vector<std::string> Split(std::string_view text, char sep)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(sep, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}
} // namespace

std::vector<std::string> platform::ChosenFiles(const std::string& path)
{
    std::vector<std::string> files = Split(path, '\0');
    // The NUL that ends the last name leaves an empty piece behind it: "a\0b\0" splits into "a",
    // "b" and "". An empty path gives an empty list.
    std::erase(files, std::string());
    return files;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : m_ofn{}, m_open(openFileDialog), m_defExt(defExt), m_fileName(fileName), m_filter(filter)
{
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_ofn.Flags = flags;
}

intptr_t CFileDialog::DoModal()
{
    platform::FileDialogRequest request;
    request.kind = m_open ? platform::FileDialogKind::Open : platform::FileDialogKind::Save;
    request.owner = m_ofn.hwndOwner;
    request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    request.filters = platform::ParseFileFilter(m_filter);
    request.folder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    // The suggested name, extension and overwrite flag go into the request for a save only; an
    // open dialog ignores them.
    if (!m_open) {
        request.fileName = m_fileName.GetString();
        request.defaultExtension = m_defExt.GetString();
        // A point written before the extension is not part of it.
        if (!request.defaultExtension.empty() && request.defaultExtension.front() == '.')
            request.defaultExtension.erase(0, 1);
        request.overwritePrompt = (m_ofn.Flags & OFN_OVERWRITEPROMPT) != 0;
    }
    std::string path;
    const bool chosen =
        m_open ? platform::ShowOpenFileDialog(request, path) : platform::ShowSaveFileDialog(request, path);
    if (!chosen || path.empty())
        return IDCANCEL;
    // Stored only on success, so after a cancel GetPathName still returns the path of an earlier
    // run.
    m_path = CString(std::move(path));
    return IDOK;
}

CFolderPickerDialog::CFolderPickerDialog(LPCSTR folder, DWORD flags, CWnd* parent) : m_ofn{}, m_folder(folder)
{
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_ofn.Flags = flags;
}

intptr_t CFolderPickerDialog::DoModal()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Folder;
    request.owner = m_ofn.hwndOwner;
    request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    request.folder = m_folder.GetString();
    std::string path;
    if (!platform::ShowFolderDialog(request, path) || path.empty())
        return IDCANCEL;
    m_path = CString(std::move(path));
    return IDOK;
}

namespace platform
{

std::vector<FileFilter> ParseFileFilter(const char* filter)
{
    std::vector<FileFilter> out;
    if (!filter)
        return out;
    std::string_view text(filter);
    // Cutting at the first "||" keeps the end mark from producing empty parts; text without it is
    // read to its end.
    if (const std::size_t end = text.find("||"); end != std::string_view::npos)
        text = text.substr(0, end);
    const std::vector<std::string> parts = Split(text, '|');
    // Steps over label and pattern pairs: "A|*.a;*.b|B|*.*" gives four parts, read at i = 0 and 2.
    // A last label with no partner is skipped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter f{parts[i], {}};
        for (std::string& p : Split(parts[i + 1], ';'))
            if (!p.empty())
                f.patterns.push_back(std::move(p));
        if (!f.patterns.empty())
            out.push_back(std::move(f));
    }
    return out;
}

} // namespace platform
