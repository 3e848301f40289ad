// Dragging data out on Windows: the data object a drop target talks to (its
// formats, its answers, the copies it hands out), the drop source's
// decisions, and the drag service seeing the same request as on Linux. No
// drag loop runs.
#include "platform/types.h"

#include <ole2.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ole.h"
#include "platform/win32/ole_system.h"
#include "support/layer_test.h"

namespace
{

// The block is exactly as long as the string, NULs inside or at its end included. The caller owns
// it until it frees it or hands it to something that takes it over.
HGLOBAL BlockWith(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// The length comes from GlobalSize and not from a terminating NUL, so comparing the result checks
// the block's size and trailing NULs as well. The block stays the caller's.
std::string BytesOf(HGLOBAL block)
{
    const auto* p = static_cast<const char*>(GlobalLock(block));
    std::string bytes(p, GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

class DragData : public ::testing::Test
{
protected:
    // The count is taken after OLE is up, so blocks that its start may allocate do not look like a
    // leak of the test.
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        m_live = platform::test::LiveGlobalBlocks();
    }
    void TearDown() override { EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_live) << "block leaked"; }

    // Registering a name that is already known returns the same number again, so these match what
    // other code in the session gets for the names.
    const CLIPFORMAT m_url = CLIPFORMAT(RegisterClipboardFormatA("UniformResourceLocator"));
    const CLIPFORMAT m_urlWide = CLIPFORMAT(RegisterClipboardFormatA("UniformResourceLocatorW"));
    // The length is given because a plain literal would end at the first NUL: 21 ASCII bytes, two
    // for the UTF-8 "ä", "rz" and both NULs make 27.
    const std::string m_address{"https://example.org/m\xC3\xA4rz\0\0", 27};
    // The address as UTF-16 up to its first NUL, with a NUL.
    const std::wstring m_wide = L"https://example.org/m\u00e4rz";
    // 24 characters and one NUL, at two bytes each, give 50 bytes. It must stay declared after
    // m_wide, since members are initialised in that order.
    const std::string m_wideBytes{reinterpret_cast<const char*>(m_wide.c_str()), (m_wide.size() + 1) * sizeof(wchar_t)};
    const std::string m_text{"Beispiel\0", 9};

private:
    std::size_t m_live = 0;
};

// Two formats go in and four come out: an address also answers as wide text, under its own wide
// name and as CF_UNICODETEXT.
TEST_F(DragData, DataObjectAnswersForItsFormatsWithCopiesOfTheBlocksAndTheWideAddress)
{
    HGLOBAL url = BlockWith(m_address);
    HGLOBAL text = BlockWith(m_text);
    IDataObject* data = platform::win32::NewDataObject({{m_url, url}, {CLIPFORMAT(CF_TEXT), text}});
    // The data object holds copies: the source's blocks may go at once.
    GlobalFree(url);
    GlobalFree(text);
    ASSERT_NE(data, nullptr);

    struct Query {
        const char* name;
        FORMATETC format;
        HRESULT expected;
        const std::string* bytes;
    };
    // Each refused row spoils one field of a request that would otherwise succeed, so the error
    // code tells which field was checked. tymed is a bit mask: the text row passes because memory
    // is among the media it accepts.
    const Query queries[] = {
        {"address", {m_url, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK, &m_address},
        {"text, memory among other media",
         {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM},
         S_OK,
         &m_text},
        {"address as wide text", {m_urlWide, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK, &m_wideBytes},
        {"wide text", {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK, &m_wideBytes},
        {"format not offered", {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, DV_E_FORMATETC, nullptr},
        {"stream only", {m_url, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM}, DV_E_TYMED, nullptr},
        {"icon aspect", {m_url, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL}, DV_E_DVASPECT, nullptr},
        {"one item of several", {m_url, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL}, DV_E_LINDEX, nullptr},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.name);
        FORMATETC format = q.format;
        EXPECT_EQ(data->QueryGetData(&format), q.expected);
        STGMEDIUM medium{};
        ASSERT_EQ(data->GetData(&format, &medium), q.expected);
        // A refused request hands out no medium, so there is nothing to read or free.
        if (q.expected != S_OK)
            continue;
        EXPECT_EQ(medium.tymed, DWORD(TYMED_HGLOBAL));
        // A null pUnkForRelease means that the receiver frees the memory itself, as the GlobalFree
        // calls below do.
        EXPECT_EQ(medium.pUnkForRelease, nullptr);
        EXPECT_EQ(BytesOf(medium.hGlobal), *q.bytes);
        // The receiver owns its copy: changing it leaves the next one alone.
        static_cast<char*>(GlobalLock(medium.hGlobal))[0] = 'X';
        GlobalUnlock(medium.hGlobal);
        STGMEDIUM again{};
        ASSERT_EQ(data->GetData(&format, &again), S_OK);
        EXPECT_EQ(BytesOf(again.hGlobal), *q.bytes);
        GlobalFree(again.hGlobal);
        GlobalFree(medium.hGlobal);
    }

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC listed[8]{};
    ULONG count = 0;
    // S_FALSE says that fewer than the eight requested entries were delivered; S_OK would mean
    // that the array was filled.
    EXPECT_EQ(formats->Next(8, listed, &count), S_FALSE);
    ASSERT_EQ(count, 4u);
    // The formats passed in come first in their given order, then the two derived from the
    // address.
    const CLIPFORMAT order[] = {m_url, CF_TEXT, m_urlWide, CF_UNICODETEXT};
    for (ULONG i = 0; i < count; ++i) {
        EXPECT_EQ(listed[i].cfFormat, order[i]);
        EXPECT_EQ(listed[i].ptd, nullptr);
        EXPECT_EQ(listed[i].dwAspect, DWORD(DVASPECT_CONTENT));
        EXPECT_EQ(listed[i].lindex, -1);
        EXPECT_EQ(listed[i].tymed, DWORD(TYMED_HGLOBAL));
    }
    formats->Release();
    // The pointer starts as a non-null dummy, so the null check below proves that the failing call
    // cleared it.
    formats = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    EXPECT_EQ(formats, nullptr);

    void* other = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IDropSource, &other), E_NOINTERFACE);
    // Zero shows that this was the last reference: neither the enumerator nor the refused
    // QueryInterface left one behind.
    EXPECT_EQ(data->Release(), 0u);
}

TEST_F(DragData, DropSourceDropsOnReleaseOfTheStartingButtonAndCancelsOnEscape)
{
    struct Row {
        const char* name;
        DWORD startButtons;
        BOOL escape;
        DWORD keyState;
        HRESULT expected;
    };
    // Only the button that began the drag counts. With MK_RBUTTON at the start, a key state of
    // MK_LBUTTON alone means that the right button went up, hence a drop. Escape cancels even
    // while that button is held.
    const Row rows[] = {
        {"left held", MK_LBUTTON, FALSE, MK_LBUTTON, S_OK},
        {"left released", MK_LBUTTON, FALSE, 0, DRAGDROP_S_DROP},
        {"left released, right down", MK_LBUTTON, FALSE, MK_RBUTTON, DRAGDROP_S_DROP},
        {"escape", MK_LBUTTON, TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {"right held, left pressed too", MK_RBUTTON, FALSE, MK_RBUTTON | MK_LBUTTON, S_OK},
        {"right released", MK_RBUTTON, FALSE, MK_LBUTTON, DRAGDROP_S_DROP},
        {"no button at the start counts as the left", 0, FALSE, MK_LBUTTON, S_OK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        IDropSource* source = platform::win32::NewDropSource(r.startButtons);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->QueryContinueDrag(r.escape, r.keyState), r.expected);
        EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
        EXPECT_EQ(source->Release(), 0u);
    }
}

TEST_F(DragData, DragServiceSeesRegisteredFormatsByName)
{
    // Windows compares registered format names without regard to case, so this spelling yields the
    // same number.
    EXPECT_EQ(RegisterClipboardFormatA("uniformresourcelocator"), m_url);
    std::vector<platform::DragRequest> offers;
    // The service answers with an effect the source does not allow as well as one it does. Of move
    // and link, only link is also in the allowed copy and link, so DoDragDrop must return link
    // alone.
    platform::DragService old = platform::SetDragService([&](const platform::DragRequest& r) {
        offers.push_back(r);
        return DROPEFFECT_MOVE | DROPEFFECT_LINK;
    });
    {
        COleDataSource source;
        // The source takes over both blocks, so the test does not free them. The inner scope
        // destroys it before TearDown counts the live blocks.
        source.CacheGlobalData(m_url, BlockWith(m_address));
        source.CacheGlobalData(CF_TEXT, BlockWith(m_text));
        EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_LINK), DROPEFFECT_LINK);
    }
    // Put back before the first ASSERT, which could leave the test early while the service still
    // refers to the local offers.
    platform::SetDragService(std::move(old));

    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].allowed, DROPEFFECT_COPY | DROPEFFECT_LINK);
    // The standard text format has no registered name: only the address goes.
    const auto& f = offers[0].formats;
    // The one address goes out three times: as a URI list with CR LF, as plain text, both without
    // the trailing NULs, and as the raw 27 bytes under its Windows name.
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].mimeType, "text/uri-list");
    EXPECT_EQ(f[0].data, "https://example.org/m\xC3\xA4rz\r\n");
    EXPECT_EQ(f[1].mimeType, "text/plain");
    EXPECT_EQ(f[1].data, "https://example.org/m\xC3\xA4rz");
    EXPECT_EQ(f[2].mimeType, "");
    EXPECT_EQ(f[2].formatName, "UniformResourceLocator");
    EXPECT_EQ(f[2].data, m_address);
}

} // namespace
