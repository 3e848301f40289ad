/*
 * Invoice text is built from a running number alone, so repeated runs read the same bytes.
 * WriteInvoices turns numbers into files through MakeInvoice, Run starts a program over them and
 * waits for it, and its CommandRun carries the measurements that Median and Min condense over the
 * rounds. The process part exists twice, chosen by _WIN32, with the same field and function names,
 * so a change to one half needs its counterpart in the other. Callers must look at `exit` before
 * using the times, since a program that did not start leaves them at 0.
 */
#pragma once
// What the command benches share: generated XRechnung files of about 15 KB
// (each seller with its own valid IBAN), the command run as a child with its
// processor time and peak memory, and the statistics of several rounds. On
// Windows (under Wine) the child runs through CreateProcessW, without its
// peak memory.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Run hands it to the child, so a variable set with
// setenv beforehand reaches the command too.
extern char** environ;
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench
{

// A German IBAN with valid check digits for seller `s`.
inline std::string SellerIban(int s)
{
    char bban[32];
    // The account number is padded to ten digits, which keeps the BBAN at 18 and the IBAN at 22
    // characters: s = 0 gives 370400440532013000.
    std::snprintf(bban, sizeof bban, "37040044%010d", 532013000 + s);
    // ISO 13616: BBAN + "DE00" as digits (D = 13, E = 14), 98 − (that mod 97).
    const std::string digits = std::string(bban) + "131400";
    // The number is too long for an integer type, so the remainder is carried digit by digit; it
    // stays below 97, and no step exceeds 969.
    int rest = 0;
    for (char c : digits)
        rest = (rest * 10 + (c - '0')) % 97;
    char iban[40];
    // The check value lies between 2 and 98, hence the padding to two digits. For s = 0 the
    // remainder is 9, giving DE89370400440532013000.
    std::snprintf(iban, sizeof iban, "DE%02d%s", 98 - rest, bban);
    return iban;
}

// Aim for the whole file, not for the invoice lines alone.
constexpr std::size_t kTargetBytes = 15 * 1024;

// One UBL invoice with enough lines to reach about 15 KB; no two alike.
inline std::string MakeInvoice(int n)
{
    const std::string ns = std::string("urn:oasis:names:spe") + "cification:ubl:schema:xsd:";
    std::string lines;
    long netCents = 0;
    // The 2200 bytes held back make room for the head and the totals around the lines. Lines are
    // added whole, so the last one may pass the limit.
    for (int i = 1; lines.size() < kTargetBytes - 2200; ++i) {
        // Amounts run from 10.00 to 909.99 and differ from line to line: n = 2, i = 3 gives 1000 +
        // 74 + 303 = 1377, written as 13.77.
        const long cents = 1000 + (n * 37 + i * 101) % 90000;
        netCents += cents;
        char amount[32];
        std::snprintf(amount, sizeof amount, "%ld.%02ld", cents / 100, cents % 100);
        lines += "  <cac:InvoiceLine>\n    <cbc:ID>" + std::to_string(i) +
                 "</cbc:ID>\n    <cbc:InvoicedQuantity unitCode=\"H87\">1</cbc:InvoicedQuantity>\n"
                 "    <cbc:LineExtensionAmount currencyID=\"EUR\">" +
                 amount + "</cbc:LineExtensionAmount>\n    <cac:Item>\n      <cbc:Name>Artikel " + std::to_string(n) +
                 "-" + std::to_string(i) +
                 "</cbc:Name>\n      <cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent>"
                 "<cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:ClassifiedTaxCategory>\n    </cac:Item>\n"
                 "    <cac:Price><cbc:PriceAmount currencyID=\"EUR\">" +
                 amount + "</cbc:PriceAmount></cac:Price>\n  </cac:InvoiceLine>\n";
    }
    // 19 % in whole cents, a half cent rounded up: 1150 net gives 21900 / 100 = 219. Integers keep
    // the totals exact.
    const long taxCents = (netCents * 19 + 50) / 100;
    auto money = [](long c) {
        char b[32];
        std::snprintf(b, sizeof b, "%ld.%02ld", c / 100, c % 100);
        return std::string(b);
    };
    // Stays within 1 to 28, so the same day exists in both months; n = 28 starts again at 1.
    const int day = 1 + n % 28;
    char issue[16], due[16];
    std::snprintf(issue, sizeof issue, "2026-11-%02d", day);
    std::snprintf(due, sizeof due, "2026-12-%02d", day);
    // All totals come from netCents and taxCents, so they agree with the lines added above. The
    // seller's name and IBAN both use n % 97, so invoices 0 and 97 belong to one seller with one
    // account.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ubl:Invoice xmlns:ubl=\"" + ns + "Invoice-2\" xmlns:cac=\"" +
           ns + "CommonAggregateComponents-2\" xmlns:cbc=\"" + ns + "CommonBasicComponents-2\">\n" +
           "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"
           "</cbc:CustomizationID>\n  <cbc:ID>RE-" +
           std::to_string(100000 + n) + "</cbc:ID>\n  <cbc:IssueDate>" + issue + "</cbc:IssueDate>\n  <cbc:DueDate>" +
           due +
           "</cbc:DueDate>\n  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>\n"
           "  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>\n  <cbc:BuyerReference>04011000-12345-03"
           "</cbc:BuyerReference>\n  <cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity>"
           "<cbc:RegistrationName>Lieferant " +
           std::to_string(n % 97) +
           " GmbH</cbc:RegistrationName></cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>\n"
           "  <cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode><cac:PayeeFinancialAccount><cbc:ID>" +
           SellerIban(n % 97) +
           "</cbc:ID></cac:PayeeFinancialAccount></cac:PaymentMeans>\n"
           "  <cac:PaymentTerms><cbc:Note>#SKONTO#TAGE=10#PROZENT=3.00#\n#SKONTO#TAGE=20#PROZENT=2.00#\n"
           "</cbc:Note></cac:PaymentTerms>\n  <cac:TaxTotal><cbc:TaxAmount currencyID=\"EUR\">" +
           money(taxCents) + "</cbc:TaxAmount><cac:TaxSubtotal><cbc:TaxableAmount currencyID=\"EUR\">" +
           money(netCents) + "</cbc:TaxableAmount><cbc:TaxAmount currencyID=\"EUR\">" + money(taxCents) +
           "</cbc:TaxAmount><cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme>"
           "<cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal>\n"
           "  <cac:LegalMonetaryTotal><cbc:LineExtensionAmount currencyID=\"EUR\">" +
           money(netCents) + "</cbc:LineExtensionAmount><cbc:TaxExclusiveAmount currencyID=\"EUR\">" + money(netCents) +
           "</cbc:TaxExclusiveAmount><cbc:TaxInclusiveAmount currencyID=\"EUR\">" + money(netCents + taxCents) +
           "</cbc:TaxInclusiveAmount><cbc:PayableAmount currencyID=\"EUR\">" + money(netCents + taxCents) +
           "</cbc:PayableAmount></cac:LegalMonetaryTotal>\n" + lines + "</ubl:Invoice>\n";
}

// Fills `folder` (which exists) with `count` generated invoices,
// re-00000.xml and on.
inline void WriteInvoices(const std::filesystem::path& folder, int count)
{
    for (int n = 0; n < count; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "re-%05d.xml", n);
        // The temporary stream closes at the end of the statement, before the next file begins.
        // Binary mode keeps line ends, and so file sizes, the same on Windows.
        std::ofstream(folder / name, std::ios::binary) << MakeInvoice(n);
    }
}

