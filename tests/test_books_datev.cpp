// The DATEV booking batch: the settings and their checks, the creditor file
// and the sellers' normal forms, the lines of one payment, the texts in
// Windows-1252 and DATEV's characters, the period, and every file written
// read back field by field.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "books/datev_text.h"
#include "books/export.h"
#include "books/journal_export.h"
#include "books/journal_source.h"
#include "pay/journal.h"
#include "pay/identity.h"
#include "platform/file_lock.h"
#include "platform/textcodec.h"
#include "support/extf_reader.h"
#include "support/temp_dir.h"

using namespace books;
using einvoice::Date;
using einvoice::Decimal;
using namespace extf;

namespace
{

// The parse result is dereferenced without a check, so this takes only literals that are known to
// parse, written with a decimal point such as "23.80". The same holds for dates in D below.
Decimal Dec(const char* text)
{
    return *Decimal::Parse(text);
}

Date D(const char* iso)
{
    return *Date::ParseIso(iso);
}

// Turns a test's few settings into checked ones. A test names only what it is about; the two
// numbers that ParseSettings insists on are filled in here.
Settings Parsed(SettingTexts texts)
{
    // emplace adds the entry only where the test gave none, so a test can still bring its own
    // adviser or client number.
    texts.emplace("BERATER", "29098");
    texts.emplace("MANDANT", "55003");
    auto result = ParseSettings(texts);
    // The message after << is evaluated only when the check fails. That matters because
    // std::get<std::string> would throw on a result that holds Settings.
    EXPECT_TRUE(std::holds_alternative<Settings>(result)) << std::get<std::string>(result);
    // A function that returns a value cannot use ASSERT, so after a refusal the test goes on with
    // default settings and has already been marked as failed.
    return std::holds_alternative<Settings>(result) ? std::get<Settings>(result) : Settings{};
}

// "19:23.80/7:1.05" → the split; "" → none.
std::optional<std::vector<VatPart>> Split(const std::string& text)
{
    // No split at all is nullopt, not an empty list: the payment then has a Skonto whose tax rates
    // are unknown.
    if (text.empty())
        return std::nullopt;
    std::vector<VatPart> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, '/');) {
        // Each piece must contain a colon. Without one, find gives npos, npos + 1 wraps to 0, and
        // the whole piece would be taken as both rate and amount.
        const std::size_t colon = part.find(':');
        parts.push_back({Dec(part.substr(0, colon).c_str()), Dec(part.substr(colon + 1).c_str())});
    }
    return parts;
}

// Builds a payment that is consistent in itself, so that a case changes only what it tests. Every
// payment gets the same VAT ID and the booking date 10 March 2026; tests that need others
// overwrite the fields afterwards.
Payment Pay(const char* transferred, const char* discount, const std::string& split,
            const std::string& seller = "Müller Bürobedarf GmbH", const std::string& number = "RE-2026-0815")
{
    Payment p;
    p.seller = seller;
    p.vatId = "DE123456789";
    p.number = number;
    p.booked = D("2026-03-10");
    p.transferred = Dec(transferred);
    p.discount = Dec(discount);
    // The amount due is derived, for example 1166.20 + 23.80 = 1190.00. A test of a mismatch has
    // to change due after this call.
    p.due = p.transferred + p.discount;
    p.split = Split(split);
    return p;
}

// ---------------------------------------------------------------- settings

TEST(DatevSettings, DefaultsFollowTheChart)
{
    const Settings s03 = Parsed({});
    EXPECT_EQ(s03.bank, "1200");
    // Three accounts compared in one string: 3736 for 19 %, 3731 for 7 % and 3730 for 0 %.
    EXPECT_EQ(s03.skonto19 + s03.skonto7 + s03.skonto0, "373637313730");
    EXPECT_EQ(s03.accountLength, 4);
    // Day and month packed into one number: 1 January gives 1 * 100 + 1 = 101, and the 01.07.
    // further down gives 107.
    EXPECT_EQ(s03.fiscalDay * 100 + s03.fiscalMonth, 101);
    // The optional creditor is tested like the flags: by default there is no account to fall back
    // on, and a payment without a match is not exported.
    EXPECT_FALSE(s03.creditor || s03.rateWithoutSplit || s03.taxKeys || s03.onlyDiscount || s03.discountColumn);
    const Settings s04 = Parsed({{"SKR", "04"}});
    EXPECT_EQ(s04.bank, "1800");
    EXPECT_EQ(s04.skonto19 + s04.skonto7 + s04.skonto0, "573657315730");
    EXPECT_EQ(s04.chart, Chart::Skr04);
    // Values given explicitly win over those of the chart, here 1810 over the 1800 of SKR 04.
    const Settings own = Parsed({{"SKR", "04"}, {"BANK", "1810"}, {"WJ_BEGINN", "01.07."}, {"KONTENLAENGE", "6"}});
    EXPECT_EQ(own.bank, "1810");
    EXPECT_EQ(own.fiscalDay * 100 + own.fiscalMonth, 107);
    EXPECT_EQ(own.accountLength, 6);
}

TEST(DatevSettings, RefusesWhatDatevWouldNotTake)
{
    struct Case {
        const char* name;
        SettingTexts texts;
        const char* says; // part of the message; empty: accepted
    };
    // The ranges are tested at both ends: the last value accepted and the first one refused. With
    // the default account length of 4 a creditor may have 5 digits, so 70000 passes and 700000
    // does not. The tax key cases show that the accounts must be named in the settings: 3736 and
    // 3731 are the defaults of SKR 03, yet they are accepted only when written out.
    const Case cases[] = {
        {"no numbers", {}, "BERATER (--berater) und die Mandantennummer MANDANT"},
        {"no client", {{"BERATER", "1001"}}, "Mandantennummer MANDANT"},
        {"lowest numbers", {{"BERATER", "1001"}, {"MANDANT", "1"}}, ""},
        {"highest numbers", {{"BERATER", "9999999"}, {"MANDANT", "99999"}}, ""},
        {"adviser too small", {{"BERATER", "1000"}, {"MANDANT", "1"}}, "BERATER (--berater): „1000“"},
        {"adviser too large", {{"BERATER", "10000000"}, {"MANDANT", "1"}}, "zwischen 1001 und 9999999"},
        {"client zero", {{"BERATER", "1001"}, {"MANDANT", "0"}}, "MANDANT (--mandant)"},
        {"client too large", {{"BERATER", "1001"}, {"MANDANT", "100000"}}, "zwischen 1 und 99999"},
        {"client not a number", {{"BERATER", "1001"}, {"MANDANT", "5x"}}, "MANDANT"},
        {"account length 3", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"KONTENLAENGE", "3"}}, "KONTENLAENGE"},
        {"account length 9", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"KONTENLAENGE", "9"}}, "KONTENLAENGE"},
        {"creditor one digit more", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"KREDITOR", "70000"}}, ""},
        {"creditor two digits more",
         {{"BERATER", "1001"}, {"MANDANT", "1"}, {"KREDITOR", "700000"}},
         "länger als KONTENLAENGE + 1 = 5"},
        {"bank too long", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"BANK", "120000"}}, "BANK (--bank)"},
        {"account with a letter", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"SKONTO_19", "37a6"}}, "nur Ziffern"},
        {"chart 05", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"SKR", "05"}}, "03 und 04"},
        {"fiscal start 30.02.", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"WJ_BEGINN", "30.02."}}, "WJ_BEGINN"},
        {"fiscal start 1.7", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"WJ_BEGINN", "1.7"}}, ""},
        {"rate without split 16", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"SKONTO_OHNE_SATZ", "16"}}, "19, 7 und 0"},
        {"flag 2", {{"BERATER", "1001"}, {"MANDANT", "1"}, {"NUR_SKONTO", "2"}}, "0 und 1"},
        {"tax keys on default accounts",
         {{"BERATER", "1001"}, {"MANDANT", "1"}, {"BU_SCHLUESSEL", "1"}},
         "braucht SKONTO_19 und SKONTO_7"},
        {"tax keys with one account",
         {{"BERATER", "1001"}, {"MANDANT", "1"}, {"BU_SCHLUESSEL", "1"}, {"SKONTO_19", "3736"}},
         "braucht SKONTO_19 und SKONTO_7"},
        {"tax keys with both accounts",
         {{"BERATER", "1001"}, {"MANDANT", "1"}, {"BU_SCHLUESSEL", "1"}, {"SKONTO_19", "3736"}, {"SKONTO_7", "3731"}},
         ""},
        {"only Skonto in its column",
         {{"BERATER", "1001"}, {"MANDANT", "1"}, {"NUR_SKONTO", "1"}, {"SKONTO_SPALTE", "1"}},
         "gehen nicht zusammen"},
    };
    for (const Case& c : cases) {
        const auto result = ParseSettings(c.texts);
        // An empty expectation means the settings must be accepted; it could not be searched for
        // anyway, since find reports an empty string as present in every text.
        if (*c.says == '\0') {
            EXPECT_TRUE(std::holds_alternative<Settings>(result)) << c.name << ": " << std::get<std::string>(result);
            continue;
        }
        // ASSERT, because std::get on the next line would throw if the settings had been accepted
        // by mistake.
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
        EXPECT_NE(std::get<std::string>(result).find(c.says), std::string::npos)
            << c.name << ": " << std::get<std::string>(result);
    }
}

