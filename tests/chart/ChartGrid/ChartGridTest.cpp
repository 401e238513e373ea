// The chart data grid: layout, cell texts, editing, rows, colours, the
// navigator, the bindings' listeners and 3D mode.

#include "chart/Chart.h"
#include "chart/ChartDataGrid.h"
#include "chart/Series.h"
#include "chart/TeEngine.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls/Edit.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Exposes the editor to the tests.
class TProbeChartGrid : public TChartGrid {
public:
    using TChartGrid::TChartGrid;
    using TCustomGrid::EditorShowing;
    using TCustomGrid::FocusCell;
    using TCustomGrid::GetInplaceEditor;
};

// Points on a grid of X and Z positions: the third list is Z.
class TXYZSeries : public TChartSeries {
    STATION_CLASS(TXYZSeries, TChartSeries)

public:
    // The list gets the series as its first argument, and AddXYZ then fills it alongside X and Y,
    // so one index addresses all three values of a point.
    explicit TXYZSeries(TComponent* AOwner) : TChartSeries(AOwner)
    {
        FZ = new TChartValueList(this, "Z");
        // X repeats for every Z (0, 1, 2, 0, 1, 2), so the points must stay in the order they were
        // added. Sorted by X, point 4 would no longer be X 1, Z 1, which the 3D test counts on.
        GetXValues()->SetOrder(loNone);
    }
    bool IsXYZSeries() const override { return true; }
    // AddXY runs first, as the argument, and its result is the index of the new point; Z is then
    // written at that same index.
    void AddXYZ(double X, double Y, double Z) { FZ->SetValue(AddXY(X, Y), Z); }

private:
    TChartValueList* FZ;
};

// The form owns the chart, the grid and the series, so the raw pointers here are not freed by the
// fixture. A test may delete one early, and it must then not use that pointer again.
class ChartGridTest : public ::testing::Test {
protected:
    // The grid starts with neither chart nor series; each test binds it through SetChart or
    // SetSeries, since the unbound state is tested as well.
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 700, 400);
        Chart = new TChart(Form.get());
        Chart->SetParent(Form.get());
        Chart->SetBounds(0, 0, 300, 300);
        Grid = new TProbeChartGrid(Form.get());
        Grid->SetBounds(310, 0, 380, 300);
        Grid->SetParent(Form.get());
        Form->Show();
    }
    // Only Y and a label are given, so X is left to the series. The result belongs to the form,
    // and the series is in Chart before its points arrive.
    TLineSeries* AddLine(const std::vector<double>& Values, const String& Title)
    {
        auto* series = new TLineSeries(Form.get());
        series->SetParentChart(Chart);
        series->SetTitle(Title);
        for (std::size_t i = 0; i < Values.size(); ++i)
            series->Add(Values[i], "p" + std::to_string(i));
        return series;
    }
    // Two line series of 5 and 7 points, labelled, X 0, 1, 2 ...
    void TwoLines()
    {
        // With the default columns, column 0 holds the point numbers, 1 the labels, 2 A's values
        // and 3 B's. Two title rows come first, so point i stands in row i + 2: A's 12, point 2,
        // is cell (2, 4).
        A = AddLine({10, 11, 12, 13, 14}, "A");
        B = AddLine({20, 21, 22, 23, 24, 25, 26}, "B");
        Grid->SetChart(Chart);
        Grid->SetFocus();
    }
    // Moves the focus without a mouse press, so none of the effects of a click (title selection,
    // double click) come into play. Both arguments are grid coordinates, not point indexes.
    void Go(Integer ACol, Integer ARow) { Grid->FocusCell(ACol, ARow, true); }
    // A line series 10, V, 20, 40 in the grid, the focus on V's cell.
    void LineAround(double V)
    {
        // A is null on the first call, where delete does nothing. On later calls the previous line
        // goes, so the chart does not fill up with series over a loop of cases.
        delete A;
        A = AddLine({10, V, 20, 40}, "A");
        Grid->SetSeries(A);
        Grid->SetFocus();
        // V is point 1, hence row 1 + 2 = 3; column 2 follows the numbers and the labels.
        Go(2, 3);
    }
    // Answers the colour dialog with Color.
    void AnswerColor(TColor Color)
    {
        // Color is captured by value because the handler runs after this method has returned. The
        // cast is unchecked, so this answer suits only steps that open a colour dialog. The
        // handler stays set for later dialogs until another replaces it.
        Harness.SetDialogHandler([Color](TCommonDialog* Dialog) {
            static_cast<TColorDialog*>(Dialog)->SetColor(Color);
            return true;
        });
    }

    // Declared before Form and so destroyed after it: the controls go while the harness still
    // exists.
    TTestHarness Harness;
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
    TProbeChartGrid* Grid = nullptr;
    // Null until a test adds the series; LineAround depends on that for its first delete.
    TLineSeries* A = nullptr;
    TLineSeries* B = nullptr;
};

