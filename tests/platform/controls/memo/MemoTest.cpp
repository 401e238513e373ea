// The multi-line edit and TMemo: typing and moving over lines, Enter and
// Tab by style, word wrap, the window's scroll bars, the line messages,
// Lines as a view on the text, and a memo read from a form description.

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Controls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const TPoint& P, std::ostream* Out)
{
    *Out << "(" << P.X << ", " << P.Y << ")";
}

namespace {

// A parentless captioned window, as a form is one.
class TMemoHost : public TCustomControl {
    STATION_CLASS(TMemoHost, TCustomControl)

public:
    explicit TMemoHost(TComponent* AOwner = nullptr) : TCustomControl(AOwner)
    {
        FControlStyle.Include(csAcceptsControls);
        SetVisible(false);
        SetBounds(100, 80, 400, 300);
        SetColor(clBtnFace);
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        Params.ExStyle = 0;
        Params.WndParent = nullptr;
    }
};

// A memo whose window lacks ES_AUTOVSCROLL: it takes no more lines than it shows.
class TFixedMemo : public TMemo {
    STATION_CLASS(TFixedMemo, TMemo)

public:
    using TMemo::TMemo;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TMemo::CreateParams(Params);
        Params.Style &= ~ES_AUTOVSCROLL;
    }
};

class TMemoTest : public ::testing::Test {
protected:
    TMemoTest() : Host(std::make_unique<TMemoHost>()) {}
    ~TMemoTest() override
    {
        Host.reset();
        Harness.ProcessMessages();
    }

    TMemo* AddMemo(bool WordWrap = false, TScrollStyle Bars = ssNone, Integer Height = 120)
    {
        auto* memo = new TMemo(Host.get());
        memo->SetBounds(10, 10, 200, Height);
        memo->SetWordWrap(WordWrap);
        memo->SetScrollBars(Bars);
        memo->SetParent(Host.get());
        memo->OnChange = [this](TObject*) { ++Changes; };
        Host->SetVisible(true);
        Harness.ProcessMessages();
        memo->SetFocus();
        Harness.ProcessMessages();
        return memo;
    }

    static LRESULT Send(TCustomEdit* Edit, Cardinal Msg, WPARAM W = 0, LPARAM L = 0)
    {
        return Edit->Perform(Msg, W, L);
    }
    static TPoint PosOf(TCustomEdit* Edit, Integer Index)
    {
        const auto r = Send(Edit, EM_POSFROMCHAR, static_cast<WPARAM>(Index));
        return {GET_X_LPARAM(r), GET_Y_LPARAM(r)};
    }
    // A point inside the line, a little below its top.
    static TPoint Below(TPoint P) { return {P.X, P.Y + 3}; }
    static Integer CaretOf(TCustomEdit* Edit) { return Edit->GetSelStart() + Edit->GetSelLength(); }
    static SCROLLINFO BarOf(TCustomEdit* Edit, int Bar)
    {
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        GetScrollInfo(Edit->GetHandle(), Bar, &info);
        return info;
    }

    TTestHarness Harness;
    std::unique_ptr<TMemoHost> Host;
    Integer Changes = 0;
};

