// Column width limits, the editor kind and the buttons' width of a column,
// width optimisation, and the view kept around walks of the whole dataset.

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/InplaceEditKind.h"
#include "grid/DBGridEh/TextOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <typeinfo>

// ---- Limits -----------------------------------------------------------------------------------

// The maximum applies when W passes it; the minimum when W (not the
// clipped width) stays below it.
Integer TColumnEh::AllowableWidth(Integer W) const
{
    Integer m = FMaxWidth > 0 && FMaxWidth < W ? FMaxWidth : W;
    return FMinWidth > 0 && W < FMinWidth ? FMinWidth : m;
}

void TColumnEh::SetMinWidth(Integer Value)
{
    FMinWidth = Value;
    if (Value > 0 && GetWidth() < Value)
        SetWidth(Value);
}

void TColumnEh::SetMaxWidth(Integer Value)
{
    FMaxWidth = Value;
    if (Value > 0 && GetWidth() > Value)
        SetWidth(Value);
}

void TColumnEh::SetAutoFitColWidth(bool Value)
{
    if (Value == FAutoFitColWidth)
        return;
    FAutoFitColWidth = Value;
    TCustomDBGridEh* grid = GetGrid();
    if (grid && grid->GetAutoFitColWidths() && !grid->IsLoading() && !grid->IsDesigning())
        SetWidth(FBaseWidth);
    Changed(false);
}

void TColumnEh::OptimizeWidth()
{
    TCustomDBGridEh* grid = GetGrid();
    if (!grid)
        return;
    TColumnsEhList list;
    list.Add(this);
    grid->OptimizeColsWidth(list);
}

// ---- Editor kind and buttons ------------------------------------------------------------------

// The main button (when the editor kind has one) and every visible extra
// button; a flat grid puts a one-pixel separator after each.
Integer TColumnEh::EditButtonsWidth()
{
    TCustomDBGridEh* grid = GetGrid();
    const bool flat = grid && grid->GetFlat();
    const Integer standard =
        flat ? static_cast<Integer>(FlatButtonWidth) : GetSystemMetrics(SM_CXVSCROLL);
    Integer w = 0;
    if (ColumnEditKind(this) != iekSimple)
        w = flat ? standard + 1 : standard;
    for (Integer i = 0; i < FEditButtons->GetCount(); ++i) {
        TEditButtonEh* button = FEditButtons->GetEditButton(i);
        if (!button->GetVisible())
            continue;
        w += button->GetWidth() != 0 ? button->GetWidth() : standard;
        if (flat)
            w += 1;
    }
    return w;
}

// ---- Width optimisation -----------------------------------------------------------------------

