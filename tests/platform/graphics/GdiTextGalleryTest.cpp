// A gallery of text output kept as a reference image: faces and sizes,
// styles, alignment marks, rotation, backgrounds and DrawText layouts.
// Compared with a tolerance, as glyph rendering may move by a pixel.

#include "GdiTextTestSupport.h"

#include "platform/rtl/Math.h"

#include <string>

namespace {

// Paints one 480 by 360 sheet of text samples and compares it with the reference named
// "text-gallery". GalleryMark puts a red cross on the reference point of the aligned and the
// rotated samples, so the picture shows how the text lies around it. The samples share one DC, so
// font, alignment and background settings last until a later step changes them; moving a block can
// alter those after it.
void GalleryMark(HDC DC, int X, int Y)
{
    // Right and bottom are exclusive, so each arm is 9 pixels long with the point (X, Y) in the
    // middle.
    const RECT h = {X - 4, Y, X + 5, Y + 1};
    const RECT v = {X, Y - 4, X + 1, Y + 5};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(DC, &h, red);
    FillRect(DC, &v, red);
    DeleteObject(red);
}

TEST(GdiTextGallery, MatchesReference)
{
    TTextSurface surface(480, 360);
    HDC dc = surface.DC();

    // Faces, the names the forms use.
    const char* faces[] = {"MS Sans Serif", "Arial", "Tahoma",  "Times New Roman",
                           "Courier New",   "宋体",  "微软雅黑"};
    int y = 4;
    for (const char* face : faces) {
        // Nine points at 96 dots per inch are 12 pixels; the minus sign asks for character height
        // and not cell height.
        surface.UseFont(face, -MulDiv(9, 96, 72));
        const std::string line = std::string(face) + ": Probe 12.345 mm 测量";
        TextOut(dc, 4, y, line.c_str(), -1);
        // The seven rows start at 4, 20 and so on up to 100, clear of the styles at 122.
        y += 16;
    }

    // Styles.
    LOGFONT logFont = TTextSurface::MakeLogFont("Arial", -16);
    logFont.lfWeight = FW_BOLD;
    surface.UseFont(logFont);
    TextOut(dc, 4, 122, "Bold", -1);
    // One record serves all the styles, so each is switched off before the next is set and every
    // sample shows one style alone.
    logFont.lfWeight = FW_NORMAL;
    logFont.lfItalic = 1;
    surface.UseFont(logFont);
    TextOut(dc, 60, 122, "Italic", -1);
    logFont.lfItalic = 0;
    logFont.lfUnderline = 1;
    surface.UseFont(logFont);
    TextOut(dc, 120, 122, "Underline", -1);
    logFont.lfUnderline = 0;
    logFont.lfStrikeOut = 1;
    surface.UseFont(logFont);
    TextOut(dc, 210, 122, "Strike", -1);
    logFont.lfStrikeOut = 0;
    logFont.lfQuality = ANTIALIASED_QUALITY;
    surface.UseFont(logFont);
    TextOut(dc, 280, 122, "Antialiased", -1);

    // Alignment at marked points.
    surface.UseFont("Arial", -18);
    const UINT aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM};
    for (int i = 0; i < 3; ++i) {
        // The marks stand at x = 60, 170 and 280 on the same y, so the three alignments can be
        // compared side by side.
        const int x = 60 + i * 110;
        SetTextAlign(dc, aligns[i]);
        TextOut(dc, x, 165, "Hag", -1);
        GalleryMark(dc, x, 165);
    }
    // The blocks below give top-left positions and need this alignment back.
    SetTextAlign(dc, TA_LEFT | TA_TOP);

    // Rotation.
    for (int angle = 0; angle < 360; angle += 90) {
        logFont = TTextSurface::MakeLogFont("Arial", -14);
        // Angles are in tenths of a degree: 0, 900, 1800 and 2700. The leading blanks in the text
        // keep the four words apart at their common point.
        logFont.lfEscapement = angle * 10;
        logFont.lfOrientation = angle * 10;
        surface.UseFont(logFont);
        TextOut(dc, 420, 120, "  Rotated", -1);
    }
    GalleryMark(dc, 420, 120);

    // Backgrounds and clipping.
    surface.UseFont("Arial", -14);
    SetBkColor(dc, RGB(255, 255, 160));
    SetBkMode(dc, OPAQUE);
    TextOut(dc, 4, 190, "Opaque", -1);
    SetBkMode(dc, TRANSPARENT);
    const RECT clip = {80, 190, 150, 206};
    SetBkColor(dc, RGB(200, 230, 255));
    // ETO_OPAQUE fills the rectangle although the background mode is now TRANSPARENT, and the
    // 70-pixel box cuts the text.
    ExtTextOut(dc, 84, 190, ETO_OPAQUE | ETO_CLIPPED, &clip, "Clipped text here", 17, nullptr);

    // DrawText layouts in framed rectangles.
    HBRUSH frame = CreateSolidBrush(RGB(0, 128, 0));
    struct {
        RECT Rect;
        UINT Format;
        const char* Text;
    } const blocks[] = {
        {{4, 220, 124, 290}, DT_WORDBREAK, "Word wrapped text in a narrow box of the grid"},
        {{130, 220, 250, 290}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, "&Centred"},
        {{256, 220, 346, 290}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "Right"},
        {{352, 220, 476, 240}, DT_END_ELLIPSIS | DT_SINGLELINE, "An end ellipsis cuts this"},
        {{352, 246, 476, 266}, DT_PATH_ELLIPSIS | DT_SINGLELINE, "/var/lib/station/probe-1.db"},
        {{352, 270, 476, 290}, DT_EXPANDTABS | DT_SINGLELINE, "a\tb\tc"},
        {{4, 300, 240, 356}, DT_WORDBREAK | DT_CENTER, "中文的测量站文字自动换行显示在这个矩形里"},
    };
    for (const auto& block : blocks) {
        // A copy, because the inset changes it and the table is const.
        RECT rect = block.Rect;
        FrameRect(dc, &rect, frame);
        // The inset keeps the text off the one-pixel frame.
        InflateRect(&rect, -2, -2);
        DrawText(dc, block.Text, -1, &rect, block.Format);
    }
    DeleteObject(frame);

    ExpectMatchesReference(surface.Image(), "text-gallery");
}

} // namespace
