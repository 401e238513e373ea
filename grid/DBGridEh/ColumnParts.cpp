// Titles, footers, column defaults, the column list.

#include "grid/DBGridEh/ColumnParts.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/Resources.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>

namespace {

// Copies Source into Font with its change handler detached.
void CopyFontSilently(TFont* Font, TFont* Source)
{
    // A null source leaves the font as it is.
    if (!Source || Source == Font)
        return;
    // The title and footer handlers mark the font as assigned. With the handler attached, a copied
    // default would count as an own font and stop following the grid.
    TNotifyEvent saved = Font->OnChange;
    Font->OnChange = nullptr;
    Font->Assign(Source);
    Font->OnChange = saved;
}

} // namespace

// ---- TColumnTitleEh ------------------------------------------------------------------------------

TColumnTitleEh::TColumnTitleEh(TColumnEh* AColumn)
    : FColumn(AColumn), FFont(std::make_unique<TFont>())
{
    // Copied before the handler is attached, so the default does not set cvTitleFont. Without a
    // grid DefaultFont reads the column's FFont, so the column has to construct its font before
    // its title.
    FFont->Assign(DefaultFont());
    FFont->OnChange = TNotifyEvent(this, &TColumnTitleEh::FontChanged);
}

TColumnTitleEh::~TColumnTitleEh() = default;

// "Differs": the flag is set and the own value is not the default.
#define STATION_TITLE_DIFFERS(Field, Flag, Default)                                                \
    Stored([](const TColumnTitleEh& t) {                                                           \
        return t.FColumn->IsAssigned(Flag) && t.Field != t.Default();                              \
    })

// Most values are written only when assigned and different from the default of the moment. An
// assigned value equal to the default is left out, so after loading it follows the default again.
void TColumnTitleEh::Publish(TPublisher<TColumnTitleEh>& p)
{
    STATION_PROPERTY(p, Alignment)
        .STATION_TITLE_DIFFERS(FAlignment, cvTitleAlignment, DefaultAlignment);
    STATION_PROPERTY(p, Caption).STATION_TITLE_DIFFERS(FCaption, cvTitleCaption, DefaultCaption);
    STATION_PROPERTY(p, Color)
        .Type(NamedIntegerTypeInfo("TColor"))
        .STATION_TITLE_DIFFERS(FColor, cvTitleColor, DefaultColor);
    STATION_PROPERTY(p, EndEllipsis)
        .STATION_TITLE_DIFFERS(FEndEllipsis, cvTitleEndEllipsis, DefaultEndEllipsis);
    // An assigned font is stored without being compared with the default.
    p.Property("Font", &TColumnTitleEh::GetFont, &TColumnTitleEh::SetFont)
        .Stored([](const TColumnTitleEh& t) { return t.FColumn->IsAssigned(cvTitleFont); });
    STATION_PROPERTY(p, Hint).Stored(true);
    STATION_PROPERTY(p, ImageIndex).Default(-1);
    STATION_PROPERTY(p, Orientation)
        .STATION_TITLE_DIFFERS(FOrientation, cvTitleOrientation, DefaultOrientation);
    STATION_PROPERTY(p, SortIndex).Default(0);
    STATION_PROPERTY(p, SortMarker).Default(smNoneEh);
    STATION_PROPERTY(p, TitleButton)
        .STATION_TITLE_DIFFERS(FTitleButton, cvTitleButton, DefaultTitleButton);
    STATION_PROPERTY(p, ToolTips)
        .STATION_TITLE_DIFFERS(FToolTips, cvTitleToolTips, DefaultToolTips);
}

#undef STATION_TITLE_DIFFERS

void TColumnTitleEh::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TColumnTitleEh*>(Source);
    // A null source or one of another class takes this path too.
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    // Alignment, color, caption and font are copied only when the source has its own value;
    // otherwise the target keeps what it has.
    if (src->FColumn->IsAssigned(cvTitleAlignment))
        SetAlignment(src->GetAlignment());
    if (src->FColumn->IsAssigned(cvTitleColor))
        SetColor(src->GetColor());
    if (src->FColumn->IsAssigned(cvTitleCaption))
        SetCaption(src->GetCaption());
    if (src->FColumn->IsAssigned(cvTitleFont))
        SetFont(src->GetFont());
    FHint = src->FHint;
    SetImageIndex(src->FImageIndex);
    // Orientation, button, ellipsis and tooltips are copied as the source shows them. They become
    // own values of the target even where the source only followed the grid's defaults.
    SetOrientation(src->GetOrientation());
    // Inside a BeginUpdate bracket both sort values are stored as given. Outside it the index is
    // ignored while this title has no marker, and SetSortMarker then numbers the title itself if
    // there is a grid.
    SetSortIndex(src->FSortIndex);
    SetSortMarker(src->FSortMarker);
    SetTitleButton(src->GetTitleButton());
    SetEndEllipsis(src->GetEndEllipsis());
    SetToolTips(src->GetToolTips());
}

