// TControl: properties read from a form description, parent font and
// colour, alignment and anchors, scaling, graphic controls, cursors,
// dragging.

#include "ControlTestSupport.h"
#include "platform/controls/Mouse.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

namespace {

// A control without a window: painted and clicked through its parent.
class TCoreMark : public TGraphicControl {
    // The macro names the class and its base, giving the StaticClass() that Registered passes on
    // so a description can create the mark by name.
    STATION_CLASS(TCoreMark, TGraphicControl)

public:
    // The 20 x 20 size is only a starting value; a description or a later SetBounds replaces it.
    explicit TCoreMark(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }
    static void Publish(TPublisher<TCoreMark>&) {}

protected:
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(clRed);
        GetCanvas()->FillRect(GetClientRect());
    }
};

// The root a description is read into.
class TCoreSheet : public TCoreHost {
    STATION_CLASS(TCoreSheet, TCoreHost)

public:
    using TCoreHost::TCoreHost;
    // Both pointers stay null until a description is read: each is published under its own name,
    // and the reader stores the child object of that name in it.
    TCoreProbe* Probe = nullptr;
    TCoreMark* Mark = nullptr;
    Integer Clicks = 0;
    void ProbeClick(TObject*) { ++Clicks; }
    static void Publish(TPublisher<TCoreSheet>& p)
    {
        STATION_FIELD(p, Probe);
        STATION_FIELD(p, Mark);
        // Publishing the method lets the text OnClick = ProbeClick be resolved by name to this
        // sheet's handler.
        STATION_METHOD(p, ProbeClick);
    }
};

// Runs during static initialization, before any test body, because the reader can create only
// classes it finds by the names in the text.
const bool Registered = [] {
    RegisterClasses(
        {TCoreProbe::StaticClass(), TCoreMark::StaticClass(), TCoreSheet::StaticClass()});
    return true;
}();

} // namespace

using TControlTest = TControlsFixture;

TEST_F(TControlTest, DescriptionSetsThePublishedProperties)
{
    TCoreSheet sheet(nullptr);
    TStringStream text("object CoreSheet: TCoreSheet\n"
                       "  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
                       "  object Probe: TCoreProbe\n"
                       "    Left = 8\n    Top = 16\n    Width = 120\n    Height = 40\n"
                       "    Hint = 'Probe|The probe'\n    ShowHint = True\n"
                       "    Color = clInfoBk\n    Cursor = crHandPoint\n"
                       "    Anchors = [akLeft, akTop, akRight]\n"
                       "    Font.Height = -15\n    Font.Name = 'Courier New'\n"
                       "    TabOrder = 0\n    OnClick = ProbeClick\n"
                       "  end\n"
                       "  object Mark: TCoreMark\n"
                       "    Left = 200\n    Top = 100\n    Visible = False\n  end\n"
                       "end\n");
    // Fills the existing sheet rather than making a new one; the two child objects are created
    // along the way.
    ReadComponentFromStream(&text, &sheet);
    ASSERT_NE(sheet.Probe, nullptr);
    TCoreProbe* probe = sheet.Probe;
    EXPECT_EQ(probe->GetParent(), &sheet);
    // Bounds takes left, top, width and height, unlike Rect, which takes four edges: here the
    // right edge is 128 and the bottom 56.
    EXPECT_EQ(probe->GetBoundsRect(), Bounds(8, 16, 120, 40));
    EXPECT_EQ(probe->GetDesignInfo(), 0) << "Left and Top are the control's, not the design info";
    EXPECT_EQ(probe->GetHint(), "Probe|The probe");
    EXPECT_TRUE(probe->GetShowHint());
    EXPECT_EQ(probe->GetColor(), clInfoBk);
    // The description never mentions ParentColor; setting Color alone must detach the probe from
    // its parent's colour. The font properties do the same to ParentFont below.
    EXPECT_FALSE(probe->GetParentColor());
    EXPECT_EQ(probe->GetCursor(), crHandPoint);
    EXPECT_EQ(probe->GetAnchors(), (TAnchors{akLeft, akTop, akRight}));
    EXPECT_EQ(probe->GetFont()->GetHeight(), -15);
    EXPECT_FALSE(probe->GetParentFont());
    EXPECT_FALSE(sheet.Mark->GetVisible());
    // Calls the click directly, without mouse input, so this checks only that the handler was
    // bound by name.
    probe->Click();
    EXPECT_EQ(sheet.Clicks, 1);

    const String written = ComponentToText(&sheet);
    EXPECT_NE(written.find("Left = 8"), String::npos);
    // The second search starts one character past the first match, so it finds only a repeat. The
    // sheet's Left = 0 and the mark's Left = 200 do not match the text.
    EXPECT_EQ(written.find("Left = 8", written.find("Left = 8") + 1), String::npos)
        << "Left is written once";
    EXPECT_NE(written.find("ParentFont = False"), String::npos);
    EXPECT_EQ(written.find("DragKind"), String::npos) << "defaults are not written";
}

