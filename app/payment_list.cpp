// The list of the window "Zahlungsvorschlag": one item per proposal row and
// per unreadable file, filled, sorted by a column, its check boxes going to
// the proposal (which may refuse or ask first), tooltips, and the sum line.
#include <algorithm>

#include "app/payment_dlg.h"
#include "app/payment_parts.h"
#include "calc/number_text.h"
#include "einvoice/messages.h"
#include "pay/calendar.h"
#include "platform/gdi.h"
#include "platform/regional.h"
#include "platform/textcodec.h"

namespace
{

// The columns, in order, with their share of the list's width in percent.
struct Column {
    const char* heading;
    int format;
    int share;
};
constexpr Column kColumns[] = {
    {"Lieferant", LVCFMT_LEFT, 19},    {"Rechnung", LVCFMT_LEFT, 10},
    {"Frist", LVCFMT_LEFT, 9},         {"Ausführung spätestens", LVCFMT_LEFT, 15},
    {"Betrag", LVCFMT_RIGHT, 9},       {"Skonto", LVCFMT_RIGHT, 7},
    {"Überweisung", LVCFMT_RIGHT, 10}, {"Hinweis", LVCFMT_LEFT, 21},
};
constexpr int kColumnCount = int(std::size(kColumns));

// As the dialog writes amounts: the user's decimal mark, thousands grouped.
std::string Amount(const einvoice::Decimal& d)
{
    return FormatNumber(d.ToDouble(), 2, true, true, platform::DecimalMark());
}

std::string DateText(const std::optional<einvoice::Date>& d)
{
    return d ? d->German() : std::string();
}

// Everything the window knows of a row, one line a fact, as the command
// prints it: what it is, where it comes from, whom it pays, and why.
std::string RowDetail(const pay::ProposalRow& r)
{
    // Each fact shown as the text output shows it: names and file names
    // escaped, IBANs in groups of four.
    const auto shown = [](const std::string& s) { return einvoice::ShownText(s); };
    const pay::PlannedInvoice& p = r.plan;
    std::string text = shown(r.supplier) + ", Rechnung " + shown(r.number);
    text += "\nDatei: " + shown(p.file);
    if (!p.payeeName.empty())
        text += "\nEmpfänger: " + shown(p.payeeName);
    if (!p.iban.empty())
        text += "\nIBAN: " + pay::IbanInGroups(p.iban) + (p.bic.empty() ? std::string() : ", BIC " + p.bic);
    if (!r.hint.empty())
        text += "\n" + shown(r.hint);
    // The reason in full: the other file, the earlier run, both IBANs, what is missing.
    if (!p.detail.empty() && p.detail != r.hint)
        text += "\n" + shown(p.detail);
    return text;
}

UINT StateImage(const pay::ProposalRow& row)
{
    return row.checkable ? (row.checked ? 2u : 1u) : 0u;
}

// The order of two rows by a column; 0 when they are equal there.
int CompareRows(const pay::ProposalRow& a, const pay::ProposalRow& b, int column)
{
    const auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
    // Rows without a date come last.
    const auto cmpDate = [&](const std::optional<einvoice::Date>& x, const std::optional<einvoice::Date>& y) {
        if (x && y)
            return cmp(*x, *y);
        return x ? -1 : y ? 1 : 0;
    };
    switch (column) {
    case 0:
        return cmp(a.supplier, b.supplier);
    case 1:
        return cmp(a.number, b.number);
    case 2:
        return cmpDate(a.deadline, b.deadline);
    case 3:
        // "sofort" before every date.
        if (a.immediately != b.immediately)
            return a.immediately ? -1 : 1;
        return cmpDate(a.latestExecution, b.latestExecution);
    case 4:
        return cmp(a.amount, b.amount);
    case 5:
        return cmp(a.discount, b.discount);
    case 6:
        return cmp(a.transfer, b.transfer);
    default:
        return cmp(a.hint, b.hint);
    }
}

// The row's group as planned: a row paid before or with a changed IBAN is
// planned as it would be paid once confirmed, but is not to pay.
int Group(const pay::ProposalRow& r)
{
    return r.needsConfirmation ? int(pay::Decision::Excluded) : int(r.plan.decision);
}

struct SortContext {
    const std::vector<pay::ProposalRow>* rows;
    int column;
    bool ascending;
};

int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM context)
{
    const auto* c = reinterpret_cast<const SortContext*>(context);
    const std::size_t ra = std::size_t(a), rb = std::size_t(b);
    // The files that could not be read stay last, in their order.
    const std::size_t count = c->rows->size();
    if (ra >= count || rb >= count)
        return ra < rb ? -1 : ra > rb ? 1 : 0;
    const pay::ProposalRow& x = (*c->rows)[ra];
    const pay::ProposalRow& y = (*c->rows)[rb];
    // The plan's groups stand in their order whatever the direction: to pay
    // now, later, never.
    if (Group(x) != Group(y))
        return Group(x) < Group(y) ? -1 : 1;
    int r = CompareRows(x, y, c->column);
    if (r == 0)
        r = CompareRows(x, y, 3);
    if (r == 0)
        r = ra < rb ? -1 : ra > rb ? 1 : 0;
    return c->ascending ? r : -r;
}

} // namespace