namespace {

// Null for a column outside a grid; the Default methods then answer fixed values such as
// clBtnFace, taLeftJustify or false.
const TColumnTitleDefValuesEh* TitleDefaults(const TColumnEh* Column)
{
    TCustomDBGridEh* grid = Column->GetGrid();
    return grid ? grid->GetColumnDefValues()->GetTitle() : nullptr;
}

} // namespace

// Only the repeat of an already assigned value is skipped. Setting a value equal to the field
// while the flag is clear still sets the flag, and from then on the title ignores changes of the
// grid's default.
template <typename T> void TColumnTitleEh::SetGuarded(T& Field, TColumnEhValue Flag, const T& Value)
{
    if (FColumn->IsAssigned(Flag) && Field == Value)
        return;
    Field = Value;
    FColumn->FAssignedValues.Include(Flag);
    FColumn->Changed(false);
}

TAlignment TColumnTitleEh::DefaultAlignment() const
{
    const TColumnTitleDefValuesEh* d = TitleDefaults(FColumn);
    return d ? d->GetAlignment() : taLeftJustify;
}

// FAlignment counts only while cvTitleAlignment is set. Until then the default is asked on each
// call, so a change of the grid's defaults shows at once. The other flagged getters follow the
// same pattern.
TAlignment TColumnTitleEh::GetAlignment() const
{
    return FColumn->IsAssigned(cvTitleAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnTitleEh::SetAlignment(TAlignment Value)
{
    SetGuarded(FAlignment, cvTitleAlignment, Value);
}

TColor TColumnTitleEh::DefaultColor() const
{
    const TColumnTitleDefValuesEh* d = TitleDefaults(FColumn);
    return d ? d->GetColor() : clBtnFace;
}

TColor TColumnTitleEh::GetColor() const
{
    return FColumn->IsAssigned(cvTitleColor) ? FColor : DefaultColor();
}

void TColumnTitleEh::SetColor(TColor Value)
{
    SetGuarded(FColor, cvTitleColor, Value);
}

bool TColumnTitleEh::DefaultEndEllipsis() const
{
    const TColumnTitleDefValuesEh* d = TitleDefaults(FColumn);
    return d && d->GetEndEllipsis();
}

bool TColumnTitleEh::GetEndEllipsis() const
{
    return FColumn->IsAssigned(cvTitleEndEllipsis) ? FEndEllipsis : DefaultEndEllipsis();
}

void TColumnTitleEh::SetEndEllipsis(bool Value)
{
    SetGuarded(FEndEllipsis, cvTitleEndEllipsis, Value);
}

TTextOrientationEh TColumnTitleEh::DefaultOrientation() const
{
    const TColumnTitleDefValuesEh* d = TitleDefaults(FColumn);
    return d ? d->GetOrientation() : tohHorizontal;
}

TTextOrientationEh TColumnTitleEh::GetOrientation() const
{
    return FColumn->IsAssigned(cvTitleOrientation) ? FOrientation : DefaultOrientation();
}

void TColumnTitleEh::SetOrientation(TTextOrientationEh Value)
{
    SetGuarded(FOrientation, cvTitleOrientation, Value);
}

bool TColumnTitleEh::DefaultTitleButton() const
{
    const TColumnTitleDefValuesEh* d = TitleDefaults(FColumn);
    return d && d->GetTitleButton();
}

bool TColumnTitleEh::GetTitleButton() const
{
    return FColumn->IsAssigned(cvTitleButton) ? FTitleButton : DefaultTitleButton();
}

bool TColumnTitleEh::DefaultToolTips() const
{
    const TColumnTitleDefValuesEh* d = TitleDefaults(FColumn);
    return d && d->GetToolTips();
}

bool TColumnTitleEh::GetToolTips() const
{
    return FColumn->IsAssigned(cvTitleToolTips) ? FToolTips : DefaultToolTips();
}

// Silent: no change report.
void TColumnTitleEh::SetToolTips(bool Value)
{
    if (FColumn->IsAssigned(cvTitleToolTips) && FToolTips == Value)
        return;
    FToolTips = Value;
    FColumn->FAssignedValues.Include(cvTitleToolTips);
}

// A column whose field is not resolved still gets a title, namely the field name set on the
// column.
String TColumnTitleEh::DefaultCaption() const
{
    TField* field = FColumn->GetField();
    return field ? field->GetDisplayName() : FColumn->GetFieldName();
}

String TColumnTitleEh::GetCaption() const
{
    return FColumn->IsAssigned(cvTitleCaption) ? FCaption : DefaultCaption();
}

void TColumnTitleEh::SetCaption(const String& Value)
{
    // An empty string set here is an own caption too: the title then stays blank and does not fall
    // back to the field's display name.
    if (FColumn->IsAssigned(cvTitleCaption) && Value == FCaption)
        return;
    FCaption = Value;
    FColumn->FAssignedValues.Include(cvTitleCaption);
    FColumn->Changed(false);
}

// The result is borrowed from the grid or the column and must not be freed or edited through this
// title.
TFont* TColumnTitleEh::DefaultFont() const
{
    TCustomDBGridEh* grid = FColumn->GetGrid();
    return grid ? grid->GetTitleFont() : FColumn->FFont.get();
}

// An unassigned font is copied anew on each read, which is how a change of the grid's title font
// gets here. Editing the returned font fires FontChanged and turns it into an own font.
TFont* TColumnTitleEh::GetFont()
{
    if (!FColumn->IsAssigned(cvTitleFont))
        RefreshDefaultFont();
    return FFont.get();
}

void TColumnTitleEh::SetFont(TFont* Value)
{
    // The flag is not set here; this relies on Assign firing the font's change event, which brings
    // FontChanged to set the flag and report.
    FFont->Assign(Value);
}

void TColumnTitleEh::RefreshDefaultFont()
{
    if (!FColumn->IsAssigned(cvTitleFont))
        CopyFontSilently(FFont.get(), DefaultFont());
}

void TColumnTitleEh::FontChanged(TObject*)
{
    FColumn->FAssignedValues.Include(cvTitleFont);
    FColumn->Changed(true);
}

// Hint, image index and sort state stay, since they have no assigned flag.
void TColumnTitleEh::RestoreDefaults()
{
    // Read first, because the loop below clears the flag.
    bool fontAssigned = FColumn->IsAssigned(cvTitleFont);
    for (TColumnEhValue v : {cvTitleColor, cvTitleCaption, cvTitleAlignment, cvTitleFont,
                             cvTitleButton, cvTitleEndEllipsis, cvTitleToolTips,
                             cvTitleOrientation})
        FColumn->FAssignedValues.Exclude(v);
    FCaption.clear();
    // Must follow the loop: while cvTitleFont is set, the refresh does nothing.
    RefreshDefaultFont();
    // True only if an own font was dropped, matching the true that FontChanged passes; changes to
    // the other values report false.
    FColumn->Changed(fontAssigned);
}

// Sort-marked columns carry SortIndex 1..n in the order they were marked;
// inside a BeginUpdate bracket (the form reader) values are stored as read.
void TColumnTitleEh::SetSortMarker(TSortMarkerEh Value)
{
    if (Value == FSortMarker)
        return;
    FSortMarker = Value;
    TCollection* collection = FColumn->GetCollection();
    if (collection && collection->GetUpdateCount() > 0)
        return;
    // Without a grid the marker is kept, but no index is given.
    TCustomDBGridEh* grid = FColumn->GetGrid();
    if (!grid)
        return;
    TDBGridColumnsEh* columns = grid->GetColumns();
    TColumnsEhList& marked = grid->GetSortMarkedColumns();
    if (grid->GetOptionsEh().Contains(dghMultiSortMarking)) {
        // Only a title without an index joins, at the end: with two columns marked, count is 2 and
        // the new index 3. A change from down to up finds an index already there and keeps its
        // place.
        if (Value != smNoneEh && FSortIndex == 0) {
            Integer count = 0;
            for (Integer i = 0; i < columns->GetCount(); ++i)
                if (columns->GetColumn(i)->GetTitle()->FSortIndex != 0)
                    ++count;
            FSortIndex = count + 1;
            marked.Add(FColumn);
        } else if (Value == smNoneEh && FSortIndex != 0) {
            // Closes the gap left behind: with indexes 1, 2 and 3, unmarking the second turns 3
            // into 2. The own index is cleared after the loop because the loop compares against
            // it.
            for (Integer i = 0; i < columns->GetCount(); ++i) {
                TColumnTitleEh* title = columns->GetColumn(i)->GetTitle();
                if (title->FSortIndex > FSortIndex)
                    --title->FSortIndex;
            }
            marked.Remove(FColumn);
            FSortIndex = 0;
        }
    } else if (Value != smNoneEh) {
        // Single mode clears the other markers first. Each nested call ends in the last branch,
        // which empties the marked list, so this column may be added only after the loop.
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            TColumnTitleEh* title = columns->GetColumn(i)->GetTitle();
            if (title != this && title->FSortMarker != smNoneEh)
                title->SetSortMarker(smNoneEh);
        }
        FSortIndex = 1;
        marked.Clear();
        marked.Add(FColumn);
    } else {
        FSortIndex = 0;
        marked.Clear();
    }
    FColumn->Changed(false);
}

void TColumnTitleEh::SetSortIndex(Integer Value)
{
    // Negative values count as 0.
    Value = std::max(0, Value);
    if (Value == FSortIndex)
        return;
    TCollection* collection = FColumn->GetCollection();
    if (collection && collection->GetUpdateCount() > 0) {
        FSortIndex = Value;
        return;
    }
    TCustomDBGridEh* grid = FColumn->GetGrid();
    // Outside a bracket an index can only be exchanged, not removed; clearing the marker through
    // SetSortMarker is what takes it back to 0.
    if (!grid || FSortMarker == smNoneEh || Value == 0)
        return;
    TDBGridColumnsEh* columns = grid->GetColumns();
    // Looks for the title that holds the wanted index and swaps with it, so the numbers stay
    // without gaps. With A=1, B=2 and C=3, setting C to 1 gives C=1, B=2 and A=3. An index that no
    // title holds, such as 4 here, changes nothing.
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnTitleEh* other = columns->GetColumn(i)->GetTitle();
        if (other->FSortIndex != Value)
            continue;
        TColumnsEhList& marked = grid->GetSortMarkedColumns();
        // Both positions are taken before either entry is overwritten; searching after the first
        // SetColumn would find the wrong place.
        Integer a = marked.IndexOf(FColumn), b = marked.IndexOf(other->FColumn);
        other->FSortIndex = FSortIndex;
        FSortIndex = Value;
        // The list follows the index order, so its two entries are exchanged as well, provided
        // both columns are in it.
        if (a >= 0 && b >= 0) {
            marked.SetColumn(a, other->FColumn);
            marked.SetColumn(b, FColumn);
        }
        FColumn->Changed(false);
        return;
    }
}

