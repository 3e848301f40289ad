// zahllaeufe.csv, its current form:
//   Ereignis;Datum;Lauf;Ausführung;Datei;Rechner;Referenz;Lieferant;USt-IdNr;
//   Rechnungsnummer;Rechnungsdatum;Fällig;Skonto;Skontofrist;Betrag;IBAN;BIC;
//   Auftraggeber-IBAN;USt-Aufteilung;Beleg;Grund
// and the earlier one (one row per payment, ISO dates, decimal points):
//   Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN
// Fields are quoted when they hold ";", a quote or a line break; a field that
// a spreadsheet would take as a formula gets a leading "'", as the command's
// CSV output does, and is read back without it.
#include "pay/journal.h"

#include <algorithm>
#include <unordered_map>
#include <stdexcept>

namespace pay
{

namespace
{

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kOldHeading = "Ausführung;Lieferant;USt-IdNr;Rechnungsnummer;Betrag;IBAN";
// The order is the file format: JournalText lists its fields in this order and NewRowOf picks them
// by position (f[14] is "Betrag"). A column moved or added here has to move in both.
constexpr const char* kColumns[] = {"Ereignis",
                                    "Datum",
                                    "Lauf",
                                    "Ausführung",
                                    "Datei",
                                    "Rechner",
                                    "Referenz",
                                    "Lieferant",
                                    "USt-IdNr",
                                    "Rechnungsnummer",
                                    "Rechnungsdatum",
                                    "Fällig",
                                    "Skonto",
                                    "Skontofrist",
                                    "Betrag",
                                    "IBAN",
                                    "BIC",
                                    "Auftraggeber-IBAN",
                                    "USt-Aufteilung",
                                    "Beleg",
                                    "Grund"};
constexpr std::size_t kColumnCount = std::size(kColumns);
constexpr std::size_t kOldColumnCount = 6;

struct EventEntry {
    Event event;
    const char* name;
};
// Both directions of the mapping read this table. An event without an entry would be written as an
// empty name, and Parse would then refuse the whole journal at that row.
constexpr EventEntry kEvents[] = {
    {Event::Transferred, "überwiesen"},   {Event::Saved, "gespeichert"},
    {Event::TakenBack, "zurückgenommen"}, {Event::Booked, "gebucht"},
    {Event::Returned, "zurückgekommen"},  {Event::PaidElsewhere, "außerhalb gezahlt"},
    {Event::Exported, "exportiert"},
};

bool NeedsGuard(std::string_view s)
{
    // The apostrophe is guarded too, so that a text which starts with one survives the round trip:
    // "'abc" is written as "''abc", and Unguarded takes off just the first.
    return !s.empty() &&
           (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r' || s[0] == '\'');
}

std::string Field(std::string_view s)
{
    // The guard goes on before the quoting, so it ends up inside the quotes: =a;b becomes "'=a;b".
    // Parse takes off the quotes first and the apostrophe second, in the reverse order.
    std::string text = NeedsGuard(s) ? "'" + std::string(s) : std::string(s);
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string Unguarded(std::string s)
{
    if (!s.empty() && s[0] == '\'')
        s.erase(0, 1);
    return s;
}

std::string GermanDecimal(const Decimal& d)
{
    std::string s = d.ToString(2);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string DateText(const std::optional<Date>& d)
{
    return d ? d->German() : std::string();
}

std::string AmountText(const std::optional<Decimal>& d)
{
    return d ? GermanDecimal(*d) : std::string();
}

// An amount of whole cents within the range the program computes in.
bool HasCents(const Decimal& d)
{
    // Rounding must change nothing: 12.5 passes, 12.505 does not. A rounding that ends in an error
    // counts as a failure as well.
    const einvoice::Decimal cents = d.Rounded(2);
    return !cents.IsError() && cents == d;
}

// An amount a transfer can carry (a SEPA file takes at most 999 999 999,99),
// so that the sums of a run never leave the range the program computes in.
bool TransferableAmount(const Decimal& d)
{
    static const Decimal kMax = *Decimal::Parse("999999999.99");
    static const Decimal kMin = *Decimal::Parse("-999999999.99");
    return d <= kMax && d >= kMin;
}

bool IsElectronicIban(std::string_view s)
{
    if (s.empty())
        return false;
    // Only the character set is checked, not length or check digits. Blanks and small letters are
    // refused here, unlike in IsIbanText, which rows of the current form go through.
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// An IBAN as a person may have edited it: letters and digits, blanks
// between them (compared in its normal form).
bool IsIbanText(std::string_view s)
{
    bool any = false;
    for (char c : s) {
        if (c == ' ')
            continue;
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
        // Without this flag a field of nothing but blanks would pass as an IBAN.
        any = true;
    }
    return any;
}

// Something but blanks and control characters.
bool HasText(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7F; });
}

// Reads one record from `text` at `pos` into `fields`. False when the text
// ends before the record's line end (a torn row, or an open quote there).
bool NextRecord(std::string_view text, std::size_t& pos, std::vector<std::string>& fields)
{
    // The strings stay, with their room, from row to row.
    std::size_t count = 1;
    if (fields.empty())
        fields.emplace_back();
    fields[0].clear();
    // Moves on to the next field, reusing a string of an earlier row where there is one. Until
    // done() runs, `fields` may therefore still hold surplus strings of a longer row, and `count`
    // alone tells how many belong to this one.
    const auto next = [&] {
        if (count == fields.size())
            fields.emplace_back();
        fields[count++].clear();
    };
    const auto done = [&] { fields.resize(count); };
    bool quoted = false;
    for (std::size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Within quotes a doubled quote stands for one: "a""b" reads as a"b. A single one
            // closes the quoted part; separators and line feeds before it are ordinary text.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                fields[count - 1] += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields[count - 1] += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            next();
        } else if (c == '\n') {
            // Has to come before fields.back() is looked at: after a row of 21 fields, a row of
            // one field would otherwise find its CR searched for in a leftover string.
            done();
            // The CR is dropped here rather than required, so rows that end in a bare LF are read
            // too.
            if (!fields.back().empty() && fields.back().back() == '\r')
                fields.back().pop_back();
            pos = i + 1;
            return true;
        } else {
            // A run of plain characters at once.
            std::size_t end = i;
            while (end < text.size() && text[end] != '"' && text[end] != ';' && text[end] != '\n')
                ++end;
            fields[count - 1].append(text.substr(i, end - i));
            // The loop's own ++i then lands on the character that ended the run, which still has
            // to be handled as a quote, separator or line end.
            i = end - 1;
        }
    }
    // `pos` stays at the start of the unfinished record, and the CR, if there is one, is still on
    // the last field; Parse deals with both.
    done();
    return false;
}

std::string Damaged(const std::string& name, int row)
{
    return "Das Journal '" + name + "' ist in Zeile " + std::to_string(row) +
           " beschädigt; es wird nichts überwiesen, bis die Zeile berichtigt ist.";
}

// A field of a row: empty, or the value it must be.
bool OptionalDate(const std::string& s, std::optional<Date>& out)
{
    // An empty field leaves `out` as it was, which is nullopt for the fresh row that Parse hands
    // in. Empty is thus told apart from unreadable, which returns false.
    if (s.empty())
        return true;
    out = Date::ParseGerman(s);
    return out.has_value();
}

bool OptionalAmount(const std::string& s, std::optional<Decimal>& out)
{
    if (s.empty())
        return true;
    out = Decimal::Parse(s, true);
    return out && HasCents(*out);
}

// Reads a row of the current form by column position, so the caller must have checked that there
// are kColumnCount fields. The texts are moved out of `f`, and on false `row` may be half filled;
// Parse then drops both.
bool NewRowOf(std::vector<std::string>& f, JournalRow& row)
{
    const std::optional<Event> event = EventFromName(f[0]);
    const std::optional<Date> date = Date::ParseGerman(f[1]);
    if (!event || !date)
        return false;
    row.event = *event;
    row.date = *date;
    row.run = std::move(f[2]);
    row.file = std::move(f[4]);
    row.computer = std::move(f[5]);
    row.reference = std::move(f[6]);
    row.seller = std::move(f[7]);
    row.vatId = std::move(f[8]);
    row.number = std::move(f[9]);
    row.iban = std::move(f[15]);
    row.bic = std::move(f[16]);
    row.payerIban = std::move(f[17]);
    row.vatSplit = std::move(f[18]);
    row.source = std::move(f[19]);
    row.reason = std::move(f[20]);
    // The three amounts must be whole cents, but only the transferred one is also held to the
    // transfer limit, as it is the one that IndexSellers adds up.
    if (!OptionalDate(f[3], row.execution) || !OptionalDate(f[10], row.invoiceDate) ||
        !OptionalAmount(f[11], row.amountDue) || !OptionalAmount(f[12], row.discount) ||
        !OptionalDate(f[13], row.discountDeadline) || !OptionalAmount(f[14], row.amount) ||
        (row.amount && !TransferableAmount(*row.amount)))
        return false;
    // What a row needs depends on its event. A transfer must carry what the later checks for paid
    // invoices and known accounts rest on: execution date, amount, number and IBAN. It may lack a
    // run, and then becomes a payment of no run. The other events must at least name a run or a
    // reference.
    switch (row.event) {
    case Event::Transferred:
        return row.execution && row.amount && HasText(row.number) && IsIbanText(row.iban);
    case Event::Saved:
        return !row.run.empty() && row.execution.has_value();
    default:
        return !row.run.empty() || !row.reference.empty();
    }
}

// A row of the earlier form: an `überwiesen` of no run.
bool OldRowOf(std::vector<std::string>& f, JournalRow& row)
{
    const std::optional<Date> date = Date::ParseIso(f[0]);
    const std::optional<Decimal> amount = Decimal::Parse(f[4]);
    // The number is tested in its normal form, so one made of blanks only is refused: it would
    // compare equal to every other blank number of the same seller.
    if (!date || !amount || !HasCents(*amount) || !TransferableAmount(*amount) || NormalNumber(f[3]).empty() ||
        !IsElectronicIban(f[5]))
        return false;
    // The one date of this form serves as event date and execution date. Run and reference stay
    // empty, so BuildIndex gives the payment no run and no later event can be tied to it.
    row.event = Event::Transferred;
    row.date = *date;
    row.execution = *date;
    row.seller = std::move(f[1]);
    row.vatId = std::move(f[2]);
    row.number = std::move(f[3]);
    row.amount = *amount;
    row.iban = std::move(f[5]);
    return true;
}

} // namespace

const char* EventName(Event e)
{
    for (const EventEntry& entry : kEvents)
        if (entry.event == e)
            return entry.name;
    return "";
}

std::optional<Event> EventFromName(std::string_view name)
{
    for (const EventEntry& entry : kEvents)
        if (name == entry.name)
            return entry.event;
    return std::nullopt;
}

bool TakesBack(Event e)
{
    // BuildIndex asks this for each later event of a payment, and the last answer counts.
    return e == Event::TakenBack || e == Event::Returned;
}

std::string VatSplitText(const std::vector<einvoice::VatShare>& split)
{
    std::string out;
    for (const einvoice::VatShare& share : split) {
        std::string rate = share.rate.ToString(std::clamp(share.rate.scale, 0, 18));
        // Zeros are cut only behind a decimal point, or a rate of 20 would turn into 2. 19.00
        // becomes "19." and then "19"; 5.50 becomes "5.5" and, with the comma, "5,5".
        if (rate.find('.') != std::string::npos) {
            rate.erase(rate.find_last_not_of('0') + 1);
            if (rate.back() == '.')
                rate.pop_back();
        }
        std::replace(rate.begin(), rate.end(), '.', ',');
        out += (out.empty() ? "" : "/") + rate + ":" + GermanDecimal(share.discount);
    }
    return out;
}

std::string JournalHeading()
{
    std::string out(kBom);
    for (std::size_t i = 0; i < kColumnCount; ++i)
        out += (i ? ";" : "") + std::string(kColumns[i]);
    return out + "\r\n";
}

std::string JournalText(const std::vector<JournalRow>& rows)
{
    std::string out;
    for (const JournalRow& r : rows) {
        // Free texts go through Field for guard and quotes. Dates and amounts do not, so a
        // negative amount stays a number to a spreadsheet instead of getting an apostrophe.
        const std::string fields[] = {EventName(r.event),
                                      r.date.German(),
                                      Field(r.run),
                                      DateText(r.execution),
                                      Field(r.file),
                                      Field(r.computer),
                                      Field(r.reference),
                                      Field(r.seller),
                                      Field(r.vatId),
                                      Field(r.number),
                                      DateText(r.invoiceDate),
                                      AmountText(r.amountDue),
                                      AmountText(r.discount),
                                      DateText(r.discountDeadline),
                                      AmountText(r.amount),
                                      Field(r.iban),
                                      Field(r.bic),
                                      Field(r.payerIban),
                                      Field(r.vatSplit),
                                      Field(r.source),
                                      Field(r.reason)};
        for (std::size_t i = 0; i < std::size(fields); ++i)
            out += (i ? ";" : "") + fields[i];
        out += "\r\n";
    }
    return out;
}

// Splits the text into records, tells the form by the first one, turns each further record into a
// row and at the end builds the indexes. The journal is reset first, so a Journal can be parsed
// into again, but pointers and references taken from it before are then void. `m_intact` moves on
// only past records that were accepted.
bool Journal::Parse(std::string_view text, const std::string& name, std::string& error)
{
    *this = Journal();
    std::size_t pos = text.starts_with(kBom) ? kBom.size() : 0;
    m_intact = pos;
    std::vector<std::string> fields;
    // The number of line feeds is only an estimate that saves reallocations; heading, empty lines
    // and line breaks within quotes make it too high.
    m_rows.reserve(std::size_t(std::count(text.begin() + std::ptrdiff_t(pos), text.end(), '\n')));
    int rowNumber = 0;
    bool first = true;
    while (pos < text.size()) {
        const std::size_t start = pos;
        // Counts records, the heading and empty lines included. A record with a quoted line break
        // counts once, as a spreadsheet numbers its rows.
        ++rowNumber;
        if (!NextRecord(text, pos, fields)) {
            // The earlier form was written without a check of the last line
            // end; a row of the current form without its CR LF is torn.
            if (!m_oldForm && !first)
                break;
            // The rest of the text is taken as the last record. NextRecord strips the CR only in
            // front of a line feed, so a CR at the very end has to go here.
            pos = text.size();
            if (!fields.empty() && !fields.back().empty() && fields.back().back() == '\r')
                fields.back().pop_back();
        }
        const std::string_view raw = text.substr(start, pos - start);
        if (first) {
            first = false;
            // The raw bytes are compared, without the byte-order mark, which was skipped above,
            // and without the heading's CR LF. As this matches a prefix only, the field count is
            // checked next: a heading with a further column is refused as damaged.
            if (raw.starts_with(JournalHeading().substr(kBom.size(), JournalHeading().size() - kBom.size() - 2))) {
                if (fields.size() != kColumnCount)
                    return error = Damaged(name, rowNumber), false;
                m_intact = pos;
                continue;
            }
            // Anything but the current heading means the earlier form. If the first record is not
            // the earlier heading either, it falls through and is read as a payment, so a journal
            // of that form may lack its heading.
            m_oldForm = true;
            if (fields.size() == kOldColumnCount && raw.starts_with(kOldHeading)) {
                m_intact = pos;
                continue;
            }
        }
        if (fields.size() == 1 && fields[0].empty()) {
            m_intact = pos; // an empty line
            continue;
        }
        JournalRow row;
        bool ok;
        if (m_oldForm) {
            // The earlier writer kept every field on one line, without
            // control characters.
            for (const std::string& f : fields)
                for (char c : f)
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                        return error = Damaged(name, rowNumber), false;
            ok = fields.size() == kOldColumnCount && OldRowOf(fields, row);
        } else {
            // Only the current form is guarded, so an apostrophe at the start of a field of the
            // earlier form is kept as text.
            for (std::string& f : fields)
                f = Unguarded(std::move(f));
            ok = fields.size() == kColumnCount && NewRowOf(fields, row);
        }
        // One damaged row fails the whole journal. The rows before it are in m_rows by then, but
        // no payments or runs have been built, so the lookups would find nothing: the object is of
        // use only after true.
        if (!ok)
            return error = Damaged(name, rowNumber), false;
        m_rows.push_back(std::move(row));
        m_intact = pos;
    }
    BuildIndex();
    return true;
}

// The runs and payments, each payment's latest event.
void Journal::BuildIndex()
{
    // Runs parallel to m_runs: each new run adds an entry to both, so `current` is a valid index
    // into either.
    std::vector<std::unordered_map<std::string, std::size_t>> byReference; // per run: reference → payment
    std::size_t current = 0;                                               // a run's rows mostly follow one another
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const JournalRow& r = m_rows[i];
        Run* run = nullptr;
        if (!r.run.empty()) {
            // The map is asked only when the run changes. The size check comes first because
            // m_runs is empty at the first row; a run that comes up again later is found through
            // m_runIndex and continued, not made twice.
            if (current >= m_runs.size() || m_runs[current].id != r.run) {
                const auto [it, made] = m_runIndex.emplace(r.run, m_runs.size());
                if (made) {
                    Run fresh;
                    fresh.id = r.run;
                    m_runs.push_back(std::move(fresh));
                    byReference.emplace_back();
                }
                current = it->second;
            }
            run = &m_runs[current];
        }
        // Later rows overrule earlier ones, for the execution date as for the file. File and
        // computer are replaced together, so that the pair always comes from one row.
        if (run && r.execution)
            run->execution = *r.execution;
        if (run && !r.file.empty()) {
            run->file = r.file;
            run->computer = r.computer;
        }
        if (r.event == Event::Saved) {
            if (run)
                run->saved = true;
            continue;
        }
        if (r.event == Event::Transferred) {
            const std::size_t index = m_payments.size();
            m_payments.push_back({i, i, true, run ? std::optional(current) : std::nullopt});
            if (run) {
                run->payments.push_back(index);
                // Once the map is filled it is not filled again, so a payment added to the run
                // afterwards has to be entered here, or its later events would not find it.
                if (!byReference[current].empty()) // made by an earlier event of the run
                    byReference[current][r.reference] = index;
            }
            continue;
        }
        if (!run)
            continue; // an event of a payment this journal does not hold
        // Most runs never have another event: their payments by reference
        // are looked up only once one does.
        if (byReference[current].empty())
            for (std::size_t k : run->payments)
                byReference[current].emplace(m_rows[m_payments[k].row].reference, k);
        const auto it = byReference[current].find(r.reference);
        if (it == byReference[current].end())
            continue;
        Payment& p = m_payments[it->second];
        p.latest = i;
        // Set anew by each event, not switched off for good: überwiesen, zurückgekommen, gebucht
        // leaves the payment live, since only the last of them counts.
        p.live = !TakesBack(r.event);
    }
    // Must follow the loop, as the indexes take in live payments only and the flags are final just
    // now.
    IndexSellers();
}