namespace {

// Distinct texts whose widths one column remembers during a walk: readings
// repeat, serial numbers do not, and memory stays bounded either way.
constexpr std::size_t MaxKnownWidths = 4096;

// Fonts that measure alike (the colour does not count): the canvas keeps
// the one it has rather than take an equal copy per cell.
bool SameMeasure(TFont* A, TFont* B)
{
    return A->GetHeight() == B->GetHeight() && A->GetStyle() == B->GetStyle() &&
           A->GetPitch() == B->GetPitch() && A->GetCharset() == B->GetCharset() &&
           A->GetOrientation() == B->GetOrientation() && A->GetName() == B->GetName();
}

// A font assigned to the canvas is selected into its handle only when a
// drawing call asks for it: measuring on the bare handle would take the
// stock font in its place.
void SelectMeasureFont(TCanvas* Canvas)
{
    Canvas->RequiredState({csHandleValid, csFontValid});
}

// One line of printable ASCII: its extent is its width, and the font's
// advance table gives it faster than a lookup among texts met before.
bool PrintableAsciiLine(const String& Text)
{
    for (const char c : Text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

// Widths of short texts one column has met in a walk, in an open-addressed
// table keyed by the text's bytes themselves: frequent texts (judgements,
// states, times, readings of a few digits) are measured once. The table
// starts small enough for the processor's nearest cache and doubles while
// it stays half empty, up to a bound; a column whose texts seldom repeat
// (serial numbers) stops looking after a while.
class TShortTextWidths {
public:
    static constexpr std::size_t MaxLength = 24;

    // The width remembered for Text, or -1.
    Integer Find(std::string_view Text)
    {
        if (!FOn || Text.size() > MaxLength)
            return -1;
        if (FSlots.empty())
            FSlots.resize(FirstSlots);
        const TKey key(Text);
        const std::size_t mask = FSlots.size() - 1;
        for (std::size_t i = key.Hash() & mask;; i = (i + 1) & mask) {
            const TSlot& slot = FSlots[i];
            if (slot == key) {
                ++FHits;
                return slot.Width;
            }
            if (slot.Empty())
                break;
        }
        if (++FMisses >= TrialLookups && FHits < FMisses / 8)
            FOn = false;
        return -1;
    }
    // After a Find that answered -1.
    void Remember(std::string_view Text, Integer Width)
    {
        if (!FOn || Text.size() > MaxLength)
            return;
        if (2 * (FUsed + 1) > FSlots.size()) {
            if (FSlots.size() >= MaxSlots)
                return;
            Grow();
        }
        Put(TKey(Text), Width);
        ++FUsed;
    }

private:
    static constexpr std::size_t FirstSlots = 256;
    static constexpr std::size_t MaxSlots = 8192;
    static constexpr Integer TrialLookups = 1024;

    struct TKey {
        std::uint64_t A = 0, B = 0, C = 0;
        std::uint32_t Length = ~std::uint32_t{0}; // no text
        TKey() = default;
        // Word loads at offsets fixed by the length cover every byte
        // (overlapping when the length is not a multiple of 8): with the
        // length they tell any two texts apart. Whole word loads keep the key
        // in registers.
        explicit TKey(std::string_view Text) : Length(static_cast<std::uint32_t>(Text.size()))
        {
            const char* p = Text.data();
            const std::size_t n = Text.size();
            if (n > 16) {
                A = Load<std::uint64_t>(p);
                B = Load<std::uint64_t>(p + 8);
                C = Load<std::uint64_t>(p + n - 8);
            } else if (n >= 8) {
                A = Load<std::uint64_t>(p);
                B = Load<std::uint64_t>(p + n - 8);
            } else if (n >= 4) {
                A = Load<std::uint32_t>(p);
                B = Load<std::uint32_t>(p + n - 4);
            } else if (n > 0) {
                A = static_cast<unsigned char>(p[0]) |
                    static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
                    static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
            }
        }
        template <typename T>
        static std::uint64_t Load(const char* P)
        {
            T value;
            std::memcpy(&value, P, sizeof value);
            return value;
        }
        bool operator==(const TKey& Other) const
        {
            return A == Other.A && B == Other.B && C == Other.C && Length == Other.Length;
        }
        bool Empty() const { return Length == ~std::uint32_t{0}; }
        std::size_t Hash() const
        {
            const std::uint64_t h = (A * 0x9E3779B97F4A7C15ull) ^ (B * 0xC2B2AE3D27D4EB4Full) ^
                                    (C * 0x165667B19E3779F9ull) ^ Length;
            return static_cast<std::size_t>((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull >> 32);
        }
    };
    // 32 bytes: the width fills the key's last word.
    struct TSlot : TKey {
        std::int32_t Width = 0;
    };
    static_assert(sizeof(TSlot) == 32);

    void Put(const TKey& Key, Integer Width)
    {
        const std::size_t mask = FSlots.size() - 1;
        std::size_t i = Key.Hash() & mask;
        while (!FSlots[i].Empty())
            i = (i + 1) & mask;
        static_cast<TKey&>(FSlots[i]) = Key;
        FSlots[i].Width = Width;
    }
    void Grow()
    {
        std::vector<TSlot> old(FSlots.size() * 2);
        old.swap(FSlots);
        for (const TSlot& slot : old)
            if (!slot.Empty())
                Put(slot, slot.Width);
    }

    std::vector<TSlot> FSlots;
    std::size_t FUsed = 0;
    Integer FHits = 0, FMisses = 0;
    bool FOn = true;
};

// A column class of this library, whose GetColCellParams only fires the
// column's event.
bool KeepsCellParams(TColumnEh* Column)
{
    const std::type_info& type = typeid(*Column);
    return type == typeid(TColumnEh) || type == typeid(TDBGridColumnEh);
}

// Text in the column's font, as a cell of height RowHeight measures it
// (wrapping: its widest word), remembered in Known while it has room.
Integer MeasureLine(TCanvas* Canvas, TColumnEh* Column, const String& Text, Integer RowHeight,
                    std::unordered_map<String, Integer>* Known, bool Wrap = false)
{
    TFont* font = Column->GetFont();
    if (!SameMeasure(Canvas->GetFont(), font))
        Canvas->GetFont()->Assign(font);
    SelectMeasureFont(Canvas);
    Integer width = 0, height = 0;
    // One line measures as its extent; breaks and tabs take the text layout.
    SIZE extent{0, 0};
    if (!Wrap && Text.find_first_of("\r\n\t") == String::npos &&
        GetTextExtentPoint32(Canvas->GetHandle(), Text.c_str(), static_cast<int>(Text.size()),
                             &extent))
        width = extent.cx;
    else
        TextExceedsCell(0, Canvas, 0, 0, Text, TRect(0, 0, 0, RowHeight), Wrap, width, height);
    if (Known && Known->size() < MaxKnownWidths)
        Known->emplace(Text, width);
    return width;
}

} // namespace

Integer TCustomDBGridEh::OptimalTitleWidth(TColumnEh* Column)
{
    TColumnTitleEh* title = Column->GetTitle();
    Integer margin = 4;
    const Integer marking = title->GetSortMarkingWidth();
    if (marking > 2)
        margin += marking - 2;
    if (FTitleImages && title->GetImageIndex() != -1)
        return FTitleImages->GetWidth() + margin;
    TRect rect = CellRect(DataToRawColumn(Column->GetIndex()), 0);
    rect.Right -= margin;
    String caption = title->GetCaption();
    if (FUseMultiTitle) {
        for (const TLeafCol& leaf : FLeafColumns)
            if (leaf.Column == Column && leaf.Node) {
                caption = leaf.Node->Caption;
                rect.Top = rect.Bottom - leaf.Node->NodeHeight + 1;
                break;
            }
    }
    bool wrap = FUseMultiTitle || FTitleHeight != 0 || FTitleLines != 0;
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(title->GetFont());
    const bool vertical = title->GetOrientation() == tohVertical;
    if (vertical) {
        wrap = false;
        SwapRectExtent(rect);
    }
    SelectMeasureFont(canvas);
    Integer width = 0, height = 0;
    TextExceedsCell(DrawTextBiDiModeFlagsReadingOnly(), canvas, wrap ? 2 : 0, 0, caption, rect,
                    wrap, width, height);
    return (vertical ? height : width) + margin;
}

namespace {

// What a data cell adds to its text: the margin, the buttons shown always,
// the tree area (TreeArea: the first visible column's, else 0), the image.
Integer CellExtra(TColumnEh* Column, Integer TreeArea)
{
    Integer extra = 4 + TreeArea;
    if (Column->GetAlwaysShowEditButton())
        extra += Column->EditButtonsWidth();
    TCustomImageList* images = Column->GetImageList();
    if (Column->GetShowImageAndText() && images)
        extra += images->GetWidth() + 4;
    return extra;
}

} // namespace

// The tree area belongs to the first visible column.
Integer TCustomDBGridEh::OptimalDataWidth(TColumnEh* Column,
                                          std::unordered_map<String, Integer>* Known)
{
    const bool first = FVisibleColumns.GetCount() > 0 && FVisibleColumns[0] == Column;
    const Integer extra = CellExtra(Column, first ? GetCellTreeElmentsAreaWidth() : 0);
    TCustomImageList* images = Column->GetImageList();
    switch (Column->GetColumnType()) {
    case ctKeyImageList:
        return (images ? images->GetWidth() : 0) + extra;
    case ctCheckboxes:
        return DefaultCheckBoxWidth + extra;
    default:
        break;
    }
    const bool wrap = Column->GetWordWrap() && FAllowWordWrap;
    TCanvas* canvas = GetCanvas();
    String text;
    // The measure reads only the text, in the column's font (the cell
    // parameters' font is the events' own copy). Without a handler, and on a
    // column class that keeps the parameters as they come, nothing changes
    // the text: it is read alone, without filling the parameters per cell.
    if (!OnGetCellParams && !Column->OnGetCellParams && KeepsCellParams(Column)) {
        text = Column->DisplayText();
    } else {
        canvas->GetFont()->Assign(Column->GetFont());
        TColCellParamsEh* p = FColCellParams.get();
        Column->FillColCellParams(p);
        p->Background = canvas->GetBrush()->GetColor();
        p->Font->Assign(canvas->GetFont());
        p->State = TGridDrawState{};
        p->Alignment = Column->GetAlignment();
        p->Col = Column->GetIndex() + FIndicatorOffset;
        p->Row = 0;
        GetCellParams(Column, p->Font.get(), p->Background, p->State);
        Column->GetColCellParams(false, p);
        text = p->Text;
    }
    // A text met before in this walk has its width already.
    if (Known) {
        const auto known = Known->find(text);
        if (known != Known->end())
            return known->second + extra;
    }
    return MeasureLine(canvas, Column, text, GetDefaultRowHeight(), Known, wrap) + extra;
}

Integer TCustomDBGridEh::OptimalFooterWidth(TColumnEh* Column)
{
    Integer result = 0;
    TCanvas* canvas = GetCanvas();
    for (Integer r = 0; r < FFooterRowCount; ++r) {
        TColumnFooterEh* footer = Column->UsedFooter(r);
        canvas->GetFont()->Assign(footer->GetFont());
        FColCellParams->Background = footer->GetColor();
        FColCellParams->Alignment = footer->GetAlignment();
        String text = GetFooterValue(r, Column);
        GetFooterParams(Column->GetIndex(), r, Column, canvas->GetFont(),
                        FColCellParams->Background, FColCellParams->Alignment, TGridDrawState{},
                        text);
        SelectMeasureFont(canvas);
        Integer width = 0, height = 0;
        TextExceedsCell(0, canvas, 0, 0, text, TRect(0, 0, 0, GetDefaultRowHeight()),
                        footer->GetWordWrap() && FAllowWordWrap, width, height);
        result = std::max(result, width + 5);
    }
    return result;
}

// The selected columns (all of them when everything is selected) and
// Column.
void TCustomDBGridEh::OptimizeSelectedColsWidth(TColumnEh* Column)
{
    TColumnsEhList list;
    if (FSelection->GetSelectionType() == gstAll)
        for (Integer i = 0; i < FColumns->GetCount(); ++i)
            list.Add(FColumns->GetColumn(i));
    if (FSelection->GetSelectionType() == gstColumns)
        for (Integer i = 0; i < FSelection->GetColumns()->GetCount(); ++i)
            list.Add(FSelection->GetColumns()->GetColumn(i));
    if (Column && list.IndexOf(Column) < 0)
        list.Add(Column);
    OptimizeColsWidth(list);
}

// Titles, every record and every footer row are measured as they are drawn;
// each column takes its widest measure. Without an active link no width
// changes.
void TCustomDBGridEh::OptimizeColsWidth(TColumnsEhList& ColumnsList)
{
    const Integer count = ColumnsList.GetCount();
    TBorrowedDC borrowed(this);
    std::vector<Integer> widths(static_cast<std::size_t>(count));
    for (Integer i = 0; i < count; ++i)
        widths[i] = OptimalTitleWidth(ColumnsList[i]);
    if (!FDataLink->GetActive())
        return;
    TDataSet* ds = FDataLink->GetDataSet();
    ds->DisableControls();
    try {
        SaveBookmark();
        try {
            ds->First();
            Integer recNo = ds->GetRecNo();
            const Integer records = ds->GetRecordCount();
            std::vector<std::unordered_map<String, Integer>> known(
                static_cast<std::size_t>(count));
            // A plain text column (no handler, no wrap, a text type) is
            // measured here from its text alone, its extra taken once; the
            // others go the whole cell way per record.
            std::vector<Integer> plainExtra(static_cast<std::size_t>(count), -1);
            // Plain columns whose fonts measure alike share a group: the
            // canvas changes font only when the group does.
            std::vector<Integer> fontGroup(static_cast<std::size_t>(count), -1);
            for (Integer i = 0; i < count; ++i) {
                TColumnEh* column = ColumnsList[i];
                const TColumnEhType type = column->GetColumnType();
                if (!OnGetCellParams && !column->OnGetCellParams && KeepsCellParams(column) &&
                    type != ctKeyImageList &&
                    type != ctCheckboxes && !(column->GetWordWrap() && FAllowWordWrap)) {
                    const bool first =
                        FVisibleColumns.GetCount() > 0 && FVisibleColumns[0] == column;
                    plainExtra[i] = CellExtra(column, first ? GetCellTreeElmentsAreaWidth() : 0);
                    fontGroup[i] = i;
                    for (Integer j = 0; j < i; ++j)
                        if (fontGroup[j] == j && SameMeasure(ColumnsList[j]->GetFont(),
                                                             column->GetFont())) {
                            fontGroup[i] = j;
                            break;
                        }
                }
            }
            // A plain column's display text is its field's when no display
            // format, key list or memo text stands between them.
            std::vector<TField*> fields(static_cast<std::size_t>(count), nullptr);
            for (Integer i = 0; i < count; ++i) {
                TColumnEh* column = ColumnsList[i];
                TField* field = column->GetField();
                if (plainExtra[i] >= 0 && field && column->GetDisplayFormat().empty() &&
                    column->GetKeyList()->GetCount() == 0 &&
                    !(FDrawMemoText && field->GetDataType() == ftMemo))
                    fields[i] = field;
            }
            std::vector<TShortTextWidths> shortTexts(static_cast<std::size_t>(count));
            // Each column's text of the current record, in storage kept
            // from record to record.
            std::vector<String> texts(static_cast<std::size_t>(count));
            TCanvas* canvas = GetCanvas();
            const Integer rowHeight = GetDefaultRowHeight();
            Integer selectedGroup = -1; // the plain group the canvas measures in
            HDC dc = nullptr;
            while (!ds->GetEof()) {
                for (Integer i = 0; i < count; ++i) {
                    if (plainExtra[i] < 0) {
                        widths[i] =
                            std::max(widths[i], OptimalDataWidth(ColumnsList[i], &known[i]));
                        selectedGroup = -1; // the cell way sets fonts of its own
                        continue;
                    }
                    TColumnEh* column = ColumnsList[i];
                    if (fontGroup[i] != selectedGroup) {
                        TFont* font = column->GetFont();
                        if (!SameMeasure(canvas->GetFont(), font))
                            canvas->GetFont()->Assign(font);
                        SelectMeasureFont(canvas);
                        dc = canvas->GetHandle();
                        selectedGroup = fontGroup[i];
                    }
                    String& text = texts[i];
                    if (fields[i])
                        fields[i]->ReadDisplayText(text);
                    else
                        text = column->DisplayText();
                    SIZE extent{0, 0};
                    Integer width = shortTexts[i].Find(text);
                    if (width >= 0) {
                    } else if (PrintableAsciiLine(text) &&
                               GetTextExtentPoint32(dc, text.data(),
                                                    static_cast<int>(text.size()), &extent)) {
                        width = extent.cx;
                        shortTexts[i].Remember(text, width);
                    } else {
                        const auto found = known[i].find(text);
                        width = found != known[i].end()
                                    ? found->second
                                    : MeasureLine(canvas, column, text, rowHeight, &known[i]);
                    }
                    widths[i] = std::max(widths[i], width + plainExtra[i]);
                }
                ds->Next();
                if (ds->IsSequenced() && recNo >= records)
                    break;
                recNo = ds->GetRecNo();
            }
        } catch (...) {
            RestoreBookmark();
            throw;
        }
        RestoreBookmark();
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();

    const bool bracket = !FAutoFitColWidths;
    if (bracket)
        BeginLayout();
    try {
        for (Integer i = 0; i < count; ++i) {
            widths[i] = std::max(widths[i], OptimalFooterWidth(ColumnsList[i]));
            ColumnsList[i]->SetWidth(widths[i]);
        }
    } catch (...) {
        if (bracket)
            EndLayout();
        throw;
    }
    if (bracket)
        EndLayout();
}

// ---- The view around a walk -------------------------------------------------------------------

// Remembers the record in the middle of the visible window and how far the
// current record is from it, so a walk of the dataset can bring both back.
// A window the records do not fill has its middle among its records: a
// move past the dataset's end would stop short and not come back.
void TCustomDBGridEh::SaveBookmark()
{
    TDataSet* ds = FDataLink->GetDataSet();
    if (!ds)
        return;
    if (FMemTable) {
        FSavedBookmark = ds->GetBookmark();
        return;
    }
    const Integer middle =
        std::max(0, std::min((FDataLink->GetBufferCount() - 1) / 2,
                             FDataLink->GetRecordCount() - 1));
    FSavedOffset = FDataLink->GetActiveRecord() - middle;
    ds->MoveBy(-FSavedOffset);
    FSavedBookmark = ds->GetBookmark();
    ds->MoveBy(FSavedOffset);
}

// A saved record the walk deleted is no longer valid: the dataset then
// stays where the walk left it.
void TCustomDBGridEh::RestoreBookmark()
{
    TDataSet* ds = FDataLink->GetDataSet();
    if (!ds || !ds->BookmarkValid(FSavedBookmark))
        return;
    ds->SetBookmark(FSavedBookmark);
    if (!FMemTable)
        ds->MoveBy(FSavedOffset);
}
