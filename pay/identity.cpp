/*
 * Brings seller names, VAT IDs, invoice numbers and IBANs to normal forms and decides on those
 * forms whether two sellers are one. SellerOf builds the SellerId that SameSeller compares;
 * SameSeller normalises nothing itself, so both its arguments must already be in normal form. Case
 * is folded for ASCII letters only, whatever the locale.
 */
#include "pay/identity.h"

#include "pay/sepa_text.h"

namespace pay
{

namespace
{

bool IsBlank(char c)
{
    // The cast keeps UTF-8 bytes from 0x80 up from counting as blanks where char is signed.
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

std::string NormalVatId(std::string_view vatId)
{
    std::string out;
    for (char c : vatId)
        if (!IsBlank(c) && c != '.' && c != '-')
            out += Upper(c);
    return out;
}

std::string NormalName(std::string_view name)
{
    std::string words;
    for (char c : name) {
        if (c == '&' || c == '+')
            words += " und ";
        else
            words += c;
    }
    std::string out;
    bool gap = false;
    for (char c : SepaText(words)) {
        c = Lower(c);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // A gap turns into a blank only before the next letter or digit, so none is left at
            // either end.
            if (gap && !out.empty())
                out += ' ';
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

std::string NormalNumber(std::string_view number)
{
    // Invoice numbers are ASCII in practice; other characters stay as they are.
    std::string out;
    for (char c : number)
        if (!IsBlank(c))
            out += Lower(c);
    return out;
}

std::string NormalIban(std::string_view iban)
{
    std::string out;
    for (char c : iban)
        if (!IsBlank(c))
            out += Upper(c);
    return out;
}

SellerId SellerOf(std::string_view name, std::string_view vatId, std::string_view iban)
{
    return {NormalVatId(vatId), NormalName(name), NormalIban(iban)};
}

bool SameSeller(const SellerId& a, const SellerId& b)
{
    if (!a.vatId.empty() && a.vatId == b.vatId)
        return true;
    // Two different VAT IDs settle it, even under one name.
    if (!a.vatId.empty() && !b.vatId.empty())
        return false;
    if (!a.name.empty() && a.name == b.name)
        return true;
    const bool anonymous = a.vatId.empty() && a.name.empty() && b.vatId.empty() && b.name.empty();
    return anonymous && !a.iban.empty() && a.iban == b.iban;
}

} // namespace pay
