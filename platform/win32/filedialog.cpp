// The open-file dialog on Windows: GetOpenFileNameW, modal to the owner.
#include "platform/filedialog.h"

#include <commdlg.h>

#include "platform/win32/shell_system.h"
#include "platform/win32/wide.h"

namespace platform
{

std::wstring win32::OpenFileFilter(const std::vector<FileFilter>& filters)
{
    std::wstring text;
    for (const FileFilter& f : filters) {
        std::string patterns;
        for (const std::string& p : f.patterns)
            patterns.append(patterns.empty() ? "" : ";").append(p);
        text += win32::Widen(f.label);
        text.push_back(L'\0');
        text += win32::Widen(patterns);
        text.push_back(L'\0');
    }
    if (!text.empty())
        text.push_back(L'\0');
    return text;
}

bool ShowToolkitOpenFileDialog(const OpenFileRequest& request, std::string& path)
{
    const std::wstring filter = win32::OpenFileFilter(request.filters);
    const std::wstring title = win32::Widen(request.title);
    // Room for the longest path the system's wide calls take.
    std::wstring file(32768, L'\0');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = request.owner;
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // One existing file; the program's working directory stays where it was.
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!::GetOpenFileNameW(&ofn))
        return false;
    path = win32::Narrow(file.c_str());
    return !path.empty();
}

} // namespace platform