TEST_F(TMemoTest, TypingAndCaretKeysWorkOverLines)
{
    TMemo* memo = AddMemo();
    Harness.Type("one");
    Harness.Key(VK_RETURN);
    Harness.Type("two");
    Harness.Key(VK_RETURN);
    Harness.Type("three");
    EXPECT_EQ(memo->GetText(), "one\r\ntwo\r\nthree");
    EXPECT_EQ(memo->GetCaretPos(), (TPoint{5, 2}));

    Harness.Key(VK_UP);
    EXPECT_EQ(memo->GetCaretPos(), (TPoint{3, 1})) << "Up on a shorter line stops at its end";
    Harness.Key(VK_UP);
    Harness.Key(VK_DOWN);
    Harness.Key(VK_DOWN);
    EXPECT_EQ(memo->GetCaretPos(), (TPoint{5, 2})) << "Up/Down keep the column they started at";
    Harness.Key(VK_DOWN);
    EXPECT_EQ(memo->GetCaretPos(), (TPoint{5, 2})) << "Down on the last line stays";
    Harness.Key(VK_HOME);
    EXPECT_EQ(CaretOf(memo), 10);
    Harness.Key(VK_LEFT);
    EXPECT_EQ(CaretOf(memo), 8) << "a line break is one step";
    Harness.Key(VK_HOME, {ssShift});
    EXPECT_EQ(memo->GetSelText(), "two");
    Harness.Key(VK_END, {ssCtrl, ssShift});
    EXPECT_EQ(memo->GetSelText(), "\r\nthree");
    Harness.Key(VK_HOME, {ssCtrl});
    EXPECT_EQ(CaretOf(memo), 0);
    Harness.Key(VK_END);
    Harness.Key(VK_DELETE);
    EXPECT_EQ(memo->GetText(), "onetwo\r\nthree") << "Delete at a line's end joins the lines";
    Harness.Key(VK_DOWN);
    Harness.Key(VK_HOME);
    Harness.Key(VK_BACK);
    EXPECT_EQ(memo->GetText(), "onetwothree");
    EXPECT_EQ(memo->GetLines()->GetCount(), 1);

    // The mouse places the caret on the line clicked.
    memo->SetText("alpha\r\nbeta\r\ngamma");
    Harness.Click(memo, Below(PosOf(memo, 9)));
    EXPECT_EQ(CaretOf(memo), 9);
    Harness.Advance(1000);
    Harness.DoubleClick(memo, Below(PosOf(memo, 14)));
    EXPECT_EQ(memo->GetSelText(), "gamma");
}

// Enter, Ctrl+Enter and Tab by WantReturns / WantTabs; a key the memo does
// not take goes to the dialog (Tab moves the focus).
TEST_F(TMemoTest, EnterAndTabFollowWantReturnsAndWantTabs)
{
    struct TCase {
        const char* Name;
        bool WantReturns, WantTabs;
        Word Key;
        bool Ctrl;
        const char* Text;
        bool KeepsFocus;
    };
    const TCase cases[] = {
        {"Enter with WantReturns", true, false, VK_RETURN, false, "a\r\nb", true},
        {"Enter without WantReturns", false, false, VK_RETURN, false, "ab", true},
        {"Ctrl+Enter without WantReturns", false, false, VK_RETURN, true, "a\r\nb", true},
        {"Tab with WantTabs", true, true, VK_TAB, false, "a\tb", true},
        {"Tab without WantTabs", true, false, VK_TAB, false, "a", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Host = std::make_unique<TMemoHost>();
        auto* other = new TEdit(Host.get());
        other->SetBounds(10, 200, 100, 25);
        other->SetParent(Host.get());
        TMemo* memo = AddMemo();
        memo->SetWantReturns(c.WantReturns);
        memo->SetWantTabs(c.WantTabs);
        const LRESULT code = Send(memo, WM_GETDLGCODE);
        EXPECT_EQ((code & DLGC_WANTALLKEYS) != 0, c.WantReturns);
        EXPECT_EQ((code & DLGC_WANTTAB) != 0, c.WantTabs);
        Harness.Type("a");
        Harness.Key(c.Key, c.Ctrl ? TShiftState{ssCtrl} : TShiftState{});
        if (Harness.Focused() == memo)
            Harness.Type("b");
        EXPECT_EQ(memo->GetText(), c.Text);
        EXPECT_EQ(Harness.Focused() == memo, c.KeepsFocus);
    }
}

TEST_F(TMemoTest, WordWrapBreaksAfterBlanksOrInsideALongWord)
{
    TMemo* memo = AddMemo(true);
    // Text in a formatting rectangle just wide enough for its first Fit characters.
    const auto wrapAt = [memo](const String& Text, Integer Fit) {
        Send(memo, EM_SETRECT, 0, 0);
        memo->SetText(Text);
        EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 1) << Text;
        RECT r;
        Send(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        r.Right = r.Left + PosOf(memo, Fit).X - PosOf(memo, 0).X;
        Send(memo, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
    };
    wrapAt("aaaa bbbb cccc", 11);
    EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 2);
    EXPECT_EQ(Send(memo, EM_LINEINDEX, 1), 10) << "the break comes after the blank";
    EXPECT_EQ(Send(memo, EM_LINELENGTH, 12), 4);
    EXPECT_EQ(memo->GetLines()->GetCount(), 1) << "a wrapped line stays one of Lines";
    EXPECT_EQ(memo->GetText(), "aaaa bbbb cccc") << "wrapping adds nothing to the text";

    // End on a wrapped line keeps the caret at that line's end.
    Harness.Key(VK_HOME, {ssCtrl});
    Harness.Key(VK_END);
    EXPECT_EQ(CaretOf(memo), 10);
    EXPECT_EQ(Send(memo, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), 0);
    EXPECT_EQ(Send(memo, EM_LINEFROMCHAR, 10), 1);
    Harness.Key(VK_DOWN);
    EXPECT_EQ(CaretOf(memo), 14);

    // A word longer than the line breaks where it no longer fits.
    wrapAt("abcdefghijklmnop", 7);
    EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 3);
    EXPECT_EQ(Send(memo, EM_LINEINDEX, 1), 7);

    // Without WordWrap the same text is one long line.
    memo->SetWordWrap(false);
    EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 1);
}

