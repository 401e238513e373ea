// The edit hosted by a grid (in-place mode), the recently-used list that
// drops down while typing, and the tooltip of a text that does not fit.

#include "DBCtrlsTestSupport.h"

#include "platform/controls/CustomControl.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Conversions.h"

#include <vector>

namespace {

// A host that records what the editor asks and answers as told.
class THolderProbe : public TCustomControl, public IInplaceEditHolderEh {
    STATION_CLASS(THolderProbe, TCustomControl)

public:
    explicit THolderProbe(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
    // Publishing the interface is what lets the editor accept this control as its holder; the
    // plain TCustomControl in the first test, which publishes nothing, is refused with an
    // exception.
    static void Publish(TPublisher<THolderProbe>& p) { p.Interface<IInplaceEditHolderEh>(); }

    // The answers the tests set before acting; by default the host permits editing and leaves Tab
    // alone.
    bool CanModify = true;
    bool WantTabs = false;
    // The host's last press as reported to the editor: a screen point and a GetTickCount time in
    // milliseconds.
    TPoint DownPoint;
    LongInt DownTime = 0;
    // Only CanModify and KeyDown are logged; the other callbacks stay silent, so a test can
    // compare the whole vector.
    std::vector<String> Calls;

    bool InplaceEditCanModify(TControl*) override
    {
        Calls.push_back("CanModify");
        return CanModify;
    }
    void GetMouseDownInfo(TPoint& Pt, LongInt& Time) override
    {
        Pt = DownPoint;
        Time = DownTime;
    }
    void InplaceEditWndProc(TControl*, TMessage&) override {}
    void InplaceEditKeyDown(TControl*, Word& Key, TShiftState) override
    {
        // The key is logged as a decimal code, so VK_TAB gives "KeyDown 9", and is left unchanged
        // for the editor to go on with.
        Calls.push_back("KeyDown " + IntToStr(Key));
    }
    void InplaceEditKeyPress(TControl*, Char&) override {}
    void InplaceEditKeyUp(TControl*, Word&, TShiftState) override {}

protected:
    void WndProc(TMessage& Message) override
    {
        // Answered without the base class, so the Tab bit depends on WantTabs alone.
        if (Message.Msg == WM_GETDLGCODE) {
            Message.Result = WantTabs ? DLGC_WANTTAB : 0;
            return;
        }
        TCustomControl::WndProc(Message);
    }
};

class TDBEditInplaceTest : public TDBCtrlsFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFixture::SetUp();
        Edit = new TDBEditEh(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 150, 21);
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(10, 200, 100, 21);
    }
    void MakeHost()
    {
        // The editor becomes a child of the host, so rectangles passed to Move are in the host's
        // client coordinates.
        Host = new THolderProbe(Form);
        Host->SetParent(Form);
        Host->SetBounds(200, 10, 150, 150);
        Edit->SetParent(Host);
        Edit->SetInplaceEditHolder(Host);
    }
    void StoreTexts(std::initializer_list<const char*> Texts)
    {
        // The texts are stored before the list is switched on; tests call this before they type.
        for (const char* t : Texts)
            Edit->GetMRUList()->Add(t);
        Edit->GetMRUList()->SetActive(true);
    }
    TMRUListboxEh* List() { return Edit->GetMRUListbox(); }
    bool Dropped() { return Edit->GetMRUList()->GetDroppedDown(); }

    TDBEditEh* Edit = nullptr;
    TEdit* Other = nullptr;
    THolderProbe* Host = nullptr;
};

} // namespace

TEST_F(TDBEditInplaceTest, AHolderMustSupportTheInterface)
{
    // Owned by Form, which frees it, so the test needs no cleanup on either path.
    auto* plain = new TCustomControl(Form);
    try {
        Edit->SetInplaceEditHolder(plain);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(),
                  "InplaceEditHolder have to support IInplaceEditHolderEh interface");
    }
    // The exception comes after the assignment: the holder stays set while in-place mode stays
    // off. That is why it is reset to nullptr before a proper host is made.
    EXPECT_EQ(Edit->GetInplaceEditHolder(), plain);
    EXPECT_FALSE(Edit->GetInplaceMode());
    Edit->SetInplaceEditHolder(nullptr);
    MakeHost();
    EXPECT_TRUE(Edit->GetInplaceMode());
}