TEST_F(ChartGridTest, LayoutShowsNumbersLabelsAndEachSeriesValues)
{
    TwoLines();
    EXPECT_EQ(Grid->GetColCount(), 4);
    // Two title rows and seven points: the longest series decides the number of rows, here B.
    EXPECT_EQ(Grid->GetRowCount(), 9);
    EXPECT_EQ(Grid->GetFixedRows(), 2);
    struct Case {
        Integer Col, Row;
        const char* Text;
    };
    // Cell (2, 8) is empty because row 8 is point 6 and A ends at point 4, while B shows 26 there.
    const Case texts[] = {{0, 1, "#"},  {1, 1, "Text"}, {2, 1, "Y"},  {3, 1, "Y"},
                          {0, 2, "0"},  {0, 8, "6"},    {1, 2, "p0"}, {2, 2, "10"},
                          {3, 8, "26"}, {2, 8, ""},     {1, 8, "p6"}, {2, 0, ""}};
    for (const Case& c : texts)
        EXPECT_EQ(Grid->CellText(c.Col, c.Row), c.Text) << c.Col << ", " << c.Row;

    A->SetNull(1);
    // The colours take column 1 and push the others right by one: labels to 2, A to 3, B to 4.
    Grid->SetShowColors(true);
    EXPECT_EQ(Grid->GetColCount(), 5);
    EXPECT_EQ(Grid->ColorsColumn(), 1);
    EXPECT_EQ(Grid->LabelsColumn(), 2);
    EXPECT_EQ(Grid->GetColWidths(1), 40);
    EXPECT_EQ(Grid->CellText(1, 1), "Colors");
    EXPECT_EQ(Grid->CellText(2, 1), "Text");
    A->SetValueColor(0, clRed);
    // Takes the focus away from the two cells sampled below, so that the drawing of the focused
    // cell cannot be what the pixels show.
    Go(3, 6);
    const auto image = Harness.Capture(Grid);
    const TRect red = Grid->CellRect(1, 2), null = Grid->CellRect(1, 3);
    EXPECT_EQ(image->GetCanvas()->GetPixel(red.Left + 5, red.Top + 5), clRed);
    // clWindow names a system colour, while a pixel holds plain RGB, so it is resolved before the
    // comparison.
    EXPECT_EQ(image->GetCanvas()->GetPixel(null.Left + 5, null.Top + 5),
              static_cast<TColor>(ColorToRGB(clWindow)))
        << "a null point's colour cell shows the grid's colour";
}

