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

#include <algorithm>
#include <map>
#include <vector>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/qt/backend.h"
#include "platform/qt/list_view.h"

using namespace platform::qt;

namespace
{

// Dialog units: a drop-down list's field without its list, and the height
// up to which a static text is a one-line label.
constexpr int kComboFieldHeight = 14;
constexpr int kOneLineLabelHeight = 10;

QWidget* MakeControl(const platform::DialogItem& item, QWidget* parent, WidgetKind& kind)
{
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    const QString cls = QString::fromLatin1(item.className).toLower();
    if (cls == QLatin1String("edit")) {
        kind = WidgetKind::Edit;
        auto* e = new QLineEdit(parent);
        e->setFrame(item.style & WS_BORDER);
        SetEditReadOnly(e, item.style & ES_READONLY);
        e->setText(text);
        return e;
    }
    if (cls == QLatin1String("combobox")) {
        kind = WidgetKind::ComboBox;
        auto* c = new QComboBox(parent);
        c->setEditable(false);
        return c;
    }
    if (cls == QLatin1String("syslistview32")) {
        kind = WidgetKind::ListView;
        auto* list = new platform::ListViewWidget(parent);
        if (!(item.style & WS_BORDER) && !(item.exStyle & WS_EX_CLIENTEDGE))
            list->setFrameShape(QFrame::NoFrame);
        return list;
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
        l->setContentsMargins(platform::kClientEdgeWidth, platform::kClientEdgeWidth, platform::kClientEdgeWidth,
                              platform::kClientEdgeWidth);
    if (!(item.style & SS_NOTIFY))
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The size asked for is the frame's; the toolkit's minimum is the client's,
// so it is set again once the window is shown and its frame known.
void ApplyMinimumTrackSize(QWidget* w)
{
    const QSize track = w->property("zalvimoMinTrack").toSize();
    if (!track.isValid())
        return;
    const QSize frame = w->frameGeometry().size() - w->size();
    w->setMinimumSize(std::max(0, track.width() - frame.width()), std::max(0, track.height() - frame.height()));
}
void ConnectNotifications(HWND h)
{
    QWidget* w = Nat(h)->widget;
    auto notify = [h](UINT code) { SendNotification(h, code); };
    switch (Rec(h)->kind) {
    case WidgetKind::Edit:
        QObject::connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, [h, notify] {
            notify(EN_UPDATE);
            if (IsWindow(h))
                notify(EN_CHANGE);
        });
        break;
    case WidgetKind::ComboBox:
        QObject::connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged,
                         [notify] { notify(CBN_SELCHANGE); });
        break;
    case WidgetKind::PushButton:
    case WidgetKind::CheckBox:
        QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, [notify] { notify(BN_CLICKED); });
        break;
    default:
        break;
    }
}

} // namespace

