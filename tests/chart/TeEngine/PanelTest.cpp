// The chart panel and the extended panel: chart rectangle, frame, listeners
// and mouse, background, back image, zoom rectangle and their stream
// properties; the panel unit's hit tests, fields, formats and sorting.

#include "EngineTestSupport.h"
#include "chart/TeeProcs.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

// ---- Routines ------------------------------------------------------------------------------

TEST(PanelUnitRoutines, HitTestsAndCrossings)
{
    // Each row calls its hit test while the table is being built, so the loop below only compares
    // results and names the failing row; one failure does not hide the others.
    struct Case {
        const char* Name;
        bool Got;
        bool Expected;
    };
    // Corners in drawing order. The 3 passed along with it is the index of the last corner, not
    // the count of four: with three corners only, (0, 5) would lie outside.
    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A point 3 pixels off the line passes with a tolerance of 2, so the tolerance is not a plain
    // limit on the distance. The triangle has its base at y = 10 and its tip at (5, 0); at y = 1
    // it is about one pixel wide, which leaves (1, 1) out. For the ellipse corner the sum of
    // squares is 0.92 + 0.85, above 1. The flat ellipse has zero width, which must give false and
    // not a division by zero.
    const Case cases[] = {
        {"one pixel off the line", PointInLine({5, 1}, 0, 0, 10, 0), true},
        {"an end point", PointInLine({10, 0}, TPoint{0, 0}, TPoint{10, 0}), true},
        {"past the end", PointInLine({13, 0}, 0, 0, 10, 0, 1), false},
        {"tolerance reaches", PointInLine({5, 3}, 0, 0, 10, 0, 2), true},
        {"polygon left edge", PointInPolygon({0, 5}, square, 3), true},
        {"polygon right edge", PointInPolygon({10, 5}, square, 3), false},
        {"triangle inside", PointInTriangle({5, 8}, 0, 10, 10, 0), true},
        {"triangle outside", PointInTriangle({1, 1}, 0, 10, 10, 0), false},
        {"horizontal triangle", PointInHorizTriangle({2, 5}, 0, 10, 0, 10), true},
        {"ellipse centre", PointInEllipse({50, 25}, TRect{0, 0, 100, 50}), true},
        {"ellipse corner", PointInEllipse({2, 2}, TRect{0, 0, 100, 50}), false},
        {"flat ellipse", PointInEllipse({0, 5}, 0, 0, 0, 10), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Got, c.Expected) << c.Name;
    // 1.5 pixels from a diagonal segment: (0,0)-(10,10) and the point (5,7)
    // lie 1.41 apart, (4,6) 1.41, (4,7) 2.12.
    EXPECT_TRUE(PointInLine({5, 6}, 0, 0, 10, 10));
    // The accepted point above is 0.71 from the diagonal; this one, at 2.12, is past the 1.5
    // limit.
    EXPECT_FALSE(PointInLine({4, 7}, 0, 0, 10, 10));
    // Far ends: the squares stay in double.
    EXPECT_TRUE(PointInLine({2000000000, 1}, -2000000000, 0, 2000000000, 0));

    double x = 0;
    double y = 0;
    // The diagonals of a 10 x 10 square meet in its centre. The results are compared exactly, so
    // inputs are chosen whose crossing is a whole number.
    EXPECT_TRUE(CrossingLines(0, 0, 10, 10, 0, 10, 10, 0, x, y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    EXPECT_FALSE(CrossingLines(0, 0, 10, 0, 0, 5, 10, 5, x, y)) << "parallel";
    // A vertical segment has no finite slope, so a slope-based solution needs a branch for it.
    // Either argument can be the vertical one, hence the same pair is tried again in the other
    // order with the same crossing expected.
    EXPECT_TRUE(CrossingLines(0, 0, 0, 10, -5, 5, 5, 5, x, y)) << "a vertical segment";
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 5);
    EXPECT_TRUE(CrossingLines(-5, 5, 5, 5, 0, 0, 0, 10, x, y)) << "the other one vertical";
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 5);
}

TEST(PanelUnitRoutines, FieldsNamesFormatsAndPalette)
{
    EXPECT_EQ(TeeFieldsSeparator, ";");
    // Field numbers start at 1. A number past the end gives the last field, while 0 gives an empty
    // string, so a caller cannot detect the end by an empty result and has to use TeeNumFields.
    EXPECT_EQ(TeeExtractField("a;b;c", 2), "b");
    EXPECT_EQ(TeeExtractField("a;b;c", 7), "c");
    EXPECT_EQ(TeeExtractField("a;b;c", 0), "");
    EXPECT_EQ(TeeExtractField("", 1), "");
    EXPECT_EQ(TeeNumFields(""), 0);
    // A trailing separator opens one more, empty field: "a;" counts as two. Only the empty string
    // has no fields.
    EXPECT_EQ(TeeNumFields("a;"), 2);
    EXPECT_EQ(TeeNumFields("a, b, c", ", "), 3);
    // The separator passed here applies to this call alone. If the shared TeeFieldsSeparator
    // stayed at "--", later calls without a separator would stop splitting at ";".
    EXPECT_EQ(TeeExtractField("a--b--c", 2, "--"), "b");
    EXPECT_EQ(TeeFieldsSeparator, ";") << "restored";

    // The form owns both components and frees them, so they are not deleted here.
    TForm owner(nullptr);
    for (const char* name : {"Series1", "Series2"}) {
        auto* c = new TComponent(&owner);
        c->SetName(name);
    }
    // The number is the first one not taken among the owner's components: Series1 and Series2
    // exist, so 3 is next. Without an owner there is nothing to collide with and the count starts
    // at 1.
    EXPECT_EQ(TeeGetUniqueName(&owner, "Series"), "Series3");
    EXPECT_EQ(TeeGetUniqueName(nullptr, "Series"), "Series1");

    {
        // The separators are process-wide, so the changes are kept to this block and end with the
        // guard.
        TFormatSettingsGuard guard;
        FormatSettings().DecimalSeparator = ',';
        FormatSettings().ThousandSeparator = '.';
        // Two replacements in a row would spoil the format: turning "," into "." gives "#.##0.00",
        // and turning "." into "," then gives "#,##0,00". Each character must be mapped once.
        EXPECT_EQ(StandardToLocalFormat("#,##0.00"), "#.##0,00") << "swapped in one pass";
        EXPECT_EQ(LocalToStandardFormat("#.##0,00"), "#,##0.00");
        // With "," for both separators a converted format could not tell thousands from decimals,
        // so the text has to come back unchanged.
        FormatSettings().ThousandSeparator = ',';
        EXPECT_EQ(StandardToLocalFormat("#,##0.00"), "#,##0.00") << "same separators";
    }

    // This counts on a palette for which 19 is the last index, as with 20 colours. A palette of
    // another length needs another number here.
    EXPECT_EQ(GetDefaultColor(-1), GetDefaultColor(19)) << "a negative index wraps";
    // ColorPalette is shared by the whole program. It is put back after the check, since the tests
    // that follow would otherwise draw with an empty palette; EXPECT_EQ does not leave the
    // function, so the restoring line is reached even on a mismatch.
    const std::vector<TColor> saved = ColorPalette;
    ColorPalette.clear();
    EXPECT_EQ(GetDefaultColor(3), clBlue) << "an empty palette is unset";
    ColorPalette = saved;

    TBitmap bitmap;
    // The odd size serves as a mark: if neither resource name is found, the bitmap must not be
    // cleared or resized.
    bitmap.SetSize(3, 4);
    TeeLoadBitmap(&bitmap, "NO_SUCH_BITMAP", "NOR_THIS_ONE");
    EXPECT_EQ(bitmap.GetWidth(), 3) << "left as it was";

    // Paints one box on a fuchsia ground, a colour the box itself does not use at the tested
    // pixels, so that painted and untouched pixels can be told apart.
    const auto box = [](bool Checked, bool IsCheckBox) {
        auto b = std::make_unique<TBitmap>();
        b->SetPixelFormat(pf24bit);
        b->SetSize(20, 20);
        b->GetCanvas()->GetBrush()->SetColor(clFuchsia);
        b->GetCanvas()->FillRect(TRect{0, 0, 20, 20});
        TeeDrawCheckBox(3, 4, b->GetCanvas(), Checked, clWhite, IsCheckBox);
        return b;
    };
    // One differing pixel is enough; the loops cover the full 20 x 20 bitmap that box makes.
    const auto differs = [](TBitmap* A, TBitmap* B) {
        for (Integer y = 0; y < 20; ++y)
            for (Integer x = 0; x < 20; ++x)
                if (A->GetCanvas()->GetPixel(x, y) != B->GetCanvas()->GetPixel(x, y))
                    return true;
        return false;
    };
    auto plain = box(false, true);
    // A box of 13 from (3, 4) covers columns 3 to 15 and rows 4 to 16. The four pixels tested are
    // the first and last column inside and their neighbours outside.
    EXPECT_EQ(plain->GetCanvas()->GetPixel(2, 10), clFuchsia) << "13 x 13 from (3, 4)";
    EXPECT_NE(plain->GetCanvas()->GetPixel(3, 10), clFuchsia);
    EXPECT_NE(plain->GetCanvas()->GetPixel(15, 16), clFuchsia);
    EXPECT_EQ(plain->GetCanvas()->GetPixel(16, 10), clFuchsia);
    // The temporary bitmap lives until the end of the full expression, so the raw pointer stays
    // valid during the comparison.
    EXPECT_TRUE(differs(plain.get(), box(true, true).get())) << "ticked";
    EXPECT_TRUE(differs(plain.get(), box(false, false).get())) << "a radio button";
}

TEST(PanelUnitRoutines, ZoomCornersAndListeners)
{
    TZoomPanning zoom;
    zoom.Activate(10, 20);
    zoom.X1 = 5;
    zoom.Y1 = 30;
    // Check orders the corners, each axis by itself: X goes from (10, 5) to (5, 10), while Y is
    // already 20 to 30 and stays. Code reading the rectangle afterwards can rely on X0 <= X1 and
    // Y0 <= Y1.
    zoom.Check();
    EXPECT_TRUE(zoom.Active);
    EXPECT_EQ((std::vector<Integer>{zoom.X0, zoom.Y0, zoom.X1, zoom.Y1}),
              (std::vector<Integer>{5, 20, 10, 30}));

    // The reference counts are dummies: both methods return -1 and free nothing, because the two
    // listeners live on the stack.
    struct TListener : ITeeEventListener {
        HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
        Integer _AddRef() override { return -1; }
        Integer _Release() override { return -1; }
        void TeeEvent(TTeeEvent*) override {}
    } a, b;
    TTeeEventListeners listeners;
    EXPECT_EQ(listeners.Add(&a), 0);
    EXPECT_EQ(listeners.Add(&b), 1);
    // Adding a listener twice returns its existing index and leaves the count alone, so one Remove
    // is enough to take it out.
    EXPECT_EQ(listeners.Add(&a), 0) << "kept once";
    EXPECT_EQ(listeners.Count(), 2);
    // Remove returns the index the listener had, or -1 if it is not in the list. After this only b
    // is left, so index 5 is out of range and raises.
    EXPECT_EQ(listeners.Remove(&a), 0);
    EXPECT_EQ(listeners.Remove(&a), -1);
    EXPECT_THROW(listeners.Get(5), EListError);
}

TEST(PanelUnitRoutines, TeeSortOrdersManyRandomKeys)
{
    // The fixed seed gives the same keys on each run, so a failure can be repeated. With 100000
    // draws from a million values some keys repeat almost surely, which exercises equal keys as
    // well.
    RandSeed = 1234;
    std::vector<Integer> keys(100000);
    for (Integer& k : keys)
        k = Random(1000000);
    std::vector<Integer> expected = keys;
    std::sort(expected.begin(), expected.end());
    // The bounds are inclusive, hence size - 1. TeeSort sees only positions and reaches the data
    // through the two callbacks: the comparison gives -1, 0 or 1 for the keys now at A and B, and
    // the swap must really move them, since later comparisons read the new places.
    TeeSort(0, static_cast<Integer>(keys.size()) - 1,
            TTeeSortCompare([&](Integer A, Integer B) { return keys[A] < keys[B] ? -1 : keys[A] > keys[B]; }),
            TTeeSortSwap([&](Integer A, Integer B) { std::swap(keys[A], keys[B]); }));
    EXPECT_EQ(keys, expected);
}

// ---- Panels ------------------------------------------------------------------------------

namespace {

// Paints what the pipeline paints behind the chart, records the chart
// rectangle and, when asked, the zoom rectangle.
class TPaintPanel : public TCustomTeePanelExtended {
    STATION_CLASS(TPaintPanel, TCustomTeePanelExtended)

public:
    using TCustomTeePanelExtended::TCustomTeePanelExtended;
    using TCustomTeePanel::DblClick;
    using TCustomTeePanel::MouseDown;
    // Taken at the start of InternalDraw, before PanelPaint runs, so it shows the rectangle as the
    // drawing code receives it.
    TRect Seen;
    // How many times each drawing runs DrawZoomRectangle; 0 leaves the zoom rectangle out even
    // while the zoom is active.
    Integer ZoomDrawings = 0;
    // Counts requests made while automatic repainting is on. Tests set it to 0 after preparing the
    // panel and then read the difference.
    Integer Invalidations = 0;

    // Calls made while AutoRepaint is off are passed on but not counted, so a setter that suspends
    // repainting for its inner steps does not raise the number.
    void Invalidate() override
    {
        if (GetAutoRepaint())
            ++Invalidations;
        TCustomTeePanelExtended::Invalidate();
    }
    // Draws the panel at the given size into a new bitmap, which the caller owns. Draw ends up in
    // InternalDraw, so Seen is refreshed as a side effect. The fuchsia ground makes pixels the
    // panel leaves unpainted visible.
    std::unique_ptr<TBitmap> Picture(Integer W, Integer H)
    {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(W, H);
        bitmap->GetCanvas()->GetBrush()->SetColor(clFuchsia);
        bitmap->GetCanvas()->FillRect(TRect{0, 0, W, H});
        Draw(bitmap->GetCanvas(), TRect{0, 0, W, H});
        return bitmap;
    }

protected:
    void InternalDraw(const TRect& R) override
    {
        Seen = GetChartRect();
        PanelPaint(R);
        for (Integer i = 0; i < ZoomDrawings; ++i)
            DrawZoomRectangle();
    }
};

// Records the events a panel tells; may stop the mouse or leave on the way.
class TRecordingListener final : public ITeeEventListener {
public:
    // The log is held by reference and shared between listeners, which is what makes the order of
    // calls visible. It has to outlive them.
    TRecordingListener(std::vector<String>& Log, String Name) : FLog(Log), FName(std::move(Name)) {}
    HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }
    // The order matters: the entry is written first, the listener then leaves the list while the
    // event is still valid, and deleting comes last because no member may be read after it. With
    // Free set the object must come from new. Cancel acts on view events too, so it can leave the
    // panel's CancelMouse set.
    void TeeEvent(TTeeEvent* Event) override
    {
        FLog.push_back(FName + (dynamic_cast<TTeeMouseEvent*>(Event) ? " mouse" : " view"));
        if (Cancel)
            Event->Sender->SetCancelMouse(true);
        if (Leave || Free)
            Event->Sender->RemoveListener(this);
        if (Free)
            delete this;
    }
    bool Cancel = false;
    bool Leave = false;
    bool Free = false; // leaves and frees itself

private:
    std::vector<String>& FLog;
    String FName;
};

TColor Pixel(TBitmap* Bitmap, Integer X, Integer Y)
{
    return Bitmap->GetCanvas()->GetPixel(X, Y);
}

// Squares of 4 x 4 pixels, with B in the top left corner: (0, 0) gives 0 and takes B, (4, 0) gives
// 1 and takes A. Passing the same colour twice gives a plain picture.
std::unique_ptr<TBitmap> Checkers(Integer W, Integer H, TColor A, TColor B)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(W, H);
    for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x)
            bitmap->GetCanvas()->SetPixel(x, y, ((x / 4 + y / 4) % 2) ? A : B);
    return bitmap;
}

} // namespace

