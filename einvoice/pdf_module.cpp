// TakeInvoiceAttachment through the PDF module: qpdf and the libraries it
// needs are loaded with the module on the first PDF, not at every start.
// The module sits next to the program; a program built elsewhere in the
// build tree (tests, benchmarks) finds it in the build tree.
#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "einvoice/pdf_attachment.h"

namespace einvoice {
namespace {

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
    std::string error;
};

LoadedModule Load()
{
    LoadedModule loaded;
    for (const std::string& dir : {ExecutableDirectory(), std::string(ZALVIMO_PDF_MODULE_DIR "/")}) {
        if (dir.empty())
            continue;
        void* handle = ::dlopen((dir + kModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loaded.error = ::dlerror();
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
    static const LoadedModule module = Load();   // kept for the rest of the run
    PdfAttachment out;
    if (!module.entry) {
        out.outcome = PdfAttachment::Outcome::Damaged;
        out.detail = module.error;
        return out;
    }
    module.entry(pdf.data(), pdf.size(), &description, &out);
    return out;
}

} // namespace einvoice
