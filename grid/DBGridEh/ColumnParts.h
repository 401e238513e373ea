/*
 * Models the settings that hang off a grid column on one rule: a value counts once it has been
 * given, and until then a default stands in for it. A title or footer reaches its column through a
 * raw pointer, and the column defaults reach their grid the same way, so those pointers must stay
 * valid while the part is in use. The defaults object owns one part for titles and one for
 * footers, and its setters hand a new part to Assign on the one held. Where a getter has a
 * matching Default method, read the getter, because the field alone does not tell whether it was
 * given.
 */
#pragma once
// A column's title and footers, the column defaults of a grid, and the
// non-owning column list.

#include "grid/DBGridEh/GridParts.h"
#include "platform/graphics/ImgList.h"

#include <memory>

// A forward declaration is enough here, since the header handles columns only through pointers.
class TColumnEh;

using TGetColCellParamsEventEh =
    TDelegate<void(TObject* Sender, bool EditMode, TColCellParamsEh* Params)>;
using TColCellUpdateDataEventEh =
    TDelegate<void(TObject* Sender, String& Text, Variant& Value, bool& UseText, bool& Handled)>;

// ---- TColumnTitleEh -----------------------------------------------------------------------
// Caption and font follow the column's cvTitle... flags: the default
// caption is the field's display name (the column's FieldName without a
// field), the default font the grid's TitleFont.
class TColumnTitleEh : public TPersistent {
    STATION_CLASS(TColumnTitleEh, TPersistent)

public:
    explicit TColumnTitleEh(TColumnEh* AColumn);
    ~TColumnTitleEh() override;
    static void Publish(TPublisher<TColumnTitleEh>& p);
    void Assign(TPersistent* Source) override;

    TColumnEh* GetColumn() const { return FColumn; }
    virtual String GetCaption() const;
    virtual void SetCaption(const String& Value);
    // Can be asked for even while a caption is given, so the default stays available beside the
    // value that GetCaption reports.
    String DefaultCaption() const;
    TFont* GetFont();
    void SetFont(TFont* Value);
    TFont* DefaultFont() const;
    void RefreshDefaultFont();
    virtual void RestoreDefaults();
    TSortMarkerEh GetSortMarker() const { return FSortMarker; }
    void SetSortMarker(TSortMarkerEh Value);
    Integer GetSortIndex() const { return FSortIndex; }
    void SetSortIndex(Integer Value);
    // A title click: none -> down -> up -> down (none with KeepOthers).
    void SetNextSortMarkerValue(bool KeepOthers);
    // The room the marker takes in the title.
    Integer GetSortMarkingWidth();
    bool GetTitleButton() const;
    void SetTitleButton(bool Value);
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    const String& GetHint() const { return FHint; }
    // Only stores the text: nothing is reported to the column or the grid.
    void SetHint(const String& Value) { FHint = Value; }
    // Assigned-or-default: the grid's ColumnDefValues.Title (fixed values
    // without grid).
    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    TAlignment DefaultAlignment() const;
    TColor GetColor() const;
    void SetColor(TColor Value);
    TColor DefaultColor() const;
    bool GetEndEllipsis() const;
    void SetEndEllipsis(bool Value);
    bool DefaultEndEllipsis() const;
    TTextOrientationEh GetOrientation() const;
    void SetOrientation(TTextOrientationEh Value);
    TTextOrientationEh DefaultOrientation() const;
    bool DefaultTitleButton() const;
    bool GetToolTips() const;
    void SetToolTips(bool Value);
    bool DefaultToolTips() const;

private:
    void FontChanged(TObject* Sender);
    // The flag travels with the field because a title has no set of given values of its own; the
    // cvTitle flags belong to the column.
    template <typename T> void SetGuarded(T& Field, TColumnEhValue Flag, const T& Value);

    TColumnEh* FColumn;
    // From here on, several fields hold a value that counts only while its flag is set. Until then
    // the getter answers with the default, so reading the field directly can give a stale or
    // meaningless value.
    TAlignment FAlignment = taLeftJustify;
    TColor FColor = clBtnFace;
    bool FEndEllipsis = false;
    TTextOrientationEh FOrientation = tohHorizontal;
    bool FToolTips = false;
    String FCaption;
    // Owned by the title and freed with it.
    std::unique_ptr<TFont> FFont;
    String FHint;
    // -1 stands for no image, because 0 is already the index of the first one.
    Integer FImageIndex = -1;
    Integer FSortIndex = 0;
    TSortMarkerEh FSortMarker = smNoneEh;
    bool FTitleButton = false;
};

