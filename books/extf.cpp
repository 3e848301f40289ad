/*
 * Builds the bytes of a booking batch and the names and period rules that go with it. BatchHead
 * makes the header and the column names from lists of fields, AppendBookingLine writes each
 * booking straight into the output with its semicolons spelled out, and BatchFile joins the two. A
 * change of the columns therefore has to reach both kColumns and AppendBookingLine. Quoting
 * converts nothing, so texts must be Windows-1252 before they get here. BatchHead takes the period
 * as given; CheckPeriod has to be asked first.
 */
#include "books/extf.h"

#include <array>
#include <cstdio>

#include "books/datev_text.h"

namespace books
{

namespace
{

using einvoice::Date;

// The column names of format version 13, as DATEV's own files head them.
const std::array<const char*, kFieldsPerLine> kColumns = [] {
    // The five groups below must fill the array exactly: 20 + 16 + 11 + 40 + 38 = 125. One name
    // short leaves a null pointer that BatchHead would build a string from; one too many writes
    // past the end, as the index isn't checked.
    std::array<const char*, kFieldsPerLine> c{};
    const char* const first[] = {"Umsatz (ohne Soll/Haben-Kz)",
                                 "Soll/Haben-Kennzeichen",
                                 "WKZ Umsatz",
                                 "Kurs",
                                 "Basis-Umsatz",
                                 "WKZ Basis-Umsatz",
                                 "Konto",
                                 "Gegenkonto (ohne BU-Schlüssel)",
                                 "BU-Schlüssel",
                                 "Belegdatum",
                                 "Belegfeld 1",
                                 "Belegfeld 2",
                                 "Skonto",
                                 "Buchungstext",
                                 "Postensperre",
                                 "Diverse Adressnummer",
                                 "Geschäftspartnerbank",
                                 "Sachverhalt",
                                 "Zinssperre",
                                 "Beleglink"};
    std::size_t n = 0;
    for (const char* name : first)
        c[n++] = name;
    static const char* const beleginfo[] = {
        "Beleginfo - Art 1", "Beleginfo - Inhalt 1", "Beleginfo - Art 2", "Beleginfo - Inhalt 2",
        "Beleginfo - Art 3", "Beleginfo - Inhalt 3", "Beleginfo - Art 4", "Beleginfo - Inhalt 4",
        "Beleginfo - Art 5", "Beleginfo - Inhalt 5", "Beleginfo - Art 6", "Beleginfo - Inhalt 6",
        "Beleginfo - Art 7", "Beleginfo - Inhalt 7", "Beleginfo - Art 8", "Beleginfo - Inhalt 8"};
    // `n` runs on from group to group, so these take columns 21 to 36.
    for (const char* name : beleginfo)
        c[n++] = name;
    const char* const middle[] = {"KOST1 - Kostenstelle",
                                  "KOST2 - Kostenstelle",
                                  "Kost-Menge",
                                  "EU-Mitgliedstaat u. USt-IdNr. (Bestimmung)",
                                  "EU-Steuersatz (Bestimmung)",
                                  "Abw. Versteuerungsart",
                                  "Sachverhalt L+L",
                                  "Funktionsergänzung L+L",
                                  "BU 49 Hauptfunktionstyp",
                                  "BU 49 Hauptfunktionsnummer",
                                  "BU 49 Funktionsergänzung"};
    for (const char* name : middle)
        c[n++] = name;
    static const char* const extra[] = {
        "Zusatzinformation - Art 1",   "Zusatzinformation - Inhalt 1",  "Zusatzinformation - Art 2",
        "Zusatzinformation - Inhalt 2", "Zusatzinformation - Art 3",   "Zusatzinformation - Inhalt 3",
        "Zusatzinformation - Art 4",   "Zusatzinformation - Inhalt 4",  "Zusatzinformation - Art 5",
        "Zusatzinformation - Inhalt 5", "Zusatzinformation - Art 6",   "Zusatzinformation - Inhalt 6",
        "Zusatzinformation - Art 7",   "Zusatzinformation - Inhalt 7",  "Zusatzinformation - Art 8",
        "Zusatzinformation - Inhalt 8", "Zusatzinformation - Art 9",   "Zusatzinformation - Inhalt 9",
        "Zusatzinformation - Art 10",  "Zusatzinformation - Inhalt 10", "Zusatzinformation - Art 11",
        "Zusatzinformation - Inhalt 11", "Zusatzinformation - Art 12", "Zusatzinformation - Inhalt 12",
        "Zusatzinformation - Art 13",  "Zusatzinformation - Inhalt 13", "Zusatzinformation - Art 14",
        "Zusatzinformation - Inhalt 14", "Zusatzinformation - Art 15", "Zusatzinformation - Inhalt 15",
        "Zusatzinformation - Art 16",  "Zusatzinformation - Inhalt 16", "Zusatzinformation - Art 17",
        "Zusatzinformation - Inhalt 17", "Zusatzinformation - Art 18", "Zusatzinformation - Inhalt 18",
        "Zusatzinformation - Art 19",  "Zusatzinformation - Inhalt 19", "Zusatzinformation - Art 20",
        "Zusatzinformation - Inhalt 20"};
    for (const char* name : extra)
        c[n++] = name;
    const char* const last[] = {"Stück",
                                "Gewicht",
                                "Zahlweise",
                                "Forderungsart",
                                "Veranlagungsjahr",
                                "Zugeordnete Fälligkeit",
                                "Skontotyp",
                                "Auftragsnummer",
                                "Buchungstyp",
                                "USt-Schlüssel (Anzahlungen)",
                                "EU-Mitgliedstaat (Anzahlungen)",
                                "Sachverhalt L+L (Anzahlungen)",
                                "EU-Steuersatz (Anzahlungen)",
                                "Erlöskonto (Anzahlungen)",
                                "Herkunft-Kz",
                                "Buchungs GUID",
                                "KOST-Datum",
                                "SEPA-Mandatsreferenz",
                                "Skontosperre",
                                "Gesellschaftername",
                                "Beteiligtennummer",
                                "Identifikationsnummer",
                                "Zeichnernummer",
                                "Postensperre bis",
                                "Bezeichnung SoBil-Sachverhalt",
                                "Kennzeichen SoBil-Buchung",
                                "Festschreibung",
                                "Leistungsdatum",
                                "Datum Zuord. Steuerperiode",
                                "Fälligkeit",
                                "Generalumkehr (GU)",
                                "Steuersatz",
                                "Land",
                                "Abrechnungsreferenz",
                                "BVV-Position",
                                "EU-Mitgliedstaat u. USt-IdNr. (Ursprung)",
                                "EU-Steuersatz (Ursprung)",
                                "Abw. Skontokonto"};
    for (const char* name : last)
        c[n++] = name;
    return c;
}();

// Zero-padded with the year first: 1 March 2026 gives 20260301.
std::string Compact(const Date& d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
    return buf;
}

// Inside the quotes a semicolon is plain text, and a quote is doubled so that it doesn't end the
// field: 3" Rohr becomes "3"" Rohr".
void AppendQuoted(std::string& out, std::string_view windows1252)
{
    out += '"';
    for (char c : windows1252) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
}

std::string Quoted(std::string_view windows1252)
{
    std::string out;
    AppendQuoted(out, windows1252);
    return out;
}

// Writes the fields as they come, so text that could hold a semicolon or a quote must be quoted
// before. Empty fields keep their place: 31 fields give 30 semicolons.
void AppendLine(std::string& out, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ';';
        out += fields[i];
    }
    out += "\r\n";
}

} // namespace

