// The single-line edit: typing, selection by keys and mouse, UTF-16
// positions, undo, the limit, read-only, change notifications, the EM_
// messages, painting of the selection, and a subclass that reserves
// non-client room for a button.

#include "platform/controls/StdCtrls.h"
#include "platform/controls/Clipbrd.h"

#include "ControlTestSupport.h"

namespace {

// Counts the EN_CHANGE notifications its child edits send.
class TEditHost : public TCoreHost {
    STATION_CLASS(TEditHost, TCoreHost)
    STATION_MESSAGES(TEditHost)

public:
    using TCoreHost::TCoreHost;
    // Counts the message the parent receives, while the fixture's Changes counts OnChange on the
    // edit itself; a typing test expects both to reach the same number.
    Integer EnChanges = 0;

protected:
    void WMCommand(TWMCommand& Message)
    {
        if (Message.NotifyCode == EN_CHANGE)
            ++EnChanges;
        // The inherited handler still gets each WM_COMMAND, counted or not, so the host's ordinary
        // handling of child notifications stays in place.
        inherited::WMCommand(Message);
    }
};

// The grid's editors do this: 20 pixels on the right for a button, and the
// clipboard messages taken over.
class TButtonEdit : public TEdit {
    STATION_CLASS(TButtonEdit, TEdit)
    STATION_MESSAGES(TButtonEdit)

public:
    using TEdit::TEdit;
    // Shared by WMNCCalcSize, which takes the strip away from the client area, and WMNCPaint,
    // which fills it; the two must use the same width or a gap or an overlap appears.
    static constexpr Integer ButtonWidth = 20;
    std::vector<String> Log;
    // Read in CreateParams, so it has to be set before the window is created. The tests that need
    // it build the edit by hand and assign it before SetParent.
    DWORD ExtraStyle = 0;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TEdit::CreateParams(Params);
        Params.Style |= ExtraStyle;
    }
    void WMNCCalcSize(TWMNCCalcSize& Message)
    {
        // On entry rgrc[0] is the window rectangle; the inherited handler shrinks it to the client
        // area inside the edge. The button's strip must come off that result. For a 120 pixel wide
        // edit with a 2 pixel edge this leaves 120 - 4 - 20 = 96.
        STATION_INHERITED_MESSAGE(Message);
        Message.CalcSize_Params->rgrc[0].Right -= ButtonWidth;
    }
    void WMNCPaint(TWMNCPaint& Message)
    {
        // The inherited handler paints the edge first, and the strip is then filled beside the
        // client area.
        STATION_INHERITED_MESSAGE(Message);
        // The button: the strip right of the client area, inside the edge.
        const TRect client = GetClientRect();
        // A window DC counts from the window's corner, not the client's, so the client origin is
        // taken to screen coordinates and the window's corner subtracted. At 120 pixels wide the
        // strip starts at 2 + 96 = 98 and ends at 118, just inside the edge.
        const TPoint origin = ClientToScreen({0, 0});
        RECT window;
        ::GetWindowRect(GetHandle(), &window);
        const Integer left = origin.X - window.Left + client.Right;
        const Integer top = origin.Y - window.Top;
        RECT button = Rect(left, top, left + ButtonWidth, top + client.Bottom);
        // GetWindowDC is needed because a client DC would clip the strip away. The DC goes back
        // through ReleaseDC, and the brush is deleted here as nothing else owns it.
        HDC dc = GetWindowDC(GetHandle());
        HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
        FillRect(dc, &button, red);
        DeleteObject(red);
        ReleaseDC(GetHandle(), dc);
    }
    void WMPaste(TMessage& Message)
    {
        // One entry per WM_PASTE, written before the inherited handler does the real paste, so the
        // log shows that the message came this way.
        Log.push_back("paste");
        STATION_INHERITED_MESSAGE(Message);
    }
};

} // namespace

STATION_MESSAGE_MAP_BEGIN(TEditHost)
STATION_MESSAGE(WM_COMMAND, WMCommand)
STATION_MESSAGE_MAP_END

STATION_MESSAGE_MAP_BEGIN(TButtonEdit)
STATION_MESSAGE(WM_NCCALCSIZE, WMNCCalcSize)
STATION_MESSAGE(WM_NCPAINT, WMNCPaint)
STATION_MESSAGE(WM_PASTE, WMPaste)
STATION_MESSAGE_MAP_END