// ---- Footers ------------------------------------------------------------------------------
class TColumnFooterEh : public TCollectionItem {
    STATION_CLASS(TColumnFooterEh, TCollectionItem)

public:
    // A footer built this way is an item of a collection, whereas the other constructor is handed
    // its column directly.
    explicit TColumnFooterEh(TCollection* Collection);
    // The single footer of a column (in no collection).
    explicit TColumnFooterEh(TColumnEh* AColumn);
    ~TColumnFooterEh() override;
    static void Publish(TPublisher<TColumnFooterEh>& p);
    void Assign(TPersistent* Source) override;

    TColumnEh* GetColumn() const { return FColumn; }
    TFooterValueType GetValueType() const { return FValueType; }
    void SetValueType(TFooterValueType Value);
    const String& GetValue() const { return FValue; }
    void SetValue(const String& Value);
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    TFont* GetFont();
    void SetFont(TFont* Value);
    // Looks in the footer's own set of given values, not in the flags of the column as a title
    // does.
    bool IsFontAssigned() const { return FAssignedValues.Contains(cvFooterFont); }
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    // Default: the grid's ColumnDefValues.Footer.ToolTips; no change report.
    bool GetToolTips() const;
    void SetToolTips(bool Value);
    TAlignment DefaultAlignment() const;
    TColor DefaultColor() const;
    // The sum-list item behind a sum, average or count (nil for others).
    TDBSum* GetSumValue() const { return FDBSum; }
    void EnsureSumValue();

private:
    void FontChanged(TObject* Sender);
    void Changed();
    void SetUpSum();

    TColumnEh* FColumn;
    // Records which of the footer's settings were given. A setter that stores a value without its
    // flag would leave the getter on the default.
    TColumnFooterValues FAssignedValues;
    TAlignment FAlignment = taLeftJustify;
    TColor FColor = clWindow;
    // Owned by the footer; IsFontAssigned, not the presence of this object, tells whether a font
    // of its own was given.
    std::unique_ptr<TFont> FFont;
    TFooterValueType FValueType = fvtNon;
    String FValue;
    String FFieldName;
    String FDisplayFormat;
    bool FWordWrap = false;
    bool FEndEllipsis = false;
    bool FToolTips = false;
    TDBSum* FDBSum = nullptr; // owned: an item of the grid's sum list
};

// The footers of one column, kept as a collection whose items are created from the class handed to
// the constructor.
class TColumnFootersEh : public TCollection {
    STATION_CLASS(TColumnFootersEh, TCollection)

public:
    // FooterClass has to be TColumnFooterEh or a class derived from it, because GetFooter casts
    // the items without checking their type.
    TColumnFootersEh(TColumnEh* AColumn, TCollectionItemClass FooterClass);
    TPersistent* GetOwner() const override;
    TColumnEh* GetColumn() const { return FColumn; }
    TColumnFooterEh* GetFooter(Integer Index) const
    {
        return static_cast<TColumnFooterEh*>(GetItems(Index));
    }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TColumnEh* FColumn;
};

// ---- Column defaults ------------------------------------------------------------------------
class TColumnDefValuesEh;

// The titles' defaults: alignment (centred under a multi-title) and colour
// (the grid's FixedColor) follow the grid until given.
class TColumnTitleDefValuesEh : public TPersistent {
    STATION_CLASS(TColumnTitleDefValuesEh, TPersistent)

public:
    // Does nothing but keep the pointer, so it can run while the TColumnDefValuesEh that owns this
    // part is still being constructed.
    explicit TColumnTitleDefValuesEh(TColumnDefValuesEh* AColumnDefValues)
        : FColumnDefValues(AColumnDefValues)
    {
    }
    static void Publish(TPublisher<TColumnTitleDefValuesEh>& p);
    void Assign(TPersistent* Source) override;
    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    TAlignment DefaultAlignment() const;
    TColor GetColor() const;
    void SetColor(TColor Value);
    TColor DefaultColor() const;
    // Tells a given alignment or colour from one that merely equals the default, which the getters
    // cannot show.
    TColumnTitleDefValuesEhValues GetAssignedValues() const { return FAssignedValues; }
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    TTextOrientationEh GetOrientation() const { return FOrientation; }
    void SetOrientation(TTextOrientationEh Value);
    bool GetTitleButton() const { return FTitleButton; }
    // Stores the value without a report, as SetToolTips does, so a caller that needs a redraw has
    // to ask for it.
    void SetTitleButton(bool Value) { FTitleButton = Value; }
    bool GetToolTips() const { return FToolTips; }
    void SetToolTips(bool Value) { FToolTips = Value; }

private:
    // This class keeps no grid pointer; its one link outward is FColumnDefValues, whose GetGrid
    // leads to the grid.
    TCustomDBGridEh* Grid() const;

