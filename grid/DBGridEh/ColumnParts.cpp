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
    if (!Source || Source == Font)
        return;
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
    FFont->Assign(DefaultFont());
    FFont->OnChange = TNotifyEvent(this, &TColumnTitleEh::FontChanged);
}

TColumnTitleEh::~TColumnTitleEh() = default;

void TColumnTitleEh::Publish(TPublisher<TColumnTitleEh>& p)
{
    p.Property("Caption", &TColumnTitleEh::GetCaption, &TColumnTitleEh::SetCaption)
        .Stored([](const TColumnTitleEh& t) {
            return t.FColumn->IsAssigned(cvTitleCaption) && t.FCaption != t.DefaultCaption();
        });
    p.Property("Font", &TColumnTitleEh::GetFont, &TColumnTitleEh::SetFont)
        .Stored([](const TColumnTitleEh& t) { return t.FColumn->IsAssigned(cvTitleFont); });
    STATION_PROPERTY(p, Hint).Default(String());
    STATION_PROPERTY(p, ImageIndex).Default(-1);
    STATION_PROPERTY(p, SortIndex).Default(0);
    STATION_PROPERTY(p, SortMarker).Default(smNoneEh);
    STATION_PROPERTY(p, TitleButton).Default(false);
}

void TColumnTitleEh::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TColumnTitleEh*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    if (src->FColumn->IsAssigned(cvTitleCaption))
        SetCaption(src->GetCaption());
    if (src->FColumn->IsAssigned(cvTitleFont))
        SetFont(src->GetFont());
    FTitleButton = src->FTitleButton;
    FImageIndex = src->FImageIndex;
    FHint = src->FHint;
    FSortMarker = src->FSortMarker;
    FSortIndex = src->FSortIndex;
}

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
    if (FColumn->IsAssigned(cvTitleCaption) && Value == FCaption)
        return;
    FCaption = Value;
    FColumn->FAssignedValues.Include(cvTitleCaption);
    FColumn->Changed(false);
}

TFont* TColumnTitleEh::DefaultFont() const
{
    TCustomDBGridEh* grid = FColumn->GetGrid();
    return grid ? grid->GetTitleFont() : FColumn->FFont.get();
}

TFont* TColumnTitleEh::GetFont()
{
    if (!FColumn->IsAssigned(cvTitleFont))
        RefreshDefaultFont();
    return FFont.get();
}

