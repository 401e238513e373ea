// A data change repaints only the rows that changed: after each change the
// grid's pixels must equal a whole repaint of the same state, and an append
// at the end (the station's acquisition) must not repaint the whole grid.

#include "tests/grid/dbgrid/DBGridTestSupport.h"

#include "platform/controls/WinUser.h"
#include "platform/graphics/Bitmap.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstring>
#include <functional>

namespace {

class ShownRows : public TDBGridFixture {
protected:
    // 60 records in a grid showing about a dozen, odd rows striped.
    void ShowTable()
    {
        OpenTable(3, {}, 60);
        Grid->SetOddRowColor(clInfoBk);
        Grid->SetDataSource(Source);
        Form->Show();
        Harness.ProcessMessages();
    }
    void Add(Integer Value)
    {
        Table->Append();
        for (Integer i = 0; i < 3; ++i)
            Table->GetFields()->GetFields(i)->SetAsInteger(Value + i);
        Table->Post();
    }
    // The grid as it stands, and as a whole repaint of the same state draws it.
    bool SameAsWholeRepaint(std::string& Where)
    {
        Harness.ProcessMessages();
        const auto shown = Harness.Capture(Grid);
        Grid->Invalidate();
        Harness.ProcessMessages();
        const auto whole = Harness.Capture(Grid);
        const Integer bytes = 4 * shown->GetWidth();
        for (Integer y = 0; y < shown->GetHeight(); ++y)
            if (std::memcmp(shown->GetScanLine(y), whole->GetScanLine(y), bytes) != 0) {
                Where = "pixel row " + std::to_string(y);
                return false;
            }
        return true;
    }
};

TEST_F(ShownRows, EveryChangeLooksAsAWholeRepaint)
{
    struct Case {
        const char* Name;
        std::function<void(TMemoryDataSet*)> Before, Change;
    };
    const auto at = [](Integer RecNo) {
        return [RecNo](TMemoryDataSet* T) { T->SetRecNo(RecNo); };
    };
    const std::vector<Case> cases = {
        {"two rows appended at the end", [](TMemoryDataSet* T) { T->Last(); },
         [this](TMemoryDataSet*) {
             Add(700);
             Add(800);
         }},
        {"a row in view edited", at(55),
         [](TMemoryDataSet* T) {
             T->Edit();
             T->FieldByName("F2")->SetAsInteger(-5);
             T->Post();
         }},
        {"a row in view deleted", at(54), [](TMemoryDataSet* T) { T->Delete(); }},
        {"a row inserted in view", at(54),
         [](TMemoryDataSet* T) {
             T->Insert();
             T->FieldByName("F1")->SetAsInteger(999);
             T->Post();
         }},
        // Changed behind disabled controls: one notification, no row named.
        {"rows changed while controls were disabled", at(52),
         [](TMemoryDataSet* T) {
             T->DisableControls();
             for (Integer i = 0; i < 3; ++i) {
                 T->Edit();
                 T->FieldByName("F3")->SetAsInteger(-100 - i);
                 T->Post();
                 T->Next();
             }
             T->EnableControls();
         }},
        {"first record made current", [](TMemoryDataSet* T) { T->Last(); },
         [](TMemoryDataSet* T) { T->First(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        ShowTable();
        c.Before(Table);
        Harness.ProcessMessages();
        c.Change(Table);
        std::string where;
        EXPECT_TRUE(SameAsWholeRepaint(where)) << where;
    }
}

// Only the columns on screen are compared: a change beyond the right edge
// draws nothing, and shows once the grid is scrolled to it.
TEST_F(ShownRows, ChangesInColumnsOffScreenShowWhenScrolledTo)
{
    OpenTable(30, {}, 60);
    Grid->SetDataSource(Source);
    Form->Show();
    Table->SetRecNo(55);
    Harness.ProcessMessages();
    ASSERT_LT(Grid->GetVisibleColCount(), 20);
    Table->Edit();
    Table->FieldByName("F30")->SetAsInteger(-7);
    Table->FieldByName("F1")->SetAsInteger(-8);
    Table->Post();
    std::string where;
    EXPECT_TRUE(SameAsWholeRepaint(where)) << where;
    Grid->SetLeftCol(Grid->GetColCount() - 3);
    EXPECT_TRUE(SameAsWholeRepaint(where)) << where;
    Table->Edit();
    Table->FieldByName("F29")->SetAsInteger(-9);
    Table->Post();
    EXPECT_TRUE(SameAsWholeRepaint(where)) << where;
}

TEST_F(ShownRows, AppendAtTheEndDoesNotRepaintTheWholeGrid)
{
    ShowTable();
    Table->Last();
    Harness.ProcessMessages();
    Grid->WholeRepaints = 0;
    Add(700);
    Add(800);
    Harness.ProcessMessages();
    EXPECT_EQ(Grid->WholeRepaints, 0);
}

// The rows moved in place by an append reach the screen, not only the
// window's own image.
TEST_F(ShownRows, AppendAtTheEndReachesTheScreen)
{
    ShowTable();
    Table->Last();
    Harness.ProcessMessages();
    for (Integer i = 0; i < 3; ++i) {
        Add(700 + 100 * i);
        Harness.ProcessMessages();
    }
    const auto window = Harness.Capture(Grid);
    // The grid's part inside its form's client area, on the screen.
    RECT r{}, form{};
    GetWindowRect(Grid->GetHandle(), &r);
    GetClientRect(Form->GetHandle(), &form);
    TPoint formBottom{0, form.Bottom};
    ClientToScreen(Form->GetHandle(), &formBottom);
    const Integer height = std::min<Integer>(r.Bottom, formBottom.Y) - r.Top;
    ASSERT_GT(height, window->GetHeight() / 2);
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0)
                              .toImage()
                              .copy(r.Left, r.Top, r.Right - r.Left, height)
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.width(), window->GetWidth());
    const Integer bytes = 4 * window->GetWidth();
    for (Integer y = 0; y < height; ++y)
        ASSERT_EQ(std::memcmp(screen.constScanLine(y), window->GetScanLine(y), bytes), 0)
            << "pixel row " << y;
}

} // namespace
