// CFileDialog: the filter text and the service that shows the dialog.
#include "platform/filedialog.h"

#include <string_view>

#include "platform/messages.h"

namespace
{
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

CFileDialog::CFileDialog(BOOL, LPCSTR, LPCSTR, DWORD flags, LPCSTR filter, CWnd* parent) : m_ofn{}, m_filter(filter)
{
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_ofn.Flags = flags;
}

intptr_t CFileDialog::DoModal()
{
    platform::OpenFileRequest request;
    request.owner = m_ofn.hwndOwner;
    request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    request.filters = platform::ParseFileFilter(m_filter);
    std::string path;
    if (!platform::ShowOpenFileDialog(request, path) || path.empty())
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
    if (const std::size_t end = text.find("||"); end != std::string_view::npos)
        text = text.substr(0, end);
    const std::vector<std::string> parts = Split(text, '|');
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