TEST_F(TControlTest, FontAndColorFollowTheParentUntilSetOnTheChild)
{
    auto* probe = AddProbe(Rect(0, 0, 10, 10));
    EXPECT_EQ(probe->GetColor(), clBtnFace);
    Host->GetFont()->SetHeight(-20);
    Host->SetColor(clTeal);
    EXPECT_EQ(probe->GetFont()->GetHeight(), -20);
    EXPECT_EQ(probe->GetColor(), clTeal);
    EXPECT_TRUE(probe->GetParentFont());
    // Changing the probe's font object in place is enough to detach it; no new font has to be
    // assigned.
    probe->GetFont()->SetHeight(-9);
    probe->SetColor(clRed);
    EXPECT_FALSE(probe->GetParentFont());
    EXPECT_FALSE(probe->GetParentColor());
    Host->GetFont()->SetHeight(-30);
    Host->SetColor(clNavy);
    EXPECT_EQ(probe->GetFont()->GetHeight(), -9);
    EXPECT_EQ(probe->GetColor(), clRed);
    // Following again takes the parent's present colour at once: navy, not the teal it had when
    // the probe was detached.
    probe->SetParentColor(true);
    EXPECT_EQ(probe->GetColor(), clNavy);
}

TEST_F(TControlTest, AlignedAndAnchoredChildrenFollowTheParent)
{
    // CreateParams reads Style when the window is created, so it has to be set before ShowHost.
    Host->Style = WS_POPUP; // no frame: the client area is the whole 320 x 240
    struct TCase {
        const char* Name;
        TAlign Align;
        TAnchors Anchors;
        TRect Before; // in a 320 x 240 client
        TRect After;  // once the parent is 420 x 300
    };
    // The parent grows by 100 x 60. A right anchor alone moves the control, 250 + 100 = 350;
    // opposite anchors stretch it, 300 + 100 = 400 wide and 220 + 60 = 280 high. Aligned controls
    // drop their old position and keep only their thickness, so the bottom one lands at 300 - 30 =
    // 270.
    const TCase cases[] = {
        {"top", alTop, {}, Bounds(5, 5, 50, 30), Bounds(0, 0, 420, 30)},
        {"bottom", alBottom, {}, Bounds(5, 5, 50, 30), Bounds(0, 270, 420, 30)},
        {"left", alLeft, {}, Bounds(5, 5, 50, 30), Bounds(0, 0, 50, 300)},
        {"right", alRight, {}, Bounds(5, 5, 50, 30), Bounds(370, 0, 50, 300)},
        {"client", alClient, {}, Bounds(5, 5, 50, 30), Bounds(0, 0, 420, 300)},
        {"right anchor",
         alNone,
         {akRight, akTop},
         Bounds(250, 10, 50, 30),
         Bounds(350, 10, 50, 30)},
        {"stretched",
         alNone,
         {akLeft, akTop, akRight, akBottom},
         Bounds(10, 10, 300, 220),
         Bounds(10, 10, 400, 280)},
        {"left top", alNone, {akLeft, akTop}, Bounds(10, 10, 50, 30), Bounds(10, 10, 50, 30)},
    };
    ShowHost();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts back the starting size, since the previous case left the host at 420 x 300 and
        // anchors measure from the size at which the probe was placed.
        Host->SetBounds(100, 80, 320, 240);
        auto* probe = AddProbe(c.Before);
        probe->SetAlign(c.Align);
        // Aligned cases carry an empty anchor set that only fills the column; it must not be
        // applied to them.
        if (c.Align == alNone)
            probe->SetAnchors(c.Anchors);
        Host->SetBounds(100, 80, 420, 300);
        EXPECT_EQ(probe->GetBoundsRect(), c.After);
        // Removed before the next case, or a leftover aligned probe would take room from the next
        // one.
        delete probe;
    }
}

