// The payment data's checks: IBANs by ISO 13616, the credit-note type codes
// and the kinds of payment means.
#include <utility>

#include <gtest/gtest.h>

#include "einvoice/codes.h"
#include "einvoice/iban.h"

namespace
{

using namespace einvoice;

// One written IBAN with its normalized form and the verdict on that form. Two tests share these
// rows: one for NormalizeIban and IsValidIban, one to hold IbanProblem to the same verdicts.
struct IbanCase {
    const char* written;
    const char* normalized;
    bool valid;
};

// \xC2\xA0 is a no-break space in UTF-8. The literal is broken off after it because a hex escape
// takes in every hex digit that follows, so "3704" would become part of the escape.
const IbanCase kIbanCases[] = {
    {"DE89370400440532013000", "DE89370400440532013000", true},
    {"DE89 3704 0044 0532 0130 00", "DE89370400440532013000", true},
    {"de89\xC2\xA0"
     "3704 0044 0532 0130 00",
     "DE89370400440532013000", true},
    {"GB82 WEST 1234 5698 7654 32", "GB82WEST12345698765432", true},
    {"FR14 2004 1010 0505 0001 3M02 606", "FR1420041010050500013M02606", true},
    {"NL91ABNA0417164300", "NL91ABNA0417164300", true},
    {"AT611904300234573201", "AT611904300234573201", true},
    {"CH9300762011623852957", "CH9300762011623852957", true},
    {"NO9386011117947", "NO9386011117947", true},
    // One digit wrong, two swapped: the check digits catch both.
    {"DE89370400440532013001", "DE89370400440532013001", false},
    {"GB82WEST12345698765423", "GB82WEST12345698765423", false},
    // Right checksum shape, wrong length for the country; unknown country.
    {"DE8937040044053201300", "DE8937040044053201300", false},
    {"XX89370400440532013000", "XX89370400440532013000", false},
    // Characters an IBAN cannot have.
    {"DE89-3704-0044-0532-0130-00", "DE89-3704-0044-0532-0130-00", false},
    {"DE8937040044053201300\xC3\xA4", "DE8937040044053201300\xC3\xA4", false},
    {"", "", false},
    {"DE", "DE", false},
};

TEST(EinvoiceIban, NormalizedAndCheckedTable)
{
    for (const IbanCase& c : kIbanCases) {
        // Normalizing drops blanks and raises letters to upper case but leaves other characters in
        // place. Hyphens therefore survive and make the IBAN invalid instead of being silently
        // removed.
        const std::string iban = NormalizeIban(c.written);
        EXPECT_EQ(iban, c.normalized) << "'" << c.written << "'";
        EXPECT_EQ(IsValidIban(iban), c.valid) << "'" << c.written << "'";
    }
}

// The reason a person is told, one for each way an IBAN fails, and none for
// every valid one.
TEST(EinvoiceIban, TheProblemSaysWhyItIsNoIban)
{
    // An input with several faults gets one reason, so the order of the checks matters:
    // "DE89-3704" is also too short, yet its hyphen is what is named. These texts go to
    // IbanProblem without being normalized first.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Bitte geben Sie die IBAN ein."},
        {"DE89-3704", "Eine IBAN hat nur Buchstaben und Ziffern."},
        {"D89370400440532013000", "Eine IBAN beginnt mit dem Länderkennzeichen und zwei Prüfziffern (DE89…)."},
        {"DE", "Eine IBAN beginnt mit dem Länderkennzeichen und zwei Prüfziffern (DE89…)."},
        {"XX89370400440532013000", "Für das Länderkennzeichen XX gibt es keine IBAN."},
        {"DE8937040044053201300", "Eine IBAN aus DE hat 22 Stellen, diese hat 21."},
        {"DE89370400440532013001", "Die Prüfziffern passen nicht: bitte Stelle für Stelle vergleichen."},
    };
    for (const auto& [iban, problem] : cases)
        EXPECT_EQ(IbanProblem(iban), problem) << "'" << iban << "'";
    // Ties the two functions together: the reason must be empty exactly for the rows marked valid,
    // so a rule changed in only one of them fails here.
    for (const IbanCase& c : kIbanCases)
        EXPECT_EQ(IbanProblem(NormalizeIban(c.written)).empty(), c.valid) << "'" << c.written << "'";
}

TEST(EinvoiceIban, BicsTakeTheSameElectronicForm)
{
    // Blanks at the ends, tabs and no-break spaces go as well as inner blanks. The literal is
    // split before "ff" because f is a hex digit and would extend the escape.
    const std::pair<const char*, const char*> cases[] = {
        {"COBADEFFXXX", "COBADEFFXXX"},
        {"coba de ff xxx", "COBADEFFXXX"},
        {" deut\tde\xC2\xA0"
         "ff ",
         "DEUTDEFF"},
        {"", ""},
    };
    for (const auto& [written, normalized] : cases)
        EXPECT_EQ(NormalizeBic(written), normalized) << "'" << written << "'";
}

TEST(EinvoiceCodes, CreditNoteTypeCodes)
{
    // Blanks around a code are ignored, as " 381 " shows.
    for (const char* code : {"81", "83", "261", "262", "296", "308", "381", "396", "420", "458", "532", " 381 "})
        EXPECT_TRUE(IsCreditNoteTypeCode(code)) << code;
    // The whole code must match: neither the beginning "38" nor the longer "3810" counts, and a
    // blank inside, as in "81 1", is not removed.
    for (const char* code : {"380", "384", "389", "326", "", "3810", "38", "81 1"})
        EXPECT_FALSE(IsCreditNoteTypeCode(code)) << code;
}

TEST(EinvoiceCodes, PaymentMeansNames)
{
    // Codes outside the two named kinds come back as written, so "48" stays "48" and an empty code
    // stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"30", "transfer"},
        {"31", "transfer"},
        {"42", "transfer"},
        {"58", "transfer"},
        {" 58\n", "transfer"},
        {"49", "direct_debit"},
        {"59", "direct_debit"},
        {"48", "48"},
        {"10", "10"},
        {"ZZZ", "ZZZ"},
        {"", ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(PaymentMeansName(code), name) << "'" << code << "'";
    // The enum keeps an empty code (None) apart from a code of another kind (Other).
    EXPECT_EQ(PaymentMeansOf("59"), PaymentMeans::DirectDebit);
    EXPECT_EQ(PaymentMeansOf(""), PaymentMeans::None);
    EXPECT_EQ(PaymentMeansOf("54"), PaymentMeans::Other);
}

} // namespace
