// Cell text output and the unit's small routines.

#include "DBGridTestSupport.h"

#include "grid/DBGridEh/TextOutput.h"
#include "platform/controls/Screen.h"
#include "platform/graphics/Bitmap.h"

// Most of these tests draw into a 120 by 40 bitmap and read its pixels back to see where text
// landed or what was filled. SetUp wipes the bitmap to white with a black font, and FirstInk finds
// text by its dark pixels, so it relies on dark text over a light ground. The remaining tests call
// small routines for cursors, layout names and field values. The work bitmap and the hourglass
// cursor live outside the fixture, so each acquire or push is paired with a release or pop.
class TextOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bitmap.SetWidth(120);
        Bitmap.SetHeight(40);
        Canvas = Bitmap.GetCanvas();
        Canvas->GetBrush()->SetColor(clWhite);
        Canvas->FillRect(TRect(0, 0, 120, 40));
        Canvas->GetFont()->SetColor(clBlack);
    }
    // Leftmost column holding a dark pixel in the rectangle, -1 for none.
    Integer FirstInk(const TRect& R)
    {
        // Columns form the outer loop, so the first hit is the leftmost one. The mask keeps the
        // low byte of a COLORREF, which is red, so a red ground does not count as ink. Right and
        // Bottom are exclusive.
        for (Integer x = R.Left; x < R.Right; ++x)
            for (Integer y = R.Top; y < R.Bottom; ++y)
                if ((ColorToRGB(Canvas->GetPixel(x, y)) & 0xFF) < 0x80)
                    return x;
        return -1;
    }
    TBitmap Bitmap;
    // Belongs to Bitmap; SetUp fetches it before each test.
    TCanvas* Canvas = nullptr;
};

TEST_F(TextOutput, AlignmentPlacesTheText)
{
    const TRect cell(0, 0, 120, 20);
    struct Case {
        TAlignment Alignment;
        Integer MinX, MaxX;
    };
    Integer w = Canvas->TextWidth("88");
    // The ranges follow from the text width and the inset of 2, with some slack for the glyph's
    // own margin. With w = 14 the ink must start at 102 to 106 when right-aligned and at 52 to 55
    // when centred.
    for (Case c : {Case{taLeftJustify, 2, 4}, Case{taRightJustify, 120 - w - 4, 120 - w},
                   Case{taCenter, 60 - w / 2 - 1, 60 - w / 2 + 2}}) {
        // Wipes the text of the previous case. Otherwise the left-aligned ink would still be the
        // leftmost and the later cases would measure it.
        SetUp();
        Canvas->GetBrush()->SetColor(clWhite);
        WriteTextEh(Canvas, cell, true, 2, 1, "88", c.Alignment, tlTop, false, false, 0, 0, false);
        Integer x = FirstInk(cell);
        EXPECT_GE(x, c.MinX) << static_cast<int>(c.Alignment);
        EXPECT_LE(x, c.MaxX) << static_cast<int>(c.Alignment);
    }
}

TEST_F(TextOutput, EmptyTextStillFillsAndEllipsisShortens)
{
    Canvas->GetBrush()->SetColor(clRed);
    WriteTextEh(Canvas, TRect(0, 0, 50, 20), true, 2, 2, "", taLeftJustify, tlCenter, false, false,
                0, 0, false);
    EXPECT_EQ(ColorToRGB(Canvas->GetPixel(10, 10)), ColorToRGB(clRed));
    // A width too small even for the dots still gives the dots, so the result can be wider than
    // asked for.
    EXPECT_EQ(ShortenTextToWidth("abcdef", Canvas, 1), "...");
    EXPECT_EQ(ShortenTextToWidth("abc", Canvas, 1000), "abc");
    // The limit is measured with the current font, so the test does not depend on its metrics. The
    // dots count towards the width, so fewer than seven letters can remain.
    String shortened = ShortenTextToWidth("abcdefghijkl", Canvas, Canvas->TextWidth("abcdefg"));
    EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
    EXPECT_LE(Canvas->TextWidth(shortened), Canvas->TextWidth("abcdefg"));
}

// A brush colour the device cannot show pure goes through the work bitmap,
// which only grows.
TEST_F(TextOutput, DitheredColourIsDrawnOpaqueThroughTheWorkBitmap)
{
    TBitmap mono;
    mono.SetMonochrome(true);
    mono.SetWidth(60);
    mono.SetHeight(20);
    AcquireWorkBitmap();
    TCanvas* c = mono.GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, 60, 20));
    // A one-bit bitmap has no pure grey, which is what sends the next call through the work
    // bitmap.
    c->GetBrush()->SetColor(clGray);
    WriteTextEh(c, TRect(0, 0, 60, 20), false, 2, 2, "x", taLeftJustify, tlTop, false, false, 0, 0,
                false);
    ASSERT_NE(WorkBitmapEh(), nullptr);
    EXPECT_GE(WorkBitmapEh()->GetWidth(), 60);
    // A smaller cell must not shrink the bitmap: it stays at least 60 wide although only 10 are
    // needed.
    WriteTextEh(c, TRect(0, 0, 10, 5), false, 2, 2, "x", taLeftJustify, tlTop, false, false, 0, 0,
                false);
    EXPECT_GE(WorkBitmapEh()->GetWidth(), 60);
    ReleaseWorkBitmap();
}

