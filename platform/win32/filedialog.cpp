// The file dialogs on Windows, modal to the owner: GetOpenFileNameW,
// GetSaveFileNameW, and the shell's file dialog in folder mode
// (SHBrowseForFolderW where that cannot be had).
#include "platform/filedialog.h"

#include <commdlg.h>
#include <ole2.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/win32/shell_system.h"
#include "platform/win32/wide.h"

#include <algorithm>
#include <cwchar>

namespace platform
{

// Builds the list lpstrFilter expects: label, null, patterns joined by semicolons, null, for each
// filter, then one more null to end the list. A filter "Images" with *.png and *.jpg becomes
// "Images\0*.png;*.jpg\0\0".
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
    // Without filters the text stays empty, which the callers turn into a null lpstrFilter.
    if (!text.empty())
        text.push_back(L'\0');
    return text;
}

bool ShowToolkitOpenFileDialog(const FileDialogRequest& request, std::string& path)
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
    // Existing files, one or several; the program's working directory stays where it was.
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                (request.multiple ? OFN_ALLOWMULTISELECT : 0);
    if (!::GetOpenFileNameW(&ofn))
        return false;
    path = win32::Narrow(file.c_str());
    if (!request.multiple || path.empty())
        return !path.empty();
    // Several: the folder, then each name, each ended by a NUL; one: the
    // whole path.
    const std::string folder = path;
    path.clear();
    const wchar_t* name = file.c_str() + std::wcslen(file.c_str()) + 1;
    if (*name == L'\0')
        path = folder + '\0';
    for (; *name != L'\0'; name += std::wcslen(name) + 1)
        path += folder + (folder.back() == '\\' ? "" : "\\") + win32::Narrow(name) + '\0';
    return true;
}

// Differs from the open dialog in that the file need not exist, and that a start folder, a
// suggested name and a default extension are handed in.
bool ShowToolkitSaveFileDialog(const FileDialogRequest& request, std::string& path)
{
    const std::wstring filter = win32::OpenFileFilter(request.filters);
    const std::wstring title = win32::Widen(request.title);
    const std::wstring folder = win32::Widen(request.folder);
    const std::wstring extension = win32::Widen(request.defaultExtension);
    // The suggested name goes in the buffer the chosen one comes back in.
    std::wstring file(32768, L'\0');
    const std::wstring suggested = win32::Widen(request.fileName);
    // copy() writes no terminator. Capping it at 32767 characters leaves at least the last of the
    // 32768 zeroed ones as the null that ends the name.
    suggested.copy(file.data(), std::min(suggested.size(), file.size() - 1));

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = request.owner;
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The overwrite question is asked by the dialog itself, before it returns, and only if the
    // request wants it.
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                (request.overwritePrompt ? OFN_OVERWRITEPROMPT : 0);
    if (!::GetSaveFileNameW(&ofn))
        return false;
    path = win32::Narrow(file.c_str());
    return !path.empty();
}

namespace
{

// COM on this thread while a dialog runs; the program may have it already.
class ComScope
{
public:
    ComScope() : m_hr(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope()
    {
        // S_FALSE, for a thread already initialised in this mode, counts as success and must be
        // balanced too. A thread in the other mode gives a failure code, and uninitialising then
        // would drop a reference this object never took.
        if (SUCCEEDED(m_hr))
            ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT m_hr;
};

// Only Unavailable lets the caller try the older browse dialog; Cancelled is final.
enum class Picked { Chosen, Cancelled, Unavailable };

// Runs the shell's file dialog in folder mode. Needs COM initialised on the thread, and writes
// path only once a choice has a file system name.
Picked PickWithFileDialog(const FileDialogRequest& request, std::string& path)
{
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                  reinterpret_cast<void**>(&dialog))) ||
        !dialog)
        return Picked::Unavailable;
    // Stays Unavailable if the options cannot be set or Show fails for a reason other than
    // cancelling, so the fallback gets its turn.
    Picked picked = Picked::Unavailable;
    FILEOPENDIALOGOPTIONS options = 0;
    // The dialog's default options are read first and added to, since SetOptions replaces the
    // whole set.
    if (SUCCEEDED(dialog->GetOptions(&options)) &&
        SUCCEEDED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                                     FOS_NOCHANGEDIR))) {
        if (!request.title.empty())
            dialog->SetTitle(win32::Widen(request.title).c_str());
        // A start folder that is missing or cannot be parsed is no error: the dialog then opens
        // where the system chooses.
        IShellItem* start = nullptr;
        if (!request.folder.empty() &&
            SUCCEEDED(::SHCreateItemFromParsingName(win32::Widen(request.folder).c_str(), nullptr, IID_IShellItem,
                                                    reinterpret_cast<void**>(&start))) &&
            start) {
            dialog->SetFolder(start);
            start->Release();
        }
        const HRESULT shown = dialog->Show(request.owner);
        if (SUCCEEDED(shown)) {
            // Shown and closed with a choice: whatever comes of it, no
            // second dialog follows.
            picked = Picked::Cancelled;
            IShellItem* item = nullptr;
            if (SUCCEEDED(dialog->GetResult(&item)) && item) {
                PWSTR name = nullptr;
                if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name) {
                    path = win32::Narrow(name);
                    picked = path.empty() ? Picked::Cancelled : Picked::Chosen;
                }
                ::CoTaskMemFree(name);
                item->Release();
            }
        } else if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
            picked = Picked::Cancelled;
        }
    }
    dialog->Release();
    return picked;
}

// The last parameter is the lParam of BROWSEINFOW, here the start folder's text or 0. The
// selection can be set only once the dialog reports itself initialised; TRUE says that the value
// is a path string and not an item list.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM folder)
{
    if (message == BFFM_INITIALIZED && folder)
        ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, folder);
    return 0;
}

bool PickWithBrowseDialog(const FileDialogRequest& request, std::string& path)
{
    const std::wstring title = win32::Widen(request.title);
    const std::wstring folder = win32::Widen(request.folder);
    BROWSEINFOW info{};
    info.hwndOwner = request.owner;
    info.lpszTitle = title.empty() ? nullptr : title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseCallback;
    // The callback reads this pointer while the dialog runs, so folder has to outlive the call.
    info.lParam = folder.empty() ? 0 : reinterpret_cast<LPARAM>(folder.c_str());
    const LPITEMIDLIST chosen = ::SHBrowseForFolderW(&info);
    if (!chosen)
        return false;
    // SHGetPathFromIDListW takes no buffer size and expects room for MAX_PATH characters.
    wchar_t name[MAX_PATH] = {};
    const bool ok = ::SHGetPathFromIDListW(chosen, name);
    ::CoTaskMemFree(chosen);
    path = ok ? win32::Narrow(name) : std::string();
    return !path.empty();
}

} // namespace

// Tries the newer dialog and falls back to the browse dialog only when that one could not be
// shown.
bool ShowToolkitFolderDialog(const FileDialogRequest& request, std::string& path)
{
    // Declared first so that COM outlasts both dialogs: the interfaces are released inside the
    // picker, before this object uninitialises, and the new browse dialog style needs COM as well.
    const ComScope com;
    switch (PickWithFileDialog(request, path)) {
    case Picked::Chosen:
        return true;
    case Picked::Cancelled:
        return false;
    case Picked::Unavailable:
        break;
    }
    return PickWithBrowseDialog(request, path);
}

} // namespace platform
