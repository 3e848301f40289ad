// LoadJpegAsDib on a 3000 × 2000 colour JPEG against the floor: the bare
// libjpeg decode loop of the same file into a throw-away row. Also times the
// djpeg tool when it is installed, and measures the peak memory of one load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "image/jpeg_loader.h"
#include "platform/memory.h"

// After the layer's headers: jpeglib.h defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace
{

namespace fs = std::filesystem;

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

// The test picture, written once per run into a temporary directory: smooth
// gradients with some texture, quality 85, the library's default subsampling.
class TestPicture
{
public:
    TestPicture()
    {
        std::string pattern = (fs::temp_directory_path() / "zalvimo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_dir = pattern;
        m_path = (m_dir / "picture.jpg").string();

        std::FILE* f = std::fopen(m_path.c_str(), "wb");
        if (!f)
            std::abort();
        jpeg_compress_struct c{};
        jpeg_error_mgr err{};
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, f);
        c.image_width = kWidth;
        c.image_height = kHeight;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 85, TRUE);
        jpeg_start_compress(&c, TRUE);
        std::vector<JSAMPLE> row(std::size_t(kWidth) * 3);
        unsigned seed = 1;
        while (c.next_scanline < c.image_height) {
            const unsigned y = c.next_scanline;
            for (unsigned x = 0; x < unsigned(kWidth); ++x) {
                seed = seed * 1103515245u + 12345u;
                const unsigned noise = (seed >> 27);
                row[3 * x] = JSAMPLE((x * 255 / kWidth + noise) & 0xFF);
                row[3 * x + 1] = JSAMPLE((y * 255 / kHeight + ((x / 40 + y / 40) % 2) * 60) & 0xFF);
                row[3 * x + 2] = JSAMPLE(((x + y) / 23 + noise) & 0xFF);
            }
            JSAMPROW p = row.data();
            jpeg_write_scanlines(&c, &p, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        std::fclose(f);
    }
    ~TestPicture()
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    const char* path() const { return m_path.c_str(); }

private:
    fs::path m_dir;
    std::string m_path;
};

const TestPicture& Picture()
{
    static const TestPicture picture;
    return picture;
}

void BM_LoadJpegAsDib(benchmark::State& state)
{
    const char* path = Picture().path();
    for (auto _ : state) {
        HGLOBAL h = LoadJpegAsDib(path);
        if (!h) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(h);
        GlobalFree(h);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The same libjpeg calls as the loader, each row decoded into one reused
// sample row and dropped.
void BM_BareLibjpegDecode(benchmark::State& state)
{
    const char* path = Picture().path();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path, "rb");
        jpeg_decompress_struct d{};
        jpeg_error_mgr err{};
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        jpeg_stdio_src(&d, f);
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        JSAMPARRAY row = (*d.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                                                d.output_width * JDIMENSION(d.output_components), 1);
        while (d.output_scanline < d.output_height) {
            jpeg_read_scanlines(&d, row, 1);
            benchmark::DoNotOptimize(row[0][0]);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The djpeg tool decoding to /dev/null, process start included.
void BM_DjpegTool(benchmark::State& state)
{
    if (std::system("command -v djpeg >/dev/null 2>&1") != 0) {
        state.SkipWithError("djpeg not installed (package libjpeg-turbo-progs)");
        for (auto _ : state) {
        }
        return;
    }
    const std::string command = std::string("djpeg -outfile /dev/null '") + Picture().path() + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int rc = std::system(command.c_str());
        const auto end = std::chrono::steady_clock::now();
        if (rc != 0) {
            state.SkipWithError("djpeg failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// Started with ZALVIMO_MEASURE_ONE_LOAD=<path>, the program loads that file
// once, prints "<growth of the peak resident set in KiB> <block bytes>" and
// ends before main: in a fresh process the growth belongs to the load alone.
const bool kMeasuringChild = [] {
    const char* path = std::getenv("ZALVIMO_MEASURE_ONE_LOAD");
    if (!path)
        return false;
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    HGLOBAL h = LoadJpegAsDib(path);
    ::getrusage(RUSAGE_SELF, &after);
    std::printf("%ld %zu\n", after.ru_maxrss - before.ru_maxrss, GlobalSize(h));
    std::fflush(stdout);
    std::_Exit(h ? 0 : 1);
}();

void BM_PeakMemoryOfOneLoad(benchmark::State& state)
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = std::string("ZALVIMO_MEASURE_ONE_LOAD='") + Picture().path() + "' '" + self + "'";
    for (auto _ : state) {
        std::FILE* child = ::popen(command.c_str(), "r");
        long growthKiB = 0;
        std::size_t blockBytes = 0;
        const bool ok = child && std::fscanf(child, "%ld %zu", &growthKiB, &blockBytes) == 2;
        if (child)
            ::pclose(child);
        if (!ok) {
            state.SkipWithError("measuring process failed");
            break;
        }
        state.counters["peak_rss_growth_KiB"] = double(growthKiB);
        state.counters["block_KiB"] = double(blockBytes) / 1024.0;
        state.counters["other_KiB"] = double(growthKiB) - double(blockBytes) / 1024.0;
    }
}

} // namespace

BENCHMARK(BM_LoadJpegAsDib)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareLibjpegDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DjpegTool)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PeakMemoryOfOneLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