// ---------------------------------------------------------------- creditors

TEST(DatevCreditors, NormalFormsOfSellers)
{
    // Blanks, points and hyphens go and letters become capitals, so that different spellings of
    // one VAT ID compare equal.
    const std::pair<const char*, const char*> vatIds[] = {
        {"DE 123.456-789", "DE123456789"}, {"de123456789", "DE123456789"}, {" ATU 1234 5678 ", "ATU12345678"}};
    for (auto [in, want] : vatIds)
        EXPECT_EQ(pay::NormalVatId(in), want) << in;
    // Umlauts are written out, other accents dropped, "&" and "+" both become "und", and a run of
    // other characters shrinks to one blank with none at the ends. A name made of punctuation
    // alone ends up empty.
    const std::pair<const char*, const char*> names[] = {
        {"Müller & Söhne GmbH", "mueller und soehne gmbh"},
        {"MÜLLER+SÖHNE  GMBH.", "mueller und soehne gmbh"},
        {"  Groß- und Außenhandel e.K. ", "gross und aussenhandel e k"},
        {"Café Élysée", "cafe elysee"},
        {"Mu\xCC\x88ller", "mueller"}, // decomposed umlaut
        {"---", ""},
    };
    for (auto [in, want] : names)
        EXPECT_EQ(pay::NormalName(in), want) << in;
}

// The VAT ID decides first and the name is only asked when it finds nothing. Both sides are
// compared in their normal forms.
TEST(DatevCreditors, MatchByVatIdThenByName)
{
    Creditors c;
    std::string error;
    // One text with much of what a spreadsheet may add: a byte order mark, CRLF, a quoted field
    // and a blank last line. The 5 is the greatest number of digits an account may have. The rows
    // cover both keys, the name alone and the VAT ID alone.
    ASSERT_TRUE(c.Parse("\xEF\xBB\xBFUSt-IdNr;Name;Kreditor\r\n"
                        "DE 123 456 789;Müller Bürobedarf GmbH;70001\r\n"
                        ";\"Schmidt & Söhne KG\";70002\r\n"
                        "DE111222333;;70003\r\n"
                        "\r\n",
                        "k.csv", 5, error))
        << error;
    // The blank line is passed over and does not count as a creditor.
    EXPECT_EQ(c.Size(), 3u);
    // The VAT ID matches, so the different name does not matter.
    EXPECT_EQ(c.Find("DE123456789", "anders"), "70001");
    EXPECT_EQ(c.Find("", "MÜLLER BÜROBEDARF GMBH"), "70001");
    EXPECT_EQ(c.Find("", "Schmidt + Soehne KG"), "70002");
    EXPECT_EQ(c.Find("de-111.222.333", "Kaiser"), "70003");
    // An unknown VAT ID does not end the search: the name still leads to the second row, which has
    // no VAT ID of its own.
    EXPECT_EQ(c.Find("DE999999999", "Schmidt und Söhne KG"), "70002");
    // Neither key matches, and the result is empty rather than some default. The fallback to
    // KREDITOR happens later, in BookPayments.
    EXPECT_FALSE(c.Find("DE999999999", "Kaiser"));

    // Windows-1252, as a spreadsheet saves it.
    ASSERT_TRUE(c.Parse("USt-IdNr;Name;Kreditor\nDE1;M\xFCller;70009\n", "k.csv", 5, error)) << error;
    // The single byte FC is not valid UTF-8, so finding the name proves that the file was read as
    // Windows-1252.
    EXPECT_EQ(c.Find("", "Müller"), "70009");
}

TEST(DatevCreditors, BadRowNamesItsLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "Zeile 0: die Kopfzeile"},
        {"Lieferant;Konto\n", "Zeile 1: die Kopfzeile muss"},
        {"USt-IdNr;Name;Kreditor\nDE1;A;70001\nDE2;B\n", "Zeile 3: die Zeile hat 2 statt 3 Felder"},
        {"USt-IdNr;Name;Kreditor\nDE1;A;70001;x\n", "Zeile 2: die Zeile hat 4"},
        {"USt-IdNr;Name;Kreditor\n;;70001\n", "Zeile 2: weder USt-IdNr noch Name"},
        {"USt-IdNr;Name;Kreditor\nDE1;A;K70001\n", "Zeile 2: „K70001“ ist keine Kontonummer"},
        {"USt-IdNr;Name;Kreditor\nDE1;A;\n", "Zeile 2: „“ ist keine Kontonummer"},
        {"USt-IdNr;Name;Kreditor\nDE1;A;700011\n", "Zeile 2: das Konto 700011 hat mehr als 5 Stellen"},
        {"USt-IdNr;Name;Kreditor\nDE1;A;70001\n\nde 1;B;70002\n",
         "Zeile 4: der Lieferant steht schon mit dem Konto 70001"},
        {"USt-IdNr;Name;Kreditor\nDE1;\"A;70001\n", "Zeile 2: ein Anführungszeichen"},
    };
    // A new object for each case, so that no row of an earlier case can cause the refusal.
    for (auto [text, says] : cases) {
        Creditors c;
        std::string error;
        EXPECT_FALSE(c.Parse(text, "k.csv", 5, error)) << text;
        // The message must begin its place with the file name and line together, so that a user
        // can go straight to the bad row.
        EXPECT_NE(error.find("'k.csv', " + std::string(says)), std::string::npos) << error;
    }
    Creditors c;
    std::string error;
    // A file that cannot be opened has no line to point at; the message must at least carry the
    // path.
    EXPECT_FALSE(c.Load("/nonexistent/kreditoren.csv", 5, error));
    EXPECT_NE(error.find("/nonexistent/kreditoren.csv"), std::string::npos);
}

// ---------------------------------------------------------------- lines

struct LineCase {
    const char* name;
    Payment payment;
    SettingTexts settings;
    // Only a part of the expected reason. Null means the payment is accepted, which can still go
    // with an empty list of lines: with NUR_SKONTO and no Skonto there is nothing to book and
    // nothing to complain about.
    const char* reason; // not exported when set
    // amount, contra, tax key, column 13, text per line
    std::vector<std::vector<std::string>> lines;
};