// Steps from none to down to up. After up the marker goes away if KeepOthers is set; otherwise it
// returns to down, so a title stepped alone stays marked.
void TColumnTitleEh::SetNextSortMarkerValue(bool KeepOthers)
{
    // Runs before the own marker moves. With several columns marked, clearing the title with index
    // 1 lowers this one from 2 to 1, and a title not yet marked finds no others and gets index 1.
    if (!KeepOthers)
        if (TCustomDBGridEh* grid = FColumn->GetGrid())
            for (Integer i = 0; i < grid->GetColumns()->GetCount(); ++i) {
                TColumnTitleEh* title = grid->GetColumns()->GetColumn(i)->GetTitle();
                if (title != this)
                    title->SetSortMarker(smNoneEh);
            }
    switch (FSortMarker) {
    case smNoneEh:
        SetSortMarker(smDownEh);
        break;
    case smDownEh:
        SetSortMarker(smUpEh);
        break;
    default:
        SetSortMarker(KeepOthers ? smNoneEh : smDownEh);
        break;
    }
}

// Gives up parts of the marking as the column narrows. With a number 6 wide the full width is 16 +
// 6 = 22. A column 20 wide leaves room for 16, so 14 is taken off and 8 remains. A column 10 wide
// leaves only 6, so a further 6 + 2 goes and the result is 0.
Integer TColumnTitleEh::GetSortMarkingWidth()
{
    if (FSortIndex == 0)
        return 0;
    Integer w = 16, n = 0;
    TCustomDBGridEh* grid = FColumn->GetGrid();
    // The number is measured only when more than one column is marked; for a single one n stays 0
    // and the steps are 16, 2 and 0.
    if (grid && grid->GetSortMarkedColumns().GetCount() > 1) {
        // The canvas needs a device context for measuring; it is borrowed until the end of this
        // block.
        TCustomDBGridEh::TBorrowedDC dc(grid);
        if (TFont* font = DBGridEhSortMarkerFont())
            grid->GetCanvas()->GetFont()->Assign(font);
        n = grid->GetCanvas()->TextWidth(IntToStr(FSortIndex));
        w += n;
    }
    Integer room = FColumn->GetWidth() - 4;
    if (room < w)
        w -= 14;
    if (room < w)
        w -= n + 2;
    return w;
}

