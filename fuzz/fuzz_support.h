#pragma once
// Shared by the fuzz targets and by the test that replays their corpora: the
// check that reports a broken property, and a private scratch directory for
// readers that take a path.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace zalvimo::fuzz
{

// Called when a property does not hold. The fuzzers abort (a crash libFuzzer
// saves); the replay test turns it into a test failure.
using FailureHandler = void (*)(const char* what);

inline void AbortOnFailure(const char* what)
{
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

inline FailureHandler& OnFailure()
{
    static FailureHandler handler = AbortOnFailure;
    return handler;
}

#define ZALVIMO_FUZZ_STR2(x) #x
#define ZALVIMO_FUZZ_STR(x) ZALVIMO_FUZZ_STR2(x)
// Checks a property of a reader's outcome.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::zalvimo::fuzz::OnFailure()(#cond " at " __FILE__ ":" ZALVIMO_FUZZ_STR(__LINE__));                        \
    } while (0)

// Runs `f`: no exception may leave it (an overflow in the number core is a
// value, and a reader reports what it refuses).
template <class F> void NothingEscapes(const char* what, F&& f)
{
    try {
        f();
    } catch (...) {
        OnFailure()(what);
    }
}

// A directory of this process under $TMPDIR, removed at exit.
class ScratchDir
{
public:
    static const ScratchDir& Get()
    {
        static const ScratchDir dir;
        return dir;
    }
    std::string Path(std::string_view name) const { return m_path + "/" + std::string(name); }
    const std::string& path() const { return m_path; }

    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

private:
    ScratchDir()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "zalvimo-fuzz-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            AbortOnFailure("cannot create a scratch directory");
        m_path = pattern;
    }
    std::string m_path;
};

inline bool WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::size_t EntriesIn(const std::string& dir)
{
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

} // namespace zalvimo::fuzz
