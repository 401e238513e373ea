// The grid's hints and tool tips, cell by cell, and its handlers of the
// framework's font, colour, wheel and design-time notifications.
//
// A title with a Hint of its own shows it as an ordinary hint. Titles, data
// cells and footers whose column asks for ToolTips show a cut-off text
// whole, at once, in a DBGridEh::TToolTipsWindow laid over the cell so that
// the tip's text stands where the cell's does:
//
//   row          text                         font          wrap
//   title        caption (leaf caption)        Title.Font    multi-title, TitleHeight, TitleLines
//   data         DisplayText, or the PickList  column font   WordWrap and AllowWordWrap
//                line of a check box or key    after both OnGetCellParams
//                image
//   footer       GetFooterValue                footer font   footer WordWrap

#include "grid/DBGridEh/Hints.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/FilterEdit.h"
#include "grid/DBGridEh/InplaceEditor.h"
#include "grid/DBGridEh/Painter.h"
#include "grid/DBGridEh/TextOutput.h"
#include "grid/ToolCtrlsEh/DrawToolkit.h"

TRect DBGridEh::TToolTipsWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void* AData)
{
    if (auto* font = static_cast<TFont*>(AData))
        GetCanvas()->GetFont()->Assign(font);
    GetCanvas()->GetFont()->SetColor(clWindowText);
    return THintWindow::CalcHintRect(MaxWidth, AHint, AData);
}

namespace {

// Sets a flag for a scope; cleared on every exit.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

} // namespace

// What a tool tip over one cell shows, and where the cell's text stands.
struct TCellTipEh {
    String Text;
    TAlignment Alignment = taLeftJustify;
    bool Wrap = false;
    bool ImageCell = false; // a check box or key image: its text is never on show
    TRect R;                // the cell's text area, client coordinates
    Integer ColRight = 0;   // the column's right edge before the client area cuts it
    Integer PX = 0;         // the pointer's x, mirrored with the column
};

struct TDBGridHints {
    // The column of a grid column, nil for the indicator or past the last.
    static TColumnEh* ColumnAt(TCustomDBGridEh* G, Integer X);
    // false: the framework's hint stays (no per-cell answer).
    static bool CellHint(TCustomDBGridEh* G, THintInfo& Info, TGridCoord Cell);
    // false: the pointer is over a group band above the leaf title.
    static bool TitleTip(TCustomDBGridEh* G, TColumnEh* Column, TCellTipEh& Tip);
    static void DataTip(TCustomDBGridEh* G, TColumnEh* Column, const THintInfo& Info,
                        TGridCoord Cell, TCellTipEh& Tip);
    static bool FooterTip(TCustomDBGridEh* G, TColumnEh* Column, Integer Y, TCellTipEh& Tip);
    static void Place(TCustomDBGridEh* G, TColumnEh* Column, THintInfo& Info, const TCellTipEh& Tip,
                      Integer TextWidth);
    static bool TextExceeds(TCustomDBGridEh* G, const TCellTipEh& Tip, Integer& TextWidth);
    static String CellHintText(TColumnEh* Column);
    static TFont* HintFont(TCustomDBGridEh* G, TFont* From);
    static bool ZeroPause(TCustomDBGridEh* G, TGridCoord Cell);
};

TColumnEh* TDBGridHints::ColumnAt(TCustomDBGridEh* G, Integer X)
{
    const Integer dataCol = G->RawToDataColumn(X);
    return dataCol >= 0 && dataCol < G->GetColumns()->GetCount()
               ? G->GetColumns()->GetColumn(dataCol)
               : nullptr;
}

TFont* TDBGridHints::HintFont(TCustomDBGridEh* G, TFont* From)
{
    if (!G->FHintFont)
        G->FHintFont = std::make_unique<TFont>();
    G->FHintFont->Assign(From);
    return G->FHintFont.get();
}

String TDBGridHints::CellHintText(TColumnEh* Column)
{
    const TColumnEhType type = Column->GetColumnType();
    if (type != ctKeyImageList && type != ctCheckboxes)
        return Column->GetField() ? Column->DisplayText() : String();
    Integer index = -1;
    if (type == ctKeyImageList)
        index =
            Column->GetField() ? Column->GetKeyList()->IndexOf(Column->GetField()->GetText()) : -1;
    else
        index = static_cast<Integer>(Column->GetCheckboxState());
    TStrings* lines = Column->GetPickList();
    return index >= 0 && index < lines->GetCount() ? lines->GetStrings(index) : String();
}

