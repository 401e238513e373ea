// The in-place editor: opening by typing, writing back on leaving, keys
// handed to the grid, and the writable flag.

#include "GridTestSupport.h"
#include "platform/controls/StdCtrls/Edit.h"

#include <map>

namespace {

class GridEditor : public TGridFixture {
protected:
    void SetUp() override
    {
        TGridFixture::SetUp();
        Grid->SetOptions(Grid->GetOptions() + TGridOptions{goEditing});
        Grid->OnGetEditText = [this](TObject*, Integer C, Integer R, String& Value) {
            Value = Cells[{C, R}];
        };
        Grid->OnSetEditText = [this](TObject*, Integer C, Integer R, const String& Value) {
            Cells[{C, R}] = Value;
        };
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(0, 305, 100, 14);
    }
    std::map<std::pair<Integer, Integer>, String> Cells;
    TEdit* Other = nullptr;
};

} // namespace

TEST_F(GridEditor, TypingOpensTheEditorAndLeavingWritesBack)
{
    Cells[{1, 1}] = "old";
    ShowGrid();
    Harness.Type("x");
    ASSERT_NE(Grid->GetInplaceEditor(), nullptr);
    EXPECT_TRUE(Grid->GetEditorMode());
    EXPECT_TRUE(Grid->GetInplaceEditor()->IsVisible());
    Harness.Type("yz");
    EXPECT_EQ(Grid->GetInplaceEditor()->GetText(), "xyz");
    Other->SetFocus();
    Harness.ProcessMessages();
    EXPECT_EQ(Cells[(std::pair<Integer, Integer>{1, 1})], "xyz");
    EXPECT_FALSE(Grid->GetInplaceEditor()->IsVisible());
}

TEST_F(GridEditor, DownInTheEditorMovesTheCurrentCell)
{
    Cells[{1, 2}] = "below";
    ShowGrid();
    Harness.Key(VK_F2);
    Harness.Type("a");
    Harness.Key(VK_DOWN);
    EXPECT_EQ(Grid->GetRow(), 2);
    EXPECT_EQ(Cells[(std::pair<Integer, Integer>{1, 1})], "a");
    Harness.Key(VK_RETURN);
    ASSERT_TRUE(Grid->GetInplaceEditor()->IsVisible());
    EXPECT_EQ(Grid->GetInplaceEditor()->GetText(), "below");
}

TEST_F(GridEditor, LeftAtTheTextStartMovesOnlyWithAlwaysShowEditor)
{
    ShowGrid();
    Grid->SetCol(2);
    Harness.Key(VK_F2);
    Harness.Key(VK_HOME);
    Harness.Key(VK_LEFT);
    EXPECT_EQ(Grid->GetCol(), 2);
    Grid->SetOptions(Grid->GetOptions() + TGridOptions{goAlwaysShowEditor});
    Harness.Key(VK_HOME);
    Harness.Key(VK_LEFT);
    EXPECT_EQ(Grid->GetCol(), 1);
}

// The editor applies the mask of the cell it edits: a bad character is
// refused, the text with literals goes back to the cell, and the next cell
// without a mask takes any character again.
TEST_F(GridEditor, MaskedCellRefusesBadCharactersAndWritesBack)
{
    Grid->OnGetEditMask = [](TObject*, Integer C, Integer R, String& Value) {
        if (C == 1 && R == 1)
            Value = "00-00;1;_";
    };
    ShowGrid();
    Harness.Type("1");
    ASSERT_NE(Grid->GetInplaceEditor(), nullptr);
    Harness.Type("2a3x4");
    EXPECT_EQ(Grid->GetInplaceEditor()->GetEditText(), "12-34");
    Harness.Key(VK_DOWN);
    EXPECT_EQ(Cells[(std::pair<Integer, Integer>{1, 1})], "12-34");
    Harness.Type("ab");
    EXPECT_EQ(Grid->GetInplaceEditor()->GetText(), "ab");
}

// A masked cell whose limit is -1 stays read-only: the mask's own length
// does not make it writable.
TEST_F(GridEditor, MaskedReadOnlyCellTakesNoInput)
{
    Cells[{1, 1}] = "12-34";
    Grid->EditLimit = -1;
    Grid->OnGetEditMask = [](TObject*, Integer, Integer, String& Value) {
        Value = "00-00;1;_";
    };
    ShowGrid();
    Harness.Key(VK_F2);
    ASSERT_NE(Grid->GetInplaceEditor(), nullptr);
    EXPECT_FALSE(Grid->GetEditorWritable());
    Harness.Type("99");
    EXPECT_EQ(Grid->GetInplaceEditor()->GetText(), "12-34");
}