TEST(ChartPanelFrame, ChartRectangleCases)
{
    struct Case {
        const char* Name;
        std::function<void(TPaintPanel&)> Set;
        TRect Expected;
    };
    // The expected numbers are for a 400 x 250 picture. By default the margins are percentages: 3
    // % of 400 is 12 and 4 % of 250 is 10, plus 1 pixel on each side, giving 13, 11, 387 and 239.
    // In pixel units the same margins give 3 + 1 and 4 + 1.
    const Case cases[] = {
        {"defaults", [](TPaintPanel&) {}, TRect{13, 11, 387, 239}},
        {"pixel margins", [](TPaintPanel& p) { p.SetMarginUnits(muPixels); },
         TRect{4, 5, 396, 245}},
        {"3 x 3 shadow",
         [](TPaintPanel& p) {
             // A shadow of 3 moves the right and bottom edges in by 6, from 387 to 381 and from
             // 239 to 233; left and top stay.
             p.GetShadow()->SetVisible(true);
             p.GetShadow()->SetSize(3);
         },
         TRect{13, 11, 381, 233}},
        {"visible border of width 2",
         [](TPaintPanel& p) {
             // The border takes its width of 2 from all four sides, so 13 becomes 15 and 387
             // becomes 385.
             p.GetBorder()->SetVisible(true);
             p.GetBorder()->SetWidth(2);
         },
         TRect{15, 13, 385, 237}},
        {"left = right",
         [](TPaintPanel& p) {
             // Left is 200 + 1 = 201 and right is 400 - 198 - 1 = 201. An empty width is replaced
             // by the panel's width: 201 + 400 = 601.
             p.SetMarginUnits(muPixels);
             p.SetMargin(0, 200);
             p.SetMargin(2, 198);
         },
         TRect{201, 5, 601, 245}},
        {"left > right",
         [](TPaintPanel& p) {
             // Left is 301 and right would be 400 - 301 = 99. Crossed edges are treated
             // differently from equal ones: right becomes left + 1, that is 302.
             p.SetMarginUnits(muPixels);
             p.SetMargin(0, 300);
             p.SetMargin(2, 300);
         },
         TRect{301, 5, 302, 245}},
    };
    for (const Case& c : cases) {
        // A new panel for each row keeps one row's margins, border or shadow out of the next. The
        // picture itself is dropped, as only Seen is compared.
        TPaintPanel panel(nullptr);
        c.Set(panel);
        panel.Picture(400, 250);
        EXPECT_EQ(panel.Seen, c.Expected) << c.Name;
    }
}