inline double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

#ifdef _WIN32
// Stays at these defaults when the process cannot be created; -1 also stands for an exit code that
// could not be read.
struct CommandRun {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0; // not measured on Windows
    int exit = -1;
};

// Kernel and user time together; 0 when the system does not give the times.
inline double CpuSeconds(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Ticks are 100 ns long, so 1e7 of them make a second.
    const auto ticks = [](const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return double(ticks(kernel) + ticks(user)) / 1e7;
}

// Counts from the start of the process, so a section's cost is the difference of two readings.
inline double OwnCpuSeconds()
{
    return CpuSeconds(::GetCurrentProcess());
}

// Runs `args` (args[0] the program), its standard output to NUL.
inline CommandRun Run(const std::vector<std::string>& args)
{
    std::wstring line;
    for (const std::string& a : args) {
        const std::wstring wide(a.begin(), a.end()); // the benches' arguments are ASCII
        // CreateProcessW takes one command line; the quotes keep a path with spaces together as
        // one argument.
        line += (line.empty() ? L"\"" : L" \"") + wide + L"\"";
    }
    // The handle must be inheritable, or the child could not write to it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = nul;
    // Error output stays connected, so the command's own messages remain visible.
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    CommandRun run;
    const auto start = std::chrono::steady_clock::now();
    // The command line is passed as writable memory because CreateProcessW may change it. Without
    // a separate program name, the first quoted argument names the program.
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        run.seconds = Seconds(std::chrono::steady_clock::now() - start);
        // The times can still be read after the process has ended, but only while its handle is
        // open.
        run.cpuSeconds = CpuSeconds(pi.hProcess);
        DWORD code = 0;
        run.exit = ::GetExitCodeProcess(pi.hProcess, &code) ? int(code) : -1;
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    ::CloseHandle(nul);
    return run;
}

#else
inline double CpuSeconds(const rusage& u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double OwnCpuSeconds()
{
    // RUSAGE_SELF takes in all threads of this process but not its children, so the commands
    // started by Run do not count here.
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return CpuSeconds(u);
}

struct CommandRun {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
    int exit = -1;
};

// Runs `args` (args[0] the program), its standard output to /dev/null.
inline CommandRun Run(std::vector<std::string> args)
{
    // These pointers lead into the function's own copy of `args`, which must stay unchanged until
    // the spawn; the list ends with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Applies to descriptor 1 in the child only; this process keeps its output, and the child's
    // errors still show.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    CommandRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a path to the program.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        run.seconds = Seconds(std::chrono::steady_clock::now() - start);
        run.cpuSeconds = CpuSeconds(usage);
        // Linux reports this value in KiB.
        run.peakKiB = usage.ru_maxrss;
        // A child ended by a signal has no exit code and counts as -1.
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}
#endif

// Sorts its own copy, so the caller's rounds keep their order.
inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // An even count takes the mean of the middle two: 1, 2, 3, 4 gives 2.5. No values give 0.
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double Min(const std::vector<double>& v)
{
    // min_element returns the end iterator for an empty list, which must not be read.
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

} // namespace bench
