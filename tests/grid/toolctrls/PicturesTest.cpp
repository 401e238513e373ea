// Pictures to look at: every button face in every look and the tree
// elements (offscreen, a PNG), and a popup list with images and its grip
// dropped from an edit near the bottom of the screen (the real display).
// The face sheet goes to STATION_PICTURES (a folder; the test's temporary
// folder when unset).

#include "ToolCtrlsTestSupport.h"

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/ImgList.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <cstdlib>

namespace {

// Paints the sheet: one row per style, one column per look.
class TFaceSheet : public TCustomControl {
    STATION_CLASS(TFaceSheet, TCustomControl)

public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        TCanvas* c = GetCanvas();
        c->GetBrush()->SetColor(clBtnFace);
        c->FillRect(GetClientRect());
        struct TLook {
            Integer Down;
            bool Flat, Active, Enabled;
        };
        // normal, pressed, flat, flat pressed, hot, hot pressed, disabled, flat disabled
        const TLook looks[] = {{0, false, false, true},  {1, false, false, true},
                               {0, true, false, true},   {1, true, false, true},
                               {0, true, true, true},    {1, true, true, true},
                               {0, false, false, false}, {0, true, false, false}};
        const TDrawButtonControlStyleEh styles[] = {bcsDropDownEh, bcsEllipsisEh, bcsUpDownEh,
                                                    bcsPlusEh, bcsMinusEh};
        Integer y = 8;
        for (TDrawButtonControlStyleEh style : styles) {
            Integer x = 8;
            for (const TLook& l : looks) {
                c->RequiredState({csHandleValid});
                PaintButtonControlEh(c->GetHandle(), Bounds(x, y, 17, 21), clBtnFace, style, l.Down,
                                     l.Flat, l.Active, l.Enabled, cbUnchecked);
                x += 26;
            }
            // the lower half pressed
            if (style == bcsUpDownEh)
                PaintButtonControlEh(c->GetHandle(), Bounds(x, y, 17, 21), clBtnFace, style, 2,
                                     false, false, true, cbUnchecked);
            y += 28;
        }
        Integer x = 8;
        for (TCheckBoxState state : {cbUnchecked, cbChecked, cbGrayed})
            for (const TLook& l : looks) {
                c->RequiredState({csHandleValid});
                PaintButtonControlEh(c->GetHandle(), Bounds(x, y, 16, 16), clBtnFace, bcsCheckboxEh,
                                     l.Down, l.Flat, l.Active, l.Enabled, state);
                x += 22;
            }
        y += 28;
        for (double scale : {1.0, 2.0}) {
            const Integer size = static_cast<Integer>(18 * scale);
            for (Integer e = 0; e <= static_cast<Integer>(tehVLine); ++e)
                DrawTreeElement(c, Bounds(8 + e * (size + 4), y, size, size),
                                static_cast<TTreeElementEh>(e), false, scale, scale, false);
            y += size + 8;
        }
    }
};

class TToolPictures : public TToolFixture {};

TEST_F(TToolPictures, EveryFaceInEveryLook)
{
    Form->SetBounds(20, 20, 520, 330);
    auto* sheet = new TFaceSheet(Form);
    sheet->SetParent(Form);
    sheet->SetBounds(0, 0, 500, 310);
    ShowForm();
    const char* folder = std::getenv("STATION_PICTURES");
    const String file =
        String(folder ? folder : ::testing::TempDir().c_str()) + "/toolctrls-faces.png";
    Harness.SaveCapture(sheet, file);
    std::printf("faces: %s\n", file.c_str());
    // The up/down faces' middle rows show the sheet's colour.
    auto bmp = Harness.Capture(sheet);
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(16, 8 + 2 * 28 + 10), ColorToRGB(clBtnFace));
}

// On a real display, near the bottom of the work area, the list opens
// above its edit (STATION_SCREENSHOT names a file to keep the screen in).
using ToolPicturesRealDisplayTest = TToolPictures;

TEST_F(ToolPicturesRealDisplayTest, PopupListOpensAboveAnEditNearTheBottom)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    const TRect work = WorkArea();
    Form->SetBounds(work.Left + 60, work.Bottom - 140, 300, 110);
    Form->SetCaption("Drop-down");
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(20, 30, 200, 22);
    edit->SetText("choose a colour");
    display.ShowForm(Form);

    auto* images = new TImageList(Form);
    const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua, clGray, clMaroon};
    for (TColor colour : colours) {
        TBitmap bmp;
        bmp.SetSize(16, 16);
        bmp.GetCanvas()->GetBrush()->SetColor(colour);
        bmp.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        images->Add(&bmp, nullptr);
    }
    auto* list = new TPopupListboxEh(Form);
    list->SetParent(Form);
    list->SetImageList(images);
    list->SetItemHeight(18);
    for (const char* s : {"Red", "Lime", "Blue", "Yellow", "Fuchsia", "Aqua", "Gray", "Maroon"})
        list->GetItems()->Add(s);
    list->SetBounds(0, 0, 200, 8 * 18 + 4);
    list->HandleNeeded();
    const TPoint at = AlignDropDownWindow(edit, list, daLeft);
    list->SetBounds(at.X, at.Y, list->GetWidth(), list->GetHeight());
    list->SetItemIndex(2);
    list->SetVisible(true);
    EXPECT_LT(at.Y, edit->ClientToScreen(Point(0, 0)).Y);
    EXPECT_EQ(list->GetSizeGrip()->GetPosition(), sgpTopRight);
    EXPECT_EQ(display.ScreenDifference(list), 0)
        << "the list is on the screen as drawn";
    EXPECT_LT(display.ClientToScreen(list, {0, 0}).Y, display.ClientToScreen(edit, {0, 0}).Y)
        << "above the edit on the screen too";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(list, ScreenshotPath(".list.png"));
}

} // namespace
