/*
 * Turns one supplier payment into its booking lines. BookPayment first checks that the amounts are
 * known, in range and consistent, then copies a common base line for the transfer and for each VAT
 * rate's part of the discount. SharesInCents sits between the recorded VAT split and those
 * discount lines and makes whole cents that add up exactly to the discount. A refusal at any step
 * drops the lines made so far and returns a reason instead. Nothing is kept between calls.
 */
#include "books/bookings.h"

#include <algorithm>
#include <numeric>

#include "books/datev_text.h"

namespace books
{

namespace
{

using einvoice::Decimal;

// DATEV's Umsatz has ten places before the comma.
const Decimal kMaxAmount{999999999999, 2};
const Decimal kZero{0, 0};

// More than two places pass only if rounding changes nothing: 12.505 fails.
bool IsCents(const Decimal& d)
{
    return d.scale <= 2 || d.Rounded(2) == d;
}

struct Share {
    Decimal rate;
    std::int64_t cents = 0;
};

// The recorded shares in whole cents adding up to `discount`: each share
// rounded down, then the cents left over to the largest remainders (on a tie
// the larger share). None when the shares are negative or lie further from
// the discount than their rounding explains.
std::optional<std::vector<Share>> SharesInCents(const std::vector<VatPart>& split, const Decimal& discount)
{
    struct Part {
        Decimal rate;
        __int128 scaled; // share × 10^18
    };
    constexpr int kScale = 18;
    // Brings a value to 18 places: 1.50 is 150 at scale 2 and becomes 150 × 10^16. Amounts up to
    // kMaxAmount stay near 10^28, far below the limit of __int128.
    const auto scaled = [](const Decimal& d) {
        __int128 v = d.units;
        for (int i = d.scale; i < kScale; ++i)
            v *= 10;
        return v;
    };
    constexpr __int128 kCent = __int128(10000000000000000LL); // 10^16 = one cent at scale 18
    std::vector<Part> parts;
    __int128 total = 0;
    for (const VatPart& v : split) {
        // Must come before scaled(), which relies on these bounds for its range.
        if (v.gross < kZero || v.gross > kMaxAmount || v.gross.scale > kScale || v.rate.scale > kScale)
            return std::nullopt;
        // Parts with the same rate are merged first, so that each rate gets one share and is
        // rounded once.
        if (const auto same = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.rate == v.rate; });
            same != parts.end())
            same->scaled += scaled(v.gross);
        else
            parts.push_back({v.rate, scaled(v.gross)});
        total += scaled(v.gross);
    }
    const __int128 want = scaled(discount);
    const __int128 off = total > want ? total - want : want - total;
    // Less than one cent of difference per rate is accepted, so two rates may be off by just under
    // 2 cents. Refusing an empty list also protects the modulo by order.size() below.
    if (parts.empty() || off >= kCent * __int128(parts.size()))
        return std::nullopt;
    std::vector<Share> shares;
    std::int64_t sum = 0;
    for (const Part& p : parts) {
        shares.push_back({p.rate, std::int64_t(p.scaled / kCent)});
        sum += shares.back().cents;
    }
    const std::int64_t wantCents = std::int64_t(want / kCent);
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    // For a discount of 10.00 with shares 6.666 and 3.334, rounding down gives 666 + 333 = 999;
    // the missing cent goes to the larger remainder, giving 667 and 333. Full ties keep the order
    // of the split. More cents than rates can be missing, hence the wrapping index.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const __int128 ra = parts[a].scaled % kCent, rb = parts[b].scaled % kCent;
        return ra != rb ? ra > rb : parts[a].scaled > parts[b].scaled;
    });
    // Cents over (shares above the discount) come off the largest shares.
    for (std::size_t k = 0; sum < wantCents; ++k, ++sum)
        ++shares[order[k % order.size()]].cents;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return parts[a].scaled > parts[b].scaled; });
    // Shares of 0.02 and 0.02 for a discount of 0.03 become 1 and 2. Shares already at zero are
    // passed over, so none turns negative.
    for (std::size_t k = 0; sum > wantCents; ++k)
        if (shares[order[k % order.size()]].cents > 0) {
            --shares[order[k % order.size()]].cents;
            --sum;
        }
    return shares;
}

} // namespace

