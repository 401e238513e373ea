// The drop-down list box (search, rows, grip), the grip's sizing and the
// drop-down calendar closing its owner.

#include "ToolCtrlsTestSupport.h"

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/DateTime.h"

namespace {

// An owner that a drop-down closes.
class TComboOwnerProbe : public TComponent, public IComboEditEh {
    STATION_CLASS(TComboOwnerProbe, TComponent)

public:
    using TComponent::TComponent;
    // Registers the interface for this class. The calendar tests hand the probe over as an owner
    // and expect CloseUp to reach it.
    static void Publish(TPublisher<TComboOwnerProbe>& p) { p.Interface<IComboEditEh>(); }
    // Keeps one entry per call, so a test sees a missing or repeated close as well as a wrong
    // Accept.
    void CloseUp(bool Accept) override { Closes.push_back(Accept); }
    std::vector<bool> Closes;
};

class TPopupListTest : public TToolFixture {
protected:
    void SetUp() override
    {
        TToolFixture::SetUp();
        ShowForm();
        List = new TPopupListboxEh(Form);
        List->SetParent(Form);
        List->SetItemHeight(16);
        // Several items share a start, "ab" or "d", and "ABCE" differs in case, so the searches
        // below depend on which match comes first.
        for (const char* s : {"zeta", "abx", "abcd", "ABCE", "d1", "dd"})
            List->GetItems()->Add(s);
        // Six rows of 16 plus a border of 4 make exactly 100, so no height is rounded away here.
        List->SetBounds(100, 100, 120, 100);
        List->SetVisible(true);
        Harness.ProcessMessages();
    }
    // The cast to Byte keeps a char above 127 from being sign-extended into a huge wParam.
    void Char(char C) { SendMessage(List->GetHandle(), WM_CHAR, static_cast<Byte>(C), 0); }