TEST(ChartPanelFrame, BorderPenMovesInAndLeavesItsInset)
{
    TPaintPanel panel(nullptr);
    panel.SetColor(clWhite);
    panel.SetBevelOuter(bvNone);
    panel.SetBevelInner(bvLowered);
    panel.GetBorder()->SetVisible(true);
    panel.GetBorder()->SetWidth(3);
    panel.GetBorder()->SetColor(clRed);
    auto picture = panel.Picture(100, 60);
    // Frame through x = 1 (moved in by 1), 3 wide; the bevel 2 further in.
    EXPECT_EQ(Pixel(picture.get(), 0, 30), clRed);
    EXPECT_EQ(Pixel(picture.get(), 2, 30), clRed);
    // clBtnShadow is a system colour, not an RGB value, and must be resolved before it can equal a
    // pixel read from the bitmap.
    EXPECT_EQ(Pixel(picture.get(), 3, 30), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Pixel(picture.get(), 4, 30), clWhite);
}

TEST(ChartPanelFrame, ShadowShowsTheParentAndBackground)
{
    TForm form(nullptr);
    form.SetColor(clYellow);
    // Owned by the form, so it is not deleted here. It also needs the form as its parent, since
    // the last check looks for the parent's yellow.
    auto* panel = new TPaintPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 100, 60);
    panel->SetColor(clWhite);
    panel->SetBevelOuter(bvNone);
    panel->GetShadow()->SetVisible(true);
    panel->GetShadow()->SetSize(3);
    // Without smoothing the shadow is one flat colour and can be compared exactly.
    panel->GetShadow()->SetSmooth(false);
    panel->GetShadow()->SetColor(clBlack);
    auto picture = panel->Picture(100, 60);
    // With 6 columns taken from 100 the background ends at x = 93. At x = 95 the shadow follows,
    // and (97, 1) is beyond the background and above the shadow.
    EXPECT_EQ(Pixel(picture.get(), 93, 30), clWhite) << "background 6 narrower";
    EXPECT_EQ(Pixel(picture.get(), 95, 30), clBlack) << "the shadow";
    EXPECT_EQ(Pixel(picture.get(), 97, 1), clYellow) << "the parent where nothing lies";
}

