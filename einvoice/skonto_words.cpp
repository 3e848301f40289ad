/*
 * Reads discount and net terms from ordinary German sentences. Tokenizer turns all lines into one
 * list of tokens, which ReadSkontoWords cuts into sentences at each Stop. ReadSentence then finds
 * the anchors, a percentage near a Skonto word or a net word, and gives each time to the nearest
 * anchor that still lacks one. The results of all sentences gather in one WordTerms, so duplicates
 * and the first net term are judged across the whole text.
 */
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
    Comma,    // a comma or a line end: the clause ends, the sentence goes on
    Stop,     // a sentence ends
};

// Only the field that belongs to the kind carries a value. A plain number is a Word with an empty
// `word`, and "sofort" is Days with the default 0.
struct Token {
    Kind kind = Kind::Word;
    std::string word; // Word: the word in lower case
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

    // Tries the longest reading first: a date, then a number with decimals, then its unit. In the
    // other order "15.03.2018" would be taken apart as the number 15.03 and a rest.
    void NumberOrDate()
    {
        const std::size_t start = m_i;
        std::size_t end = Run(m_i, IsDigit);
        // d.m.yyyy
        if (end < m_s.size() && m_s[end] == '.') {
            const std::size_t monthEnd = Run(end + 1, IsDigit);
            if (monthEnd > end + 1 && monthEnd < m_s.size() && m_s[monthEnd] == '.') {
                const std::size_t yearEnd = Run(monthEnd + 1, IsDigit);
                // When the text is no date, nothing has been consumed and the same digits are read
                // again as a number.
                if (auto d = Date::ParseGerman(m_s.substr(start, yearEnd - start))) {
                    Token t;
                    t.kind = Kind::Date;
                    t.date = *d;
                    Push(t);
                    m_i = yearEnd;
                    return;
                }
            }
        }
        // A comma or point belongs to the number only with a digit right behind it: "2,5 %" gives
        // 2,5, while "10, 20 Tage" keeps its comma as a clause end.
        if (end + 1 < m_s.size() && (m_s[end] == ',' || m_s[end] == '.') && IsDigit(m_s[end + 1]))
            end = Run(end + 1, IsDigit);
        const std::string_view number = m_s.substr(start, end - start);
        m_i = end;
        const std::size_t after = Run(end, IsBlank);
        std::size_t wordEnd = 0;
        // Only a look ahead: m_i passes the word if it is a known unit; otherwise the word is read
        // next as a token of its own.
        const std::string unit = NextWord(after, wordEnd);
        Token t;
        if (after < m_s.size() && m_s[after] == '%') {
            m_i = after + 1;
            t.kind = Kind::Percent;
        } else if (unit == "prozent") {
            m_i = wordEnd;
            t.kind = Kind::Percent;
        } else if (unit == "tage" || unit == "tagen" || unit == "tg" || unit == "kalendertage" ||
                   unit == "kalendertagen") {
            // The point of "10 Tg." is consumed with the unit, or it would end the sentence
            // between the days and their percentage.
            m_i = wordEnd + (unit == "tg" && wordEnd < m_s.size() && m_s[wordEnd] == '.' ? 1 : 0);
            t.kind = Kind::Days;
        }
        if (t.kind == Kind::Percent) {
            const std::optional<Decimal> p = Decimal::Parse(number, true);
            // "120 %" is consumed whole but stays a plain word, so it can never become an anchor.
            if (!p || *p > Decimal{100, 0} || *p < Decimal{})
                t.kind = Kind::Word; // no Skonto percentage
            else
                t.percent = *p;
        } else if (t.kind == Kind::Days) {
            // At most four characters reach std::atoi, so the value cannot overflow; "2,5 Tage" is
            // no count of days and becomes a plain word.
            if (number.size() > 4 || number.find_first_of(".,") != number.npos ||
                std::atoi(std::string(number).c_str()) > kMaxSkontoDays)
                t.kind = Kind::Word;
            else
                t.days = std::atoi(std::string(number).c_str());
        }
        Push(t);
    }

