/*
 * Checks the texts of the export's settings and turns them into one Settings value or one German
 * message. Parse reads the keys through small helpers that fill in defaults and throw Refused at
 * the first bad value; ParseSettings catches that and returns its message. Order matters inside
 * Parse: the account length and the chart come before the accounts, whose limit and defaults
 * depend on them. DiscountAccount maps a rate to its account and also serves Parse as the test for
 * a permitted rate.
 */
#include "books/settings.h"

#include <algorithm>
#include <charconv>

namespace books
{

namespace
{

using einvoice::Decimal;

struct Refused {
    std::string message;
};

// Treats an empty value like an absent key, so callers need to handle only one kind of "not set".
std::optional<std::string> Text(const SettingTexts& t, const char* key)
{
    const auto it = t.find(key);
    if (it == t.end() || it->second.empty())
        return std::nullopt;
    return it->second;
}

bool AllDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names a key the way both places spell it: WJ_BEGINN gives "WJ_BEGINN (--wj-beginn)".
std::string Named(const char* key)
{
    std::string option = "--";
    for (const char* p = key; *p; ++p)
        option += *p == '_' ? '-' : *p >= 'A' && *p <= 'Z' ? char(*p - 'A' + 'a') : *p;
    return std::string(key) + " (" + option + ")";
}

long Number(const SettingTexts& t, const char* key, long low, long high, long deflt)
{
    const auto text = Text(t, key);
    if (!text)
        return deflt;
    long value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // AllDigits refuses a leading minus, which from_chars would accept. A number too large for a
    // long is caught by ec, as from_chars then leaves value at 0. Both limits are themselves
    // allowed.
    if (!AllDigits(*text) || ec != std::errc() || end != text->data() + text->size() || value < low || value > high)
        throw Refused{Named(key) + ": „" + *text + "“ liegt nicht zwischen " + std::to_string(low) + " und " +
                      std::to_string(high) + "."};
    return value;
}

bool Flag(const SettingTexts& t, const char* key)
{
    const auto text = Text(t, key);
    if (!text || *text == "0")
        return false;
    if (*text == "1")
        return true;
    throw Refused{Named(key) + ": „" + *text + "“ geht nicht; möglich sind 0 und 1."};
}

std::string Account(const SettingTexts& t, const char* key, const std::string& deflt, int length)
{
    const auto text = Text(t, key);
    if (!text)
        return deflt;
    if (!AllDigits(*text))
        throw Refused{Named(key) + ": „" + *text + "“ ist keine Kontonummer (nur Ziffern)."};
    // One digit more than the account length is allowed: with length 4, five digits pass and six
    // are refused. The account stays text, so leading zeros survive.
    if (text->size() > std::size_t(length) + 1)
        throw Refused{Named(key) + ": das Konto " + *text + " ist länger als KONTENLAENGE + 1 = " +
                      std::to_string(length + 1) + " Stellen."};
    return *text;
}

// "01.07." (the last dot optional): a day that every year has.
std::pair<int, int> FiscalStart(const SettingTexts& t)
{
    const auto text = Text(t, "WJ_BEGINN");
    if (!text)
        return {1, 1};
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::string s = *text;
    if (s.ends_with('.'))
        s.pop_back();
    const std::size_t dot = s.find('.');
    const std::string day = s.substr(0, dot), month = dot == std::string::npos ? "" : s.substr(dot + 1);
    // At most two digits each keeps stoi from overflowing. "01.07." loses its last dot, splits
    // into "01" and "07" and gives {1, 7}; "29.02." fails because February has 28 days here; text
    // without an inner dot has an empty month and fails too.
    if (AllDigits(day) && AllDigits(month) && day.size() <= 2 && month.size() <= 2) {
        const int d = std::stoi(day), m = std::stoi(month);
        if (m >= 1 && m <= 12 && d >= 1 && d <= kDays[m - 1])
            return {d, m};
    }
    throw Refused{Named("WJ_BEGINN") + ": „" + *text + "“ ist kein Tag im Jahr (TT.MM., z. B. 01.07.)."};
}

Settings Parse(const SettingTexts& t)
{
    Settings s;
    std::vector<std::string> missing;
    if (!Text(t, "BERATER"))
        missing.push_back("die Beraternummer BERATER (--berater)");
    if (!Text(t, "MANDANT"))
        missing.push_back("die Mandantennummer MANDANT (--mandant)");
    if (!missing.empty())
        throw Refused{"Es fehlt " + (missing.size() == 2 ? missing[0] + " und " + missing[1] : missing[0]) +
                      ", in [DATEV] von Zalvimo.INI oder als Option."};
    // The default 0 lies outside both ranges but is never used, since the check above has made
    // sure that both texts are set.
    s.adviser = int(Number(t, "BERATER", 1001, 9999999, 0));
    s.client = int(Number(t, "MANDANT", 1, 99999, 0));
    std::tie(s.fiscalDay, s.fiscalMonth) = FiscalStart(t);
    s.accountLength = int(Number(t, "KONTENLAENGE", 4, 8, 4));
    if (const auto chart = Text(t, "SKR"); chart && *chart != "03" && *chart != "04")
        throw Refused{Named("SKR") + ": „" + *chart + "“ geht nicht; möglich sind 03 und 04."};
    else
        s.chart = chart && *chart == "04" ? Chart::Skr04 : Chart::Skr03;
    const bool skr04 = s.chart == Chart::Skr04;
    const int len = s.accountLength;
    s.bank = Account(t, "BANK", skr04 ? "1800" : "1200", len);
    // Without the key, creditor stays empty instead of holding an empty account, so a reader can
    // tell that none was given.
    if (Text(t, "KREDITOR"))
        s.creditor = Account(t, "KREDITOR", "", len);
    s.skonto19 = Account(t, "SKONTO_19", skr04 ? "5736" : "3736", len);
    s.skonto7 = Account(t, "SKONTO_7", skr04 ? "5731" : "3731", len);
    s.skonto0 = Account(t, "SKONTO_0", skr04 ? "5730" : "3730", len);
    if (const auto rate = Text(t, "SKONTO_OHNE_SATZ")) {
        const auto r = Decimal::Parse(*rate, true);
        // DiscountAccount gives none for a rate it does not know, so a 5 is refused here although
        // it is a valid number.
        if (!r || !DiscountAccount(s, *r))
            throw Refused{Named("SKONTO_OHNE_SATZ") + ": „" + *rate + "“ geht nicht; möglich sind 19, 7 und 0."};
        s.rateWithoutSplit = *r;
    }
    s.taxKeys = Flag(t, "BU_SCHLUESSEL");
    s.onlyDiscount = Flag(t, "NUR_SKONTO");
    s.discountColumn = Flag(t, "SKONTO_SPALTE");
    // Asks the texts and not s.skonto19 and s.skonto7, which by now hold the defaults and could
    // not show whether the user set them. SKONTO_0 is not demanded.
    if (s.taxKeys && (!Text(t, "SKONTO_19") || !Text(t, "SKONTO_7")))
        throw Refused{"BU_SCHLUESSEL=1 (--bu-schluessel) braucht SKONTO_19 und SKONTO_7 ausdrücklich: die "
                      "voreingestellten Skontokonten sind Automatikkonten, ein BU-Schlüssel darauf ist in DATEV "
                      "ein Fehler."};
    if (s.onlyDiscount && s.discountColumn)
        throw Refused{"NUR_SKONTO (--nur-skonto) und SKONTO_SPALTE (--skonto-spalte) gehen nicht zusammen: "
                      "die Skontospalte gehört zur Zeile der Überweisung."};
    return s;
}

} // namespace

// Only Refused becomes a message; other exceptions, such as running out of memory, pass through to
// the caller.
std::variant<Settings, std::string> ParseSettings(const SettingTexts& texts)
{
    try {
        return Parse(texts);
    } catch (const Refused& r) {
        return r.message;
    }
}

// A rate added here is at once accepted for SKONTO_OHNE_SATZ as well, so the message in Parse that
// lists 19, 7 and 0 has to change with it.
std::optional<std::string> DiscountAccount(const Settings& s, const Decimal& rate)
{
    if (rate == Decimal{19, 0})
        return s.skonto19;
    if (rate == Decimal{7, 0})
        return s.skonto7;
    if (rate == Decimal{0, 0})
        return s.skonto0;
    return std::nullopt;
}

} // namespace books
