#pragma once
// Whole texts in the system's fonts (platform/win32/text_fit.cpp).

#include <string>

#include "platform/types.h"

namespace platform::win32
{

// Widens or wraps each static text of `dialog` that its font cuts, into the
// free room beside and below it, never over another control.
void FitStaticTexts(HWND dialog);

// The room the header's sort arrow takes beside a sorted column's text.
int SortArrowRoom();

// The width a list column needs to show `heading` whole in the header's font,
// with the sort arrow beside it.
int HeadingWidth(HWND list, const std::wstring& heading);

} // namespace platform::win32