TEST_F(TMemoTest, ScrollBarsFollowTheCaretAndScrollTheView)
{
    TMemo* memo = AddMemo(true, ssVertical, 80);
    const SCROLLINFO empty = BarOf(memo, SB_VERT);
    EXPECT_EQ(empty.nMax, 0);
    for (int i = 0; i < 12; ++i) {
        if (i > 0)
            Harness.Key(VK_RETURN);
        Harness.Type("line " + std::to_string(i));
    }
    const auto visible = static_cast<Integer>(BarOf(memo, SB_VERT).nPage);
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 12);
    SCROLLINFO bar = BarOf(memo, SB_VERT);
    EXPECT_EQ(bar.nMax, 11);
    EXPECT_EQ(bar.nPos, 12 - visible) << "the last line typed is in view";
    EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 12 - visible);

    Harness.Key(VK_HOME, {ssCtrl});
    EXPECT_EQ(BarOf(memo, SB_VERT).nPos, 0);
    Harness.Key(VK_NEXT);
    EXPECT_EQ(memo->GetCaretPos().Y, visible);
    EXPECT_GE(memo->GetCaretPos().Y, Send(memo, EM_GETFIRSTVISIBLELINE));

    // The bar, the wheel and the messages move the view, not the caret.
    Harness.Key(VK_HOME, {ssCtrl});
    memo->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(BarOf(memo, SB_VERT).nPos, 1);
    memo->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 4), 0);
    EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 4);
    Harness.Wheel(memo, {20, 20}, 120);
    EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 1) << "a notch scrolls three lines";
    Harness.Wheel(memo, {20, 20}, -120 * 10);
    EXPECT_EQ(BarOf(memo, SB_VERT).nPos, 12 - visible) << "never past the last page";
    EXPECT_EQ(CaretOf(memo), 0);
    Send(memo, EM_SCROLLCARET);
    EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 0);

    // Deleting lines pulls the view back within the text.
    memo->SetText("only");
    EXPECT_EQ(BarOf(memo, SB_VERT).nMax, 0);
    EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 0);
}