namespace {

class TEditTest : public ::testing::Test {
protected:
    TEditTest() : Host(std::make_unique<TEditHost>()) {}
    ~TEditTest() override
    {
        // The host goes while the harness still exists, and the messages its destruction leaves
        // behind are then handled before the harness itself is torn down.
        Host.reset();
        Harness.ProcessMessages();
    }

    // Returns an edit that is visible, focused and has its pending messages handled, so a test can
    // type at once. OnChange is attached here and adds to Changes. The window may already exist on
    // return, so a creation style cannot be chosen afterwards.
    template <class T = TEdit> T* AddEdit(Integer Width = 150)
    {
        auto* edit = new T(Host.get());
        edit->SetBounds(10, 10, Width, 25);
        edit->SetParent(Host.get());
        edit->OnChange = [this](TObject*) { ++Changes; };
        Host->SetVisible(true);
        Harness.ProcessMessages();
        edit->SetFocus();
        Harness.ProcessMessages();
        return edit;
    }

    static std::pair<Integer, Integer> Sel(TCustomEdit* Edit)
    {
        DWORD start = 0, end = 0;
        // The two pointers receive full 32-bit positions; the packed return value of EM_GETSEL has
        // room for just 16 bits each. Start is the smaller one, whichever way the selection was
        // made.
        Edit->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {static_cast<Integer>(start), static_cast<Integer>(end)};
    }
    // Client point of the boundary before character Index.
    static TPoint PosOf(TCustomEdit* Edit, Integer Index)
    {
        // The result packs x in the low word and y in the high word. The GET_ macros keep the
        // sign, which matters once text is scrolled and a character lies left of the client area.
        // The extra 3 pixels move the point down into the row.
        const auto r = Edit->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(Index), 0);
        return {GET_X_LPARAM(r), GET_Y_LPARAM(r) + 3};
    }

    // Must stay declared before Host: members are built in this order and destroyed in reverse, so
    // the harness is there for the host's whole life.
    TTestHarness Harness;
    std::unique_ptr<TEditHost> Host;
    Integer Changes = 0;
};

TEST_F(TEditTest, TypingInsertsAtTheCaretAndNotifiesOncePerCharacter)
{
    TEdit* edit = AddEdit();
    Harness.Type("abd");
    // Puts the caret at 2, between "b" and "d", so the "c" lands in the middle and the caret ends
    // at 3. Four characters typed make four changes; the Left key adds none.
    Harness.Key(VK_LEFT);
    Harness.Type("c");
    EXPECT_EQ(edit->GetText(), "abcd");
    EXPECT_EQ(edit->GetSelStart(), 3);
    EXPECT_EQ(Changes, 4);
    EXPECT_EQ(Host->EnChanges, 4);
    EXPECT_TRUE(edit->GetModified());

    // The program's text: one change, not modified, caret at the start.
    edit->SetText("xyz");
    EXPECT_EQ(Changes, 5);
    EXPECT_FALSE(edit->GetModified());
    // Setting the text it already has is no change, so the count stays at 5.
    edit->SetText("xyz");
    EXPECT_EQ(Changes, 5);
    Harness.Key(VK_RIGHT);
    Harness.Key(VK_HOME);
    EXPECT_EQ(Changes, 5) << "moving the caret is no change";
}

