// Themed pieces: DrawEdge pixel by pixel, DrawFrameControl inside its
// rectangle, the check-box bitmap, Frame3D, and a gallery of all of them
// kept as a reference image.

#include "CanvasTestSupport.h"
#include "GdiTextTestSupport.h"

#include "platform/graphics/GdiThemed.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Marks pixels nobody drew on, so it must differ from the system colours the pieces are drawn
// with.
constexpr QRgb ThemedBackdrop = qRgb(255, 0, 255);

// One letter per pixel, by system colour; '.' the backdrop, '?' anything else.
std::vector<std::string> ThemedEdgeMap(const QImage& Image)
{
    // The colours are the keys, so two equal system colours would share one letter and the map
    // could no longer tell them apart.
    const std::map<COLORREF, char> letters = {
        {GetSysColor(COLOR_3DLIGHT), 'L'},      {GetSysColor(COLOR_3DDKSHADOW), 'D'},
        {GetSysColor(COLOR_BTNHIGHLIGHT), 'H'}, {GetSysColor(COLOR_BTNSHADOW), 'S'},
        {GetSysColor(COLOR_BTNFACE), 'F'},      {FromQRgb(ThemedBackdrop), '.'},
    };
    std::vector<std::string> rows;
    for (int y = 0; y < Image.height(); ++y) {
        std::string row;
        for (int x = 0; x < Image.width(); ++x) {
            // Qt's pixel and a COLORREF order red and blue differently, so the pixel is converted
            // before the lookup.
            const auto found = letters.find(FromQRgb(Image.pixel(x, y)));
            row += found == letters.end() ? '?' : found->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// The classic cl3DLight equals clBtnFace: give it a colour of its own so
// that every pixel tells which colour went where.
class ThemedDrawEdge : public ::testing::Test {
protected:
    // The system colours are shared by the whole process, so TearDown resets them for the tests
    // that follow.
    void SetUp() override { SetSysColor(COLOR_3DLIGHT, RGB(230, 228, 220)); }
    void TearDown() override { ResetSysColors(); }
};

TEST_F(ThemedDrawEdge, ClassicPixels)
{
    // Each row string is one line of an 8 by 7 image. In "raised" the outer ring is L at the top
    // and left and D at the right and bottom, with H and S inside it in the same way. The right
    // and bottom lines take the shared corners, which is why the first row reads LLLLLD and the
    // last DDDDDD. With the top and left alone, those lines run on to the full width and height.
    struct {
        const char* Name;
        UINT Edge, Flags;
        std::vector<std::string> Rows;
    } const cases[] = {
        {"raised",
         EDGE_RAISED,
         BF_RECT,
         {"........", ".LLLLLD.", ".LHHHSD.", ".LH..SD.", ".LSSSSD.", ".DDDDDD.", "........"}},
        {"sunken with middle",
         EDGE_SUNKEN,
         BF_RECT | BF_MIDDLE,
         {"........", ".SSSSSH.", ".SDDDLH.", ".SDFFLH.", ".SLLLLH.", ".HHHHHH.", "........"}},
        {"sunken inner alone",
         BDR_SUNKENINNER,
         BF_RECT,
         {"........", ".DDDDDL.", ".D....L.", ".D....L.", ".D....L.", ".LLLLLL.", "........"}},
        {"top and left",
         EDGE_RAISED,
         BF_TOPLEFT,
         {"........", ".LLLLLL.", ".LHHHHH.", ".LH.....", ".LH.....", ".LH.....", "........"}},
        {"bottom and right",
         EDGE_RAISED,
         BF_BOTTOMRIGHT,
         {"........", ".....SD.", ".....SD.", ".....SD.", ".SSSSSD.", ".DDDDDD.", "........"}},
        {"flat",
         EDGE_SUNKEN,
         BF_RECT | BF_FLAT,
         {"........", ".SSSSSS.", ".SFFFFS.", ".SF..FS.", ".SFFFFS.", ".SSSSSS.", "........"}},
        {"soft",
         EDGE_RAISED,
         BF_RECT | BF_SOFT,
         {"........", ".HHHHHD.", ".HLLLSD.", ".HL..SD.", ".HSSSSD.", ".DDDDDD.", "........"}},
        {"etched",
         EDGE_ETCHED,
         BF_RECT,
         {"........", ".SSSSSH.", ".SHHHSH.", ".SH..SH.", ".SSSSSH.", ".HHHHHH.", "........"}},
    };
    for (const auto& c : cases) {
        QImage image(8, 7, QImage::Format_RGB32);
        image.fill(ThemedBackdrop);
        HDC dc = CreateImageDC(&image);
        // Right and bottom are exclusive, so the edge covers 6 by 5 pixels and leaves a ring of
        // backdrop one pixel wide that would show any drawing outside. A double edge takes two
        // pixels per side, which leaves a middle of 2 by 1.
        RECT rect = {1, 1, 7, 6};
        ASSERT_TRUE(DrawEdge(dc, &rect, c.Edge, c.Flags)) << c.Name;
        DeleteDC(dc);
        EXPECT_EQ(ThemedEdgeMap(image), c.Rows) << c.Name;
        EXPECT_EQ(rect, RECT({1, 1, 7, 6})) << c.Name; // unchanged without BF_ADJUST
    }
}

TEST_F(ThemedDrawEdge, AdjustShrinksTheDrawnSides)
{
    QImage image(40, 40, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&image);
    // Only the sides named in the flags move, by one pixel for each ring drawn. A sunken edge on
    // the left and bottom turns {10, 10, 30, 30} into {12, 10, 30, 28}.
    struct {
        UINT Edge, Flags;
        RECT Result;
    } const cases[] = {
        {EDGE_RAISED, BF_RECT | BF_ADJUST, {12, 12, 28, 28}},
        {BDR_RAISEDINNER, BF_RECT | BF_ADJUST, {11, 11, 29, 29}},
        {EDGE_SUNKEN, BF_LEFT | BF_BOTTOM | BF_ADJUST, {12, 10, 30, 28}},
    };
    for (const auto& c : cases) {
        RECT rect = {10, 10, 30, 30};
        DrawEdge(dc, &rect, c.Edge, c.Flags);
        EXPECT_EQ(rect, c.Result);
    }
    DeleteDC(dc);
}

TEST(ThemedFrameControl, DrawsInsideItsRectangleOnly)
{
    struct {
        const char* Name;
        UINT Type, State;
    } const cases[] = {
        {"check", DFC_BUTTON, DFCS_BUTTONCHECK},
        {"check checked", DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
        {"check inactive", DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
        {"check flat", DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT},
        {"three-state", DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED},
        {"radio", DFC_BUTTON, DFCS_BUTTONRADIO},
        {"radio checked", DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
        {"push", DFC_BUTTON, DFCS_BUTTONPUSH},
        {"push pushed", DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED},
        {"combo", DFC_SCROLL, DFCS_SCROLLCOMBOBOX},
        {"up", DFC_SCROLL, DFCS_SCROLLUP},
        {"down", DFC_SCROLL, DFCS_SCROLLDOWN},
        {"left", DFC_SCROLL, DFCS_SCROLLLEFT},
        {"right pushed", DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_PUSHED},
        {"caption close", DFC_CAPTION, DFCS_CAPTIONCLOSE},
        {"caption max", DFC_CAPTION, DFCS_CAPTIONMAX},
    };
    // Keeps every picture by its case name, so that states which must look different can be
    // compared after the loop.
    std::map<std::string, QImage> drawn;
    for (const auto& c : cases) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(ThemedBackdrop);
        HDC dc = CreateImageDC(&image);
        // A 16 by 16 control in the middle of a 40 by 40 image leaves 12 pixels on each side to
        // catch stray drawing.
        RECT rect = {12, 12, 28, 28};
        EXPECT_TRUE(DrawFrameControl(dc, &rect, c.Type, c.State)) << c.Name;
        DeleteDC(dc);
        int inside = 0, outside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool changed = image.pixel(x, y) != ThemedBackdrop;
                const bool within = x >= 12 && x < 28 && y >= 12 && y < 28;
                (within ? inside : outside) += changed ? 1 : 0;
            }
        // Some of the 256 inner pixels must have changed, a low bar that only proves something was
        // drawn; the exact look is left to the gallery's reference image.
        EXPECT_GT(inside, 20) << c.Name;
        EXPECT_EQ(outside, 0) << c.Name;
        drawn[c.Name] = image;
    }
    // Each pair differs in one state flag or in direction, so equal images would mean that the
    // flag had no effect.
    EXPECT_NE(drawn["check"], drawn["check checked"]);
    EXPECT_NE(drawn["check checked"], drawn["check inactive"]);
    EXPECT_NE(drawn["radio"], drawn["radio checked"]);
    EXPECT_NE(drawn["push"], drawn["push pushed"]);
    EXPECT_NE(drawn["up"], drawn["down"]);

    QImage image(10, 10, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&image);
    RECT rect = {0, 0, 10, 10};
    // 99 is no control type, and the call reports that by returning false.
    EXPECT_FALSE(DrawFrameControl(dc, &rect, 99, 0));
    RECT push = {0, 0, 10, 10};
    // With DFCS_ADJUSTRECT the rectangle comes back as the area inside the button's border: two
    // pixels off each side turn 0..10 into 2..8.
    DrawFrameControl(dc, &push, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    EXPECT_EQ(push, RECT({2, 2, 8, 8}));
    DeleteDC(dc);
}

TEST(ThemedFrameControl, CheckBoxBitmapCells)
{
    // A null instance asks for one of the system's own bitmaps. The caller owns the handle and
    // deletes it below.
    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
    // Four columns and three rows of 13-pixel check boxes.
    EXPECT_EQ(info.bmWidth / 4, 13);
    // The division alone would also accept 40 or 41 rows as three cells of 13, so the remainders
    // are checked as well.
    EXPECT_EQ(info.bmHeight / 3, 13);
    EXPECT_EQ(info.bmWidth % 4, 0);
    EXPECT_EQ(info.bmHeight % 3, 0);
    DeleteObject(bitmap);
    // An unknown number and an unknown name both give null instead of an empty bitmap.
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(LoadBitmap(nullptr, "NO_SUCH_BITMAP"), nullptr);
}

TEST(ThemedFrame3D, ShrinksByItsWidth)
{
    auto bitmap = NewTestBitmap(30, 30);
    // Covers pixels 10 to 19 both ways; a frame of width 2 then takes 10, 11, 18 and 19 and leaves
    // 12 to 17 inside.
    TRect rect = Rect(10, 10, 20, 20);
    Frame3D(bitmap->GetCanvas(), rect, clRed, clBlue, 2);
    EXPECT_EQ(rect, Rect(12, 12, 18, 18));
    // The substring holds columns 10 to 19, with '#' where the pixel has the colour asked for. The
    // top line stops one pixel short because the corner at 19 belongs to the right side, while the
    // bottom and right lines are blue along their full length.
    EXPECT_EQ(RowOf(*bitmap, 10, clRed).substr(10, 10), "#########.");
    EXPECT_EQ(RowOf(*bitmap, 19, clBlue).substr(10, 10), "##########");
    EXPECT_EQ(ColumnOf(*bitmap, 10, clRed).substr(10, 10), "#########.");
    EXPECT_EQ(ColumnOf(*bitmap, 19, clBlue).substr(10, 10), "##########");
    // Row 11 crosses both rings: red from the outer left side at 10 through the inner top line up
    // to 17, then blue at 18 and 19.
    EXPECT_EQ(RowOf(*bitmap, 11, clRed).substr(10, 10), "########..");
    EXPECT_EQ(PixelOf(*bitmap, 12, 12), clWhite);

    // A width of zero must leave the rectangle as it was.
    TRect same = Rect(10, 10, 20, 20);
    Frame3D(bitmap->GetCanvas(), same, clRed, clBlue, 0);
    EXPECT_EQ(same, Rect(10, 10, 20, 20));
}

TEST(ThemedGallery, MatchesReference)
{
    QImage image(360, 150, QImage::Format_RGB32);
    image.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    HDC dc = CreateImageDC(&image);
    const UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN,     EDGE_ETCHED,
                          EDGE_BUMP,   BDR_RAISEDINNER, BDR_SUNKENOUTER};
    for (int i = 0; i < 6; ++i) {
        // Pieces 46 wide at a step of 56 leave gaps of 10; the sixth runs from 290 to 336, inside
        // the 360-pixel image.
        RECT rect = Bounds(10 + i * 56, 10, 46, 30);
        // Only the sunken edge, at index 1, also has its middle filled.
        DrawEdge(dc, &rect, edges[i], BF_RECT | (i == 1 ? BF_MIDDLE : 0u));
    }
    const std::pair<UINT, UINT> controls[] = {
        {DFC_BUTTON, DFCS_BUTTONCHECK},
        {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
        {DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED},
        {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
        {DFC_BUTTON, DFCS_BUTTONRADIO},
        {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
        {DFC_SCROLL, DFCS_SCROLLUP},
        {DFC_SCROLL, DFCS_SCROLLDOWN},
        {DFC_SCROLL, DFCS_SCROLLLEFT},
        {DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_PUSHED},
        {DFC_SCROLL, DFCS_SCROLLCOMBOBOX},
        {DFC_CAPTION, DFCS_CAPTIONCLOSE},
        {DFC_CAPTION, DFCS_CAPTIONMIN},
        {DFC_CAPTION, DFCS_CAPTIONMAX},
    };
    int x = 10;
    for (const auto& [type, state] : controls) {
        RECT rect = Bounds(x, 56, 16, 16);
        DrawFrameControl(dc, &rect, type, state);
        // Fourteen controls at a step of 24 end at 10 + 13 * 24 + 16 = 338, still inside the
        // image.
        x += 24;
    }
    RECT push = Bounds(10, 90, 80, 26);
    DrawFrameControl(dc, &push, DFC_BUTTON, DFCS_BUTTONPUSH);
    RECT pushed = Bounds(100, 90, 80, 26);
    DrawFrameControl(dc, &pushed, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    // The DC is released before a QPainter opens on the same image, since Qt lets only one painter
    // at a time be active on it.
    DeleteDC(dc);

    HBITMAP boxes = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
    ASSERT_NE(boxes, nullptr);
    // Converted to the gallery's own pixel format before it is drawn, and taken as a separate
    // image while the handle is still alive.
    const QImage strip = BitmapData(boxes)->Image.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.drawImage(QPoint(200, 88), strip);
    // Ends the drawing before the image is compared.
    painter.end();
    DeleteObject(boxes);

    ExpectMatchesReference(image, "themed-gallery", 8, 0.2);
}

} // namespace