TEST_F(TMemoTest, HorizontalBarScrollsALineTooLongForTheWidth)
{
    TMemo* memo = AddMemo(true, ssBoth);
    memo->SetText("short\r\na line much too long to be seen in the memo at once, really");
    EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 2) << "a horizontal bar turns wrapping off";
    const SCROLLINFO bar = BarOf(memo, SB_HORZ);
    EXPECT_GT(bar.nMax, static_cast<int>(bar.nPage));
    EXPECT_EQ(bar.nPos, 0);
    Harness.Key(VK_END, {ssCtrl});
    const int scrolled = BarOf(memo, SB_HORZ).nPos;
    EXPECT_GT(scrolled, 0) << "the caret at the end is brought into view";
    RECT r;
    Send(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_LE(PosOf(memo, memo->GetText().size()).X, r.Right);
    memo->Perform(WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(BarOf(memo, SB_HORZ).nPos, 0);
    EXPECT_TRUE(Send(memo, EM_LINESCROLL, 3, 0));
    EXPECT_GT(BarOf(memo, SB_HORZ).nPos, 0);
}

TEST_F(TMemoTest, SelectionAndTabsArePaintedOnEveryLine)
{
    TMemo* memo = AddMemo();
    memo->SetWantTabs(true);
    memo->SetText("\tx\r\na\tx\r\nWWWW");
    EXPECT_EQ(PosOf(memo, 1).X, PosOf(memo, 6).X) << "tabs stop at the same place";
    memo->SelectAll();
    const TColor highlight = static_cast<TColor>(ColorToRGB(clHighlight));
    auto bitmap = Harness.Capture(memo);
    const TPoint w = PosOf(memo, 9);
    Integer found = 0;
    for (Integer x = w.X; x < PosOf(memo, 12).X; ++x)
        found += bitmap->GetCanvas()->GetPixel(x + 2, w.Y + 4) == highlight;
    EXPECT_GT(found, 0) << "the third line's selection";
    memo->Perform(EM_SETSEL, 0, 0);
    bitmap = Harness.Capture(memo);
    for (Integer x = w.X; x < PosOf(memo, 12).X; ++x)
        EXPECT_NE(bitmap->GetCanvas()->GetPixel(x + 2, w.Y + 4), highlight);
}

TEST_F(TMemoTest, WithoutAutoVScrollTypingStopsAtTheLastLineShown)
{
    auto* memo = new TFixedMemo(Host.get());
    memo->SetBounds(10, 10, 200, 60);
    memo->SetParent(Host.get());
    Host->SetVisible(true);
    Harness.ProcessMessages();
    memo->SetFocus();
    for (int i = 0; i < 10; ++i) {
        Harness.Type("x");
        Harness.Key(VK_RETURN);
    }
    const auto lines = static_cast<Integer>(Send(memo, EM_GETLINECOUNT));
    EXPECT_GT(lines, 1);
    EXPECT_LT(lines, 10);
    EXPECT_EQ(Send(memo, EM_GETFIRSTVISIBLELINE), 0);
    // The program may still put more there.
    memo->GetLines()->SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
    EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 11);
}