namespace platform::qt
{

namespace
{

// The dialog's own window: a top-level window (or one owned by
// `ownerWidget`, placed relative to it) in the dialog font, of fixed size
// unless its template gives it a sizing frame.
QWidget* MakeDialogFrame(const platform::DialogTemplate& tpl, QWidget* ownerWidget)
{
    // The accessible interfaces are installed, and the frame marked, before
    // anything (a title, a name) could make the frame's interface.
    EnsureStarted();
    auto* top = new QWidget(ownerWidget, ownerWidget ? Qt::Dialog : Qt::Window);
    MarkDialogFrame(top);
    top->setWindowFlags((ownerWidget ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                        ((tpl.style & WS_MINIMIZEBOX) ? Qt::WindowMinimizeButtonHint : Qt::WindowType(0)));
    top->setWindowModality(Qt::ApplicationModal);
    top->setWindowTitle(QString::fromUtf8(tpl.caption));
    top->setAccessibleName(QString::fromUtf8(tpl.caption));
    top->setFont(DialogFont());
    top->setAttribute(Qt::WA_DeleteOnClose, false);
    const QRect size = DialogUnitsToPixels(0, 0, tpl.cx, tpl.cy);
    if (tpl.style & WS_THICKFRAME)
        top->resize(size.width(), size.height());
    else
        top->setFixedSize(size.width(), size.height());
    if (ownerWidget) {
        QRect d = DialogUnitsToPixels(tpl.x, tpl.y, 0, 0);
        top->move(ownerWidget->mapToGlobal(QPoint(0, 0)) + d.topLeft());
    }
    return top;
}

// Creates one template item's control in the dialog and registers it.
QWidget* AddControl(const platform::DialogItem& item, QWidget* top, HWND dialog)
{
    WidgetKind kind = WidgetKind::StaticText;
    QWidget* w = MakeControl(item, top, kind);
    w->setFont(DialogFont());
    w->setGeometry(DialogUnitsToPixels(item.x, item.y, item.cx, item.cy));
    if (kind == WidgetKind::ComboBox) {
        // The template height includes the dropped list.
        QRect r = DialogUnitsToPixels(item.x, item.y, item.cx, kComboFieldHeight);
        w->setGeometry(r);
    }
    if (kind == WidgetKind::StaticText && item.cy <= kOneLineLabelHeight && (item.style & SS_TYPEMASK) == SS_LEFT) {
        // A one-line label whose text is wider in this font than in the
        // original one grows to the right instead of being cut off.
        auto* label = static_cast<QLabel*>(w);
        label->setWordWrap(false);
        const int needed = label->sizeHint().width();
        if (needed > w->width())
            w->resize(needed, w->height());
    }
    if (kind == WidgetKind::Edit || kind == WidgetKind::ComboBox || kind == WidgetKind::PushButton ||
        kind == WidgetKind::CheckBox || kind == WidgetKind::ListView)
        w->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    w->setVisible(item.style & WS_VISIBLE);
    if (item.style & WS_DISABLED)
        w->setEnabled(false);
    HWND child = RegisterWindow(w, dialog, item.id, item.style | WS_CHILD, item.exStyle, kind);
    if (kind == WidgetKind::ListView)
        static_cast<platform::ListViewWidget*>(w)->Attach(child);
    ConnectNotifications(child);
    return w;
}

// Stacking order and Tab order follow the template.
void OrderControls(const platform::DialogTemplate& tpl, const std::vector<QWidget*>& widgets)
{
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
}

bool IsTextStatic(const platform::DialogItem& item)
{
    return QString::fromLatin1(item.className).compare(QLatin1String("static"), Qt::CaseInsensitive) == 0 &&
           (item.style & SS_TYPEMASK) != SS_ICON;
}

// Controls without a text of their own, which take their name from a label.
bool IsField(const platform::DialogItem& item)
{
    const QString cls = QString::fromLatin1(item.className).toLower();
    return cls == QLatin1String("edit") || cls == QLatin1String("combobox") || cls == QLatin1String("syslistview32");
}

// A label's text as read out: "&" marks the mnemonic, "&&" stands for "&".
QString WithoutMnemonic(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        out += text[i];
    }
    return out;
}

// A label names the field it belongs to, for screen readers too: the one the
// template pairs it with, else, as on Windows, the field right after it in the
// template. The name is the label's text without the mnemonic's "&"; buttons
// and check boxes keep their own text.
void ConnectLabels(const platform::DialogTemplate& tpl, const std::vector<QWidget*>& widgets)
{
    std::vector<std::pair<std::size_t, std::size_t>> pairs; // label, field
    std::vector<bool> paired(tpl.items.size(), false);
    for (const auto& [labelIndex, controlId] : tpl.labels)
        for (std::size_t i = 0; i < tpl.items.size(); ++i)
            if (tpl.items[i].id == controlId) {
                pairs.emplace_back(std::size_t(labelIndex), i);
                paired.at(std::size_t(labelIndex)) = paired[i] = true;
            }
    for (std::size_t i = 0; i + 1 < tpl.items.size(); ++i)
        if (!paired[i] && !paired[i + 1] && IsTextStatic(tpl.items[i]) && IsField(tpl.items[i + 1])) {
            pairs.emplace_back(i, i + 1);
            paired[i] = paired[i + 1] = true;
        }
    for (const auto& [labelIndex, fieldIndex] : pairs)
        if (auto* label = qobject_cast<QLabel*>(widgets.at(labelIndex))) {
            label->setBuddy(widgets.at(fieldIndex));
            widgets[fieldIndex]->setAccessibleName(WithoutMnemonic(label->text()));
        }
}

void FillLists(const platform::DialogTemplate& tpl, HWND dialog)
{
    for (const auto& [id, items] : tpl.listItems)
        for (HWND c : Rec(dialog)->children)
            if (Rec(c)->id == id)
                for (const char* s : items)
                    ::SendMessage(c, CB_ADDSTRING, 0, LPARAM(s));
}

} // namespace

HWND CreateDialogWindow(CWnd* dialog, const platform::DialogTemplate& tpl, HWND owner)
{
    QWidget* top = MakeDialogFrame(tpl, WidgetOf(owner));
    HWND h = RegisterWindow(top, nullptr, 0, tpl.style, tpl.exStyle, WidgetKind::Window);
    Rec(h)->font = DialogFontHandle();
    dialog->SubclassWindow(h);

    std::vector<QWidget*> widgets;
    for (const auto& item : tpl.items)
        widgets.push_back(AddControl(item, top, h));
    OrderControls(tpl, widgets);
    ConnectLabels(tpl, widgets);
    FillLists(tpl, h);
    return h;
}

} // namespace platform::qt