void TColumnTitleEh::SetTitleButton(bool Value)
{
    SetGuarded(FTitleButton, cvTitleButton, Value);
}

// There is no equality test, so setting the same index again still lays the grid out.
void TColumnTitleEh::SetImageIndex(Integer Value)
{
    FImageIndex = Value;
    if (TCustomDBGridEh* grid = FColumn->GetGrid())
        grid->LayoutChanged();
}

// ---- TColumnFooterEh -----------------------------------------------------------------------------

TColumnFooterEh::TColumnFooterEh(TCollection* Collection)
    : TCollectionItem(Collection),
      FColumn(Collection ? static_cast<TColumnFootersEh*>(Collection)->GetColumn() : nullptr),
      FFont(std::make_unique<TFont>())
{
    // The cast above is unchecked, so a collection passed in must be a TColumnFootersEh. A null
    // one gives a footer without a column, which is why the methods test FColumn.
    FFont->OnChange = TNotifyEvent(this, &TColumnFooterEh::FontChanged);
}

TColumnFooterEh::TColumnFooterEh(TColumnEh* AColumn)
    : TCollectionItem(nullptr), FColumn(AColumn), FFont(std::make_unique<TFont>())
{
    // Such a footer belongs to no collection, so its changes reach the grid through the second
    // branch of Changed.
    FFont->OnChange = TNotifyEvent(this, &TColumnFooterEh::FontChanged);
}

