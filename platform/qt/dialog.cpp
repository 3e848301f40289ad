// CDialog, the dialog manager and building a dialog from its template.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/qt/backend.h"

using namespace platform::qt;

namespace {

// Shows the dialog once the queue reaches it, so a close request posted
// during initialisation ends the dialog before it ever appears.
constexpr UINT kShowDialog = 0x8001;

bool IsTabStop(HWND h, QWidget* dialog)
{
    QWidget* w = Nat(h)->widget;
    return w && (Rec(h)->style & WS_TABSTOP) && w->isVisibleTo(dialog) && w->isEnabled();
}

QWidget* MakeControl(const platform::DialogItem& item, QWidget* parent, WidgetKind& kind)
{
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    const QString cls = QString::fromLatin1(item.className).toLower();
    if (cls == QLatin1String("edit")) {
        kind = WidgetKind::Edit;
        auto* e = new QLineEdit(parent);
        e->setFrame(item.style & WS_BORDER);
        e->setReadOnly(item.style & ES_READONLY);
        e->setText(text);
        return e;
    }
    if (cls == QLatin1String("combobox")) {
        kind = WidgetKind::ComboBox;
        auto* c = new QComboBox(parent);
        c->setEditable(false);
        return c;
    }
    if (cls == QLatin1String("button")) {
        switch (item.style & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX: {
            kind = WidgetKind::CheckBox;
            auto* b = new QCheckBox(text, parent);
            b->setProperty("zalvimoText", text);
            return b;
        }
        case BS_GROUPBOX: {
            kind = WidgetKind::GroupBox;
            auto* g = new QGroupBox(text, parent);
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            g->setFocusPolicy(Qt::NoFocus);
            return g;
        }
        default: {
            kind = WidgetKind::PushButton;
            auto* b = new QPushButton(text, parent);
            b->setAutoDefault(false);
            b->setDefault(false);
            b->setProperty("zalvimoText", text);
            b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
            return b;
        }
        }
    }
    // Static controls: text, icon. They let mouse input through to the
    // dialog beneath, as statics without the notify style do.
    if ((item.style & SS_TYPEMASK) == SS_ICON) {
        kind = WidgetKind::Icon;
        auto* l = new QLabel(parent);
        HICON icon = LoadIconA(text.toInt());
        l->setPixmap(IconFromHandle(icon).pixmap(32, 32));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setProperty("zalvimoText", text);
        l->setFocusPolicy(Qt::NoFocus);
        if (!(item.style & SS_NOTIFY))
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    }
    kind = WidgetKind::StaticText;
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(((item.style & SS_TYPEMASK) == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    l->setProperty("zalvimoText", text);
    l->setFocusPolicy(Qt::NoFocus);
    if (item.exStyle & WS_EX_CLIENTEDGE)
        l->setContentsMargins(2, 2, 2, 2);
    if (!(item.style & SS_NOTIFY))
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

void ConnectNotifications(HWND h)
{
    QWidget* w = Nat(h)->widget;
    auto notify = [h](UINT code) { SendNotification(h, code); };
    switch (Rec(h)->kind) {
    case WidgetKind::Edit:
        QObject::connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, [notify] { notify(EN_CHANGE); });
        break;
    case WidgetKind::ComboBox:
        QObject::connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged,
                         [notify] { notify(CBN_SELCHANGE); });
        break;
    case WidgetKind::PushButton:
    case WidgetKind::CheckBox:
        QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, [notify] { notify(BN_CLICKED); });
        break;
    default: break;
    }
}

} // namespace

