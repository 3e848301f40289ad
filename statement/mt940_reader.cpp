// A file is a run of messages, each a run of fields (":61:" at the start of
// a line opens one; the lines up to the next belong to it). A message must
// be whole: account, opening and closing balance, and balances that agree
// with the entries between them, so a file cut short is never read in part.
#include "statement/mt940_reader.h"

#include <algorithm>
#include <vector>

#include "einvoice/iban.h"
#include "statement/reading.h"

namespace statement
{

namespace
{

using namespace detail;

// A plain range test does not depend on the locale and is defined for negative chars, so a byte of
// an umlaut is simply no digit.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Empty text is false, so a missing part of a field cannot pass as a number.
bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// Leaves digits and length to its callers: each passes two characters that AllDigits has already
// accepted.
int Number(std::string_view digits)
{
    int n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// The SWIFT header blocks before the text block ("{1:F01…}{2:…}{4:") and
// the closing "-}", dropped from a line.
std::string_view WithoutBlocks(std::string_view line)
{
    while (line.starts_with("{")) {
        // Block 4 holds the message text itself, so only its opening is cut: "{4::20:X" gives
        // ":20:X".
        if (line.starts_with("{4:"))
            return line.substr(3);
        const std::size_t end = line.find('}');
        // A header block that does not close on its line makes the whole line count as blank.
        if (end == line.npos)
            return {};
        line.remove_prefix(end + 1);
    }
    return line;
}

// ":61:", ":28C:" at the start of a line: the tag ("61", "28C"), else empty.
std::string_view TagOf(std::string_view line)
{
    // The length test comes first because the indexing below reaches line[3]; the shortest tag,
    // ":61:", has just four characters.
    if (line.size() < 4 || line[0] != ':' || !IsDigit(line[1]) || !IsDigit(line[2]))
        return {};
    if (line[3] == ':')
        return line.substr(1, 2);
    if (line.size() >= 5 && IsUpper(line[3]) && line[4] == ':')
        return line.substr(1, 3);
    return {};
}

// Run creates each field with its first line, so lines.front() exists even when nothing follows
// the tag. The text is copied and does not depend on the file's buffer.
struct Field {
    std::string tag;
    std::vector<std::string> lines; // the first after the tag, then the continuation lines
    int line = 0;                   // where it starts, 1-based
};

// The lines are views into the text passed in, which must outlive them.
struct Lines {
    std::vector<std::string_view> lines;
    explicit Lines(std::string_view text)
    {
        // With "<=" a text ending in a line break yields one more, empty line, and an empty text
        // yields one empty line. At the end, start becomes size + 1 and the loop stops.
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == text.npos)
                end = text.size();
            std::string_view line = text.substr(start, end - start);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            lines.push_back(line);
            start = end + 1;
        }
    }
};

// Reads YYMMDD with a fixed window from 1980 to 2079: "260326" becomes 2026-03-26, "991231"
// becomes 1999-12-31. The hyphens and the terminator come from the template; only the digits are
// overwritten.
std::optional<Date> ShortDate(std::string_view yymmdd)
{
    if (yymmdd.size() != 6 || !AllDigits(yymmdd))
        return std::nullopt;
    const int yy = Number(yymmdd.substr(0, 2));
    char iso[11] = "0000-00-00";
    const int year = yy < 80 ? 2000 + yy : 1900 + yy;
    iso[0] = char('0' + year / 1000);
    iso[1] = char('0' + year / 100 % 10);
    iso[2] = char('0' + year / 10 % 10);
    iso[3] = char('0' + year % 10);
    iso[5] = yymmdd[2];
    iso[6] = yymmdd[3];
    iso[8] = yymmdd[4];
    iso[9] = yymmdd[5];
    return Date::ParseIso(iso);
}

// The booking date MMDD of field 61 in the year that puts it nearest the value date.
std::optional<Date> BookingDate(std::string_view mmdd, const Date& value)
{
    // More than six months apart means the turn of the year lies between the two dates. For a
    // value date in January 2026, "1230" differs by 11 months and falls in 2025; for one in
    // December 2025, "0102" falls in 2026.
    const int month = Number(mmdd.substr(0, 2));
    int year = value.year;
    if (month - value.month > 6)
        --year;
    else if (value.month - month > 6)
        ++year;
    const std::string yy = std::to_string(year % 100 + 100).substr(1);
    // ShortDate sees two digits only, so 2080 would come back as 1980; a year outside its window
    // is refused instead.
    if (year < 1980 || year > 2079)
        return std::nullopt;
    return ShortDate(yy + std::string(mmdd));
}

// The account of field 25: "BLZ/Kontonummer", "BIC/IBAN" or an IBAN, a
// currency code after it dropped.
std::string AccountIban(std::string_view written)
{
    std::string_view a = written;
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t'))
        a.remove_suffix(1);
    // Three capitals count as a currency only right after a digit, so "12345678/1234567EUR" loses
    // "EUR". The size test keeps the look at the fourth character from the end in range.
    if (a.size() > 3 && IsUpper(a[a.size() - 1]) && IsUpper(a[a.size() - 2]) && IsUpper(a[a.size() - 3]) &&
        IsDigit(a[a.size() - 4]))
        a.remove_suffix(3);
    const std::size_t slash = a.find('/');
    if (slash != a.npos) {
        const std::string_view left = a.substr(0, slash), right = a.substr(slash + 1);
        // A valid IBAN after the slash wins, whatever stands before it; only then are the two
        // sides tried as bank code and account number.
        const std::string iban = einvoice::NormalizeIban(right);
        if (einvoice::IsValidIban(iban))
            return iban;
        const std::string german = GermanIban(left, right);
        if (!german.empty())
            return german;
    }
    // The last resort is the normalized text, valid IBAN or not. An unusual account does not
    // refuse the statement; EndMessage keeps the written form beside it.
    return einvoice::NormalizeIban(a);
}

// The other party's account of field 86: an IBAN in ?31, or a bank code in
// ?30 and an account number in ?31.
std::string PartyIban(const std::string& bankCode, const std::string& account)
{
    const std::string iban = einvoice::NormalizeIban(account);
    // Two leading capitals are enough here, with no test of the check digits. Otherwise bank code
    // and number are converted, and if that fails too the number itself is kept.
    if (iban.size() >= 2 && IsUpper(iban[0]) && IsUpper(iban[1]))
        return iban;
    const std::string german = GermanIban(bankCode, account);
    return german.empty() ? iban : german;
}

// The identifiers that open a purpose subfield, in the German banks' order.
constexpr std::string_view kIdentifiers[] = {"EREF+", "KREF+", "MREF+", "CRED+", "DEBT+", "COAM+",
                                             "OAMT+", "SVWZ+", "ABWA+", "ABWE+", "IBAN+", "BIC+"};

// Field 86 read into the entry (GVC, booking text, primanota: the code
// "NTRF+116+9002" as camt writes it) and its transaction.
void ReadDetails(std::string_view text, Entry& entry, Transaction& tx)
{
    // ReadEntry must have run first: the direction decides which side is the other party (the
    // creditor of a debit, the debtor of a credit), and code.proprietary must already hold the
    // booking type that is extended here.
    const bool debit = entry.direction == Direction::Debit;
    std::string& name = debit ? tx.creditorName : tx.debtorName;
    std::string& iban = debit ? tx.creditorIban : tx.debtorIban;
    if (text.size() >= 3 && AllDigits(text.substr(0, 3))) {
        entry.code.gvc = text.substr(0, 3);
        entry.code.proprietary += "+" + entry.code.gvc;
    }
    // The structured form is three digits and then a separator, which is any character but a digit
    // or a blank. "116?00…" is taken apart at each "?", while "116 Miete" goes into the remittance
    // whole, digits included.
    if (text.size() < 4 || !AllDigits(text.substr(0, 3)) || IsDigit(text[3]) || text[3] == ' ') {
        tx.remittance = text;
        return;
    }
    const char sep = text[3];
    std::vector<std::string_view> purpose;
    std::string bankCode, account, primanota;
    // The search starts at the separator itself, index 3. The position moves on before the piece
    // is judged, so skipping a piece cannot stall the loop.
    for (std::size_t at = text.find(sep, 3); at != text.npos;) {
        const std::size_t next = text.find(sep, at + 1);
        const std::string_view sub = text.substr(at + 1, next == text.npos ? text.npos : next - at - 1);
        at = next;
        if (sub.size() < 2 || !AllDigits(sub.substr(0, 2)))
            continue;
        const int key = Number(sub.substr(0, 2));
        const std::string_view value = sub.substr(2);
        // Purpose pieces are only collected here, in file order, because an identifier's value may
        // run over several of them.
        if ((key >= 20 && key <= 29) || (key >= 60 && key <= 63))
            purpose.push_back(value);
        else if (key == 0)
            entry.additionalInfo = value;
        else if (key == 10)
            primanota = value;
        else if (key == 30)
            bankCode = value;
        else if (key == 31)
            account = value;
        else if (key == 32 || key == 33)
            name += value;
    }
    // Done after the loop because the account needs the bank code, and the two subfields may come
    // in either order.
    if (!account.empty())
        iban = PartyIban(bankCode, account);
    // An identifier's value runs over the subfields up to the next identifier.
    std::string* current = &tx.remittance;
    std::string ignored;
    // Text before the first identifier counts as remittance. The pieces "EREF+A1", "7" and
    // "SVWZ+Miete" give the end-to-end id "A17" and the remittance "Miete".
    for (std::string_view sub : purpose) {
        const auto* id = std::find_if(std::begin(kIdentifiers), std::end(kIdentifiers),
                                      [&](std::string_view k) { return sub.starts_with(k); });
        if (id != std::end(kIdentifiers)) {
            // Four characters tell the identifiers apart. The ones not named here still need an
            // entry in the list: they send their value to "ignored" instead of letting it run into
            // the field before.
            const std::string_view key = id->substr(0, 4);
            current = key == "EREF"   ? &tx.endToEndId
                      : key == "KREF" ? &tx.customerRef
                      : key == "MREF" ? &tx.mandateId
                      : key == "SVWZ" ? &tx.remittance
                                      : &ignored;
            // Continuation pieces are joined without a blank; only a further SVWZ after existing
            // remittance text gets one.
            if (current == &ignored)
                ignored.clear();
            else if (current == &tx.remittance && !tx.remittance.empty())
                tx.remittance += ' ';
            sub.remove_prefix(id->size());
        }
        *current += sub;
    }
    // SEPA's placeholder for "no reference given" must not look like a real reference.
    if (tx.endToEndId == "NOTPROVIDED")
        tx.endToEndId.clear();
    // The primanota has to follow the GVC, since GvcOf takes the part after the first "+" for the
    // GVC.
    if (!primanota.empty())
        entry.code.proprietary += "+" + primanota;
}

// One object reads one file. Run cuts the text into fields, and EndMessage turns the fields of
// each message into a statement using ReadBalance and ReadEntry. Whichever of these reports a
// failure has called Fail before, so Run may take the error out of m_error unchecked.
class Mt940Parser
{
public:
    explicit Mt940Parser(const std::string& name) : m_name(name) {}

