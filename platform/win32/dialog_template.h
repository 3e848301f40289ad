#pragma once
// The program's dialog templates as the system's DLGTEMPLATE: the dialog
// hidden (it is shown once the queue reaches it), every item a child with
// the template's id, texts in UTF-16, an icon static's text as the icon's
// resource number.

#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

namespace platform::win32
{

std::vector<BYTE> BuildDialogTemplate(const platform::DialogTemplate& tpl);

} // namespace platform::win32
