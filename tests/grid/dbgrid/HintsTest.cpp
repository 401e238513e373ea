// The grid's hints and tool tips through real mouse moves on the virtual
// clock: which cells show what and when, where a tip lies, its font and
// colour, and the font, colour and design-time notifications.

#include "PaintTestSupport.h"

#include "grid/DBGridEh/Hints.h"
#include "grid/DBGridEh/InplaceEditor.h"
#include "grid/DBGridEh/TextOutput.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/WinUser.h"

namespace {

class THintGrid : public TPaintGrid {
    STATION_CLASS(THintGrid, TPaintGrid)

public:
    using TPaintGrid::TPaintGrid;
    bool FailLayout = false;
    void LayoutChanged() override
    {
        if (FailLayout)
            throw Exception("layout failed");
        TPaintGrid::LayoutChanged();
    }
};

constexpr const char* LongName = "A much longer name";
constexpr const char* LongLeaf = "Displacement"; // one word: wider than its column

class Hints : public TPaintFixture {
protected:
    void SetUp() override
    {
        TPaintFixture::SetUp();
        delete Grid;
        Grid = new THintGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 500, 300);
        Grid->SetBorderStyle(bsNone);
        Saved = HintSettings();
        HintSettings().HintPause = 500;
        HintSettings().HintShortPause = 50;
        HintSettings().HintHidePause = 2500;
        Grid->SetShowHint(true);
        Grid->SetHint("Grid|The records");
        Grid->SetWindowProc([this, original = Grid->GetWindowProc()](TMessage& Message) {
            original(Message);
            if (Message.Msg == CM_HINTSHOW && Message.Result == 0)
                Seen.push_back(*TCMHintShow(Message).HintInfo);
        });
    }
    void TearDown() override
    {
        CancelHint();
        HintSettings() = Saved;
        TPaintFixture::TearDown();
    }
    THintGrid* HintGrid() { return static_cast<THintGrid*>(Grid); }
    // NAME 60 px, N 40 px, CODE 500 px right-aligned (cut by the client
    // edge); each with ToolTips. Records: "Ann", LongName, "Bob".
    void Open()
    {
        OpenRows({"Ann", LongName, "Bob"});
        Grid->BeginLayout();
        const struct {
            const char* Field;
            Integer Width;
            TAlignment Alignment;
        } columns[] = {
            {"NAME", 60, taLeftJustify}, {"N", 40, taLeftJustify}, {"CODE", 500, taRightJustify}};
        for (const auto& c : columns) {
            TColumnEh* column = Grid->GetColumns()->Add();
            column->SetFieldName(c.Field);
            column->SetWidth(c.Width);
            column->SetAlignment(c.Alignment);
            column->SetToolTips(true);
        }
        Grid->EndLayout();
    }
    TColumnEh* Name() { return Column(0); }
    TColumnEh* N() { return Column(1); }
    TColumnEh* Code() { return Column(2); }
    // A point Dx into the cell, halfway down (Dx < 0: from the right edge).
    TPoint At(Integer Col, Integer Row, Integer Dx = 4)
    {
        const TRect r = Grid->CellRect(Col, Row);
        return {Dx >= 0 ? r.Left + Dx : r.Right + Dx, (r.Top + r.Bottom) / 2};
    }
    Integer FooterRow() { return Grid->TCustomGridEh::GetRowCount(); }
    // The font the grid paints the cell at P in.
    TFont* Cell(TPoint P)
    {
        const TGridCoord cell = Grid->MouseCoord(P.X, P.Y);
        TColumnEh* column = Column(cell.X - 1);
        if (cell.Y == 0)
            return column->GetTitle()->GetFont();
        if (cell.Y >= FooterRow())
            return column->GetFooter()->GetFont();
        return column->GetFont();
    }
    // NAME and N under one band "Channels"; NAME's leaf caption is cut
    // (a word wrapping cannot break), N's fits.
    void MultiTitle()
    {
        Name()->GetTitle()->SetCaption(String("Channels|") + LongLeaf);
        N()->GetTitle()->SetCaption("Channels|N");
        Name()->GetTitle()->SetToolTips(true);
        N()->GetTitle()->SetToolTips(true);
        Grid->SetUseMultiTitle(true);
    }
    // Over the band above NAME's leaf, and over the leaf.
    TPoint Band() { return {At(1, 0).X, Grid->CellRect(1, 0).Top + 3}; }
    TPoint Leaf() { return {At(1, 0).X, Grid->CellRect(1, 0).Bottom - 3}; }
    // One footer row; NAME's footer too long for its column.
    void LongFooter()
    {
        Grid->SetFooterRowCount(1);
        Name()->GetFooter()->SetValueType(fvtStaticText);
        Name()->GetFooter()->SetValue("Total of the channel");
    }
    String Shown() const
    {
        THintWindow* window = ActiveHintWindow();
        return window && IsWindowVisible(window->GetHandle()) ? window->GetCaption() : String();
    }
    bool ShownAsTip() const
    {
        THintWindow* window = ActiveHintWindow();
        return window && window->ClassType() == DBGridEh::TToolTipsWindow::StaticClass();
    }