// The live payments by invoice number, seller and IBAN, and the runs' live sums.
void Journal::IndexSellers()
{
    // Sellers repeat: each spelling is brought to its normal form once.
    std::unordered_map<std::string, std::string> names, vats;
    // The returned reference points into the map and stays valid when the map grows, since
    // unordered_map does not move its elements. Names and VAT IDs need a map each, because the
    // same raw text has a different normal form in each role.
    const auto normal = [](std::unordered_map<std::string, std::string>& seen, const std::string& raw,
                           auto form) -> const std::string& {
        auto it = seen.find(raw);
        if (it == seen.end())
            it = seen.emplace(raw, form(raw)).first;
        return it->second;
    };
    m_sellers.reserve(m_payments.size());
    for (const Payment& p : m_payments) {
        const JournalRow& r = m_rows[p.row];
        m_sellers.push_back({normal(vats, r.vatId, [](const std::string& v) { return NormalVatId(v); }),
                             normal(names, r.seller, [](const std::string& n) { return NormalName(n); }),
                             NormalIban(r.iban)});
    }
    m_byNumber.reserve(m_payments.size());
    for (std::size_t k = 0; k < m_payments.size(); ++k) {
        const Payment& p = m_payments[k];
        // Entered before the test for live, like the VAT IDs below: an account or VAT ID stays
        // known even when the payment that brought it was taken back.
        m_ibans.insert(m_sellers[k].iban);
        const JournalRow& r = m_rows[p.row];
        const SellerId& seller = m_sellers[k];
        if (!seller.vatId.empty() && !seller.name.empty())
            m_vatsOfName[seller.name].insert(seller.vatId);
        if (!p.live)
            continue;
        // Keeps the hash instead of the number, so the sorted vector holds plain integers.
        // Different numbers may share a hash, which is why LivePaymentsOf compares the numbers
        // themselves again.
        m_byNumber.emplace_back(std::hash<std::string>{}(NormalNumber(r.number)), k);
        if (!seller.vatId.empty())
            m_byVat[seller.vatId].push_back(k);
        if (!seller.name.empty())
            m_byName[seller.name].push_back(k);
        if (seller.vatId.empty() && seller.name.empty())
            m_byIbanOnly[seller.iban].push_back(k);
        if (p.run) {
            Run& run = m_runs[*p.run];
            ++run.live;
            run.liveSum = run.liveSum + r.amount.value_or(Decimal{});
        }
    }
    // By the number's hash, and in journal order within one hash.
    std::sort(m_byNumber.begin(), m_byNumber.end());
}

