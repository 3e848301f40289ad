// The banner picture control painted on the offscreen platform and read back
// pixel by pixel.
#include <QImage>

#include <cstring>
#include <functional>

#include "image/pic_static.h"
#include "platform/bitmap_info.h"
#include "platform/memory.h"
#include "support/dialog_fixture.h"
#include "support/layer_test.h"

namespace
{

using PixelFn = std::function<QRgb(int x, int y)>; // top row is y = 0

// A packed DIB block, bottom-up like the loader makes them.
HGLOBAL MakeDib(int w, int h, int bpp, const PixelFn& pixel)
{
    // DIB rows are padded to a multiple of four bytes: 79 pixels at 24 bits are 237 bytes and take
    // 240.
    const int stride = ((w * bpp + 31) / 32) * 4;
    const int colours = bpp == 8 ? 256 : 0;
    const std::size_t size = 40 + 4 * std::size_t(colours) + std::size_t(stride) * std::size_t(h);
    // Zeroed memory leaves the row padding and the fourth byte of each palette entry at 0. The
    // caller owns the returned block until it hands it to a _TDIB.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* p = static_cast<BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = WORD(bpp);
    hdr.biClrUsed = DWORD(colours);
    std::memcpy(p, &hdr, sizeof hdr);
    for (int i = 0; i < colours; ++i) {
        // The palette is a grey ramp, so entry i is grey i and a pixel's grey value can be stored
        // directly as its index.
        p[40 + 4 * i] = p[40 + 4 * i + 1] = p[40 + 4 * i + 2] = BYTE(i);
    }
    BYTE* bits = p + 40 + 4 * colours;
    for (int y = 0; y < h; ++y) {
        // The top row y = 0 lands in the last row of the block.
        BYTE* row = bits + std::size_t(h - 1 - y) * std::size_t(stride);
        for (int x = 0; x < w; ++x) {
            const QRgb c = pixel(x, y);
            if (bpp == 8) {
                row[x] = BYTE(qGray(c));
            } else {
                // 24-bit DIB pixels are stored blue, green, red.
                row[3 * x] = BYTE(qBlue(c));
                row[3 * x + 1] = BYTE(qGreen(c));
                row[3 * x + 2] = BYTE(qRed(c));
            }
        }
    }
    GlobalUnlock(block);
    return block;
}

QRgb Pattern(int x, int y)
{
    // The channels change at different rates along x and y, so swapped channels or a shifted row
    // show up as wrong colours.
    return qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, (x * 5 + y) & 0xFF);
}
QRgb Grey(int x, int y)
{
    QRgb g = BYTE((x * 3 + y * 5) & 0xFF);
    return qRgb(g, g, g);
}

// Nearest-pixel sampling: the source pixel under the destination pixel's centre.
int Source(int i, int dst, int src)
{
    // Halving 158 to 79 takes source pixel 1 for i = 0 and 157 for i = 78. Stretching 40 to 79
    // takes 0 and 39. With equal sizes the result is i itself.
    return int(((2LL * i + 1) * src) / (2LL * dst));
}

class PicStatic : public DialogFixture
{
protected:
    QImage Paint()
    {
        dlg->m_picBanner.InvalidateRect(nullptr, TRUE);
        // The client area lies inside the 2-pixel sunken edge.
        return Item(IDC_BANNER)->grab().toImage().copy(2, 2, 79, 550);
    }
};

TEST_F(PicStatic, ImagesAreStretchedOverTheWholeClientArea)
{
    struct Row {
        const char* name;
        int w, h, bpp;
        QRgb (*pixel)(int, int);
    };
    const Row rows[] = {
        {"79 x 550 copied", 79, 550, 24, Pattern},    {"158 x 1100 halved", 158, 1100, 24, Pattern},
        {"40 x 100 stretched", 40, 100, 24, Pattern}, {"greyscale through the same call", 79, 550, 8, Grey},
        {"greyscale halved", 158, 1100, 8, Grey},
    };
    Start();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The control holds a plain pointer, so the previous image has to be deleted before the
        // next one is put in. The last one is left to the dialog.
        delete dlg->m_picBanner.m_pDib;
        dlg->m_picBanner.m_pDib = new _TDIB(MakeDib(r.w, r.h, r.bpp, r.pixel));
        const QImage img = Paint();
        int wrong = 0;
        for (int y = 0; y < 550; ++y)
            for (int x = 0; x < 79; ++x) {
                QRgb want = r.pixel(Source(x, 79, r.w), Source(y, 550, r.h));
                if (r.bpp == 8)
                    want = qRgb(qGray(want), qGray(want), qGray(want));
                // The mask drops the alpha byte. Mismatches are counted so that a fault gives one
                // message instead of up to 43450.
                if ((img.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PicStatic, WithoutAnImageItPaintsAsAPlainStaticAndFreesTheLastImageOnce)
{
    Start();
    ASSERT_EQ(dlg->m_picBanner.m_pDib, nullptr);
    QImage plain = Paint();
    // Its template text, dark on the dialog background, and nothing else.
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (qGray(plain.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 10);
    // Two points far from the text have the same colour, which shows an even background.
    EXPECT_EQ(plain.pixel(40, 300), plain.pixel(70, 500));

    // Only the difference to this count matters, as other blocks may be alive already.
    const std::size_t before = platform::test::LiveGlobalBlocks();
    dlg->m_picBanner.m_pDib = new _TDIB(MakeDib(10, 10, 24, Pattern));
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), before + 1);
    const QImage painted = Paint();
    EXPECT_EQ(painted.pixel(0, 0) & 0xFFFFFF, Pattern(0, 0) & 0xFFFFFF);
    Close();
    dlg.reset();
    // The block must be gone once the dialog and its control are destroyed.
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), before);
}

TEST_F(PicStatic, MouseInputGoesToTheDialog)
{
    Start();
    QWidget* banner = Item(IDC_BANNER);
    EXPECT_TRUE(banner->testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget* top = Widget(dlg->m_hWnd);
    // childAt() passes over widgets that are transparent for the mouse, so null means that the
    // dialog itself gets the click.
    EXPECT_EQ(top->childAt(banner->geometry().center()), nullptr);
}

} // namespace
