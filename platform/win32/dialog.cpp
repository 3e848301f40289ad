// CDialog on Windows: the window and its controls come from the program's
// in-memory templates, turned into a DLGTEMPLATE for the system's dialog
// manager (control ids as in the template). A modal run is a modeless
// dialog with its owner disabled and the layer's own message loop, so every
// message passes PreTranslateMessage (the tooltip's relay, IsDialogMessage)
// as it does on Linux.
#include "platform/dialog.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/win32/attach.h"
#include "platform/win32/dialog_template.h"
#include "platform/win32/text_fit.h"
#include "platform/win32/wide.h"

namespace
{

using platform::kShowDialogMessage;

// The owner each running modal dialog disabled, given back when it ends.
std::map<const CDialog*, HWND>& DisabledOwners()
{
    static std::map<const CDialog*, HWND> owners;
    return owners;
}

// Enables the owner again while the dialog is still there, so the system
// hands the activation back to it when the dialog goes.
void GiveBackOwner(const CDialog* dialog)
{
    auto it = DisabledOwners().find(dialog);
    if (it == DisabledOwners().end())
        return;
    HWND owner = it->second;
    DisabledOwners().erase(it);
    if (::IsWindow(owner))
        ::EnableWindow(owner, TRUE);
}

void Append(std::vector<BYTE>& out, const void* data, std::size_t size)
{
    const auto* p = static_cast<const BYTE*>(data);
    out.insert(out.end(), p, p + size);
}

void AppendWord(std::vector<BYTE>& out, WORD w)
{
    Append(out, &w, sizeof(w));
}

void AppendString(std::vector<BYTE>& out, const char* utf8)
{
    const std::wstring w = platform::win32::Widen(utf8 ? utf8 : "");
    Append(out, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
}

void AlignDword(std::vector<BYTE>& out)
{
    while (out.size() % 4)
        out.push_back(0);
}

// A decimal resource number ("128"), or 0.
int ResourceNumber(const char* text)
{
    if (!text || !*text)
        return 0;
    int n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9' || n > 0xFFFF)
            return 0;
        n = n * 10 + (*p - '0');
    }
    return n <= 0xFFFF ? n : 0;
}

bool IsIconStatic(const platform::DialogItem& item)
{
    return _stricmp(item.className, "Static") == 0 && (item.style & SS_TYPEMASK) == SS_ICON;
}

// Applies what the template carries beyond the system's DLGTEMPLATE: the
// initial list items, and the program's icons where the module has none.
void ApplyTemplateData(HWND dialog, const platform::DialogTemplate& tpl)
{
    for (const auto& [id, items] : tpl.listItems) {
        HWND list = ::GetDlgItem(dialog, id);
        for (const char* text : items)
            ::SendMessageW(list, CB_ADDSTRING, 0, LPARAM(platform::win32::Widen(text).c_str()));
    }
    HWND child = nullptr;
    std::size_t index = 0;
    for (child = ::GetWindow(dialog, GW_CHILD); child && index < tpl.items.size();
         child = ::GetWindow(child, GW_HWNDNEXT), ++index) {
        const platform::DialogItem& item = tpl.items[index];
        if (!IsIconStatic(item) || ::SendMessageW(child, STM_GETICON, 0, 0))
            continue;
        if (HICON icon = LoadIconA(ResourceNumber(item.text)))
            ::SendMessageW(child, STM_SETICON, WPARAM(icon), 0);
    }
}

struct Creation {
    CDialog* dialog;
    const platform::DialogTemplate* tpl;
};

INT_PTR CALLBACK LayerDialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    const auto* creation = reinterpret_cast<const Creation*>(lParam);
    CDialog* dialog = creation->dialog;
    ApplyTemplateData(hwnd, *creation->tpl);
    platform::win32::FitStaticTexts(hwnd);
    if (!dialog->SubclassWindow(hwnd))
        return TRUE;
    const BOOL setFocus = dialog->OnInitDialog();
    if (::IsWindow(hwnd))
        ::PostMessageW(hwnd, kShowDialogMessage, WPARAM(setFocus), 0);
    // The dialog manager sets no focus now; showing the dialog does.
    return FALSE;
}

} // namespace

