#pragma once
// CFileDialog: the dialog for choosing one existing file to open. The filter
// is written the class library's way, pairs of a label and its patterns
// separated by "|" and ended by "||":
//   "E-Rechnungen (*.xml;*.pdf)|*.xml;*.pdf|Alle Dateien (*.*)|*.*||"
// "*.*" stands for every file, with or without an extension.
//
// The dialog runs through one replaceable service: the default shows the
// toolkit's file dialog, tests install their own to pick a file without one.

#include <functional>
#include <string>
#include <vector>

#include "platform/wnd.h"

#ifdef _WIN32
#include <commdlg.h>
#else
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// The request record's fields the program sets.
struct OPENFILENAMEA {
    HWND hwndOwner = nullptr;
    LPCSTR lpstrTitle = nullptr; // null: the toolkit's own title
    DWORD Flags = 0;
};
#endif

class CFileDialog
{
public:
    // Only the open dialog exists here (`openFileDialog` TRUE); the default
    // extension and the initial name are not used.
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defExt = nullptr, LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, LPCSTR filter = nullptr,
                         CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with a chosen file, IDCANCEL otherwise.
    virtual intptr_t DoModal();
    CString GetPathName() const { return m_path; }

    OPENFILENAMEA m_ofn;

private:
    CString m_filter;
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

struct OpenFileRequest {
    HWND owner = nullptr;
    std::string title; // empty: the toolkit's own
    std::vector<FileFilter> filters;
};

// Shows the dialog; true with `path` set when a file was chosen. It is the
// toolkit's (or system's) dialog, in a file of its own
// (platform/open_file_dialog.cpp), so that a test program can link its own
// version in its place.
bool ShowOpenFileDialog(const OpenFileRequest& request, std::string& path);

// The toolkit's dialog (the backend implements it).
bool ShowToolkitOpenFileDialog(const OpenFileRequest& request, std::string& path);

} // namespace platform