// Every case goes through BookPayment with the same creditor, so the differences come from the
// payment and the settings alone.
TEST(DatevLines, OfOnePayment)
{
    const std::string m = "Müller Bürobedarf GmbH";
    // Shares are cut to whole cents and a missing cent goes to the largest remainder. 19.994 and
    // 10.006 give 19.99 + 10.00 = 29.99; the remainders are 0.4 and 0.6 cent, so 7 % gets the cent
    // and becomes 10.01. With 19.995 and 10.005 the remainders tie and the larger share gets it:
    // 20.00. The recorded 19.99 and 10.00 tie at zero and end the same way. The negative and the
    // huge shares both add up to exactly 30.00, so a check of the sum alone would let them
    // through.
    const LineCase cases[] = {
        {"one rate",
         Pay("1166.20", "23.80", "19:23.80"),
         {},
         nullptr,
         {{"1166.20", "1200", "", "", "Zahlung " + m}, {"23.80", "3736", "", "", "Skonto USt 19 % " + m}}},
        {"two rates, 3 % of 1190 + 535",
         Pay("1673.25", "51.75", "19:35.70/7:16.05"),
         {},
         nullptr,
         {{"1673.25", "1200", "", "", "Zahlung " + m},
          {"35.70", "3736", "", "", "Skonto USt 19 % " + m},
          {"16.05", "3731", "", "", "Skonto USt 7 % " + m}}},
        {"0 % to its own account",
         Pay("98.00", "2.00", "0:2.00"),
         {},
         nullptr,
         {{"98.00", "1200", "", "", "Zahlung " + m}, {"2.00", "3730", "", "", "Skonto USt 0 % " + m}}},
        {"SKR04",
         Pay("1673.25", "51.75", "19:35.70/7:16.05"),
         {{"SKR", "04"}},
         nullptr,
         {{"1673.25", "1800", "", "", "Zahlung " + m},
          {"35.70", "5736", "", "", "Skonto USt 19 % " + m},
          {"16.05", "5731", "", "", "Skonto USt 7 % " + m}}},
        {"no split", Pay("97.00", "3.00", ""), {}, kNoSplit, {}},
        {"no split, a rate for it",
         Pay("97.00", "3.00", ""),
         {{"SKONTO_OHNE_SATZ", "19"}},
         nullptr,
         {{"97.00", "1200", "", "", "Zahlung " + m}, {"3.00", "3736", "", "", "Skonto USt 19 % " + m}}},
        {"a rate without account", Pay("97.00", "3.00", "19:2.00/16:1.00"), {}, "USt 16 %", {}},
        {"no split matters not without Skonto",
         Pay("100.00", "0.00", ""),
         {},
         nullptr,
         {{"100.00", "1200", "", "", "Zahlung " + m}}},
        {"a rounding cent to the largest remainder",
         Pay("970.00", "30.00", "19:19.994/7:10.006"),
         {},
         nullptr,
         {{"970.00", "1200", "", "", "Zahlung " + m},
          {"19.99", "3736", "", "", "Skonto USt 19 % " + m},
          {"10.01", "3731", "", "", "Skonto USt 7 % " + m}}},
        {"a rounding cent on a tie to the larger share",
         Pay("970.00", "30.00", "19:19.995/7:10.005"),
         {},
         nullptr,
         {{"970.00", "1200", "", "", "Zahlung " + m},
          {"20.00", "3736", "", "", "Skonto USt 19 % " + m},
          {"10.00", "3731", "", "", "Skonto USt 7 % " + m}}},
        {"a recorded split one cent short",
         Pay("970.00", "30.00", "19:19.99/7:10.00"),
         {},
         nullptr,
         {{"970.00", "1200", "", "", "Zahlung " + m},
          {"20.00", "3736", "", "", "Skonto USt 19 % " + m},
          {"10.00", "3731", "", "", "Skonto USt 7 % " + m}}},
        {"a split that is not the Skonto", Pay("970.00", "30.00", "19:20.00/7:5.00"), {}, "passt nicht", {}},
        {"a negative share", Pay("970.00", "30.00", "19:31.00/7:-1.00"), {}, "passt nicht", {}},
        {"a share beyond any amount",
         Pay("970.00", "30.00", "19:9223372036854775807/7:-9223372036854775777"),
         {},
         "passt nicht",
         {}},
        {"only the Skonto",
         Pay("1673.25", "51.75", "19:35.70/7:16.05"),
         {{"NUR_SKONTO", "1"}},
         nullptr,
         {{"35.70", "3736", "", "", "Skonto USt 19 % " + m}, {"16.05", "3731", "", "", "Skonto USt 7 % " + m}}},
        {"only the Skonto, none taken", Pay("100.00", "0.00", ""), {{"NUR_SKONTO", "1"}}, nullptr, {}},
        {"Skonto in column 13, no split needed",
         Pay("1673.25", "51.75", ""),
         {{"SKONTO_SPALTE", "1"}},
         nullptr,
         {{"1673.25", "1200", "", "51.75", "Zahlung " + m}}},
        {"column 13 stays empty without Skonto",
         Pay("100.00", "0.00", ""),
         {{"SKONTO_SPALTE", "1"}},
         nullptr,
         {{"100.00", "1200", "", "", "Zahlung " + m}}},
        {"tax keys 9 and 8",
         Pay("1673.25", "51.75", "19:35.70/7:16.05/0:0.00"),
         {{"BU_SCHLUESSEL", "1"}, {"SKONTO_19", "3735"}, {"SKONTO_7", "3732"}},
         nullptr,
         {{"1673.25", "1200", "", "", "Zahlung " + m},
          {"35.70", "3735", "9", "", "Skonto USt 19 % " + m},
          {"16.05", "3732", "8", "", "Skonto USt 7 % " + m}}},
        {"transfer and Skonto are not the amount due",
         [] {
             // The split fits the Skonto here, so the only thing left to object to is the amount
             // due.
             Payment p = Pay("97.00", "3.00", "19:3.00");
             // 97.00 + 3.00 is 100.00; even one cent of difference to the amount due keeps the
             // payment out of the batch.
             p.due = Dec("100.01");
             return p;
         }(),
         {},
         "Rechnungsbetrag",
         {}},
        {"Skonto never recorded",
         [] {
             Payment p = Pay("97.00", "0.00", "");
             // A Skonto of 0.00 would otherwise look like a payment in full. The flag tells "none
             // taken" from "not recorded", and the second must not be booked.
             p.discountKnown = false;
             return p;
         }(),
         {},
         "nicht im Journal",
         {}},
    };
    for (const LineCase& c : cases) {
        const Settings s = Parsed(c.settings);
        const Booking b = BookPayment(c.payment, std::string("70001"), s);
        // A refusal is all or nothing: with a reason there must be no lines, or a payment could be
        // booked in part and also be listed for booking by hand.
        if (c.reason) {
            EXPECT_TRUE(b.lines.empty()) << c.name;
            EXPECT_NE(b.reason.find(c.reason), std::string::npos) << c.name << ": " << b.reason;
            continue;
        }
        EXPECT_EQ(b.reason, "") << c.name;
        // ASSERT, because the loop below uses the index of the booked lines on the expected ones.
        ASSERT_EQ(b.lines.size(), c.lines.size()) << c.name;
        Decimal sum;
        for (std::size_t i = 0; i < b.lines.size(); ++i) {
            const Line& l = b.lines[i];
            const auto& want = c.lines[i];
            EXPECT_EQ(l.amount.ToString(2), want[0]) << c.name << " line " << i;
            EXPECT_EQ(l.contra, want[1]) << c.name << " line " << i;
            EXPECT_EQ(l.taxKey, want[2]) << c.name << " line " << i;
            // The discount field is optional and stands for column 13; unset compares as the empty
            // text, which differs from "0.00".
            EXPECT_EQ(l.discount ? l.discount->ToString(2) : "", want[3]) << c.name << " line " << i;
            // Lines already carry their text in Windows-1252, while the expectations in this
            // source are UTF-8, hence the way back.
            EXPECT_EQ(Windows1252ToUtf8(l.text), want[4]) << c.name << " line " << i;
            EXPECT_EQ(l.account, "70001");
            EXPECT_EQ(l.document, "RE-2026-0815");
            EXPECT_EQ(l.date, D("2026-03-10"));
            // Skonto counts whether it is a line of its own or stands in column 13: 1673.25 +
            // 35.70 + 16.05 and 1673.25 + 51.75 both give 1725.00.
            sum = sum + l.amount + l.discount.value_or(Decimal{});
        }
        // Together the lines must clear the whole invoice on the creditor's account. With
        // NUR_SKONTO the transfer has no line, so the sum is only the Skonto and cannot equal the
        // amount due.
        if (!s.onlyDiscount && !b.lines.empty()) {
            EXPECT_EQ(sum, c.payment.due) << c.name;
        }
    }
    // The payment itself is in order; it is refused only because no creditor account is given.
    EXPECT_EQ(BookPayment(Pay("97.00", "3.00", "19:3.00"), std::nullopt, Parsed({})).reason, kNoCreditor);
}

