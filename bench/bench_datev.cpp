// Exporting 10 000 payments as a DATEV booking batch against reading the
// journal of payment runs that holds them. The export is the whole of it:
// the journal's lock, the payments read under it, every payment booked (two
// VAT rates each: 30 000 lines of 125 fields), the batch written and synced
// under a temporary name, 10 000 `exportiert` rows appended and synced, the
// batch's name and `Stapel gespeichert`. It should stay within 1.2× the read.
// The parts are measured alone too, to show where the time goes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "books/export.h"
#include "books/journal_export.h"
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

books::Settings BenchSettings()
{
    books::SettingTexts texts{{"BERATER", "29098"}, {"MANDANT", "55003"}, {"KREDITOR", "70000"}};
    return std::get<books::Settings>(books::ParseSettings(texts));
}

// The whole export, each time from the journal as it was before (a copy,
// made outside the time measured).
void ExportPayments(benchmark::State& state)
{
    const std::string journal = TempPath("zalvimo-bench-export-journal.csv");
    const std::string path = TempPath("zalvimo-bench-extf.csv");
    const books::Settings settings = BenchSettings();
    const books::Creditors creditors;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        std::filesystem::copy_file(JournalPath(), journal, std::filesystem::copy_options::overwrite_existing);
        pay::JournalPlace place;
        std::string error;
        pay::LocateJournal(journal, false, place, error);
        books::ExportRequest request;
        request.query = {{2026, 3, 1}, {2026, 3, 31}, false, false};
        request.file = path;
        request.journal = place;
        request.today = {2026, 4, 1};
        request.created = {{2026, 4, 1}, 9, 0, 0, 0};
        state.ResumeTiming();
        const books::ExportOutcome out = books::ExportFromJournal(request, creditors, settings);
        if (out.status != books::ExportStatus::Written || out.result.totals.payments != std::size_t(kPayments))
            state.SkipWithError("not written");
    }
    std::filesystem::remove(path);
    std::filesystem::remove(journal);
    std::filesystem::remove(TempPath("zalvimo-bench-export-journal.lock"));
}
BENCHMARK(ExportPayments)->Unit(benchmark::kMillisecond);

// Its parts: the payments of the journal read (without the lock) ...
void PartReadPayments(benchmark::State& state)
{
    const books::PaymentSource source = books::JournalPayments(Place());
    std::string error;
    for (auto _ : state) {
        std::vector<books::Payment> payments;
        if (!source({{2026, 3, 1}, {2026, 3, 31}, false, false}, payments, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(payments.data());
    }
}
BENCHMARK(PartReadPayments)->Unit(benchmark::kMillisecond);

// ... booked and made the batch's bytes (Windows-1252 included) ...
void PartBookAndFormat(benchmark::State& state)
{
    std::vector<books::Payment> payments;
    std::string error;
    books::JournalPayments(Place())({{2026, 3, 1}, {2026, 3, 31}, false, false}, payments, error);
    const books::Settings settings = BenchSettings();
    const books::Creditors creditors;
    for (auto _ : state) {
        const books::Export e = books::BookPayments(payments, {2026, 3, 1}, {2026, 3, 31}, creditors, settings);
        std::string bytes = books::BatchBytes(e, settings, {{2026, 4, 1}, 9, 0, 0, 0});
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(PartBookAndFormat)->Unit(benchmark::kMillisecond);

// ... and the rows `exportiert` as the journal's text.
void PartEventRows(benchmark::State& state)
{
    pay::Journal journal;
    std::string error;
    pay::ReadJournal(Place(), journal, error);
    const books::Export e = books::BookPayments(books::PaymentsOf(journal, {{2026, 3, 1}, {2026, 3, 31}, false, false}),
                                                {2026, 3, 1}, {2026, 3, 31}, books::Creditors(), BenchSettings());
    for (auto _ : state) {
        std::string text =
            pay::JournalText(books::ExportedRows(journal, e, {2026, 4, 1}, "/tmp/EXTF_Buchungsstapel.csv"));
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(PartEventRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