namespace platform::qt {

HWND CreateDialogWindow(CWnd* dialog, const platform::DialogTemplate& tpl, HWND owner)
{
    QWidget* ownerWidget = WidgetOf(owner);
    auto* top = new QWidget(ownerWidget, ownerWidget ? Qt::Dialog : Qt::Window);
    top->setWindowFlags((ownerWidget ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                        ((tpl.style & WS_MINIMIZEBOX) ? Qt::WindowMinimizeButtonHint : Qt::WindowType(0)));
    top->setWindowModality(Qt::ApplicationModal);
    top->setWindowTitle(QString::fromUtf8(tpl.caption));
    top->setAccessibleName(QString::fromUtf8(tpl.caption));
    top->setFont(DialogFont());
    top->setAttribute(Qt::WA_DeleteOnClose, false);
    const QRect size = DialogUnitsToPixels(0, 0, tpl.cx, tpl.cy);
    top->setFixedSize(size.width(), size.height());
    if (ownerWidget) {
        QRect d = DialogUnitsToPixels(tpl.x, tpl.y, 0, 0);
        top->move(ownerWidget->mapToGlobal(QPoint(0, 0)) + d.topLeft());
    }

    HWND h = RegisterWindow(top, nullptr, 0, tpl.style, tpl.exStyle, WidgetKind::Window);
    Rec(h)->font = DialogFontHandle();
    dialog->SubclassWindow(h);

    std::vector<QWidget*> widgets;
    for (const auto& item : tpl.items) {
        WidgetKind kind = WidgetKind::StaticText;
        QWidget* w = MakeControl(item, top, kind);
        w->setFont(DialogFont());
        w->setGeometry(DialogUnitsToPixels(item.x, item.y, item.cx, item.cy));
        if (kind == WidgetKind::ComboBox) {
            // The template height includes the dropped list.
            QRect r = DialogUnitsToPixels(item.x, item.y, item.cx, 14);
            w->setGeometry(r);
        }
        if (kind == WidgetKind::StaticText && item.cy <= 10 && (item.style & SS_TYPEMASK) == SS_LEFT) {
            // A one-line label whose text is wider in this font than in the
            // original one grows to the right instead of being cut off.
            auto* label = static_cast<QLabel*>(w);
            label->setWordWrap(false);
            const int needed = label->sizeHint().width();
            if (needed > w->width())
                w->resize(needed, w->height());
        }
        if (kind == WidgetKind::Edit || kind == WidgetKind::ComboBox || kind == WidgetKind::PushButton ||
            kind == WidgetKind::CheckBox)
            w->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        w->setVisible(item.style & WS_VISIBLE);
        if (item.style & WS_DISABLED)
            w->setEnabled(false);
        HWND child = RegisterWindow(w, h, item.id, item.style | WS_CHILD, item.exStyle, kind);
        ConnectNotifications(child);
        widgets.push_back(w);
    }
    // The first control of the template is the top of the stacking order.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        (*it)->raise();
    QWidget* prev = nullptr;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (!(tpl.items[i].style & WS_TABSTOP))
            continue;
        if (prev)
            QWidget::setTabOrder(prev, widgets[i]);
        prev = widgets[i];
    }
    for (const auto& [labelIndex, controlId] : tpl.labels) {
        auto* label = qobject_cast<QLabel*>(widgets.at(std::size_t(labelIndex)));
        for (std::size_t i = 0; i < tpl.items.size(); ++i)
            if (tpl.items[i].id == controlId && label) {
                label->setBuddy(widgets[i]);
                widgets[i]->setAccessibleName(label->text());
            }
    }
    for (const auto& [id, items] : tpl.listItems)
        for (HWND c : Rec(h)->children)
            if (Rec(c)->id == id)
                for (const char* s : items)
                    ::SendMessage(c, CB_ADDSTRING, 0, LPARAM(s));
    return h;
}

} // namespace platform::qt

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {}

CDialog::~CDialog()
{
    if (IsWindow(m_hWnd))
        DestroyWindow();
}

const MessageMap* CDialog::GetMessageMap() const
{
    static const MessageMap map(CWnd::GetMessageMap(),
                                {
                                    msgmap::Command(IDOK, BN_CLICKED, &CDialog::OnOkCommand),
                                    msgmap::Command(IDCANCEL, BN_CLICKED, &CDialog::OnCancelCommand),
                                });
    return &map;
}

intptr_t CDialog::DoModal()
{
    const platform::DialogTemplate* tpl = platform::FindDialogTemplate(int(m_templateId));
    if (!tpl)
        return -1;
    HWND owner = nullptr;
    if (m_pParentWnd)
        owner = m_pParentWnd->m_hWnd;
    else if (CWnd* main = AfxGetMainWnd(); main && main != this)
        owner = main->m_hWnd;
    m_ended = false;
    m_result = 0;
    CreateDialogWindow(this, *tpl, owner);
    if (!IsWindow(m_hWnd))
        return -1;
    // The base initialisation binds the controls; the derived one goes on.
    BOOL setFocus = OnInitDialog();
    if (!m_ended && IsWindow(m_hWnd))
        PostMessage(kShowDialog, WPARAM(setFocus), 0);
    QEventLoop loop;
    m_loop = &loop;
    if (!m_ended)
        loop.exec();
    m_loop = nullptr;
    if (IsWindow(m_hWnd))
        DestroyWindow();
    return m_result;
}