    ReadResult Run(std::string_view raw)
    {
        // Decoded before splitting, so that all fields and messages hold UTF-8. The lines below
        // are views into this string, which therefore has to stay alive until the end of Run.
        const std::string text = AsUtf8(raw);
        const Lines lines(text);
        std::vector<Field> fields;
        bool open = false; // inside a message's text
        for (std::size_t i = 0; i < lines.lines.size(); ++i) {
            std::string_view line = lines.lines[i];
            const int number = int(i + 1);
            // Header blocks and blank lines are skipped only between messages; inside one they
            // belong to the field above.
            if (!open) {
                line = WithoutBlocks(line);
                if (line.find_first_not_of(" \t") == line.npos)
                    continue;
            }
            // What follows "-}" on the same line, such as the next message's header blocks, is
            // dropped with it.
            if (line == "-" || line == "-}" || line.starts_with("-}{")) {
                if (!EndMessage(fields))
                    return Failed(std::move(*m_error));
                open = false;
                continue;
            }
            const std::string_view tag = TagOf(line);
            if (!tag.empty()) {
                // A new field 20 also closes the message before it, for files without a "-" line
                // between messages.
                if (tag == "20" && open && !EndMessage(fields))
                    return Failed(std::move(*m_error));
                if (!open && tag != "20")
                    return Failed(DamagedError(m_name, "in Zeile " + std::to_string(number) +
                                                           " beginnt ein Auszug nicht mit dem Feld 20"));
                open = true;
                fields.push_back({std::string(tag), {std::string(line.substr(tag.size() + 2))}, number});
            } else if (open && !fields.empty()) {
                fields.back().lines.emplace_back(line);
            } else {
                // Before the first complete statement, stray text means the file is something
                // else; after it, the file is a damaged statement.
                return Failed(m_statements.empty()
                                  ? NotAStatementError(m_name)
                                  : DamagedError(m_name, "unerwarteter Text in Zeile " + std::to_string(number)));
            }
        }
        // The last message may end with the file. Whether it is complete is decided by the
        // balances in EndMessage, not by an end mark.
        if (open && !EndMessage(fields))
            return Failed(std::move(*m_error));
        if (m_statements.empty())
            return Failed(NotAStatementError(m_name));
        return {std::move(m_statements), std::nullopt};
    }

private:
    // Returns false so that a caller can record the error and leave in one statement.
    bool Fail(std::string detail)
    {
        m_error = DamagedError(m_name, detail);
        return false;
    }

