// The open dialog CFileDialog shows: the toolkit's on Linux, the system's on
// Windows. A file of its own, so that a test program can link its own
// version in its place.
#include "platform/filedialog.h"

bool platform::ShowOpenFileDialog(const FileDialogRequest& request, std::string& path)
{
    return ShowToolkitOpenFileDialog(request, path);
}
