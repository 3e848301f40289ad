/*
 * Reads the structured "#SKONTO#" lines of a payment-terms text and tolerates many departures from
 * the prescribed form. ParseSkontoText cuts the text into lines, ReadLine splits each '#' line
 * into groups with SplitTerms, and ReadTerm turns a group into a SkontoLine. Departures collect in
 * one list of notes per line, which becomes a single warning if the line gave a term. A term that
 * cannot be read gets a warning of its own and does not stop the others.
 */
#include "einvoice/skonto_text.h"

#include <algorithm>

#include "einvoice/limits.h"
#include "einvoice/messages.h"

namespace einvoice
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Blanks inside a term are read past: "P ROZENT", "2. 00".
std::string WithoutBlanks(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (!IsBlank(c))
            out += c;
    return out;
}

// Changes ASCII letters only; the bytes of UTF-8 umlauts pass through unchanged.
std::string Upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return u;
}

bool IsDigits(std::string_view s)
{
    // An empty text is no number, so "TAGE=" and the missing whole part of ".50" are both
    // rejected.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The validator's number form: digits, a point, exactly two digits.
bool IsStrictNumber(std::string_view s, bool signedAllowed)
{
    if (signedAllowed && !s.empty() && s.front() == '-')
        s.remove_prefix(1);
    const std::size_t dot = s.find('.');
    // "2.00" passes; "2.5" has one digit after the point and "2" has no point, so both fail. The
    // test for a missing point comes first because the later positions are computed from it.
    return dot != s.npos && IsDigits(s.substr(0, dot)) && s.size() - dot - 1 == 2 && IsDigits(s.substr(dot + 1));
}

// Adds a deviation once.
void Note(std::vector<std::string>& notes, const char* text)
{
    // Several fields or terms of a line can show the same departure; the warning names it once.
    if (std::find(notes.begin(), notes.end(), text) == notes.end())
        notes.emplace_back(text);
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string s;
    for (const std::string& p : parts)
        s += (s.empty() ? "" : ", ") + p;
    return s;
}

// One term: the fields after "SKONTO" up to the next "SKONTO" or the line's end.
// Returns false (with `why`) when the term cannot be read.
bool ReadTerm(const std::vector<std::string_view>& fields, SkontoLine& term, std::vector<std::string>& notes,
              std::string& why)
{
    // Optionals tell a field not yet seen from one given as zero, which is how duplicates and
    // missing fields are noticed.
    std::optional<int> days;
    std::optional<Decimal> percent, base;
    // The highest rank read so far, where TAGE is 1, PROZENT 2 and BASISBETRAG 3.
    int order = 0;
    for (std::string_view raw : fields) {
        const std::string_view field = Trim(raw);
        // Empty fields come from a closing '#' or from "##" and are passed over without a note.
        if (field.empty())
            continue;
        if (field.size() != raw.size() || field.find_first_of(" \t") != field.npos)
            Note(notes, "Leerzeichen in der Angabe");
        // Without a '=', the whole field becomes the key, so its case is still checked before the
        // field is skipped as unknown.
        const std::size_t eq = field.find('=');
        const std::string rawKey = WithoutBlanks(field.substr(0, eq));
        const std::string key = Upper(rawKey);
        if (key != rawKey)
            Note(notes, "Kleinbuchstaben");
        if (eq == field.npos) {
            Note(notes, "ein unbekanntes Feld übergangen");
            continue;
        }
        const std::string valueText = WithoutBlanks(field.substr(eq + 1));
        const std::string_view value = valueText;
        int rank = 0;
        if (key == "TAGE") {
            rank = 1;
            // The first value of a repeated field counts; the later one is not even checked for
            // being readable.
            if (days) {
                Note(notes, "ein doppeltes Feld übergangen");
                continue;
            }
            // The tests run in this order so that std::stoi sees one to five digits and can
            // neither throw nor overflow: at most 99999 reaches the comparison with
            // kMaxSkontoDays.
            if (!IsDigits(value) || value.size() > 5 || std::stoi(std::string(value)) > kMaxSkontoDays) {
                why = "die Tage sind keine Zahl bis " + std::to_string(kMaxSkontoDays);
                return false;
            }
            days = std::stoi(std::string(value));
        } else if (key == "PROZENT" || key == "BASISBETRAG") {
            const bool isBase = key == "BASISBETRAG";
            rank = isBase ? 3 : 2;
            if (isBase ? base.has_value() : percent.has_value()) {
                Note(notes, "ein doppeltes Feld übergangen");
                continue;
            }
            std::optional<Decimal> number;
            // A leading '+' is refused in both fields, a leading '-' only in the percentage. An
            // empty value never reaches Parse and ends in the same error as an unreadable one.
            if (!value.empty() && value.front() != '+' && (isBase || value.front() != '-'))
                number = Decimal::Parse(value, true);
            if (!number) {
                why = isBase ? "der Basisbetrag ist keine Zahl" : "der Prozentsatz ist keine Zahl ohne Vorzeichen";
                return false;
            }
            // The comma is tested first, so "2,5" is noted for its comma alone and not for its
            // number of decimals as well.
            if (value.find(',') != value.npos)
                Note(notes, "Komma als Dezimalzeichen");
            else if (!IsStrictNumber(value, isBase))
                Note(notes, isBase ? "Basisbetrag ohne genau zwei Nachkommastellen"
                                   : "Prozentsatz ohne genau zwei Nachkommastellen");
            (isBase ? base : percent) = number;
        } else {
            Note(notes, "ein unbekanntes Feld übergangen");
            continue;
        }
        // With PROZENT before TAGE, order is 2 when rank 1 arrives, which gives the note. Taking
        // the maximum keeps order at 2. Unknown and duplicate fields never get here and do not
        // affect the order.
        if (rank < order)
            Note(notes, "Felder in anderer Reihenfolge");
        order = std::max(order, rank);
    }
    // BASISBETRAG is optional, the other two are required. `term` is written only after this
    // check, so a failed read leaves the caller's value untouched.
    if (!days || !percent) {
        why = days ? "der Prozentsatz fehlt" : "die Tage fehlen";
        return false;
    }
    term = {*days, *percent, base};
    return true;
}

} // namespace