TEST(ChartPanelEvents, MouseBroadcastStopsAtCancelMouse)
{
    TPaintPanel panel(nullptr);
    std::vector<String> log;
    TRecordingListener first(log, "first");
    TRecordingListener second(log, "second");
    TRecordingListener third(log, "third");
    // Listeners are told in the order they were added, and the expected logs below depend on it.
    for (auto* l : {&first, &second, &third})
        panel.GetListeners()->Add(l);
    second.Cancel = true;
    panel.BroadcastMouseEvent(meDown, mbLeft, TShiftState(), 1, 2);
    EXPECT_EQ(log, (std::vector<String>{"first mouse", "second mouse"}));

    log.clear();
    panel.SetView3D(false);
    // The repeated value is deliberate: had it sent an event, the log would hold six entries and
    // not three.
    panel.SetView3D(false);
    EXPECT_EQ(log, (std::vector<String>{"first view", "second view", "third view"}))
        << "a view event does not stop, and the same value sends none";

    log.clear();
    second.Cancel = false;
    // Traced by index: first removes itself at 0, second slides from 1 to 0, and the loop goes on
    // with 1, which is now third. A listener that leaves during an event therefore costs its
    // successor that event.
    first.Leave = true;
    panel.SetView3D(true);
    EXPECT_EQ(log, (std::vector<String>{"first view", "third view"}))
        << "the count is read again: the one that moved up is skipped";
    EXPECT_EQ(panel.GetListeners()->Count(), 2);

    log.clear();
    // It goes last, at index 2, so no other listener is skipped when it leaves. It deletes itself
    // during the first broadcast and must not be deleted or used here afterwards.
    auto* gone = new TRecordingListener(log, "gone");
    gone->Free = true;
    panel.GetListeners()->Add(gone);
    // The view events above reached second while its Cancel was on and left the flag set. It is
    // cleared by hand so that the broadcast starts without it.
    panel.SetCancelMouse(false);
    panel.BroadcastMouseEvent(meMove, mbLeft, TShiftState(), 0, 0);
    // The second round shows that the list holds no pointer to the freed listener: only two
    // entries are added.
    panel.BroadcastMouseEvent(meMove, mbLeft, TShiftState(), 0, 0);
    EXPECT_EQ(log, (std::vector<String>{"second mouse", "third mouse", "gone mouse",
                                         "second mouse", "third mouse"}))
        << "a listener that frees itself on the way is not touched again";
}