    TPopupListboxEh* List = nullptr;
};

TEST_F(TPopupListTest, TypingSearchesFromTheFirstItemUntilAPause)
{
    // The 300 ms between keys is short enough for the letters to join: "a" and "ab" fit "abx" at
    // 1, and "abc" moves on to "abcd" at 2.
    for (char c : {'a', 'b', 'c'}) {
        Char(c);
        Harness.Advance(300);
    }
    EXPECT_EQ(List->GetItemIndex(), 2);
    EXPECT_EQ(List->GetSearchText(), "abc");
    // With the 300 ms after the last letter, 2301 ms pass before the next key. The search text
    // then starts anew, and "d" finds "d1" at 4 before "dd" at 5.
    Harness.Advance(2001);
    Char('d');
    EXPECT_EQ(List->GetSearchText(), "d");
    EXPECT_EQ(List->GetItemIndex(), 4);
    // Escape clears the typed text but leaves the selected item alone.
    Char(VK_ESCAPE);
    EXPECT_EQ(List->GetSearchText(), "");
    EXPECT_EQ(List->GetItemIndex(), 4);
    // The text stops growing at 32 characters, here after 40 keys that match no item.
    for (Integer i = 0; i < 40; ++i)
        Char('q');
    EXPECT_EQ(List->GetSearchText(), String(32, 'q'));
}

TEST_F(TPopupListTest, HeightKeepsWholeRows)
{
    ASSERT_EQ(List->GetBorderSize(), 4);
    struct TCase {
        Integer Asked, Rows, Height;
    };
    // The height asked for, less the border of 4, is cut down to whole rows of 16: 45 - 4 = 41
    // gives 2 rows and a height of 36. Too small a height still keeps one row, so 10 becomes 20.
    for (const TCase& c : {TCase{100, 6, 100}, TCase{10, 1, 20}, TCase{45, 2, 36}}) {
        List->SetBounds(100, 100, 120, c.Asked);
        EXPECT_EQ(List->GetRowCount(), c.Rows) << c.Asked;
        EXPECT_EQ(List->GetHeight(), c.Height) << c.Asked;
    }
    // Works the other way round, from rows to height: 3 * 16 + 4 = 52.
    List->SetRowCount(3);
    EXPECT_EQ(List->GetHeight(), 52);
}

TEST_F(TPopupListTest, GripMovesToTheCornerItIsTold)
{
    TSizeGripEh* grip = List->GetSizeGrip();
    struct TCase {
        TSizeGripPostion From;
        TSizeGripChangePosition To;
        TSizeGripPostion Expected;
    };
    // A message moves the grip along one axis and keeps the other: to the top from bottom right
    // gives top right. The last case asks for the side it is already on and changes nothing.
    const TCase cases[] = {{sgpBottomRight, sgcpToTop, sgpTopRight},
                           {sgpBottomLeft, sgcpToTop, sgpTopLeft},
                           {sgpTopRight, sgcpToLeft, sgpTopLeft},
                           {sgpTopLeft, sgcpToBottom, sgpBottomLeft},
                           {sgpBottomLeft, sgcpToRight, sgpBottomRight},
                           {sgpBottomRight, sgcpToBottom, sgpBottomRight}};
    for (const TCase& c : cases) {
        grip->SetPosition(c.From);
        // Perform calls the handler directly, so the new position can be read at once.
        List->Perform(CM_SETSIZEGRIPCHANGEPOSITION, c.To, 0);
        EXPECT_EQ(grip->GetPosition(), c.Expected);
    }
    grip->SetPosition(sgpTopRight);
    Harness.ProcessMessages();
    EXPECT_EQ(grip->GetLeft(), List->GetClientWidth() - grip->GetWidth());
    EXPECT_EQ(grip->GetTop(), 0);
}

TEST_F(TPopupListTest, DraggingTheGripStopsAtTheWorkArea)
{
    const TRect work = WorkArea();
    // work.Right - 200 plus the width of 120 leaves 80 pixels to the right, enough for the first
    // drag of 40 but not for the second of 400.
    List->SetBounds(work.Right - 200, work.Top + 100, 120, 100);
    Harness.ProcessMessages();
    TSizeGripEh* grip = List->GetSizeGrip();
    Integer resized = 0;
    grip->OnParentResized = [&](TObject*) { ++resized; };
    // One move each: the grip follows the corner as the list grows.
    const auto drag = [&](Integer DX, Integer DY) {
        // Points are relative to the grip, which moves with the corner. The release therefore uses
        // the same point inside the grip as the press, not the point the mouse was moved to.
        const TPoint start = Point(grip->GetWidth() - 3, grip->GetHeight() - 3);
        Harness.MouseDown(grip, start);
        Harness.MouseMove(grip, Point(start.X + DX, start.Y + DY), {ssLeft});
        Harness.MouseUp(grip, Point(grip->GetWidth() - 3, grip->GetHeight() - 3));
    };
    // 32 pixels are two whole rows, so the height becomes 132 without being rounded.
    drag(40, 32);
    EXPECT_EQ(List->GetWidth(), 160);
    EXPECT_EQ(List->GetHeight(), 132);
    EXPECT_GT(resized, 0);
    drag(400, 0);
    const TPoint rightEdge = List->ClientToScreen(Point(List->GetWidth(), 0));
    EXPECT_LE(rightEdge.X, work.Right);
    // A drag that goes too far is cut short at the edge, not ignored; ignored, it would leave the
    // list about 40 pixels away.
    EXPECT_GE(rightEdge.X, work.Right - 2);
}

class TPopupCalendarTest : public TToolFixture {
protected:
    void SetUp() override
    {
        TToolFixture::SetUp();
        // Another control that can take the focus, for the test in which the calendar loses it.
        Edit = new TEdit(Form);
        Edit->SetParent(Form);
        ShowForm();
        Owner = new TComboOwnerProbe(Form);
        // The probe is the calendar's owner and the form its parent; the close notice is expected
        // at the owner.
        Calendar = new TPopupMonthCalendarEh(Owner);
        Calendar->SetParent(Form);
        // A fixed date in the middle of a month, so the tests do not depend on today.
        Calendar->SetDate(EncodeDate(2024, 3, 14));
        Calendar->SetVisible(true);
        Harness.ProcessMessages();
    }
    // The first client point the calendar's hit test answers Hit for.
    TPoint Find(UINT Hit)
    {
        // Scans row by row from the top left, asking the control itself, so no test has to know
        // the calendar's layout or font.
        for (Integer y = 0; y < Calendar->GetClientHeight(); ++y)
            for (Integer x = 0; x < Calendar->GetClientWidth(); ++x) {
                MCHITTESTINFO info;
                info.pt = Point(x, y);
                SendMessage(Calendar->GetHandle(), MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
                if (info.uHit == Hit)
                    return Point(x, y);
            }
        // ASSERT macros need a void function, so the failure is recorded this way and an
        // impossible point is returned.
        ADD_FAILURE() << "no point for hit " << Hit;
        return Point(-1, -1);
    }

    TEdit* Edit = nullptr;
    TComboOwnerProbe* Owner = nullptr;
    TPopupMonthCalendarEh* Calendar = nullptr;
};

// The calendar took its size before it knew its border: 4 pixels short
// until its window was made, so a first drop-down placed by that size was
// off by 4 near the screen's edges; with a window, a font change added the
// border a second time.
TEST_F(TPopupCalendarTest, ItsSizeIsTheOneItsWindowHas)
{
    auto* fresh = new TPopupMonthCalendarEh(Owner);
    fresh->SetVisible(false);
    fresh->SetParent(Form);
    // Read before any window exists; the size must already include the border.
    const TPoint before(fresh->GetWidth(), fresh->GetHeight());
    // Creates the window, after which the real client area, and so the border, can be measured.
    fresh->HandleNeeded();
    EXPECT_EQ(TPoint(fresh->GetWidth(), fresh->GetHeight()), before) << "the window made";
    EXPECT_EQ(fresh->GetWidth() - fresh->GetClientWidth(), 4) << "a 2-pixel border";
    // The two changes cancel out in the font, so a size that differs afterwards means that
    // something was added on the way.
    fresh->GetFont()->SetSize(fresh->GetFont()->GetSize() + 1);
    fresh->GetFont()->SetSize(fresh->GetFont()->GetSize() - 1);
    EXPECT_EQ(TPoint(fresh->GetWidth(), fresh->GetHeight()), before) << "the font back";
    delete fresh;
}

TEST_F(TPopupCalendarTest, DatesAcceptNextMonthStaysEscapeAndFocusLossCancel)
{
    // The month button is part of the calendar but chooses no date, so the owner must not be told
    // to close.
    Harness.Click(Calendar, Find(MCHT_TITLEBTNNEXT));
    EXPECT_TRUE(Owner->Closes.empty());
    // Keeps the two clicks from being taken for a double click.
    Harness.Advance(1000);
    Harness.Click(Calendar, Find(MCHT_CALENDARDATE));
    EXPECT_EQ(Owner->Closes, std::vector<bool>{true});

    Owner->Closes.clear();
    // The key goes to the focused control, so the calendar needs the focus back after the clicks.
    Calendar->SetFocus();
    Harness.ProcessMessages();
    Harness.Key(VK_ESCAPE);
    EXPECT_EQ(Owner->Closes, std::vector<bool>{false});

    Owner->Closes.clear();
    Calendar->SetFocus();
    Harness.ProcessMessages();
    // Losing the focus cancels through a posted message, so the owner hears of it when the queue
    // is next processed.
    Edit->SetFocus();
    EXPECT_TRUE(Owner->Closes.empty()); // posted, not yet run
    Harness.ProcessMessages();
    EXPECT_EQ(Owner->Closes, std::vector<bool>{false});
}

} // namespace

namespace {

TEST_F(TPopupListTest, HotTrackingImagesAndExternalItems)
{
    // y = 52 lies 4 pixels into row 3, and y = 20 below lies 4 into row 1. No button is down:
    // moving the mouse is enough to select.
    Harness.MouseMove(List, Point(10, 16 * 3 + 4));
    EXPECT_EQ(List->GetItemIndex(), 3);
    Harness.MouseMove(List, Point(12, 16 * 1 + 4));
    EXPECT_EQ(List->GetItemIndex(), 1);

    TImageList images(nullptr);
    // Image 0 is red and image 1 is blue.
    for (TColor colour : {clRed, clBlue}) {
        TBitmap bmp;
        bmp.SetSize(16, 16);
        bmp.GetCanvas()->GetBrush()->SetColor(colour);
        bmp.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        images.Add(&bmp, nullptr);
    }
    std::vector<Integer> asked;
    TObject* sender = nullptr;
    List->OnGetImageIndex = [&](TObject* Sender, Integer Item, Integer& Image) {
        sender = Sender;
        asked.push_back(Item);
        // Gives item 0 the second image and the others the first, so the colours checked below
        // show that the handler's answer was used and not the item's own index.
        Image = Item == 0 ? 1 : 0;
    };
    List->SetImageList(&images);
    // No selected row, whose highlight could change the colours that are read back.
    List->SetItemIndex(-1);
    List->Invalidate();
    auto bmp = Harness.Capture(List);
    // The image list is local to this test while the list box belongs to the form, so it is
    // detached before the end.
    List->SetImageList(nullptr);
    // The handler is passed the list's owner as its sender, not the list itself.
    EXPECT_EQ(sender, Form);
    EXPECT_FALSE(asked.empty());
    // The list's own border is 2 pixels; the image sits centred in 20 pixels.
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(2 + 10, 2 + 8), ColorToRGB(clBlue));
    // One row of 16 further down is item 1, which the handler gave the red image.
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(2 + 10, 2 + 16 + 8), ColorToRGB(clRed));