void TColumnTitleEh::SetFont(TFont* Value)
{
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

void TColumnTitleEh::RestoreDefaults()
{
    bool fontAssigned = FColumn->IsAssigned(cvTitleFont);
    for (TColumnEhValue v : {cvTitleColor, cvTitleCaption, cvTitleAlignment, cvTitleFont,
                             cvTitleButton, cvTitleEndEllipsis, cvTitleToolTips,
                             cvTitleOrientation})
        FColumn->FAssignedValues.Exclude(v);
    FCaption.clear();
    RefreshDefaultFont();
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
    TCustomDBGridEh* grid = FColumn->GetGrid();
    if (!grid)
        return;
    TDBGridColumnsEh* columns = grid->GetColumns();
    TColumnsEhList& marked = grid->GetSortMarkedColumns();
    if (grid->GetOptionsEh().Contains(dghMultiSortMarking)) {
        if (Value != smNoneEh && FSortIndex == 0) {
            Integer count = 0;
            for (Integer i = 0; i < columns->GetCount(); ++i)
                if (columns->GetColumn(i)->GetTitle()->FSortIndex != 0)
                    ++count;
            FSortIndex = count + 1;
            marked.Add(FColumn);
        } else if (Value == smNoneEh && FSortIndex != 0) {
            for (Integer i = 0; i < columns->GetCount(); ++i) {
                TColumnTitleEh* title = columns->GetColumn(i)->GetTitle();
                if (title->FSortIndex > FSortIndex)
                    --title->FSortIndex;
            }
            marked.Remove(FColumn);
            FSortIndex = 0;
        }
    } else if (Value != smNoneEh) {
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
    Value = std::max(0, Value);
    if (Value == FSortIndex)
        return;
    TCollection* collection = FColumn->GetCollection();
    if (collection && collection->GetUpdateCount() > 0) {
        FSortIndex = Value;
        return;
    }
    TCustomDBGridEh* grid = FColumn->GetGrid();
    if (!grid || FSortMarker == smNoneEh || Value == 0)
        return;
    TDBGridColumnsEh* columns = grid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnTitleEh* other = columns->GetColumn(i)->GetTitle();
        if (other->FSortIndex != Value)
            continue;
        TColumnsEhList& marked = grid->GetSortMarkedColumns();
        Integer a = marked.IndexOf(FColumn), b = marked.IndexOf(other->FColumn);
        other->FSortIndex = FSortIndex;
        FSortIndex = Value;
        if (a >= 0 && b >= 0) {
            marked.SetColumn(a, other->FColumn);
            marked.SetColumn(b, FColumn);
        }
        FColumn->Changed(false);
        return;
    }
}

void TColumnTitleEh::SetNextSortMarkerValue(bool KeepOthers)
{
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

Integer TColumnTitleEh::GetSortMarkingWidth()
{
    if (FSortIndex == 0)
        return 0;
    Integer w = 16, n = 0;
    TCustomDBGridEh* grid = FColumn->GetGrid();
    if (grid && grid->GetSortMarkedColumns().GetCount() > 1) {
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
    if (FColumn->IsAssigned(cvTitleButton) && Value == FTitleButton)
        return;
    FTitleButton = Value;
    FColumn->FAssignedValues.Include(cvTitleButton);
    FColumn->Changed(false);
}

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
    FFont->OnChange = TNotifyEvent(this, &TColumnFooterEh::FontChanged);
}

TColumnFooterEh::TColumnFooterEh(TColumnEh* AColumn)
    : TCollectionItem(nullptr), FColumn(AColumn), FFont(std::make_unique<TFont>())
{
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
    STATION_PROPERTY(p, DisplayFormat).Default(String());
    STATION_PROPERTY(p, EndEllipsis).Default(false);
    STATION_PROPERTY(p, FieldName).Default(String());
    STATION_PROPERTY(p, WordWrap).Default(false);
    p.Property("Font", &TColumnFooterEh::GetFont, &TColumnFooterEh::SetFont)
        .Stored([](const TColumnFooterEh& f) { return f.IsFontAssigned(); });
    STATION_PROPERTY(p, Value).Default(String());
    STATION_PROPERTY(p, ValueType).Default(fvtNon);
}

void TColumnFooterEh::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TColumnFooterEh*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    FAssignedValues = src->FAssignedValues;
    FAlignment = src->FAlignment;
    FColor = src->FColor;
    if (src->IsFontAssigned())
        FFont->Assign(src->FFont.get());
    FValue = src->FValue;
    FFieldName = src->FFieldName;
    FDisplayFormat = src->FDisplayFormat;
    FWordWrap = src->FWordWrap;
    FEndEllipsis = src->FEndEllipsis;
    SetValueType(src->FValueType);
}

void TColumnFooterEh::Changed()
{
    if (GetCollection())
        TCollectionItem::Changed(false);
    else if (TCustomDBGridEh* grid = FColumn ? FColumn->GetGrid() : nullptr)
        grid->Invalidate();
}

TAlignment TColumnFooterEh::GetAlignment() const
{
    if (FAssignedValues.Contains(cvFooterAlignment) || !FColumn)
        return FAlignment;
    return const_cast<TColumnEh*>(FColumn)->GetAlignment();
}

void TColumnFooterEh::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    FAssignedValues.Include(cvFooterAlignment);
    Changed();
}

TColor TColumnFooterEh::GetColor() const
{
    if (FAssignedValues.Contains(cvFooterColor) || !FColumn || !FColumn->GetGrid())
        return FColor;
    return FColumn->GetGrid()->GetFooterColor();
}

void TColumnFooterEh::SetColor(TColor Value)
{
    FColor = Value;
    FAssignedValues.Include(cvFooterColor);
    Changed();
}