TEST_F(TEditTest, KeysMoveAndExtendTheSelection)
{
    TEdit* edit = AddEdit();
    Harness.Type("hello world");
    Harness.Key(VK_HOME);
    for (int i = 0; i < 5; ++i)
        Harness.Key(VK_RIGHT, {ssShift});
    EXPECT_EQ(edit->GetSelText(), "hello");
    // With 0 to 5 selected, a plain Right goes to 5 and not to 6: it drops the selection without
    // also taking a step.
    Harness.Key(VK_RIGHT);
    EXPECT_EQ(Sel(edit), std::make_pair(5, 5)) << "Right collapses to the selection's end";
    Harness.Key(VK_END, {ssShift});
    EXPECT_EQ(edit->GetSelText(), " world");
    Harness.Key(VK_HOME);
    // From 0 the jump passes the word and the space after it, landing on the "w" that Delete then
    // removes.
    Harness.Key(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(edit->GetSelStart(), 6) << "Ctrl+Right goes to the next word";
    Harness.Key(VK_DELETE);
    EXPECT_EQ(edit->GetText(), "hello orld");
    Harness.Key(VK_END);
    // From the end at 10 back to the start of the last word at 6, which leaves "orld" selected for
    // Backspace to remove as a whole.
    Harness.Key(VK_LEFT, {ssShift, ssCtrl});
    EXPECT_EQ(edit->GetSelText(), "orld");
    Harness.Key(VK_BACK);
    EXPECT_EQ(edit->GetText(), "hello ");
}

TEST_F(TEditTest, MouseSelectsByClickDragAndDoubleClick)
{
    TEdit* edit = AddEdit();
    edit->SetText("alpha beta");
    Harness.Click(edit, PosOf(edit, 3));
    EXPECT_EQ(Sel(edit), std::make_pair(3, 3));
    // Lets the double-click time run out; otherwise the next press could be taken as the second
    // half of a double click.
    Harness.Advance(1000);
    Harness.Drag(edit, PosOf(edit, 1), PosOf(edit, 4));
    EXPECT_EQ(Sel(edit), std::make_pair(1, 4));
    Harness.Advance(1000);
    // The drag left its anchor at 1, and Shift keeps it there while the other end moves to 8.
    Harness.Click(edit, PosOf(edit, 8), mbLeft, {ssShift});
    EXPECT_EQ(Sel(edit), std::make_pair(1, 8)) << "Shift+click extends from the anchor";
    Harness.Advance(1000);
    // Position 7 lies inside "beta", which covers 6 to 10, so the whole word is selected and not
    // the space before it.
    Harness.DoubleClick(edit, PosOf(edit, 7));
    EXPECT_EQ(edit->GetSelText(), "beta");
}

TEST_F(TEditTest, PositionsCountUtf16UnitsAndBackspaceRemovesWholeCharacters)
{
    TEdit* edit = AddEdit();
    Harness.Type("a");
    Harness.SendChar("中");
    Harness.SendChar("😀"); // two UTF-16 units
    Harness.Type("b");
    EXPECT_EQ(edit->GetText(), "a中😀b");
    // One unit each for "a", the second character and "b", and two for the pair, give 5. Going
    // left, the caret moves 5, 4, 2.
    EXPECT_EQ(edit->GetSelStart(), 5);
    Harness.Key(VK_LEFT);
    Harness.Key(VK_LEFT);
    EXPECT_EQ(edit->GetSelStart(), 2) << "the caret steps over a pair at once";
    Harness.Key(VK_BACK);
    EXPECT_EQ(edit->GetText(), "a😀b");
    Harness.Key(VK_DELETE);
    EXPECT_EQ(edit->GetText(), "ab");
    // Four characters entered and two removed. The pair counts once each time, although it is two
    // units long.
    EXPECT_EQ(Changes, 6);

    // A selection ending inside a pair is moved off it.
    edit->SetText("x😀");
    // The pair takes units 1 and 2, so an end of 2 would split it; the end moves back to 1.
    edit->Perform(EM_SETSEL, 0, 2);
    EXPECT_EQ(Sel(edit), std::make_pair(0, 1));
}

TEST_F(TEditTest, UndoRevertsTheLastEditAndASecondUndoRedoes)
{
    TEdit* edit = AddEdit();
    Harness.Type("abc");
    EXPECT_TRUE(edit->GetCanUndo());
    edit->Undo();
    EXPECT_EQ(edit->GetText(), "") << "the typing is one step";
    // Undo swaps the current state with the saved one, so a second call brings the typing back
    // instead of going further into the past.
    edit->Undo();
    EXPECT_EQ(edit->GetText(), "abc");

    // Typing over a selection is one step: undoing it restores both the replaced text and the
    // selection that covered it.
    edit->SelectAll();
    Harness.Type("x");
    EXPECT_EQ(edit->GetText(), "x");
    edit->Perform(EM_UNDO, 0, 0);
    EXPECT_EQ(edit->GetText(), "abc");
    EXPECT_EQ(edit->GetSelText(), "abc");

    edit->SetText("new");
    EXPECT_FALSE(edit->GetCanUndo()) << "the program's text empties the undo";
}

TEST_F(TEditTest, CutCopyAndPasteGoThroughTheClipboard)
{
    TEdit* edit = AddEdit();
    Harness.Type("probe 12");
    edit->Perform(EM_SETSEL, 0, 5);
    edit->CopyToClipboard();
    EXPECT_EQ(Clipboard()->GetAsText(), "probe");
    edit->CutToClipboard();
    EXPECT_EQ(edit->GetText(), " 12");
    // The text " 12" is three units long, so this puts the caret at its end and the paste appends.
    edit->Perform(EM_SETSEL, 3, 3);
    Clipboard()->SetAsText("\xE6\xB5\x8B\r\nsecond line");
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->GetText(), " 12\xE6\xB5\x8B") << "a single line takes the first line only";
    edit->Undo();
    EXPECT_EQ(edit->GetText(), " 12");

    edit->SetPasswordChar('*');
    edit->SelectAll();
    // Gives the clipboard a known content, so a cut that wrote anything at all would show. The
    // text must survive too, since a refused cut may not delete.
    Clipboard()->SetAsText("kept");
    edit->CutToClipboard();
    EXPECT_EQ(Clipboard()->GetAsText(), "kept") << "a password is never handed out";
    EXPECT_EQ(edit->GetText(), " 12");
}

