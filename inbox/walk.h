#pragma once
// Which files `skonto rechnungen` reads: every file named on the command
// line, and in every folder named there its e-invoices (.xml, .pdf) and CSV
// lists (.csv), by name; with `recursive` the subfolders too. A folder that
// is reached twice (through a symbolic link back up the tree, or named twice)
// is read once, so links can never make the walk go round in circles; the
// walk asks the system once per folder, however deep it lies. What the
// system does not open (a path too long, no access, a link that points
// nowhere) is an error with its reason, and so is a name on the command line
// that is neither a file nor a folder (a pipe, a device, a socket), which is
// never opened.

#include <string>
#include <vector>

namespace skonto
{

struct InputFile {
    std::string path; // UTF-8: as named, or folder + separator + entry
    bool csv = false; // by its name ending in .csv (any case)
};

// A file or folder that could not be read, and why (German).
struct FileError {
    std::string file;
    std::string message;
};

struct FileList {
    std::vector<InputFile> files;
    std::vector<FileError> errors; // what could not be read or is no file
};

FileList CollectFiles(const std::vector<std::string>& operands, bool recursive);

} // namespace skonto