    TAlignment FAlignment = taLeftJustify;
    TColumnTitleDefValuesEhValues FAssignedValues;
    TColor FColor = clBtnFace;
    TColumnDefValuesEh* FColumnDefValues;
    bool FEndEllipsis = false;
    TTextOrientationEh FOrientation = tohHorizontal;
    bool FTitleButton = false;
    bool FToolTips = false;
};

// Holds a single plain setting and no pointer back to the grid or the defaults object, so a change
// made here notifies nobody.
class TColumnFooterDefValuesEh : public TPersistent {
    STATION_CLASS(TColumnFooterDefValuesEh, TPersistent)

public:
    static void Publish(TPublisher<TColumnFooterDefValuesEh>& p);
    void Assign(TPersistent* Source) override;
    bool GetToolTips() const { return FToolTips; }
    void SetToolTips(bool Value) { FToolTips = Value; }

private:
    bool FToolTips = false;
};

// Gathers the defaults that a grid offers its columns. Title and footer defaults sit in parts of
// their own, while the rest are public fields.
class TColumnDefValuesEh : public TPersistent {
    STATION_CLASS(TColumnDefValuesEh, TPersistent)

public:
    explicit TColumnDefValuesEh(TCustomDBGridEh* AGrid);
    ~TColumnDefValuesEh() override;
    static void Publish(TPublisher<TColumnDefValuesEh>& p);
    void Assign(TPersistent* Source) override;
    TCustomDBGridEh* GetGrid() const { return FGrid; }
    TColumnTitleDefValuesEh* GetTitle() const { return FTitle.get(); }
    // Calls Assign on the part already held instead of taking Value over. The caller keeps its
    // object, and a pointer obtained from GetTitle stays valid.
    void SetTitle(TColumnTitleDefValuesEh* Value) { FTitle->Assign(Value); }
    TColumnFooterDefValuesEh* GetFooter() const { return FFooter.get(); }
    void SetFooter(TColumnFooterDefValuesEh* Value) { FFooter->Assign(Value); }
    // These repaint the grid when they change.
    void SetAlwaysShowEditButton(bool Value);
    void SetEndEllipsis(bool Value);
    void SetLayout(TTextLayout Value);
    void SetHighlightRequired(bool Value);

    // Writing AlwaysShowEditButton, EndEllipsis, HighlightRequired or Layout directly skips the
    // repaint that its Set method brings. The other fields have no setter and are written as they
    // are.
    bool AlwaysShowEditButton = false;
    bool AutoDropDown = false;
    bool DblClickNextVal = false;
    bool DropDownShowTitles = false;
    bool DropDownSizing = false;
    bool EndEllipsis = false;
    bool HighlightRequired = false;
    bool ToolTips = false;
    TTextLayout Layout = tlTop;

private:
    TCustomDBGridEh* FGrid;
    // Must be filled for the whole life of the object, as must FFooter: SetTitle and SetFooter
    // dereference them without a test.
    std::unique_ptr<TColumnTitleDefValuesEh> FTitle;
    std::unique_ptr<TColumnFooterDefValuesEh> FFooter;
};

// Adds no behaviour to its base and takes over the base constructors; it exists as a separate
// class with its own STATION_CLASS entry.
class TDBGridEhColumnDefValuesEh : public TColumnDefValuesEh {
    STATION_CLASS(TDBGridEhColumnDefValuesEh, TColumnDefValuesEh)

public:
    using TColumnDefValuesEh::TColumnDefValuesEh;
};

// ---- TColumnsEhList ---------------------------------------------------------------------------
// A list of columns that frees none of them.
class TColumnsEhList {
public:
    Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
    // Growing fills the new places with null, so a list of 2 set to 4 ends in two null entries
    // that readers must expect. Shrinking drops entries from the end without freeing the columns.
    // Value must not be negative, because the cast would turn it into a huge size.
    void SetCount(Integer Value) { FItems.resize(static_cast<std::size_t>(Value), nullptr); }
    TColumnEh* GetColumn(Integer Index) const;
    void SetColumn(Integer Index, TColumnEh* Value);
    TColumnEh* operator[](Integer Index) const { return GetColumn(Index); }
    // Appends without looking for the column first, so adding it twice gives two entries.
    void Add(TColumnEh* Column) { FItems.push_back(Column); }
    void Clear() { FItems.clear(); }
    Integer IndexOf(const TColumnEh* Column) const;
    void Remove(const TColumnEh* Column);
    void Delete(Integer Index);

private:
    // Nothing here learns that a column was destroyed, so its entry has to be taken out before the
    // pointer goes bad.
    std::vector<TColumnEh*> FItems;
};