namespace
{

// A line's fields between the '#', one group per term: a term starts at each
// "SKONTO". `lead` is a first field before any term ("VERZUG", "ADU", …).
struct LineTerms {
    std::vector<std::vector<std::string_view>> groups;
    std::string lead;
};

// Expects a line that starts with '#'. "#SKONTO#TAGE=14#PROZENT=2.00#" gives one group with
// "TAGE=14", "PROZENT=2.00" and an empty field after the last '#'. The fields are views into
// `line` and must not outlive it.
LineTerms SplitTerms(std::string_view line)
{
    LineTerms out;
    bool first = true;
    for (std::size_t p = 1; p <= line.size();) {
        // Without a further '#', find gives npos and the minimum brings it down to the line's end;
        // p then moves past the size and the loop stops.
        const std::size_t q = std::min(line.find('#', p), line.size());
        const std::string_view f = line.substr(p, q - p);
        p = q + 1;
        // Case and blanks are removed before the comparison, so "Skonto" and "SK ONTO" also start
        // a term.
        const std::string key = Upper(WithoutBlanks(f));
        if (key == "SKONTO")
            out.groups.emplace_back();
        else if (!out.groups.empty())
            out.groups.back().push_back(f);
        else if (first && !key.empty())
            out.lead = key;
        // Empty fields do not use up the first place. In "#VERZUG#TAGE=5#SKONTO#…" the lead is
        // "VERZUG", and "TAGE=5" belongs to no group and is dropped.
        if (!key.empty())
            first = false;
    }
    return out;
}

// Why a line starting with '#' is no term.
std::string NoTermWarning(std::string_view line, const std::string& lead)
{
    if (lead == "VERZUG")
        return "Die Zeile '" + Excerpt(line) +
               "' ist eine Verzugsangabe (#VERZUG#), die nicht mehr vorgesehen ist; nicht gelesen.";
    return "Die Zeile '" + Excerpt(line) + "' beginnt mit '#', ist aber keine Skonto-Angabe; nicht gelesen.";
}

// How the line as a whole departs from the prescribed form.
std::vector<std::string> LineNotes(std::string_view line, const LineTerms& split)
{
    std::vector<std::string> notes;
    if (!split.lead.empty())
        Note(notes, "Text vor der Angabe übergangen");
    // "#Skonto#" matches once in upper case and is noted as lower case; "# SKONTO#" still does not
    // match and is noted for its blank. With a lead in front, the line's start differs anyway, so
    // this is not tested.
    if (split.lead.empty() && !line.starts_with("#SKONTO#"))
        Note(notes, Upper(line).starts_with("#SKONTO#") ? "Kleinbuchstaben" : "Leerzeichen in der Angabe");
    if (split.groups.size() > 1)
        Note(notes, "mehrere Angaben in einer Zeile");
    if (line.back() != '#')
        Note(notes, "ohne abschließendes '#'");
    return notes;
}

// The terms of one line starting with '#'; true when it gave one.
bool ReadLine(std::string_view line, std::vector<SkontoLine>& terms, std::vector<std::string>& warnings)
{
    const LineTerms split = SplitTerms(line);
    if (split.groups.empty()) {
        AddWarning(warnings, NoTermWarning(line, split.lead));
        return false;
    }
    std::vector<std::string> notes = LineNotes(line, split);
    bool any = false;
    for (const auto& group : split.groups) {
        SkontoLine term;
        std::string why;
        if (!ReadTerm(group, term, notes, why)) {
            AddWarning(warnings, "Die Skonto-Zeile '" + Excerpt(line) + "' wurde nicht gelesen: " + why + ".");
            continue;
        }
        // Set even when the term is dropped for kMaxTerms: the line was readable, so its notes are
        // still reported.
        any = true;
        if (terms.size() < kMaxTerms)
            terms.push_back(term);
        else if (terms.size() == kMaxTerms)
            AddWarning(warnings, "Weitere Skonto-Angaben wurden ausgelassen.");
    }
    if (any && !notes.empty())
        AddWarning(warnings, "Die Skonto-Zeile '" + Excerpt(line) + "' weicht von der vorgeschriebenen Form ab (" +
                                 Joined(notes) + ") und wurde so gelesen.");
    return any;
}

} // namespace

