// TakeInvoiceAttachment through the PDF module: qpdf and the libraries it
// needs are loaded with the module on the first PDF, not at every start.
// The module sits next to the program (lib/zalvimo/), where bin/skonto finds
// it as ../lib/zalvimo/. A program inside the build tree (tests, benchmarks)
// finds it at the top of the build tree; an installed program never looks
// there, so no file outside its own installation is ever loaded as code.
#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "einvoice/pdf_attachment.h"

namespace einvoice
{
namespace
{

constexpr const char kModuleName[] = "libzalvimo_pdf.so";
constexpr const char kEntryName[] = "zalvimo_take_invoice_attachment";

using Entry = void (*)(const char*, std::size_t, const std::string*, PdfAttachment*);

std::string ExecutableDirectory()
{
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || std::size_t(n) >= buf.size())
        return {};
    std::string path(buf.data(), std::size_t(n));
    return path.substr(0, path.rfind('/') + 1);
}

struct LoadedModule {
    Entry entry = nullptr;
    bool found = false;   // a module file is there, but it did not load
    std::string error;    // why it did not load
    std::string searched; // where it was looked for
};

std::vector<std::string> ModuleDirectories()
{
    const std::string exeDir = ExecutableDirectory();
    if (exeDir.empty())
        return {};
    std::vector<std::string> dirs{exeDir, exeDir + "../lib/zalvimo/"};
    const std::string buildDir = ZALVIMO_PDF_MODULE_DIR "/";
    if (exeDir.starts_with(buildDir))
        dirs.push_back(buildDir);
    return dirs;
}

LoadedModule Load()
{
    LoadedModule loaded;
    for (const std::string& dir : ModuleDirectories()) {
        const std::string path = dir + kModuleName;
        loaded.searched += (loaded.searched.empty() ? "" : ", ") + path;
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        loaded.found = true;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            loaded.error = why ? why : path;
            continue;
        }
        loaded.entry = reinterpret_cast<Entry>(::dlsym(handle, kEntryName));
        if (loaded.entry)
            return loaded;
        loaded.error = std::string(kModuleName) + " has no " + kEntryName;
    }
    return loaded;
}

} // namespace

PdfAttachment TakeInvoiceAttachment(std::string_view pdf, const std::string& description)
{
    static const LoadedModule module = Load(); // kept for the rest of the run
    PdfAttachment out;
    if (!module.entry) {
        out.outcome = module.found ? PdfAttachment::Outcome::ModuleBroken : PdfAttachment::Outcome::ModuleMissing;
        out.detail = module.found ? module.error : module.searched;
        return out;
    }
    module.entry(pdf.data(), pdf.size(), &description, &out);
    return out;
}

} // namespace einvoice