std::vector<std::size_t> Journal::EventsOf(const Payment& p) const
{
    std::vector<std::size_t> rows{p.row};
    const JournalRow& first = m_rows[p.row];
    if (first.run.empty())
        return rows;
    // Walks the rows from the transfer to the payment's latest event and no further: with row 4
    // and latest 9, rows 5 to 9 are looked at. Rows of other payments may lie between, so run and
    // reference must both match.
    for (std::size_t i = p.row + 1; i <= p.latest && i < m_rows.size(); ++i)
        if (m_rows[i].event != Event::Saved && m_rows[i].event != Event::Transferred && m_rows[i].run == first.run &&
            m_rows[i].reference == first.reference)
            rows.push_back(i);
    return rows;
}

const Journal::Run* Journal::FindRun(std::string_view id) const
{
    const auto it = m_runIndex.find(id);
    // Points into m_runs and holds only until the next Parse. An unknown id gives nullptr.
    return it == m_runIndex.end() ? nullptr : &m_runs[it->second];
}

std::vector<const Journal::Run*> Journal::RunsOfFile(std::string_view path) const
{
    std::vector<const Run*> out;
    // The path is compared byte for byte. An empty one finds nothing; otherwise it would match the
    // runs whose rows name no file.
    for (const Run& r : m_runs)
        if (!path.empty() && r.file == path)
            out.push_back(&r);
    return out;
}