void CPaymentDlg::SetUpList()
{
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
    CRect rc;
    m_list.GetClientRect(&rc);
    // The shares of the width a vertical scroll bar leaves.
    const int width = std::max(200, int(rc.Width()) - 22);
    for (int i = 0; i < kColumnCount; ++i)
        m_list.InsertColumn(i, kColumns[i].heading, kColumns[i].format, width * kColumns[i].share / 100);
    FitHintColumn();
}

void CPaymentDlg::FitHintColumn()
{
    // "Hinweis" is last: it takes what the other columns leave.
    if (m_list.m_hWnd)
        m_list.SetColumnWidth(kColumnCount - 1, LVSCW_AUTOSIZE_USEHEADER);
}

void CPaymentDlg::FillList()
{
    OwnChangeGuard ownChange(m_inOwnChange);
    const auto& rows = m_proposal.Rows();
    // Drawn once when all rows are in and sorted.
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    m_list.DeleteAllItems();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int item = m_list.InsertItem(int(row), einvoice::ShownText(rows[row].supplier).c_str());
        m_list.SetItemData(item, DWORD_PTR(row));
        ShowRow(item, row, true);
    }
    // A file that could not be read: its name under "Rechnung", why under
    // "Hinweis", no check box.
    for (std::size_t i = 0; i < m_unreadable.size(); ++i) {
        const int item = m_list.InsertItem(int(rows.size() + i), "");
        m_list.SetItemData(item, DWORD_PTR(rows.size() + i));
        m_list.SetItemText(item, 1, einvoice::ShownText(m_unreadable[i].file).c_str());
        m_list.SetItemText(item, 7, einvoice::ShownText(m_unreadable[i].message).c_str());
        m_list.SetItemState(item, INDEXTOSTATEIMAGEMASK(0), LVIS_STATEIMAGEMASK);
    }
    SortList();
    FitHintColumn(); // a vertical scroll bar may have come or gone
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
    UpdateSum();
}