TEST_F(TEditTest, MaxLengthLimitsWhatIsEnteredNotWhatIsSet)
{
    TEdit* edit = AddEdit();
    edit->SetMaxLength(3);
    Harness.Type("abcdef");
    EXPECT_EQ(edit->GetText(), "abc");
    edit->SetText("abcdef");
    EXPECT_EQ(edit->GetText(), "abcdef");

    edit->SetText("a");
    edit->Perform(EM_SETSEL, 1, 1);
    // One unit is used and the limit is 3, so two are left: the first pair fits exactly and the
    // second is dropped.
    edit->SetSelText("😀😀");
    EXPECT_EQ(edit->GetText(), "a😀") << "cut to the room left, never inside a pair";
    edit->SetMaxLength(2);
    edit->SetText("");
    Harness.Type("a");
    // With a limit of 2 and "a" entered, one unit is left. The pair needs two, so it is refused
    // whole.
    Harness.SendChar("😀");
    EXPECT_EQ(edit->GetText(), "a");
}

TEST_F(TEditTest, ReadOnlyRefusesTheUserButNotTheProgram)
{
    TEdit* edit = AddEdit();
    edit->SetText("keep");
    // SetText above already raised the count; from here on any change would come from the refused
    // input.
    Changes = 0;
    edit->SetReadOnly(true);
    // End gives Backspace a character to remove, and Home below does the same for Delete, so
    // neither passes merely for want of something to delete.
    Harness.Key(VK_END);
    Harness.Type("x");
    Harness.Key(VK_BACK);
    Harness.Key(VK_HOME);
    Harness.Key(VK_DELETE);
    edit->Perform(WM_CLEAR, 0, 0);
    EXPECT_EQ(edit->GetText(), "keep");
    EXPECT_EQ(Changes, 0);
    Harness.Key(VK_END, {ssShift});
    EXPECT_EQ(edit->GetSelText(), "keep") << "selecting still works";
    edit->SetText("new");
    EXPECT_EQ(edit->GetText(), "new");
    edit->Perform(EM_SETREADONLY, 0, 0);
    EXPECT_FALSE(edit->GetReadOnly());
}

