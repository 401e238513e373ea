// TCustomMemo: the multi-line edit, its Lines view on the window text and
// the persistent form of Lines that form descriptions stream.

#include "platform/controls/StdCtrls/Edit_p.h"

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

STATION_MESSAGE_MAP_BEGIN(TCustomMemo)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE_MAP_END

// ---- TMemoStrings: the hard lines of the memo's text -------------------------------------

// Every change is one replacement in the window, so OnChange runs once per
// call. Indexes out of range raise EStringListError as any TStrings does.
class TMemoStrings : public TStrings {
public:
    // Only the reference is kept here. The memo makes this object in its own initialiser list,
    // when the rest of the memo is not yet built, so nothing may be read through it at this point.
    explicit TMemoStrings(TCustomMemo& Memo) : FMemo(Memo) {}

    Integer GetCount() const override
    {
        const std::vector<TEditLine>& lines = HardLines();
        const TEditLine& last = lines.back();
        // An empty last line is split off but not counted: "a\r\nb\r\n" splits into three lines
        // and gives 2, and an empty text gives 0.
        return static_cast<Integer>(lines.size()) - (last.Start == last.End ? 1 : 0);
    }

    String Get(Integer Index) const override
    {
        const TEditLine line = Checked(Index, GetCount() - 1);
        return EditUtf16ToUtf8(State().Text.substr(
            static_cast<std::size_t>(line.Start), static_cast<std::size_t>(line.End - line.Start)));
    }

    void Put(Integer Index, const String& S) override
    {
        const TEditLine line = Checked(Index, GetCount() - 1);
        // Only Start to End is replaced, so the line keeps its own break. Breaks inside S are
        // stored too and turn the one line into several.
        Window().ReplaceRange(line.Start, line.End, EditNormalizeBreaks(EditUtf8ToUtf16(S)));
    }

    // Before line Index as "S CR LF"; after a last line without a break as
    // "CR LF S".
    void Insert(Integer Index, const String& S) override
    {
        const std::vector<TEditLine> lines = HardLines();
        if (Index < 0 || Index > GetCount())
            Error(SListIndexError, Index);
        const WideString value = EditNormalizeBreaks(EditUtf8ToUtf16(S));
        // Index may equal GetCount() and still find a line: the uncounted empty last one. With
        // "a\r\n", Insert(1, "b") writes at offset 3 and gives "a\r\nb\r\n"; with "a" the same
        // call takes the other branch and gives "a\r\nb".
        if (Index < static_cast<Integer>(lines.size())) {
            const Integer at = lines[static_cast<std::size_t>(Index)].Start;
            Window().ReplaceRange(at, at, value + u"\r\n");
        } else {
            const Integer at = State().Length();
            Window().ReplaceRange(at, at, u"\r\n" + value);
        }
    }

    void Delete(Integer Index) override
    {
        const TEditLine line = Checked(Index, GetCount() - 1);
        // Up to Next, so the line's break goes with it. The last line has no break of its own and
        // the one before it stays: Delete(1) on "a\r\nb" leaves "a\r\n", which counts as one line.
        Window().ReplaceRange(line.Start, line.Next, WideString());
    }

    void Clear() override { FMemo.SetText(""); }

    String GetTextStr() const override { return FMemo.GetText(); }

protected:
    // Many changes in a row lay the text out once, at the end.
    void SetUpdateState(bool Updating) override
    {
        // The flag is cleared before Changed runs, because no layout is made while it is set.
        State().Updating = Updating;
        if (!Updating)
            Window().Changed();
    }

    void SetTextStr(const String& Value) override
    {
        // The break helper works on UTF-16 and SetText takes UTF-8, hence the way there and back.
        FMemo.SetText(EditUtf16ToUtf8(EditNormalizeBreaks(EditUtf8ToUtf16(Value))));
    }

private:
    TCustomEdit::TEditState& State() const { return *FMemo.FEdit; }
    TEditWindow Window() const { return TEditWindow{FMemo, *FMemo.FEdit}; }

    // The text's hard lines; always at least one, the last maybe empty.
    // Kept until the text changes, so a loop over Strings[i] stays linear.
    const std::vector<TEditLine>& HardLines() const
    {
        // The reference returned points into the cache, and the next call after a text change
        // refills it. Copy a line that is needed beyond a change.
        if (FCacheVersion != State().TextVersion || FCache.empty()) {
            FCache = SplitHardLines();
            FCacheVersion = State().TextVersion;
        }
        return FCache;
    }