TColumnFooterEh::~TColumnFooterEh()
{
    if (TCustomDBGridEh* grid = FColumn ? FColumn->GetGrid() : nullptr)
        grid->InvalidateFooter();
    delete FDBSum; // leaves the sum list
}

void TColumnFooterEh::Publish(TPublisher<TColumnFooterEh>& p)
{
    STATION_PROPERTY(p, Alignment).Stored([](const TColumnFooterEh& f) {
        return f.FAssignedValues.Contains(cvFooterAlignment) &&
               f.FAlignment != f.DefaultAlignment();
    });
    STATION_PROPERTY(p, Color)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored([](const TColumnFooterEh& f) {
            return f.FAssignedValues.Contains(cvFooterColor) && f.FColor != f.DefaultColor();
        });
    STATION_PROPERTY(p, DisplayFormat).Stored(true);
    STATION_PROPERTY(p, EndEllipsis).Default(false);
    STATION_PROPERTY(p, FieldName).Stored(true);
    p.Property("Font", &TColumnFooterEh::GetFont, &TColumnFooterEh::SetFont)
        .Stored([](const TColumnFooterEh& f) { return f.IsFontAssigned(); });
    STATION_PROPERTY(p, ToolTips).Stored([](const TColumnFooterEh& f) {
        return f.FAssignedValues.Contains(cvFooterToolTips) && f.FToolTips;
    });
    STATION_PROPERTY(p, Value).Stored(true);
    STATION_PROPERTY(p, ValueType).Default(fvtNon);
    STATION_PROPERTY(p, WordWrap).Default(false);
}

void TColumnFooterEh::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TColumnFooterEh*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    // Alignment, color and font are copied only when the source has its own; the values from the
    // ellipsis on are copied in any case.
    if (src->FAssignedValues.Contains(cvFooterAlignment))
        SetAlignment(src->GetAlignment());
    if (src->FAssignedValues.Contains(cvFooterColor))
        SetColor(src->GetColor());
    if (src->IsFontAssigned())
        SetFont(src->FFont.get());
    SetEndEllipsis(src->FEndEllipsis);
    // This setter and SetFieldName each update the sum item, so after both it matches the copied
    // type and field.
    SetValueType(src->FValueType);
    SetFieldName(src->FFieldName);
    SetValue(src->FValue);
    SetWordWrap(src->FWordWrap);
    SetDisplayFormat(src->FDisplayFormat);
    // Copies the setting in effect, so the target gets an own value even if the source followed
    // the grid.
    SetToolTips(src->GetToolTips());
}

// The own value comes first, then the grid's footer default, and false without a grid.
bool TColumnFooterEh::GetToolTips() const
{
    if (FAssignedValues.Contains(cvFooterToolTips))
        return FToolTips;
    TCustomDBGridEh* grid = FColumn ? FColumn->GetGrid() : nullptr;
    return grid && grid->GetColumnDefValues()->GetFooter()->GetToolTips();
}

// No change is reported, so nothing repaints for this value.
void TColumnFooterEh::SetToolTips(bool Value)
{
    FToolTips = Value;
    FAssignedValues.Include(cvFooterToolTips);
}

// A footer in a collection reports through it and arrives at TColumnFootersEh::Update, so a
// BeginUpdate bracket can hold the repaint back. A footer on its own repaints the grid directly.
void TColumnFooterEh::Changed()
{
    if (GetCollection())
        TCollectionItem::Changed(false);
    else if (TCustomDBGridEh* grid = FColumn ? FColumn->GetGrid() : nullptr)
        grid->Invalidate();
}

// The default comes from the field; an alignment set on the column itself does not reach the
// footer.
TAlignment TColumnFooterEh::DefaultAlignment() const
{
    TField* field = FColumn ? FColumn->GetField() : nullptr;
    return field ? field->GetAlignment() : taLeftJustify;
}

