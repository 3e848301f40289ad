// Cost of reading a field's text and of showing a value grouped, over a spread
// of inputs: small and large amounts, halves, exact ties at the 17th digit,
// values beyond 1e124 and text without a number.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "calc/number_text.h"

namespace
{

struct Sample {
    const char* label;
    const char* text;
    double value;
};

const Sample kSamples[] = {
    {"zero", "0", 0.0},
    {"small", "12,5", 12.5},
    {"grouped", "1.234,56", 1234.56},
    {"half", "0,125", 0.125},
    {"negative", "-980", -980.0},
    {"long_fraction", "840517,2413793104", 840517.2413793104},
    {"two_step", "1000,005", 1000.005},
    {"tie_17th_digit", "1,00000762939453125", 1.0 + 1.0 / 131072.0},
    {"1e20", "1e20", 1e20},
    {"1e130", "1e130", 1e130},
    {"no_number", "abc", 0.0},
};

void BM_ReadNumberText(benchmark::State& state)
{
    const Sample& s = kSamples[std::size_t(state.range(0))];
    const std::string text(s.text);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadNumberText(text, 2, true));
    state.SetLabel(s.label);
}

void BM_FormatNumberGrouped(benchmark::State& state)
{
    const Sample& s = kSamples[std::size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatNumber(s.value, 2, true, true, ','));
    state.SetLabel(s.label);
}

// One output field's round: read the typed text, show it grouped.
void BM_ReadThenFormat(benchmark::State& state)
{
    const Sample& s = kSamples[std::size_t(state.range(0))];
    const std::string text(s.text);
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatNumber(ReadNumberText(text, 2, true), 2, true, true, ','));
    state.SetLabel(s.label);
}

constexpr int kSampleCount = int(sizeof kSamples / sizeof kSamples[0]);

BENCHMARK(BM_ReadNumberText)->DenseRange(0, kSampleCount - 1);
BENCHMARK(BM_FormatNumberGrouped)->DenseRange(0, kSampleCount - 1);
BENCHMARK(BM_ReadThenFormat)->DenseRange(0, kSampleCount - 1);

} // namespace

BENCHMARK_MAIN();