    // Cuts at breaks only, never at the wrapping width, and leaves XBase and Width at 0. "a\r\nb"
    // gives Start 0, End 1, Next 3 and then Start 3, End 4, Next 4.
    std::vector<TEditLine> SplitHardLines() const
    {
        const WideString& text = State().Text;
        const auto n = static_cast<Integer>(text.size());
        std::vector<TEditLine> lines;
        Integer from = 0;
        for (;;) {
            Integer to = from;
            while (to < n && EditBreakLength(text, to) == 0)
                ++to;
            TEditLine line;
            line.Start = from;
            line.End = to;
            line.Next = to + EditBreakLength(text, to);
            lines.push_back(line);
            // Ends only when a line reaches the end of the text. After a final break, from equals
            // n, and one more round adds the empty last line that GetCount looks for.
            if (to >= n)
                return lines;
            from = line.Next;
        }
    }

    // Callers pass GetCount() - 1 as Last, so an empty text gives -1 and refuses every index.
    // Error must not return, since the lookup below has no check of its own.
    TEditLine Checked(Integer Index, Integer Last) const
    {
        if (Index < 0 || Index > Last)
            Error(SListIndexError, Index);
        return HardLines()[static_cast<std::size_t>(Index)];
    }

    TCustomMemo& FMemo;
    mutable std::vector<TEditLine> FCache;
    // TextVersion starts at 0, so -1 makes the first call split the text.
    mutable Integer FCacheVersion = -1;
};

// ---- TMemoLines ---------------------------------------------------------------------------

TStrings* TMemoLines::GetStrings() const
{
    // TMemoLines keeps no strings itself; reading and assigning both reach the memo's live text
    // through here.
    return FMemo->GetLines();
}

TPersistent* TMemoLines::GetOwner() const
{
    return FMemo;
}

void TMemoLines::Assign(TPersistent* Source)
{
    // Another memo's Lines is unwrapped to its string list; any other source is left to the base
    // class.
    if (auto* other = dynamic_cast<TMemoLines*>(Source)) {
        GetStrings()->Assign(other->GetStrings());
        return;
    }
    inherited::Assign(Source);
}

void DefineLinesStrings(TFiler* Filer, TStrings* Strings, TStrings* Ancestor)
{
    // With an ancestor only a difference is written, so Lines emptied below a filled ancestor is
    // still streamed and clears it on reading. Without one, at least one line is needed.
    const bool hasData = Ancestor ? !Strings->Equals(Ancestor) : Strings->GetCount() > 0;
    Filer->DefineProperty(
        "Strings",
        [Strings](TReader* Reader) {
            String text;
            Reader->ReadListBegin();
            // A flag rather than a test for empty text: the strings "" and "b" must give "\r\nb",
            // and text is still empty after the first of them.
            bool first = true;
            while (!Reader->EndOfList()) {
                if (!first)
                    text += "\r\n";
                text += Reader->ReadString();
                first = false;
            }
            Reader->ReadListEnd();
            // Set once after the whole list is read, which replaces the old content in one step.
            Strings->SetTextStr(text);
        },
        [Strings](TWriter* Writer) { Writer->WriteStrings(Strings); }, hasData);
}

void TMemoLines::DefineProperties(TFiler* Filer)
{
    // No ancestor, or one of another type, gives null and so the plain rule of a non-empty list.
    auto* ancestor = dynamic_cast<TMemoLines*>(Filer->GetAncestor());
    DefineLinesStrings(Filer, GetStrings(), ancestor ? ancestor->GetStrings() : nullptr);
}

