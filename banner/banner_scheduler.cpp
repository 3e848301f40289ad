/*
 * Keeps one shared list of banner lines and turns each timer tick into a random picture with its
 * link and tooltip. The list is filled once, and the timer starts only if at least one line was
 * accepted. Each tick splits a line afresh, so a missing image leaves the old picture in place.
 */
#include "banner/banner_scheduler.h"

#include <cstdlib>

#include "banner/banner_file.h"
#include "image/jpeg_loader.h"
#include "platform/environment.h"

CArray<CString, CString> BannerList;

void LoadBannerList(IBannerHost& dlg)
{
    EnvironmentInfo env;
    const CString path = env.m_strProgramDir + "banner1.txt";
    if (!FileExists(path))
        return;
    if (!ReadBannerListFile(path, BannerList))
        return;
    if (BannerList.GetSize() > 0)
        dlg.BannerWindow().SetTimer(kBannerTimerId, kFirstBannerDelayMs, nullptr);
}

void ShowRandomBanner(IBannerHost& dlg)
{
    const int n = BannerList.GetSize();
    if (n <= 0)
        return;
    const int i = std::rand() % n;
    const BannerFields fields = SplitBannerLine(BannerList[i]);

    EnvironmentInfo env;
    CString dir = env.m_strProgramDir;
    EnsureTrailingBackslash(dir);
    CString path;
    // A name that would leave the program directory counts as missing.
    if (BannerImagePath(dir, fields.image, path) && FileExists(path)) {
        CPicStatic& pic = dlg.BannerPicture();
        // Cleared before loading, so a failed load leaves null and not a dangling pointer.
        delete pic.m_pDib;
        pic.m_pDib = nullptr;
        if (HGLOBAL block = LoadJpegAsDib(path))
            pic.m_pDib = new _TDIB(block);
        pic.InvalidateRect(nullptr, TRUE);
        pic.m_strURL = fields.url;
        if (CToolTipCtrl* tip = dlg.BannerToolTip())
            tip->UpdateTipText(fields.tooltip, &dlg.BannerWindow(), kBannerToolId);
    }
    if (n == 1)
        return;
    // Reached even when the image was missing, so the rotation goes on.
    dlg.BannerWindow().SetTimer(kBannerTimerId, UINT(fields.displayMs), nullptr);
}