// ---------------------------------------------------------------- texts

TEST(DatevTexts, DocumentFieldInDatevCharacters)
{
    // Blanks are dropped and any other character outside the permitted set becomes a hyphen.
    // Quotes, semicolons and line ends are among them, so an invoice number cannot break the
    // fields of the file: "RE";1 with CR and LF gives -RE--1--.
    const std::pair<const char*, const char*> cases[] = {
        {"RE-4711", "RE-4711"},           {"RE 2026 / 0815", "RE2026/0815"},
        {"2026.03_17#1", "2026-03-17-1"}, {"Nr. Ä1", "Nr--1"}, // one "-" per character, not per byte
        {"$&%*+-/", "$&%*+-/"},           {"\"RE\";1\r\n", "-RE--1--"},
    };
    for (auto [in, want] : cases)
        EXPECT_EQ(DocumentField(in), want) << in;
    // A longer number keeps its last 36 characters: the end tells invoices apart.
    const std::string longNumber = "RECHNUNG-2026-" + std::string(30, '0') + "4711";
    // The number has 14 + 30 + 4 = 48 characters, so the first 12 are cut off and the final 4711
    // remains.
    EXPECT_EQ(DocumentField(longNumber), longNumber.substr(longNumber.size() - 36));
    EXPECT_EQ(DocumentField(longNumber).size(), 36u);
}

TEST(DatevTexts, Windows1252WithoutQuestionMarks)
{
    // Letters that Windows-1252 lacks fall back to their base letter, as ř to r and ő to o, while
    // á and ó stay as they are. Line breaks, tabs and the emoji become one blank each, so the
    // emoji after a blank leaves two. The literal for Łódź is split because the d after \xF3 would
    // otherwise be read as a further hex digit.
    const std::pair<const char*, const char*> cases[] = {
        {"Müller €“–”", "M\xFCller \x80\x93\x96\x94"},
        {"Œuvre Š ž Ÿ ™", "\x8C"
                          "uvre \x8A \x9E \x9F \x99"},
        {"Dvořák Łódź", "Dvor\xE1k L\xF3"
                        "dz"},
        {"Kőbánya", "Kob\xE1nya"},
        {"Mu\xCC\x88ller", "Mueller"}, // decomposed: as the SEPA text
        {"Zeile\r\nzwei\tdrei", "Zeile  zwei drei"},
        {"Emoji \xF0\x9F\x98\x80!", "Emoji  !"},
        {"\xE4rger \x81", "\xE4rger  "}, // Windows-1252 bytes stay, the undefined one goes
    };
    for (auto [in, want] : cases) {
        const std::string out = ToWindows1252(in);
        EXPECT_EQ(out, want) << in;
        // None of the inputs has a question mark, so one in the result could only be a placeholder
        // for a character that was not converted.
        EXPECT_EQ(out.find('?'), std::string::npos) << in;
    }
}

TEST(DatevTexts, LengthsAndAmounts)
{
    // Longer than the booking text allows, so both lines must be cut. The limit applies to the
    // finished text with its prefix, not to the seller alone.
    const std::string seller(80, 'x');
    const Booking b = BookPayment(Pay("97.00", "3.00", "19:3.00", seller, "RE 1"), std::string("70001"), Parsed({}));
    ASSERT_EQ(b.lines.size(), 2u);
    for (const Line& l : b.lines)
        EXPECT_EQ(l.text.size(), kMaxBookingText);
    // "Zahlung " takes 8 characters and leaves 52 of the 60 for the seller.
    EXPECT_EQ(b.lines[0].text, "Zahlung " + std::string(52, 'x'));
    EXPECT_EQ(Cut("Skonto USt 19 % ab  ", 18), "Skonto USt 19 % ab");
    // Amounts have a decimal comma, two places even for 1166.2, and no separator for thousands.
    EXPECT_EQ(DatevAmount(Dec("1166.2")), "1166,20");
    EXPECT_EQ(DatevAmount(Dec("1234567.00")), "1234567,00");
    // Rates lose trailing zeros, so 19.00 and 19 give the same booking text.
    EXPECT_EQ(RateText(Dec("19.00")), "19");
    EXPECT_EQ(RateText(Dec("5.50")), "5,5");
    // An amount with eleven digits before the comma is refused with a reason, not cut or written
    // wrongly. The wording is left open here.
    EXPECT_NE(BookPayment(Pay("10000000000.00", "0.00", ""), std::string("70001"), Parsed({})).reason, "");
}

// ---------------------------------------------------------------- period and file

TEST(DatevPeriod, OneFiscalYearPerBatch)
{
    struct Case {
        const char* start;
        const char* from;
        const char* to;
        const char* fiscalYear; // empty: refused
    };
    // With a year that starts on 1 July, June 2026 belongs to the year from 1 July 2025, and a
    // period across New Year is fine. The full year from 2026-07-01 to 2027-06-30 passes, one day
    // more is refused. An end before the start is refused too, while a single day is a valid
    // period.
    const Case cases[] = {
        {"01.01.", "2026-03-01", "2026-03-31", "20260101"}, {"01.01.", "2026-01-01", "2026-12-31", "20260101"},
        {"01.01.", "2026-12-01", "2027-01-31", ""},         {"01.07.", "2026-06-01", "2026-06-30", "20250701"},
        {"01.07.", "2026-06-15", "2026-07-15", ""},         {"01.07.", "2026-07-01", "2027-06-30", "20260701"},
        {"01.07.", "2026-12-01", "2027-01-31", "20260701"}, {"01.07.", "2026-07-01", "2027-07-01", ""},
        {"01.01.", "2026-03-31", "2026-03-01", ""},         {"01.01.", "2026-03-10", "2026-03-10", "20260101"},
    };
    for (const Case& c : cases) {
        const Settings s = Parsed({{"WJ_BEGINN", c.start}});
        const auto refused = CheckPeriod(D(c.from), D(c.to), s);
        // CheckPeriod gives a message on refusal and nothing when the period is fine, so the two
        // sides of the comparison must be negated alike.
        EXPECT_EQ(!refused, *c.fiscalYear != '\0') << c.from << " " << c.to << " " << refused.value_or("");
        if (!refused) {
            // The fiscal year is read from the file itself, which can be built without any payment
            // because the header does not depend on them. The last argument is the time of
            // creation, with milliseconds at the end.
            const std::string header = BatchFile({}, D(c.from), D(c.to), s, {D("2026-04-02"), 9, 5, 7, 42});
            // Index 12 is header field 13, the first day of the fiscal year.
            EXPECT_EQ(ReadBack(header)[0][12].value, c.fiscalYear) << c.from;
        }
    }
    EXPECT_EQ(BatchFileName(D("2026-03-01"), D("2026-03-31")), "EXTF_Buchungsstapel_20260301-20260331.csv");
    EXPECT_EQ(NothingMessage(D("2026-03-01"), D("2026-03-31")),
              "Keine Zahlungen vom 01.03.2026 bis 31.03.2026 zu exportieren.");
}