TEST_F(TDBEditInplaceTest, APressRightAfterTheHostsIsADoubleClick)
{
    MakeHost();
    ShowForm();
    Edit->Move(Rect(0, 0, 100, 20));
    Integer doubleClicks = 0;
    Edit->OnDblClick = [&](TObject*) { ++doubleClicks; };
    // The host's press is at (5, 5) in the editor's coordinates and the editor's own comes 100 ms
    // later at (6, 5), one pixel away. Both differences are small enough for the two presses to
    // pair up.
    Host->DownPoint = Edit->ClientToScreen({5, 5});
    Host->DownTime = static_cast<LongInt>(GetTickCount());
    Harness.Advance(100);
    Harness.MouseDown(Edit, {6, 5});
    Harness.MouseUp(Edit, {6, 5});
    EXPECT_EQ(doubleClicks, 1);
    // The pause separates this press from the editor's previous one, and the host's press is dated
    // 5000 ms back, so neither can pair with it and the count stays 1.
    Harness.Advance(2000);
    Host->DownTime = static_cast<LongInt>(GetTickCount()) - 5000;
    Harness.MouseDown(Edit, {6, 5});
    Harness.MouseUp(Edit, {6, 5});
    EXPECT_EQ(doubleClicks, 1) << "too late for a double click";
}

TEST_F(TDBEditInplaceTest, MovingToAnEmptyRectangleHidesAndReturnsTheFocus)
{
    MakeHost();
    ShowForm();
    // The host must hold the focus before Move, because the handover in both directions is what is
    // checked.
    Host->SetFocus();
    Edit->Move(Rect(0, 0, 100, 20));
    EXPECT_TRUE(Edit->GetVisible());
    EXPECT_EQ(::GetFocus(), Edit->GetHandle()) << "the host had the focus: the editor takes it";
    // An empty rectangle is the way to hide the editor; the focus must not stay on a hidden
    // window, so it goes back to the host.
    Edit->Move(Rect(0, 0, 0, 0));
    EXPECT_FALSE(Edit->GetVisible());
    EXPECT_EQ(::GetFocus(), Host->GetHandle());
}

