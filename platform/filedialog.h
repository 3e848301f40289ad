#pragma once
// CFileDialog: the dialog for choosing one existing file to open (TRUE) or
// a file to save to (FALSE); CFolderPickerDialog: the dialog for choosing a
// folder. The filter is written the class library's way, pairs of a label
// and its patterns separated by "|" and ended by "||":
//   "E-Rechnungen (*.xml;*.pdf)|*.xml;*.pdf|Alle Dateien (*.*)|*.*||"
// "*.*" stands for every file, with or without an extension.
//
// Each dialog runs through a replaceable function: the default shows the
// toolkit's (or system's) dialog, tests link their own to pick a file or a
// folder without one.

#include <functional>
#include <string>
#include <vector>

#include "platform/wnd.h"

#ifdef _WIN32
#include <commdlg.h>
#else
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// The request record's fields the program sets.
struct OPENFILENAMEA {
    HWND hwndOwner = nullptr;
    LPCSTR lpstrTitle = nullptr;      // null: the toolkit's own title
    LPCSTR lpstrInitialDir = nullptr; // null: the toolkit's choice
    DWORD Flags = 0;
};
#endif

class CFileDialog
{
public:
    // `openFileDialog` TRUE: one existing file to open. FALSE: the save
    // dialog, suggesting `fileName`, adding `defExt` ("xml", without the
    // point) to a name typed without one, and with OFN_OVERWRITEPROMPT
    // asking before it names an existing file.
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defExt = nullptr, LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, LPCSTR filter = nullptr,
                         CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with a chosen file, IDCANCEL otherwise.
    virtual intptr_t DoModal();
    CString GetPathName() const { return m_path; }

    OPENFILENAMEA m_ofn;

private:
    bool m_open;
    CString m_defExt;
    CString m_fileName;
    CString m_filter;
    CString m_path;
};

class CFolderPickerDialog
{
public:
    // Opens at `folder` when given.
    explicit CFolderPickerDialog(LPCSTR folder = nullptr, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CFolderPickerDialog() = default;

    // IDOK with a chosen folder, IDCANCEL otherwise.
    virtual intptr_t DoModal();
    CString GetPathName() const { return m_path; }
    CString GetFolderPath() const { return m_path; }

    OPENFILENAMEA m_ofn; // the owner and the title

private:
    CString m_folder;
    CString m_path;
};

namespace platform
{

struct FileFilter {
    std::string label;                 // "E-Rechnungen (*.xml;*.pdf)"
    std::vector<std::string> patterns; // "*.xml", "*.pdf"
};

// The pairs of a class-library filter text, in order; a pair without
// patterns is dropped.
std::vector<FileFilter> ParseFileFilter(const char* filter);

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    HWND owner = nullptr;
    std::string title; // empty: the toolkit's own
    std::vector<FileFilter> filters;
    std::string folder;           // where it opens; empty: the toolkit's choice
    std::string fileName;         // save: the name suggested
    std::string defaultExtension; // save: "xml", added to a name typed without one
    bool overwritePrompt = false; // save: ask before naming an existing file
    bool multiple = false;        // open: several files may be chosen; `path` holds each ended by a NUL
};

// The files of an open dialog's `path`: one path, or several each ended by
// a NUL (`multiple`); no empty names.
std::vector<std::string> ChosenFiles(const std::string& path);
using OpenFileRequest = FileDialogRequest;

// Show the dialogs; true with `path` set when a file or folder was chosen.
// Each is the toolkit's (or system's) dialog, in a file of its own
// (platform/open_file_dialog.cpp, save_file_dialog.cpp, folder_dialog.cpp),
// so that a test program can link its own version in its place.
bool ShowOpenFileDialog(const FileDialogRequest& request, std::string& path);
bool ShowSaveFileDialog(const FileDialogRequest& request, std::string& path);
bool ShowFolderDialog(const FileDialogRequest& request, std::string& path);

// The toolkit's dialogs (the backend implements them).
bool ShowToolkitOpenFileDialog(const FileDialogRequest& request, std::string& path);
bool ShowToolkitSaveFileDialog(const FileDialogRequest& request, std::string& path);
bool ShowToolkitFolderDialog(const FileDialogRequest& request, std::string& path);

} // namespace platform
