// The spreadsheet automation object: application, workbooks, workbook, sheets,
// worksheet, range, font and interior, each answering its members by name
// (case-insensitive) through IDispatch.
//
// | object      | members                                                          |
// |-------------|------------------------------------------------------------------|
// | Application | Visible, DisplayAlerts, ScreenUpdating, Workbooks[(i)],          |
// |             | ActiveWorkbook, ActiveSheet, Selection, Cells[(r, c)],           |
// |             | Columns[(c)], Rows[(r)], Quit()                                  |
// | Workbooks   | Add([template]), Count, Item(i)                                  |
// | Workbook    | Sheets[(i)], Worksheets[(i)], ActiveSheet, SaveAs(file[, format])|
// |             | Save(), Close(), Saved, Name, FullName                           |
// | Sheets      | Count, Item(i)                                                   |
// | Worksheet   | Select(), Activate(), Cells[(r, c)], Columns[(c)], Rows[(r)],    |
// |             | Name, Index                                                      |
// | Range       | Select(), Activate(), Value, Value2, Font, Interior,              |
// |             | HorizontalAlignment, ColumnWidth, RowHeight, Cells(r, c), Row,   |
// |             | Column, ClearContents()                                          |
// | Font        | Name, Size, FontStyle, Bold, Italic                              |
// | Interior    | ColorIndex, Pattern, PatternColorIndex                           |
//
// Index arguments start at 1; a column may be given by its letters ("B"),
// Columns and Rows also by a span ("A:C", "2:4").
//
// Sections: the call and its checks (TCall, TAutoObject); ranges and indices;
// format properties (Font, Interior); Range; sheets and workbooks
// (Worksheet, Sheets, Workbook, Workbooks); Application.

#include "platform/devices/Spreadsheet_p.h"

#include "platform/devices/ComObj.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cmath>