TFont* TColumnFooterEh::GetFont()
{
    if (!IsFontAssigned() && FColumn && FColumn->GetGrid())
        CopyFontSilently(FFont.get(), FColumn->GetGrid()->GetFooterFont());
    return FFont.get();
}

void TColumnFooterEh::SetFont(TFont* Value)
{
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
    if (!grid)
        return;
    bool aggregate = FValueType == fvtSum || FValueType == fvtAvg || FValueType == fvtCount;
    if (!FDBSum) {
        if (!aggregate)
            return;
        TDBSumCollection* sums = grid->GetSumList()->GetSumCollection();
        sums->BeginUpdate();
        try {
            FDBSum = static_cast<TDBSum*>(sums->Add());
            if (FValueType == fvtCount)
                FDBSum->SetGroupOperation(goCount);
        } catch (...) {
            sums->EndUpdate();
            throw;
        }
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
        TDBSum* sum = FDBSum;
        FDBSum = nullptr;
        delete sum;
        return;
    }
    SetUpSum();
}

void TColumnFooterEh::SetUpSum()
{
    if (FValueType == fvtCount) {
        FDBSum->SetGroupOperation(goCount);
        FDBSum->SetFieldName(String());
        return;
    }
    FDBSum->SetGroupOperation(FValueType == fvtSum ? goSum : goAvg);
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
    if (TCustomDBGridEh* grid = FColumn->GetGrid())
        grid->Invalidate();
}

// ---- TColumnDefValuesEh ----------------------------------------------------------------------------

void TColumnDefValuesEh::Publish(TPublisher<TColumnDefValuesEh>& p)
{
    p.Property("AlwaysShowEditButton", &TColumnDefValuesEh::AlwaysShowEditButton).Default(false);
    p.Property("AutoDropDown", &TColumnDefValuesEh::AutoDropDown).Default(false);
    p.Property("DblClickNextVal", &TColumnDefValuesEh::DblClickNextVal).Default(false);
    p.Property("DropDownShowTitles", &TColumnDefValuesEh::DropDownShowTitles).Default(false);
    p.Property("DropDownSizing", &TColumnDefValuesEh::DropDownSizing).Default(false);
    p.Property("EndEllipsis", &TColumnDefValuesEh::EndEllipsis).Default(false);
    p.Property("HighlightRequired", &TColumnDefValuesEh::HighlightRequired).Default(false);
    p.Property("Layout", &TColumnDefValuesEh::Layout).Default(tlTop);
    p.Property("ToolTips", &TColumnDefValuesEh::ToolTips).Default(false);
}

void TColumnDefValuesEh::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TColumnDefValuesEh*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    AlwaysShowEditButton = src->AlwaysShowEditButton;
    AutoDropDown = src->AutoDropDown;
    DblClickNextVal = src->DblClickNextVal;
    DropDownShowTitles = src->DropDownShowTitles;
    DropDownSizing = src->DropDownSizing;
    EndEllipsis = src->EndEllipsis;
    HighlightRequired = src->HighlightRequired;
    ToolTips = src->ToolTips;
    Layout = src->Layout;
    if (FGrid)
        FGrid->Invalidate();
}

// ---- TColumnsEhList ----------------------------------------------------------------------------------

TColumnEh* TColumnsEhList::GetColumn(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format(SListIndexError, {Index}));
    return FItems[static_cast<std::size_t>(Index)];
}

void TColumnsEhList::SetColumn(Integer Index, TColumnEh* Value)
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format(SListIndexError, {Index}));
    FItems[static_cast<std::size_t>(Index)] = Value;
}

Integer TColumnsEhList::IndexOf(const TColumnEh* Column) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Column);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TColumnsEhList::Remove(const TColumnEh* Column)
{
    Integer i = IndexOf(Column);
    if (i >= 0)
        Delete(i);
}

void TColumnsEhList::Delete(Integer Index)
{
    GetColumn(Index);
    FItems.erase(FItems.begin() + Index);
}
