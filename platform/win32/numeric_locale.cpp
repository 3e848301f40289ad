// A per-thread locale whose numbers are the "C" locale's for the scope.
#include "platform/numeric_locale.h"

#include <clocale>
#include <locale.h>
#include <string>

namespace platform
{

ClassicNumericLocale::ClassicNumericLocale()
{
    m_mode = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    m_saved = new std::string(current ? current : "C");
    std::setlocale(LC_NUMERIC, "C");
}

ClassicNumericLocale::~ClassicNumericLocale()
{
    auto* saved = static_cast<std::string*>(m_saved);
    std::setlocale(LC_NUMERIC, saved->c_str());
    delete saved;
    ::_configthreadlocale(m_mode);
}

} // namespace platform