std::vector<std::size_t> Journal::LivePaymentsOf(const SellerId& seller, std::string_view number) const
{
    const std::string normal = NormalNumber(number);
    const std::size_t hash = std::hash<std::string>{}(normal);
    // The comparison looks at the hash alone, so the 0 beside it plays no part. Within one hash
    // the entries are sorted by payment index, which puts the result in journal order;
    // LivePaymentOf relies on that when it takes the last one.
    const auto range = std::equal_range(m_byNumber.begin(), m_byNumber.end(), std::pair(hash, std::size_t(0)),
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> out;
    for (auto it = range.first; it != range.second; ++it)
        if (SameSeller(seller, m_sellers[it->second]) && NormalNumber(RowOf(m_payments[it->second]).number) == normal)
            out.push_back(it->second);
    return out;
}

const Journal::Payment* Journal::LivePaymentOf(const SellerId& seller, std::string_view number) const
{
    const std::vector<std::size_t> live = LivePaymentsOf(seller, number);
    return live.empty() ? nullptr : &m_payments[live.back()];
}

std::size_t Journal::LivePaymentCount(const SellerId& seller, std::string_view number) const
{
    return LivePaymentsOf(seller, number).size();
}

const Journal::Payment* Journal::LatestOfSeller(const SellerId& seller) const
{
    std::optional<std::size_t> latest;
    const auto consider = [&](const Index& index, const std::string& key) {
        if (key.empty())
            return;
        const auto it = index.find(key);
        if (it == index.end())
            return;
        // Searches from the newest payment back and stops as soon as the list can't beat what is
        // already found. If the VAT ID gave payment 12 and the name's list is 3, 9, 15, then 15 is
        // tested; if it is another seller's, 9 ends the search.
        for (auto k = it->second.rbegin(); k != it->second.rend(); ++k) {
            if (latest && *k <= *latest)
                return;
            // Needed although the key matched: under one name there may be payments with a
            // different VAT ID, and those belong to another seller.
            if (SameSeller(seller, m_sellers[*k])) {
                latest = *k;
                return;
            }
        }
    };
    consider(m_byVat, seller.vatId);
    consider(m_byName, seller.name);
    // The account counts only for a seller with neither VAT ID nor name, the same condition under
    // which SameSeller looks at it.
    if (seller.vatId.empty() && seller.name.empty())
        consider(m_byIbanOnly, seller.iban);
    return latest ? &m_payments[*latest] : nullptr;
}

bool Journal::KnowsIban(std::string_view iban) const
{
    return m_ibans.count(NormalIban(iban)) > 0;
}

const std::set<std::string>* Journal::VatIdsOfName(const std::string& normalName) const
{
    // The name is looked up as given, so it must already be in the form NormalName returns.
    // nullptr means that no payment had this name together with a VAT ID; a set of more than one
    // means that the name is ambiguous.
    const auto it = m_vatsOfName.find(normalName);
    return it == m_vatsOfName.end() ? nullptr : &it->second;
}

} // namespace pay