// With a fiscal year from 1 July, 15 March 2026 lies before 1 July 2026 and so belongs to the year
// begun on 1 July 2025; 1 July 2026 itself already opens the new one.
Date FiscalYearStart(const Date& day, const Settings& s)
{
    const Date thisYear{day.year, s.fiscalMonth, s.fiscalDay};
    return day >= thisYear ? thisYear : Date{day.year - 1, s.fiscalMonth, s.fiscalDay};
}

std::optional<std::string> CheckPeriod(const Date& from, const Date& to, const Settings& s)
{
    if (to < from)
        return "Der Zeitraum endet (" + to.German() + ") vor seinem Beginn (" + from.German() + ").";
    const Date start = FiscalYearStart(from, s);
    const Date next{start.year + 1, start.month, start.day};
    // `next` is the first day outside the year that holds `from`, hence >=: with a year from 1
    // January 2026, 31 December passes and 1 January 2027 does not.
    if (to >= next)
        return "Der Zeitraum " + from.German() + " bis " + to.German() + " reicht über den Beginn des Wirtschaftsjahres am " +
               next.German() + "; DATEV nimmt je Buchungsstapel nur ein Wirtschaftsjahr.";
    return std::nullopt;
}

// Depends on the period alone, so two exports of one period get the same name and collide in one
// folder.
std::string BatchFileName(const Date& from, const Date& to)
{
    return "EXTF_Buchungsstapel_" + Compact(from) + "-" + Compact(to) + ".csv";
}

