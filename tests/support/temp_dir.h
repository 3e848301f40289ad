/*
 * Creates a uniquely named folder that lives as long as its owning object, hands out paths inside
 * it, and writes and reads whole files as raw bytes.
 */
#pragma once
// A temporary directory for real files, removed with everything in it.

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <random>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/types.h"

using Bytes = std::vector<BYTE>;

class TempDir
{
public:
    explicit TempDir(const char* prefix = "zalvimo")
    {
#ifdef _WIN32
        std::random_device seed;
        // create_directory returns false for a name already taken, so another random one is tried;
        // other errors throw at once.
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            auto candidate =
                std::filesystem::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(seed()));
            if (std::filesystem::create_directory(candidate))
                m_path = candidate;
        }
        if (m_path.empty())
            throw std::runtime_error("no temporary directory");
#else
        // mkdtemp replaces the six X characters in place, so the string must be writable and
        // afterwards holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
#endif
    }
    ~TempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy's destructor would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder itself.
    std::string Dir() const
    {
        return m_path.string();
    }
    std::string Path(const std::string& name) const
    {
        return (m_path / name).string();
    }
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Path(name);
    }

private:
    std::filesystem::path m_path;
};

// A file that cannot be opened gives an empty result, the same as an empty file.
inline Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