bool TDBGridHints::TitleTip(TCustomDBGridEh* G, TColumnEh* Column, TCellTipEh& Tip)
{
    TColumnTitleEh* title = Column->GetTitle();
    const Integer marker = title->GetSortMarkingWidth();
    if (marker > 2) {
        Tip.R.Right -= marker - 2;
        Tip.ColRight -= marker - 2;
    }
    const auto leafIndex = static_cast<std::size_t>(Column->GetIndex());
    if (G->FUseMultiTitle && leafIndex < G->FLeafColumns.size() &&
        G->FLeafColumns[leafIndex].Node) {
        const THeadTreeNode* leaf = G->FLeafColumns[leafIndex].Node;
        Tip.Text = leaf->Caption;
        Tip.R.Top = Tip.R.Bottom - leaf->NodeHeight + 1;
        if (G->FLastHitPoint.Y < Tip.R.Top)
            return false;
    } else {
        Tip.Text = title->GetCaption();
    }
    Tip.Wrap = G->FUseMultiTitle || G->FTitleHeight != 0 || G->FTitleLines != 0;
    Tip.Alignment = title->GetAlignment();
    G->GetCanvas()->GetFont()->Assign(HintFont(G, title->GetFont()));
    if (title->GetOrientation() == tohVertical) {
        Tip.Wrap = false;
        SwapRectExtent(Tip.R);
    }
    return true;
}

void TDBGridHints::DataTip(TCustomDBGridEh* G, TColumnEh* Column, const THintInfo& Info,
                           TGridCoord Cell, TCellTipEh& Tip)
{
    const TInstantReadEh read(G, Cell.Y - G->FTitleOffset);
    Tip.Text = CellHintText(Column);
    if (Column->GetAlwaysShowEditButton()) {
        Tip.ColRight = Tip.R.Left + Column->GetWidth() - Column->EditButtonsWidth();
        if (Tip.ColRight < Tip.R.Right)
            Tip.R.Right = Tip.ColRight;
        if (Tip.PX > Tip.R.Right)
            Tip.Text.clear(); // over the edit buttons
    }
    if (G->FVisibleColumns.GetCount() > 0 && G->FVisibleColumns[0] == Column)
        Tip.R.Left += G->GetCellTreeElmentsAreaWidth();
    if (Column->GetImageList() && Column->GetShowImageAndText())
        Tip.R.Left += Column->GetImageList()->GetWidth() + 5;
    if (Info.CursorPos.X < Tip.R.Left)
        Tip.Text.clear(); // over the tree area or the image
    const TColumnEhType type = Column->GetColumnType();
    Tip.ImageCell = type == ctKeyImageList || type == ctCheckboxes;
    Tip.Alignment = Tip.ImageCell ? taLeftJustify : Column->GetAlignment();
    Tip.Wrap = Column->GetWordWrap() && G->FAllowWordWrap;

    TFont* font = HintFont(G, Column->GetFont());
    TColCellParamsEh* p = G->FColCellParams.get();
    Column->FillColCellParams(p);
    p->Background = G->GetCanvas()->GetBrush()->GetColor();
    p->Font->Assign(font);
    p->State = TGridDrawState{};
    p->Alignment = Tip.Alignment;
    p->Text = Tip.Text;
    p->Col = Cell.X;
    p->Row = Cell.Y;
    G->GetCellParams(Column, p->Font.get(), p->Background, TGridDrawState{});
    Column->GetColCellParams(false, p);
    Tip.Text = p->Text;
    Tip.Alignment = p->Alignment;
    font->Assign(p->Font.get());
    G->GetCanvas()->GetFont()->Assign(font);
}

bool TDBGridHints::FooterTip(TCustomDBGridEh* G, TColumnEh* Column, Integer Y, TCellTipEh& Tip)
{
    const Integer rowCount = G->TCustomGridEh::GetRowCount();
    if (G->FFooterRowCount < 1 || Y <= rowCount - 1)
        return false;
    TColumnFooterEh* footer = Column->UsedFooter(Y - rowCount);
    G->GetCanvas()->GetFont()->Assign(HintFont(G, footer->GetFont()));
    Tip.Wrap = footer->GetWordWrap();
    Tip.Alignment = footer->GetAlignment();
    Tip.Text = G->GetFooterValue(Y - rowCount, Column);
    return true;
}