TEST_F(TControlTest, ChangeScaleScalesBoundsAndOwnFont)
{
    auto* probe = AddProbe(Bounds(10, 20, 100, 50));
    probe->GetFont()->SetSize(9); // its own font, not the parent's
    // The factor is 120 / 96 = 1.25. The left edge goes from 10 to 12.5 and rounds to 13, so the
    // width is 138 - 13 = 125; the bottom goes from 70 to 87.5 and rounds to 88, so the height is
    // 88 - 25 = 63.
    Host->ScaleBy(120, 96);
    // The right and bottom edges scale too: 110 x 1.25 = 137.5 rounds to 138.
    EXPECT_EQ(probe->GetBoundsRect(), Bounds(13, 25, 125, 63));
    // 9 x 1.25 = 11.25, which reads back as the whole size 11.
    EXPECT_EQ(probe->GetFont()->GetSize(), 11);
}

TEST_F(TControlTest, GraphicControlIsPaintedAndClickedThroughItsParent)
{
    auto* mark = new TCoreMark(Host.get());
    mark->SetBounds(40, 30, 20, 10);
    mark->SetParent(Host.get());
    Integer clicks = 0;
    mark->OnClick = [&](TObject*) { ++clicks; };
    ShowHost();
    const QImage image = Picture(Host.get());
    // The picture includes the caption and frame, so client points must be shifted to picture
    // points. (45, 35) lies inside the mark, which covers 40 to 59 across and 30 to 39 down.
    const QPoint at = ClientToWidgetPoint(Host->GetHandle(), {45, 35});
    EXPECT_EQ(PixelOf(image, at.x(), at.y()), clRed);
    // Five pixels past the mark's right edge at 60, so the host's own colour must show there.
    const QPoint outside = ClientToWidgetPoint(Host->GetHandle(), {65, 35});
    EXPECT_EQ(PixelOf(image, outside.x(), outside.y()), TColor(ColorToRGB(clBtnFace)));
    // The point is relative to the mark, so (5, 5) is (45, 35) in the host, the same spot that
    // ControlAtPos is asked about.
    Harness.Click(mark, {5, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Host->ControlAtPos({45, 35}, false), mark);
}

TEST_F(TControlTest, CursorsComeFromTheControlTheTableAndTheScreen)
{
    auto* probe = AddProbe(Rect(10, 10, 60, 60));
    probe->SetCursor(crHSplit);
    ShowHost();
    Harness.MouseMove(probe, {5, 5});
    EXPECT_EQ(CursorShapeName(GetCursor()), "hsplit");
    Harness.MouseMove(Host.get(), {200, 100});
    EXPECT_EQ(CursorShapeName(GetCursor()), "arrow");

    // A program cursor made from a bitmap, registered in the table.
    HDC screen = GetDC(nullptr);
    HBITMAP bits = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HCURSOR own = CreateCursorFromBitmap(bits, nullptr, 3, 4);
    DeleteObject(bits);
    // Entry 5 is the number that SetCursor takes below; a control holds the number, not the
    // handle.
    SetCursorTableEntry(5, own);
    probe->SetCursor(5);
    Harness.MouseMove(probe, {6, 6});
    EXPECT_EQ(GetCursor(), own);

    SetScreenCursor(crHourGlass);
    EXPECT_EQ(CursorShapeName(GetCursor()), "wait") << "shown at once";
    Harness.MouseMove(probe, {7, 7});
    EXPECT_EQ(CursorShapeName(GetCursor()), "wait") << "and over every control";
    // Lifting the screen cursor brings back the cursor of the control under the pointer without
    // another mouse move.
    SetScreenCursor(crDefault);
    EXPECT_EQ(GetCursor(), own);
    // The table does not belong to the fixture, so the entry is cleared here lest a later test
    // find it.
    SetCursorTableEntry(5, nullptr);
}

TEST_F(TControlTest, DragStartsPastTheThresholdAndDropsOnAnAcceptingTarget)
{
    auto* source = AddProbe(Rect(10, 10, 60, 60));
    auto* target = AddProbe(Rect(100, 10, 150, 60));
    ShowHost();
    // Otherwise the probe would take the focus on the press, before OnMouseDown begins the drag.
    source->FocusOnClick = false;
    source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        source->BeginDrag(false, 5);
    };
    std::vector<TDragState> states;
    target->OnDragOver = [&](TObject*, TObject* Source, Integer, Integer, TDragState State,
                             bool& Accept) {
        states.push_back(State);
        Accept = Source == source;
    };
    // Starts outside the target, so a drop that never came cannot pass for one at (0, 0).
    TPoint dropped{-1, -1};
    target->OnDragDrop = [&](TObject*, TObject*, Integer X, Integer Y) { dropped = {X, Y}; };
    TObject* endedOn = nullptr;
    source->OnEndDrag = [&](TObject*, TObject* Target, Integer, Integer) { endedOn = Target; };

    Harness.MouseDown(source, {5, 5});
    // Three pixels each way, under the 5 given to BeginDrag. Dragging() is already true while the
    // drag waits, yet no target has been told.
    Harness.MouseMove(source, {8, 8}); // within the threshold
    EXPECT_TRUE(source->Dragging());
    EXPECT_TRUE(states.empty());
    // Mouse points are relative to the source at (10, 10): this one is (105, 20) in the host,
    // inside the target. A single move must deliver both the enter and the move.
    Harness.MouseMove(source, {95, 10}); // over the target
    EXPECT_EQ(states, (std::vector<TDragState>{dsDragEnter, dsDragMove}));
    EXPECT_EQ(CursorShapeName(GetCursor()), "drag");
    Harness.MouseUp(source, {96, 11});
    EXPECT_FALSE(source->Dragging());
    // (96, 11) from the source is (106, 21) in the host, and the target starts at (100, 10), which
    // leaves (6, 11).
    EXPECT_EQ(dropped, (TPoint{6, 11}));
    EXPECT_EQ(endedOn, target);
}

