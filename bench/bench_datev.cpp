// Exporting 10 000 payments as a DATEV booking batch (booking every payment,
// two VAT rates each, and writing the file) against reading the journal of
// payment runs that holds them. The export should stay within 1.2× the read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "books/export.h"
#include "books/journal_source.h"
#include "pay/journal.h"

namespace
{

using einvoice::Date;
using einvoice::Decimal;

constexpr int kPayments = 10000;

// Each payment transferred, then booked by the bank, with its Skonto split.
std::vector<pay::JournalRow> Rows()
{
    std::vector<pay::JournalRow> rows;
    for (int i = 0; i < kPayments; ++i) {
        pay::JournalRow r;
        r.event = pay::Event::Transferred;
        r.date = Date{2026, 3, 1 + i % 28};
        r.run = "LAUF-" + std::to_string(i / 100);
        r.execution = r.date;
        r.file = "/daten/zahllauf-" + std::to_string(i / 100) + ".xml";
        r.reference = "RE-2026-" + std::to_string(i);
        r.seller = "Lieferant Nr. " + std::to_string(i % 500) + " Müller & Söhne KG";
        r.vatId = "DE" + std::to_string(100000000 + i % 500);
        r.number = r.reference;
        r.discount = Decimal{5175, 2};
        r.amount = Decimal{167325 + i, 2};
        r.amountDue = *r.amount + *r.discount;
        r.iban = "DE89370400440532013000";
        r.vatSplit = "19:35,70/7:16,05";
        rows.push_back(r);
    }
    for (int i = 0; i < kPayments; ++i) {
        pay::JournalRow r = rows[std::size_t(i)];
        r.event = pay::Event::Booked;
        r.source = "auszug.xml:" + std::to_string(i);
        rows.push_back(r);
    }
    return rows;
}

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// The journal that holds the payments, written once for both benchmarks.
const std::string& JournalPath()
{
    static const std::string path = [] {
        const std::string p = TempPath("zalvimo-bench-journal.csv");
        std::ofstream(p, std::ios::binary) << pay::JournalHeading() << pay::JournalText(Rows());
        return p;
    }();
    return path;
}

pay::JournalPlace Place()
{
    pay::JournalPlace place;
    std::string error;
    pay::LocateJournal(JournalPath(), false, place, error);
    return place;
}

void ReadJournal(benchmark::State& state)
{
    const pay::JournalPlace place = Place();
    std::string error;
    for (auto _ : state) {
        pay::Journal journal;
        benchmark::DoNotOptimize(pay::ReadJournal(place, journal, error));
    }
}
BENCHMARK(ReadJournal)->Unit(benchmark::kMillisecond);

// The whole export: the payments read from the journal, booked, written.
void ExportPayments(benchmark::State& state)
{
    const books::PaymentSource source = books::JournalPayments(Place());
    books::SettingTexts texts{{"BERATER", "29098"}, {"MANDANT", "55003"}, {"KREDITOR", "70000"}};
    const books::Settings settings = std::get<books::Settings>(books::ParseSettings(texts));
    const books::Creditors creditors;
    const std::string path = TempPath("zalvimo-bench-extf.csv");
    std::string error;
    for (auto _ : state) {
        std::filesystem::remove(path);
        std::vector<books::Payment> payments;
        if (!source({{2026, 3, 1}, {2026, 3, 31}, false, false}, payments, error))
            state.SkipWithError(error.c_str());
        books::Export e = books::BookPayments(payments, {2026, 3, 1}, {2026, 3, 31}, creditors, settings);
        if (books::WriteBatch(e, path, settings, {{2026, 4, 1}, 9, 0, 0, 0}) != books::WriteStatus::Written)
            state.SkipWithError("not written");
    }
    std::filesystem::remove(path);
}
BENCHMARK(ExportPayments)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
