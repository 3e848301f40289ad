#pragma once
// The statement readers as fuzz entries (see fuzz_readers.h): any bytes end
// in statements or in one error naming the file, never in part. Every amount
// read is one the input writes (a number of its text, two decimals at most
// that are not trailing zeros): the readers copy amounts, they never make
// them up. camt input is also read from inside a ZIP, to the same outcome.
// What is read is then matched against a journal of its own debits: every
// amount booked or returned is one of the statement's, no payment is booked
// twice, and matching again with what was recorded records nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

#include "einvoice/iban.h"
#include "fuzz/fuzz_support.h"
#include "pay/journal.h"
#include "pay/statement_match.h"
#include "statement/statement.h"

namespace zalvimo::fuzz
{

namespace detail
{

// The amounts the text writes: every maximal run of digits and decimal
// marks with at most one mark, in cents, when it has no more than two
// significant decimals.
inline std::set<std::int64_t> WrittenAmounts(std::string_view text, char mark)
{
    std::set<std::int64_t> out;
    const auto part = [&](char c) { return (c >= '0' && c <= '9') || c == mark; };
    for (std::size_t i = 0; i < text.size();) {
        if (!part(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && part(text[end]))
            ++end;
        const std::string_view run = text.substr(i, end - i);
        i = end;
        const std::size_t at = run.find(mark);
        if (std::count(run.begin(), run.end(), mark) > 1 || at == 0)
            continue;
        std::string_view whole = run.substr(0, at), fraction = at == run.npos ? "" : run.substr(at + 1);
        whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
        fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
        if (fraction.size() > 2 || whole.size() > 16)
            continue;
        std::int64_t cents = 0;
        for (char c : whole)
            cents = cents * 10 + (c - '0');
        for (std::size_t k = 0; k < 2; ++k)
            cents = cents * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
        out.insert(cents);
    }
    return out;
}

// The character data of XML as a reader of leaf elements sees it: comments,
// processing instructions and CDATA markers dropped, every tag a blank. Empty
// when the text may hide digits (character references, UTF-16).
inline std::string XmlText(std::string_view xml, bool& usable)
{
    usable = xml.find("&#") == xml.npos && xml.find('\0') == xml.npos && !xml.starts_with("\xFF\xFE") &&
             !xml.starts_with("\xFE\xFF");
    std::string out;
    for (std::size_t i = 0; i < xml.size();) {
        if (xml.substr(i, 4) == "<!--") {
            const std::size_t end = xml.find("-->", i + 4);
            i = end == xml.npos ? xml.size() : end + 3;
        } else if (xml.substr(i, 2) == "<?") {
            const std::size_t end = xml.find("?>", i + 2);
            i = end == xml.npos ? xml.size() : end + 2;
        } else if (xml.substr(i, 9) == "<![CDATA[") {
            const std::size_t end = xml.find("]]>", i + 9);
            const std::size_t stop = end == xml.npos ? xml.size() : end;
            out.append(xml.substr(i + 9, stop - i - 9));
            i = end == xml.npos ? xml.size() : end + 3;
        } else if (xml[i] == '<') {
            const std::size_t end = xml.find('>', i + 1);
            out += ' ';
            i = end == xml.npos ? xml.size() : end + 1;
        } else {
            out += xml[i++];
        }
    }
    return out;
}

inline void CheckAmount(const statement::Amount& a, const std::set<std::int64_t>* written)
{
    FUZZ_CHECK(a.value.scale == 2 && a.value.units >= 0);
    FUZZ_CHECK(a.currency.size() == 3 &&
               std::all_of(a.currency.begin(), a.currency.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    if (written)
        FUZZ_CHECK(written->count(a.value.units) == 1);
}

// What holds for any outcome; `written` the input's amounts, when known.
inline void CheckStatements(const statement::ReadResult& r, const std::string& name,
                            const std::set<std::int64_t>* written)
{
    using namespace statement;
    FUZZ_CHECK(bool(r) == !r.error.has_value());
    if (r.error) {
        FUZZ_CHECK(r.statements.empty());
        FUZZ_CHECK(r.error->message.starts_with("Die Datei '" + name));
        return;
    }
    FUZZ_CHECK(!r.statements.empty());
    for (const Statement& s : r.statements) {
        FUZZ_CHECK(s.file == name || s.file.starts_with(name + ":"));
        FUZZ_CHECK(!s.format.empty() && !s.accountAsWritten.empty());
        FUZZ_CHECK(s.message == Message::Mt940 || s.account == einvoice::NormalizeIban(s.account));
        int number = 0; // entries are numbered in file order
        for (const Entry& e : s.entries) {
            FUZZ_CHECK(e.number > number);
            number = e.number;
            FUZZ_CHECK(e.IsBooked() == (e.statusCode == "BOOK"));
            FUZZ_CHECK(!e.IsBooked() || e.bookingDate.has_value());
            CheckAmount(e.amount, written);
            for (const Batch& b : e.batches)
                if (b.total)
                    CheckAmount(*b.total, written);
            for (const Transaction& t : e.transactions) {
                FUZZ_CHECK(t.endToEndId != "NOTPROVIDED");
                if (t.amount)
                    CheckAmount(*t.amount, written);
                if (!t.returnReason.empty() || t.returnInfo)
                    FUZZ_CHECK(IsReturn(e, t));
            }
        }
        if (s.from && s.to && s.message == Message::Mt940)
            FUZZ_CHECK(*s.from <= *s.to);
    }
}

// The bytes as the only member of a ZIP in memory; empty when libzip fails.
inline std::string Zipped(std::string_view bytes, const char* member)
{
    zip_error_t error;
    zip_error_init(&error);
    std::string out;
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (z) {
        zip_source_keep(target);
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        zip_stat_t st;
        if (s && zip_file_add(z, member, s, 0) >= 0 && zip_close(z) == 0 && zip_source_stat(target, &st) == 0 &&
            zip_source_open(target) == 0) {
            out.resize(std::size_t(st.size));
            if (zip_source_read(target, out.data(), out.size()) != zip_int64_t(out.size()))
                out.clear();
            zip_source_close(target);
        } else {
            zip_discard(z);
        }
    }
    if (target)
        zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

// A journal of one run from the statement's account: a payment for each
// debit's end-to-end id, with its amount; the run's id is the first batch's.
inline std::vector<pay::JournalRow> OwnJournal(const statement::Statement& s)
{
    std::vector<pay::JournalRow> rows;
    std::set<std::string> ids;
    std::string run = "LAUF-1";
    for (const statement::Entry& e : s.entries)
        if (!e.batches.empty() && !e.batches.front().paymentInfoId.empty() && run == "LAUF-1")
            run = e.batches.front().paymentInfoId;
    for (const statement::Entry& e : s.entries)
        for (const statement::Transaction& t : e.transactions) {
            const statement::Amount& a = t.amount ? *t.amount : e.amount;
            if (t.endToEndId.empty() || rows.size() >= 200 || !ids.insert(t.endToEndId).second)
                continue;
            pay::JournalRow r;
            r.date = {2026, 3, 25};
            r.run = run;
            r.execution = einvoice::Date{2026, 3, 26};
            r.reference = t.endToEndId;
            r.seller = "Lieferant";
            r.number = t.endToEndId;
            r.amount = a.value;
            r.iban = "DE89370400440532013000";
            r.payerIban = s.account;
            rows.push_back(std::move(r));
        }
    return rows;
}

inline void CheckMatching(const statement::ReadResult& read)
{
    if (!read || read.statements.size() != 1 || read.statements.front().account.empty())
        return;
    const statement::Statement& s = read.statements.front();
    std::set<std::int64_t> amounts;
    for (const statement::Entry& e : s.entries) {
        amounts.insert(e.amount.value.units);
        for (const statement::Transaction& t : e.transactions)
            if (t.amount)
                amounts.insert(t.amount->value.units);
    }
    std::vector<pay::JournalRow> rows = OwnJournal(s);
    pay::Journal journal;
    std::string error;
    if (!journal.Parse(pay::JournalHeading() + pay::JournalText(rows), "j", error))
        return; // ids a journal row cannot hold
    pay::MatchSettings settings;
    settings.today = {2026, 4, 1};
    const pay::MatchResult first = pay::MatchStatements(read.statements, journal, {}, settings);
    std::set<std::string> booked;
    for (const pay::JournalRow& r : first.rows) {
        FUZZ_CHECK(r.amount.has_value());
        if (r.event == pay::Event::Booked)
            FUZZ_CHECK(booked.insert(r.run + "\n" + r.reference).second);
    }
    for (const auto& b : first.booked)
        FUZZ_CHECK(amounts.count(b.amount.units) == 1);
    for (const auto& r : first.returned)
        FUZZ_CHECK(amounts.count(r.amount.units) == 1);
    rows.insert(rows.end(), first.rows.begin(), first.rows.end());
    pay::Journal after;
    FUZZ_CHECK(after.Parse(pay::JournalHeading() + pay::JournalText(rows), "j", error));
    FUZZ_CHECK(pay::MatchStatements(read.statements, after, {}, settings).rows.empty());
}

} // namespace detail

// The bytes as a file of its own (camt XML or anything else), and as the
// member of a ZIP.
inline int StatementCamt(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const statement::ReadResult plain = statement::ReadStatementBytes(in, "auszug.xml");
    bool usable = false;
    const std::string text = detail::XmlText(in, usable);
    const std::set<std::int64_t> written = detail::WrittenAmounts(text, '.');
    const bool known = usable && !in.starts_with("PK") &&
                       (plain.statements.empty() || plain.statements.front().message != statement::Message::Mt940);
    detail::CheckStatements(plain, "auszug.xml", known ? &written : nullptr);
    detail::CheckMatching(plain);
    if (in.starts_with("PK"))
        return 0;
    const std::string zip = detail::Zipped(in, "a.xml");
    if (zip.empty())
        return 0;
    const statement::ReadResult zipped = statement::ReadStatementBytes(zip, "auszug.zip");
    detail::CheckStatements(zipped, "auszug.zip", known ? &written : nullptr);
    FUZZ_CHECK(bool(plain) == bool(zipped));
    if (plain && zipped) {
        FUZZ_CHECK(plain.statements.size() == zipped.statements.size());
        for (std::size_t i = 0; i < plain.statements.size() && i < zipped.statements.size(); ++i) {
            FUZZ_CHECK(zipped.statements[i].file == "auszug.zip:a.xml");
            FUZZ_CHECK(plain.statements[i].entries.size() == zipped.statements[i].entries.size());
        }
    }
    return 0;
}

// The bytes as an MT940 file.
inline int StatementMt940(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const statement::ReadResult r = statement::ReadStatementBytes(in, "umsatz.sta");
    const std::set<std::int64_t> written = detail::WrittenAmounts(in, ',');
    const bool mt940 = !r.statements.empty() && r.statements.front().message == statement::Message::Mt940;
    detail::CheckStatements(r, "umsatz.sta", mt940 ? &written : nullptr);
    detail::CheckMatching(r);
    return 0;
}

} // namespace zalvimo::fuzz
