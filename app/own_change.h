#pragma once
// Marks, for as long as it lives, a change a window makes itself (to its
// fields or its list), so that the notifications it causes are not taken
// for the user's.

class OwnChangeGuard
{
public:
    explicit OwnChangeGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~OwnChangeGuard() { m_flag = m_old; }
    OwnChangeGuard(const OwnChangeGuard&) = delete;
    OwnChangeGuard& operator=(const OwnChangeGuard&) = delete;

private:
    bool& m_flag;
    bool m_old;
};