BOOL CDialog::Create(CWnd* parent)
{
    const platform::DialogTemplate* tpl = platform::FindDialogTemplate(int(m_templateId));
    if (!tpl || m_hWnd)
        return FALSE;
    m_ended = false;
    CreateDialogWindow(this, *tpl, parent ? parent->m_hWnd : nullptr);
    if (!IsWindow(m_hWnd))
        return FALSE;
    if (QWidget* w = WidgetOf(m_hWnd))
        w->setWindowModality(Qt::NonModal);
    BOOL setFocus = OnInitDialog();
    if (!m_ended && IsWindow(m_hWnd))
        SendMessage(kShowDialog, WPARAM(setFocus), 0);
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    if (QWidget* w = WidgetOf(m_hWnd))
        w->hide();
    if (m_loop)
        static_cast<QEventLoop*>(m_loop)->quit();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL save)
{
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kShowDialog) {
        QWidget* w = WidgetOf(m_hWnd);
        if (!w || m_ended)
            return 0;
        w->show();
        if (w->property("zalvimoCentreOnShow").toBool()) {
            w->setProperty("zalvimoCentreOnShow", false);
            CenterWindow();
        }
        w->activateWindow();
        QApplication::setActiveWindow(w);
        if (wParam) {
            for (HWND c : Rec(m_hWnd)->children)
                if (IsTabStop(c, w)) {
                    Nat(c)->widget->setFocus(Qt::TabFocusReason);
                    break;
                }
        }
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    return IsDialogMessage(msg);
}

BOOL CDialog::IsDialogMessage(MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN || !IsWindow(m_hWnd))
        return FALSE;
    // Only messages for this dialog or its own controls.
    HWND target = msg->hwnd;
    if (target != m_hWnd && (!IsWindow(target) || Rec(target)->parent != m_hWnd))
        return FALSE;
    QWidget* top = WidgetOf(m_hWnd);
    const bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
    const bool alt = GetAsyncKeyState(VK_MENU) < 0;
    switch (UINT(msg->wParam)) {
    case VK_TAB: {
        if (ctrl || alt)
            return FALSE;
        const bool back = GetAsyncKeyState(VK_SHIFT) < 0;
        std::vector<HWND> stops;
        for (HWND c : Rec(m_hWnd)->children)
            if (IsTabStop(c, top))
                stops.push_back(c);
        if (stops.empty())
            return TRUE;
        HWND focus = ::GetFocus();
        auto it = std::find(stops.begin(), stops.end(), focus);
        std::size_t i;
        if (it == stops.end())
            i = back ? stops.size() - 1 : 0;
        else {
            std::size_t cur = std::size_t(it - stops.begin());
            i = back ? (cur + stops.size() - 1) % stops.size() : (cur + 1) % stops.size();
        }
        WidgetOf(stops[i])->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return TRUE;
    }
    case VK_RETURN: {
        if (alt)
            return FALSE;
        HWND focus = ::GetFocus();
        if (IsWindow(focus) && Rec(focus)->parent == m_hWnd && Rec(focus)->kind == WidgetKind::PushButton) {
            // A control that asks for the key keeps it; a push button is pressed.
            LRESULT code = ::SendMessage(focus, WM_GETDLGCODE, msg->wParam, LPARAM(msg));
            if (code & DLGC_WANTMESSAGE)
                return FALSE;
            if (auto* b = qobject_cast<QAbstractButton*>(Nat(focus)->widget.data()))
                b->click();
            return TRUE;
        }
        HWND ok = nullptr;
        for (HWND c : Rec(m_hWnd)->children)
            if (Rec(c)->id == IDOK)
                ok = c;
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(ok));
        return TRUE;
    }
    case VK_ESCAPE: {
        HWND cancel = nullptr;
        for (HWND c : Rec(m_hWnd)->children)
            if (Rec(c)->id == IDCANCEL)
                cancel = c;
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (!dx || dx->m_bSaveAndValidate || control.m_hWnd)
        return;
    control.SubclassDlgItem(UINT(id), dx->m_pDlgWnd);
}