// ---- TCustomMemo ---------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(*this)),
      FLinesStore(std::make_unique<TMemoLines>(this))
{
    SetBounds(GetLeft(), GetTop(), 185, 89);
    SetAutoSize(false);
    FControlStyle.Exclude(csFixedHeight);
    UpdateEditStyle();
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::Publish(TPublisher<TCustomMemo>& p)
{
    p.Property("Alignment", &TCustomMemo::GetAlignment, &TCustomMemo::SetAlignment)
        .Default(taLeftJustify);
    // Published as the TMemoLines store and not as the string list, so that its DefineProperties
    // decides what is streamed.
    p.Property("Lines", &TCustomMemo::GetLinesStore, &TCustomMemo::SetLinesStore);
    p.Property("ScrollBars", &TCustomMemo::GetScrollBars, &TCustomMemo::SetScrollBars)
        .Default(ssNone);
    p.Property("WantReturns", &TCustomMemo::GetWantReturns, &TCustomMemo::SetWantReturns)
        .Default(true);
    p.Property("WantTabs", &TCustomMemo::GetWantTabs, &TCustomMemo::SetWantTabs).Default(false);
    p.Property("WordWrap", &TCustomMemo::GetWordWrap, &TCustomMemo::SetWordWrap).Default(true);
}

void TCustomMemo::CreateParams(TCreateParams& Params)
{
    TCustomEdit::CreateParams(Params);
    Params.Style |= ES_MULTILINE;
    // Without ES_AUTOHSCROLL the layout wraps lines at the formatting width.
    if (FWordWrap)
        Params.Style &= ~ES_AUTOHSCROLL;
    if (FWantReturns)
        Params.Style |= ES_WANTRETURN;
    // Cleared first so that two alignments never mix. ES_LEFT is 0, so left alignment needs no bit
    // afterwards.
    Params.Style &= ~(ES_LEFT | ES_CENTER | ES_RIGHT);
    if (FAlignment == taRightJustify)
        Params.Style |= ES_RIGHT;
    else if (FAlignment == taCenter)
        Params.Style |= ES_CENTER;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        Params.Style |= WS_VSCROLL;
    // WS_HSCROLL also turns wrapping off in the layout, even when FWordWrap is set.
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        Params.Style |= WS_HSCROLL;
}

// Enter without WantReturns and Tab without WantTabs type nothing (Ctrl+Enter still breaks).
void FilterMultiLineKey(Char& Key, bool WantReturns, bool WantTabs)
{
    // GetKeyState is negative while the key is down, so >= 0 means Ctrl is up.
    if (Key == '\r' && !WantReturns && GetKeyState(VK_CONTROL) >= 0)
        Key = '\0';
    else if (Key == '\t' && !WantTabs)
        Key = '\0';
}

void AdjustMultiLineDlgCode(TMessage& Message, bool WantReturns, bool WantTabs)
{
    // Changes the answer already in Result. Without DLGC_WANTTAB the dialog uses Tab to move the
    // focus. DLGC_WANTALLKEYS is only taken away, never added, so with WantReturns the inherited
    // answer stands.
    if (WantTabs)
        Message.Result |= DLGC_WANTTAB;
    else
        Message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
    if (!WantReturns)
        Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
}

void TCustomMemo::KeyPress(Char& Key)
{
    TCustomEdit::KeyPress(Key);
    FilterMultiLineKey(Key, FWantReturns, FWantTabs);
}

void TCustomMemo::WMGetDlgCode(TMessage& Message)
{
    // Must run first: the adjustment below edits the bits it leaves in Result.
    STATION_INHERITED_MESSAGE(Message);
    AdjustMultiLineDlgCode(Message, FWantReturns, FWantTabs);
}

void TCustomMemo::SetLines(TStrings* Value)
{
    FLines->Assign(Value);
}

void TCustomMemo::SetLinesStore(TMemoLines* Value)
{
    FLinesStore->Assign(Value);
}

void TCustomMemo::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    UpdateEditStyle();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value)
{
    if (FScrollBars == Value)
        return;
    FScrollBars = Value;
    UpdateEditStyle();
}

void TCustomMemo::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    UpdateEditStyle();
}

void TCustomMemo::SetWantReturns(bool Value)
{
    if (FWantReturns == Value)
        return;
    FWantReturns = Value;
    // Only how Enter is taken changes: no new window needed.
    if (Value)
        FEdit->Style |= ES_WANTRETURN;
    else
        FEdit->Style &= ~ES_WANTRETURN;
}

// Y counts hard lines, so wrapping does not affect it. In "ab\r\ncd" a caret at 5 gives X 1, Y 1.
TPoint TCustomMemo::GetCaretPos()
{
    const TEditState& s = *FEdit;
    Integer line = 0, start = 0;
    for (Integer i = 0; i < s.Caret;) {
        const Integer breakLength = EditBreakLength(s.Text, i);
        if (breakLength == 0) {
            ++i;
            continue;
        }
        i += breakLength;
        // A break counts only when the caret is past all of it; a caret between CR and LF still
        // belongs to the line before.
        if (i <= s.Caret) {
            ++line;
            start = i;
        }
    }
    return {s.Caret - start, line};
}

void TCustomMemo::SetCaretPos(const TPoint& Value)
{
    const TEditState& s = *FEdit;
    Integer start = 0;
    // A negative Y stays on the first line. A Y past the last line ends at the end of the text,
    // whatever X is.
    for (Integer line = 0; line < Value.Y && start < s.Length(); ++line) {
        Integer i = start;
        while (i < s.Length() && EditBreakLength(s.Text, i) == 0)
            ++i;
        if (i >= s.Length()) {
            start = i;
            break;
        }
        start = i + EditBreakLength(s.Text, i);
    }
    Integer end = start;
    while (end < s.Length() && EditBreakLength(s.Text, end) == 0)
        ++end;
    // X is held inside the line: for "ab\r\ncd", X 9 and Y 0 give position 2, before the break.
    const Integer pos = start + std::clamp<Integer>(Value.X, 0, end - start);
    Perform(EM_SETSEL, static_cast<WPARAM>(pos), static_cast<LPARAM>(pos));
}