TEST_F(ChartGridTest, UnboundGridKeepsTheCountsThePlainGridAllows)
{
    EXPECT_EQ(Grid->GetColCount(), 2);
    // Two title rows and one blank row: a grid needs a row beyond its fixed ones even when there
    // are no points.
    EXPECT_EQ(Grid->GetRowCount(), 3);
    Grid->SetShowLabels(false);
    EXPECT_EQ(Grid->GetColCount(), 2) << "one empty column stays";
    // Hiding the field names takes away one of the two title rows, so both counts drop by one.
    Grid->SetShowFields(false);
    EXPECT_EQ(Grid->GetRowCount(), 2);
    EXPECT_EQ(Grid->GetFixedRows(), 1);
    EXPECT_EQ(Grid->GetColWidths(0), 30);
    EXPECT_EQ(ComponentToText(Grid).find("ColWidths"), String::npos)
        << "the grid sizes its lines itself";
}

TEST_F(ChartGridTest, TypingBeyondTheLastPointAppendsNullPoints)
{
    A = AddLine({1, 2, 3}, "A");
    B = AddLine({1, 2, 3, 4, 5, 6, 7}, "B");
    Grid->SetChart(Chart);
    Grid->SetFocus();
    // The row of point 5, which exists only because B has seven points. A ends at point 2, so
    // writing here must first create points 3 and 4 as nulls, giving a count of 6.
    Go(2, 2 + 5);
    Harness.Type("1.5");
    Harness.Key(VK_UP);
    ASSERT_EQ(A->Count(), 6);
    EXPECT_TRUE(A->IsNull(3));
    EXPECT_TRUE(A->IsNull(4));
    EXPECT_FALSE(A->IsNull(5));
    EXPECT_DOUBLE_EQ(A->GetYValues()->GetValue(5), 1.5);
    EXPECT_TRUE(A->GetPointsFromCode()) << "the points are the user's now";
}

TEST_F(ChartGridTest, EditingKeepsHalfTypedValuesAndRestoresOnEscape)
{
    TwoLines();
    A->SetValueColor(2, clLime);
    Go(2, 4); // A's point 2, 12
    // Each key that leaves a readable number is written to the point at once: "1" stores 1, and
    // "1e" is no number, so the 1 stays.
    Harness.Type("1e");
    EXPECT_DOUBLE_EQ(A->GetYValues()->GetValue(2), 1) << "\"1e\" keeps what \"1\" wrote";
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    Harness.Key(VK_ESCAPE);
    EXPECT_FALSE(Grid->EditorShowing());
    EXPECT_DOUBLE_EQ(A->GetYValues()->GetValue(2), 12) << "Esc puts the old text back";
    EXPECT_EQ(A->GetValueColor(2), clLime) << "and the point keeps its colour";

    Harness.Key(VK_DELETE); // opens the editor and clears it
    EXPECT_TRUE(Grid->EditorShowing());
    EXPECT_EQ(Grid->GetInplaceEditor()->GetText(), "");
    EXPECT_FALSE(A->IsNull(2)) << "not null while the editor is open";
    // Leaving the cell closes the editor, and only then does the empty text count.
    Harness.Key(VK_DOWN);
    EXPECT_TRUE(A->IsNull(2)) << "an empty cell left behind is a null point";

    B->SetDataSource(A);
    Go(3, 4);
    Harness.Key(VK_F2);
    EXPECT_FALSE(Grid->EditorShowing()) << "a series fed by a source is not edited";
    Grid->SetAllowEditDataSource(true);
    Harness.Key(VK_F2);
    EXPECT_TRUE(Grid->EditorShowing());
}

// "1e309" was stored as infinity, which blanked the chart. While typed it
// is half a number like "1e"; the text the closed editor leaves is refused
// with the conversion error, and the point keeps the value it had.
TEST_F(ChartGridTest, NumberBeyondTheDoublesIsRefusedWithItsMessage)
{
    TwoLines();
    A->SetValueColor(2, clLime);
    Go(2, 4); // A's point 2, 12
    // The keys before the last one spell 1e30, a valid double. Finding 12 afterwards therefore
    // shows that the value from before the edit came back, not the last one that could be read.
    Harness.Type("1e309");
    EXPECT_TRUE(Harness.GetMessageBoxes().empty()) << "nothing said while typing";
    Harness.Key(VK_DOWN);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "'1e309' is not a valid floating point value.");
    EXPECT_FALSE(Grid->EditorShowing());
    EXPECT_DOUBLE_EQ(A->GetYValues()->GetValue(2), 12);
    EXPECT_EQ(A->GetValueColor(2), clLime);
    EXPECT_EQ(Grid->CellText(2, 4), "12");
}