Booking BookPayment(const Payment& p, const std::optional<std::string>& creditor, const Settings& s)
{
    Booking b;
    // Clears the lines because the transfer may already be in the list when a discount line fails.
    const auto refuse = [&](std::string why) {
        b.lines.clear();
        b.reason = std::move(why);
        return b;
    };
    // Checked first, so a missing creditor is the reason reported even when other checks would
    // fail too.
    if (!creditor)
        return refuse(kNoCreditor);
    if (!p.discountKnown)
        return refuse("Skonto nicht im Journal verzeichnet: bitte von Hand buchen");
    // Compared before anything is added: the sum of two huge amounts has no value.
    if (p.due > kMaxAmount || p.transferred > kMaxAmount || p.discount > kMaxAmount)
        return refuse("Betrag zu groß für DATEV (höchstens 9999999999,99)");
    if (!IsCents(p.transferred) || !IsCents(p.discount) || !IsCents(p.due) || p.transferred <= kZero ||
        p.discount < kZero || p.transferred + p.discount != p.due)
        return refuse("Überweisung und Skonto ergeben nicht den Rechnungsbetrag: bitte von Hand buchen");

    Line base;
    base.account = *creditor;
    base.date = p.booked;
    base.document = DocumentField(p.number);

    // Converted before Cut, so that the limit applies to the Windows-1252 text.
    const std::string seller = ToWindows1252(p.seller);
    const bool hasDiscount = p.discount > kZero;
    // With the discount column the transfer is written even if onlyDiscount is set, as it carries
    // the discount. With onlyDiscount and no discount, the result has neither lines nor a reason.
    if (s.discountColumn || !s.onlyDiscount) {
        Line t = base;
        t.kind = LineKind::Transfer;
        t.amount = p.transferred.Rounded(2);
        t.contra = s.bank;
        t.text = Cut("Zahlung " + seller, kMaxBookingText);
        if (s.discountColumn && hasDiscount)
            t.discount = p.discount.Rounded(2);
        b.lines.push_back(std::move(t));
    }
    // In column mode the discount already stands in the transfer line; lines of its own would book
    // it twice.
    if (s.discountColumn || !hasDiscount)
        return b;

    std::vector<VatPart> split;
    if (p.split && !p.split->empty())
        split = *p.split;
    else if (s.rateWithoutSplit)
        split = {{*s.rateWithoutSplit, p.discount}};
    else
        return refuse(kNoSplit);
    const auto shares = SharesInCents(split, p.discount);
    if (!shares)
        return refuse("USt-Aufteilung passt nicht zum Skonto: bitte von Hand buchen");
    for (const Share& share : *shares) {
        const auto account = DiscountAccount(s, share.rate);
        // Comes before the test for zero cents, so a rate without an account refuses the payment
        // even if its share is 0.
        if (!account)
            return refuse("kein Skontokonto für USt " + RateText(share.rate) + " %: bitte von Hand buchen");
        if (share.cents == 0)
            continue; // DATEV takes no booking of 0,00
        Line d = base;
        d.kind = LineKind::Discount;
        d.amount = Decimal::FromCents(share.cents);
        d.contra = *account;
        d.rate = share.rate;
        if (s.taxKeys)
            d.taxKey = share.rate == Decimal{19, 0} ? "9" : share.rate == Decimal{7, 0} ? "8" : "";
        d.text = Cut("Skonto USt " + RateText(share.rate) + " % " + seller, kMaxBookingText);
        b.lines.push_back(std::move(d));
    }
    return b;
}

} // namespace books
