// The dialog font and dialog units: the system's sans-serif UI font at the
// size whose line height comes closest to the classic dialog font's, and
// templates' units measured in its average character width and height.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/qt/backend.h"

namespace platform::qt
{
namespace
{

constexpr qreal kReferenceDpi = 96.0;
constexpr qreal kReferenceLineHeight = 13.0; // pixels at the reference resolution
constexpr int kSmallestFontPixels = 6;
constexpr int kLargestFontPixels = 40;
constexpr int kFallbackFontPixels = 11;
// A template's x and cx count quarters of the average character width, its
// y and cy eighths of the line height.
constexpr int kHorizontalUnitsPerChar = 4;
constexpr int kVerticalUnitsPerLine = 8;

// The smallest pixel size whose line height comes closest to `wanted`.
// Every size loads a font engine of its own, which is what start-up pays
// for, so only the sizes around the answer are measured: the line height
// grows with the pixel size, so its distance from `wanted` falls and then
// rises, and the first size of the lowest stretch is found by walking up
// over every size no farther away, then down over every size no farther.
int PixelSizeForLineHeight(QFont f, int wanted)
{
    std::map<int, int> heights;
    auto distanceAt = [&](int px) {
        auto [it, fresh] = heights.try_emplace(px, 0);
        if (fresh) {
            f.setPixelSize(px);
            it->second = QFontMetrics(f).height();
        }
        return std::abs(it->second - wanted);
    };
    // A first guess from one measurement: the line height is nearly
    // proportional to the pixel size.
    const int start = std::clamp(wanted, kSmallestFontPixels, kLargestFontPixels);
    distanceAt(start);
    const int heightAtStart = heights[start];
    int px = heightAtStart > 0 ? (start * wanted + heightAtStart / 2) / heightAtStart : kFallbackFontPixels;
    px = std::clamp(px, kSmallestFontPixels, kLargestFontPixels);
    while (px < kLargestFontPixels && distanceAt(px + 1) <= distanceAt(px))
        ++px;
    while (px > kSmallestFontPixels && distanceAt(px - 1) <= distanceAt(px))
        --px;
    return px;
}

} // namespace

QFont DialogFont()
{
    static QFont font = [] {
        QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        const qreal dpi =
            QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : kReferenceDpi;
        const int wanted = int(kReferenceLineHeight * dpi / kReferenceDpi + 0.5);
        f.setPixelSize(PixelSizeForLineHeight(f, wanted));
        return f;
    }();
    return font;
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    static const QSize base = [] {
        QFontMetrics fm(DialogFont());
        int avg =
            (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
        return QSize(avg, fm.height());
    }();
    auto mulDiv = [](int a, int b, int c) { return int((qint64(a) * b + (a >= 0 ? c / 2 : -c / 2)) / c); };
    return QRect(mulDiv(x, base.width(), kHorizontalUnitsPerChar), mulDiv(y, base.height(), kVerticalUnitsPerLine),
                 mulDiv(cx, base.width(), kHorizontalUnitsPerChar), mulDiv(cy, base.height(), kVerticalUnitsPerLine));
}

} // namespace platform::qt