TEST(ChartPanelEvents, MouseDownStartsAfreshAndDoubleClickStopsSilently)
{
    TPaintPanel panel(nullptr);
    std::vector<String> log;
    TRecordingListener listener(log, "one");
    panel.GetListeners()->Add(&listener);
    // Sets the flag left over from an earlier click. If MouseDown did not clear it, the listener's
    // event could count as cancelled from the start.
    panel.SetCancelMouse(true);
    panel.MouseDown(mbLeft, TShiftState(), 3, 4);
    EXPECT_EQ(log, (std::vector<String>{"one mouse"})) << "CancelMouse is reset first";

    // Cancelling inside the handler makes DblClick raise EAbort, the exception that ends an
    // operation without an error message.
    panel.OnDblClick = TNotifyEvent([&](TObject*) { panel.SetCancelMouse(true); });
    EXPECT_THROW(panel.DblClick(), EAbort);
    // This handler cancels nothing, so the flag set by the previous double click must not carry
    // over into this one.
    panel.OnDblClick = TNotifyEvent([](TObject*) {});
    EXPECT_NO_THROW(panel.DblClick());
}

TEST(ChartPanelEvents, FirstPanelRegistersTheHandCursor)
{
    // The panel is not used further: constructing it is what has to put an entry for crTeeHand
    // into the cursor table.
    TPaintPanel panel(nullptr);
    EXPECT_EQ(CursorShapeName(GetCursorTableEntry(crTeeHand)), "custom");
}

namespace {

// A canvas that cannot take another's settings.
class TRefusingCanvas : public TTeeCanvas3D {
public:
    // Makes the hand-over of settings fail in the middle of SetInternalCanvas, after the new
    // canvas exists but before it can replace the old one.
    void Assign(TCanvas3D*) override { throw Exception("refused"); }
};

} // namespace

TEST(ChartPanelEvents, ReplacingTheCanvasRestoresRepaintsWhenItRaises)
{
    TPaintPanel panel(nullptr);
    TCanvas3D* old = panel.GetCanvas3D();
    // The exception must reach the caller, yet the panel has to keep its old canvas and its
    // repaint setting; otherwise one failed replacement would stop later repainting.
    EXPECT_THROW(panel.SetInternalCanvas(new TRefusingCanvas), Exception);
    EXPECT_TRUE(panel.GetAutoRepaint());
    EXPECT_EQ(panel.GetCanvas3D(), old);
    // The counter only moves while AutoRepaint is on, so the single count below also confirms that
    // the flag was restored.
    panel.Invalidations = 0;
    panel.SetMargin(1, 9);
    EXPECT_EQ(panel.Invalidations, 1) << "the next change still repaints";
}

TEST(ChartPanelEvents, SettersRepaintOnlyOnChange)
{
    TPaintPanel panel(nullptr);
    panel.Invalidations = 0;
    // These three calls pass the values a new panel already has: no rounding, a left margin of 3
    // and percent units. The next margin, 4, is the first real change.
    panel.SetBorderRound(0);
    panel.SetMargin(0, 3);
    panel.SetMarginUnits(muPercent);
    EXPECT_EQ(panel.Invalidations, 0);
    panel.SetMargin(0, 4);
    EXPECT_EQ(panel.Invalidations, 1);
    // Null does not leave the panel without a canvas: it gets a default one. The count checked
    // after the gradient is read covers this step as well, so neither adds a repaint.
    panel.SetInternalCanvas(nullptr);
    EXPECT_NE(panel.GetCanvas3D(), nullptr);
    panel.GetGradient();
    EXPECT_EQ(panel.Invalidations, 1) << "reading the gradient makes it silently";
    auto* canvas = new TTeeCanvas3D();
    // Set before the canvas is replaced, so that the old one holds a setting that differs from a
    // new canvas and its copying can be seen.
    panel.SetMonochrome(true);
    panel.SetInternalCanvas(canvas);
    EXPECT_EQ(panel.GetCanvas3D(), canvas);
    EXPECT_TRUE(panel.GetMonochrome()) << "the new canvas takes the old one's settings";
    EXPECT_TRUE(panel.GetAutoRepaint());
    EXPECT_TRUE(panel.CanClip());
}

