#include "einvoice/skonto_words.h"

#include <algorithm>
#include <cstdlib>

#include "einvoice/limits.h"

namespace einvoice
{

namespace
{

enum class Kind {
    Word,     // any other word or number
    Percent,  // "2%", "2,5 Prozent"
    Days,     // "10 Tage", "10 Tg.", "sofort"
    Date,     // "15.03.2018"
    Skonto,   // "Skonto", "Skontoabzug", "abzüglich", "unter Abzug"
    Net,      // "netto", "ohne Abzug"
    Negation, // "kein", "nicht", "nach Vereinbarung"; "ohne" before Skonto
    Without,  // "ohne", until the next word says which it is
    Term,     // a whole term in one: "2/10" before "net"
    NetCue,   // a payment period: "zahlbar", "Zahlungsziel", "zu zahlen", "payable", "due within", "fällig am"
    DueRef,   // "the due date": a deadline that is the invoice's due date
    Exclude,  // penalties, interest, complaints: "Verzugszinsen", "Beanstandungen", "late", "fee"
    Comma,    // a comma: the clause ends, the sentence goes on
    LineEnd,  // a line ends: as a comma, and a payment period's text ends too
    Stop,     // a sentence ends
};

struct Token {
    Kind kind = Kind::Word;
    std::string word; // the word in lower case
    Decimal percent;
    int days = 0;
    Date date;
};

bool IsLetter(unsigned char c)
{
    // Bytes from 0x80 up count as letters, so a UTF-8 umlaut does not split its word. The
    // parameter is unsigned because a plain char may be negative there.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    // Lines are cut at '\n' alone, so the '\r' of a "\r\n" is still in the line and has to count
    // as a blank.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

bool IsDayUnit(const std::string& unit)
{
    return unit == "tage" || unit == "tagen" || unit == "tg" || unit == "kalendertage" || unit == "kalendertagen" ||
           unit == "day" || unit == "days";
}

// Words about penalties, default interest and complaints: a percentage or a
// period next to them is no payment term.
bool IsExcluding(const std::string& w)
{
    return w.find("verzug") != w.npos || w.find("zins") != w.npos || w.starts_with("beanstand") ||
           w.starts_with("reklamation") || w.starts_with("mahn") || w.starts_with("penalt") ||
           w.starts_with("interest") || w == "late" || w == "fee" || w == "fees";
}

class Tokenizer
{
public:
    explicit Tokenizer(std::string_view line) : m_s(line) {}

    // Appends to a list that may already hold earlier lines. Each of the three readers moves m_i
    // on by at least one byte, which is what ends the loop.
    void Run(std::vector<Token>& out)
    {
        m_out = &out;
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            if (IsDigit(c))
                NumberOrDate();
            else if (IsLetter(static_cast<unsigned char>(c)))
                Word();
            else
                Punctuation(c);
        }
    }

private:
    // Gives the first position at or after `i` that fails the test; m_i itself stays where it is,
    // so callers can look ahead.
    std::size_t Run(std::size_t i, bool (*pred)(char)) const
    {
        while (i < m_s.size() && pred(m_s[i]))
            ++i;
        return i;
    }

    void Push(Token t) { m_out->push_back(std::move(t)); }

    // An empty list answers like the start of a new sentence.
    Kind LastKind() const { return m_out->empty() ? Kind::Stop : m_out->back().kind; }

    // The word starting at `i` (after blanks), lower case, and where it ends.
    std::string NextWord(std::size_t i, std::size_t& end) const
    {
        i = Run(i, IsBlank);
        end = i;
        while (end < m_s.size() && IsLetter(static_cast<unsigned char>(m_s[end])))
            ++end;
        return Lower(m_s.substr(i, end - i));
    }

    // "2/10 net 30": 2 % within 10 days, before the net term. `end` is where the percentage ends.
    bool SlashTerm(std::string_view number, std::size_t end)
    {
        if (end >= m_s.size() || m_s[end] != '/')
            return false;
        const std::size_t daysEnd = Run(end + 1, IsDigit);
        std::size_t wordEnd = 0;
        const std::string next = NextWord(daysEnd, wordEnd);
        if (daysEnd == end + 1 || daysEnd - end - 1 > 4 || (next != "net" && next != "netto"))
            return false;
        const std::optional<Decimal> p = Decimal::Parse(number, true);
        const int days = std::atoi(std::string(m_s.substr(end + 1, daysEnd - end - 1)).c_str());
        if (!p || *p > Decimal{100, 0} || days > kMaxSkontoDays)
            return false;
        Token t;
        t.kind = Kind::Term;
        t.percent = *p;
        t.days = days;
        Push(t);
        m_i = daysEnd;
        return true;
    }

    // "net 30": a bare number after the English net word is its days (up to
    // a year, so that an amount is none).
    void NetNumber()
    {
        const std::size_t i = Run(m_i, IsBlank);
        const std::size_t end = Run(i, IsDigit);
        if (end == i || end - i > 4)
            return;
        if (end < m_s.size()) {
            const char c = m_s[end];
            const bool more = end + 1 < m_s.size() && IsDigit(m_s[end + 1]);
            if (c == '%' || c == '/' || c == '-' || IsDigit(c) || ((c == '.' || c == ',') && more))
                return;
        }
        std::size_t wordEnd = 0;
        const std::string unit = NextWord(end, wordEnd);
        const int days = std::atoi(std::string(m_s.substr(i, end - i)).c_str());
        if (IsDayUnit(unit) || unit == "prozent" || unit == "percent" || days > 365)
            return;
        Token t;
        t.kind = Kind::Days;
        t.days = days;
        Push(t);
        m_i = end;
    }

    void PushDate(const Date& date, std::size_t end)
    {
        Token t;
        t.kind = Kind::Date;
        t.date = date;
        Push(t);
        m_i = end;
    }

    void NumberOrDate()
    {
        const std::size_t start = m_i;
        std::size_t end = Run(m_i, IsDigit);
        // d.m.yyyy
        if (end < m_s.size() && m_s[end] == '.') {
            const std::size_t monthEnd = Run(end + 1, IsDigit);
            if (monthEnd > end + 1 && monthEnd < m_s.size() && m_s[monthEnd] == '.') {
                const std::size_t yearEnd = Run(monthEnd + 1, IsDigit);
                if (auto d = Date::ParseGerman(m_s.substr(start, yearEnd - start))) {
                    PushDate(*d, yearEnd);
                    return;
                }
            }
        }
        // yyyy-mm-dd
        if (end - start == 4 && end < m_s.size() && m_s[end] == '-') {
            const std::size_t monthEnd = Run(end + 1, IsDigit);
            if (monthEnd == end + 3 && monthEnd < m_s.size() && m_s[monthEnd] == '-') {
                const std::size_t dayEnd = Run(monthEnd + 1, IsDigit);
                if (auto d =
                        dayEnd == monthEnd + 3 ? Date::ParseIso(m_s.substr(start, dayEnd - start)) : std::nullopt) {
                    PushDate(*d, dayEnd);
                    return;
                }
            }
        }
        if (end + 1 < m_s.size() && (m_s[end] == ',' || m_s[end] == '.') && IsDigit(m_s[end + 1]))
            end = Run(end + 1, IsDigit);
        const std::string_view number = m_s.substr(start, end - start);
        if (SlashTerm(number, end))
            return;
        m_i = end;
        const std::size_t after = Run(end, IsBlank);
        std::size_t wordEnd = 0;
        const std::string unit = NextWord(after, wordEnd);
        Token t;
        if (after < m_s.size() && m_s[after] == '%') {
            m_i = after + 1;
            t.kind = Kind::Percent;
        } else if (unit == "prozent" || unit == "percent") {
            m_i = wordEnd;
            t.kind = Kind::Percent;
        } else if (IsDayUnit(unit)) {
            m_i = wordEnd + (unit == "tg" && wordEnd < m_s.size() && m_s[wordEnd] == '.' ? 1 : 0);
            t.kind = Kind::Days;
        }
        if (t.kind == Kind::Percent) {
            const std::optional<Decimal> p = Decimal::Parse(number, true);
            if (!p || *p > Decimal{100, 0} || *p < Decimal{})
                t.kind = Kind::Word; // no Skonto percentage
            else
                t.percent = *p;
        } else if (t.kind == Kind::Days) {
            if (number.size() > 4 || number.find_first_of(".,") != number.npos ||
                std::atoi(std::string(number).c_str()) > kMaxSkontoDays)
                t.kind = Kind::Word;
            else
                t.days = std::atoi(std::string(number).c_str());
        }
        Push(t);
    }

    void Word()
    {
        const std::size_t start = m_i;
        while (m_i < m_s.size() && IsLetter(static_cast<unsigned char>(m_s[m_i])))
            ++m_i;
        const std::string w = Lower(m_s.substr(start, m_i - start));
        std::size_t nextEnd = 0;
        const std::string next = NextWord(m_i, nextEnd);
        Token t;
        t.word = w;
        const std::string previous = !m_out->empty() && m_out->back().kind == Kind::Word ? m_out->back().word : "";
        if (w.find("skonto") != w.npos || w == "abz\xC3\xBCglich" || w == "abzueglich" || w == "discount" ||
            w == "discounts") {
            t.kind = Kind::Skonto;
            if (LastKind() == Kind::Without)
                m_out->back().kind = Kind::Negation;
        } else if ((w == "abzug" || w == "deduction") && LastKind() == Kind::Without) {
            m_out->back().kind = Kind::Net;
            return;
        } else if (w == "abzug" && previous == "unter") {
            t.kind = Kind::Skonto;
        } else if (w == "netto" || w == "net") {
            t.kind = Kind::Net;
            Push(t);
            if (w == "net")
                NetNumber();
            return;
        } else if (w == "sofort") {
            t.kind = Kind::Days;
        } else if (w == "kein" || w == "keine" || w == "keinen" || w == "keinerlei" || w == "nicht" ||
                   (w == "vereinbarung" && previous == "nach")) {
            t.kind = Kind::Negation;
        } else if (w == "ohne" || w == "without" || w == "no") {
            t.kind = Kind::Without;
        } else if (IsExcluding(w)) {
            t.kind = Kind::Exclude;
        } else if (w == "zahlbar" || w == "zahlungsziel" || w == "payable" || w == "f\xC3\xA4llig" || w == "faellig" ||
                   (w == "payment" && next == "within") ||
                   (w == "due" && (next == "within" || next == "by" || next == "on" || next == "in"))) {
            t.kind = Kind::NetCue;
        } else if (w == "zu" && (next == "zahlen" ||
                                 next == "\xC3\xBC"
                                         "berweisen" ||
                                 next == "ueberweisen")) {
            t.kind = Kind::NetCue;
            m_i = nextEnd;
        } else if (w == "due" && next == "date") {
            t.kind = Kind::DueRef;
            m_i = nextEnd;
        }
        if (LastKind() == Kind::Without && t.kind != Kind::Skonto)
            m_out->back().kind = Kind::Word;
        // "Tg." and other short abbreviations end no sentence.
        if ((t.kind == Kind::Word || t.kind == Kind::Without) && w.size() <= 3 && m_i < m_s.size() && m_s[m_i] == '.')
            ++m_i;
        Push(t);
    }

    void Punctuation(char c)
    {
        ++m_i;
        // A point ends a sentence only before a blank or the line's end. Characters that match
        // neither case, such as brackets or a colon, leave no token and so add no distance.
        const bool sentenceEnd =
            c == ';' || c == '!' || c == '?' || (c == '.' && (m_i >= m_s.size() || IsBlank(m_s[m_i])));
        if (sentenceEnd)
            Push({Kind::Stop, {}, {}, 0, {}});
        else if (c == ',')
            Push({Kind::Comma, {}, {}, 0, {}});
    }

    std::string_view m_s;
    std::size_t m_i = 0;
    std::vector<Token>* m_out = nullptr;
};

// A term or a net term of one sentence, and the days and date given to it.
struct Anchor {
    bool net = false;
    bool cue = false;                // a payment period ("zahlbar", "payable"): takes "am" / "on" dates too
    std::size_t first = 0, last = 0; // its tokens, by position among the sentence's tokens
    Decimal percent;
    std::optional<int> days;
    std::optional<Date> date;
    bool dueDate = false; // runs to the invoice's due date
    bool whole = false;   // its days came with it ("2/10", "2% 10 days"): no others
};

bool IsTime(const Token& t)
{
    return t.kind == Kind::Days || t.kind == Kind::Date || t.kind == Kind::DueRef;
}

// The word before a date: "bis 15.03.2018", "bis zum 15.03.2018", "by …",
// "until …" count for every term; "fällig am …", "due on …" for that payment period.
enum class DateLead { None, Any, Period };

DateLead DateLeadOf(const std::vector<Token>& s, std::size_t i)
{
    for (std::size_t back = 1; back <= 2 && back <= i; ++back) {
        const Token& t = s[i - back];
        if (t.kind != Kind::Word)
            return DateLead::None;
        if (t.word == "bis" || t.word == "by" || t.word == "until")
            return DateLead::Any;
        // "fällig am", "due on": right after the period's own word.
        if ((t.word == "am" || t.word == "on") && back == 1 && i >= 2 && s[i - 2].kind == Kind::NetCue)
            return DateLead::Period;
    }
    return DateLead::None;
}

// The Skonto word next to the percentage at `p`: at most two other words
// between, within the clause, and no word about penalties, interest or fees.
bool NextToSkonto(const std::vector<Token>& s, std::size_t p, std::size_t& skonto)
{
    bool found = false;
    for (int dir : {1, -1}) {
        std::size_t i = p;
        for (int step = 0; step < 3; ++step) {
            if ((dir < 0 && i == 0) || (dir > 0 && i + 1 >= s.size()))
                break;
            i = std::size_t(std::ptrdiff_t(i) + dir);
            if (s[i].kind == Kind::Exclude)
                return false;
            if (s[i].kind == Kind::Skonto && !found) {
                skonto = i;
                found = true;
                break;
            }
            if (s[i].kind != Kind::Word)
                break;
        }
    }
    return found;
}

// The weight of each token on the way from a time to an anchor: none for a
// plain word, three for a clause end, one for any other. Summed up front, so a
// distance is one subtraction.
std::vector<int> Weights(const std::vector<Token>& s)
{
    std::vector<int> sum(s.size() + 1, 0);
    for (std::size_t k = 0; k < s.size(); ++k) {
        const Kind kind = s[k].kind;
        sum[k + 1] = sum[k] + (kind == Kind::Comma || kind == Kind::LineEnd ? 3 : kind == Kind::Word ? 0 : 1);
    }
    return sum;
}

// Counts the tokens strictly between the time and the anchor, plus one. The time must lie outside
// the anchor's span. "10 Tage 2 % Skonto" gives 1, "10 Tage, 2 % Skonto" gives 4 because of the
// comma.
int Distance(const std::vector<int>& sum, std::size_t i, const Anchor& a)
{
    const std::size_t from = i > a.last ? a.last : i, to = i > a.last ? i : a.first;
    return 1 + sum[to] - sum[from + 1];
}

// Each token's part: the clause (between commas and line ends) and the
// line's part of the sentence, numbered.
struct Parts {
    std::vector<std::size_t> clause, line;
};

Parts PartsOf(const std::vector<Token>& s)
{
    Parts p{std::vector<std::size_t>(s.size()), std::vector<std::size_t>(s.size())};
    std::size_t clause = 0, line = 0;
    for (std::size_t k = 0; k < s.size(); ++k) {
        p.clause[k] = clause;
        p.line[k] = line;
        if (s[k].kind == Kind::Comma || s[k].kind == Kind::LineEnd)
            ++clause;
        if (s[k].kind == Kind::LineEnd)
            ++line;
    }
    return p;
}

// A sentence longer than this is no payment term: it is not read.
constexpr std::size_t kMaxSentenceTokens = 2000;
// Together with the token bound this limits the pairing below to 2000 times 100 distances per
// sentence.
constexpr std::size_t kMaxAnchors = 100;

// The anchors of a sentence: the Skonto terms (none when it negates Skonto),
// the net terms, and the payment periods of lines that name no Skonto
// percentage and no penalty, interest or complaint.
std::vector<Anchor> Anchors(const std::vector<Token>& s, const Parts& parts)
{
    const bool negated = std::any_of(s.begin(), s.end(), [](const Token& t) { return t.kind == Kind::Negation; });
    const bool hasNet = std::any_of(s.begin(), s.end(), [](const Token& t) { return t.kind == Kind::Net; });
    std::vector<Anchor> anchors;
    std::vector<bool> barred(s.empty() ? 0 : parts.line.back() + 1, false); // lines no period is read from
    for (std::size_t i = 0; i < s.size() && anchors.size() < kMaxAnchors; ++i) {
        std::size_t skonto = 0;
        const Kind kind = s[i].kind;
        if (kind == Kind::Exclude)
            barred[parts.line[i]] = true;
        if (kind == Kind::Term) {
            barred[parts.line[i]] = true;
            if (!negated)
                anchors.push_back({false, false, i, i, s[i].percent, s[i].days, {}, false, true});
        } else if (kind == Kind::Percent && NextToSkonto(s, i, skonto)) {
            barred[parts.line[i]] = true;
            if (!negated)
                anchors.push_back({false, false, std::min(i, skonto), std::max(i, skonto), s[i].percent, {}, {}});
        } else if (kind == Kind::Percent && hasNet && i + 1 < s.size() && s[i + 1].kind == Kind::Days &&
                   (i == 0 || s[i - 1].kind != Kind::Exclude) &&
                   (i + 2 >= s.size() || s[i + 2].kind != Kind::Exclude)) {
            // "2% 10 days, net 30"
            barred[parts.line[i]] = true;
            if (!negated)
                anchors.push_back({false, false, i, i + 1, s[i].percent, s[i + 1].days, {}, false, true});
        } else if (kind == Kind::Net) {
            anchors.push_back({true, false, i, i, {}, {}, {}});
        } else if (kind == Kind::NetCue) {
            anchors.push_back({true, true, i, i, {}, {}, {}});
        }
    }
    std::erase_if(anchors, [&](const Anchor& a) { return a.cue && barred[parts.line[a.first]]; });
    return anchors;
}

void ReadSentence(const std::vector<Token>& s, WordTerms& out)
{
    if (s.size() > kMaxSentenceTokens)
        return;
    const Parts parts = PartsOf(s);
    std::vector<Anchor> anchors = Anchors(s, parts);
    // A time in a clause about penalties, interest or complaints is none of a term's.
    std::vector<bool> excludedClause(s.empty() ? 0 : parts.clause.back() + 1, false);
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].kind == Kind::Exclude)
            excludedClause[parts.clause[i]] = true;
    const std::vector<int> sum = Weights(s);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!IsTime(s[i]) || excludedClause[parts.clause[i]])
            continue;
        const DateLead lead = s[i].kind == Kind::Date ? DateLeadOf(s, i) : DateLead::Any;
        if (lead == DateLead::None)
            continue;
        const bool inWhole = std::any_of(anchors.begin(), anchors.end(),
                                         [&](const Anchor& a) { return a.whole && i >= a.first && i <= a.last; });
        if (inWhole)
            continue;
        Anchor* best = nullptr;
        int bestDistance = 0;
        for (Anchor& a : anchors) {
            const bool dated = a.date || a.dueDate;
            const bool free = s[i].kind == Kind::Days ? !a.days && !a.whole : !dated;
            if (!free || (i >= a.first && i <= a.last) || (lead == DateLead::Period && !a.cue) ||
                (s[i].kind == Kind::DueRef && a.net))
                continue;
            const int d = Distance(sum, i, a);
            // On a tie the anchor after the time wins: "bis zum … erhalten Sie 2 % Skonto".
            if (!best || d < bestDistance || (d == bestDistance && a.first > i)) {
                best = &a;
                bestDistance = d;
            }
        }
        if (!best)
            continue;
        if (s[i].kind == Kind::Days)
            best->days = s[i].days;
        else if (s[i].kind == Kind::DueRef)
            best->dueDate = true;
        else
            best->date = s[i].date;
    }
    for (const Anchor& a : anchors) {
        if (a.net) {
            if ((a.days || a.date) && !out.netDays && !out.netDate) {
                out.netDays = a.days;
                out.netDate = a.date;
            }
            continue;
        }
        if (!a.days && !a.date && !a.dueDate) {
            if (out.undated.size() < kMaxTerms)
                out.undated.push_back(a.percent);
            continue;
        }
        const WordTerm term{a.percent, a.days, a.date, a.dueDate};
        const bool seen = std::any_of(out.terms.begin(), out.terms.end(), [&](const WordTerm& t) {
            return t.percent == term.percent && t.days == term.days && t.deadline == term.deadline &&
                   t.untilDueDate == term.untilDueDate;
        });
        if (!seen && out.terms.size() < kMaxTerms)
            out.terms.push_back(term);
    }
}

