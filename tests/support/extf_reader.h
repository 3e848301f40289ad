#pragma once
// A written DATEV batch read back field by field, and the checks every batch
// must pass, for the tests of the writer, the command and the window.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "books/datev_text.h"
#include "books/extf.h"
#include "books/payment.h"

namespace extf
{

using books::DocumentField;
using books::kFieldsPerLine;
using books::kHeaderFields;
using books::kMaxBookingText;
using books::kMaxDocumentField;
using books::Payment;
using books::Settings;
using einvoice::Decimal;

// A written batch read back: every line into its fields, quotes taken off.
struct Field {
    std::string value;
    bool quoted = false;
};
using Record = std::vector<Field>;

// Splits the file at CR LF (a bare CR or LF is a fault) and each line at
// ";" outside quotes; a quoted field must be whole and its quotes doubled.
inline std::vector<Record> ReadBack(const std::string& bytes)
{
    std::vector<Record> records;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "the last line has no CR LF";
        const std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? bytes.size() : end + 2;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        Record r(1);
        bool inQuotes = false, afterQuote = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (inQuotes) {
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    r.back().value += '"';
                    ++i;
                } else if (c == '"') {
                    inQuotes = false;
                    afterQuote = true;
                } else {
                    r.back().value += c;
                }
            } else if (c == ';') {
                r.emplace_back();
                afterQuote = false;
            } else {
                EXPECT_FALSE(afterQuote) << "text after a closing quote: " << line;
                if (c == '"') {
                    EXPECT_TRUE(r.back().value.empty()) << line;
                    inQuotes = r.back().quoted = true;
                } else {
                    r.back().value += c;
                }
            }
        }
        EXPECT_FALSE(inQuotes) << line;
        records.push_back(std::move(r));
    }
    return records;
}

inline Decimal Amount(const std::string& field)
{
    const auto d = Decimal::Parse(field, true);
    EXPECT_TRUE(d && d->scale == 2 && field.find(',') == field.size() - 3 && field.find('.') == std::string::npos)
        << "amount '" << field << "'";
    return d.value_or(Decimal{});
}

// The checks every written batch must pass: 31 header fields, 125 per other
// line, amounts positive with a comma and two decimals, "S" everywhere, and
// per Belegfeld 1 (one payment each here) the transfer plus its Skonto
// equal to the amount due.
inline void CheckBatch(const std::string& bytes, const std::vector<Payment>& payments, const Settings& s)
{
    const std::vector<Record> records = ReadBack(bytes);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].size(), std::size_t(kHeaderFields));
    std::map<std::string, Decimal> booked;
    for (std::size_t i = 1; i < records.size(); ++i) {
        ASSERT_EQ(records[i].size(), std::size_t(kFieldsPerLine)) << "line " << i + 1;
        if (i == 1)
            continue;
        const Record& r = records[i];
        const Decimal amount = Amount(r[0].value);
        EXPECT_GT(amount, Decimal{}) << "line " << i + 1;
        EXPECT_EQ(r[1].value, "S");
        EXPECT_TRUE(r[1].quoted && r[10].quoted && r[13].quoted);
        EXPECT_LE(r[10].value.size(), kMaxDocumentField);
        EXPECT_LE(r[13].value.size(), kMaxBookingText);
        EXPECT_EQ(r[9].value.size(), 4u);
        booked[r[10].value] = booked[r[10].value] + amount + (r[12].value.empty() ? Decimal{} : Amount(r[12].value));
        for (int f : {2, 3, 4, 5, 11, 14, 19, 36, 93, 113, 124})
            EXPECT_EQ(r[std::size_t(f)].value, "") << "field " << f + 1;
    }
    if (s.onlyDiscount)
        return;
    for (const Payment& p : payments) {
        if (booked.count(DocumentField(p.number))) {
            EXPECT_EQ(booked[DocumentField(p.number)], p.due) << p.number;
        }
    }
}

} // namespace extf