TEST(ExtendedPanel, BackImageGradientAndZoomSettings)
{
    TPaintPanel panel(nullptr);
    // The Has queries only look and create nothing, whereas GetGradient and GetBackImage make the
    // object on first use.
    EXPECT_FALSE(panel.HasGradient());
    EXPECT_FALSE(panel.HasBackImage());
    EXPECT_FALSE(panel.GetBackImageTransp());
    panel.SetBackImageTransp(true);
    EXPECT_FALSE(panel.GetBackImageTransp()) << "nothing without a picture";
    auto bitmap = Checkers(8, 8, clRed, clBlue);
    panel.GetBackImage()->Assign(bitmap.get());
    EXPECT_TRUE(panel.HasBackImage());
    panel.Invalidations = 0;
    // Assigning null removes the picture and asks for one repaint.
    panel.SetBackImage(nullptr);
    EXPECT_FALSE(panel.HasBackImage());
    EXPECT_EQ(panel.Invalidations, 1);

    TTeeZoom zoom;
    zoom.SetMinimumPixels(3);
    zoom.SetUpLeftZooms(true);
    zoom.SetAnimatedSteps(4);
    zoom.GetPen()->SetColor(clRed);
    // The settings are copied, not the pointer, and only some of them: the steps and the pen's
    // colour arrive, while the minimum pixels stay at the panel's 16 and UpLeftZooms stays off.
    // The local zoom can go out of scope afterwards.
    panel.SetZoom(&zoom);
    EXPECT_EQ(panel.GetAnimatedZoomSteps(), 4);
    EXPECT_EQ(panel.GetZoom()->GetMinimumPixels(), 16);
    EXPECT_FALSE(panel.GetZoom()->GetUpLeftZooms());
    EXPECT_EQ(panel.GetZoom()->GetPen()->GetColor(), clRed);
    // Reads the field directly; going through the usual getter would create the brush and defeat
    // the check.
    EXPECT_EQ(panel.GetZoom()->GetBrushField(), nullptr) << "made only when read";

    bool undone = false;
    panel.SetZoomed(true);
    panel.OnUndoZoom = TNotifyEvent([&](TObject*) { undone = true; });
    // UndoZoom does both jobs: it calls the handler and clears the zoomed state.
    panel.UndoZoom();
    EXPECT_TRUE(undone);
    EXPECT_FALSE(panel.GetZoomed());
}

TEST(ExtendedPanel, CopiesBackgroundZoomAndFrame)
{
    TPaintPanel source(nullptr);
    // The values set from here on differ from those of a new panel, so a property that Assign
    // forgets shows up as a mismatch.
    source.GetGradient()->SetStartColor(clRed);
    auto tile = Checkers(8, 8, clRed, clBlue);
    source.GetBackImage()->Assign(tile.get());
    source.SetBackImageMode(pbmTile);
    source.SetAllowPanning(pmVertical);
    source.SetAnimatedZoom(true);
    source.SetBorderRound(5);
    source.SetMargin(2, 7);
    source.SetPrintMargins(TRect{1, 2, 3, 4});
    source.GetShadow()->SetSize(4);
    source.SetColor(clAqua);

    TPaintPanel copy(nullptr);
    // Gives the target a gradient of its own, so Assign has to copy into an existing object here,
    // while the back image has to be created.
    copy.GetGradient();
    copy.Assign(&source);
    EXPECT_EQ(copy.GetGradient()->GetStartColor(), clRed);
    ASSERT_TRUE(copy.HasBackImage());
    EXPECT_EQ(copy.GetBackImageMode(), pbmTile);
    EXPECT_EQ(copy.GetAllowPanning(), pmVertical);
    EXPECT_TRUE(copy.GetAnimatedZoom());
    EXPECT_EQ(copy.GetBorderRound(), 5);
    EXPECT_EQ(copy.GetMargin(2), 7);
    EXPECT_EQ(copy.GetPrintMargins(), (TRect{1, 2, 3, 4}));
    EXPECT_EQ(copy.GetShadow()->GetHorizSize(), 4);
    EXPECT_EQ(copy.GetColor(), clAqua);

    TPaintPanel bare(nullptr);
    // Copying also takes away: the bare source has neither gradient nor picture, so the target
    // must drop both and not keep the earlier ones.
    copy.Assign(&bare);
    EXPECT_FALSE(copy.HasGradient()) << "a source without one frees it";
    EXPECT_FALSE(copy.HasBackImage());
}

TEST(ExtendedPanel, CustomAndStretchedBackImage)
{
    TPaintPanel panel(nullptr);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clWhite);
    auto small = Checkers(8, 8, clRed, clRed);
    panel.GetBackImage()->Assign(small.get());
    // In custom mode the 8 x 8 picture keeps its size and its own position: from (10, 5) it covers
    // columns 10 to 17 and rows 5 to 12. The pixels tested lie just inside and just outside.
    panel.SetBackImageMode(pbmCustom);
    panel.GetBackImage()->SetLeft(10);
    panel.GetBackImage()->SetTop(5);
    auto custom = panel.Picture(40, 20);
    EXPECT_EQ(Pixel(custom.get(), 9, 5), clWhite);
    EXPECT_EQ(Pixel(custom.get(), 10, 5), clRed);
    EXPECT_EQ(Pixel(custom.get(), 17, 12), clRed);
    EXPECT_EQ(Pixel(custom.get(), 18, 12), clWhite);
    panel.SetBackImageMode(pbmStretch);
    auto stretched = panel.Picture(40, 20);
    EXPECT_EQ(Pixel(stretched.get(), 0, 0), clRed);
    EXPECT_EQ(Pixel(stretched.get(), 39, 19), clRed);
    // The picture now belongs to the area inside the walls, so PanelPaint leaves it out.
    // TPaintPanel draws nothing beyond the panel's background, hence white in the middle.
    panel.SetBackImageInside(true);
    auto inside = panel.Picture(40, 20);
    EXPECT_EQ(Pixel(inside.get(), 20, 10), clWhite) << "inside the walls: not over the panel";
}

