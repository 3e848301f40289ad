// Dragging a link's address out: what the data source offers (MIME types and
// bytes of the 4097-byte block), which effects it allows, the effect the
// parent hears of, the memory failure path, and the layer's data source and
// format registry underneath. The drag runs through the layer's drag
// service seam, which captures the offer and answers with a chosen effect.
#include <QApplication>
#include <QTest>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "linkctrl/prax_link_ctrl.h"
#include "platform/dialog.h"
#include "support/layer_test.h"
#include "support/qt_test.h"
#include "platform/memory.h"
#include "platform/misc.h"
#include "platform/ole.h"
#include "platform/resources.h"

namespace
{

// TestResources and the DragHost constructor share this id; if the two differed, Create would find
// no template to build the dialog from.
constexpr int kTemplateId = 9502;
// DDX_Control looks the link up by this id, so the template's button and DoDataExchange have to
// use the same one.
constexpr int kLinkId = 1000;
const std::string kUrlFormat = "UniformResourceLocator";

// The table is a function-local static, so the address handed to RegisterResources in SetUp stays
// valid for the rest of the run. The template lists an Edit ahead of the link, which gives the
// dialog another place for the focus to rest before a test presses on the link.
const platform::ResourceTable& TestResources()
{
    static const platform::ResourceTable table{
        {},
        {platform::DialogTemplate{kTemplateId,
                                  "Ziehen",
                                  0,
                                  0,
                                  220,
                                  60,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  0,
                                  "MS Sans Serif",
                                  8,
                                  {
                                      {1014, "Edit", "", 10, 35, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0},
                                      {kLinkId, "Button", "", 10, 10, 150, 14, WS_VISIBLE | BS_PUSHBUTTON, 0},
                                  },
                                  {},
                                  {}}},
        {}};
    return table;
}

// A dialog with one link; records the notification codes and values and
// vetoes the codes it is told to.
class DragHost : public CDialog
{
public:
    DragHost() : CDialog(kTemplateId) {}
    // Notifications are recorded here and answered with 0 without reaching CDialog. lParam is read
    // as NMPRAXLINK whatever the code, so a control added to the template must send that structure
    // too.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* nm = reinterpret_cast<NMPRAXLINK*>(lParam);
            // Recorded before the veto below overwrites nm->value, so notes holds the value the
            // control sent, not the answer it got back.
            notes.emplace_back(nm->hdr.code, nm->value);
            if (vetoes.count(nm->hdr.code))
                nm->value = 0;
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    // Drops the values and keeps the order of arrival, so a test can compare the whole sequence in
    // one go.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto& n : notes)
            codes.push_back(n.first);
        return codes;
    }
    int ValueOf(int code) const
    {
        // The first match wins. A missing code gives -1, which stays distinct from a reported
        // DROPEFFECT_NONE, which is 0.
        for (const auto& n : notes)
            if (n.first == code)
                return n.second;
        return -1;
    }

    CPraxLinkCtrl m_link;
    std::vector<std::pair<int, int>> notes; // code, value
    std::set<int> vetoes;

protected:
    // Start calls m_link's methods right after Create, so this binding has to have happened by the
    // time Create returns.
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kLinkId, m_link); }
};