// BeginDrag without a threshold of its own waits for the global Mouse's:
// a move of exactly the threshold keeps waiting, one pixel more starts.
TEST_F(TControlTest, DragWithoutAThresholdTakesTheMouseObjects)
{
    // These are the starting values of the shared Mouse object, which the end of the test puts
    // back.
    EXPECT_TRUE(Mouse->GetDragImmediate());
    EXPECT_EQ(Mouse->GetDragThreshold(), 5);
    auto* source = AddProbe(Rect(10, 10, 110, 60));
    ShowHost();
    source->FocusOnClick = false;
    source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        source->BeginDrag(Mouse->GetDragImmediate());
    };
    bool entered = false;
    // The pointer stays inside the 100 pixel wide source, so the source is its own target here;
    // being asked at all shows that the drag has started.
    source->OnDragOver = [&](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) {
        entered = true;
        Accept = false;
    };
    // An immediate drag starts even with no movement. With a threshold of -3, a move of one pixel
    // is enough.
    const struct {
        Integer Threshold;
        bool Immediate;
        Integer MovedBy;
        bool Started;
    } cases[] = {
        {5, false, 5, false}, {5, false, 6, true},  {12, false, 12, false},
        {12, false, 13, true}, {12, true, 0, true}, {-3, false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Threshold << (c.Immediate ? " at once" : "")
                                        << " moved " << c.MovedBy);
        // Both settings come before the press, because BeginDrag runs inside the OnMouseDown
        // handler.
        Mouse->SetDragThreshold(c.Threshold);
        Mouse->SetDragImmediate(c.Immediate);
        entered = false;
        Harness.MouseDown(source, {20, 20});
        Harness.MouseMove(source, {20 + c.MovedBy, 20});
        EXPECT_EQ(entered, c.Started);
        Harness.MouseUp(source, {20 + c.MovedBy, 20});
        // Releasing the button must also end a drag that was still waiting for its threshold.
        EXPECT_FALSE(source->Dragging());
    }
    // Mouse is global, so other tests would otherwise inherit the last case's values, -3 and
    // false.
    Mouse->SetDragThreshold(5);
    Mouse->SetDragImmediate(true);
}