TEST_F(TextOutput, VerticalMeasureLeavesTheFont)
{
    Integer height = Canvas->GetFont()->GetHeight();
    // With the last argument true the call only measures: it returns the length of the turned
    // text, and FirstInk below finds nothing drawn.
    Integer extent = WriteTextVerticalEh(Canvas, TRect(0, 0, 20, 100), true, 0, 0, "Probe",
                                         taLeftJustify, tlTop, false, true);
    EXPECT_GE(extent, Canvas->TextWidth("Probe"));
    EXPECT_EQ(Canvas->GetFont()->GetHeight(), height);
    EXPECT_EQ(FirstInk(TRect(0, 0, 20, 40)), -1);
}

TEST_F(TextOutput, SmallRoutines)
{
    TRect r(1, 2, 11, 32);
    // The top left corner stays and the sides trade places: 10 wide and 30 high becomes 30 wide
    // and 10 high, so Right is 1 + 30 and Bottom is 2 + 10.
    SwapRectExtent(r);
    EXPECT_EQ(r, TRect(1, 2, 31, 12));
    Integer w = 0, h = 0;
    EXPECT_TRUE(TextExceedsCell(0, Canvas, 2, 2, "a long text here", TRect(0, 0, 20, 20), false,
                                w, h));
    EXPECT_FALSE(TextExceedsCell(0, Canvas, 2, 2, "a", TRect(0, 0, 60, 40), false, w, h));
    EXPECT_THROW(RaiseInvalidGridOperation("bad"), EInvalidGridOperationEh);

    TCursor before = Screen->GetCursor();
    // A pop without a push changes nothing.
    PopHourglassCursor();
    EXPECT_EQ(Screen->GetCursor(), before);
    PushHourglassCursor();
    PushHourglassCursor();
    EXPECT_EQ(Screen->GetCursor(), crHourGlass);
    // Pushes nest: after two of them the first pop keeps the hourglass, and the second restores
    // the cursor found before the first push.
    PopHourglassCursor();
    EXPECT_EQ(Screen->GetCursor(), crHourGlass);
    PopHourglassCursor();
    EXPECT_EQ(Screen->GetCursor(), before);
}

// An empty form class. Its name is the start of the expected layout sections below, so renaming it
// means changing them as well.
class TFormMain : public TForm {
    STATION_CLASS(TFormMain, TForm)

public:
    using TForm::TForm;
};

TEST_F(TextOutput, LayoutSectionFollowsTheOwnerChain)
{
    auto* form = new TFormMain(nullptr);
    auto* frame = new TComponent(form);
    frame->SetName("Orders");
    auto* inFrame = new TComponent(frame);
    inFrame->SetName("DBGridEh1");
    auto* direct = new TComponent(form);
    direct->SetName("DBGridEh2");
    // The form gives its class name, and the component directly under it follows without a
    // separator. Deeper levels are joined by a dot.
    EXPECT_EQ(DefaultLayoutSection(inFrame), "TFormMainOrders.DBGridEh1");
    EXPECT_EQ(DefaultLayoutSection(direct), "TFormMainDBGridEh2");
    EXPECT_EQ(DefaultLayoutSection(form), "TFormMain");
    EXPECT_EQ(DefaultLayoutSection(nullptr), "");
    TComponent loose(nullptr);
    loose.SetName("Top");
    // Declared after its owner, so it is destroyed first and has left the owner's list by the time
    // loose frees what it owns.
    TComponent child(&loose);
    child.SetName("Grid");
    EXPECT_EQ(DefaultLayoutSection(&child), "Top.Grid");
    delete form;
}

TEST_F(TextOutput, FieldValuesAsIntegers)
{
    TMemoryDataSet table(nullptr);
    table.GetFieldDefs()->Add("I", ftInteger);
    table.GetFieldDefs()->Add("L", ftLargeint);
    table.GetFieldDefs()->Add("D", ftFloat);
    table.GetFieldDefs()->Add("S", ftString, 10);
    table.Open();
    table.AppendRecord({7, Int64(1) << 40, 3.0, "9"});
    EXPECT_EQ(FieldValueToIntDef(table.FieldByName("I"), -1), 7);
    // 2 to the power of 40 does not fit an Integer, and the caller's default comes back instead of
    // a cut value.
    EXPECT_EQ(FieldValueToIntDef(table.FieldByName("L"), -1), -1);
    EXPECT_EQ(FieldValueToIntDef(table.FieldByName("D"), -1), 3);
    // Text is not parsed, even when it reads as a number: "9" gives the default.
    EXPECT_EQ(FieldValueToIntDef(table.FieldByName("S"), -1), -1);
    table.Append();
    // The fields of a freshly appended record are null, which gives the default too. It is -5 here
    // to tell it from the -1 used above.
    EXPECT_EQ(FieldValueToIntDef(table.FieldByName("I"), -5), -5);
    table.Cancel();
    EXPECT_TRUE(FieldsCanModify({}));
}