// The tip's text lands on the cell's: x by the alignment, one pixel (two
// when flat) above the cell's top for the hint window's frame and margin.
void TDBGridHints::Place(TCustomDBGridEh* G, TColumnEh* Column, THintInfo& Info,
                         const TCellTipEh& Tip, Integer TextWidth)
{
    const TRect& r = Tip.R;
    const Integer colRight = Tip.ColRight;
    Integer x = r.Left - 1;
    if (Tip.Alignment == taRightJustify)
        x = colRight - TextWidth - 6;
    else if (Tip.Alignment == taCenter)
        x = colRight - 5 - TextWidth + TextWidth / 2 - (colRight - r.Left - 4) / 2;
    const Integer y = r.Top - (G->GetFlat() ? 2 : 1);
    if (Column->UseRightToLeftAlignment())
        x = G->GetClientWidth() - x;
    Info.HintPos = G->ClientToScreen({x, y});
    Info.HintWindowClass = DBGridEh::TToolTipsWindow::StaticClass();
    Info.HintData = G->FHintFont.get();
    if (Tip.Wrap)
        Info.HintMaxWidth = r.Right - r.Left - 4;
}

// Measured in the hint font: the canvas's device context keeps whatever
// font was selected last until a drawing call asks for the font.
bool TDBGridHints::TextExceeds(TCustomDBGridEh* G, const TCellTipEh& Tip, Integer& TextWidth)
{
    TCanvas* canvas = G->GetCanvas();
    canvas->RequiredState({csHandleValid, csFontValid});
    Integer textHeight = 0;
    return TextExceedsCell(G->DrawTextBiDiModeFlagsReadingOnly(), canvas, Tip.Wrap ? 2 : 0,
                           G->GetInterline(), Tip.Text, Tip.R, Tip.Wrap, TextWidth, textHeight);
}

bool TDBGridHints::CellHint(TCustomDBGridEh* G, THintInfo& Info, TGridCoord Cell)
{
    TColumnEh* column = ColumnAt(G, Cell.X);
    if (!column)
        return false;
    const Integer titleRow = G->GetTitleRows() - 1;
    TColumnTitleEh* title = column->GetTitle();
    if (Cell.Y == titleRow && !title->GetHint().empty()) {
        Info.HintStr = GetShortHint(title->GetHint());
        Info.CursorRect = G->CellRect(Cell.X, Cell.Y);
        return true;
    }
    const bool titleTips = Cell.Y == titleRow && title->GetToolTips();
    const bool cellTips =
        Cell.Y >= G->FTitleOffset && G->FDataLink->GetActive() && column->GetToolTips();
    if (!titleTips && !cellTips)
        return false;
    if (GetCapture() || GetKeyState(VK_CONTROL) < 0)
        return false;

    TCellTipEh tip;
    tip.R = G->CellRect(Cell.X, Cell.Y);
    tip.PX = G->FLastHitPoint.X;
    if (column->UseRightToLeftAlignment()) {
        OffsetRect(&tip.R, G->GetClientWidth() - tip.R.Right - tip.R.Left, 0);
        tip.PX = G->GetClientWidth() - G->FLastHitPoint.X;
    }
    tip.ColRight = tip.R.Left + column->GetWidth();
    const bool dataRow = Cell.Y >= G->FTitleOffset && Cell.Y < G->FTitleOffset + G->DataRowCount();
    if (Cell.Y == titleRow) {
        if (!TitleTip(G, column, tip)) {
            // The band above the leaf: the leaf is asked again on its own.
            const TRect cell = G->CellRect(Cell.X, Cell.Y);
            Info.CursorRect = TRect(cell.Left, cell.Top, cell.Right, tip.R.Top);
            return true;
        }
    } else if (dataRow) {
        DataTip(G, column, Info, Cell, tip);
    } else if (!FooterTip(G, column, Cell.Y, tip)) {
        return false;
    }

    Integer textWidth = 0;
    const bool exceeds = (dataRow && tip.ImageCell) || TextExceeds(G, tip, textWidth);
    // A right-aligned text whose right end lies beyond the client area.
    const bool cutRight = tip.Alignment == taRightJustify && tip.R.Right < tip.ColRight - 2;
    // This answer holds for the cell's text area only, shown or not, so the
    // next cell is asked for its own.
    Info.CursorRect = tip.R;
    if (!exceeds && !cutRight) {
        Info.HintStr.clear(); // a text that fits shows nothing, not even the grid's Hint
        return true;
    }
    Info.HintStr = tip.Text;
    Place(G, column, Info, tip, textWidth);
    return true;
}