    // Negative for a debit balance. 128 bits leave room to add up a whole file's amounts.
    struct Balance {
        __int128 cents = 0;
        std::string currency;
    };

    // "C260326EUR1234,56".
    std::optional<Balance> ReadBalance(const Field& f)
    {
        const std::string& s = f.lines.front();
        const std::string where = "der Saldo (Feld " + f.tag + ", Zeile " + std::to_string(f.line) + ")";
        // Mark, date and currency take 1 + 6 + 3 characters and the amount at least one, hence 11.
        // The length is tested first because the fixed offsets depend on it. The date must be
        // readable but is not kept.
        if (s.size() < 11 || (s[0] != 'C' && s[0] != 'D') || !ShortDate(s.substr(1, 6)) ||
            !IsCurrencyCode(s.substr(7, 3))) {
            Fail(where + " ist nicht lesbar");
            return std::nullopt;
        }
        const ParsedAmount a = ParseAmount(s.substr(10), ',');
        if (!a.value) {
            Fail(where + ": der Betrag " + Quoted(s.substr(10)) + " " + a.why);
            return std::nullopt;
        }
        return Balance{s[0] == 'D' ? -__int128(a.value->units) : __int128(a.value->units), s.substr(7, 3)};
    }

    // Field 61: value date, booking date, mark, amount, type, references.
    bool ReadEntry(const Field& f, const std::string& currency, Entry& e)
    {
        // Counts on across all messages of the file and before anything is read, so an error names
        // the very entry that failed.
        e.number = ++m_entries;
        const std::string what = "Buchung Nr. " + std::to_string(e.number) + " (Zeile " + std::to_string(f.line) + ")";
        // The view shrinks from the front as each part is read. "2603260327D12,50NTRFNONREF//A1"
        // gives value date 2026-03-26, booking date 2026-03-27, a debit of 12.50, type "NTRF", no
        // customer reference and the servicer reference "A1".
        std::string_view s = f.lines.front();
        e.valueDate = ShortDate(s.substr(0, 6));
        if (!e.valueDate)
            return Fail(what + ": das Valutadatum " + Quoted(s.substr(0, 6)) + " ist kein Datum");
        s.remove_prefix(6);
        // The booking date is optional. The mark that follows is a letter, so four digits here can
        // only be the date.
        if (s.size() >= 4 && AllDigits(s.substr(0, 4))) {
            e.bookingDate = BookingDate(s.substr(0, 4), *e.valueDate);
            if (!e.bookingDate)
                return Fail(what + ": das Buchungsdatum " + Quoted(s.substr(0, 4)) + " ist kein Datum");
            s.remove_prefix(4);
        } else {
            e.bookingDate = e.valueDate;
        }
        e.reversal = s.starts_with('R');
        if (e.reversal)
            s.remove_prefix(1);
        if (!s.starts_with('C') && !s.starts_with('D'))
            return Fail(what + ": es fehlt die Angabe von Soll (D) oder Haben (C)");
        // A reversed credit takes money off the account, a reversed debit brings it back.
        e.direction = (s.front() == 'C') != e.reversal ? Direction::Credit : Direction::Debit;
        s.remove_prefix(1);
        // An amount starts with a digit, so a capital at this place cannot be part of it.
        if (!s.empty() && IsUpper(s.front()))
            s.remove_prefix(1); // the funds code, the currency's third letter
        const std::size_t amountEnd = std::min(s.find_first_not_of("0123456789,"), s.size());
        const std::string_view amountText = s.substr(0, amountEnd);
        const ParsedAmount a = ParseAmount(amountText, ',');
        if (!a.value)
            return Fail(what + ": der Betrag " + Quoted(amountText) + " " + a.why);
        // Field 61 does not spell out its currency; it comes from the opening balance.
        e.amount = {*a.value, currency};
        s.remove_prefix(amountEnd);
        if (s.size() < 4 || (s[0] != 'N' && s[0] != 'F' && s[0] != 'S'))
            return Fail(what + ": es fehlt die Buchungsart");
        e.code.proprietary = s.substr(0, 4);
        s.remove_prefix(4);
        const std::size_t slashes = s.find("//");
        const std::string_view customer = s.substr(0, slashes);
        if (customer != "NONREF")
            e.customerRef = customer;
        if (slashes != s.npos)
            e.servicerRef = s.substr(slashes + 2);
        e.status = EntryStatus::Booked;
        e.statusCode = "BOOK";
        return true;
    }