    // Classifies a word partly by the token before it and may change that token's kind. Each line
    // is closed by a Comma token, so pairs such as "ohne Abzug" or "nach Vereinbarung" are
    // recognised only within one line.
    void Word()
    {
        const std::size_t start = m_i;
        while (m_i < m_s.size() && IsLetter(static_cast<unsigned char>(m_s[m_i])))
            ++m_i;
        const std::string w = Lower(m_s.substr(start, m_i - start));
        Token t;
        const std::string previous = !m_out->empty() && m_out->back().kind == Kind::Word ? m_out->back().word : "";
        if (w.find("skonto") != w.npos || w == "abz\xC3\xBCglich" || w == "abzueglich") {
            t.kind = Kind::Skonto;
            // "ohne Skonto" becomes a Negation followed by a Skonto token.
            if (LastKind() == Kind::Without)
                m_out->back().kind = Kind::Negation;
        } else if (w == "abzug" && LastKind() == Kind::Without) {
            // "ohne Abzug" is one Net token: the "ohne" is changed in place and "Abzug" adds none.
            m_out->back().kind = Kind::Net;
            return;
        } else if (w == "abzug" && previous == "unter") {
            t.kind = Kind::Skonto;
        } else if (w == "netto") {
            t.kind = Kind::Net;
        } else if (w == "sofort") {
            t.kind = Kind::Days;
        } else if (w == "kein" || w == "keine" || w == "keinen" || w == "keinerlei" || w == "nicht" ||
                   (w == "vereinbarung" && previous == "nach")) {
            t.kind = Kind::Negation;
        } else if (w == "ohne") {
            t.kind = Kind::Without;
        } else {
            t.word = w;
        }
        // An "ohne" followed by some other word, as in "ohne Gewähr", meant nothing here. This has
        // to happen before the new token is pushed, while the "ohne" is still the last one.
        if (LastKind() == Kind::Without && t.kind != Kind::Skonto)
            m_out->back().kind = Kind::Word;
        // "Tg." and other short abbreviations end no sentence.
        if (t.kind == Kind::Word && w.size() <= 3 && m_i < m_s.size() && m_s[m_i] == '.')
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
    // A net anchor is a single token, so first equals last; a Skonto anchor spans from the
    // percentage to its Skonto word, whichever comes first.
    bool net = false;
    std::size_t first = 0, last = 0; // its tokens, by position among the sentence's tokens
    Decimal percent;
    std::optional<int> days;
    std::optional<Date> date;
};

bool IsTime(const Token& t)
{
    return t.kind == Kind::Days || t.kind == Kind::Date;
}

// A date counts only after "bis" ("bis 15.03.2018", "bis zum 15.03.2018").
bool DateAfterBis(const std::vector<Token>& s, std::size_t i)
{
    // Looks back two tokens at most, and just across plain words. In "Rechnung vom 15.03.2018" no
    // "bis" is found, so the invoice's date is not taken for a deadline.
    for (std::size_t back = 1; back <= 2 && back <= i; ++back) {
        const Token& t = s[i - back];
        if (t.kind != Kind::Word)
            return false;
        if (t.word == "bis")
            return true;
    }
    return false;
}

// The Skonto word next to the percentage at `p`: at most two other words
// between, within the clause.
bool NextToSkonto(const std::vector<Token>& s, std::size_t p, std::size_t& skonto)
{
    // Looks forward before backward, so in "2 % Skonto 3 % Skonto" the second percentage pairs
    // with the word after it, not with the one it follows. Any token but a plain word ends the
    // search in that direction.
    for (int dir : {1, -1}) {
        std::size_t i = p;
        for (int step = 0; step < 3; ++step) {
            if ((dir < 0 && i == 0) || (dir > 0 && i + 1 >= s.size()))
                break;
            i = std::size_t(std::ptrdiff_t(i) + dir);
            if (s[i].kind == Kind::Skonto) {
                skonto = i;
                return true;
            }
            if (s[i].kind != Kind::Word)
                break;
        }
    }
    return false;
}

// The weight of each token on the way from a time to an anchor: none for a
// plain word, three for a clause end, one for any other. Summed up front, so a
// distance is one subtraction.
std::vector<int> Weights(const std::vector<Token>& s)
{
    std::vector<int> sum(s.size() + 1, 0);
    // sum[k] is the weight of all tokens before k, hence the one extra element.
    for (std::size_t k = 0; k < s.size(); ++k)
        sum[k + 1] = sum[k] + (s[k].kind == Kind::Comma ? 3 : s[k].kind == Kind::Word ? 0 : 1);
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

// A sentence longer than this is no payment term: it is not read.
constexpr std::size_t kMaxSentenceTokens = 2000;
// Together with the token bound this limits the pairing below to 2000 times 100 distances per
// sentence.
constexpr std::size_t kMaxAnchors = 100;

void ReadSentence(const std::vector<Token>& s, WordTerms& out)
{
    if (s.size() > kMaxSentenceTokens)
        return;
    // One negation cancels every Skonto term of its sentence but not the net terms: "kein Skonto,
    // 30 Tage netto" still gives 30 days net.
    const bool negated = std::any_of(s.begin(), s.end(), [](const Token& t) { return t.kind == Kind::Negation; });
    std::vector<Anchor> anchors;
    for (std::size_t i = 0; i < s.size() && anchors.size() < kMaxAnchors; ++i) {
        std::size_t skonto = 0;
        if (s[i].kind == Kind::Percent && !negated && NextToSkonto(s, i, skonto))
            anchors.push_back({false, std::min(i, skonto), std::max(i, skonto), s[i].percent, {}, {}});
        else if (s[i].kind == Kind::Net)
            anchors.push_back({true, i, i, {}, {}, {}});
    }
    const std::vector<int> sum = Weights(s);
    // In "10 Tage 2 % Skonto, 30 Tage netto" the 10 days are 1 away from the Skonto anchor and 7
    // from the net one. The 30 days then find the Skonto anchor's days taken and go to "netto" at
    // distance 1.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!IsTime(s[i]) || (s[i].kind == Kind::Date && !DateAfterBis(s, i)))
            continue;
        Anchor* best = nullptr;
        int bestDistance = 0;
        for (Anchor& a : anchors) {
            // An anchor takes one count of days and one date, each from the first time that picks
            // it. A later time goes to the nearest anchor still free, or is dropped.
            const bool free = s[i].kind == Kind::Days ? !a.days : !a.date;
            if (!free || (i >= a.first && i <= a.last))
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
        else
            best->date = s[i].date;
    }
    for (const Anchor& a : anchors) {
        // A percentage or net word without any time gives no term.
        if (!a.days && !a.date)
            continue;
        if (a.net) {
            // The first net term of the text wins; days and date are taken together, never mixed
            // from two anchors.
            if (!out.netDays && !out.netDate) {
                out.netDays = a.days;
                out.netDate = a.date;
            }
            continue;
        }
        const WordTerm term{a.percent, a.days, a.date};
        const bool seen = std::any_of(out.terms.begin(), out.terms.end(), [&](const WordTerm& t) {
            return t.percent == term.percent && t.days == term.days && t.deadline == term.deadline;
        });
        // Repeated terms and those beyond kMaxTerms are left out without a warning.
        if (!seen && out.terms.size() < kMaxTerms)
            out.terms.push_back(term);
    }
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
        // A structured line is not read as words. The Stop in its place keeps the text before and
        // after it from joining into one sentence.
        if (line.starts_with('#')) {
            tokens.push_back({Kind::Stop, {}, {}, 0, {}});
            continue;
        }
        Tokenizer(line).Run(tokens);
        // A line break ends a clause, not the sentence, so a term may run over several lines;
        // crossing the break costs 3 in distance.
        tokens.push_back({Kind::Comma, {}, {}, 0, {}});
    }
    WordTerms out;
    std::vector<Token> sentence;
    for (Token& t : tokens) {
        if (t.kind != Kind::Stop) {
            sentence.push_back(std::move(t));
            continue;
        }
        ReadSentence(sentence, out);
        sentence.clear();
    }
    // The text may end without a full stop, so what is left is read as the last sentence; an empty
    // rest gives nothing.
    ReadSentence(sentence, out);
    return out;
}

} // namespace einvoice