TEST(ExtendedPanel, PrintMarginsStoredOnlyWhenChanged)
{
    TPaintPanel panel(nullptr);
    static_cast<TComponent&>(panel).SetName("P");
    EXPECT_EQ(ComponentToText(&panel).find("PrintMargins"), String::npos);
    // Changing one side is enough to have all four written, in the order left, top, right, bottom.
    panel.SetPrintMargins(TRect{10, 15, 15, 15});
    const String text = ComponentToText(&panel);
    EXPECT_NE(text.find("PrintMargins = (\n    10\n    15\n    15\n    15)"), String::npos) << text;

    TPaintPanel copy(nullptr);
    // Cuts the text at the last "end", the one closing the panel itself, then adds three
    // properties and closes it again. Searching from the back matters because nested objects may
    // have an "end" of their own.
    TStringStream stream(text.substr(0, text.rfind("end")) +
                         "  AllowZoom = False\n  AnimatedZoomSteps = 3\n  BorderStyle = bsSingle\nend\n");
    ReadComponentFromStream(&stream, &copy);
    EXPECT_EQ(copy.GetPrintMargins(), (TRect{10, 15, 15, 15}));
    EXPECT_FALSE(copy.GetAllowZoom());
    EXPECT_EQ(copy.GetAnimatedZoomSteps(), 3);
    // BorderStyle is accepted when read and turned into the border pen: bsSingle makes it visible.
    EXPECT_TRUE(copy.GetBorder()->GetVisible());
    EXPECT_EQ(ComponentToText(&copy).find("AllowZoom"), String::npos) << "read, never written";
}

TEST(ExtendedPanel, CentredPictureOverflowsAndZoomRectangleUndoes)
{
    TPaintPanel panel(nullptr);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clSilver); // the white zoom pen shows over it
    auto big = Checkers(60, 60, clRed, clBlue);
    // Marks the picture's corner. It lies outside the visible part, so lime at (0, 0) would mean
    // the picture was moved to the top left and not centred.
    big->GetCanvas()->SetPixel(0, 0, clLime);
    panel.GetBackImage()->Assign(big.get());
    panel.SetBackImageMode(pbmCenter);
    // A 40 x 20 area: the 60 x 60 picture's corner lands at (-10, -20),
    // clipped to the area.
    auto picture = panel.Picture(40, 20);
    // With the offset of (-10, -20), area pixel (0, 0) shows picture pixel (10, 20), and (39, 19)
    // shows (49, 39).
    EXPECT_EQ(Pixel(picture.get(), 0, 0), Pixel(big.get(), 10, 20));
    EXPECT_EQ(Pixel(picture.get(), 39, 19), Pixel(big.get(), 49, 39));

    panel.SetBackImage(nullptr);
    panel.GetZoom()->Activate(5, 5);
    panel.GetZoom()->X1 = 30;
    panel.GetZoom()->Y1 = 15;
    // The zoom is already active here, but ZoomDrawings is still 0, so this is the picture without
    // the rectangle.
    auto plain = panel.Picture(40, 20);
    panel.ZoomDrawings = 1;
    auto once = panel.Picture(40, 20);
    EXPECT_NE(Pixel(once.get(), 5, 10), Pixel(plain.get(), 5, 10)) << "the rectangle shows";
    // The rectangle is drawn by inverting, so a second drawing at the same place cancels the
    // first. Moving it on screen depends on this. ASSERT_EQ ends the test at the first wrong
    // pixel.
    panel.ZoomDrawings = 2;
    auto twice = panel.Picture(40, 20);
    for (Integer y = 0; y < 20; ++y)
        for (Integer x = 0; x < 40; ++x)
            ASSERT_EQ(Pixel(twice.get(), x, y), Pixel(plain.get(), x, y)) << x << "," << y;
}

// ---- The whole panel on a form ----------------------------------------------------------------

namespace {

// An axis panel drawn by the axis panel's own pipeline, with the plainest
// furniture: room for the depth, no walls, titles or legend.
class TBackdropAxisPanel : public TTestAxisPanel {
    STATION_CLASS(TBackdropAxisPanel, TTestAxisPanel)

public:
    using TTestAxisPanel::TTestAxisPanel;
    // The depth is calculated before Width3D and Height3D are read. It takes its room from the
    // right and the top, and the width and height are recalculated last because they follow from
    // the new rectangle.
    void CalcWallsRect() override
    {
        CalcSize3DWalls();
        TRect r = GetChartRect();
        r.Right -= GetWidth3D();
        r.Top += GetHeight3D();
        SetChartRect(r);
        ReCalcWidthHeight();
    }
    void DrawTitlesAndLegend(bool) override {}
    void DrawWalls() override {}

protected:
    // Names TCustomAxisPanel explicitly to pass over the drawing of the test base class in
    // between.
    void InternalDraw(const TRect& R) override { TCustomAxisPanel::InternalDraw(R); }
};

class PanelOnForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader creates objects from the class names in the form text, so the panel and both
        // series classes must be registered before a form is read back.
        RegisterClasses({TBackdropAxisPanel::StaticClass(), TTestPointSeries::StaticClass(),
                         TTestLineSeries::StaticClass()});
        Form = new TForm(nullptr);
        static_cast<TComponent*>(Form)->SetName("PanelForm");
        Form->SetBounds(0, 0, 480, 330);
        Form->SetColor(clSilver);
        Panel = MakePanel(Form);
    }
    // The form owns the panel and the series, so deleting it frees them all. The harness is a
    // member and is still alive at this point.
    void TearDown() override { delete Form; }

    TBackdropAxisPanel* MakePanel(TForm* Owner)
    {
        auto* panel = new TBackdropAxisPanel(Owner);
        // The copy is later looked up by this name, so the two must be changed together.
        static_cast<TComponent*>(panel)->SetName("Chart");
        panel->SetParent(Owner);
        panel->SetBounds(10, 10, 440, 290);
        return panel;
    }
    void Dress()
    {
        Panel->SetColor(clBtnFace); // the zoom rectangle inverts against it
        Panel->GetGradient()->SetVisible(true);
        Panel->GetGradient()->SetStartColor(RGB(250, 250, 255));
        Panel->GetGradient()->SetEndColor(RGB(150, 170, 220));
        auto tile = Checkers(16, 16, RGB(235, 235, 200), RGB(210, 225, 240));
        Panel->GetBackImage()->Assign(tile.get());
        Panel->SetBackImageMode(pbmTile);
        Panel->GetShadow()->SetVisible(true);
        Panel->GetShadow()->SetSize(3);
        Panel->GetShadow()->SetSmooth(false);
        Panel->GetShadow()->SetColor(clGray);
        Panel->GetBorder()->SetVisible(true);
        Panel->GetBorder()->SetWidth(2);
        Panel->GetBorder()->SetColor(clNavy);
        Panel->SetBorderRound(12);
        Panel->SetView3D(false);
        // Owned by the form and named, like the panel, so that the series are written as part of
        // the form's text.
        auto* a = new TTestPointSeries(Form);
        auto* b = new TTestLineSeries(Form);
        a->SetName("Bars");
        b->SetName("Line");
        for (auto* s : std::initializer_list<TChartSeries*>{a, b}) {
            s->SetParentChart(Panel);
            // Values swing between 5 and 35 around 20; the two divisors give the series different
            // periods, so their shapes can be told apart in the captures.
            for (Integer i = 0; i < 12; ++i)
                s->AddXY(i, 20 + 15 * std::sin(i / (s == a ? 2.0 : 3.0)));
        }
        a->SetSeriesColor(clRed);
        b->SetSeriesColor(clBlue);
        // Leaves the zoom active with a rectangle from (120, 80) to (260, 170), so it is part of
        // the drawing. A form read back from text does not get this state, which is why the test
        // sets it there again.
        Panel->GetZoom()->Activate(120, 80);
        Panel->GetZoom()->X1 = 260;
        Panel->GetZoom()->Y1 = 170;
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TBackdropAxisPanel* Panel = nullptr;
};

} // namespace

