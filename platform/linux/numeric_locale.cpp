// The thread's own "C" numeric locale for the scope (uselocale), on top of
// whatever the process's locale is.
#include "platform/numeric_locale.h"

#include <locale.h>

namespace platform
{

ClassicNumericLocale::ClassicNumericLocale()
{
    locale_t own = ::newlocale(LC_NUMERIC_MASK, "C", ::duplocale(LC_GLOBAL_LOCALE));
    if (!own)
        return;
    m_own = own;
    m_saved = ::uselocale(own);
}

ClassicNumericLocale::~ClassicNumericLocale()
{
    if (!m_own)
        return;
    ::uselocale(static_cast<locale_t>(m_saved));
    ::freelocale(static_cast<locale_t>(m_own));
}

} // namespace platform
