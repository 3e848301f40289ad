/*
 * Converts between UTF-8 names and paths, makes names comparable, and finds a free numbered name
 * for a new file.
 */
#include "pay/paths.h"

#include <system_error>

#include "platform/path_rules.h"

namespace pay
{

std::filesystem::path PathOf(const std::string& name)
{
    return platform::PathFromName(name);
}

std::string Utf8(const std::filesystem::path& path)
{
    return platform::NameFromPath(path);
}

std::string AbsoluteName(const std::string& name)
{
    // Made absolute first: of a relative name none of whose parts exists
    // yet, weakly_canonical gives the name back as it was.
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(PathOf(name), ec);
    std::filesystem::path p = std::filesystem::weakly_canonical(whole, ec);
    // Where the links cannot be followed, the path is tidied as text alone: `/a/b/../c` becomes
    // `/a/c`.
    if (ec)
        p = whole.lexically_normal();
    return Utf8(p);
}

std::string BaseName(const std::string& name)
{
    return Utf8(PathOf(name).filename());
}

std::string UnderFreeName(const std::function<std::string(int)>& nameOf,
                          const std::function<platform::SafeWriteResult(const std::string&)>& attempt)
{
    // Tries at most 999 names. Only Exists moves on to the next number; Failed ends the search,
    // and the caller sees an empty name in both cases of defeat.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = nameOf(n);
        switch (attempt(name)) {
        case platform::SafeWriteResult::Ok:
            return name;
        case platform::SafeWriteResult::Exists:
            continue;
        case platform::SafeWriteResult::Failed:
            return {};
        }
    }
    return {};
}

} // namespace pay