TEST(DatevFile, HeaderFields)
{
    // Each setting differs from its default, so a header that ignored one of them would show.
    const Settings s = Parsed({{"SKR", "04"}, {"KONTENLAENGE", "5"}, {"WJ_BEGINN", "01.04."}});
    // The parts of the time are given without leading zeros; field 6 must pad them: 09, 05, 07 and
    // 042.
    const std::string bytes = BatchFile({}, D("2026-05-01"), D("2026-05-31"), s, {D("2026-06-02"), 9, 5, 7, 42});
    const std::vector<Record> r = ReadBack(bytes);
    // Even an empty batch has two records: the header and the row of column names.
    ASSERT_EQ(r.size(), 2u);
    // Keys count from 1 as the header fields do, hence the n - 1 below. The flag says whether the
    // field stands in quotes: text fields do, while numbers, dates and the empty fields listed
    // here do not.
    const std::map<int, std::pair<const char*, bool>> want = {
        {1, {"EXTF", true}},       {2, {"700", false}},
        {3, {"21", false}},        {4, {"Buchungsstapel", true}},
        {5, {"13", false}},        {6, {"20260602090507042", false}},
        {7, {"", false}},          {11, {"29098", false}},
        {12, {"55003", false}},    {13, {"20260401", false}},
        {14, {"5", false}},        {15, {"20260501", false}},
        {16, {"20260531", false}}, {17, {"Zahlung 20260501 bis 20260531", true}},
        {18, {"", false}},         {19, {"1", false}},
        {21, {"0", false}},        {22, {"EUR", true}},
        {27, {"04", true}},        {31, {"", false}},
    };
    for (const auto& [n, field] : want) {
        EXPECT_EQ(r[0][std::size_t(n - 1)].value, field.first) << "field " << n;
        EXPECT_EQ(r[0][std::size_t(n - 1)].quoted, field.second) << "field " << n;
    }
    // The name of the batch is generated from the period. "Zahlung 20260501 bis 20260531" has 29
    // characters, so it just fits.
    EXPECT_LE(r[0][16].value.size(), 30u);
    EXPECT_EQ(r[0][7].value.size(), 2u); // Herkunft: two letters
    EXPECT_EQ(r[1].size(), std::size_t(kFieldsPerLine));
    // Samples spread over the whole row, up to the last column 125: one column left out or added
    // would shift the later names.
    const std::map<int, const char*> columns = {{1, "Umsatz (ohne Soll/Haben-Kz)"},
                                                {7, "Konto"},
                                                {11, "Belegfeld 1"},
                                                {13, "Skonto"},
                                                {14, "Buchungstext"},
                                                {94, "Skontotyp"},
                                                {106, "Skontosperre"},
                                                {114, "Festschreibung"},
                                                {115, "Leistungsdatum"},
                                                {125, "Abw. Skontokonto"}};
    for (const auto& [n, name] : columns)
        EXPECT_EQ(r[1][std::size_t(n - 1)].value, name) << "column " << n;
    EXPECT_EQ(r[1][8].value, "BU-Schl\xFCssel"); // Windows-1252
}

TEST(DatevFile, WrittenOnceAndReadBack)
{
    TempDir dir("datev");
    const Settings s = Parsed({{"KREDITOR", "70000"}});
    Creditors creditors;
    std::string error;
    ASSERT_TRUE(creditors.Parse("USt-IdNr;Name;Kreditor\nDE123456789;;70001\n", "k.csv", 5, error)) << error;
    // Seller and number hold the characters that are awkward in the file: quotes, a blank, and a
    // letter beyond ASCII.
    Payment quoted = Pay("500.00", "10.00", "19:10.00", "\"Zebra\" Ørsted & Co", "A\"1 2");
    // Pay gives every payment the VAT ID that the creditor file maps to 70001. Without it this
    // seller is unknown there and falls to the KREDITOR account.
    quoted.vatId = "";
    Payment noSplit = Pay("97.00", "3.00", "", "Ohne Aufteilung AG", "X-1");
    noSplit.vatId = "";
    Payment april = Pay("97.00", "3.00", "19:3.00", "April AG", "X-2");
    // One day after the period, to show that BookPayments checks the date itself and does not rely
    // on the caller's choice of payments.
    april.booked = D("2026-04-01");
    const std::vector<Payment> payments = {Pay("1673.25", "51.75", "19:35.70/7:16.05"), quoted, noSplit,
                                           Pay("250.00", "0.00", "", "Müller Bürobedarf GmbH", "RE-9"), april};
    Export e = BookPayments(payments, D("2026-03-01"), D("2026-03-31"), creditors, s);
    // Only the three exported payments count: 1673.25 + 500.00 + 250.00 = 2423.25, with 51.75 +
    // 10.00 = 61.75 Skonto, on 3 + 2 + 1 = 6 lines.
    EXPECT_EQ(e.totals.payments, 3u);
    EXPECT_EQ(e.totals.lines, 6u);
    EXPECT_EQ(e.totals.amount.ToString(2), "2423.25");
    EXPECT_EQ(e.totals.discount.ToString(2), "61.75");
    ASSERT_EQ(e.notExported.size(), 2u);
    EXPECT_EQ(e.notExported[0].reason, kNoSplit);
    EXPECT_EQ(e.notExported[1].reason, "Buchungsdatum 01.04.2026 außerhalb des Zeitraums");
    EXPECT_EQ(e.exported[1].lines[0].account, "70000"); // by KREDITOR, not in the file

    const std::string path = dir.Path(BatchFileName(e.from, e.to));
    ASSERT_EQ(WriteBatch(e, path, s, {D("2026-04-01"), 8, 0, 0, 0}), WriteStatus::Written);
    // A successful write records the path in the export; the later calls check that a failed one
    // does not.
    EXPECT_EQ(e.file, path);
    // Kept to the end of the test as well, to prove that the refused second write left these bytes
    // alone.
    const Bytes raw = ReadAll(path);
    const std::string bytes(raw.begin(), raw.end());
    CheckBatch(bytes, payments, s);
    const std::vector<Record> r = ReadBack(bytes);
    // Two head records and six lines. The first payment takes records 2 to 4, so record 5 is the
    // transfer of the seller with the quotes.
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[5][10].value, "A-12");
    EXPECT_EQ(r[5][13].value, "Zahlung \"Zebra\" \xD8rsted & Co");
    // In the raw file the quotes within a field are doubled. ReadBack undoes that, so only the
    // bytes can show it.
    EXPECT_NE(bytes.find("\"Zahlung \"\"Zebra\"\" \xD8rsted & Co\""), std::string::npos);
    // Column 10 is the date as day and month without the year: 10 March is 1003. The year follows
    // from the period in the header.
    EXPECT_EQ(r[2][9].value, "1003");

    // Never over a file that is there: the first one stays as it was.
    Export again = e;
    // The copy still has the path of the first write. It is cleared so that the check below tells
    // whether the refused write set it.
    again.file.reset();
    EXPECT_EQ(WriteBatch(again, path, s, {D("2026-04-02"), 8, 0, 0, 0}), WriteStatus::Exists);
    EXPECT_FALSE(again.file);
    EXPECT_EQ(ReadAll(path), raw);
    // The folder does not exist. This must be told apart from a name that is taken.
    EXPECT_EQ(WriteBatch(again, dir.Path("kein/ordner.csv"), s, {D("2026-04-02"), 8, 0, 0, 0}), WriteStatus::Failed);

    for (const SettingTexts& mode : {SettingTexts{{"NUR_SKONTO", "1"}, {"KREDITOR", "70000"}},
                                     SettingTexts{{"SKONTO_SPALTE", "1"}, {"KREDITOR", "70000"}}}) {
        const Settings other = Parsed(mode);
        // Booked again rather than reused, since the mode decides which lines exist and what
        // stands in column 13.
        Export o = BookPayments(payments, D("2026-03-01"), D("2026-03-31"), creditors, other);
        const std::string p = dir.Path(mode.count("NUR_SKONTO") ? "nur.csv" : "spalte.csv");
        ASSERT_EQ(WriteBatch(o, p, other, {D("2026-04-01"), 8, 0, 0, 0}), WriteStatus::Written);
        const Bytes written = ReadAll(p);
        CheckBatch(std::string(written.begin(), written.end()), payments, other);
    }
}

