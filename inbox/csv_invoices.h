#pragma once
// Lists of invoices exported from accounting software as CSV: a header line
// naming the columns (German or English, in any order), fields separated by
// ";" or ",", optionally in double quotes; numbers German ("1.190,00") or
// ISO ("1190.00"), dates German ("16.12.2026") or ISO ("2026-12-16"). A file
// that is not UTF-8 is read as Windows-1252. Each good line becomes one
// invoice record with at most one Skonto term; each bad line one error that
// names its line number. For a payment run a list may also name the payee's
// IBAN and BIC, the currency and the seller's VAT ID.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/invoice.h"

namespace skonto
{

// Largest CSV file read, in bytes.
inline constexpr std::size_t kMaxCsvBytes = 64u << 20;

struct CsvInvoices {
    std::vector<einvoice::Invoice> invoices;
    std::vector<std::string> errors; // German, each names the file (and line)
};

// `name` is the file name used in messages.
CsvInvoices ReadInvoiceCsv(std::string_view bytes, const std::string& name);
CsvInvoices ReadInvoiceCsvFile(const std::string& path);

} // namespace skonto
