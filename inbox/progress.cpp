/*
 * Keeps a counter line on standard error that each drawing overwrites after a carriage return.
 * Step stores the width it drew, and Clear needs it to blank the line before a message or at
 * destruction.
 */
#include "inbox/progress.h"

#include "platform/console.h"

#include <iostream>
#include <string>

namespace skonto
{

namespace
{

bool StandardErrorIsTerminal()
{
    return platform::StandardErrorIsConsole();
}

} // namespace

Progress::Progress(std::size_t total)
    : m_total(total), m_active(total >= kProgressFromFiles && StandardErrorIsTerminal())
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
    // The first call draws at once; later ones within 100 ms are dropped, so the last count shown
    // may lag.
    if (m_shown && now - m_last < std::chrono::milliseconds(100))
        return;
    m_last = now;
    const std::string line = std::to_string(done) + " von " + std::to_string(m_total) + " Dateien gelesen";
    std::cerr << '\r' << line << std::flush;
    m_width = line.size();
    m_shown = true;
}

void Progress::Message(std::string_view line)
{
    Clear();
    std::cerr << line << '\n' << std::flush;
}

void Progress::Clear()
{
    if (!m_shown)
        return;
    // Blanks over the line rather than an escape sequence: a Windows console
    // shows those only when asked to.
    std::cerr << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
    m_shown = false;
}

} // namespace skonto
