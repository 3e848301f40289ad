#pragma once
// A scope in which the C library writes and reads numbers with a point, the
// "C" locale's way, whatever the process's locale is (the toolkit sets it from
// the environment, and under a German one printf("%G") writes a comma). For a
// library that formats numbers with the C library, such as the workbook
// writer. Only the calling thread is affected, and the locale it had before
// is back when the scope ends.

namespace platform
{

class ClassicNumericLocale
{
public:
    ClassicNumericLocale();
    ~ClassicNumericLocale();
    ClassicNumericLocale(const ClassicNumericLocale&) = delete;
    ClassicNumericLocale& operator=(const ClassicNumericLocale&) = delete;

private:
    void* m_saved = nullptr; // the locale (or its name) to go back to
    void* m_own = nullptr;   // the locale made for the scope
    int m_mode = 0;          // the thread's locale mode before
};

} // namespace platform