namespace
{
std::map<HWND, QEventLoop*>& ModalLoops()
{
    static std::map<HWND, QEventLoop*> loops;
    return loops;
}
} // namespace

namespace platform::toolkit
{

HWND CreateDialogWindow(CWnd* dialog, const platform::DialogTemplate& tpl, HWND owner, bool modal)
{
    HWND h = platform::qt::CreateDialogWindow(dialog, tpl, owner);
    if (QWidget* w = WidgetOf(h); w && !modal)
        w->setWindowModality(Qt::NonModal);
    return h;
}

void RunModalLoop(HWND dialog)
{
    QEventLoop loop;
    ModalLoops()[dialog] = &loop;
    loop.exec();
    ModalLoops().erase(dialog);
}

void EndModalLoop(HWND dialog)
{
    auto it = ModalLoops().find(dialog);
    if (it != ModalLoops().end())
        it->second->quit();
}

void ShowDialog(HWND dialog, HWND focus)
{
    QWidget* w = WidgetOf(dialog);
    if (!w)
        return;
    w->show();
    ApplyMinimumTrackSize(w);
    if (w->property("zalvimoCentreOnShow").toBool()) {
        w->setProperty("zalvimoCentreOnShow", false);
        CWnd::FromHandle(dialog)->CenterWindow();
    }
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (QWidget* f = WidgetOf(focus))
        f->setFocus(Qt::TabFocusReason);
}

void SetMinimumTrackSize(HWND window, int cx, int cy)
{
    QWidget* w = WidgetOf(window);
    if (!w || !w->isWindow())
        return;
    w->setProperty("zalvimoMinTrack", QSize(cx, cy));
    ApplyMinimumTrackSize(w);
}

bool CanTakeTabFocus(HWND control)
{
    QWidget* w = WidgetOf(control);
    QWidget* dialog = w ? w->parentWidget() : nullptr;
    return w && dialog && w->isVisibleTo(dialog) && w->isEnabled();
}

void FocusByTab(HWND control, bool backwards)
{
    if (QWidget* w = WidgetOf(control))
        w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void ClickButton(HWND button)
{
    if (auto* b = qobject_cast<QAbstractButton*>(WidgetOf(button)))
        b->click();
}

} // namespace platform::toolkit
