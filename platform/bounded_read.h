#pragma once
// Reading a whole file of a known size with a bound, the same on both
// systems: `read(buffer, count)` gives the bytes it moved, 0 at the end and
// a negative count on an error. Internal to the layer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform
{

// The file's bytes when there are at most `limit` of them; nothing when
// there are more (it may grow while it is read) or the read fails.
template <class Read> std::optional<std::string> ReadBounded(std::uint64_t size, std::size_t limit, Read read)
{
    if (size > limit)
        return std::nullopt;
    std::string data(std::size_t(size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == data.size()) {
            if (data.size() > limit)
                return std::nullopt;
            data.resize(std::min(limit + 1, data.size() * 2));
        }
        const long long n = read(data.data() + have, data.size() - have);
        if (n < 0)
            return std::nullopt;
        if (n == 0) {
            data.resize(have);
            return data;
        }
        have += std::size_t(n);
    }
}

} // namespace platform