TEST_F(TEditTest, SelectionMessages)
{
    TEdit* edit = AddEdit();
    struct TCase {
        const char* Name;
        // Signed, so that -1 widens to all bits set when cast to WPARAM or LPARAM, which is the
        // form EM_SETSEL expects.
        LongInt Start, End;
        Integer SelStart, SelEnd;
    } const cases[] = {
        {"all", 0, -1, 0, 6},
        {"range", 1, 4, 1, 4},
        {"reversed", 4, 1, 1, 4},
        {"past the end", 2, 100, 2, 6},
        {"deselect at the end", 0x7FFFFFFF, -1, 6, 6},
    };
    for (const TCase& c : cases) {
        edit->SetText("abcdef");
        // Positions beyond the six characters are clamped to 6, and a start above the end is
        // swapped, so 4, 1 reads back as 1, 4.
        edit->Perform(EM_SETSEL, static_cast<WPARAM>(c.Start), static_cast<LPARAM>(c.End));
        EXPECT_EQ(Sel(edit), std::make_pair(c.SelStart, c.SelEnd)) << c.Name;
    }
    edit->Perform(EM_SETSEL, 1, 3);
    // The selection was 1 to 3 with the caret at 3, so that is where it collapses.
    edit->Perform(EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(Sel(edit), std::make_pair(3, 3)) << "-1 drops the selection at the caret";

    Changes = 0;
    edit->Perform(EM_SETSEL, 1, 3);
    // TRUE makes the replacement undoable. "bc" gives way to three characters, so the caret ends
    // at 1 + 3 = 4, and the whole replacement counts as one change.
    edit->Perform(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XYZ"));
    EXPECT_EQ(edit->GetText(), "aXYZdef");
    EXPECT_EQ(Sel(edit), std::make_pair(4, 4));
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(edit->GetCanUndo());
    edit->Perform(EM_UNDO, 0, 0);
    EXPECT_EQ(edit->GetText(), "abcdef");
}

TEST_F(TEditTest, FormattingRectangleMarginsAndPositions)
{
    TEdit* edit = AddEdit(60);
    // The low word is the left margin and the high word the right one. With no other rectangle
    // set, the formatting rectangle is the client area less these margins.
    edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(4, 3));
    EXPECT_EQ(edit->Perform(EM_GETMARGINS, 0, 0), MAKELONG(4, 3));
    RECT r;
    edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.Left, 4);
    EXPECT_EQ(r.Right, edit->GetClientWidth() - 3);

    // Long text scrolls so the caret stays inside the rectangle.
    Harness.Type("a long line that does not fit");
    // The text has 29 characters, so index 29 is the boundary after the last one, where the caret
    // stands. EM_CHARFROMPOS below must lead from that x back to 29.
    const Integer endX = GET_X_LPARAM(edit->Perform(EM_POSFROMCHAR, 29, 0));
    EXPECT_LE(endX, r.Right);
    EXPECT_GT(endX, r.Left);
    EXPECT_EQ(edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(endX, 5)) & 0xFFFF, 29);
    Harness.Key(VK_HOME);
    // Home scrolls the text back, so the first character stands at the left margin again.
    EXPECT_EQ(GET_X_LPARAM(edit->Perform(EM_POSFROMCHAR, 0, 0)), 4);

    const RECT set = Rect(2, 2, 40, 20);
    edit->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&set));
    edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r, set);
}

