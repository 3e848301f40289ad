#pragma once
// The banner rotation on the main dialog: LoadBannerList reads the list once
// at start and arms the banner timer; ShowRandomBanner, run on every tick,
// shows a random banner and arms the timer for its display time.

#include "image/pic_static.h"
#include "platform/carray.h"
#include "platform/controls.h"

// What the rotation needs of the main dialog: its window (timer and tooltip
// tool), its picture control and its tooltip.
class IBannerHost
{
public:
    virtual ~IBannerHost() = default;
    virtual CWnd& BannerWindow() = 0;
    virtual CPicStatic& BannerPicture() = 0;
    virtual CToolTipCtrl* BannerToolTip() = 0;
};

inline constexpr UINT_PTR kBannerTimerId = 2;
inline constexpr UINT kFirstBannerDelayMs = 3000;
inline constexpr UINT_PTR kBannerToolId = 100;

// The accepted lines of "banner1.txt", read once at start.
extern CArray<CString, CString> BannerList;

void LoadBannerList(IBannerHost& dlg);
void ShowRandomBanner(IBannerHost& dlg);