    // One message: its fields checked and turned into a statement.
    bool EndMessage(std::vector<Field>& fields)
    {
        // Taking the fields over leaves the caller's list empty for the next message, on failure
        // too.
        std::vector<Field> message;
        message.swap(fields);
        // An end mark with no message open is no error.
        if (message.empty())
            return true;
        Statement s;
        s.file = m_name;
        s.message = Message::Mt940;
        s.format = "mt940";
        std::optional<Balance> opening, closing;
        __int128 moved = 0;
        const int first = message.front().line;
        const std::string which = "der Auszug ab Zeile " + std::to_string(first);
        for (std::size_t i = 0; i < message.size(); ++i) {
            const Field& f = message[i];
            const std::string& tag = f.tag;
            if (tag == "20") {
                s.id = f.lines.front();
            } else if (tag == "25") {
                s.accountAsWritten = f.lines.front();
                s.account = AccountIban(s.accountAsWritten);
            } else if (tag == "60F" || tag == "60M") {
                if (opening)
                    return Fail(which + " hat zwei Anfangssalden");
                if (!(opening = ReadBalance(f)))
                    return false;
                s.currency = opening->currency;
            } else if (tag == "61") {
                // The order is enforced because the entry takes its currency from the opening
                // balance.
                if (!opening)
                    return Fail(which + " hat keinen Anfangssaldo (Feld 60F)");
                if (closing)
                    return Fail("die Buchung in Zeile " + std::to_string(f.line) + " steht nach dem Schlusssaldo");
                Entry e;
                if (!ReadEntry(f, s.currency, e))
                    return false;
                // A field 86 describes an entry only directly after its field 61, and is then
                // skipped by the extra ++i. One standing elsewhere, say after the closing balance,
                // is passed over like other tags not named here.
                if (i + 1 < message.size() && message[i + 1].tag == "86") {
                    std::string details;
                    // Joined without a blank, because a subfield may be cut at the line's end:
                    // "?20Mie" and "te" give "Miete".
                    for (const std::string& l : message[i + 1].lines)
                        details += l;
                    Transaction tx;
                    ReadDetails(details, e, tx);
                    e.transactions.push_back(std::move(tx));
                    ++i;
                }
                moved +=
                    e.direction == Direction::Credit ? __int128(e.amount.value.units) : -__int128(e.amount.value.units);
                s.entries.push_back(std::move(e));
            } else if (tag == "62F" || tag == "62M") {
                if (!(closing = ReadBalance(f)))
                    return false;
            }
        }
        // Catches a field 25 that is there but empty as well as a missing one.
        if (s.accountAsWritten.empty())
            return Fail(which + " nennt kein Konto (Feld 25)");
        if (!opening)
            return Fail(which + " hat keinen Anfangssaldo (Feld 60F)");
        if (!closing)
            return Fail(which + " endet vor dem Schlusssaldo (Feld 62F)");
        if (closing->currency != opening->currency)
            return Fail(which + " hat Salden in zwei Währungen");
        // An opening balance of 100.00, a credit of 50.00 and a debit of 30.00 must close at
        // 120.00. A lost or misread entry shows up here.
        if (opening->cents + moved != closing->cents)
            return Fail(which + ": die Buchungen ergeben nicht den Schlusssaldo");
        // Needs the complete entries: nothing above sets a period, so it comes from their booking
        // dates.
        FillPeriod(s);
        m_statements.push_back(std::move(s));
        return true;
    }

    std::string m_name;
    int m_entries = 0;
    std::vector<Statement> m_statements;
    std::optional<ReadError> m_error;
};

} // namespace

// Judges by the first line that still has text once header blocks are gone, within the first 4096
// bytes. The undecoded bytes will do, as tags are ASCII.
bool LooksLikeMt940(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    for (const std::string_view raw : Lines(text.substr(0, 4096)).lines) {
        const std::string_view line = WithoutBlocks(raw);
        if (line.find_first_not_of(" \t") == line.npos)
            continue;
        return TagOf(line) == "20";
    }
    return false;
}

ReadResult ReadMt940(std::string_view text, const std::string& name)
{
    // The byte-order mark would hide the tag at the start of the first line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return Mt940Parser(name).Run(text);
}

} // namespace statement