    THintSettings Saved;
    std::vector<THintInfo> Seen;
    TShiftState Shift; // held while the mouse moves
};

} // namespace

TEST_F(Hints, WhatShowsOverACellAndWhen)
{
    struct Case {
        const char* Name;
        std::function<void()> Setup;
        std::function<TPoint()> Point;
        UInt64 Pause; // ms until it shows (10: at once, the shortest timer)
        const char* Text;
        bool Tip; // in the grid's tool-tip window
    };
    const auto cell = [this](Integer Col, Integer Row, Integer Dx = 4) {
        return [=, this] { return At(Col, Row, Dx); };
    };
    const std::vector<Case> cases = {
        {"a fitting cell shows nothing, not even the grid's hint", {}, cell(1, 1), 1000, "", false},
        {"a cut cell shows its whole text at once", {}, cell(1, 2), 10, LongName, true},
        {"a text just fitting its column shows nothing", [this] { Name()->SetWidth(130); },
         cell(1, 2), 1000, "", false},
        {"with Ctrl down the grid's hint shows", [this] { Shift = TShiftState{ssCtrl}; },
         cell(1, 1), 10, "Grid", false},
        {"a title's own hint shows its short part after the pause",
         [this] {
             Name()->GetTitle()->SetHint("Channel|help");
             Name()->GetTitle()->SetToolTips(true);
         },
         cell(1, 0), 500, "Channel", false},
        {"a cut caption shows at once with Title.ToolTips",
         [this] {
             Name()->GetTitle()->SetCaption("Channel reading");
             Name()->GetTitle()->SetToolTips(true);
             Name()->GetTitle()->GetFont()->SetStyle(TFontStyles{fsBold});
         },
         cell(1, 0), 10, "Channel reading", true},
        {"a group band shows no tip, only the grid's hint", [this] { MultiTitle(); },
         [this] { return Band(); }, 10, "Grid", false},
        {"a cut leaf caption under a band shows at once", [this] { MultiTitle(); },
         [this] { return Leaf(); }, 10, LongLeaf, true},
        {"over the edit button nothing shows",
         [this] {
             Name()->GetPickList()->SetText("Ann\nBob");
             Name()->SetAlwaysShowEditButton(true);
         },
         cell(1, 2, -3), 1000, "", false},
        {"over a cell image nothing shows",
         [this] {
             auto* images = new TImageList(Form);
             images->SetWidth(16);
             images->SetHeight(16);
             Name()->SetImageList(images);
             Name()->SetShowImageAndText(true);
         },
         cell(1, 2, 3), 1000, "", false},
        {"a checked box shows pick list line 1",
         [this] {
             N()->GetKeyList()->SetText("1\n0");
             N()->SetCheckboxes(true);
             N()->GetPickList()->SetText("Off\nOn\nUnknown");
         },
         cell(2, 1), 10, "On", true},
        {"a box without pick list shows nothing",
         [this] {
             N()->GetKeyList()->SetText("1\n0");
             N()->SetCheckboxes(true);
         },
         cell(2, 1), 1000, "", false},
        {"a footer follows the column's ToolTips, after the pause", [this] { LongFooter(); },
         [this] { return At(1, FooterRow()); }, 500, "Total of the channel", true},
        {"a footer with ToolTips of its own shows at once",
         [this] {
             LongFooter();
             Name()->GetFooter()->SetToolTips(true);
         },
         [this] { return At(1, FooterRow()); }, 10, "Total of the channel", true},
        {"a footer of a column without ToolTips shows the grid's hint",
         [this] {
             LongFooter();
             Name()->GetFooter()->SetToolTips(true);
             Name()->SetToolTips(false);
         },
         [this] { return At(1, FooterRow()); }, 10, "Grid", false},
        {"the indicator keeps the grid's hint", {}, cell(0, 2), 500, "Grid", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        Seen.clear();
        SetUp();
        Open();
        if (c.Setup)
            c.Setup();
        Show();
        const TPoint p = c.Point();
        Harness.MouseMove(Grid, {p.X, p.Y - 1}, Shift);
        Harness.MouseMove(Grid, p, Shift);
        if (c.Pause > 10) {
            Harness.Advance(c.Pause - 1);
            EXPECT_EQ(Shown(), "") << "before the pause";
        }
        Harness.Advance(c.Pause > 10 ? 1 : c.Pause);
        EXPECT_EQ(Shown(), c.Text);
        if (*c.Text) {
            EXPECT_EQ(ShownAsTip(), c.Tip);
        }
        if (ShownAsTip()) { // in the font of the cell, title or footer under the pointer
            EXPECT_EQ(ActiveHintWindow()->GetCanvas()->GetFont()->GetStyle(),
                      Cell(p)->GetStyle());
        }
        Shift = TShiftState{};
    }
}

// The tip lies over the cell so that its text stands where the cell's does:
// one pixel up and left of a left-aligned text, and for a right-aligned one
// cut by the client edge, at the column's full right edge less the text and
// 6 pixels.
TEST_F(Hints, TipLiesOverItsCell)
{
    Open();
    Show();
    const struct {
        const char* Name;
        Integer Col, Row;
        const char* Text;
    } cases[] = {{"left-aligned, cut", 1, 2, LongName},
                 {"right-aligned, past the edge", 3, 1, "c1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CancelHint();
        Seen.clear();
        Harness.MouseMove(Grid, At(c.Col, c.Row));
        Harness.Advance(10);
        ASSERT_EQ(Shown(), c.Text);
        const THintInfo& info = Seen.back();
        const TRect r = Grid->CellRect(c.Col, c.Row);
        EXPECT_EQ(info.CursorRect, r);
        THintWindow* window = ActiveHintWindow();
        EXPECT_EQ(window->GetLeft(), info.HintPos.X);
        EXPECT_EQ(info.HintPos.Y, Grid->ClientToScreen({0, r.Top - 1}).Y);
        if (c.Col == 3) // the canvas keeps the font of the last tip
            EXPECT_EQ(info.HintPos.X,
                      Grid->ClientToScreen({r.Left + Code()->GetWidth() -
                                                MeasureTextWidth(Grid->GetCanvas(), c.Text) - 6,
                                            0})
                          .X);
        else
            EXPECT_EQ(info.HintPos.X, Grid->ClientToScreen({r.Left - 1, 0}).X);
    }
}

// The control used to be asked once while the mouse stayed on it: after a
// cell whose text fits, no cut cell of the same grid showed its tip.
TEST_F(Hints, TipShowsAfterMovingFromAFittingCellToACutOne)
{
    Open();
    Show();
    Harness.MouseMove(Grid, At(1, 1));
    Harness.Advance(1000);
    ASSERT_EQ(Shown(), "");
    Harness.MouseMove(Grid, At(1, 2));
    Harness.Advance(10);
    EXPECT_EQ(Shown(), LongName);
    Harness.MouseMove(Grid, At(1, 3));
    Harness.Advance(1000);
    EXPECT_EQ(Shown(), "") << "back on a fitting cell";
}

// Under a multi-level title the band and the leaf below it answer apart:
// each move from one to the other asks the grid again.
TEST_F(Hints, BandAndLeafAnswerInTurn)
{
    Open();
    MultiTitle();
    Show();
    const struct {
        std::function<TPoint()> Point;
        const char* Text;
    } steps[] = {{[this] { return Band(); }, "Grid"},
                 {[this] { return Leaf(); }, LongLeaf},
                 {[this] { return Band(); }, "Grid"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Text);
        const std::size_t asked = Seen.size();
        Harness.MouseMove(Grid, step.Point());
        Harness.Advance(HintSettings().HintShortPause);
        EXPECT_EQ(Seen.size(), asked + 1);
        EXPECT_EQ(Shown(), step.Text);
    }
}

// The tip is written in clWindowText in the cell's font as the cell
// parameter events leave it, not in the hint colours.
TEST_F(Hints, TipTextIsWindowTextInTheCellsFont)
{
    Open();
    Grid->OnGetCellParams = [](TObject*, TColumnEh*, TFont* AFont, TColor&, TGridDrawState) {
        AFont->SetSize(14);
        AFont->SetColor(clRed);
    };
    Show();
    Harness.MouseMove(Grid, At(1, 2));
    Harness.Advance(10);
    ASSERT_EQ(Shown(), LongName);
    THintWindow* window = ActiveHintWindow();
    EXPECT_EQ(window->GetCanvas()->GetFont()->GetSize(), 14);
    auto shot = Harness.Capture(window);
    Integer text = 0, red = 0;
    for (Integer y = 0; y < shot->GetHeight(); ++y)
        for (Integer x = 0; x < shot->GetWidth(); ++x) {
            const COLORREF px = Px(shot, x, y);
            text += px == ColorToRGB(clWindowText);
            red += px == ColorToRGB(clRed);
        }
    EXPECT_GT(text, 20);
    EXPECT_EQ(red, 0);
}

// Parent font and colour reach titles, footers and the footer colour with
// ParentFont and ParentColor left on; an own font change re-lays out.
TEST_F(Hints, ParentFontAndColourAndOwnFontChanges)
{
    Open();
    Grid->SetFooterRowCount(1);
    Grid->SetParentColor(true);
    Show();
    Form->GetFont()->SetSize(13);
    EXPECT_EQ(Grid->GetTitleFont()->GetSize(), 13);
    EXPECT_EQ(Grid->GetFooterFont()->GetSize(), 13);
    EXPECT_TRUE(Grid->GetParentFont());
    Form->SetColor(clTeal);
    EXPECT_EQ(Grid->GetFooterColor(), clTeal);
    EXPECT_TRUE(Grid->GetParentColor());
    const Integer layouts = Grid->GetRowHeights(1);
    Grid->GetFont()->SetSize(20);
    EXPECT_EQ(Name()->GetFont()->GetSize(), 20);
    EXPECT_GT(Grid->GetRowHeights(1), layouts) << "rows grow with the font";
}

// A failure while the titles follow the parent font leaves the flag that
// keeps ParentFont on cleared: a later own title font turns it off.
TEST_F(Hints, ParentFontFailureClearsTheSelfChangingFlags)
{
    Open();
    Show();
    HintGrid()->FailLayout = true;
    EXPECT_THROW(Grid->Perform(CM_PARENTFONTCHANGED, 0, 0), Exception);
    HintGrid()->FailLayout = false;
    ASSERT_TRUE(Grid->GetParentFont());
    auto font = std::make_unique<TFont>();
    font->SetSize(17);
    Grid->SetTitleFont(font.get());
    EXPECT_FALSE(Grid->GetParentFont());
}

// A cell parameter event that raises while a tip is made leaves the grid's
// record where it was.
TEST_F(Hints, RaisingCellEventReleasesTheRowReadForTheTip)
{
    Open();
    Show();
    Grid->OnGetCellParams = [](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        throw Exception("event failed");
    };
    Harness.MouseMove(Grid, At(1, 3));
    THintInfo info;
    info.HintControl = Grid;
    info.CursorRect = Grid->GetClientRect();
    info.CursorPos = At(1, 3);
    EXPECT_THROW(Grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), Exception);
    EXPECT_EQ(Grid->GetDataLink()->GetActiveRecord(), 0);
    EXPECT_EQ(Table->FieldByName("NAME")->GetAsString(), "Ann");
}

TEST_F(Hints, DesignHitTestOnlyWithColumnsOfItsOwn)
{
    Open();
    Show();
    const TRect r = Grid->CellRect(1, 0);
    const LPARAM edge = PointToLParam({r.Right - 1, (r.Top + r.Bottom) / 2});
    Grid->SetDesigning(true, false);
    EXPECT_EQ(Grid->Perform(CM_DESIGNHITTEST, 0, edge), -1) << "customized columns";
    Grid->GetColumns()->Clear();
    EXPECT_EQ(Grid->Perform(CM_DESIGNHITTEST, 0, edge), 0) << "default columns";
    Grid->SetDesigning(false, false);
}

// A notch turned over an open pick list scrolls the list and leaves the
// grid on its record; with the list closed the same notch moves the grid.
TEST_F(Hints, WheelReachesAnOpenDropDownFirst)
{
    Open();
    Name()->GetPickList()->SetText("A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\nK\nL\nM\nN");
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgEditing});
    Show();
    Harness.Click(Grid, At(1, 1));
    Harness.Key(VK_F2);
    Harness.Key(VK_DOWN, TShiftState{ssAlt});
    auto* editor = Grid->GetDBInplaceEditor();
    ASSERT_TRUE(editor && editor->GetDropDownShown());
    auto* list = dynamic_cast<TCustomListBox*>(editor->GetActiveDropDown());
    ASSERT_TRUE(list);
    ASSERT_GT(list->GetItems()->GetCount(), 7);
    const Integer top = list->GetTopIndex();
    Harness.Wheel(list, {5, 5}, -WHEEL_DELTA);
    EXPECT_EQ(list->GetTopIndex(), top + 1) << "the list scrolled";
    EXPECT_TRUE(editor->GetDropDownShown());
    EXPECT_EQ(Table->GetRecNo(), 1) << "the grid stayed";
    Harness.Key(VK_ESCAPE);
    ASSERT_FALSE(editor->GetDropDownShown());
    Harness.Wheel(Grid, At(1, 1), -WHEEL_DELTA);
    EXPECT_EQ(Table->GetRecNo(), 2) << "closed, the grid moves";
}
