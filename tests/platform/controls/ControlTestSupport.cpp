// The handler table of the tests' probe control, and picture comparison.

#include "ControlTestSupport.h"

// Messages listed here reach the probe's own handlers. The focus handlers log and then call the
// inherited ones; the others answer or record without passing the message on.
STATION_MESSAGE_MAP_BEGIN(TCoreProbe)
STATION_MESSAGE(WM_SETFOCUS, WMSetFocus)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_HSCROLL, WMHScroll)
STATION_MESSAGE(WM_VSCROLL, WMVScroll)
STATION_MESSAGE_MAP_END

Integer PixelsApart(TBitmap* A, TBitmap* B)
{
    // Checked first, so the loops never read B outside its area.
    if (A->GetWidth() != B->GetWidth() || A->GetHeight() != B->GetHeight())
        return -1;
    Integer apart = 0;
    for (Integer y = 0; y < A->GetHeight(); ++y)
        for (Integer x = 0; x < A->GetWidth(); ++x)
            apart += A->GetCanvas()->GetPixel(x, y) != B->GetCanvas()->GetPixel(x, y);
    return apart;
}
