#pragma once
// The simple discount calculation: from a gross amount, a discount rate in
// percent and the position of the chosen VAT rate, the gross amount after the
// discount, the discount, the net amount and the VAT it contains.

struct DiscountResult {
    double grossAfter = 0.0; // E
    double discount = 0.0;   // D
    double net = 0.0;        // N
    double vat = 0.0;        // V
};

// Positions in the VAT list "0", "7", "16", "19". 16 % stays for older
// invoices; a first run starts with today's standard rate, 19 %.
inline constexpr int kVatPosition19 = 3;
inline constexpr int kVatPositionFirstRun = kVatPosition19;

// VAT factor for the position selected in the VAT list: 0 → 1.0 ("0"),
// 1 → 1.07 ("7"), 3 → 1.19 ("19"), any other position, no selection (-1)
// included → 1.16, as settings files of earlier versions expect.
double VatFactorForPosition(int pos);

// E = G − (R × G) × 0.01, D = G − E, N = E ÷ f, V = E − N, each operation
// rounded to double in exactly this order. Nothing is rounded to cents here.
DiscountResult ComputeDiscount(double gross, double ratePercent, int vatPosition);
