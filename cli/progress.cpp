/*
 * Keeps one count line on standard error, redrawn in place, and erases it before a message and on
 * destruction, so the two do not mix.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace skonto
{

Progress::Progress(std::size_t total)
    : m_total(total), m_active(total >= kProgressFromFiles && ::isatty(STDERR_FILENO) == 1)
{
}

Progress::~Progress()
{
    Clear();
}

void Progress::Step(std::size_t done)
{
    if (!m_active)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first count appears at once, later ones at least 100 ms apart; after a message the next
    // is drawn immediately.
    if (m_shown && now - m_last < std::chrono::milliseconds(100))
        return;
    m_last = now;
    std::fprintf(stderr, "\r%zu von %zu Dateien gelesen", done, m_total);
    std::fflush(stderr);
    m_shown = true;
}

void Progress::Message(std::string_view line)
{
    Clear();
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

void Progress::Clear()
{
    if (!m_shown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_shown = false;
}

} // namespace skonto
