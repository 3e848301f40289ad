// Peak memory of ReadInvoiceFile on large invoices whose payment terms are a
// long text in words: a generated UBL invoice of 10 MB and of 45 MB, each read
// in a child process of its own, so that each peak is that one read's. The
// goal is at most 4 × the file size + 20 MB; the exit code is 1 when a read
// misses it. `bench_einvoice_memory MB…` measures other sizes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "einvoice/invoice.h"

namespace
{

// A UBL invoice of about `bytes` whose payment terms text fills it.
void WriteInvoice(const std::string& path, std::size_t bytes)
{
    const std::string ubl = "urn:oasis:names:spe"
                            "cification:ubl:schema:xsd:";
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice xmlns=\"" << ubl << "Invoice-2\" xmlns:cac=\"" << ubl
        << "CommonAggregateComponents-2\" xmlns:cbc=\"" << ubl << "CommonBasicComponents-2\">\n"
        << "<cbc:ID>RE-1</cbc:ID><cbc:IssueDate>2026-12-01</cbc:IssueDate>"
           "<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>\n<cac:PaymentTerms><cbc:Note>";
    const std::string line = "Bei Zahlung innerhalb von 14 Tagen 2 % Skonto, innerhalb 30 Tagen netto; "
                             "payment within 10 days, 2% discount, net 30. Zahlungsziel 30 Tage.\n";
    for (std::size_t written = 0; written < bytes; written += line.size())
        out << line;
    out << "</cbc:Note></cac:PaymentTerms>\n<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"EUR\">100.00"
           "</cbc:PayableAmount></cac:LegalMonetaryTotal>\n</Invoice>\n";
}

// Reads `path` in a child process; its peak resident memory in KiB, or -1.
long PeakOfRead(const std::string& path)
{
    const pid_t child = fork();
    if (child == 0) {
        const einvoice::ReadResult r = einvoice::ReadInvoiceFile(path);
        _exit(r ? 0 : 3);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::size_t(std::strtoul(argv[i], nullptr, 10)));
    if (sizes.empty())
        sizes = {10, 45};
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zalvimo-bench-einvoice-" + std::to_string(getpid()) + ".xml"))
            .string();
    bool ok = true;
    for (std::size_t mb : sizes) {
        WriteInvoice(path, mb << 20);
        const double fileMb = double(std::filesystem::file_size(path)) / double(1 << 20);
        const long peak = PeakOfRead(path);
        const double peakMb = double(peak) / 1024.0;
        const double goal = 4.0 * fileMb + 20.0;
        if (peak < 0) {
            std::printf("%5.1f MB invoice: the read failed\n", fileMb);
            ok = false;
            continue;
        }
        std::printf("%5.1f MB invoice: peak %7.1f MB, goal %6.1f MB (%.2f x file size)%s\n", fileMb, peakMb, goal,
                    peakMb / fileMb, peakMb <= goal ? "" : "  OVER");
        ok = ok && peakMb <= goal;
    }
    std::filesystem::remove(path);
    return ok ? 0 : 1;
}