// A single line answers the line messages as one line; the scrolling ones
// are for several lines.
TEST_F(TEditTest, LineMessagesOfASingleLine)
{
    TEdit* edit = AddEdit(60);
    Harness.Type("a long line that does not fit");
    // For a single line this message answers a character index, not a line number.
    const Integer firstShown = static_cast<Integer>(edit->Perform(EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(firstShown, 0) << "the first character shown after scrolling";
    struct TCase {
        const char* Name;
        Cardinal Msg;
        LongInt W;
        LRESULT Expected;
    } const cases[] = {
        {"count", EM_GETLINECOUNT, 0, 1},           {"index 0", EM_LINEINDEX, 0, 0},
        {"index 1", EM_LINEINDEX, 1, -1},           {"length", EM_LINELENGTH, 0, 29},
        {"line of a char", EM_LINEFROMCHAR, 20, 0}, {"line scroll", EM_LINESCROLL, 1, FALSE},
        {"scroll", EM_SCROLL, SB_LINEDOWN, FALSE},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(edit->Perform(c.Msg, static_cast<WPARAM>(c.W), 1), c.Expected) << c.Name;
    Harness.Key(VK_HOME);
    EXPECT_EQ(edit->Perform(EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // The y of 30 is below the 25 pixel high edit, yet the line in the high word stays 0.
    EXPECT_EQ(HIWORD(edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(20, 30))), 0);
}

// The grid's in-place editors add ES_MULTILINE only to set the formatting
// rectangle: they must still work as one scrolling row.
TEST_F(TEditTest, MultiLineStyleServesAsAOneRowEditor)
{
    auto* edit = new TButtonEdit(Host.get());
    // Set before SetParent so that it reaches CreateParams; this is why AddEdit is not used here.
    edit->ExtraStyle = ES_MULTILINE;
    edit->SetBounds(10, 10, 80, 25);
    edit->SetParent(Host.get());
    Host->SetVisible(true);
    Harness.ProcessMessages();
    edit->SetFocus();
    // The client area is 80 - 4 - 20 = 56 pixels wide, so the rectangle runs from 2 to 54, far
    // less than the text typed below needs.
    const RECT rect = Rect(2, 2, edit->GetClientWidth() - 2, edit->GetClientHeight());
    edit->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
    edit->Perform(EM_SCROLLCARET, 0, 0);
    // A multi-line edit would normally claim all keys. Without that flag, Enter and Tab remain for
    // the window around the editor.
    EXPECT_EQ(edit->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);

    Harness.Type("a row of text far wider than the cell");
    Harness.Key(VK_RETURN);
    EXPECT_EQ(edit->GetText(), "a row of text far wider than the cell") << "Enter types nothing";
    EXPECT_EQ(edit->Perform(EM_GETLINECOUNT, 0, 0), 1) << "ES_AUTOHSCROLL: no wrapping";
    POINT caret;
    GetCaretPos(&caret);
    EXPECT_GE(caret.X, rect.Left);
    EXPECT_LE(caret.X, rect.Right);
    EXPECT_EQ(caret.Y, rect.Top);
    // How the grid learns where the caret is.
    const auto hit = edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(caret.X, caret.Y));
    EXPECT_EQ(LOWORD(hit), 37);
    EXPECT_EQ(HIWORD(hit), 0);
    Harness.Key(VK_HOME);
    GetCaretPos(&caret);
    EXPECT_EQ(caret.X, rect.Left);
}

TEST_F(TEditTest, RightAlignedTextEndsAtTheRight)
{
    auto* edit = new TButtonEdit(Host.get());
    edit->ExtraStyle = ES_RIGHT;
    edit->SetBounds(10, 10, 150, 25);
    edit->SetParent(Host.get());
    Host->SetVisible(true);
    Harness.ProcessMessages();
    edit->SetText("12");
    RECT r;
    edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    const Integer endX = GET_X_LPARAM(edit->Perform(EM_POSFROMCHAR, 2, 0));
    // Allows up to two pixels between the end of the text and the right side of the formatting
    // rectangle.
    EXPECT_GE(endX, r.Right - 2);
    EXPECT_LT(GET_X_LPARAM(edit->Perform(EM_POSFROMCHAR, 0, 0)), endX);
}

// Setting the text starts the view at its first character, whether the box
// is shown or hidden at the time (a hidden one lays its text out when shown).
TEST_F(TEditTest, SetTextShowsTheNewTextFromItsStartAlsoWhileHidden)
{
    TEdit* edit = AddEdit(60);
    // The x of the first character while nothing is scrolled; both halves of the test measure
    // against it.
    const Integer left = PosOf(edit, 0).X;
    const auto scrollToEnd = [&] {
        edit->SetText("0123456789012345678901234567890");
        // Moving the caret behind the 31st character forces the view to scroll, so the first
        // character ends up left of where it began. Without this, a view that failed to reset
        // would go unnoticed.
        edit->Perform(EM_SETSEL, 31, 31);
        ASSERT_LT(PosOf(edit, 0).X, left) << "scrolled to the caret";
    };
    const auto pixels = [&] {
        auto bitmap = Harness.Capture(edit);
        std::vector<TColor> out;
        for (Integer y = 0; y < bitmap->GetHeight(); ++y)
            for (Integer x = 0; x < bitmap->GetWidth(); ++x)
                out.push_back(bitmap->GetCanvas()->GetPixel(x, y));
        return out;
    };
    const String value = "98765432109876543210";

    scrollToEnd();
    edit->SetText(value);
    EXPECT_EQ(PosOf(edit, 0).X, left);
    EXPECT_EQ(Sel(edit), std::make_pair(0, 0));
    // Takes the focus from the edit so that no blinking caret gets into the picture. The second
    // picture is taken without the focus too, so the two can be compared pixel by pixel.
    Host->SetFocus();
    Harness.ProcessMessages();
    const std::vector<TColor> shown = pixels();

    scrollToEnd();
    edit->SetVisible(false);
    Harness.ProcessMessages();
    // The window is hidden and still scrolled from the old text; the new text must nevertheless
    // appear from its first character once shown.
    edit->SetText(value);
    edit->SetVisible(true);
    Harness.ProcessMessages();
    EXPECT_EQ(PosOf(edit, 0).X, left);
    EXPECT_EQ(pixels(), shown);
}

TEST_F(TEditTest, SelectionIsPaintedWhenFocusedOrNotHidden)
{
    TEdit* edit = AddEdit();
    edit->SetText("WWWWWWWW");
    edit->SelectAll();
    const TColor highlight = static_cast<TColor>(ColorToRGB(clHighlight));
    const TColor window = static_cast<TColor>(ColorToRGB(clWindow));
    // Between the strokes of a W the background shows; look for it on a line.
    const auto lineHas = [&](TColor Colour) {
        auto bitmap = Harness.Capture(edit);
        for (Integer x = PosOf(edit, 1).X; x < PosOf(edit, 6).X; ++x)
            if (bitmap->GetCanvas()->GetPixel(x + 2, 4) == Colour)
                return true;
        return false;
    };
    EXPECT_TRUE(lineHas(highlight));
    Host->SetFocus(); // the edit loses the focus
    Harness.ProcessMessages();
    EXPECT_FALSE(lineHas(highlight));
    EXPECT_TRUE(lineHas(window));
    // Takes effect without the focus coming back: the selection was kept all along and just not
    // painted.
    edit->SetHideSelection(false);
    EXPECT_TRUE(lineHas(highlight));
}

TEST_F(TEditTest, SubclassReservesNonClientRoomAndPaintsAButtonThere)
{
    auto* edit = AddEdit<TButtonEdit>(120);
    EXPECT_EQ(edit->GetClientWidth(), 120 - 4 - TButtonEdit::ButtonWidth);

    auto bitmap = Harness.Capture(edit);
    ASSERT_EQ(bitmap->GetWidth(), 120);
    // Inside the client edge (2 pixels) on the right: the button.
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(120 - 2 - 10, 12), static_cast<TColor>(RGB(200, 0, 0)));
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(120 - 2 - TButtonEdit::ButtonWidth - 3, 12),
              static_cast<TColor>(ColorToRGB(clWindow)));

    // The edit still works inside the smaller client area, and the
    // clipboard messages reach the subclass.
    Harness.Type("text");
    EXPECT_EQ(edit->GetText(), "text");
    // Shift+Insert and PasteFromClipboard must both arrive as WM_PASTE, giving one log entry each.
    Harness.Key(VK_INSERT, {ssShift});
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Log, (std::vector<String>{"paste", "paste"}));
}

TEST_F(TEditTest, FocusByProgramSelectsAllUnlessAutoSelectIsOff)
{
    TEdit* edit = AddEdit();
    edit->SetText("abc");
    Host->SetFocus();
    edit->SetFocus();
    EXPECT_EQ(edit->GetSelText(), "abc");
    edit->SetAutoSelect(false);
    // With AutoSelect off, taking the focus must leave the caret at 1, where it was before the
    // focus went away.
    edit->SetSelStart(1);
    Host->SetFocus();
    edit->SetFocus();
    EXPECT_EQ(Sel(edit), std::make_pair(1, 1));
}

TEST_F(TEditTest, CharCaseAndPasswordChar)
{
    TEdit* edit = AddEdit();
    edit->SetCharCase(ecUpperCase);
    Harness.Type("abc");
    EXPECT_EQ(edit->GetText(), "ABC");
    // Changing the case also converts the text already there, not just what is typed later.
    edit->SetCharCase(ecLowerCase);
    EXPECT_EQ(edit->GetText(), "abc");
    edit->SetPasswordChar('*');
    EXPECT_EQ(edit->Perform(EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(edit->GetText(), "abc") << "the text stays; only the picture hides it";
}

} // namespace