namespace platform::win32
{

std::vector<BYTE> BuildDialogTemplate(const platform::DialogTemplate& tpl)
{
    std::vector<BYTE> out;
    DLGTEMPLATE head{};
    // Hidden until the queue reaches the dialog (see kShowDialogMessage).
    head.style = (tpl.style & ~WS_VISIBLE) | (tpl.fontFace ? DS_SETFONT : 0);
    head.dwExtendedStyle = tpl.exStyle;
    head.cdit = WORD(tpl.items.size());
    head.x = short(tpl.x);
    head.y = short(tpl.y);
    head.cx = short(tpl.cx);
    head.cy = short(tpl.cy);
    Append(out, &head, sizeof(head));
    AppendWord(out, 0); // no menu
    AppendWord(out, 0); // the dialog class
    AppendString(out, tpl.caption);
    if (head.style & DS_SETFONT) {
        AppendWord(out, WORD(tpl.pointSize));
        AppendString(out, tpl.fontFace);
    }
    for (const platform::DialogItem& item : tpl.items) {
        AlignDword(out);
        DLGITEMTEMPLATE it{};
        it.style = item.style | WS_CHILD;
        it.dwExtendedStyle = item.exStyle;
        it.x = short(item.x);
        it.y = short(item.y);
        it.cx = short(item.cx);
        it.cy = short(item.cy);
        it.id = WORD(item.id);
        Append(out, &it, sizeof(it));
        AppendString(out, item.className);
        // An icon static names its icon by resource number.
        if (const int number = IsIconStatic(item) ? ResourceNumber(item.text) : 0) {
            AppendWord(out, 0xFFFF);
            AppendWord(out, WORD(number));
        } else {
            AppendString(out, item.text);
        }
        AppendWord(out, 0); // no creation data
    }
    return out;
}

} // namespace platform::win32

namespace
{

HWND CreateFromTemplate(CDialog* dialog, const platform::DialogTemplate& tpl, HWND owner)
{
    const std::vector<BYTE> bytes = platform::win32::BuildDialogTemplate(tpl);
    Creation creation{dialog, &tpl};
    return ::CreateDialogIndirectParamW(platform::win32::Instance(), reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                        owner, &LayerDialogProc, reinterpret_cast<LPARAM>(&creation));
}

} // namespace

intptr_t CDialog::DoModal()
{
    const platform::DialogTemplate* tpl = platform::FindDialogTemplate(int(m_templateId));
    if (!tpl || m_hWnd)
        return -1;
    HWND owner = ModalOwner();
    // The top-level window that owns the dialog is disabled while it runs.
    while (owner && (::GetWindowLongW(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    const bool disableOwner = owner && ::IsWindowEnabled(owner);

    m_ended = false;
    m_result = 0;
    if (disableOwner) {
        ::EnableWindow(owner, FALSE);
        DisabledOwners()[this] = owner;
    }
    HWND hwnd = CreateFromTemplate(this, *tpl, owner);
    if (hwnd && !m_hWnd)
        ::DestroyWindow(hwnd); // not attached: nothing would answer its messages
    if (m_hWnd) {
        m_inModalLoop = true;
        while (!m_ended && m_hWnd) {
            MSG msg;
            const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                // The program is quitting: the outer loop sees it again.
                ::PostQuitMessage(int(msg.wParam));
                break;
            }
            if (got < 0)
                break;
            if (!platform::win32::PreTranslateInput(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        m_inModalLoop = false;
    }
    GiveBackOwner(this);
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (owner && ::IsWindow(owner) && !::GetActiveWindow())
        ::SetActiveWindow(owner);
    return m_hWnd || hwnd ? m_result : -1;
}

BOOL CDialog::Create(CWnd* parent)
{
    const platform::DialogTemplate* tpl = platform::FindDialogTemplate(int(m_templateId));
    if (!tpl || m_hWnd)
        return FALSE;
    m_ended = false;
    CreateFromTemplate(this, *tpl, parent ? parent->m_hWnd : nullptr);
    if (!m_hWnd)
        return FALSE;
    // Shown at once, like the Linux side: the posted request finds it shown.
    MSG msg;
    if (::PeekMessageW(&msg, m_hWnd, kShowDialogMessage, kShowDialogMessage, PM_REMOVE))
        SendMessage(kShowDialogMessage, msg.wParam, 0);
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    // As the system's own EndDialog: the owner first, then the dialog hides,
    // and the activation goes back to the owner.
    GiveBackOwner(this);
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
        const bool wasActive = ::GetActiveWindow() == m_hWnd;
        ShowWindow(SW_HIDE);
        if (wasActive && owner && ::IsWindowEnabled(owner))
            ::SetActiveWindow(owner);
    }
    if (m_inModalLoop)
        ::PostMessageW(nullptr, WM_NULL, 0, 0); // wakes the modal loop
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kShowDialogMessage) {
        if (!m_hWnd || m_ended || ::IsWindowVisible(m_hWnd))
            return 0;
        // A template without a position of its own is centred over its owner
        // (or the screen).
        const platform::DialogTemplate* tpl = platform::FindDialogTemplate(int(m_templateId));
        if (tpl && tpl->x == 0 && tpl->y == 0)
            CenterWindow();
        ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        ::SetForegroundWindow(m_hWnd);
        HWND focus = ::GetFocus();
        if (wParam && (!focus || !::IsChild(m_hWnd, focus)))
            if (HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE))
                ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, WPARAM(first), TRUE);
        ::UpdateWindow(m_hWnd);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CDialog::IsDialogMessage(MSG* msg)
{
    if (!msg || !m_hWnd)
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, msg);
}
