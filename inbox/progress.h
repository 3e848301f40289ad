#pragma once
// "312 von 10000 Dateien gelesen" on standard error while many files are
// read, and only when standard error is a terminal. Messages printed in
// between clear the line first, so they never mix with it.

#include <chrono>
#include <cstddef>
#include <string_view>

namespace skonto
{

// Fewer files than this are read without a progress line.
inline constexpr std::size_t kProgressFromFiles = 300;

class Progress
{
public:
    explicit Progress(std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Step(std::size_t done);
    // Writes one line to standard error.
    void Message(std::string_view line);

private:
    void Clear();

    std::size_t m_total;
    bool m_active;
    bool m_shown = false;
    std::size_t m_width = 0; // of the line shown
    std::chrono::steady_clock::time_point m_last;
};

} // namespace skonto
