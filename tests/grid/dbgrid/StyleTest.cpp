// The shared highlight style: the colour blend, which cells of the current
// row are highlighted with and without the focus, plain colours on a
// palette screen, and the default style's life.

#include "PaintTestSupport.h"

#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"

namespace {

// The tests here paint the grid, read one pixel of each cell in a row and compare it with colours
// worked out through ColorToRGB and LightenColor. RowColours is the common probe, so a change of
// option, focus or colour count has to be made, and the grid told to repaint, before it is called.
// The default style is a global object that the tests share. A test that changes its colour count
// or replaces it therefore sets up a usable default again before it ends.
class Style : public TPaintFixture {
protected:
    // Colours of the three cells of data row Row (NAME, CODE, N).
    std::vector<COLORREF> RowColours(Integer Row)
    {
        auto shot = Shot();
        std::vector<COLORREF> colours;
        for (Integer col = 0; col < 3; ++col) {
            // CellRect counts grid cells, not data cells: one leading column and the title rows
            // come first, hence the two offsets.
            const TRect r = Grid->CellRect(col + 1, Grid->GetTitleOffset() + Row);
            colours.push_back(Px(shot, r.Right - 3, r.Top + 3));
        }
        return colours;
    }
    void ScreenColours(Integer NumColors)
    {
        SetScreenPaletteColors(NumColors);
        // SendMessage returns only after the window has handled the message, so the caller can
        // read the style's new state at once.
        SendMessage(DBGridEhDefaultStyle()->GetUtilityWindow(), WM_SYSCOLORCHANGE, 0, 0);
    }
};

const COLORREF White = ColorToRGB(clWindow);

} // namespace

TEST(StyleColours, LightenColorBlendsTowardTheBase)
{
    struct Case {
        TColor Color, Base;
        bool Dark;
        COLORREF Expected;
    };
    // In the cases with Dark set, a white colour gives 202 plus a quarter of the base channel. A
    // base of 120 gives 202 + 30 = 232, and 215 gives 255.75, which ends as 255.
    const Case cases[] = {
        {clWhite, static_cast<TColor>(RGB(0, 120, 215)), true, RGB(202, 232, 255)},
        {clWhite, static_cast<TColor>(RGB(160, 160, 160)), false, RGB(218, 218, 218)},
        {clWhite, clWhite, true, RGB(255, 255, 255)}, // 265.75 clamped
        // System colours are turned into RGB first.
        {clWindow, clHighlight, true,
         ColorToRGB(LightenColor(ColorToRGB(clWindow), ColorToRGB(clHighlight), true))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToRGB(LightenColor(c.Color, c.Base, c.Dark)), c.Expected)
            << std::hex << c.Expected;
}

TEST_F(Style, TheCurrentRowAndCellByFocus)
{
    OpenRows({"A", "B"});
    // A second control that can take the focus, so that the grid can lose it later in the test.
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(0, 302, 100, 16);
    Show();
    // The expected colours come from LightenColor itself, so this test pins which base and which
    // Dark flag belong to each state. The arithmetic is pinned by the case table above.
    const COLORREF lit = ColorToRGB(LightenColor(clWindow, clHighlight, true));
    const COLORREF dim = ColorToRGB(LightenColor(clWindow, clBtnShadow, false));
    EXPECT_EQ(RowColours(0), (std::vector<COLORREF>{ColorToRGB(clHighlight), White, White}));

    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghRowHighlight});
    Harness.ProcessMessages();
    EXPECT_EQ(RowColours(0), (std::vector<COLORREF>{ColorToRGB(clHighlight), lit, lit}));
    EXPECT_EQ(RowColours(1), (std::vector<COLORREF>{White, White, White}));

    edit->SetFocus();
    Harness.ProcessMessages();
    Grid->Invalidate();
    // Without the focus the current cell loses its own colour, while the rest of the row changes
    // from the highlight blend to the shadow blend. The next option brings the cell back, in plain
    // clBtnShadow.
    EXPECT_EQ(RowColours(0), (std::vector<COLORREF>{White, dim, dim}));
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgAlwaysShowSelection});
    Harness.ProcessMessages();
    EXPECT_EQ(RowColours(0), (std::vector<COLORREF>{ColorToRGB(clBtnShadow), dim, dim}));
}

TEST_F(Style, APaletteScreenGetsPlainSystemColours)
{
    OpenRows({"A", "B"});
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghRowHighlight});
    Show();
    ScreenColours(256);
    EXPECT_EQ(DBGridEhDefaultStyle()->GetScreenNumColors(), 256);
    Grid->Invalidate();
    const std::vector<COLORREF> palette = RowColours(0);
    // The colours are already copied out of the shot, so the count can go back before they are
    // compared.
    ScreenColours(-1);
    EXPECT_EQ(DBGridEhDefaultStyle()->GetScreenNumColors(), -1);
    // All three cells have the pure highlight colour. On a screen without a palette the second and
    // third would have the lightened blend.
    EXPECT_EQ(palette, (std::vector<COLORREF>{ColorToRGB(clHighlight), ColorToRGB(clHighlight),
                                              ColorToRGB(clHighlight)}));
}

TEST_F(Style, TheDefaultStyleAndItsGrids)
{
    OpenRows({"A"});
    Show();
    TDBGridEhStyle* def = DBGridEhDefaultStyle();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(Grid->GetStyle(), def);
    EXPECT_TRUE(def->GridInChangeNotification(Grid));

    // A new default leaves attached grids where they are.
    auto* other = new TDBGridEhStyle();
    // The setter hands back the previous default without freeing it: def is still in use below and
    // is deleted explicitly.
    EXPECT_EQ(SetDBGridEhDefaultStyle(other), def);
    EXPECT_EQ(Grid->GetStyle(), def);
    auto* second = new TPaintGrid(Form);
    EXPECT_EQ(second->GetStyle(), other);
    EXPECT_EQ(SetDBGridEhDefaultStyle(def), other);
    // A null style means the default of this moment, so def must be the default again before this
    // call for second to get it.
    second->SetStyle(nullptr); // back to the default
    EXPECT_EQ(second->GetStyle(), def);
    other->AddChangeNotification(Grid);
    other->AddChangeNotification(second);
    other->RemoveAllChangeNotification();
    EXPECT_EQ(other->GetGridCount(), 0);
    delete other;

    // Freeing the default leaves its grids, and new ones, without a style;
    // they still paint.
    delete def;
    EXPECT_EQ(DBGridEhDefaultStyle(), nullptr);
    EXPECT_EQ(Grid->GetStyle(), nullptr);
    // second lost its style too, because SetStyle(nullptr) had attached it to def.
    EXPECT_EQ(second->GetStyle(), nullptr);
    auto* third = new TPaintGrid(Form);
    EXPECT_EQ(third->GetStyle(), nullptr);
    Grid->Invalidate();
    EXPECT_EQ(RowColours(0), (std::vector<COLORREF>{ColorToRGB(clHighlight), White, White}));

    CreateDBGridEhDefaultStyle();
    // The new default has to exist first; this call then attaches the grid, which was left with no
    // style, to it.
    Grid->RegetDefaultStyle();
    EXPECT_EQ(Grid->GetStyle(), DBGridEhDefaultStyle());
    EXPECT_TRUE(DBGridEhDefaultStyle()->GridInChangeNotification(Grid));
}