TEST_F(PanelOnForm, DressedPanelDrawsAndReadsBackTheSame)
{
    Dress();
    Form->Show();
    Harness.ProcessMessages();
    Harness.SaveCapture(Panel, EngineCaptureName("chart-panel-2d.png"));
    auto first = Harness.Capture(Panel);
    // In panel coordinates: the panel is 440 wide, so this pixel is at the top right, outside the
    // curve of the rounded border.
    EXPECT_EQ(Pixel(first.get(), 437, 1), clSilver) << "the form shows past the round corner";

    // The form written to form text and read into a fresh one draws the same.
    const String text = ComponentToText(Form);
    EXPECT_NE(text.find("BorderRound = 12"), String::npos) << text;
    TForm other(nullptr);
    TStringStream stream(text);
    ReadComponentFromStream(&stream, &other);
    auto* copy = dynamic_cast<TBackdropAxisPanel*>(other.FindComponent("Chart"));
    ASSERT_NE(copy, nullptr) << text;
    ASSERT_EQ(copy->SeriesCount(), 2) << text;
    // What this checks is the panel's own streaming: the points and colours
    // of the test series are handed over as they are.
    for (Integer i = 0; i < 2; ++i) {
        TChartSeries* from = Panel->GetSeries(i);
        TChartSeries* to = copy->GetSeries(i);
        // Emptied first, so that points the reader may have added are not doubled by the ones
        // copied below.
        to->Clear();
        for (Integer j = 0; j < from->Count(); ++j)
            to->AddXY(from->GetXValues()->GetValue(j), from->GetYValues()->GetValue(j));
        to->SetSeriesColor(from->GetSeriesColor());
    }
    // The same rectangle as in Dress; without it the first capture would show a zoom rectangle and
    // the second would not.
    copy->GetZoom()->Activate(120, 80);
    copy->GetZoom()->X1 = 260;
    copy->GetZoom()->Y1 = 170;
    other.Show();
    Harness.ProcessMessages();
    auto second = Harness.Capture(copy);
    Integer differ = 0;
    // Starts inside out, so that the first differing pixel sets all four sides: (7, 9) turns it
    // into 7, 9, 7, 9, and later ones widen it. It is only used in the failure message.
    TRect where{440, 290, 0, 0};
    for (Integer y = 0; y < 290; ++y)
        for (Integer x = 0; x < 440; ++x)
            if (Pixel(first.get(), x, y) != Pixel(second.get(), x, y)) {
                ++differ;
                where = TRect{Min(where.Left, x), Min(where.Top, y), Max(where.Right, x),
                              Max(where.Bottom, y)};
            }
    EXPECT_EQ(differ, 0) << where.Left << "," << where.Top << " .. " << where.Right << ","
                         << where.Bottom;
    // The copy's picture is kept only when it differs, for comparison with the one saved above.
    if (differ)
        Harness.SaveCapture(copy, EngineCaptureName("chart-panel-copy.png"));

    // Done after the comparison, since it changes the copy. The 3D picture is saved for viewing
    // and is not compared with anything.
    copy->SetView3D(true);
    Harness.ProcessMessages();
    Harness.SaveCapture(copy, EngineCaptureName("chart-panel-3d.png"));
}

// The panel on a real display (STATION_SCREENSHOT names a file to keep the
// screen in; STATION_SCREENSHOT_3D=1 shows it in 3D).
using PanelOnFormRealDisplayTest = PanelOnForm;

TEST_F(PanelOnFormRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    Dress();
    // Only the presence of the variable is tested, so setting it to 0 turns 3D on as well.
    if (std::getenv("STATION_SCREENSHOT_3D"))
        Panel->SetView3D(true);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    // The form has to be shown first, because this compares what is on the screen with the form's
    // own drawing.
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    // The suffix keeps the panel's picture apart from the screen's, which uses the plain path.
    Harness.SaveCapture(Panel, ScreenshotPath(".panel.png"));
}