    TStringList external;
    external.Add("one");
    external.Add("two");
    // With external items the list holds no strings of its own: it turns virtual and asks for
    // texts through OnData. Passing null below restores the former style and drops the pointer to
    // the local list.
    List->SetExtItems(&external);
    EXPECT_EQ(List->GetStyle(), lbVirtualOwnerDraw);
    String text;
    List->OnData(List, 1, text);
    EXPECT_EQ(text, "two");
    List->SetExtItems(nullptr);
    EXPECT_EQ(List->GetStyle(), lbOwnerDrawFixed);
}

TEST_F(TPopupListTest, MRUListShowsItsScrollBarBesideTheGrip)
{
    auto* mru = new TMRUListboxEh(Form);
    mru->SetParent(Form);
    mru->SetItemHeight(16);
    for (Integer i = 0; i < 20; ++i)
        mru->GetItems()->Add("text " + std::to_string(i));
    // Room for 5 rows of 16 and the border of 4, against 20 items, so a scroll bar is needed.
    mru->SetBounds(100, 100, 150, 5 * 16 + 4);
    mru->SetVisible(true);
    Harness.ProcessMessages();
    mru->UpdateScrollBar();
    TScrollBar* bar = mru->GetScrollBar();
    TSizeGripEh* grip = mru->GetSizeGrip();
    EXPECT_TRUE(bar->GetVisible());
    EXPECT_EQ(bar->GetLeft() + bar->GetWidth(), mru->GetClientWidth());
    EXPECT_EQ(bar->GetTop(), 0);
    // Bar and grip share the right-hand strip: the bar ends where the grip at the bottom begins.
    EXPECT_EQ(bar->GetTop() + bar->GetHeight(), grip->GetTop());
    // The range ends at the last item's index, 20 - 1, and a page is the 5 visible rows.
    EXPECT_EQ(bar->GetMax(), 19);
    EXPECT_EQ(bar->GetPageSize(), 5);
    EXPECT_FALSE(grip->GetTriangleWindow());

    // With the grip moved to the top the strip is divided the other way: the bar starts under it
    // and runs to the bottom.
    mru->Perform(CM_SETSIZEGRIPCHANGEPOSITION, sgcpToTop, 0);
    EXPECT_EQ(grip->GetPosition(), sgpTopRight);
    EXPECT_EQ(bar->GetTop(), grip->GetTop() + grip->GetHeight());
    EXPECT_EQ(bar->GetTop() + bar->GetHeight(), mru->GetClientHeight());

    // Three items fit in five rows, so the bar goes away and the grip, now alone in its corner,
    // takes its triangular shape.
    while (mru->GetItems()->GetCount() > 3)
        mru->GetItems()->Delete(0);
    mru->UpdateScrollBar();
    EXPECT_FALSE(bar->GetVisible());
    EXPECT_TRUE(grip->GetTriangleWindow());
}