// Always within the limit for four-digit years: 8 + 8 + 5 + 8 = 29 characters.
std::string BatchName(const Date& from, const Date& to)
{
    // The header takes 30 characters here: "Zahlungen" would make 31.
    return "Zahlung " + Compact(from) + " bis " + Compact(to);
}

std::string BatchHead(const Date& from, const Date& to, const Settings& s, const CreationTime& created)
{
    std::string out;
    char stamp[32];
    // 17 digits, date to millisecond: 1 April 2026, 09:05:07.042 gives 20260401090507042. The
    // string from Compact lives until the call is done, so its c_str() holds.
    std::snprintf(stamp, sizeof stamp, "%s%02d%02d%02d%03d", Compact(created.date).c_str(), created.hour,
                  created.minute, created.second, created.millisecond);
    // All fields start empty, and those not set below go out empty. The index is one less than the
    // field's number: header[12] is field 13.
    std::vector<std::string> header(kHeaderFields);
    header[0] = Quoted("EXTF");
    header[1] = "700";
    header[2] = "21";
    header[3] = Quoted("Buchungsstapel");
    // The format version whose columns kColumns lists; the two change together.
    header[4] = "13";
    header[5] = stamp;
    header[7] = Quoted("ZV");
    header[8] = Quoted("Zalvimo");
    header[10] = std::to_string(s.adviser);
    header[11] = std::to_string(s.client);
    // Taken from `from` alone, so it fits the whole period only if CheckPeriod had no objection.
    header[12] = Compact(FiscalYearStart(from, s));
    header[13] = std::to_string(s.accountLength);
    header[14] = Compact(from);
    header[15] = Compact(to);
    header[16] = Quoted(BatchName(from, to));
    header[18] = "1";
    header[19] = "0";
    header[20] = "0";
    header[21] = Quoted("EUR");
    header[26] = Quoted(s.chart == Chart::Skr04 ? "04" : "03");
    AppendLine(out, header);

    std::vector<std::string> fields(kColumns.begin(), kColumns.end());
    // The names are UTF-8 literals, and "ä" has to become one byte. The header above needs no such
    // step, its texts being ASCII.
    for (std::string& f : fields)
        f = ToWindows1252(f);
    AppendLine(out, fields);

    return out;
}

void AppendBookingLine(std::string& out, const Line& l)
{
    // Fields 15 to 125 stay empty on every booking line.
    static const std::string rest(std::size_t(kFieldsPerLine - 14), ';');
    out += DatevAmount(l.amount);
    // Closes field 1, puts "S" in field 2 and leaves 3 to 6 empty; the fifth semicolon after "S"
    // opens field 7, the account.
    out += ";\"S\";;;;;";
    out += l.account;
    out += ';';
    out += l.contra;
    out += ';';
    // Without a key field 9 stays wholly empty, not a pair of quotes.
    if (!l.taxKey.empty())
        AppendQuoted(out, l.taxKey);
    // Field 10 is day and month only, so 5 March is 0503. The year has to come from the header's
    // period, which works because no day and month occurs twice within one fiscal year. The
    // semicolons around it close field 9 and open field 11.
    const char date[] = {';', char('0' + l.date.day / 10), char('0' + l.date.day % 10), char('0' + l.date.month / 10),
                         char('0' + l.date.month % 10), ';'};
    out.append(date, sizeof date);
    AppendQuoted(out, l.document);
    out += ";;";
    // No Skonto leaves field 13 empty, while a discount of zero would be written as 0,00.
    if (l.discount)
        out += DatevAmount(*l.discount);
    out += ';';
    AppendQuoted(out, l.text);
    out += rest;
    out += "\r\n";
}

// Takes the lines as they are: that their dates lie within `from` and `to` is checked earlier, in
// BookPayments.
std::string BatchFile(const std::vector<Line>& lines, const Date& from, const Date& to, const Settings& s,
                      const CreationTime& created)
{
    std::string out = BatchHead(from, to, s, created);
    out.reserve(out.size() + lines.size() * 200);
    for (const Line& l : lines)
        AppendBookingLine(out, l);
    return out;
}

} // namespace books