TAlignment TColumnFooterEh::GetAlignment() const
{
    return FAssignedValues.Contains(cvFooterAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnFooterEh::SetAlignment(TAlignment Value)
{
    if (FAssignedValues.Contains(cvFooterAlignment) && Value == FAlignment)
        return;
    FAlignment = Value;
    FAssignedValues.Include(cvFooterAlignment);
    Changed();
}

TColor TColumnFooterEh::DefaultColor() const
{
    TCustomDBGridEh* grid = FColumn ? FColumn->GetGrid() : nullptr;
    return grid ? grid->GetFooterColor() : clWindow;
}

TColor TColumnFooterEh::GetColor() const
{
    return FAssignedValues.Contains(cvFooterColor) ? FColor : DefaultColor();
}

void TColumnFooterEh::SetColor(TColor Value)
{
    if (FAssignedValues.Contains(cvFooterColor) && Value == FColor)
        return;
    FColor = Value;
    FAssignedValues.Include(cvFooterColor);
    Changed();
}

// While no own font is set, the grid's footer font is copied in on each read, without marking it
// as assigned. Without a grid the font stays as it was.
TFont* TColumnFooterEh::GetFont()
{
    if (!IsFontAssigned() && FColumn && FColumn->GetGrid())
        CopyFontSilently(FFont.get(), FColumn->GetGrid()->GetFooterFont());
    return FFont.get();
}

void TColumnFooterEh::SetFont(TFont* Value)
{
    // As with titles, the assigned flag comes from FontChanged, which the font's change event
    // calls.
    FFont->Assign(Value);
}

void TColumnFooterEh::FontChanged(TObject*)
{
    FAssignedValues.Include(cvFooterFont);
    Changed();
}

void TColumnFooterEh::SetDisplayFormat(const String& Value)
{
    if (Value == FDisplayFormat)
        return;
    FDisplayFormat = Value;
    Changed();
}

void TColumnFooterEh::SetWordWrap(bool Value)
{
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    Changed();
}

void TColumnFooterEh::SetEndEllipsis(bool Value)
{
    if (Value == FEndEllipsis)
        return;
    FEndEllipsis = Value;
    Changed();
}

void TColumnFooterEh::SetValue(const String& Value)
{
    if (Value == FValue)
        return;
    FValue = Value;
    Changed();
}

void TColumnFooterEh::SetFieldName(const String& Value)
{
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    // Comes before Changed, so the repaint is asked for once the sum item already has the new
    // field.
    EnsureSumValue();
    Changed();
}

void TColumnFooterEh::SetValueType(TFooterValueType Value)
{
    if (Value == FValueType)
        return;
    FValueType = Value;
    EnsureSumValue();
    Changed();
}

// A sum, average or count owns one item of the grid's sum list and keeps
// it in step; other types free it.
void TColumnFooterEh::EnsureSumValue()
{
    TCustomDBGridEh* grid = FColumn ? FColumn->GetGrid() : nullptr;
    // Without a grid there is no sum list to join; the item is created by a later call made when
    // the column has its grid.
    if (!grid)
        return;
    bool aggregate = FValueType == fvtSum || FValueType == fvtAvg || FValueType == fvtCount;
    if (!FDBSum) {
        if (!aggregate)
            return;
        TDBSumCollection* sums = grid->GetSumList()->GetSumCollection();
        // The bracket holds back the collection's updates until the new item has its operation and
        // field, so it is not reported half set up. Each path below ends it exactly once.
        sums->BeginUpdate();
        try {
            FDBSum = static_cast<TDBSum*>(sums->Add());
            if (FValueType == fvtCount)
                FDBSum->SetGroupOperation(goCount);
        } catch (...) {
            sums->EndUpdate();
            throw;
        }
        // A count needs no field name, so the item is already complete.
        if (FValueType == fvtCount) {
            sums->EndUpdate();
            return;
        }
        try {
            SetUpSum();
        } catch (...) {
            sums->EndUpdate();
            throw;
        }
        sums->EndUpdate();
        return;
    }
    if (!aggregate) {
        // The pointer is cleared before the delete, so anything the deletion sets off finds no
        // link to the dying item.
        TDBSum* sum = FDBSum;
        FDBSum = nullptr;
        delete sum;
        return;
    }
    // An existing item is kept and only redirected: going from fvtSum to fvtAvg changes its
    // operation without a new item.
    SetUpSum();
}

// Needs FDBSum and FColumn to be set; EnsureSumValue makes sure of both.
void TColumnFooterEh::SetUpSum()
{
    if (FValueType == fvtCount) {
        FDBSum->SetGroupOperation(goCount);
        // Drops the field name that an earlier sum or average may have left.
        FDBSum->SetFieldName(String());
        return;
    }
    FDBSum->SetGroupOperation(FValueType == fvtSum ? goSum : goAvg);
    // The footer's own field name wins over the column's. In a column on Price, an empty name sums
    // Price, while the name Total sums Total.
    FDBSum->SetFieldName(FFieldName.empty() ? FColumn->GetFieldName() : FFieldName);
}

TColumnFootersEh::TColumnFootersEh(TColumnEh* AColumn, TCollectionItemClass FooterClass)
    : TCollection(FooterClass), FColumn(AColumn)
{
}

TPersistent* TColumnFootersEh::GetOwner() const
{
    return FColumn;
}

void TColumnFootersEh::Update(TCollectionItem*)
{
    // The changed item is not looked at; the whole grid is repainted.
    if (TCustomDBGridEh* grid = FColumn->GetGrid())
        grid->Invalidate();
}

// ---- TColumnDefValuesEh ----------------------------------------------------------------------------

TColumnDefValuesEh::TColumnDefValuesEh(TCustomDBGridEh* AGrid)
    : FGrid(AGrid), FTitle(std::make_unique<TColumnTitleDefValuesEh>(this)),
      FFooter(std::make_unique<TColumnFooterDefValuesEh>())
{
}

TColumnDefValuesEh::~TColumnDefValuesEh() = default;

void TColumnDefValuesEh::Publish(TPublisher<TColumnDefValuesEh>& p)
{
    using D = TColumnDefValuesEh;
    // Publishes one bool member. With a setter given, loading a value goes through it and repaints
    // the grid on a change; with nullptr the value is just stored, and nothing repaints.
    auto flag = [&p](const char* Name, bool D::*Field, void (D::*Setter)(bool)) {
        p.Property(
             Name, [Field](D& d) { return d.*Field; },
             [Field, Setter](D& d, const bool& v) {
                 if (Setter)
                     (d.*Setter)(v);
                 else
                     d.*Field = v;
             })
            .Default(false);
    };
    flag("AlwaysShowEditButton", &D::AlwaysShowEditButton, &D::SetAlwaysShowEditButton);
    flag("AutoDropDown", &D::AutoDropDown, nullptr);
    flag("DblClickNextVal", &D::DblClickNextVal, nullptr);
    flag("DropDownShowTitles", &D::DropDownShowTitles, nullptr);
    flag("DropDownSizing", &D::DropDownSizing, nullptr);
    flag("EndEllipsis", &D::EndEllipsis, &D::SetEndEllipsis);
    STATION_PROPERTY(p, Footer);
    flag("HighlightRequired", &D::HighlightRequired, &D::SetHighlightRequired);
    p.Property(
         "Layout", [](D& d) { return d.Layout; },
         [](D& d, const TTextLayout& v) { d.SetLayout(v); })
        .Default(tlTop);
    STATION_PROPERTY(p, Title);
    flag("ToolTips", &D::ToolTips, nullptr);
}

// Layout, HighlightRequired and Footer stay as they are.
void TColumnDefValuesEh::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TColumnDefValuesEh*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    // Copies into the existing title object, so pointers handed out by GetTitle stay valid.
    FTitle->Assign(src->FTitle.get());
    // These two go through their setters to repaint the grid; the plain flags below are stored
    // without any notice.
    SetAlwaysShowEditButton(src->AlwaysShowEditButton);
    SetEndEllipsis(src->EndEllipsis);
    AutoDropDown = src->AutoDropDown;
    DblClickNextVal = src->DblClickNextVal;
    ToolTips = src->ToolTips;
    DropDownSizing = src->DropDownSizing;
    DropDownShowTitles = src->DropDownShowTitles;
}

namespace {

// Repaints only on a real change, and without a grid just stores the value. Field is a reference
// to the member, so one helper serves all four setters.
template <typename T> void SetRepainting(TCustomDBGridEh* Grid, T& Field, const T& Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (Grid)
        Grid->Invalidate();
}

} // namespace

void TColumnDefValuesEh::SetAlwaysShowEditButton(bool Value)
{
    SetRepainting(FGrid, AlwaysShowEditButton, Value);
}

void TColumnDefValuesEh::SetEndEllipsis(bool Value)
{
    SetRepainting(FGrid, EndEllipsis, Value);
}

void TColumnDefValuesEh::SetLayout(TTextLayout Value)
{
    SetRepainting(FGrid, Layout, Value);
}

void TColumnDefValuesEh::SetHighlightRequired(bool Value)
{
    SetRepainting(FGrid, HighlightRequired, Value);
}

// ---- TColumnTitleDefValuesEh ------------------------------------------------------------

void TColumnTitleDefValuesEh::Publish(TPublisher<TColumnTitleDefValuesEh>& p)
{
    // Stored only when assigned and different from the computed default, which itself depends on
    // the grid's multi-title setting.
    STATION_PROPERTY(p, Alignment).Stored([](const TColumnTitleDefValuesEh& d) {
        return d.FAssignedValues.Contains(cvdpTitleAlignmentEh) &&
               d.FAlignment != d.DefaultAlignment();
    });
    STATION_PROPERTY(p, Color)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored([](const TColumnTitleDefValuesEh& d) {
            return d.FAssignedValues.Contains(cvdpTitleColorEh) && d.FColor != d.DefaultColor();
        });
    STATION_PROPERTY(p, EndEllipsis).Default(false);
    STATION_PROPERTY(p, Orientation).Default(tohHorizontal);
    STATION_PROPERTY(p, TitleButton).Default(false);
    STATION_PROPERTY(p, ToolTips).Default(false);
}

void TColumnTitleDefValuesEh::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TColumnTitleDefValuesEh*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    // An unassigned alignment or color in the source leaves the target's value alone, so the
    // target can go on following its own grid.
    if (src->FAssignedValues.Contains(cvdpTitleAlignmentEh))
        SetAlignment(src->GetAlignment());
    if (src->FAssignedValues.Contains(cvdpTitleColorEh))
        SetColor(src->GetColor());
    SetEndEllipsis(src->FEndEllipsis);
    // Button and tooltips are stored directly, with no repaint of their own.
    FTitleButton = src->FTitleButton;
    FToolTips = src->FToolTips;
    SetOrientation(src->FOrientation);
}

