// Drawing on Windows: the device contexts, fonts, icons and cursors are
// GDI's own; the layer's classes only wrap them, with UTF-8 texts.
#include "platform/gdi.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/win32/attach.h"
#include "platform/win32/wide.h"

using platform::win32::Widen;

namespace
{

// An icon of the program's resource table drawn at `size` pixels (the
// nearest image), for a module without the icon resource.
HICON IconFromTable(const platform::IconResource& res, int size)
{
    const platform::IconImage* best = nullptr;
    for (const auto& img : res.images)
        if (!best || std::abs(img.size - size) < std::abs(best->size - size))
            best = &img;
    if (!best || best->size <= 0)
        return nullptr;
    const int n = best->size;
    BITMAPV5HEADER bi{};
    bi.bV5Size = sizeof(bi);
    bi.bV5Width = n;
    bi.bV5Height = -n; // top row first, like the table
    bi.bV5Planes = 1;
    bi.bV5BitCount = 32;
    bi.bV5Compression = BI_BITFIELDS;
    bi.bV5RedMask = 0x00FF0000;
    bi.bV5GreenMask = 0x0000FF00;
    bi.bV5BlueMask = 0x000000FF;
    bi.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP color = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    if (!color || !bits)
        return nullptr;
    std::memcpy(bits, best->argb.data(), best->argb.size() * sizeof(std::uint32_t));
    HBITMAP mask = ::CreateBitmap(n, n, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color;
    info.hbmMask = mask;
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(color);
    ::DeleteObject(mask);
    return icon;
}

} // namespace

HICON LoadIconA(int resourceId)
{
    // The module's icon resource first (the one Explorer shows), else the
    // program's table; either way loaded once.
    static std::map<int, HICON> cache;
    auto it = cache.find(resourceId);
    if (it != cache.end())
        return it->second;
    HICON icon = static_cast<HICON>(::LoadImageW(platform::win32::Instance(), MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                                 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    if (!icon)
        if (const platform::IconResource* res = platform::FindIconResource(resourceId))
            icon = IconFromTable(*res, ::GetSystemMetrics(SM_CXICON));
    if (icon)
        cache[resourceId] = icon;
    return icon;
}

HCURSOR LoadCursorA(int systemCursorId)
{
    return ::LoadCursorW(nullptr, MAKEINTRESOURCEW(systemCursorId));
}

HCURSOR LoadCursorA(LPCWSTR systemCursor)
{
    return ::LoadCursorW(nullptr, systemCursor);
}

HCURSOR LoadImageA(HINSTANCE module, LPCWSTR systemCursor, UINT type, int cx, int cy, UINT flags)
{
    return static_cast<HCURSOR>(::LoadImageW(module, systemCursor, type, cx, cy, flags));
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lf)
{
    DeleteObject();
    m_hObject = lf ? ::CreateFontIndirectA(lf) : nullptr;
    return m_hObject != nullptr;
}

BOOL CFont::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    const BOOL ok = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return ok;
}

int CFont::GetLogFont(LOGFONTA* lf) const
{
    return m_hObject && lf ? ::GetObjectA(m_hObject, int(sizeof(*lf)), lf) : 0;
}

// What a device context wraps beyond its HDC: what SelectObject hands
// back. A font the program selected through this CDC comes back as its own
// object; any other font (the context's own) as a stand-in for its handle,
// one per handle, valid as long as the CDC, never owning the font.
struct CDC::Impl {
    PAINTSTRUCT paint{};
    CFont* selected = nullptr;
    HGDIOBJ selectedHandle = nullptr;
    std::map<HGDIOBJ, std::unique_ptr<CFont>> standIns;

    CFont* Replaced(HGDIOBJ old)
    {
        if (selected && old == selectedHandle)
            return selected;
        auto& standIn = standIns[old];
        if (!standIn) {
            standIn = std::make_unique<CFont>();
            standIn->m_hObject = static_cast<HFONT>(old);
        }
        return standIn.get();
    }
    void Forget()
    {
        for (auto& entry : standIns)
            entry.second->m_hObject = nullptr;
        standIns.clear();
        selected = nullptr;
        selectedHandle = nullptr;
    }
    ~Impl() { Forget(); }
};

CDC::CDC() : m_impl(std::make_unique<Impl>()) {}

CDC::~CDC() = default;

int CDC::SaveDC()
{
    return ::SaveDC(m_hDC);
}

BOOL CDC::RestoreDC(int saved)
{
    return ::RestoreDC(m_hDC, saved);
}

COLORREF CDC::SetTextColor(COLORREF c)
{
    return ::SetTextColor(m_hDC, c);
}

COLORREF CDC::SetBkColor(COLORREF c)
{
    return ::SetBkColor(m_hDC, c);
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!font || !font->m_hObject)
        return nullptr;
    HGDIOBJ old = ::SelectObject(m_hDC, font->m_hObject);
    if (!old)
        return nullptr;
    CFont* replaced = m_impl->Replaced(old);
    m_impl->selected = font;
    m_impl->selectedHandle = font->m_hObject;
    return replaced;
}

CSize CDC::GetTextExtent(const CString& text) const
{
    const std::wstring wide = Widen(text.GetString());
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, wide.c_str(), int(wide.size()), &size);
    return CSize(size.cx, size.cy);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rc, const CString& text)
{
    const std::wstring wide = Widen(text.GetString());
    return ::ExtTextOutW(m_hDC, x, y, options, rc, wide.c_str(), UINT(wide.size()), nullptr);
}

void CDC::DrawFocusRect(const RECT* rc)
{
    ::DrawFocusRect(m_hDC, rc);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    return ::DrawIcon(m_hDC, x, y, icon);
}

CDC* platform::DeviceContextOf(HDC dc)
{
    // One wrapper per thread: a handler runs inside one message at a time,
    // and the wrapper never owns the context.
    thread_local CDC wrapper;
    if (wrapper.m_hDC != dc)
        wrapper.impl()->Forget();
    wrapper.m_hDC = dc;
    return &wrapper;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_wnd(wnd)
{
    m_hDC = ::BeginPaint(wnd->m_hWnd, &m_impl->paint);
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_wnd->m_hWnd, &m_impl->paint);
}