TEST_F(TDBEditInplaceTest, TheHostDecidesOnModifyingAndTabs)
{
    MakeHost();
    ShowForm();
    Edit->Move(Rect(0, 0, 100, 20));
    Host->CanModify = false;
    Edit->GetDataLink()->Edit();
    // The qualified call reads the base edit's read-only state, which stays on because the host
    // refused the change.
    EXPECT_TRUE(Edit->TCustomEdit::GetReadOnly());
    Host->CanModify = true;
    // Editing is ended explicitly so that the second Edit() starts afresh and gets the host's new
    // answer.
    Edit->GetDataLink()->SetEditing(false);
    Edit->GetDataLink()->Edit();
    EXPECT_FALSE(Edit->TCustomEdit::GetReadOnly());

    EXPECT_EQ(Edit->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
    Host->WantTabs = true;
    EXPECT_NE(Edit->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
    Edit->SetFocus();
    // Drops the entries logged so far, since the comparison below covers the whole vector.
    Host->Calls.clear();
    Harness.Key(VK_TAB);
    EXPECT_EQ(Host->Calls, (std::vector<String>{"KeyDown 9"})) << "the Tab reached the editor";
}

TEST_F(TDBEditInplaceTest, TypingDropsTheMatchingTextsDown)
{
    StoreTexts({"abc", "xyz"});
    ShowForm();
    Edit->SetFocus();
    // Of the two stored texts only "abc" begins with "a", so the list opens with one row and keeps
    // it after "ab".
    Harness.Type("a");
    ASSERT_TRUE(Dropped());
    Harness.Type("b");
    ASSERT_TRUE(Dropped());
    EXPECT_EQ(Edit->GetMRUListItems()->GetCount(), 1);
    EXPECT_EQ(Edit->GetMRUListItems()->GetStrings(0), "abc");
    EXPECT_TRUE(IsWindowVisible(List()->GetHandle()));
    // Down moves onto the only row and Return accepts it, completing "ab" to "abc" and closing the
    // list.
    Harness.Key(VK_DOWN);
    Harness.Key(VK_RETURN);
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(Edit->GetText(), "abc");

    Edit->SetText("");
    Edit->SetFocus();
    Harness.Type("ab");
    ASSERT_TRUE(Dropped());
    Harness.Key(VK_ESCAPE);
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(Edit->GetText(), "ab") << "Esc closes the list only";

    // Three presses, three results: "ab" becomes "a" and the list reopens, "a" becomes empty and
    // it closes, and the third, with nothing left to delete, opens it with both stored texts.
    Harness.Key(VK_BACK);
    EXPECT_TRUE(Dropped()) << "a still matches";
    Harness.Key(VK_BACK);
    EXPECT_FALSE(Dropped()) << "empty text closes the list";
    Harness.Key(VK_BACK);
    EXPECT_TRUE(Dropped()) << "Backspace on empty text drops every text";
    EXPECT_EQ(Edit->GetMRUListItems()->GetCount(), 2);
}

TEST_F(TDBEditInplaceTest, CharactersWithNavigationCodesReachTheText)
{
    // '(' and '&' share their codes with Down and Up.
    StoreTexts({"a(&b", "a(c"});
    ShowForm();
    Edit->SetFocus();
    // '(' is 40, as VK_DOWN is, and '&' is 38, as VK_UP is. Taken for keys they would move through
    // the open list and be missing from the text; as characters they narrow the two matches to
    // "a(&b".
    Harness.Type("a(&");
    EXPECT_EQ(Edit->GetText(), "a(&");
    ASSERT_TRUE(Dropped());
    EXPECT_EQ(Edit->GetMRUListItems()->GetCount(), 1);
}

TEST_F(TDBEditInplaceTest, RowsFollowMatchesAndTheGripStoresThem)
{
    StoreTexts({"t3", "T1", "u1", "t2"});
    // Rows is an upper limit here: three texts match "t", "T1" among them despite its case, so the
    // list shows 3 rows and not 7.
    Edit->GetMRUList()->SetRows(7);
    ShowForm();
    Edit->SetFocus();
    Harness.Type("t");
    ASSERT_TRUE(Dropped());
    EXPECT_EQ(List()->GetRowCount(), 3);
    TStrings* shown = Edit->GetMRUListItems();
    EXPECT_EQ(shown->GetStrings(0) + shown->GetStrings(1) + shown->GetStrings(2), "T1t2t3")
        << "sorted as the locale sorts, not by age";
    TSizeGripEh* grip = List()->GetSizeGrip();
    ASSERT_TRUE(grip->GetVisible());
    const Integer item = List()->GetItemHeight();
    ASSERT_EQ(grip->GetPosition(), sgpBottomRight) << "the list opened below the edit";
    // A point just inside the grip's bottom right corner.
    const TPoint start{grip->GetWidth() - 3, grip->GetHeight() - 3};
    Harness.MouseDown(grip, start);
    // Dragging down by two item heights turns 3 rows into 5, and the new count replaces the 7
    // stored in the list's settings, along with the width.
    Harness.MouseMove(grip, {start.X, start.Y + 2 * item}, {ssLeft});
    Harness.MouseUp(grip, start);
    EXPECT_EQ(List()->GetRowCount(), 5);
    EXPECT_EQ(Edit->GetMRUList()->GetRows(), 5);
    EXPECT_EQ(Edit->GetMRUList()->GetWidth(), List()->GetWidth());
}

TEST_F(TDBEditInplaceTest, TooltipShowsOnlyATextThatDoesNotFit)
{
    Edit->SetTooltips(true);
    EXPECT_TRUE(Edit->TControl::GetShowHint()) << "tooltips switch hints on";
    EXPECT_FALSE(Edit->GetShowHint());
    // Sends the hint request with a fresh record each time, so nothing carries over between calls.
    // A result of 0 lets the hint show with whatever the edit put into the record; 1 suppresses
    // it.
    auto ask = [&](THintInfo& Info) {
        Info = THintInfo{};
        Info.HintStr = "plain hint";
        return Edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info));
    };
    ShowForm();
    // Keeps the focus off the edit while its tooltip is asked for.
    Other->SetFocus();
    const String longText = "a text much wider than the edit control can show at once";
    Edit->SetText(longText);
    THintInfo info;
    EXPECT_EQ(ask(info), 0);
    EXPECT_EQ(info.HintStr, longText);
    // The tooltip's corner is the edit's bottom left one, in screen coordinates.
    EXPECT_EQ(info.HintPos, Edit->ClientToScreen({0, Edit->GetHeight()}));
    EXPECT_EQ(info.HintWindowClass, TToolTipsWindow::StaticClass());
    // The edit's own font travels as the hint data, so the pointer itself is compared.
    EXPECT_EQ(info.HintData, static_cast<void*>(Edit->TControl::GetFont()));

    Edit->SetText("short");
    EXPECT_EQ(ask(info), 1) << "fits and ShowHint is off: no hint at all";

    Edit->SetText(longText);
    // The same tooltip again, now by way of the mouse: 600 ms of rest over the edit is enough for
    // the hint window to appear.
    Harness.MouseMove(Edit, {5, 5});
    Harness.Advance(600);
    THintWindow* shown = ActiveHintWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetCaption(), longText);
    EXPECT_EQ(shown->ClassType(), TToolTipsWindow::StaticClass());
    // Takes the hint window down so that it does not outlast the test.
    CancelHint();
}
