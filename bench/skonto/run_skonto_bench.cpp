// `skonto rechnungen --format json` over 10 000 generated XRechnung files of
// about 15 KB, against reading and parsing the same files with expat and no
// handlers (the reader's own parser, namespace-aware as the reader uses it).
// Reports files per second, the ratio of processor times (goal: at most 1.5), and the command's
// peak memory over 1 000 and over 10 000 files (goal: flat — it must not keep
// the files' XML). Exits with 1 when a goal is missed.
//
//   run_skonto_bench PATH/TO/skonto [FILES]
#include <expat.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

constexpr double kRatioGoal = 1.5;
constexpr double kMemoryGrowthGoal = 1.25; // peak RSS at 10× the files, at most this factor
constexpr std::size_t kTargetBytes = 15 * 1024;

// One UBL invoice with enough lines to reach about 15 KB; no two alike.
std::string MakeInvoice(int n)
{
    const std::string ns = std::string("urn:oasis:names:spe") + "cification:ubl:schema:xsd:";
    std::string lines;
    long netCents = 0;
    for (int i = 1; lines.size() < kTargetBytes - 2200; ++i) {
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
    const long taxCents = (netCents * 19 + 50) / 100;
    auto money = [](long c) {
        char b[32];
        std::snprintf(b, sizeof b, "%ld.%02ld", c / 100, c % 100);
        return std::string(b);
    };
    const int day = 1 + n % 28;
    char issue[16], due[16];
    std::snprintf(issue, sizeof issue, "2026-11-%02d", day);
    std::snprintf(due, sizeof due, "2026-12-%02d", day);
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

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds(const rusage& u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double OwnCpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return CpuSeconds(u);
}

// Reads and parses every file; returns the number parsed without error.
std::size_t ParseAll(const std::vector<std::string>& files)
{
    std::size_t ok = 0;
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string xml(fs::file_size(f), '\0');
        in.read(xml.data(), std::streamsize(xml.size()));
        XML_Parser p = XML_ParserCreateNS(nullptr, '\x1F');
        ok += XML_Parse(p, xml.data(), int(xml.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(p);
    }
    return ok;
}

struct CommandRun {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
    int exit = -1;
};

CommandRun RunSkonto(const std::string& exe, const std::string& dir)
{
    std::vector<std::string> args{exe, "rechnungen", "--format", "json", "--heute", "2026-11-15", dir};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    CommandRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        run.seconds = Seconds(std::chrono::steady_clock::now() - start);
        run.cpuSeconds = CpuSeconds(usage);
        run.peakKiB = usage.ru_maxrss;
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH/TO/skonto [FILES]\n", argv[0]);
        return 2;
    }
    const std::string exe = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int smallCount = count / 10;

    char pattern[] = "/tmp/skonto-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 2;
    const fs::path root = pattern;
    const fs::path all = root / "all", some = root / "some";
    fs::create_directories(all);
    fs::create_directories(some);
    std::vector<std::string> files;
    std::uintmax_t bytes = 0;
    for (int n = 0; n < count; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "re-%05d.xml", n);
        const std::string xml = MakeInvoice(n);
        std::ofstream(all / name, std::ios::binary) << xml;
        if (n < smallCount)
            fs::create_hard_link(all / name, some / name);
        files.push_back((all / name).string());
        bytes += xml.size();
    }
    std::printf("%d files, %.1f KB on average, in %s\n", count, double(bytes) / count / 1024, root.c_str());

    ParseAll(files); // into the page cache
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = OwnCpuSeconds();
    const std::size_t parsed = ParseAll(files);
    const double parseCpu = OwnCpuSeconds() - cpuStart;
    const double parseSeconds = Seconds(std::chrono::steady_clock::now() - start);

    const CommandRun small = RunSkonto(exe, some.string());
    const CommandRun full = RunSkonto(exe, all.string());
    fs::remove_all(root);
    if (parsed != std::size_t(count) || full.exit != 0 || small.exit != 0) {
        std::fprintf(stderr, "failed: expat parsed %zu of %d, skonto ended with %d and %d\n", parsed, count, small.exit,
                     full.exit);
        return 1;
    }

    // The ratio compares processor time, which other work on the machine disturbs less than the clock.
    const double ratio = full.cpuSeconds / parseCpu;
    const double growth = double(full.peakKiB) / double(small.peakKiB);
    std::printf("                           wall s  files/s  processor s\n");
    std::printf("expat, no handlers:        %6.2f  %7.0f  %6.2f\n", parseSeconds, count / parseSeconds, parseCpu);
    std::printf("skonto rechnungen (json):  %6.2f  %7.0f  %6.2f\n", full.seconds, count / full.seconds,
                full.cpuSeconds);
    std::printf("ratio (processor time):    %6.2f  (goal <= %.2f; wall clock %.2f)\n", ratio, kRatioGoal,
                full.seconds / parseSeconds);
    std::printf("peak RSS: %d files %ld KiB, %d files %ld KiB, factor %.2f (goal <= %.2f)\n", smallCount, small.peakKiB,
                count, full.peakKiB, growth, kMemoryGrowthGoal);
    const bool ok = ratio <= kRatioGoal && growth <= kMemoryGrowthGoal;
    std::printf("%s\n", ok ? "goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