void TCustomDBGridEh::CMHintShow(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    if (Message.Result != 0)
        return;
    THintInfo& info = *TCMHintShow(Message).HintInfo;
    const TGridCoord cell = MouseCoord(FLastHitPoint.X, FLastHitPoint.Y);
    if (cell.X < 0 || cell.Y < 0)
        return;
    const bool answered = cell.X >= FIndicatorOffset && TDBGridHints::CellHint(this, info, cell);
    // The grid's own hint holds over the whole grid; when there is none,
    // leaving the cell asks again, so a tip further on is not missed.
    if (!answered && info.HintStr.empty())
        info.CursorRect = CellRect(cell.X, cell.Y);
}

bool TDBGridHints::ZeroPause(TCustomDBGridEh* G, TGridCoord Cell)
{
    TColumnEh* column = ColumnAt(G, Cell.X);
    if (!column)
        return false;
    const Integer rowCount = G->TCustomGridEh::GetRowCount();
    if (Cell.Y > rowCount - 1)
        return column->UsedFooter(Cell.Y - rowCount)->GetToolTips();
    if (Cell.Y >= G->FTitleOffset)
        return G->FDataLink->GetActive() && column->GetToolTips();
    return Cell.Y == G->GetTitleRows() - 1 && column->GetTitle()->GetToolTips() &&
           column->GetTitle()->GetHint().empty();
}

void TCustomDBGridEh::CMHintsShowPause(TMessage& Message)
{
    const TGridCoord cell = MouseCoord(FLastHitPoint.X, FLastHitPoint.Y);
    if (cell.X < FIndicatorOffset || cell.Y < 0)
        return;
    Integer* pause = TCMHintShowPause(Message).Pause;
    *pause = TDBGridHints::ZeroPause(this, cell) ? 0 : HintSettings().HintPause;
}

void TCustomDBGridEh::CMSysColorChange(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    ClearButtonsBitmapCache();
}

void TCustomDBGridEh::CMParentFontChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    if (!GetParentFont())
        return;
    // Before the window exists (a grid just put on its form) the fonts are
    // taken without a layout: the columns are still being set up, and the
    // window's creation lays the grid out.
    const bool windowless = !HandleAllocated();
    if (windowless)
        BeginUpdate();
    try {
        {
            const TFlagScope self(FSelfChangingTitleFont);
            SetTitleFont(GetFont());
        }
        const TFlagScope self(FSelfChangingFooterFont);
        SetFooterFont(GetFont());
    } catch (...) {
        if (windowless)
            EndUpdate();
        throw;
    }
    if (windowless)
        EndUpdate();
    else
        LayoutChanged();
}

void TCustomDBGridEh::CMParentColorChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    if (!GetParentColor())
        return;
    FFooterColor = GetColor(); // not through the setter: ParentColor stays on
    Invalidate();
}

void TCustomDBGridEh::CMMouseWheel(TMessage& Message)
{
    if (InplaceEditorVisible()) {
        TDBGridInplaceEdit* editor = GetDBInplaceEditor();
        if (editor &&
            DropDownTakesWheel(editor->GetActiveDropDown(), editor->GetDropDownShown(), Message))
            return;
    }
    if (FFilterEditMode && FFilterEdit) {
        FFilterEdit->GetWindowProc()(Message);
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBGridEh::CMFontChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    BeginLayout();
    try {
        for (Integer i = 0; i < FColumns->GetCount(); ++i)
            FColumns->GetColumn(i)->RefreshDefaultFont();
    } catch (...) {
        EndLayout();
        throw;
    }
    EndLayout();
}

void TCustomDBGridEh::CMDesignHitTest(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    if (Message.Result == 0)
        Message.Result =
            FrozenSizing(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)) ? -1 : 0;
    if (Message.Result == 0)
        return;
    if (!FDataLink || (FColumns->GetState() == csDefault &&
                       (FDataLink->GetDefaultFields() || !FDataLink->GetActive())))
        Message.Result = 0;
}