class LinkDrag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::RegisterResources(&TestResources());
        // Counted before any dialog exists; TearDown expects exactly this number again.
        m_liveBlocks = platform::test::LiveGlobalBlocks();
        // The lambda reads answer when the drag happens, so a test may change it between drags.
        // The service that was installed before is kept for TearDown to put back.
        m_oldDrag = platform::SetDragService([this](const platform::DragRequest& r) {
            offers.push_back(r);
            return answer;
        });
        m_oldBeep = platform::SetBeepService([this](UINT type) { beeps.push_back(type); });
    }
    void TearDown() override
    {
        // The dialog goes first, while the test's services are still installed and before the
        // blocks are counted, so whatever it releases on destruction is included in the leak
        // check.
        host.reset();
        platform::SetDragService(std::move(m_oldDrag));
        platform::SetBeepService(std::move(m_oldBeep));
        // This variable of QTest is global. A press without a matching release leaves its button
        // recorded there, and the next test would start with it held down.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        EXPECT_EQ(platform::test::LiveGlobalBlocks(), m_liveBlocks) << "drag block leaked";
    }

    void Start(const char* text, const char* url)
    {
        // Assigning a new host destroys the one from the previous case, so a loop may call Start
        // repeatedly. The old dialog is gone before the new window is created.
        host = std::make_unique<DragHost>();
        ASSERT_TRUE(host->Create());
        host->m_link.SetLinkText(text);
        host->m_link.SetURL(url);
        link = platform::test::WidgetOfHandle(host->m_link.m_hWnd);
        ASSERT_TRUE(QTest::qWaitForWindowActive(platform::test::WidgetOfHandle(host->m_hWnd)));
        // repaint() paints at once instead of queueing the work, so the rectangle read next is
        // taken after the link has been drawn with its new text.
        link->repaint();
        const CRect& rc = host->m_link.GetTextRect();
        // Two pixels inside the left edge at mid-height: a rectangle with left 0, top 4 and bottom
        // 18 gives the point (2, 11).
        onText = QPoint(rc.left + 2, (rc.top + rc.bottom) / 2);
        // Creation and activation send notifications of their own. With those dropped, the
        // NM_SETFOCUS the tests expect first is the one caused by their press.
        host->notes.clear();
    }

    // Presses `button` at `from` and moves by at least the drag distance.
    void Drag(Qt::MouseButton button, QPoint from)
    {
        // No release is sent here. The caller either sends one or resets qtestMouseButtons, or the
        // button stays recorded as held.
        QTest::mousePress(link, button, {}, from);
        // The move is purely horizontal and exactly SM_CXDRAG long: with a value of 4, a press at
        // (2, 11) moves to (6, 11). The tests look at offers straight afterwards, so the drag has
        // to run within this call.
        QTest::mouseMove(link, from + QPoint(GetSystemMetrics(SM_CXDRAG), 0));
    }

    std::unique_ptr<DragHost> host;
    QWidget* link = nullptr;
    QPoint onText;
    std::vector<platform::DragRequest> offers;
    DROPEFFECT answer = DROPEFFECT_COPY;
    std::vector<UINT> beeps;

private:
    std::size_t m_liveBlocks = 0;
    platform::DragService m_oldDrag;
    platform::BeepService m_oldBeep;
};

// The data offered under a MIME type (the text forms) or a registered
// format's name (the blocks).
const std::string& FormatData(const platform::DragRequest& r, const std::string& type)
{
    // Static because the function returns a reference. The text is not empty, so a format that was
    // not offered differs from one offered with empty data.
    static const std::string none = "<not offered>";
    // An entry with a MIME type is matched by that alone; the format name counts just for entries
    // without one. Asking for "UniformResourceLocator" therefore finds the raw block and not a
    // text form made from it.
    for (const auto& f : r.formats)
        if (f.mimeType.empty() ? f.formatName == type : f.mimeType == type)
            return f.data;
    return none;
}