// Null when there are no owning defaults or they have no grid; the defaults then fall back to
// fixed values and the setters only store.
TCustomDBGridEh* TColumnTitleDefValuesEh::Grid() const
{
    return FColumnDefValues ? FColumnDefValues->GetGrid() : nullptr;
}

// Switching the grid to multi-titles centers the titles for which neither the title nor these
// defaults have an alignment assigned.
TAlignment TColumnTitleDefValuesEh::DefaultAlignment() const
{
    TCustomDBGridEh* grid = Grid();
    return grid && grid->GetUseMultiTitle() ? taCenter : taLeftJustify;
}

// The second step of the lookup: a title without its own alignment asks here, and if none is
// assigned here either, DefaultAlignment decides.
TAlignment TColumnTitleDefValuesEh::GetAlignment() const
{
    return FAssignedValues.Contains(cvdpTitleAlignmentEh) ? FAlignment : DefaultAlignment();
}

void TColumnTitleDefValuesEh::SetAlignment(TAlignment Value)
{
    if (FAssignedValues.Contains(cvdpTitleAlignmentEh) && Value == FAlignment)
        return;
    FAlignment = Value;
    FAssignedValues.Include(cvdpTitleAlignmentEh);
    // Alignment and orientation lay the grid out again, while color and ellipsis only repaint it.
    if (TCustomDBGridEh* grid = Grid())
        grid->LayoutChanged();
}

