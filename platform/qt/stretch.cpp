// StretchDIBits: DIB rows drawn scaled with nearest-pixel sampling.
#include <QImage>
#include <QPainter>

#include "platform/dib_render.h"
#include "platform/gdi.h"
#include "platform/qt/backend.h"

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    if (!info || !bits || usage != DIB_RGB_COLORS || rop != SRCCOPY || destWidth <= 0 || destHeight <= 0)
        return 0;
    // Four bytes a pixel leave no padding between rows, so the renderer can fill the image as one
    // run of destWidth * destHeight values.
    QImage image(destWidth, destHeight, QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    // The caller passes no buffer length; it is worked out from the header, so `bits` must really
    // hold that much.
    const std::size_t bitsSize = platform::DibBitsSize(info->bmiHeader);
    if (!platform::RenderDibScaled(info, bits, bitsSize, xSrc, ySrc, srcWidth, srcHeight, destWidth, destHeight,
                                   reinterpret_cast<std::uint32_t*>(image.bits())))
        return 0;
    QPainter* painter = platform::qt::PainterOf(dc);
    if (!painter)
        return 0;
    painter->drawImage(QPoint(xDest, yDest), image);
    // Success is reported as the number of destination rows, each failure as 0.
    return destHeight;
}