TEST(DatevFile, Summaries)
{
    // With an empty creditor list every payment goes to this one account.
    const Settings s = Parsed({{"KREDITOR", "70001"}});
    Creditors none;
    // No split keeps this payment out of the batch, and the quotes in the name have to be escaped
    // in the JSON.
    Payment odd = Pay("97.00", "3.00", "", "Ohne \"Aufteilung\"", "X-1");
    Export e =
        BookPayments({Pay("1673.25", "51.75", "19:35.70/7:16.05"), odd}, D("2026-03-01"), D("2026-03-31"), none, s);
    // Nothing is written in this test; the name is set by hand because both summaries print it.
    e.file = "EXTF_Buchungsstapel_20260301-20260331.csv";
    std::ostringstream json;
    WriteJsonSummary(json, e);
    // Compared as a whole, so the order of the keys and the line breaks are fixed as well. Amounts
    // are strings with a decimal point, so a reader does not turn them into binary fractions.
    EXPECT_EQ(json.str(),
              "{\"file\": \"EXTF_Buchungsstapel_20260301-20260331.csv\", \"period\": {\"from\": \"2026-03-01\", "
              "\"to\": \"2026-03-31\"},\n\"payments\": [\n  {\"seller\": \"Müller Bürobedarf GmbH\", \"number\": "
              "\"RE-2026-0815\", \"booking_date\": \"2026-03-10\", \"amount\": \"1673.25\", \"discount\": \"51.75\", "
              "\"lines\": [{\"amount\": \"1673.25\", \"account\": \"70001\", \"contra\": \"1200\", \"text\": "
              "\"Zahlung Müller Bürobedarf GmbH\"}, {\"amount\": \"35.70\", \"account\": \"70001\", \"contra\": "
              "\"3736\", \"text\": \"Skonto USt 19 % Müller Bürobedarf GmbH\"}, {\"amount\": \"16.05\", \"account\": "
              "\"70001\", \"contra\": \"3731\", \"text\": \"Skonto USt 7 % Müller Bürobedarf GmbH\"}]}\n],\n"
              "\"not_exported\": [\n  {\"seller\": \"Ohne \\\"Aufteilung\\\"\", \"number\": \"X-1\", \"reason\": "
              "\"Skonto ohne USt-Aufteilung: bitte von Hand buchen\"}\n],\n\"totals\": {\"payments\": 1, \"lines\": "
              "3, \"amount\": \"1673.25\", \"discount\": \"51.75\"}}\n");
    std::ostringstream text;
    WriteTextSummary(text, e);
    // The text for people uses the German form of amounts and adds up by account: the creditor
    // gets 1673.25 + 35.70 + 16.05 = 1.725,00 EUR.
    for (const char* part :
         {"DATEV-Buchungsstapel: EXTF_Buchungsstapel_20260301-20260331.csv", "1 Zahlung, 3 Buchungszeilen",
          "Gegenkonto 1200: 1.673,25 EUR", "Gegenkonto 3731: 16,05 EUR", "Kreditor   70001: 1.725,00 EUR",
          "Nicht exportiert", "Ohne \"Aufteilung\", Rechnung X-1 (10.03.2026, 97,00 EUR): Skonto ohne"})
        EXPECT_NE(text.str().find(part), std::string::npos) << part << "\n" << text.str();

    Export nothing = BookPayments({}, D("2026-03-01"), D("2026-03-31"), none, s);
    std::ostringstream empty, emptyJson;
    WriteTextSummary(empty, nothing);
    WriteJsonSummary(emptyJson, nothing);
    EXPECT_EQ(empty.str(), "Keine Zahlungen vom 01.03.2026 bis 31.03.2026 zu exportieren.\n");
    // Without a batch the file is null, not an empty string. The 15 characters end just before the
    // period.
    EXPECT_EQ(emptyJson.str().substr(0, 15), "{\"file\": null, ");
}