TEST_F(ChartGridTest, RowsInsertDeleteAppendAndRefuseFixedCells)
{
    TwoLines();
    // Each series grows at its own end, so the new nulls have different indexes: 5 in A and 7 in
    // B.
    Harness.Key(VK_INSERT);
    EXPECT_EQ(A->Count(), 6);
    EXPECT_EQ(B->Count(), 8);
    EXPECT_TRUE(A->IsNull(5));
    EXPECT_TRUE(B->IsNull(7));
    EXPECT_EQ(Grid->GetRow(), Grid->GetRowCount() - 1);

    TLineSeries* single = AddLine({5, 6, 7, 8}, "S");
    Grid->SetSeries(single);
    Go(1, 3); // point 1
    Grid->Delete();
    ASSERT_EQ(single->Count(), 3);
    // Deleting point 1 from X 0, 1, 2, 3 would leave 0, 2, 3; the grid is expected to close the
    // gap.
    for (Integer i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(single->GetXValues()->GetValue(i), i) << "renumbered";
    EXPECT_EQ(Grid->GetRowCount(), 5);

    Go(2, Grid->GetRowCount() - 1);
    Harness.Key(VK_DOWN);
    EXPECT_EQ(single->Count(), 3) << "no append without AllowAppend";
    Grid->SetAllowAppend(true);
    Harness.Key(VK_DOWN);
    EXPECT_EQ(single->Count(), 4);
    EXPECT_EQ(Grid->GetRow(), Grid->GetRowCount() - 1);
    Harness.Key(VK_UP);
    EXPECT_EQ(single->Count(), 3) << "Up on the appended null row takes it back";

    const TGridCoord before{Grid->GetCol(), Grid->GetRow()};
    // One cell each from the number column, the title row and the field name row; a click on any
    // of them must leave the focus where it was.
    for (TGridCoord cell : {TGridCoord{0, 3}, TGridCoord{1, 0}, TGridCoord{2, 1}}) {
        const TRect r = Grid->CellRect(cell.X, cell.Y);
        Harness.Click(Grid, {r.Left + 3, r.Top + 3});
        // Time passes between the presses so that two of them do not count as a double click,
        // which on a title opens the colour dialog.
        Harness.Advance(1000);
        EXPECT_EQ(TGridCoord(Grid->GetCol(), Grid->GetRow()), before) << cell.X << ", " << cell.Y;
    }
    const TRect title = Grid->CellRect(2, 0);
    Harness.Click(Grid, {title.Left + 30, title.Top + 3});
    EXPECT_EQ(Grid->GetSelection(), GridRect(2, 2, 2, Grid->GetRowCount() - 1))
        << "a title press on a later column selects its points";
}

TEST_F(ChartGridTest, UpOnTheOnlyPointRowDeletesTheNullPointAndKeepsTheRow)
{
    TLineSeries* single = AddLine({}, "S");
    single->AddNull(String());
    Grid->SetSeries(single);
    Grid->SetFocus();
    // There is no row above to move to, yet Up still removes the null point. The row count stays 3
    // because the blank row takes its place.
    Harness.Key(VK_UP);
    EXPECT_EQ(single->Count(), 0);
    EXPECT_EQ(Grid->GetRowCount(), 3);
}

TEST_F(ChartGridTest, ColoursChangeThroughTheAnsweredDialog)
{
    TwoLines();
    Grid->SetShowColors(true);
    Integer changes = 0;
    Grid->OnChangeColor = [&](TObject*) { ++changes; };
    AnswerColor(clBlue);
    Go(1, 3);
    Harness.Key(VK_RETURN);
    EXPECT_EQ(A->GetValueColor(1), clBlue);
    EXPECT_EQ(changes, 1);

    Grid->SetShowColors(false);
    AnswerColor(clFuchsia);
    // With the colours column hidden again, B is back in column 3.
    const TRect title = Grid->CellRect(3, 0); // B's title
    Harness.DoubleClick(Grid, {title.Left + 8, title.Top + 8});
    EXPECT_EQ(B->GetSeriesColor(), clFuchsia);
    // Colouring a whole series from its title does not fire OnChangeColor; the one call counted
    // came from the point's colour cell.
    EXPECT_EQ(changes, 1);
}

TEST_F(ChartGridTest, NavigatorFollowsTheRowAndTheEditor)
{
    TwoLines();
    auto* nav = new TChartGridNavigator(Form.get());
    nav->SetParent(Form.get());
    nav->SetBounds(310, 310, 270, 25);
    nav->SetGrid(Grid);
    EXPECT_EQ(Grid->GetNavigator(), nav);
    auto enabled = [&](TTeeNavigateBtn B) { return nav->GetButton(B)->GetEnabled(); };
    EXPECT_FALSE(enabled(nbFirst));
    EXPECT_FALSE(enabled(nbPrior));
    EXPECT_TRUE(enabled(nbNext));
    EXPECT_FALSE(enabled(nbPost));
    EXPECT_FALSE(enabled(nbCancel));
    EXPECT_TRUE(enabled(nbEdit));
    Harness.Click(nav->GetButton(nbLast), {5, 5});
    // Row 8 is point 6, the last of the longer series B.
    EXPECT_EQ(Grid->GetRow(), 8);
    EXPECT_TRUE(enabled(nbFirst));
    EXPECT_FALSE(enabled(nbNext));
    Go(2, 8);
    Harness.Click(nav->GetButton(nbEdit), {5, 5});
    EXPECT_TRUE(Grid->EditorShowing());
    EXPECT_TRUE(enabled(nbPost));
    EXPECT_TRUE(enabled(nbCancel));
    Harness.Click(nav->GetButton(nbCancel), {5, 5});
    EXPECT_FALSE(Grid->EditorShowing());
    EXPECT_FALSE(enabled(nbCancel));
}

TEST_F(ChartGridTest, SeriesMovedToAnotherChartLeavesNoListenerBehind)
{
    auto* other = new TChart(Form.get());
    TLineSeries* s = AddLine({1, 2}, "S");
    Grid->SetSeries(s);
    EXPECT_GE(Chart->GetListeners()->IndexOf(Grid), 0);
    // The grid is registered with Chart, but the series now names another chart. Unbinding must go
    // by the chart the grid remembered, not by the one the series has now.
    s->SetParentChart(other);
    Grid->SetSeries(nullptr);
    EXPECT_EQ(Chart->GetListeners()->IndexOf(Grid), -1);
    EXPECT_EQ(other->GetListeners()->IndexOf(Grid), -1);
}

TEST_F(ChartGridTest, FreedListenedChartIsForgotten)
{
    auto* first = new TChart(Form.get());
    auto* other = new TChart(Form.get());
    TLineSeries* s = AddLine({1, 2}, "S");
    s->SetParentChart(first);
    Grid->SetSeries(s);
    // The grid still listens to first after the series has left it, so deleting first must clear
    // the grid's pointer.
    s->SetParentChart(other);
    delete first;
    EXPECT_EQ(Grid->GetListenedChart(), nullptr);
    delete Grid; // would call the freed chart
    Grid = nullptr;
}

TEST_F(ChartGridTest, ColourOnAnEmptyRowOfASeriesGridDoesNothing)
{
    TLineSeries* s = AddLine({}, "S");
    Grid->SetSeries(s);
    Grid->SetShowColors(true);
    Grid->SetAllowInsertSeries(true);
    Grid->SetFocus();
    AnswerColor(clRed);
    // The colour cell of the blank row: the series has no points, so there is none to recolour.
    Go(1, 2);
    Harness.Key(VK_F2);
    EXPECT_TRUE(Harness.GetDialogs().empty()) << "no chart to add a series to";
    EXPECT_EQ(Chart->SeriesCount(), 1);

    // The colour answer set above still holds, so the same key now goes through the dialog and
    // adds a series.
    Grid->SetChart(Chart); // with a chart, a bar series takes the colour
    Harness.Key(VK_F2);
    EXPECT_EQ(Chart->SeriesCount(), 2);
}

TEST_F(ChartGridTest, ThreeDCellsAddressThePositionsTheirTitlesShow)
{
    auto* s = new TXYZSeries(Form.get());
    s->SetParentChart(Chart);
    // Z is the outer loop, so a point's index is 3 * z + x and its value 10 * z + x: X 2, Z 1 is
    // point 5 with value 12.
    for (Integer z = 0; z < 2; ++z)
        for (Integer x = 0; x < 3; ++x)
            s->AddXYZ(x, 10 * z + x, z);
    Grid->SetSeries(s);
    Grid->SetGrid3DMode(true);
    EXPECT_EQ(Grid->GetColCount(), 4);
    EXPECT_EQ(Grid->GetRowCount(), 4);
    struct Case {
        Integer Col, Row;
        const char* Text;
    };
    const Case texts[] = {{1, 1, "0"}, {3, 1, "2"}, {0, 2, "0"}, {0, 3, "1"},
                          {1, 2, "0"}, {3, 2, "2"}, {1, 3, "10"}, {3, 3, "12"}};
    for (const Case& c : texts)
        EXPECT_EQ(Grid->CellText(c.Col, c.Row), c.Text) << c.Col << ", " << c.Row;
    Grid->SetFocus();
    // Column 2 is X 1 and row 3 is Z 1, so the edit must reach point 3 * 1 + 1 = 4.
    Go(2, 3);
    Harness.Type("7");
    Harness.Key(VK_LEFT);
    EXPECT_DOUBLE_EQ(s->GetYValues()->GetValue(4), 7) << "X 1, Z 1";
}

// Values whose cell text is not the value: grouped from 1000 on, rounded
// by the default format, or no number. The grid wrote its text back to
// the point: Esc gave "1,234.568" a conversion box (the point kept the 7
// typed), made 1e-5 0 and 0.30000000000000004 0.3; "INF" and "NAN" gave a
// box; a null point typed into and left by Esc became a point of 0. An
// edit that ends on the text the cell showed, by Esc or by typing it back,
// leaves the point with the very value and colour it had and says nothing.
TEST_F(ChartGridTest, EditsEndingOnTheShownTextKeepTheExactValue)
{
    // A colour of clNone marks a null point, so the last entry is a null whose stored value is 0.
    struct Value {
        double V;
        const char* Shown;
        TColor Color = clDefault;
    };
    const Value values[] = {{1234.5678, "1,234.568"},
                            {1e-5, "0"},
                            {-2.5e-7, "0"},
                            {0.30000000000000004, "0.3"},
                            {std::numeric_limits<double>::infinity(), "INF"},
                            {std::nan(""), "NAN"},
                            {0, "0", clNone}};
    struct Path {
        const char* Name;
        // Takes the shown text because the last path types it; the others ignore it.
        std::function<void(const String& Shown)> Keys;
    };
    const Path paths[] = {
        {"F2, all, 7, Esc",
         [&](const String&) {
             Harness.Key(VK_F2);
             // Selects the whole text so that the 7 replaces it instead of being added to it.
             Harness.Key('A', {ssCtrl});
             Harness.Type("7");
             Harness.Key(VK_ESCAPE);
         }},
        {"7, Esc",
         [&](const String&) {
             Harness.Type("7");
             Harness.Key(VK_ESCAPE);
         }},
        {"F2, End, x, Backspace, Enter",
         [&](const String&) {
             Harness.Key(VK_F2);
             // Puts the caret behind the text, so x is added and Backspace removes just that,
             // leaving the text the editor opened with.
             Harness.Key(VK_END);
             Harness.Type("x");
             Harness.Key(VK_BACK);
             Harness.Key(VK_RETURN);
         }},
        {"the shown text typed over it, Down",
         [&](const String& Shown) {
             Harness.Type(Shown);
             Harness.Key(VK_DOWN);
         }},
    };
    for (const Path& path : paths)
        for (const Value& value : values) {
            SCOPED_TRACE(String(path.Name) + " on " + value.Shown);
            // A fresh series for every case, so no value or colour is carried over; the colour
            // must be set after this call.
            LineAround(value.V);
            A->SetValueColor(1, value.Color);
            ASSERT_EQ(Grid->CellText(2, 3), value.Shown);
            path.Keys(value.Shown);
            EXPECT_FALSE(Grid->EditorShowing());
            EXPECT_TRUE(Harness.GetMessageBoxes().empty());
            Harness.ClearMessageBoxes();
            const double now = A->GetYValues()->GetValue(1);
            // Compares the bits because NaN is not equal to itself, and because
            // 0.30000000000000004 and 0.3 are neighbouring doubles that a tolerant comparison
            // would take as the same.
            EXPECT_EQ(std::memcmp(&now, &value.V, sizeof now), 0) << now;
            EXPECT_EQ(A->InternalColor(1), value.Color) << "the point's colour is its own still";
            EXPECT_EQ(Grid->CellText(2, 3), value.Shown);
        }
}

// The grid reads back what it shows: the integer digits grouped by the
// thousands separator. A separator out of its place is no number: the
// closed editor's text is refused by name and the point keeps its value.
TEST_F(ChartGridTest, TypedTextIsReadAsTheGridShowsNumbers)
{
    struct Case {
        const char* Typed;
        double Read; // NaN: refused
    };
    const double refused = std::nan("");
    // Refused are groups of two or four digits ("1,23", "1,2345"), a group with nothing before it,
    // four digits ahead of a separator, and a separator after the decimal point. An exponent may
    // follow grouped digits: "1,234e2" is 1234 * 100.
    const Case cases[] = {{"1,234.568", 1234.568}, {"-12,345,678.25", -12345678.25},
                          {"999,999", 999999},     {"1234.5", 1234.5},
                          {"2.5E3", 2500},         {"1,234e2", 123400},
                          {"1,23", refused},       {",123", refused},
                          {"1,2345", refused},     {"1234,567", refused},
                          {"1.234,5", refused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        LineAround(7);
        Harness.Type(c.Typed);
        Harness.Key(VK_DOWN);
        const double now = A->GetYValues()->GetValue(1);
        // NaN equals nothing, so the marker has to be tested with isnan.
        if (std::isnan(c.Read)) {
            ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
            EXPECT_EQ(Harness.GetMessageBoxes()[0].Text,
                      "'" + String(c.Typed) + "' is not a valid floating point value.");
            EXPECT_EQ(now, 7);
        } else {
            EXPECT_TRUE(Harness.GetMessageBoxes().empty());
            EXPECT_EQ(now, c.Read);
        }
        Harness.ClearMessageBoxes();
    }

    // The format settings are shared beyond this test, so the guard is taken before the separators
    // change.
    TFormatSettingsGuard guard;
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    LineAround(1234.5678);
    EXPECT_EQ(Grid->CellText(2, 3), "1.234,568");
    // With the separators swapped, the form "1.234,5" refused above is a proper number.
    Harness.Type("-1.234,5");
    Harness.Key(VK_DOWN);
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    EXPECT_EQ(A->GetYValues()->GetValue(1), -1234.5);
}

} // namespace