TEST_F(TPopupCalendarTest, EnterAcceptsAndAPressOutsideCancels)
{
    Calendar->SetFocus();
    Harness.ProcessMessages();
    Harness.Key(VK_RETURN);
    EXPECT_EQ(Owner->Closes, std::vector<bool>{true});
    Owner->Closes.clear();
    // x is -5, left of the client area, packed as a 16-bit word that the receiver reads as signed.
    // A press outside like this cancels.
    Calendar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(static_cast<Word>(-5), 3));
    EXPECT_EQ(Owner->Closes, std::vector<bool>{false});
    Owner->Closes.clear();
    const TDateTime before = Calendar->GetDate();
    // One wheel notch changes the date but must not close the calendar.
    Harness.Wheel(Calendar, Point(5, 5), -120);
    EXPECT_TRUE(Owner->Closes.empty());
    EXPECT_NE(Calendar->GetDate(), before);
}

} // namespace

namespace {

TEST_F(TPopupListTest, AGripOnTheTopLeftGrowsTheListLeftAndUp)
{
    // Placed away from the top left corner, so there is room to grow by 30 and 32.
    List->SetBounds(200, 200, 120, 100);
    TSizeGripEh* grip = List->GetSizeGrip();
    grip->SetPosition(sgpTopLeft);
    Harness.ProcessMessages();
    // The corner opposite the grip must stay where it is, so left and top have to move by as much
    // as the size grows.
    const Integer right = List->GetLeft() + List->GetWidth();
    const Integer bottom = List->GetTop() + List->GetHeight();
    Harness.MouseDown(grip, Point(3, 3));
    // Moving up and left gives negative offsets: the width grows 120 + 30 = 150, and the height by
    // two whole rows to 132.
    Harness.MouseMove(grip, Point(3 - 30, 3 - 32), {ssLeft});
    Harness.MouseUp(grip, Point(3, 3));
    EXPECT_EQ(List->GetWidth(), 150);
    EXPECT_EQ(List->GetHeight(), 132);
    EXPECT_EQ(List->GetLeft() + List->GetWidth(), right);
    EXPECT_EQ(List->GetTop() + List->GetHeight(), bottom);
    EXPECT_EQ(grip->GetLeft(), 0);
    EXPECT_EQ(grip->GetTop(), 0);
}

} // namespace
