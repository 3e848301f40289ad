// Cost of refusing a BMP file whose header claims far more rows than the
// file holds (164 bytes claiming 2 x 15 990 530 pixels of 32 bits), against
// loading a small picture the file really holds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/dib.h"

namespace
{

void Put(std::vector<char>& b, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(char(v >> (8 * i)));
}

// A Windows BMP of `width` x `height` 32-bit pixels with `pixelBytes` bytes of rows.
std::string WriteBmp(const char* name, std::uint32_t width, std::uint32_t height, std::size_t pixelBytes)
{
    std::vector<char> b{'B', 'M'};
    Put(b, std::uint32_t(14 + 40 + pixelBytes), 4);
    Put(b, 0, 4);
    Put(b, 14 + 40, 4);
    for (std::uint32_t v : {40u, width, height})
        Put(b, v, 4);
    Put(b, 1, 2);
    Put(b, 32, 2);
    for (int i = 0; i < 6; ++i)
        Put(b, 0, 4);
    b.resize(b.size() + pixelBytes, 0x5A);
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary).write(b.data(), std::streamsize(b.size()));
    return path;
}

void BM_RefuseImpossibleClaim(benchmark::State& state)
{
    const std::string path = WriteBmp("zalvimo_bench_claim.bmp", 2, 15'990'530, 164 - 54);
    for (auto _ : state) {
        _TDIB dib;
        benchmark::DoNotOptimize(dib.LoadFile(path.c_str()));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_RefuseImpossibleClaim)->Unit(benchmark::kMicrosecond);

void BM_LoadSmallPicture(benchmark::State& state)
{
    const std::string path = WriteBmp("zalvimo_bench_small.bmp", 83, 554, std::size_t(83) * 554 * 4);
    for (auto _ : state) {
        _TDIB dib;
        benchmark::DoNotOptimize(dib.LoadFile(path.c_str()));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadSmallPicture)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