std::vector<SkontoLine> ParseSkontoText(std::string_view text, std::vector<std::string>& warnings)
{
    std::vector<SkontoLine> terms;
    // Becomes true only when the text's final line gave a term and no line break follows it.
    bool lastTermEndsText = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        const bool lastLine = end == text.npos;
        if (lastLine)
            end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        // "\r\n" counts as one break, a lone "\r" or "\n" also as one. On the last line `end` is
        // the text's size, which compare accepts as a position, and start then lies past the end.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (line.empty())
            continue;
        if (line.front() != '#') {
            // Such a line is free text and is not read; the warning tells the user that "Zahlbar:
            // #SKONTO#TAGE=14#…" had no effect.
            if (Upper(line).find("#SKONTO#") != std::string::npos)
                AddWarning(warnings,
                           "Die Zeile '" + Excerpt(line) +
                               "' enthält eine Skonto-Angabe, die nicht am Zeilenanfang steht; nicht gelesen.");
            continue;
        }
        if (ReadLine(line, terms, warnings))
            lastTermEndsText = lastLine;
    }
    if (lastTermEndsText)
        AddWarning(warnings, "Nach der letzten Skonto-Zeile fehlt der Zeilenvorschub; sie wurde trotzdem gelesen.");
    return terms;
}

} // namespace einvoice