// The journal's payments as the export reads them: booked in the period
// (gebucht, außerhalb gezahlt), or only transferred with --auch-ungebucht; never one taken back;
// one exported before only again with --erneut; the split as recorded.
TEST(DatevSource, TheJournalsEventsSayWhatIsInThePeriod)
{
    TempDir dir("datev-journal");
    const std::string path = dir.Path("zahllaeufe.csv");
    // A transfer as the journal records it. The amounts agree, 1166.20 + 23.80 = 1190.00, and the
    // split uses the journal's decimal comma, not the point that Split above reads.
    const auto transfer = [](const char* seller, const char* number, const char* execution, const char* split) {
        pay::JournalRow r;
        r.event = pay::Event::Transferred;
        r.date = D(execution);
        r.run = std::string("LAUF-") + number;
        r.execution = D(execution);
        r.file = "/daten/lauf.xml";
        r.reference = number;
        r.seller = seller;
        r.number = number;
        r.amountDue = Dec("1190.00");
        r.discount = Dec("23.80");
        r.amount = Dec("1166.20");
        r.iban = "DE89370400440532013000";
        r.vatSplit = split;
        return r;
    };
    // The row is taken by value, so the original stays a transfer and can serve for further events
    // of the same payment.
    const auto event = [](pay::JournalRow r, pay::Event e, const char* date) {
        r.event = e;
        r.date = D(date);
        return r;
    };
    const auto exported = [&](pay::JournalRow r, const std::string& batch) {
        r = event(std::move(r), pay::Event::Exported, "2026-03-12");
        // For an exported payment the source is the path of its batch; this is what ties it to the
        // batch's own row or to a file on disk.
        r.source = batch;
        return r;
    };
    pay::JournalRow saved;
    saved.event = pay::Event::BatchSaved;
    saved.date = D("2026-03-12");
    // No such file is created, so only the journal can say that this batch was completed.
    saved.source = dir.Path("weg.csv"); // moved on to the adviser since
    const std::string there = dir.Path("da.csv");
    // The temporary stream is destroyed at the end of the statement, so the file is closed and
    // there before anything looks for it.
    std::ofstream(there) << "EXTF";
    const pay::JournalRow a = transfer("A GmbH", "A-1", "2026-02-27", "19:23,80");
    const pay::JournalRow b = transfer("B GmbH", "B-1", "2026-03-02", "19:11,90/7:11,90");
    const pay::JournalRow c = transfer("C GmbH", "C-1", "2026-03-05", "");
    const pay::JournalRow d = transfer("D GmbH", "D-1", "2026-03-10", "19:23,80");
    const pay::JournalRow e = transfer("E GmbH", "E-1", "2026-03-10", "19:23,80");
    const pay::JournalRow f = transfer("F GmbH", "F-1", "2026-03-10", "19:23,80");
    const pay::JournalRow g = transfer("G GmbH", "G-1", "2026-02-20", "19:23,80");
    // The transfers come first and the later events follow. A was executed in February but booked
    // in March, and G was paid elsewhere in March, so both belong to March. C is taken back. D, E
    // and F are alike up to their booking and differ only in what became of their batch.
    const std::vector<pay::JournalRow> rows = {
        a,
        b,
        c,
        d,
        e,
        f,
        g,
        event(a, pay::Event::Booked, "2026-03-02"), // booked in March
        event(g, pay::Event::PaidElsewhere, "2026-03-20"),
        event(c, pay::Event::TakenBack, "2026-03-06"), // never
        event(d, pay::Event::Booked, "2026-03-11"),
        event(e, pay::Event::Booked, "2026-03-11"),
        event(f, pay::Event::Booked, "2026-03-11"),
        exported(d, saved.source), // in a batch saved: only again
        saved,
        exported(e, dir.Path("nie.csv")), // its batch never took its name: exported again
        exported(f, there)};              // its batch took its name, its last row lost: only again
    std::ofstream(path, std::ios::binary) << pay::JournalHeading() << pay::JournalText(rows);
    pay::JournalPlace place;
    std::string error;
    ASSERT_TRUE(pay::LocateJournal(path, false, place, error)) << error;
    const PaymentSource source = JournalPayments(place);
    // Shows the payments found as number and date in one string, so a single comparison checks
    // choice, order and the date that counts. The list is new on each call.
    const auto numbers = [&](bool unbooked, bool again) {
        std::vector<Payment> out;
        EXPECT_TRUE(source({D("2026-03-01"), D("2026-03-31"), unbooked, again}, out, error)) << error;
        std::string all;
        for (const Payment& p : out)
            all += (all.empty() ? "" : " ") + p.number + "@" + p.booked.German();
        return all;
    };
    // B was never booked and is missing. D and F have batches that were completed, while E, whose
    // batch has neither a saved row nor a file, comes again.
    EXPECT_EQ(numbers(false, false), "A-1@02.03.2026 E-1@11.03.2026 G-1@20.03.2026");
    // B now appears with its execution date, since it has no booking date. C stays out, although
    // it was transferred within the period.
    EXPECT_EQ(numbers(true, false), "A-1@02.03.2026 B-1@02.03.2026 E-1@11.03.2026 G-1@20.03.2026");
    // Asking again brings back D and F. It lifts only the bar on exported payments; C is still
    // missing.
    EXPECT_EQ(numbers(true, true),
              "A-1@02.03.2026 B-1@02.03.2026 D-1@11.03.2026 E-1@11.03.2026 F-1@11.03.2026 G-1@20.03.2026");

    std::vector<Payment> out;
    ASSERT_TRUE(source({D("2026-03-01"), D("2026-03-31"), true, false}, out, error));
    ASSERT_EQ(out.size(), 4u);
    // out[1] is B-1, the payment with two rates. The Skonto is marked as known because the
    // transfer row recorded it.
    EXPECT_TRUE(out[1].discountKnown);
    EXPECT_EQ(out[1].due, Dec("1190.00"));
    EXPECT_EQ(out[1].discount, Dec("23.80"));
    EXPECT_EQ(out[1].transferred, Dec("1166.20"));
    ASSERT_TRUE(out[1].split);
    ASSERT_EQ(out[1].split->size(), 2u);
    EXPECT_EQ((*out[1].split)[1].rate, Dec("7"));
    EXPECT_EQ((*out[1].split)[1].gross, Dec("11.90"));

    // A line that is not a journal row. The source must refuse the whole journal and name it,
    // rather than export from the part it could read.
    std::ofstream(path, std::ios::app) << "kaputt\r\n";
    EXPECT_FALSE(source({D("2026-03-01"), D("2026-03-31"), true, false}, out, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST(DatevSource, TheSplitAsTheJournalWritesIt)
{
    // Anything malformed gives no split at all: a missing amount, an amount that is no number, or
    // a slash with nothing after it. "19:1,00/" does not yield its valid first part, because a
    // split read in part would book a wrong Skonto.
    const struct {
        const char* text;
        std::size_t parts;
    } cases[] = {{"19:23,80", 1}, {"19:23,80/7:1,05", 2}, {"5,5:1,00/0:2,00", 2}, {"", 0}, {"19", 0},
                 {"19:x", 0},     {"19:1,00/", 0}};
    for (const auto& c : cases) {
        const auto split = ParseVatSplit(c.text);
        EXPECT_EQ(split ? split->size() : 0u, c.parts) << c.text;
    }
    EXPECT_EQ((*ParseVatSplit("5,5:1,00"))[0].rate, Dec("5.5"));
}

// ------------------------------------------------------------ the export
// A journal of three payments booked in March (one at two rates, one
// without a split, one at 19 %), exported into batches in `dir`.
class DatevExport : public ::testing::Test
{
protected:
    // Writes six rows: three transfers, then their three bookings. The tests rely on these
    // positions when they look for what an export appended.
    void SetUp() override
    {
        std::vector<pay::JournalRow> rows;
        // Each split that is given adds up to the 51.75 of Skonto below, so the payment in the
        // middle is the only one that cannot be booked.
        const char* splits[] = {"19:35,70/7:16,05", "", "19:51,75"};
        for (int k = 0; k < 3; ++k) {
            pay::JournalRow r;
            r.event = pay::Event::Transferred;
            r.date = D("2026-03-02");
            r.run = "LAUF-1";
            r.execution = r.date;
            r.file = "/daten/lauf.xml";
            r.reference = "RE-" + std::to_string(k);
            r.seller = "Lieferant " + std::to_string(k);
            r.number = r.reference;
            r.amountDue = Dec("1725.00");
            r.discount = Dec("51.75");
            r.amount = Dec("1673.25");
            r.iban = "DE89370400440532013000";
            r.vatSplit = splits[k];
            rows.push_back(r);
        }
        for (int k = 0; k < 3; ++k) {
            // A copy of the transfer, so the booking carries the same run and reference and
            // belongs to the same payment.
            pay::JournalRow r = rows[std::size_t(k)];
            r.event = pay::Event::Booked;
            r.date = D("2026-03-04");
            rows.push_back(r);
        }
        // Opened in binary so that the bytes in the file are exactly those of the journal text;
        // tests compare the whole file later.
        std::ofstream(Journal(), std::ios::binary) << pay::JournalHeading() << pay::JournalText(rows);
        std::string error;
        ASSERT_TRUE(pay::LocateJournal(Journal(), false, m_place, error)) << error;
    }

    std::string Journal() const { return m_dir.Path("zahllaeufe.csv"); }
    std::string Path(const std::string& name) const { return m_dir.Path(name); }
    std::string Text(const std::string& path) const
    {
        const Bytes b = ReadAll(path);
        return std::string(b.begin(), b.end());
    }
    // A request for March with booked payments only. All times are fixed, so the rows written to
    // the journal can be compared exactly.
    ExportRequest Request(const std::string& name, bool again = false) const
    {
        ExportRequest r;
        r.query = {D("2026-03-01"), D("2026-03-31"), false, again};
        r.file = Path(name);
        r.journal = m_place;
        r.today = D("2026-04-01");
        r.created = {D("2026-04-01"), 9, 0, 0, 0};
        // No waiting for the lock: an export that finds it taken must give up at once, or the
        // nested call in the lock test would hold up the outer one.
        r.wait = std::chrono::milliseconds(0);
        return r;
    }
    // The invoice numbers in the batch `name`, every line checked.
    std::string NumbersIn(const std::string& name) const
    {
        const std::string bytes = Text(Path(name));
        CheckBatch(bytes, {}, m_settings);
        std::string numbers;
        const std::vector<Record> records = ReadBack(bytes);
        // Records 0 and 1 are the header and the column names.
        for (std::size_t i = 2; i < records.size(); ++i)
            if (numbers.find(records[i][10].value) == std::string::npos)
                numbers += (numbers.empty() ? "" : " ") + records[i][10].value;
        return numbers;
    }
    // Counts what an export left behind, temporary files included, whatever their names are. The
    // journal and its lock file are expected and are not counted.
    std::size_t Files() const
    {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(m_dir.Path("")))
            n += e.path().filename() != "zahllaeufe.csv" && e.path().filename() != "zahllaeufe.lock";
        return n;
    }

    TempDir m_dir{"datev-export"};
    pay::JournalPlace m_place;
    Settings m_settings = Parsed({{"KREDITOR", "70000"}});
    // Stays empty, so every payment is booked on the KREDITOR account 70000.
    Creditors m_creditors;
};

// Exported once, a payment is left out later; with `again` all come back;
// the one without a split is listed each time and marked never.
TEST_F(DatevExport, ExportedOnceThenOnlyAgain)
{
    ExportOutcome first = ExportFromJournal(Request("erst.csv"), m_creditors, m_settings);
    ASSERT_EQ(first.status, ExportStatus::Written) << first.message;
    EXPECT_EQ(first.result.file, Path("erst.csv"));
    EXPECT_EQ(NumbersIn("erst.csv"), "RE-0 RE-2");
    ASSERT_EQ(first.result.notExported.size(), 1u);
    EXPECT_EQ(first.result.notExported[0].reason, kNoSplit);
    pay::Journal journal;
    std::string error;
    ASSERT_TRUE(pay::ReadJournal(m_place, journal, error)) << error;
    // Six rows from SetUp, one for each of the two exported payments, and one for the saved batch.
    // RE-1 gets none, which is why it can still be exported later.
    ASSERT_EQ(journal.Rows().size(), 9u);
    for (std::size_t i : {6u, 7u}) {
        EXPECT_EQ(journal.Rows()[i].event, pay::Event::Exported);
        EXPECT_EQ(journal.Rows()[i].source, Path("erst.csv"));
        EXPECT_EQ(journal.Rows()[i].date, D("2026-04-01"));
    }
    EXPECT_EQ(journal.Rows()[6].reference, "RE-0");
    // The row for the batch comes last, after its payments. If it is lost, the file itself has to
    // prove the export, as AFailureAtEachStep shows.
    EXPECT_EQ(journal.Rows()[8].event, pay::Event::BatchSaved);

    const ExportOutcome second = ExportFromJournal(Request("zweit.csv"), m_creditors, m_settings);
    // A payment that cannot be exported does not make a batch: the status is Nothing and no file
    // is created, even though the list of open payments is not empty.
    EXPECT_EQ(second.status, ExportStatus::Nothing);
    EXPECT_TRUE(second.result.exported.empty());
    EXPECT_EQ(second.result.notExported.size(), 1u); // still to be booked by hand
    EXPECT_FALSE(std::filesystem::exists(Path("zweit.csv")));

    // Sent to the adviser and gone from here: still exported.
    std::filesystem::remove(Path("erst.csv"));
    EXPECT_EQ(ExportFromJournal(Request("dritt.csv"), m_creditors, m_settings).status, ExportStatus::Nothing);

    const ExportOutcome again = ExportFromJournal(Request("erneut.csv", true), m_creditors, m_settings);
    ASSERT_EQ(again.status, ExportStatus::Written) << again.message;
    EXPECT_EQ(NumbersIn("erneut.csv"), "RE-0 RE-2");

    // With a rate for payments without a split, the third one goes too, once.
    const Settings rate = Parsed({{"KREDITOR", "70000"}, {"SKONTO_OHNE_SATZ", "19"}});
    // Only RE-1 is new here. RE-0 and RE-2 stay out because their export does not depend on the
    // settings of this run.
    ASSERT_EQ(ExportFromJournal(Request("satz.csv"), m_creditors, rate).status, ExportStatus::Written);
    EXPECT_EQ(NumbersIn("satz.csv"), "RE-1");
    EXPECT_EQ(ExportFromJournal(Request("satz2.csv"), m_creditors, rate).status, ExportStatus::Nothing);
}

// Each step broken in turn: before the name, nothing is written, the
// journal is as it was and the next export takes all; a lost last row
// leaves the batch that took its name exported.
TEST_F(DatevExport, AFailureAtEachStep)
{
    // The journal byte for byte, to compare after each failure.
    const std::string before = Text(Journal());
    for (ExportStep step : {ExportStep::Lock, ExportStep::TemporaryFile, ExportStep::Events, ExportStep::Name}) {
        ExportRequest r = Request("stapel.csv");
        // The check is called at each step, and returning false makes that step fail.
        r.check = [step](ExportStep s) { return s != step; };
        const ExportOutcome o = ExportFromJournal(r, m_creditors, m_settings);
        EXPECT_EQ(o.status, ExportStatus::Failed) << int(step);
        EXPECT_NE(o.message.find("Es wurde kein Buchungsstapel geschrieben."), std::string::npos) << o.message;
        EXPECT_FALSE(o.result.file);
        // The names are reused in each round, so a leftover of one step would also disturb the
        // next.
        EXPECT_EQ(Files(), 0u) << int(step); // neither the batch nor its temporary file
        // This holds for a failure at Name too: no row may claim an export whose batch never got
        // its name.
        EXPECT_EQ(Text(Journal()), before) << int(step);
    }
    // Another file of that name appears while the batch is written: it stays.
    ExportRequest r = Request("stapel.csv");
    // The file is created at the last moment, after any earlier look at the name. The export must
    // therefore take the name in a way that fails if it exists, instead of replacing the file.
    r.check = [&](ExportStep s) {
        if (s == ExportStep::Name)
            std::ofstream(Path("stapel.csv")) << "fremd";
        return true;
    };
    const ExportOutcome taken = ExportFromJournal(r, m_creditors, m_settings);
    // Exists and not Failed: the caller can tell a taken name from a broken write.
    EXPECT_EQ(taken.status, ExportStatus::Exists);
    EXPECT_EQ(Text(Path("stapel.csv")), "fremd");
    EXPECT_EQ(Text(Journal()), before);
    // Cleared so that the next export can use the same name.
    std::filesystem::remove(Path("stapel.csv"));

    r = Request("stapel.csv");
    // From here on the batch has its name, so a failure to write the last row no longer undoes
    // anything and the result is Written.
    r.check = [](ExportStep s) { return s != ExportStep::Saved; };
    ASSERT_EQ(ExportFromJournal(r, m_creditors, m_settings).status, ExportStatus::Written);
    EXPECT_EQ(NumbersIn("stapel.csv"), "RE-0 RE-2");
    EXPECT_EQ(Text(Journal()).find("Stapel gespeichert"), std::string::npos);
    // With the last row missing, the payments count as exported because the batch file is there,
    // as with F-1 in the source test.
    EXPECT_EQ(ExportFromJournal(Request("danach.csv"), m_creditors, m_settings).status, ExportStatus::Nothing);
}

// The lock is taken before the payments are read: a second export while
// the first one writes waits in vain and takes nothing; a file there stops
// the export before anything is written; a damaged journal stops it.
TEST_F(DatevExport, TheLockAndTheRefusals)
{
    ExportRequest r = Request("eins.csv");
    ExportOutcome during;
    // The second export runs from within the first one, at a step where the first already holds
    // the lock. This gives the overlap without threads or timing.
    r.check = [&](ExportStep s) {
        if (s == ExportStep::TemporaryFile)
            during = ExportFromJournal(Request("zwei.csv"), m_creditors, m_settings);
        return true;
    };
    ASSERT_EQ(ExportFromJournal(r, m_creditors, m_settings).status, ExportStatus::Written);
    // Busy is a status of its own, so a caller can advise trying again, and the message names the
    // journal that is in use.
    EXPECT_EQ(during.status, ExportStatus::Busy);
    EXPECT_NE(during.message.find(Journal()), std::string::npos) << during.message;
    EXPECT_FALSE(std::filesystem::exists(Path("zwei.csv")));
    EXPECT_EQ(NumbersIn("eins.csv"), "RE-0 RE-2");

    const std::string before = Text(Journal());
    // Asked with again, so there are payments to export and the taken name is the only thing that
    // stops it.
    EXPECT_EQ(ExportFromJournal(Request("eins.csv", true), m_creditors, m_settings).status, ExportStatus::Exists);
    EXPECT_EQ(Text(Journal()), before);

    std::ofstream(Journal(), std::ios::app) << "kaputt\r\n";
    // Again with payments to export and a free name, so the damaged last line is what refuses it.
    const ExportOutcome damaged = ExportFromJournal(Request("drei.csv", true), m_creditors, m_settings);
    EXPECT_EQ(damaged.status, ExportStatus::Failed);
    EXPECT_NE(damaged.message.find(Journal()), std::string::npos) << damaged.message;
    EXPECT_FALSE(std::filesystem::exists(Path("drei.csv")));
}

} // namespace