TEST_F(LinkDrag, LeftDragOffersTheAddressBlockAndReportsTheChosenEffect)
{
    const std::string prefix = "https://www.example.org/";
    // The prefix has 24 bytes, so 4976 letters follow it. In the string below, 4071 letters fill
    // up to byte 4094; a plain cut at 4096 would keep the first byte of the two-byte character and
    // lose the second, hence the expected 4095.
    const std::string longUrl = prefix + std::string(5000 - prefix.size(), 'a');
    // "ä" takes bytes 4095 and 4096: the cut goes before it.
    const std::string umlautAtTheLimit = prefix + std::string(4095 - prefix.size(), 'b') + "\xC3\xA4" + "cc";
    const struct {
        const char* name;
        std::string text;
        std::string url;
        std::string carried;
    } cases[] = {
        {"the URL", "Verweis", "https://host/p?a=1&b=2", "https://host/p?a=1&b=2"},
        {"the link text when the URL is empty", "www.example.org", "", "www.example.org"},
        {"a 5000-byte URL cut to 4096 bytes", "Lang", longUrl, longUrl.substr(0, 4096)},
        {"never a cut inside a character", "Umlaut", umlautAtTheLimit, umlautAtTheLimit.substr(0, 4095)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so the previous case's offer must go before the
        // count of one is checked.
        offers.clear();
        Start(c.text.c_str(), c.url.c_str());
        Drag(Qt::LeftButton, onText);
        ASSERT_EQ(offers.size(), 1u);
        const platform::DragRequest& offer = offers[0];
        // DROPEFFECT_MOVE is absent: a left drag never lets the target move the address.
        EXPECT_EQ(offer.allowed, DROPEFFECT_LINK | DROPEFFECT_COPY | DROPEFFECT_SCROLL);
        ASSERT_EQ(offer.formats.size(), 3u);
        // In a URI list each entry ends with CR LF, so the text form gains two bytes that
        // text/plain does not have.
        EXPECT_EQ(FormatData(offer, "text/uri-list"), c.carried + "\r\n");
        EXPECT_EQ(FormatData(offer, "text/plain"), c.carried);
        std::string block = c.carried;
        block.resize(CPraxLinkCtrl::kUrlBlockSize, '\0');
        EXPECT_EQ(FormatData(offer, kUrlFormat), block);

        EXPECT_EQ(host->Codes(), (std::vector<int>{NM_SETFOCUS, PLN_MOUSEENTER, PLN_BEGINDRAG, PLN_ENDDRAG}));
        EXPECT_EQ(host->ValueOf(PLN_ENDDRAG), int(DROPEFFECT_COPY));
        // The release that ended the drag opens nothing.
        QTest::mouseRelease(link, Qt::LeftButton, {}, onText);
        EXPECT_EQ(host->Codes().size(), 4u);
        EXPECT_TRUE(beeps.empty());
    }
}

TEST_F(LinkDrag, EndDragCarriesWhatTheTargetChoseWithinTheOffer)
{
    // The service returns chosen unchanged, so any filtering happens between it and the
    // notification. Move is not among the effects a left drag allows and is reported as 0, the
    // same as no drop.
    const struct {
        const char* name;
        DROPEFFECT chosen;
        int reported;
    } cases[] = {
        {"copy", DROPEFFECT_COPY, int(DROPEFFECT_COPY)},
        {"link", DROPEFFECT_LINK, int(DROPEFFECT_LINK)},
        {"nobody took the drop", DROPEFFECT_NONE, 0},
        {"move was not offered", DROPEFFECT_MOVE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.chosen;
        Start("Verweis", "https://www.example.org/");
        Drag(Qt::LeftButton, onText);
        QTestPrivate::qtestMouseButtons = Qt::NoButton; // the drag loop took the release
        EXPECT_EQ(host->ValueOf(PLN_ENDDRAG), c.reported);
    }
}

TEST_F(LinkDrag, RightDragOffersEveryEffectAndNoData)
{
    // The same answer counts as 0 in a left drag; here move is among the allowed effects and
    // reaches the parent as it is.
    answer = DROPEFFECT_MOVE;
    Start("Verweis", "https://www.example.org/");
    Drag(Qt::RightButton, onText);
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK | DROPEFFECT_SCROLL);
    // With no formats in the request, a right drag carries just its effects and does not need the
    // memory block.
    EXPECT_TRUE(offers[0].formats.empty());
    EXPECT_EQ(host->Codes(), (std::vector<int>{NM_SETFOCUS, PLN_MOUSEENTER, PLN_BEGINRDRAG, PLN_ENDRDRAG}));
    EXPECT_EQ(host->ValueOf(PLN_ENDRDRAG), int(DROPEFFECT_MOVE));
}

TEST_F(LinkDrag, OnlyAPressInsideTheTextRectangleArmsADrag)
{
    Start("Verweis", "https://www.example.org/");
    const CRect rc = host->m_link.GetTextRect();
    // The right and bottom edges are exclusive: with right at 50, column 49 still arms a drag and
    // column 50 does not. One dialog serves all four presses.
    const struct {
        const char* name;
        QPoint press;
        bool drags;
    } cases[] = {
        {"top left corner", QPoint(rc.left, rc.top), true},
        {"bottom right corner", QPoint(rc.right - 1, rc.bottom - 1), true},
        {"just right of it", QPoint(rc.right, rc.top + 2), false},
        {"just below it", QPoint(rc.left + 2, rc.bottom), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offers.clear();
        Drag(Qt::LeftButton, c.press);
        // Ends the press in both outcomes, so the next case starts with no button down.
        QTest::mouseRelease(link, Qt::LeftButton, {}, c.press);
        EXPECT_EQ(offers.size(), c.drags ? 1u : 0u);
    }
}

TEST_F(LinkDrag, NoMemoryForTheBlockBeepsAndDragsNothing)
{
    // The cases hold pointers to the layer's failure switches, so both failures run through the
    // same steps and must look the same to the parent.
    const struct {
        const char* name;
        void (*fail)(bool);
    } cases[] = {
        {"allocation fails", platform::test::SetGlobalAllocFailure},
        {"locking fails", platform::test::SetGlobalLockFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        beeps.clear();
        Start("Verweis", "https://www.example.org/");
        // Switched on after Start, so building the dialog is unaffected, and off again before the
        // checks, so a failed expectation cannot leave the layer failing for later tests.
        c.fail(true);
        Drag(Qt::LeftButton, onText);
        c.fail(false);
        EXPECT_TRUE(offers.empty());
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
        // The parent hears of the beginning because that notification precedes the allocation. No
        // PLN_ENDDRAG follows, as the drag service was never called.
        EXPECT_EQ(host->Codes(), (std::vector<int>{NM_SETFOCUS, PLN_MOUSEENTER, PLN_BEGINDRAG}));
        // The press is over: its release opens nothing.
        QTest::mouseRelease(link, Qt::LeftButton, {}, onText);
        EXPECT_EQ(host->Codes().size(), 3u);
    }
}

// ---------------------------------------------------------------------------
// The layer underneath

HGLOBAL BlockWith(const std::string& bytes)
{
    // The size comes from the string and not from a terminator, so zeros inside the bytes are
    // copied too. The caller owns the handle until it passes it to CacheGlobalData.
    HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

TEST(ClipboardFormats, ANameKeepsItsIdWhateverItsCase)
{
    const UINT url = RegisterClipboardFormatA("UniformResourceLocator");
    // Registered formats take their ids from 0xC000 to 0xFFFF, which also fits the 16-bit
    // CLIPFORMAT. Zero is the failure value, returned below for an empty and a null name.
    EXPECT_GE(url, 0xC000u);
    EXPECT_LE(url, 0xFFFFu);
    EXPECT_EQ(RegisterClipboardFormatA("uniformresourcelocator"), url);
    const UINT other = RegisterClipboardFormatA("Zalvimo Test Format");
    EXPECT_NE(other, url);
    EXPECT_EQ(RegisterClipboardFormatA("Zalvimo Test Format"), other);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
    EXPECT_EQ(RegisterClipboardFormatA(nullptr), 0u);
}

TEST(DataSource, OwnsItsBlocksAndTranslatesThemIntoMimeTypes)
{
    const std::size_t live = platform::test::LiveGlobalBlocks();
    std::vector<platform::DragRequest> offers;
    // The lambda refers to the local vector, so the old service has to be put back before this
    // test returns.
    platform::DragService old = platform::SetDragService([&](const platform::DragRequest& r) {
        offers.push_back(r);
        return DROPEFFECT_LINK;
    });
    ASSERT_TRUE(AfxOleInit());
    {
        COleDataSource source;
        const CLIPFORMAT url = CLIPFORMAT(RegisterClipboardFormatA("UniformResourceLocator"));
        const CLIPFORMAT other = CLIPFORMAT(RegisterClipboardFormatA("Zalvimo Test Format"));
        // The explicit length keeps the terminating zero: 20 characters and the zero make 21
        // bytes.
        source.CacheGlobalData(url, BlockWith(std::string("https://old.example/\0", 21)));
        // A second block under the same format replaces (and frees) the first.
        source.CacheGlobalData(url, BlockWith(std::string("https://a.example/\r\nfile:///x\0rest", 34)));
        source.CacheGlobalData(other, BlockWith("xyz"));
        // A null handle neither replaces nor removes the block cached before it; the data checked
        // below is still that of the second block.
        source.CacheGlobalData(url, nullptr);
        // Three real blocks went in and two remain, one per format.
        EXPECT_EQ(platform::test::LiveGlobalBlocks(), live + 2);

        EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_LINK), DROPEFFECT_LINK);
        ASSERT_EQ(offers.size(), 1u);
        const auto& f = offers[0].formats;
        // The URL format yields two text forms and its raw block, the other format just its block.
        ASSERT_EQ(f.size(), 4u);
        // A line break in the text cannot add a second entry to the list.
        EXPECT_EQ(f[0].mimeType, "text/uri-list");
        EXPECT_EQ(f[0].data, "https://a.example/\r\n");
        EXPECT_EQ(f[1].mimeType, "text/plain");
        // The text ends at the first zero, after 29 of the 34 bytes; "rest" appears in the raw
        // block alone. The URI list stops earlier still, at the line break after 18 bytes.
        EXPECT_EQ(f[1].data, "https://a.example/\r\nfile:///x");
        EXPECT_EQ(f[2].mimeType, "");
        EXPECT_EQ(f[2].formatName, kUrlFormat);
        EXPECT_EQ(f[2].data, std::string("https://a.example/\r\nfile:///x\0rest", 34));
        EXPECT_EQ(f[3].formatName, "Zalvimo Test Format");
        EXPECT_EQ(f[3].data, "xyz");
    }
    // The source has gone out of scope, and with it the two blocks it still held.
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), live);
    platform::SetDragService(std::move(old));
}

} // namespace
