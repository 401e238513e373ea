// The shared highlight style, the unit's default style, and the grid's
// style attachment and selection queries used while painting.
//
// Sections: colour blend; the style; default style; grid side.

#include "grid/DBGridEh/Style.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/TextOutput.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Windows.h"

#include <algorithm>
#include <cmath>

// ---- Colour blend ----------------------------------------------------------------------------

TColor LightenColor(TColor Color, TColor BaseColor, bool Dark)
{
    // System colours such as clHighlight are resolved to real channel values first, since the
    // blend works on the bytes.
    const COLORREF c = ColorToRGB(Color), b = ColorToRGB(BaseColor);
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double cc = (c >> shift) & 0xFF, bb = (b >> shift) & 0xFF;
        double x = cc + (bb - cc) * 0.5;
        // A channel of 255 with a base of 0 goes to 127.5, then to 186 here, and to 202 with Dark.
        x = x + (225 - x) * 0.6;
        // This step can pass the top of the range: 255 on a base of 255 gives 237, then 265.75,
        // which the clamp below brings back to 255.
        if (Dark)
            x = x - (122 - x) * 0.25;
        // lrint rounds halves to even under the default rounding mode.
        const long v = std::clamp(std::lrint(x), 0L, 255L);
        // After the clamp the value fits in one byte, so it cannot spill into the next channel.
        result |= static_cast<COLORREF>(v) << shift;
    }
    return static_cast<TColor>(result);
}

// ---- The style ---------------------------------------------------------------------------------

namespace {

// Handed out by reference so that the functions below both read and replace the one default; null
// until a style is made or set.
TDBGridEhStyle*& DefaultStyleRef()
{
    static TDBGridEhStyle* style = nullptr;
    return style;
}

// Gives -1 on screens of more than 8 bits per pixel, which is the value the highlight methods test
// for true colour. The screen's device context is borrowed and has to be given back.
Integer ScreenNumColors()
{
    HDC screen = GetDC(nullptr);
    const Integer n = GetDeviceCaps(screen, NUMCOLORS);
    ReleaseDC(nullptr, screen);
    return n;
}

// With dgRowSelect the whole current row counts as the current cell, whatever the column.
bool InCurrentCell(TCustomDBGridEh* Grid, Integer ACol, Integer ARow)
{
    return ARow == Grid->GetRow() &&
           (ACol == Grid->GetCol() || Grid->GetOptions().Contains(dgRowSelect));
}

COLORREF NearestOnGrid(TCustomDBGridEh* Grid, TColor Color)
{
    return GetNearestColor(Grid->GetCanvas()->GetHandle(), ColorToRGB(Color));
}

} // namespace

TDBGridEhStyle::TDBGridEhStyle()
{
    // The style is no control, so it needs a window of its own to hear of system colour changes;
    // its messages arrive in StyleWndProc.
    FWindow = AllocateHWnd(TWndMethod(this, &TDBGridEhStyle::StyleWndProc));
    FScreenNumColors = ScreenNumColors();
}

TDBGridEhStyle::~TDBGridEhStyle()
{
    // The window goes first, so no message can reach a half-destroyed style.
    if (FWindow)
        DeallocateHWnd(FWindow);
    // This has to come before the grids are let go: SetStyle(nullptr) falls back to the default
    // style, and would attach each grid to this dying one again, so the loop below would not end.
    if (DefaultStyleRef() == this)
        DefaultStyleRef() = nullptr;
    // Each call takes its grid off FGrids through RemoveChangeNotification, which is what shortens
    // the list; hence the loop looks at the end afresh and holds no iterator.
    while (!FGrids.empty())
        FGrids.back()->SetStyle(nullptr);
}

void TDBGridEhStyle::Changed()
{
    // A grid may leave the list from its handler: walk a copy.
    const std::vector<TCustomDBGridEh*> grids = FGrids;
    for (TCustomDBGridEh* grid : grids)
        grid->StyleEhChanged();
}