// The line messages over "ab", "", "cdef" and a lone LF before "x".
TEST_F(TMemoTest, LineMessagesAnswerByDisplayLine)
{
    TMemo* memo = AddMemo();
    memo->SetText("ab\r\n\r\ncdef\nx");
    EXPECT_EQ(memo->GetText(), "ab\r\n\r\ncdef\nx") << "a text set is read back as it was";
    Send(memo, EM_SETSEL, 1, 8);
    struct TCase {
        const char* Name;
        Cardinal Msg;
        LongInt W;
        LRESULT Expected;
    };
    const TCase cases[] = {
        {"count", EM_GETLINECOUNT, 0, 4},
        {"index 0", EM_LINEINDEX, 0, 0},
        {"index 1 (empty)", EM_LINEINDEX, 1, 4},
        {"index 2", EM_LINEINDEX, 2, 6},
        {"index after LF", EM_LINEINDEX, 3, 11},
        {"index past the end", EM_LINEINDEX, 4, -1},
        {"index of the caret's line", EM_LINEINDEX, -1, 6},
        {"length at 0", EM_LINELENGTH, 0, 2},
        {"length at the break", EM_LINELENGTH, 2, 2},
        {"length of the empty line", EM_LINELENGTH, 4, 0},
        {"length at 7", EM_LINELENGTH, 7, 4},
        {"length unselected", EM_LINELENGTH, -1, 1 + 2},
        {"length past the end", EM_LINELENGTH, 99, 0},
        {"line of 0", EM_LINEFROMCHAR, 0, 0},
        {"line of 4", EM_LINEFROMCHAR, 4, 1},
        {"line of 10", EM_LINEFROMCHAR, 10, 2},
        {"line of 11", EM_LINEFROMCHAR, 11, 3},
        {"line past the end", EM_LINEFROMCHAR, 99, 3},
        {"line of the selection", EM_LINEFROMCHAR, -1, 0},
        {"first visible", EM_GETFIRSTVISIBLELINE, 0, 0},
        {"scroll is for several lines", EM_SCROLL, SB_TOP, FALSE},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Send(memo, c.Msg, static_cast<WPARAM>(c.W)), c.Expected) << c.Name;

    char buffer[16] = {};
    *reinterpret_cast<Word*>(buffer) = sizeof(buffer);
    EXPECT_EQ(Send(memo, EM_GETLINE, 2, reinterpret_cast<LPARAM>(buffer)), 4);
    EXPECT_EQ(String(buffer, 4), "cdef");
    *reinterpret_cast<Word*>(buffer) = 2;
    EXPECT_EQ(Send(memo, EM_GETLINE, 2, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_EQ(String(buffer, 2), "cd");
    EXPECT_EQ(Send(memo, EM_GETLINE, 9, reinterpret_cast<LPARAM>(buffer)), 0);

    // Points and characters: lines go down by one height, start at one x.
    const TPoint a = PosOf(memo, 0), c = PosOf(memo, 6), d = PosOf(memo, 7);
    EXPECT_EQ(c.X, a.X);
    EXPECT_GT(c.Y, a.Y);
    const auto hit = Send(memo, EM_CHARFROMPOS, 0, MAKELPARAM(d.X + 1, d.Y + 2));
    EXPECT_EQ(LOWORD(hit), 7);
    EXPECT_EQ(HIWORD(hit), 2);
    const auto below = Send(memo, EM_CHARFROMPOS, 0, MAKELPARAM(a.X, 110));
    EXPECT_EQ(HIWORD(below), 3) << "below the text: the last line";
}

TEST_F(TMemoTest, AlignmentPlacesEachLine)
{
    TMemo* memo = AddMemo();
    memo->SetText("a\r\nlonger");
    const Integer leftEnd0 = PosOf(memo, 1).X;
    memo->SetAlignment(taRightJustify);
    memo->SetText("a\r\nlonger");
    EXPECT_EQ(PosOf(memo, 1).X, PosOf(memo, 9).X) << "right: the lines end together";
    EXPECT_GT(PosOf(memo, 1).X, leftEnd0);
    memo->SetAlignment(taCenter);
    memo->SetText("a\r\nlonger");
    const Integer middle0 = (PosOf(memo, 0).X + PosOf(memo, 1).X) / 2;
    const Integer middle1 = (PosOf(memo, 3).X + PosOf(memo, 9).X) / 2;
    EXPECT_NEAR(middle0, middle1, 1);
}

TEST_F(TMemoTest, LinesAndTextChangeEachOther)
{
    // Lines work before the window exists.
    auto* memo = new TMemo(Host.get());
    memo->OnChange = [this](TObject*) { ++Changes; };
    TStrings* lines = memo->GetLines();
    lines->Add("one");
    lines->Add("two");
    EXPECT_EQ(memo->GetText(), "one\r\ntwo\r\n");
    EXPECT_EQ(lines->GetCount(), 2) << "no empty line after the last break";

    memo->SetParent(Host.get());
    Host->SetVisible(true);
    Harness.ProcessMessages();
    Changes = 0;
    lines->Insert(0, "zero");
    EXPECT_EQ(memo->GetText(), "zero\r\none\r\ntwo\r\n");
    lines->SetStrings(1, "ONE");
    lines->Delete(2);
    EXPECT_EQ(memo->GetText(), "zero\r\nONE\r\n");
    EXPECT_EQ(Changes, 3) << "one change per call";
    EXPECT_THROW(lines->Get(2), EStringListError);
    EXPECT_THROW(lines->Insert(5, "x"), EStringListError);

    lines->SetText("a\nb");
    EXPECT_EQ(memo->GetText(), "a\r\nb") << "Lines.Text makes CR LF breaks";
    lines->Add("c");
    EXPECT_EQ(memo->GetText(), "a\r\nb\r\nc");

    // Typing shows in Lines.
    memo->SetFocus();
    Harness.Key(VK_END, {ssCtrl});
    Harness.Type("d");
    Harness.Key(VK_RETURN);
    Harness.Type("e");
    EXPECT_EQ(lines->GetCount(), 4);
    EXPECT_EQ(lines->Get(2), "cd");
    EXPECT_EQ(lines->Get(3), "e");

    TStringList copy;
    copy.Assign(lines);
    EXPECT_EQ(copy.GetText(), "a\r\nb\r\ncd\r\ne\r\n");
    memo->SetLines(&copy);
    EXPECT_EQ(lines->GetCount(), 4);
    lines->Clear();
    EXPECT_EQ(memo->GetText(), "");
    EXPECT_EQ(lines->GetCount(), 0);
}

TEST_F(TMemoTest, MemoIsReadFromAFormDescriptionAndWrittenBack)
{
    RegisterClass<TMemo>();
    const String text = "object Notes: TMemo\n"
                        "  Left = 8\n"
                        "  Top = 16\n"
                        "  Width = 150\n"
                        "  Height = 90\n"
                        "  Alignment = taCenter\n"
                        "  Lines.Strings = (\n"
                        "    'first line'\n"
                        "    ''\n"
                        "    'third')\n"
                        "  ScrollBars = ssVertical\n"
                        "  WantTabs = True\n"
                        "  WordWrap = False\n"
                        "end\n";
    auto* memo = new TMemo(Host.get());
    TStringStream in(text);
    ReadComponentFromStream(&in, memo);
    EXPECT_EQ(memo->GetName(), "Notes");
    EXPECT_EQ(memo->GetText(), "first line\r\n\r\nthird");
    EXPECT_EQ(memo->GetLines()->GetCount(), 3);
    EXPECT_EQ(memo->GetAlignment(), taCenter);
    EXPECT_EQ(memo->GetScrollBars(), ssVertical);
    EXPECT_TRUE(memo->GetWantTabs());
    EXPECT_TRUE(memo->GetWantReturns());
    EXPECT_FALSE(memo->GetWordWrap());
    EXPECT_EQ(memo->GetHeight(), 90) << "a memo keeps the height it is given";

    memo->SetParent(Host.get());
    Host->SetVisible(true);
    Harness.ProcessMessages();
    EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 3);
    EXPECT_NE(GetWindowLong(memo->GetHandle(), GWL_STYLE) & WS_VSCROLL, 0);

    const String written = ComponentToText(memo);
    EXPECT_NE(written.find("Lines.Strings = ("), String::npos) << written;
    EXPECT_NE(written.find("'third')"), String::npos) << written;
    EXPECT_EQ(written.find("WordWrap = True"), String::npos) << written;
    EXPECT_EQ(written.find("WantReturns"), String::npos) << "defaults are not written";
}

} // namespace