// Titles with no color assigned at either level follow the grid's fixed color, read on each call.
TColor TColumnTitleDefValuesEh::DefaultColor() const
{
    TCustomDBGridEh* grid = Grid();
    return grid ? grid->GetFixedColor() : clBtnFace;
}

TColor TColumnTitleDefValuesEh::GetColor() const
{
    return FAssignedValues.Contains(cvdpTitleColorEh) ? FColor : DefaultColor();
}

void TColumnTitleDefValuesEh::SetColor(TColor Value)
{
    if (FAssignedValues.Contains(cvdpTitleColorEh) && Value == FColor)
        return;
    FColor = Value;
    FAssignedValues.Include(cvdpTitleColorEh);
    if (TCustomDBGridEh* grid = Grid())
        grid->Invalidate();
}

void TColumnTitleDefValuesEh::SetEndEllipsis(bool Value)
{
    if (Value == FEndEllipsis)
        return;
    FEndEllipsis = Value;
    if (TCustomDBGridEh* grid = Grid())
        grid->Invalidate();
}

void TColumnTitleDefValuesEh::SetOrientation(TTextOrientationEh Value)
{
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    if (TCustomDBGridEh* grid = Grid())
        grid->LayoutChanged();
}

// ---- TColumnFooterDefValuesEh -----------------------------------------------------------

void TColumnFooterDefValuesEh::Publish(TPublisher<TColumnFooterDefValuesEh>& p)
{
    STATION_PROPERTY(p, ToolTips).Default(false);
}

void TColumnFooterDefValuesEh::Assign(TPersistent* Source)
{
    // A null source fails the cast as well and goes to the inherited Assign.
    if (auto* src = dynamic_cast<TColumnFooterDefValuesEh*>(Source))
        FToolTips = src->FToolTips;
    else
        inherited::Assign(Source);
}

// ---- TColumnsEhList ----------------------------------------------------------------------------------

TColumnEh* TColumnsEhList::GetColumn(Integer Index) const
{
    // With three items, 0 to 2 pass, while -1 and 3 raise EListError. The test has to come before
    // the cast to size_t, which would turn -1 into a huge index.
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format(SListIndexError, {Index}));
    return FItems[static_cast<std::size_t>(Index)];
}

void TColumnsEhList::SetColumn(Integer Index, TColumnEh* Value)
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format(SListIndexError, {Index}));
    // Replaces the entry without looking for duplicates, so a swap may hold the same column twice
    // between its two calls.
    FItems[static_cast<std::size_t>(Index)] = Value;
}

// Answers the first match, or -1 when the column is not in the list.
Integer TColumnsEhList::IndexOf(const TColumnEh* Column) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Column);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TColumnsEhList::Remove(const TColumnEh* Column)
{
    Integer i = IndexOf(Column);
    // A column that is not in the list is ignored.
    if (i >= 0)
        Delete(i);
}

void TColumnsEhList::Delete(Integer Index)
{
    // Called only for its range check: a bad index raises EListError here, before erase would get
    // an iterator outside the list.
    GetColumn(Index);
    FItems.erase(FItems.begin() + Index);
}
