#include "pay/countries.h"

#include <algorithm>
#include <iterator>

namespace pay
{

namespace
{

struct Country {
    char code[3];
    SepaArea area;
};

// The European Payments Council's list of the countries and territories in
// the SEPA schemes' geographical scope (EPC409-09), as of October 2025: the
// 27 EU members and Iceland, Liechtenstein and Norway (the EEA's 30), their
// territories with codes of their own, and the others the EPC has admitted
// (Albania and Montenegro in November 2024, Moldova and North Macedonia in
// March 2025, Serbia in 2025). A new member is one line. Sorted by code.
constexpr Country kCountries[] = {
    {"AD", SepaArea::NonEea},                                                  // Andorra
    {"AL", SepaArea::NonEea},                                                  // Albania
    {"AT", SepaArea::Eea},    {"AX", SepaArea::Eea},                           // Åland (Finland)
    {"BE", SepaArea::Eea},    {"BG", SepaArea::Eea},    {"BL", SepaArea::Eea}, // Saint-Barthélemy (France)
    {"CH", SepaArea::NonEea},                                                  // Switzerland
    {"CY", SepaArea::Eea},    {"CZ", SepaArea::Eea},    {"DE", SepaArea::Eea},
    {"DK", SepaArea::Eea},    {"EE", SepaArea::Eea},    {"ES", SepaArea::Eea},
    {"FI", SepaArea::Eea},    {"FR", SepaArea::Eea},    {"GB", SepaArea::NonEea}, // United Kingdom
    {"GF", SepaArea::Eea},                                                        // French Guiana
    {"GG", SepaArea::NonEea},                                                     // Guernsey
    {"GI", SepaArea::NonEea},                                                     // Gibraltar
    {"GP", SepaArea::Eea},                                                        // Guadeloupe
    {"GR", SepaArea::Eea},    {"HR", SepaArea::Eea},    {"HU", SepaArea::Eea},
    {"IE", SepaArea::Eea},    {"IM", SepaArea::NonEea},                           // Isle of Man
    {"IS", SepaArea::Eea},    {"IT", SepaArea::Eea},    {"JE", SepaArea::NonEea}, // Jersey
    {"LI", SepaArea::Eea},    {"LT", SepaArea::Eea},    {"LU", SepaArea::Eea},
    {"LV", SepaArea::Eea},    {"MC", SepaArea::NonEea}, // Monaco
    {"MD", SepaArea::NonEea},                           // Moldova
    {"ME", SepaArea::NonEea},                           // Montenegro
    {"MF", SepaArea::Eea},                              // Saint-Martin (France)
    {"MK", SepaArea::NonEea},                           // North Macedonia
    {"MQ", SepaArea::Eea},                              // Martinique
    {"MT", SepaArea::Eea},    {"NL", SepaArea::Eea},    {"NO", SepaArea::Eea},
    {"PL", SepaArea::Eea},    {"PM", SepaArea::NonEea}, // Saint-Pierre-et-Miquelon
    {"PT", SepaArea::Eea},    {"RE", SepaArea::Eea},    // Réunion
    {"RO", SepaArea::Eea},    {"RS", SepaArea::NonEea}, // Serbia
    {"SE", SepaArea::Eea},    {"SI", SepaArea::Eea},    {"SK", SepaArea::Eea},
    {"SM", SepaArea::NonEea}, // San Marino
    {"VA", SepaArea::NonEea}, // Vatican City
    {"YT", SepaArea::Eea},    // Mayotte
};

constexpr bool Sorted()
{
    for (std::size_t i = 1; i < std::size(kCountries); ++i)
        if (std::string_view(kCountries[i - 1].code) >= std::string_view(kCountries[i].code))
            return false;
    return true;
}
static_assert(Sorted(), "kCountries must stay sorted by code");

} // namespace

SepaArea SepaAreaOf(std::string_view code)
{
    const auto* it =
        std::lower_bound(std::begin(kCountries), std::end(kCountries), code,
                         [](const Country& c, std::string_view k) { return std::string_view(c.code) < k; });
    return it != std::end(kCountries) && std::string_view(it->code) == code ? it->area : SepaArea::None;
}

} // namespace pay