namespace {

// The state of one application, shared through PAppState by the automation objects made from it.
// It holds models and never automation objects, so no ownership cycle forms through it: it goes
// away with the last object a caller still holds.
struct TAppState {
    bool Visible = false;
    bool DisplayAlerts = true;
    bool ScreenUpdating = true;
    bool HasQuit = false;
    std::vector<std::shared_ptr<TWorkbookModel>> Workbooks;
    // Null when no workbook is open. Workbooks.Add and a worksheet's Select set it, Close moves it
    // to the last workbook left, and Quit clears it.
    std::shared_ptr<TWorkbookModel> ActiveWorkbook;
    std::shared_ptr<TSheetModel> SelectionSheet; // the sheet the selection lies on
    // Means something only while SelectionSheet is set; the code that changes the sheet sets the
    // range with it.
    TRangeRef Selection;
    Integer NextBookNumber = 1;
};
using PAppState = std::shared_ptr<TAppState>;

// Folds A to Z alone and leaves other bytes as they are, so UTF-8 text such as a Chinese sheet
// name or font style passes through undamaged and the result does not depend on the locale.
String LowerAscii(const String& text)
{
    String lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

// A caller can leave an argument out by passing an empty Variant or the special "no parameter"
// value; both count as not given.
bool IsOmitted(const Variant& v)
{
    return VarIsEmpty(v) || VarIsEmptyParam(v);
}

// One late-bound call and the checks its members make of it.
struct TCall {
    // Name and Args refer to the objects of the Invoke call that built this, so a TCall must not
    // be kept after that call returns. Name keeps the caller's spelling for the error messages.
    const String& Name; // as called
    String Key;         // lower case
    Word Flags;
    const TVariantArgs& Args;
    const char* Owner;

    // Compares with the lower-case Key, so the member name given here must be written in lower
    // case or it will never match.
    bool Is(const char* member) const { return Key == member; }
    bool IsPut() const { return (Flags & DISPATCH_PROPERTYPUT) != 0; }
    // Index arguments, without the value of a put.
    std::size_t IndexCount() const
    {
        // The value of a put is the last argument. Reading Columns("A") has one argument and one
        // index, while assigning Size = 12 has one argument and no index. A put without arguments
        // counts as 0 instead of wrapping round below zero.
        return IsPut() && !Args.empty() ? Args.size() - 1 : Args.size();
    }
    bool HasIndex(std::size_t i) const { return i < IndexCount() && !IsOmitted(Args[i]); }

    // Never returns: the problem goes out as an EOleException that names the object and member, as
    // in "Font.Size: ...". The functions below rely on this to end without a return value.
    [[noreturn]] void Fail(const String& problem) const
    {
        throw EOleException(Format("%s.%s: %s", {String(Owner), Name, problem}));
    }
    void Arity(std::size_t min, std::size_t max) const
    {
        const std::size_t count = IndexCount();
        if (count < min || count > max)
            Fail(Format("takes %d to %d arguments, not %d",
                        {Integer(min), Integer(max), Integer(count)}));
        // This check is what makes Value() usable afterwards: a put that passes Arity has at least
        // one argument.
        if (IsPut() && Args.empty())
            Fail("no value to assign");
    }
    void ReadOnly() const
    {
        if (IsPut())
            Fail("the property is read-only");
    }
    // For members that are called, not assigned. It refuses a put first, so the count checked by
    // Arity is that of the plain arguments.
    void Method(std::size_t min, std::size_t max) const
    {
        if (IsPut())
            Fail("a method cannot be assigned");
        Arity(min, max);
    }
    // Needs a put that has passed Arity; on an empty argument list back() would be undefined.
    const Variant& Value() const { return Args.back(); }

    // Takes numbers and texts that convert to one. A failed conversion is swallowed here so that
    // it leaves as the same EOleException as a value of the wrong type, with the member's name in
    // it.
    double Number(const Variant& v, const char* what) const
    {
        try {
            if (VarIsNumeric(v) || VarIsStr(v))
                return v.AsDouble();
        } catch (const EVariantError&) {
        }
        Fail(Format("%s must be a number, not '%s'", {String(what), VarToStrDef(v, "?")}));
    }
    Integer WholeNumber(const Variant& v, const char* what) const
    {
        const double number = Number(v, what);
        // The test for finite comes first because NaN compares false with both bounds and would
        // slip through. The bounds are those of a 32-bit integer, so the conversion below cannot
        // overflow.
        if (!std::isfinite(number) || number < -2147483648.0 || number > 2147483647.0)
            Fail(Format("%s is out of range", {String(what)}));
        // Rounds to the nearest whole number, halves away from zero: 2.4 gives 2, 2.5 gives 3 and
        // -2.5 gives -3.
        return Integer(std::lround(number));
    }
    bool Boolean(const Variant& v, const char* what) const
    {
        try {
            return v.AsBoolean();
        } catch (const EVariantError&) {
        }
        Fail(Format("%s must be True or False", {String(what)}));
    }
    // Strict on purpose of its callers' checks: a number is refused, not turned into its text, so
    // a font or sheet name has to arrive as a string.
    String Text(const Variant& v, const char* what) const
    {
        if (!VarIsStr(v))
            Fail(Format("%s must be a text", {String(what)}));
        return v.AsString();
    }
};

// Base of the objects a caller can hold. Invoke is the single way in: it prepares the TCall,
// refuses a finished application and hands over to Dispatch, which a derived class implements with
// its own members.
class TAutoObject : public IDispatch {
public:
    explicit TAutoObject(PAppState state) : FState(std::move(state)) {}

    Variant Invoke(const String& name, Word flags, const TVariantArgs& args) final
    {
        TCall call{name, LowerAscii(name), flags, args, TypeName()};
        // The flag lies in the shared state, so after Quit even ranges and workbooks fetched
        // earlier refuse their members.
        if (FState->HasQuit)
            call.Fail("the application has quit");
        return Dispatch(call);
    }

protected:
    virtual const char* TypeName() const = 0;
    // Returns the member's result, or an empty Variant for a put; failures are thrown through the
    // call. It may take for granted that the application has not quit.
    virtual Variant Dispatch(const TCall& call) = 0;

    [[noreturn]] static void Unknown(const TCall& call) { call.Fail("no such member"); }

    PAppState FState;
};

// Makes a new wrapper at each access, so two reads of the same sheet give different objects around
// one model. Anything that must last between calls therefore belongs in the model or in TAppState,
// not in a wrapper's own fields.
template <typename T, typename... Args> Variant Object(Args&&... args)
{
    return Variant(std::shared_ptr<IDispatch>(std::make_shared<T>(std::forward<Args>(args)...)));
}

// ---- Ranges and indices ------------------------------------------------------------

// "A" .. "XFD" as 1 .. 16384; 0 when not a column name.
Integer ColumnFromLetters(const String& letters)
{
    Integer column = 0;
    for (const char c : UpperCase(letters)) {
        // The size is tested before multiplying, so a long run of letters stops here and cannot
        // overflow the integer.
        if (c < 'A' || c > 'Z' || column > SheetColumnCount)
            return 0;
        // Base 26 with digits 1 to 26 and no zero: "AB" gives 1, then 1 * 26 + 2 = 28, and "XFD"
        // gives 24, 630, 16384.
        column = column * 26 + (c - 'A' + 1);
    }
    // "XFE" comes to 16385 and is refused here, since the test in the loop only sees the value
    // before the last letter. An empty text leaves 0, which also means no column.
    return column <= SheetColumnCount ? column : 0;
}

// Returns a row from 1 to SheetRowCount or throws, so callers use the result without checking it
// again. A text such as "4" is accepted, which the halves of "2:4" depend on.
Integer RowArgument(const TCall& call, const Variant& v)
{
    const Integer row = call.WholeNumber(v, "the row");
    if (row < 1 || row > SheetRowCount)
        call.Fail(Format("row %d is outside 1 to %d", {row, SheetRowCount}));
    return row;
}

Integer ColumnArgument(const TCall& call, const Variant& v)
{
    // A text is read as letters only: "B" gives 2, but the text "2" is refused, while the number 2
    // is taken below.
    if (VarIsStr(v)) {
        const Integer column = ColumnFromLetters(Trim(v.AsString()));
        if (column == 0)
            call.Fail(Format("'%s' is not a column", {v.AsString()}));
        return column;
    }
    const Integer column = call.WholeNumber(v, "the column");
    if (column < 1 || column > SheetColumnCount)
        call.Fail(Format("column %d is outside 1 to %d", {column, SheetColumnCount}));
    return column;
}

// Columns(c) / Columns("A:C") and Rows(r) / Rows("2:4").
TRangeRef SpanArgument(const TCall& call, const Variant& v, bool columns)
{
    // Just the bounds that differ from a fresh TRangeRef are set below; the start of the other
    // direction keeps its default.
    TRangeRef range;
    range.Kind = columns ? TRangeRef::rkColumns : TRangeRef::rkRows;
    Integer first = 0, last = 0;
    if (VarIsStr(v) && v.AsString().find(':') != String::npos) {
        const String text = v.AsString();
        const std::size_t colon = text.find(':');
        // The halves become text Variants so that they pass the same checks as a single index.
        // Only the first colon splits, so "A:B:C" fails on its second half, "B:C".
        const Variant from(Trim(text.substr(0, colon))), to(Trim(text.substr(colon + 1)));
        first = columns ? ColumnArgument(call, from) : RowArgument(call, from);
        last = columns ? ColumnArgument(call, to) : RowArgument(call, to);
    } else {
        first = last = columns ? ColumnArgument(call, v) : RowArgument(call, v);
    }
    // A span may be given backwards: "C:A" gives 3 and 1, and is stored as columns 1 to 3. The
    // loops over ranges count upwards and would do nothing with reversed bounds.
    if (first > last)
        std::swap(first, last);
    if (columns) {
        range.Column1 = first;
        range.Column2 = last;
        range.Row2 = SheetRowCount;
    } else {
        range.Row1 = first;
        range.Row2 = last;
        range.Column2 = SheetColumnCount;
    }
    return range;
}

TRangeRef WholeSheet()
{
    // The order is kind, first row, first column, last row, last column, with both ends included.
    // Swapping a row with a column would still compile.
    return {TRangeRef::rkSheet, 1, 1, SheetRowCount, SheetColumnCount};
}

TRangeRef SingleCell(Integer row, Integer column)
{
    return {TRangeRef::rkCells, row, column, row, column};
}

// ---- Format properties shared by Range, Font and Interior ---------------------------

struct THorizontalCode {
    Integer Code;
    THorizontalAlignment Alignment;
};
// Several codes may stand for one alignment, so a put looks its code up here, and what is read
// back can be another code: 2 is stored as haLeft and reads as -4131.
constexpr THorizontalCode HorizontalCodes[] = {
    {1, haGeneral},         {2, haLeft},        {-4131, haLeft},     {3, haCenter},
    {-4108, haCenter},      {4, haRight},       {-4152, haRight},    {5, haFill},
    {6, haJustify},         {-4130, haJustify}, {7, haCenterAcross}, {8, haDistributed},
    {-4117, haDistributed},
};

// The reverse of the table, with one code chosen per alignment. Alignments without a case of their
// own are answered by their enum value, so that value must be the code callers expect.
Integer HorizontalCodeOf(THorizontalAlignment alignment)
{
    switch (alignment) {
    case haLeft:
        return -4131;
    case haCenter:
        return -4108;
    case haRight:
        return -4152;
    case haJustify:
        return -4130;
    case haDistributed:
        return -4117;
    default:
        return Integer(alignment);
    }
}

// Accepts 1 to 18 and the listed named constants. The pattern is stored as the code itself, so
// this is the only check between a caller's number and the cell format.
bool IsPatternCode(Integer code)
{
    static const Integer named[] = {xlNone, xlAutomatic, -4125, -4126, -4124,
                                    -4128,  -4166,       -4121, -4162};
    return (code >= 1 && code <= 18) ||
           std::find(std::begin(named), std::end(named), code) != std::end(named);
}

// Reads the value of a put, so Arity must have run. Only Interior.ColorIndex passes allowNone; a
// pattern colour can be an index or automatic, but not none.
Integer ColorIndexArgument(const TCall& call, bool allowNone)
{
    const Integer index = call.WholeNumber(call.Value(), "the colour index");
    if ((index < 1 || index > 56) && index != xlAutomatic && !(allowNone && index == xlNone))
        call.Fail(Format("%d is not a colour index (1 to 56, %d automatic%s)",
                         {index, xlAutomatic, String(allowNone ? ", -4142 none" : "")}));
    return index;
}

// "Regular", "Bold", "Italic", "Bold Italic", and the same in Chinese.
bool ParseFontStyle(const String& text, bool& bold, bool& italic)
{
    String style = Trim(LowerAscii(text));
    static const String regular[] = {"regular", "normal", "常规"};
    if (std::find(std::begin(regular), std::end(regular), style) != std::end(regular)) {
        bold = italic = false;
        return true;
    }
    // Both results are written even when the function returns false, so callers use them only
    // after true.
    bold = italic = false;
    // Removes the first occurrence of a word from the style and says whether it was there. What is
    // left at the end shows whether the text held anything else.
    const auto take = [&](const String& word) {
        const std::size_t at = style.find(word);
        if (at == String::npos)
            return false;
        style.erase(at, word.size());
        return true;
    };
    bold = take("bold") || take("加粗");
    italic = take("italic") || take("倾斜");
    // "Bold Italic" is reduced to a blank and passes, as does "Italic Bold". "Bolder" leaves "er"
    // and fails, and so does an empty text, since neither word was found.
    return (bold || italic) && Trim(style).empty();
}

// A sheet region that formats read from and write to.
class TRegionObject : public TAutoObject {
public:
    TRegionObject(PAppState state, std::shared_ptr<TSheetModel> sheet, TRangeRef range)
        : TAutoObject(std::move(state)), FSheet(std::move(sheet)), FRange(range)
    {
    }

protected:
    // The format of the range's first cell stands for the whole range when a property is read.
    TCellFormat Current() const { return FSheet->EffectiveFormat(FRange.Row1, FRange.Column1); }
    // The change carries only the properties being assigned; the optional fields left unset mark
    // those that are not part of it.
    void Change(const TCellFormat& change) { ApplyRangeFormat(*FSheet, FRange, change); }

    // Owned jointly with the workbook, so a range or font object a caller still holds keeps its
    // sheet's model alive.
    std::shared_ptr<TSheetModel> FSheet;
    TRangeRef FRange;
};

class TFontObject : public TRegionObject {
public:
    using TRegionObject::TRegionObject;

protected:
    const char* TypeName() const override { return "Font"; }
    // A read returns from within its branch and an unknown name throws, so only a put gets as far
    // as Change at the end. The same pattern serves TInteriorObject.
    Variant Dispatch(const TCall& call) override
    {
        call.Arity(0, 0);
        const TCellFormat current = Current();
        TCellFormat change;
        if (call.Is("name")) {
            // A property no format has set is answered with a default: Calibri, 11 points, not
            // bold, not italic.
            if (!call.IsPut())
                return current.FontName.value_or("Calibri");
            const String name = Trim(call.Text(call.Value(), "the font name"));
            if (name.empty() || name.size() > 255)
                call.Fail("a font name is 1 to 255 characters");
            change.FontName = name;
        } else if (call.Is("size")) {
            if (!call.IsPut())
                return current.FontSize.value_or(11.0);
            const double size = call.Number(call.Value(), "the font size");
            // Written as a negated range so that NaN, for which both comparisons are false, is
            // refused too.
            if (!(size >= 1 && size <= 409))
                call.Fail("a font size is 1 to 409 points");
            change.FontSize = size;
        } else if (call.Is("bold") || call.Is("italic")) {
            // A reference into change, so that the assignment below fills the one flag that was
            // named and leaves the other unset.
            std::optional<bool>& field = call.Is("bold") ? change.Bold : change.Italic;
            if (!call.IsPut())
                return (call.Is("bold") ? current.Bold : current.Italic).value_or(false);
            field = call.Boolean(call.Value(), "the font flag");
        } else if (call.Is("fontstyle")) {
            if (!call.IsPut()) {
                const bool bold = current.Bold.value_or(false),
                           italic = current.Italic.value_or(false);
                return String(bold && italic ? "Bold Italic"
                              : bold         ? "Bold"
                              : italic       ? "Italic"
                                             : "Regular");
            }
            bool bold = false, italic = false;
            if (!ParseFontStyle(call.Text(call.Value(), "the font style"), bold, italic))
                call.Fail(Format("'%s' is not a font style (Regular, Bold, Italic, Bold Italic)",
                                 {call.Value().AsString()}));
            // Both flags are set, false included: "Bold" also turns italic off and "Regular" turns
            // both off, unlike assigning Bold or Italic alone.
            change.Bold = bold;
            change.Italic = italic;
        } else {
            Unknown(call);
        }
        Change(change);
        return Variant();
    }
};

class TInteriorObject : public TRegionObject {
public:
    using TRegionObject::TRegionObject;

protected:
    const char* TypeName() const override { return "Interior"; }
    Variant Dispatch(const TCall& call) override
    {
        call.Arity(0, 0);
        const TCellFormat current = Current();
        TCellFormat change;
        if (call.Is("colorindex")) {
            if (!call.IsPut())
                return current.ColorIndex.value_or(xlNone);
            // With no pattern yet, index 6 also sets xlSolid; over an existing pattern only the
            // colour changes. Assigning xlNone takes the pattern away together with the colour.
            change.ColorIndex = ColorIndexArgument(call, true);
            // A colour on a cell without a pattern fills it, as users expect.
            if (*change.ColorIndex == xlNone)
                change.Pattern = xlNone;
            else if (current.Pattern.value_or(xlNone) == xlNone)
                change.Pattern = xlSolid;
        } else if (call.Is("pattern")) {
            if (!call.IsPut())
                return current.Pattern.value_or(xlNone);
            const Integer pattern = call.WholeNumber(call.Value(), "the pattern");
            if (!IsPatternCode(pattern))
                call.Fail(Format("%d is not a pattern", {pattern}));
            change.Pattern = pattern;
        } else if (call.Is("patterncolorindex")) {
            if (!call.IsPut())
                return current.PatternColorIndex.value_or(xlAutomatic);
            // The pattern is left alone here, so a pattern colour by itself does not fill the
            // cell.
            change.PatternColorIndex = ColorIndexArgument(call, false);
        } else {
            Unknown(call);
        }
        Change(change);
        return Variant();
    }
};

class TRangeObject : public TRegionObject {
public:
    using TRegionObject::TRegionObject;

protected:
    const char* TypeName() const override { return "Range"; }
    Variant Dispatch(const TCall& call) override;

private:
    Variant ValueMember(const TCall& call);
    Variant ColumnWidthMember(const TCall& call);
    Variant RowHeightMember(const TCall& call);
};

// Matches the member name from the top and returns from the branch that fits. Reads that give one
// answer for the range, such as Row or Value, take it from the first cell, while assignments go to
// the whole range.
Variant TRangeObject::Dispatch(const TCall& call)
{
    if (call.Is("select") || call.Is("activate")) {
        call.Method(0, 1);
        // Records the selection for Application.Selection; which sheet and workbook are active is
        // decided by the worksheet's own Select.
        FState->SelectionSheet = FSheet;
        FState->Selection = FRange;
        return true;
    }
    if (call.Is("value") || call.Is("value2"))
        return ValueMember(call);
    if (call.Is("font") || call.Is("interior")) {
        call.ReadOnly();
        call.Arity(0, 0);
        // The new object gets this sheet and range, so what is assigned to Range.Font reaches the
        // same cells.
        if (call.Is("font"))
            return Object<TFontObject>(FState, FSheet, FRange);
        return Object<TInteriorObject>(FState, FSheet, FRange);
    }
    if (call.Is("horizontalalignment")) {
        call.Arity(0, 0);
        if (!call.IsPut())
            return HorizontalCodeOf(Current().HorizontalAlignment.value_or(haGeneral));
        const Integer code = call.WholeNumber(call.Value(), "the alignment");
        const auto found = std::find_if(std::begin(HorizontalCodes), std::end(HorizontalCodes),
                                        [&](const THorizontalCode& c) { return c.Code == code; });
        if (found == std::end(HorizontalCodes))
            call.Fail(Format("%d is not a horizontal alignment", {code}));
        TCellFormat change;
        change.HorizontalAlignment = found->Alignment;
        Change(change);
        return Variant();
    }
    if (call.Is("columnwidth"))
        return ColumnWidthMember(call);
    if (call.Is("rowheight"))
        return RowHeightMember(call);
    if (call.Is("cells")) {
        call.ReadOnly();
        call.Arity(2, 2);
        // The indices count from the range's own corner: in a range that starts at row 5, Cells(2,
        // 1) is row 5 + 2 - 1 = 6. The cell may lie beyond the range's end, but not beyond the
        // sheet's, which is checked next.
        const Integer row = FRange.Row1 + RowArgument(call, call.Args[0]) - 1;
        const Integer column = FRange.Column1 + ColumnArgument(call, call.Args[1]) - 1;
        if (row > SheetRowCount || column > SheetColumnCount)
            call.Fail("the cell lies outside the sheet");
        return Object<TRangeObject>(FState, FSheet, SingleCell(row, column));
    }
    if (call.Is("row") || call.Is("column")) {
        call.ReadOnly();
        call.Arity(0, 0);
        return call.Is("row") ? FRange.Row1 : FRange.Column1;
    }
    if (call.Is("clearcontents")) {
        call.Method(0, 0);
        FSheet->Need(FRange.Row1, FRange.Row2);
        // Walks the cells that are stored, not the coordinates of the range, so clearing a whole
        // sheet costs no more than the cells it has.
        for (auto cell = FSheet->Cells.begin(); cell != FSheet->Cells.end();) {
            // A copy, not a reference into the map, since the entry may be erased further down.
            const auto [row, column] = cell->first;
            const bool inside = row >= FRange.Row1 && row <= FRange.Row2 &&
                                column >= FRange.Column1 && column <= FRange.Column2;
            if (inside)
                cell->second.Value = Variant();
            // A cell that still has a format stays with an empty value, so its look survives; one
            // without is dropped. The iterator comes from erase or std::next, because stepping on
            // from an erased entry would be invalid.
            cell =
                inside && cell->second.Format.Empty() ? FSheet->Cells.erase(cell) : std::next(cell);
        }
        return true;
    }
    Unknown(call);
}

// Serves Value and Value2 alike. The optional index argument is accepted but does not change the
// result.
Variant TRangeObject::ValueMember(const TCall& call)
{
    call.Arity(0, 1); // Value([RangeValueDataType])
    if (!call.IsPut()) {
        FSheet->Need(FRange.Row1, FRange.Row1);
        const auto cell = FSheet->Cells.find({FRange.Row1, FRange.Column1});
        // A cell that was never stored reads as an empty Variant, the same as a cleared one;
        // looking it up does not create it.
        return cell == FSheet->Cells.end() ? Variant() : cell->second.Value;
    }
    // Without this, a put to a whole column would create a stored cell for each row of the sheet.
    if (FRange.Kind != TRangeRef::rkCells)
        call.Fail("a value can be put into cells only, not into whole rows, columns or sheets");
    const Variant& value = call.Value();
    // Arrays and objects are turned away before the sheet is touched, so a refused value leaves
    // the cells as they were. An empty Variant passes and empties the cell's value.
    if (VarIsArray(value) || VarType(value) == varDispatch || VarType(value) == varUnknown)
        call.Fail("a cell takes a text, a number, a date or a Boolean");
    if (VarIsStr(value) && value.AsString().size() > 32767)
        call.Fail("a cell holds at most 32,767 characters");
    // Need and Advance come before the first CellAt, and with the rows about to be written; keep
    // this order when adding another way to write cells.
    FSheet->Need(FRange.Row1, FRange.Row2);
    FSheet->Advance(FRange.Row1);
    for (Integer row = FRange.Row1; row <= FRange.Row2; ++row)
        for (Integer column = FRange.Column1; column <= FRange.Column2; ++column)
            FSheet->CellAt(row, column).Value = value;
    return Variant();
}

// A column's own width goes before the sheet's DefaultWidth, and that before DefaultColumnWidth.
// After a sheet width of 12 and a width of 20 for column 3, column 3 reads 20 and the others 12.
Variant TRangeObject::ColumnWidthMember(const TCall& call)
{
    call.Arity(0, 0);
    if (!call.IsPut()) {
        const auto width = FSheet->ColumnWidths.find(FRange.Column1);
        return width != FSheet->ColumnWidths.end()
                   ? width->second
                   : FSheet->DefaultWidth.value_or(DefaultColumnWidth);
    }
    const double width = call.Number(call.Value(), "the column width");
    if (!(width >= 0 && width <= 255))
        call.Fail("a column width is 0 to 255 characters");
    // A whole sheet and whole rows both span every column, so the width becomes the sheet's
    // default. The single widths are cleared because they would otherwise still win over it.
    if (FRange.Kind == TRangeRef::rkSheet || FRange.Kind == TRangeRef::rkRows) {
        FSheet->DefaultWidth = width;
        FSheet->ColumnWidths.clear();
    } else {
        for (Integer column = FRange.Column1; column <= FRange.Column2; ++column)
            FSheet->ColumnWidths[column] = width;
    }
    return Variant();
}

Variant TRangeObject::RowHeightMember(const TCall& call)
{
    call.Arity(0, 0);
    if (!call.IsPut()) {
        auto height = FSheet->RowHeights.find(FRange.Row1);
        if (height == FSheet->RowHeights.end()) { // written out with its row, perhaps
            // The map is searched again after Need, since the row's height may only be there once
            // the row has been asked for.
            FSheet->Need(FRange.Row1, FRange.Row1);
            height = FSheet->RowHeights.find(FRange.Row1);
        }
        return height != FSheet->RowHeights.end() ? height->second : DefaultRowHeight;
    }
    const double height = call.Number(call.Value(), "the row height");
    // 0 is allowed for a height as it is for a width; NaN fails the negated test.
    if (!(height >= 0 && height <= 409))
        call.Fail("a row height is 0 to 409 points");
    // Whole columns cover every row as the sheet does, so they are refused as well; the loop below
    // is for a limited span of rows or cells.
    if (FRange.Kind == TRangeRef::rkSheet || FRange.Kind == TRangeRef::rkColumns)
        call.Fail("set the height of rows, not of the whole sheet");
    // An entry is stored for each row of the span, and a later assignment to one of those rows
    // replaces it.
    for (Integer row = FRange.Row1; row <= FRange.Row2; ++row)
        FSheet->RowHeights[row] = height;
    return Variant();
}

// ---- Sheets and workbooks ----------------------------------------------------------

// Cells, Columns and Rows of a sheet, for the sheet and the application.
Variant SheetRange(const PAppState& state, const std::shared_ptr<TSheetModel>& sheet,
                   const TCall& call)
{
    // The ranges themselves cannot be assigned, only their properties: the caller reads Cells(1,
    // 2) first and then assigns the Value of what it gets.
    call.ReadOnly();
    if (call.Is("cells")) {
        // Cells without indices is the whole sheet, so the strict count of two is checked only
        // after this case.
        if (call.IndexCount() == 0)
            return Object<TRangeObject>(state, sheet, WholeSheet());
        call.Arity(2, 2);
        return Object<TRangeObject>(
            state, sheet,
            SingleCell(RowArgument(call, call.Args[0]), ColumnArgument(call, call.Args[1])));
    }
    call.Arity(0, 1);
    const bool columns = call.Is("columns");
    // Gives a range of kind rkSheet even for Columns, so a ColumnWidth assigned to it changes the
    // default width and not each column's own.
    if (!call.HasIndex(0))
        return Object<TRangeObject>(state, sheet, WholeSheet());
    return Object<TRangeObject>(state, sheet, SpanArgument(call, call.Args[0], columns));
}

bool IsSheetRangeMember(const TCall& call)
{
    return call.Is("cells") || call.Is("columns") || call.Is("rows");
}

class TWorksheetObject : public TAutoObject {
public:
    TWorksheetObject(PAppState state, std::shared_ptr<TWorkbookModel> book,
                     std::shared_ptr<TSheetModel> sheet)
        : TAutoObject(std::move(state)), FBook(std::move(book)), FSheet(std::move(sheet))
    {
    }

protected:
    const char* TypeName() const override { return "Worksheet"; }
    Variant Dispatch(const TCall& call) override
    {
        if (call.Is("select") || call.Is("activate")) {
            call.Method(0, 1);
            // Found by identity, not by name, so the position is right after a rename.
            const auto at = std::find(FBook->Sheets.begin(), FBook->Sheets.end(), FSheet);
            if (at == FBook->Sheets.end())
                call.Fail("the sheet has been removed");
            // ActiveSheet counts from 0, as the vector does, while callers see indices from 1.
            // Other members use it to index Sheets directly, so it must stay within the vector.
            FBook->ActiveSheet = Integer(at - FBook->Sheets.begin());
            FState->ActiveWorkbook = FBook;
            // Activating the sheet that already holds the selection keeps it; changing to another
            // sheet starts at its first cell.
            if (FState->SelectionSheet != FSheet) {
                FState->SelectionSheet = FSheet;
                FState->Selection = SingleCell(1, 1);
            }
            return true;
        }
        if (IsSheetRangeMember(call))
            return SheetRange(FState, FSheet, call);
        if (call.Is("name")) {
            call.Arity(0, 0);
            if (!call.IsPut())
                return FSheet->Name;
            const String name = call.Text(call.Value(), "the sheet name");
            // The name is checked as a whole before it is stored, so a refused one leaves the old
            // name in place.
            if (name.empty() || Length(name) > 31 || name.find_first_of("[]:*?/\\") != String::npos)
                call.Fail(Format("'%s' cannot name a sheet (1 to 31 characters, none of []:*?/\\)",
                                 {name}));
            FSheet->Name = name;
            return Variant();
        }
        if (call.Is("index")) {
            call.ReadOnly();
            const auto at = std::find(FBook->Sheets.begin(), FBook->Sheets.end(), FSheet);
            return Integer(at - FBook->Sheets.begin()) + 1;
        }
        Unknown(call);
    }

private:
    std::shared_ptr<TWorkbookModel> FBook;
    std::shared_ptr<TSheetModel> FSheet;
};

Variant SheetOf(const PAppState& state, const std::shared_ptr<TWorkbookModel>& book,
                const TCall& call, const Variant& index)
{
    // The type decides: the text "2" looks for a sheet of that name, and the number 2 takes the
    // second sheet. Names are compared without regard to ASCII case, and the first match wins.
    if (VarIsStr(index)) {
        for (const auto& sheet : book->Sheets)
            if (LowerAscii(sheet->Name) == LowerAscii(index.AsString()))
                return Object<TWorksheetObject>(state, book, sheet);
        call.Fail(Format("no sheet is named '%s'", {index.AsString()}));
    }
    const Integer i = call.WholeNumber(index, "the sheet index");
    // Index 1 is Sheets[0]; the test keeps 0, negative numbers and numbers past the end away from
    // the vector.
    if (i < 1 || i > Integer(book->Sheets.size()))
        call.Fail(Format("sheet %d does not exist (the workbook has %d)",
                         {i, Integer(book->Sheets.size())}));
    return Object<TWorksheetObject>(state, book, book->Sheets[i - 1]);
}

// Looks at the workbook's sheets anew in each call, so Count and Item follow the model and not the
// moment the object was made.
class TSheetsObject : public TAutoObject {
public:
    TSheetsObject(PAppState state, std::shared_ptr<TWorkbookModel> book)
        : TAutoObject(std::move(state)), FBook(std::move(book))
    {
    }

protected:
    const char* TypeName() const override { return "Sheets"; }
    Variant Dispatch(const TCall& call) override
    {
        // Stands before the names are compared, so assigning to a name that does not exist is also
        // reported as read-only.
        call.ReadOnly();
        if (call.Is("count")) {
            call.Arity(0, 0);
            return Integer(FBook->Sheets.size());
        }
        if (call.Is("item")) {
            call.Arity(1, 1);
            return SheetOf(FState, FBook, call, call.Args[0]);
        }
        Unknown(call);
    }

private:
    std::shared_ptr<TWorkbookModel> FBook;
};

class TWorkbookObject : public TAutoObject {
public:
    TWorkbookObject(PAppState state, std::shared_ptr<TWorkbookModel> book)
        : TAutoObject(std::move(state)), FBook(std::move(book))
    {
    }

protected:
    const char* TypeName() const override { return "Workbook"; }
    Variant Dispatch(const TCall& call) override;

private:
    // A caller may hold a workbook object after Close; FBook keeps the model alive, and being in
    // the application's list is what makes it count as open. Dispatch runs this before looking at
    // the member.
    void CheckOpen(const TCall& call) const
    {
        const auto& books = FState->Workbooks;
        if (std::find(books.begin(), books.end(), FBook) == books.end())
            call.Fail("the workbook has been closed");
    }

    std::shared_ptr<TWorkbookModel> FBook;
};

String WorkbookName(const TWorkbookModel& book)
{
    // "/data/out.xlsx" gives "out.xlsx"; a name without a slash is returned whole, and an empty
    // one stays empty.
    const std::size_t slash = book.FullName.find_last_of('/');
    return slash == String::npos ? book.FullName : book.FullName.substr(slash + 1);
}

Variant TWorkbookObject::Dispatch(const TCall& call)
{
    CheckOpen(call);
    if (call.Is("sheets") || call.Is("worksheets")) {
        call.ReadOnly();
        call.Arity(0, 1);
        // Without an index the caller gets the collection, with one the sheet itself. An index
        // passed as an omitted argument counts as none.
        if (!call.HasIndex(0))
            return Object<TSheetsObject>(FState, FBook);
        return SheetOf(FState, FBook, call, call.Args[0]);
    }
    if (call.Is("activesheet")) {
        call.ReadOnly();
        call.Arity(0, 0);
        return Object<TWorksheetObject>(FState, FBook, FBook->Sheets[FBook->ActiveSheet]);
    }
    if (call.Is("saveas")) {
        // SaveAs(Filename, [FileFormat], ...): the further arguments of the
        // interface (passwords, sharing) have no meaning here and are ignored.
        call.Method(1, 12);
        String fileName = call.Text(call.Args[0], "the file name");
        if (Trim(fileName).empty())
            call.Fail("the file name is empty");
        if (call.HasIndex(1)) {
            const Integer format = call.WholeNumber(call.Args[1], "the file format");
            if (format != 51 && format != xlAutomatic)
                call.Fail(Format("file format %d cannot be written; only .xlsx workbooks (51)",
                                 {format}));
        }
        const std::size_t slash = fileName.find_last_of('/');
        // Only the last part of the path is searched for a dot, so "/data/v1.2/report" becomes
        // "/data/v1.2/report.xlsx". A name that has a dot, such as "report.old", is kept as given.
        const String base = slash == String::npos ? fileName : fileName.substr(slash + 1);
        if (base.find('.') == String::npos)
            fileName += ".xlsx";
        // Writing comes before the model is updated: if it throws, the workbook keeps its former
        // file name and Saved flag.
        SaveWorkbookAsXlsx(*FBook, fileName);
        FBook->FullName = fileName;
        FBook->Saved = true;
        return true;
    }
    if (call.Is("save")) {
        call.Method(0, 0);
        // FullName is set by a successful SaveAs, and until there is one Save has nowhere to
        // write.
        if (FBook->FullName.empty())
            call.Fail("the workbook has no file yet; use SaveAs");
        SaveWorkbookAsXlsx(*FBook, FBook->FullName);
        FBook->Saved = true;
        return true;
    }
    if (call.Is("close")) {
        call.Method(0, 3);
        // Takes the workbook out of the list without writing it; the arguments are counted but not
        // read. From here on CheckOpen refuses this workbook's members.
        std::erase(FState->Workbooks, FBook);
        // Another workbook becomes active only if this one was, and then it is the most recently
        // added of those left. With none left the pointer is null, which ActiveBook tests for.
        if (FState->ActiveWorkbook == FBook)
            FState->ActiveWorkbook = FState->Workbooks.empty() ? nullptr : FState->Workbooks.back();
        return true;
    }
    if (call.Is("saved")) {
        call.Arity(0, 0);
        // A caller may set the flag itself, which changes nothing but the flag; no file is
        // written.
        if (call.IsPut())
            FBook->Saved = call.Boolean(call.Value(), "Saved");
        return call.IsPut() ? Variant() : Variant(FBook->Saved);
    }
    if (call.Is("name") || call.Is("fullname")) {
        call.ReadOnly();
        return call.Is("name") ? WorkbookName(*FBook) : FBook->FullName;
    }
    Unknown(call);
}

class TWorkbooksObject : public TAutoObject {
public:
    using TAutoObject::TAutoObject;

protected:
    const char* TypeName() const override { return "Workbooks"; }
    Variant Dispatch(const TCall& call) override
    {
        if (call.Is("add")) {
            call.Method(0, 1);
            // A number is accepted in place of a template but has no influence: the new workbook
            // gets one sheet either way.
            if (call.HasIndex(0) && !VarIsNumeric(call.Args[0]))
                call.Fail("workbook templates are not available; pass a number or nothing");
            auto book = std::make_shared<TWorkbookModel>();
            auto sheet = std::make_shared<TSheetModel>();
            sheet->Name = "Sheet1";
            // The workbook gets its sheet before it is listed and made active, because ActiveSheet
            // and Cells index Sheets without testing for an empty one.
            book->Sheets.push_back(sheet);
            FState->Workbooks.push_back(book);
            FState->ActiveWorkbook = book;
            // The selection moves to the new sheet's first cell, so Application.Selection works
            // right after Add.
            FState->SelectionSheet = sheet;
            FState->Selection = SingleCell(1, 1);
            return Object<TWorkbookObject>(FState, book);
        }
        // Follows Add, which refuses a put with a message of its own as a method; the members
        // below share this check.
        call.ReadOnly();
        if (call.Is("count")) {
            call.Arity(0, 0);
            return Integer(FState->Workbooks.size());
        }
        if (call.Is("item")) {
            call.Arity(1, 1);
            const Integer i = call.WholeNumber(call.Args[0], "the workbook index");
            if (i < 1 || i > Integer(FState->Workbooks.size()))
                call.Fail(Format("workbook %d is not open", {i}));
            return Object<TWorkbookObject>(FState, FState->Workbooks[i - 1]);
        }
        Unknown(call);
    }
};

class TApplicationObject : public TAutoObject {
public:
    TApplicationObject() : TAutoObject(std::make_shared<TAppState>()) {}

protected:
    const char* TypeName() const override { return "Application"; }
    Variant Dispatch(const TCall& call) override;

private:
    // Throws instead of returning null, so callers can use the workbook at once. The reference is
    // to the shared state's own pointer and changes with it; do not hold it across a change of the
    // active workbook.
    const std::shared_ptr<TWorkbookModel>& ActiveBook(const TCall& call) const
    {
        if (!FState->ActiveWorkbook)
            call.Fail("no workbook is open");
        return FState->ActiveWorkbook;
    }
};

Variant TApplicationObject::Dispatch(const TCall& call)
{
    // Picks the flag the name stands for, so that the three settings share one read and one write;
    // null means the name is something else.
    bool* flag = call.Is("visible")          ? &FState->Visible
                 : call.Is("displayalerts")  ? &FState->DisplayAlerts
                 : call.Is("screenupdating") ? &FState->ScreenUpdating
                                             : nullptr;
    if (flag) {
        call.Arity(0, 0);
        if (!call.IsPut())
            return *flag;
        *flag = call.Boolean(call.Value(), "the setting");
        return Variant();
    }
    if (call.Is("quit")) {
        call.Method(0, 0);
        // Set first, and checked by TAutoObject::Invoke from the next call on. Dropping the
        // workbooks below releases them here, though a sheet or workbook object still held by a
        // caller keeps its own model.
        FState->HasQuit = true;
        FState->Workbooks.clear();
        FState->ActiveWorkbook = nullptr;
        FState->SelectionSheet = nullptr;
        return Variant();
    }
    if (call.Is("workbooks")) {
        call.ReadOnly();
        call.Arity(0, 1);
        Variant books = Object<TWorkbooksObject>(FState);
        // Workbooks(i) is passed on to the collection's Item, so the index is checked in one
        // place.
        return call.HasIndex(0) ? books.OlePropertyGet("Item", call.Args[0]) : books;
    }
    call.ReadOnly();
    if (call.Is("activeworkbook")) {
        call.Arity(0, 0);
        return Object<TWorkbookObject>(FState, ActiveBook(call));
    }
    if (call.Is("activesheet")) {
        call.Arity(0, 0);
        const auto& book = ActiveBook(call);
        return Object<TWorksheetObject>(FState, book, book->Sheets[book->ActiveSheet]);
    }
    if (call.Is("selection")) {
        call.Arity(0, 0);
        // Nothing is selected before the first workbook is added, so the range is not used until
        // the sheet is known to be there.
        if (!FState->SelectionSheet)
            call.Fail("nothing is selected");
        return Object<TRangeObject>(FState, FState->SelectionSheet, FState->Selection);
    }
    // Application.Cells, Columns and Rows mean those of the active sheet at the time of the call;
    // the range returned stays on that sheet when another is activated later.
    if (IsSheetRangeMember(call)) {
        const auto& book = ActiveBook(call);
        return SheetRange(FState, book->Sheets[book->ActiveSheet], call);
    }
    Unknown(call);
}

} // namespace

// Each call makes an application with a state of its own, so workbooks, selection and Quit in one
// do not affect another.
std::shared_ptr<IDispatch> CreateSpreadsheetApplication()
{
    return std::make_shared<TApplicationObject>();
}
