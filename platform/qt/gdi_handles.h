#pragma once
// What a font and an icon handle are on Qt: the toolkit's font with the
// logical font it was made from, and an icon or a cursor shape. Shared by
// the Qt files that draw with them.
#include <QCursor>
#include <QFont>
#include <QIcon>

#include "platform/gdi.h"

struct HFONT__ {
    QFont font;
    LOGFONT lf;
};

struct HICON__ {
    QIcon icon;
    QCursor cursor;
    bool isCursor = false;
};
