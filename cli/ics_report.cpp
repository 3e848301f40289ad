/*
 * Gathers calendar events from each invoice and writes nothing until Finish turns them into one
 * iCalendar document. The outlooks, read errors and totals handed in are ignored here.
 */
#include <ostream>

#include "cli/report.h"
#include "pay/ics.h"

namespace skonto
{

namespace
{

class IcsReport final : public Report
{
public:
    // The stream is kept by reference, so it must outlive the report.
    IcsReport(std::ostream& out, const einvoice::Date& today, int leadDays, pay::State state)
        : m_out(out), m_today(today), m_leadDays(leadDays), m_state(state)
    {
    }

    void Add(const std::string& file, const einvoice::Invoice& invoice, const InvoiceOutlook&) override
    {
        for (pay::CalendarEvent& e : pay::InvoiceEvents(file, invoice, m_today, m_leadDays, m_state))
            m_events.push_back(std::move(e));
    }

    void Finish(const std::vector<FileError>&, const Totals&) override
    {
        // The time stamp is taken once, here, and passed along for the whole document.
        m_out << pay::IcsDocument(m_events, pay::IcsStampNow());
    }

private:
    std::ostream& m_out;
    einvoice::Date m_today;
    int m_leadDays;
    pay::State m_state;
    std::vector<pay::CalendarEvent> m_events;
};

} // namespace

std::unique_ptr<Report> MakeIcsReport(std::ostream& out, const einvoice::Date& today, int leadDays, pay::State state)
{
    return std::make_unique<IcsReport>(out, today, leadDays, state);
}

} // namespace skonto