// "30 Tage" as the whole text: the net term's days.
std::optional<int> WholeTextDays(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (blank(text.back()) || text.back() == '.'))
        text.remove_suffix(1);
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits]))
        ++digits;
    if (digits == 0 || digits > 4)
        return std::nullopt;
    std::string_view rest = text.substr(digits);
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    const std::string unit = Lower(rest);
    if (unit != "tage" && unit != "tagen")
        return std::nullopt;
    const int days = std::atoi(std::string(text.substr(0, digits)).c_str());
    return days <= kMaxSkontoDays ? std::optional(days) : std::nullopt;
}

} // namespace

WordTerms ReadSkontoWords(std::string_view text)
{
    std::vector<Token> tokens;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == text.npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (IsBlank(line.front())))
            line.remove_prefix(1);
        if (line.starts_with('#')) {
            tokens.push_back({Kind::Stop, {}, {}, 0, {}});
            continue;
        }
        Tokenizer(line).Run(tokens);
        tokens.push_back({Kind::LineEnd, {}, {}, 0, {}});
    }
    WordTerms out;
    if (const std::optional<int> days = WholeTextDays(text)) {
        out.netDays = days;
        return out;
    }
    std::vector<Token> sentence;
    for (Token& t : tokens) {
        if (t.kind != Kind::Stop) {
            sentence.push_back(std::move(t));
            continue;
        }
        ReadSentence(sentence, out);
        sentence.clear();
    }
    ReadSentence(sentence, out);
    return out;
}

} // namespace einvoice