bool TDBGridEhStyle::GridInChangeNotification(TCustomDBGridEh* Grid) const
{
    return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

void TDBGridEhStyle::SetLuminateSelection(bool Value)
{
    // Setting the same value again notifies nobody. The other two option setters only store their
    // value and never call Changed.
    if (Value == FLuminateSelection)
        return;
    FLuminateSelection = Value;
    Changed();
}

void TDBGridEhStyle::StyleWndProc(TMessage& Message)
{
    if (Message.Msg == WM_SYSCOLORCHANGE) {
        // An exception must not unwind through the system's message dispatch, so it is reported
        // here instead.
        try {
            SysColorChanged();
        } catch (...) {
            Application->HandleException(this);
        }
        return;
    }
    Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TDBGridEhStyle::SysColorChanged()
{
    // Only the colour count is cached. System colours are resolved by ColorToRGB at each blend and
    // need no refresh.
    FScreenNumColors = ScreenNumColors();
}

// Whether a data cell is highlighted, before its colours are chosen
// (shared by the style and a grid without one); Selected is the
// selection's answer.
static bool DecideDataCellHighlight(TCustomDBGridEh* Grid, Integer, Integer ARow,
                                    Integer DataCol, Integer DataRow, TGridDrawState& State,
                                    bool Selected, bool& FocusHL)
{
    // Set before the first return, so the caller has a defined value on every path.
    FocusHL = false;
    // A selected cell is highlighted whatever the focus and options are, and State is left as it
    // came.
    if (Selected)
        return true;
    const TDBGridOptions& o = Grid->GetOptions();
    FocusHL = Grid->Focused() && Grid->GetOptionsEh().Contains(dghHighlightFocus);
    // Row highlight covers the cells of the current row beside the current cell, and only while
    // nothing is selected. With a title offset of 1, data row 4 is grid row 5 and matches when
    // GetRow is 5.
    if (Grid->GetOptionsEh().Contains(dghRowHighlight) &&
        Grid->GetTitleOffset() + DataRow == Grid->GetRow() &&
        Grid->GetSelection()->GetSelectionType() == gstNon &&
        Grid->GetIndicatorOffset() + DataCol != Grid->GetCol()) {
        FocusHL = true;
        // State belongs to the caller, so the cell is also seen as selected by whatever is drawn
        // after this. The return test below relies on it too.
        State.Include(gdSelected);
    }
    // All three must hold: the cell is selected or in a row-selected current row, the highlight
    // may show (always, or by focus), and no update lock is held unless whole rows are selected.
    return (State.Contains(gdSelected) || (ARow == Grid->GetRow() && o.Contains(dgRowSelect))) &&
           (o.Contains(dgAlwaysShowSelection) || FocusHL) &&
           (Grid->GetUpdateLock() == 0 || o.Contains(dgRowSelect));
}

bool TDBGridEhStyle::HighlightDataCellColor(TCustomDBGridEh* Grid, Integer ACol, Integer ARow,
                                            Integer DataCol, Integer DataRow, const String&,
                                            TGridDrawState& State, bool IsSelected,
                                            TColor& Background, TFont* AFont)
{
    bool focusHL = false;
    if (!DecideDataCellHighlight(Grid, ACol, ARow, DataCol, DataRow, State, IsSelected, focusHL))
        return false;
    const bool trueColour = FScreenNumColors == -1;
    // Worked out once, because the current cell takes a solid colour where its neighbours take a
    // blend, and so stands out among them.
    const bool current = InCurrentCell(Grid, ACol, ARow);
    if (Grid->IsSelectionActive()) {
        if (FLuminateSelection && trueColour && !current) {
            // The blend stays light, so the font keeps its colour. The result is mapped to a
            // colour the grid's canvas can show.
            Background = static_cast<TColor>(
                NearestOnGrid(Grid, LightenColor(Background, clHighlight, true)));
        } else {
            Background = clHighlight;
            AFont->SetColor(clHighlightText);
        }
    } else if (current &&
               (Grid->GetOptions().Contains(dgAlwaysShowSelection) || focusHL)) {
        // Without input focus the current cell is marked in grey rather than in the highlight
        // colour.
        Background = clBtnShadow;
        AFont->SetColor(clHighlightText);
    } else if (trueColour) {
        Background = static_cast<TColor>(
            NearestOnGrid(Grid, LightenColor(Background, clBtnShadow, false)));
    } else {
        // Palette screens get a plain system colour, since a blend may have no entry there.
        Background = clBtnFace;
    }
    return true;
}

// Indicator, title and filter cells: dark grey with white text.
static bool HeaderLikeCell(TCellTypeEh CellType)
{
    // Indicator cells count in every row except the one above the footer. Data columns count only
    // in their title and sub-title rows, so their footer cells take the selection colours instead.
    return (CellType.HorzType == hctIndicatorEh && CellType.VertType != vctAboveFooterEh) ||
           (CellType.HorzType == hctDataEh &&
            (CellType.VertType == vctTitleEh || CellType.VertType == vctSubTitleEh));
}

bool TDBGridEhStyle::HighlightNoDataCellColor(TCustomDBGridEh* Grid, Integer, Integer, Integer,
                                              Integer, TCellTypeEh CellType, TGridDrawState,
                                              bool IsSelected, TColor& Background, TFont* AFont)
{
    // The caller alone decides here; options and focus play no part in whether the cell is
    // highlighted.
    if (!IsSelected)
        return false;
    const bool trueColour = FScreenNumColors == -1;
    // Tested before the focus, so a selected header looks the same whether or not the grid is
    // active.
    if (HeaderLikeCell(CellType)) {
        Background = static_cast<TColor>(RGB(64, 64, 64));
        AFont->SetColor(clWhite);
    } else if (Grid->IsSelectionActive()) {
        if (FLuminateSelection && trueColour) {
            Background = LightenColor(Background, clHighlight, true);
        } else {
            Background = clHighlight;
            AFont->SetColor(clHighlightText);
        }
    } else {
        Background = trueColour ? LightenColor(Background, clBtnShadow, false) : clBtnFace;
    }
    return true;
}

// ---- Default style -----------------------------------------------------------------------------

void CreateDBGridEhDefaultStyle()
{
    // A repeated call keeps the style that is already there.
    if (!DefaultStyleRef())
        DefaultStyleRef() = new TDBGridEhStyle();
}

void FreeDBGridEhDefaultStyle()
{
    // Deletes whichever style is the default now, also one put in by SetDBGridEhDefaultStyle; with
    // none, the delete does nothing.
    delete DefaultStyleRef(); // its destructor clears the reference
}

TDBGridEhStyle* DBGridEhDefaultStyle()
{
    return DefaultStyleRef();
}

TDBGridEhStyle* SetDBGridEhDefaultStyle(TDBGridEhStyle* NewGridDefaultStyle)
{
    // Refused before anything changes, so the old default stays in place.
    if (!NewGridDefaultStyle)
        throw EInvalidGridOperationEh("The default grid style must be assigned");
    TDBGridEhStyle* old = DefaultStyleRef();
    DefaultStyleRef() = NewGridDefaultStyle;
    // Changed walks the new style's own list of grids, not that of the old style.
    NewGridDefaultStyle->Changed();
    // The old style is not freed here; it passes to the caller and may be null.
    return old;
}

// ---- Grid side ---------------------------------------------------------------------------------

void TCustomDBGridEh::SetStyle(TDBGridEhStyle* Value)
{
    if (Value == FStyle)
        return;
    if (FStyle)
        FStyle->RemoveChangeNotification(this);
    // Cleared so that RegetDefaultStyle does not take the grid as already attached. A grid that
    // leaves the default style with null has just been removed from its list and must be added
    // again.
    FStyle = nullptr;
    if (Value) {
        FStyle = Value;
        FStyle->AddChangeNotification(this);
        StyleEhChanged();
    } else {
        RegetDefaultStyle();
    }
}

void TCustomDBGridEh::RegetDefaultStyle()
{
    TDBGridEhStyle* def = DBGridEhDefaultStyle();
    if (def == FStyle)
        return;
    // Without a default style this becomes null, and the highlight methods below use their own
    // plain colours.
    FStyle = def;
    if (def)
        def->AddChangeNotification(this);
    else
        StyleEhChanged();
}

// The record painted is the dataset's current one while its row is read.
static bool DataCellSelectedEh(TCustomDBGridEh* Grid, Integer DataCol)
{
    TDataSet* dataSet = Grid->GetDataLink()->GetDataSet();
    return dataSet && Grid->GetSelection()->DataCellSelected(DataCol, dataSet->GetBookmark());
}

bool TCustomDBGridEh::HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text,
                                             TGridDrawState& State, TColor& Background,
                                             TFont* AFont)
{
    // The link is tested first, so no bookmark is asked of an inactive dataset.
    const bool selected = FDataLink->GetActive() && DataCellSelectedEh(this, DataCol);
    const Integer aCol = FIndicatorOffset + DataCol, aRow = FTitleOffset + DataRow;
    // An attached style decides alone; the rest serves a grid without one and uses system colours
    // with no blending.
    if (FStyle)
        return FStyle->HighlightDataCellColor(this, aCol, aRow, DataCol, DataRow, Text, State,
                                              selected, Background, AFont);
    bool focusHL = false;
    if (!DecideDataCellHighlight(this, aCol, aRow, DataCol, DataRow, State, selected, focusHL))
        return false;
    if (IsSelectionActive()) {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    } else if (aRow == GetRow() && aCol != GetCol() && !FOptions.Contains(dgRowSelect)) {
        // The cells beside the current one are taken out here, before the next branch, which would
        // otherwise give them the current cell's colours.
        Background = clBtnFace;
    } else if (aRow == GetRow() && (focusHL || FOptions.Contains(dgAlwaysShowSelection))) {
        Background = clBtnShadow;
        AFont->SetColor(clHighlightText);
    } else {
        Background = clBtnFace;
    }
    return true;
}

bool TCustomDBGridEh::HighlightNoDataCellColor(Integer ACol, Integer ARow, Integer DataCol,
                                               Integer DataRow, TCellTypeEh CellType,
                                               TGridDrawState State, bool IsSelected,
                                               TColor& Background, TFont* AFont)
{
    if (FStyle)
        return FStyle->HighlightNoDataCellColor(this, ACol, ARow, DataCol, DataRow, CellType,
                                                State, IsSelected, Background, AFont);
    // Without a style the same order holds as in the style: headers first, then active selection,
    // then inactive.
    if (!IsSelected)
        return false;
    if (HeaderLikeCell(CellType)) {
        Background = static_cast<TColor>(RGB(64, 64, 64));
        AFont->SetColor(clWhite);
    } else if (IsSelectionActive()) {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    } else {
        Background = clBtnFace;
    }
    return true;
}

bool TCustomDBGridEh::CellIsMultiSelected(Integer ACol, Integer ARow, Integer DataCol,
                                          const TBookmark& Bookmark)
{
    const TDBGridEhSelectionType type = FSelection->GetSelectionType();
    // Selecting all marks titles and indicator cells as well.
    if (type == gstAll)
        return true;
    // With a title offset of 1 and 10 rows, rows 1 to 9 are data rows and row 0 is not.
    const bool dataRow = ARow >= FTitleOffset && ARow < TCustomGridEh::GetRowCount();
    if (ACol >= FIndicatorOffset) {
        // Outside the data rows only a column selection marks a cell, so a selected column shows
        // in its title too.
        if (!dataRow)
            return type == gstColumns && FSelection->DataCellSelected(DataCol, Bookmark);
        return FDataLink->GetActive() && FSelection->DataCellSelected(DataCol, Bookmark);
    }
    // An indicator cell is marked only for a record picked by bookmark; rectangle and column
    // selections leave it plain.
    return dataRow && type == gstRecordBookmarks && FRowBookmarks->IndexOf(Bookmark) >= 0;
}

bool TCustomDBGridEh::IsSelectionActive()
{
    const HWND focus = GetFocus();
    if (!focus)
        return false;
    // HandleAllocated comes first, so GetHandle is reached only when the window exists.
    if (HandleAllocated() && focus == GetHandle())
        return true;
    // While a cell is edited the focus is in the editor's window, and the grid still counts as
    // active.
    TInplaceEdit* editor = GetInplaceEditor();
    return editor && editor->HandleAllocated() && focus == editor->GetHandle();
}

void TCustomDBGridEh::SelectionActiveChanged()
{
    // Selected cells are coloured by IsSelectionActive, so a change of focus has to repaint them.
    const TDBGridEhSelectionType type = FSelection->GetSelectionType();
    if (type == gstAll) {
        Invalidate();
    } else if (type != gstNon) {
        const TRect r = FSelection->SelectionToGridRect();
        // A negative Left is taken as no rectangle to repaint.
        if (r.Left >= 0)
            InvalidateGridRect(GridRect(r.Left, r.Top, r.Right, r.Bottom));
    }
    // The current row repaints even with no selection, because its highlight depends on the focus
    // as well.
    InvalidateRowCells(this, GetRow());
    FSelectionActive = IsSelectionActive();
}
