// Exporting 10 000 payments as a DATEV booking batch (booking every payment,
// two VAT rates each, and writing the file) against reading the journal of
// payment runs that holds them. The export should stay within 1.2× the read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "books/export.h"
#include "pay/journal.h"

namespace
{

using einvoice::Date;
using einvoice::Decimal;

constexpr int kPayments = 10000;

std::vector<pay::JournalRow> Rows()
{
    std::vector<pay::JournalRow> rows;
    for (int i = 0; i < kPayments; ++i)
        rows.push_back({Date{2026, 3, 1 + i % 28}, "Lieferant Nr. " + std::to_string(i % 500) + " Müller & Söhne KG",
                        "DE" + std::to_string(100000000 + i % 500), "RE-2026-" + std::to_string(i),
                        Decimal{167325 + i, 2}, "DE89370400440532013000"});
    return rows;
}

std::vector<books::Payment> Payments()
{
    std::vector<books::Payment> out;
    for (const pay::JournalRow& r : Rows()) {
        books::Payment p;
        p.seller = r.seller;
        p.vatId = r.vatId;
        p.number = r.number;
        p.booked = r.execution;
        p.transferred = r.amount;
        p.discount = Decimal{5175, 2};
        p.due = p.transferred + p.discount;
        p.split = std::vector<books::VatPart>{{{19, 0}, {3570, 2}}, {{7, 0}, {1605, 2}}};
        out.push_back(std::move(p));
    }
    return out;
}

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void ReadJournal(benchmark::State& state)
{
    const std::string path = TempPath("zalvimo-bench-journal.csv");
    std::filesystem::remove(path);
    std::string error;
    if (!pay::AppendToJournal(path, Rows(), error))
        state.SkipWithError(error.c_str());
    for (auto _ : state) {
        pay::Journal journal;
        benchmark::DoNotOptimize(journal.Load(path, error));
    }
    std::filesystem::remove(path);
}
BENCHMARK(ReadJournal)->Unit(benchmark::kMillisecond);

void ExportPayments(benchmark::State& state)
{
    const std::vector<books::Payment> payments = Payments();
    books::SettingTexts texts{{"BERATER", "29098"}, {"MANDANT", "55003"}, {"KREDITOR", "70000"}};
    const books::Settings settings = std::get<books::Settings>(books::ParseSettings(texts));
    const books::Creditors creditors;
    const std::string path = TempPath("zalvimo-bench-extf.csv");
    for (auto _ : state) {
        std::filesystem::remove(path);
        books::Export e = books::BookPayments(payments, {2026, 3, 1}, {2026, 3, 31}, creditors, settings);
        if (books::WriteBatch(e, path, settings, {{2026, 4, 1}, 9, 0, 0, 0}) != books::WriteStatus::Written)
            state.SkipWithError("not written");
    }
    std::filesystem::remove(path);
}
BENCHMARK(ExportPayments)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