TEST(CursorNames, NamesAndValuesBothWaysAndTheListInValueOrder)
{
    const struct {
        const char* Case;
        const char* Name;
        Integer Value;
        bool Known;
    } cases[] = {
        {"default", "crDefault", crDefault, true},
        {"any case", "CRHANDPOINT", crHandPoint, true},
        {"last", "crSizeAll", crSizeAll, true},
        {"unknown name", "crTeeHand", 0, false},
    };
    for (const auto& c : cases) {
        Integer value = 12345;
        EXPECT_EQ(IdentToCursor(c.Name, value), c.Known) << c.Case;
        if (!c.Known)
            continue;
        EXPECT_EQ(value, c.Value) << c.Case;
        String name;
        ASSERT_TRUE(CursorToIdent(c.Value, name)) << c.Case;
        // The name comes back in its own spelling, crHandPoint for CRHANDPOINT, so the comparison
        // ignores case.
        EXPECT_TRUE(SameText(name, c.Name)) << c.Case;
    }
    String none = "kept";
    // An unknown value must answer false and leave the caller's string as it was.
    EXPECT_FALSE(CursorToIdent(2020, none));
    EXPECT_EQ(none, "kept");

    std::vector<String> names;
    GetCursorValues([&](const String& S) { names.push_back(S); });
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(names.size(), 22u);
    EXPECT_EQ(names.front(), "crDefault");
    EXPECT_EQ(names[1], "crNone");
    EXPECT_EQ(names.back(), "crSizeAll");
}

TEST(CursorImage, AnImageCursorIsDrawnAtTheCursorSizeABuiltInShapeIsNot)
{
    // There is no fixture here, so the test makes its own harness before it touches bitmaps and
    // cursors.
    TTestHarness harness;
    // An 8 x 8 red cursor whose top-left 2 x 2 block takes the transparent colour.
    auto source = std::make_unique<TBitmap>();
    source->SetSize(8, 8);
    source->GetCanvas()->GetBrush()->SetColor(clRed);
    source->GetCanvas()->FillRect(Rect(0, 0, 8, 8));
    source->GetCanvas()->GetBrush()->SetColor(clWhite);
    source->GetCanvas()->FillRect(Rect(0, 0, 2, 2));
    HCURSOR own = CreateCursorFromBitmap(source->GetHandle(), nullptr, 0, 0);
    ASSERT_NE(own, nullptr);

    auto target = std::make_unique<TBitmap>();
    target->SetSize(40, 40);
    TCanvas* canvas = target->GetCanvas();
    canvas->GetBrush()->SetColor(clBlue);
    canvas->FillRect(Rect(0, 0, 40, 40));
    // Zero width and height together with DI_DEFAULTSIZE ask for the system cursor size, not the
    // image's 8 x 8.
    EXPECT_TRUE(DrawIconEx(canvas->GetHandle(), 0, 0, own, 0, 0, 0, nullptr,
                           DI_NORMAL | DI_DEFAULTSIZE));
    // Going from 8 to 32 pixels turns the 2 x 2 block into 8 x 8, covering 0 to 7; (9, 9) is
    // therefore already red.
    EXPECT_EQ(canvas->GetPixel(1, 1), clBlue) << "transparent, scaled 4 times";
    EXPECT_EQ(canvas->GetPixel(9, 9), clRed);
    EXPECT_EQ(canvas->GetPixel(31, 31), clRed) << "32 x 32, the system's cursor size";
    EXPECT_EQ(canvas->GetPixel(32, 32), clBlue);

    // The brush is still blue, so this wipes the first cursor and anything drawn next would show.
    canvas->FillRect(Rect(0, 0, 40, 40));
    EXPECT_FALSE(DrawIconEx(canvas->GetHandle(), 0, 0, GetCursorTableEntry(crHandPoint), 0, 0,
                            0, nullptr, DI_NORMAL | DI_DEFAULTSIZE));
    EXPECT_EQ(canvas->GetPixel(20, 20), clBlue);
    // The test made this cursor, so it destroys it, once nothing draws with it any more.
    DestroyCursor(own);
}