void CPaymentDlg::ShowRow(int item, std::size_t row, bool fresh)
{
    const pay::ProposalRow& r = m_proposal.Rows()[row];
    // A missing figure is "–"; a row paid before shows what was paid until
    // it is checked to be paid again; a credit note has no deadline and no
    // transfer, and its amount a minus sign.
    const auto figure = [](const std::optional<einvoice::Decimal>& d) { return d ? Amount(*d) : std::string("–"); };
    const bool paid = (r.paidDiscount || r.paidAmount) && !r.checked;
    const einvoice::Decimal owed =
        r.creditNote && r.amount > einvoice::Decimal{} ? einvoice::Decimal{} - r.amount : r.amount;
    const std::string texts[kColumnCount] = {
        einvoice::ShownText(r.supplier),
        einvoice::ShownText(r.number),
        r.creditNote ? std::string() : DateText(r.deadline),
        r.creditNote    ? std::string()
        : r.immediately ? std::string("sofort")
                        : DateText(r.latestExecution),
        r.amountMissing ? std::string("–") : Amount(owed),
        paid                                               ? figure(r.paidDiscount)
        : r.checkable && r.discount != einvoice::Decimal{} ? Amount(r.discount)
                                                           : std::string(),
        paid          ? figure(r.paidAmount)
        : r.checkable ? Amount(r.transfer)
                      : std::string(),
        einvoice::ShownText(r.hint),
    };
    // A fresh item has its first text and no others; a shown one changes
    // only where its text does.
    for (int col = fresh ? 1 : 0; col < kColumnCount; ++col)
        if (fresh ? !texts[col].empty() : m_list.GetItemText(item, col).str() != texts[col])
            m_list.SetItemText(item, col, texts[col].c_str());
    const UINT image = INDEXTOSTATEIMAGEMASK(StateImage(r));
    if (m_list.GetItemState(item, LVIS_STATEIMAGEMASK) != image)
        m_list.SetItemState(item, image, LVIS_STATEIMAGEMASK);
}

void CPaymentDlg::SortList()
{
    SortContext context{&m_proposal.Rows(), m_sortColumn, m_sortAscending};
    m_list.SortItems(&CompareItems, DWORD_PTR(&context));
    m_list.SetSortIndicator(m_sortColumn, m_sortAscending);
}

int CPaymentDlg::ItemOfRow(std::size_t row) const
{
    const int count = m_list.GetItemCount();
    for (int item = 0; item < count; ++item)
        if (m_list.GetItemData(item) == DWORD_PTR(row))
            return item;
    return -1;
}

void CPaymentDlg::UpdateSum()
{
    pay::RunTotals totals = m_proposal.Totals();
    std::string text;
    if (totals.InRange()) {
        text = std::to_string(totals.transfers) + (totals.transfers == 1 ? " Überweisung: " : " Überweisungen: ") +
               Amount(totals.amount) + " EUR, Skonto " + Amount(totals.discount) + " EUR";
    } else {
        text = "Die Summe ist zu groß.";
        totals.transfers = 0;
    }
    // The day the bank executes, when it is not the one typed.
    const auto typed = einvoice::Date::ParseGerman(FieldText(m_editExecution));
    if (typed && pay::NextBankDay(*typed, m_state) != *typed)
        text += " – " + pay::MovedExecutionNote(*typed, pay::NextBankDay(*typed, m_state));
    m_staticSum.SetWindowText(text.c_str());
    m_buttonSave.EnableWindow(totals.transfers > 0 && m_journalOk);
}

