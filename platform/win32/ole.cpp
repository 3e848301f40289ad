// Dragging data out on Windows: a data object over copies of the cached
// blocks, a drop source and the system's drag loop (::DoDragDrop).
#include "platform/win32/ole_system.h"
#include "platform/win32/wide.h"
#include "platform/system.h"

#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace
{

// A copy of `block` the receiver owns; null when memory runs out.
HGLOBAL CopyBlock(HGLOBAL block)
{
    const SIZE_T size = ::GlobalSize(block);
    const void* from = ::GlobalLock(block);
    if (!from)
        return nullptr;
    // A zero-byte request for a movable block would give a discarded block that cannot be locked,
    // so an empty source still gets one byte; the memcpy below then copies nothing.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    void* to = copy ? ::GlobalLock(copy) : nullptr;
    if (to) {
        std::memcpy(to, from, size);
        ::GlobalUnlock(copy);
    } else if (copy) {
        ::GlobalFree(copy);
        // The handle is cleared instead of returning here, so that this failure also passes the
        // unlock of the source block below.
        copy = nullptr;
    }
    ::GlobalUnlock(block);
    return copy;
}

// The text of a block up to its first NUL.
std::string BlockText(HGLOBAL block)
{
    const auto* p = static_cast<const char*>(::GlobalLock(block));
    if (!p)
        return {};
    // The block's size bounds the search, so a text without a NUL is taken whole instead of being
    // read past its end. A block holding "ab", a NUL and "cd" gives "ab".
    const std::size_t size = ::GlobalSize(block);
    const std::string text(p, std::find(p, p + size, '\0'));
    ::GlobalUnlock(block);
    return text;
}

// A block holding `text` with its terminating NUL.
HGLOBAL WideBlock(const std::wstring& text)
{
    // The size is in bytes and counts the terminator: with two-byte wchar_t, four characters take
    // (4 + 1) * 2 = 10 bytes, and an empty text still takes 2.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* to = block ? ::GlobalLock(block) : nullptr;
    if (!to) {
        if (block)
            ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(to, text.c_str(), bytes);
    ::GlobalUnlock(block);
    return block;
}

// The IUnknown part of a COM object with the one interface `Interface`
// (`InterfaceId`): QueryInterface answers for IUnknown and that interface,
// the object starts with one reference and deletes itself at the last
// Release.
template <class Interface, const IID& InterfaceId> class ComObject : public Interface
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) final
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, InterfaceId)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() final { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() final
    {
        // The count is kept in a local because the object, m_refs included, may be gone by the
        // time it is returned.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    // Starts at one for the creator, who must balance it with Release; atomic, so that two threads
    // releasing at once cannot both see zero.
    std::atomic<ULONG> m_refs{1};
};

// Fill runs once, before the object is handed out. After that m_blocks stays as it is, since
// SetData refuses changes, and GetData, QueryGetData and EnumFormatEtc all answer from it.
class DataObject final : public ComObject<IDataObject, IID_IDataObject>
{
public:
    DataObject() = default;
    DataObject(const DataObject&) = delete;
    DataObject& operator=(const DataObject&) = delete;

    // Takes copies of `blocks`, and adds the wide forms of an address; false
    // when memory ran out.
    bool Fill(const platform::win32::CachedBlocks& blocks)
    {
        for (const auto& [format, block] : blocks) {
            HGLOBAL copy = CopyBlock(block);
            if (!copy)
                return false;
            // From here the object owns the copy. When a later block fails, the caller's Release
            // runs the destructor, which frees the copies made so far.
            m_blocks.emplace_back(format, copy);
        }
        const CLIPFORMAT url = CLIPFORMAT(::RegisterClipboardFormatW(L"UniformResourceLocator"));
        const CLIPFORMAT urlWide = CLIPFORMAT(::RegisterClipboardFormatW(L"UniformResourceLocatorW"));
        // The lookup goes through this object's own copies, so it has to come after the loop.
        // Without an address there is nothing to derive, which counts as success.
        HGLOBAL address = Block(url);
        if (!address)
            return true;
        const std::wstring text = platform::win32::Widen(BlockText(address));
        for (const CLIPFORMAT wide : {urlWide, CLIPFORMAT(CF_UNICODETEXT)}) {
            // A cached block wins over the derived one. With only the address cached, both wide
            // formats are added and the object offers three; with CF_UNICODETEXT cached as well,
            // only the wide address is added.
            if (Block(wide))
                continue;
            HGLOBAL block = WideBlock(text);
            if (!block)
                return false;
            m_blocks.emplace_back(wide, block);
        }
        return true;
    }

    // IDataObject
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium)
            return E_INVALIDARG;
        HGLOBAL block = nullptr;
        if (const HRESULT hr = Find(*format, &block); FAILED(hr))
            return hr;
        HGLOBAL copy = CopyBlock(block);
        if (!copy)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        // With no release object named, ReleaseStgMedium frees the block itself, so the receiver
        // owns it and this object keeps its own.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        if (!format)
            return E_INVALIDARG;
        HGLOBAL block = nullptr;
        // Uses the same lookup as GetData, so both accept and refuse the same requests; the block
        // found is not used.
        return Find(*format, &block);
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (!out)
            return E_INVALIDARG;
        // The data does not depend on a target device, and the return value tells the caller that
        // its own format serves as the canonical one.
        out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        // These are the values Find insists on (content aspect, index -1, global memory), so a
        // format taken from the enumerator can be passed straight to GetData.
        for (const auto& entry : m_blocks)
            formats.push_back(FORMATETC{entry.first, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        return ::SHCreateStdEnumFmtEtc(UINT(formats.size()), formats.data(), out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // Private, so the object can end only through Release.
    ~DataObject() override
    {
        for (const auto& entry : m_blocks)
            ::GlobalFree(entry.second);
    }

    HGLOBAL Block(CLIPFORMAT format) const
    {
        for (const auto& [cf, b] : m_blocks)
            if (cf == format)
                return b;
        return nullptr;
    }

    // The first entry with the format decides, and the error names the field that did not fit.
    // `*block` is written only on success.
    HRESULT Find(const FORMATETC& format, HGLOBAL* block) const
    {
        for (const auto& [cf, b] : m_blocks) {
            if (cf != format.cfFormat)
                continue;
            if (format.dwAspect != DVASPECT_CONTENT)
                return DV_E_DVASPECT;
            if (format.lindex != -1)
                return DV_E_LINDEX;
            // tymed is a set of flags: a caller that takes TYMED_HGLOBAL or TYMED_ISTREAM (1 | 4 =
            // 5) is served from global memory.
            if (!(format.tymed & TYMED_HGLOBAL))
                return DV_E_TYMED;
            *block = b;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }

    platform::win32::CachedBlocks m_blocks;
};

class DropSource final : public ComObject<IDropSource, IID_IDropSource>
{
public:
    explicit DropSource(DWORD startButtons)
        : m_button((startButtons & MK_LBUTTON) || !(startButtons & MK_RBUTTON) ? MK_LBUTTON : MK_RBUTTON)
    {
    }
    DropSource(const DropSource&) = delete;
    DropSource& operator=(const DropSource&) = delete;

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override
    {
        // Escape is tested first, so pressing it as the button comes up cancels instead of
        // dropping.
        if (escapePressed)
            return DRAGDROP_S_CANCEL;
        if (!(keyState & m_button))
            return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    ~DropSource() override = default;

    DWORD m_button;
};

// The mouse buttons down now, as MK_* flags.
DWORD ButtonsDown()
{
    DWORD buttons = 0;
    // GetAsyncKeyState reports physical buttons while MK_* flags mean logical ones. With the
    // buttons swapped, the physical right button is the one that sets MK_LBUTTON.
    const bool swapped = ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
    if (::GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) < 0)
        buttons |= MK_LBUTTON;
    if (::GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) < 0)
        buttons |= MK_RBUTTON;
    return buttons;
}

} // namespace

namespace platform::win32
{

bool InitializeOle()
{
    // One flag for each thread, as OLE is initialized per thread. A failure is not remembered, so
    // the next call tries again.
    thread_local bool initialized = false;
    if (!initialized) {
        const HRESULT hr = ::OleInitialize(nullptr);
        initialized = SUCCEEDED(hr);
    }
    return initialized;
}

IDataObject* NewDataObject(const CachedBlocks& blocks)
{
    auto* object = new (std::nothrow) DataObject;
    if (object && !object->Fill(blocks)) {
        // Drops the only reference, which deletes the half-filled object and its copies.
        object->Release();
        return nullptr;
    }
    return object;
}

IDropSource* NewDropSource(DWORD startButtons)
{
    return new (std::nothrow) DropSource(startButtons);
}

DROPEFFECT RunSystemDrag(const CachedBlocks& blocks, DROPEFFECT allowed)
{
    // Other bits, such as DROPEFFECT_SCROLL, are dropped; if nothing is left, no drag starts.
    const DROPEFFECT effects = allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    // OLE starts with the first drag, not with the program.
    if (!effects || !InitializeOle())
        return DROPEFFECT_NONE;
    IDataObject* data = NewDataObject(blocks);
    IDropSource* source = data ? NewDropSource(ButtonsDown()) : nullptr;
    DWORD chosen = DROPEFFECT_NONE;
    // Stands when either object could not be made, so the return below yields DROPEFFECT_NONE.
    HRESULT hr = E_OUTOFMEMORY;
    if (data && source)
        hr = ::DoDragDrop(data, source, effects, &chosen);
    if (source)
        source->Release();
    // Gives up this function's reference only; a target that still holds one keeps the data alive.
    if (data)
        data->Release();
    // `chosen` counts only after a real drop; a cancelled or failed drag reports no effect.
    return hr == DRAGDROP_S_DROP ? chosen : DROPEFFECT_NONE;
}

} // namespace platform::win32

namespace platform::system
{

// Sets the same per-thread flag RunSystemDrag checks, so a later drag on this thread does not
// initialize OLE again.
bool InitializeDrag()
{
    return win32::InitializeOle();
}

std::string ClipboardFormatName(CLIPFORMAT format)
{
    char name[256];
    // Predefined formats such as CF_UNICODETEXT have no registered name; the call returns 0 for
    // them and the result is empty.
    const int n = ::GetClipboardFormatNameA(format, name, int(sizeof name));
    return n > 0 ? std::string(name, std::size_t(n)) : std::string();
}

} // namespace platform::system