void CPaymentDlg::OnItemChanging(NMHDR* nm, LRESULT* result)
{
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    *result = FALSE;
    if (m_inOwnChange || !(lv->uChanged & LVIF_STATE) || lv->iItem < 0)
        return;
    if (((lv->uNewState ^ lv->uOldState) & LVIS_STATEIMAGEMASK) == 0)
        return; // selection or focus
    const std::size_t row = std::size_t(m_list.GetItemData(lv->iItem));
    if (row >= m_proposal.Rows().size()) {
        *result = TRUE; // a file that could not be read
        return;
    }
    const pay::ProposalRow& r = m_proposal.Rows()[row];
    const bool check = (lv->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    if (!r.checkable) {
        *result = TRUE;
        return;
    }
    if (check && r.needsConfirmation && !r.checked) {
        // Asked once the list is done with the click.
        *result = TRUE;
        PostMessage(kConfirmRow, WPARAM(row));
    }
}

void CPaymentDlg::OnItemChanged(NMHDR* nm, LRESULT* result)
{
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    *result = 0;
    if (m_inOwnChange || !(lv->uChanged & LVIF_STATE) || lv->iItem < 0)
        return;
    if (((lv->uNewState ^ lv->uOldState) & LVIS_STATEIMAGEMASK) == 0)
        return;
    const std::size_t row = std::size_t(m_list.GetItemData(lv->iItem));
    if (row >= m_proposal.Rows().size())
        return;
    const bool check = (lv->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    m_proposal.SetChecked(row, check);
    OwnChangeGuard ownChange(m_inOwnChange);
    ShowRow(lv->iItem, row); // the proposal has the last word
    UpdateSum();
}

LRESULT CPaymentDlg::OnConfirmRow(WPARAM wParam, LPARAM)
{
    const std::size_t row = std::size_t(wParam);
    if (row >= m_proposal.Rows().size())
        return 0;
    const std::string question = m_proposal.ConfirmationText(row);
    if (MessageBox(question.c_str(), "Zahlungsvorschlag", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    m_proposal.SetChecked(row, true, true);
    OwnChangeGuard ownChange(m_inOwnChange);
    if (const int item = ItemOfRow(row); item >= 0)
        ShowRow(item, row);
    UpdateSum();
    return 0;
}

void CPaymentDlg::OnColumnClick(NMHDR* nm, LRESULT* result)
{
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    *result = 0;
    if (lv->iSubItem < 0 || lv->iSubItem >= kColumnCount)
        return;
    if (lv->iSubItem == m_sortColumn)
        m_sortAscending = !m_sortAscending;
    else {
        m_sortColumn = lv->iSubItem;
        m_sortAscending = true;
    }
    SortList();
}

void CPaymentDlg::OnDoubleClick(NMHDR* nm, LRESULT* result)
{
    *result = 0;
    OpenRow(reinterpret_cast<const NMITEMACTIVATE*>(nm)->iItem);
}

void CPaymentDlg::OnOK()
{
    if (::GetFocus() != m_list.m_hWnd)
        return;
    int item = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (item < 0)
        item = m_list.GetNextItem(-1, LVNI_SELECTED);
    OpenRow(item);
}

void CPaymentDlg::OpenRow(int item)
{
    if (item < 0 || item >= m_list.GetItemCount() || !m_onOpenInvoice)
        return;
    const std::size_t row = std::size_t(m_list.GetItemData(item));
    if (row >= m_proposal.Rows().size())
        return;
    const pay::PlannedInvoice& plan = m_proposal.Rows()[row].plan;
    m_onOpenInvoice(plan.file, plan.invoice);
}

void CPaymentDlg::OnCustomDraw(NMHDR* nm, LRESULT* result)
{
    // Windows draws the list itself: rows without a check box in grey text.
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
    *result = CDRF_DODEFAULT;
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return;
    const std::size_t row = std::size_t(cd->nmcd.lItemlParam);
    if (row >= m_proposal.Rows().size() || !m_proposal.Rows()[row].checkable)
        cd->clrText = GetSysColor(COLOR_GRAYTEXT);
}

std::string CPaymentDlg::ItemTip(int item) const
{
    if (item < 0 || item >= m_list.GetItemCount())
        return {};
    const std::size_t row = std::size_t(m_list.GetItemData(item));
    const auto& rows = m_proposal.Rows();
    if (row < rows.size())
        return RowDetail(rows[row]);
    if (row - rows.size() < m_unreadable.size())
        return einvoice::ShownText(m_unreadable[row - rows.size()].message);
    return {};
}

void CPaymentDlg::OnGetInfoTip(NMHDR* nm, LRESULT* result)
{
    auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(nm);
    *result = 0;
    const std::string text = ItemTip(tip->iItem);
    if (tip->pszText && tip->cchTextMax > 0) {
        // Cut to the buffer before a character, never inside one.
        const std::size_t n = Utf8SafePrefixLength(text, std::size_t(tip->cchTextMax - 1));
        text.copy(tip->pszText, n);
        tip->pszText[n] = '\0';
    }
}
