// Page margins, running heads and their macros, and the formatted-text list.

#include "grid/PrnDbgeh/PageParams.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"

#include <array>

// ---- TPageParams ---------------------------------------------------------------------------

void TPageParams::Publish(TPublisher<TPageParams>& p)
{
    // Currency counts ten-thousandths, so the raw 20000 is 2.0000, the fields' initial value. Both
    // have to change together: a margin left out of the form because it matched here would
    // otherwise come back as another value.
    auto differs = [](Currency TPageParams::*Field) {
        return [Field](const TPageParams& pp) { return (pp.*Field).Value != 20000; };
    };
    STATION_PROPERTY(p, BottomMargin).Stored(differs(&TPageParams::FBottomMargin));
    STATION_PROPERTY(p, LeftMargin).Stored(differs(&TPageParams::FLeftMargin));
    STATION_PROPERTY(p, RightMargin).Stored(differs(&TPageParams::FRightMargin));
    STATION_PROPERTY(p, TopMargin).Stored(differs(&TPageParams::FTopMargin));
}

void TPageParams::Assign(TPersistent* Source)
{
    // A null Source or one of another type fails the cast and is left to the base class.
    if (auto* s = dynamic_cast<TPageParams*>(Source)) {
        FBottomMargin = s->FBottomMargin;
        FRightMargin = s->FRightMargin;
        FLeftMargin = s->FLeftMargin;
        FTopMargin = s->FTopMargin;
        return;
    }
    inherited::Assign(Source);
}

// ---- TPageColontitle -----------------------------------------------------------------------

TPageColontitle::TPageColontitle()
    : FCenterText(std::make_unique<TStringList>()), FFont(std::make_unique<TFont>()),
      FLeftText(std::make_unique<TStringList>()), FRightText(std::make_unique<TStringList>())
{
}

TPageColontitle::~TPageColontitle() = default;

void TPageColontitle::Publish(TPublisher<TPageColontitle>& p)
{
    p.Property("Font", &TPageColontitle::GetFont, &TPageColontitle::SetFont);
    // Has to equal the initial value of FLineType, because a default value is not written and
    // reading then leaves the field as constructed.
    STATION_PROPERTY(p, LineType).Default(pcltNon);
}

// The three parts stream as string lists do, when they hold lines.
void TPageColontitle::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    auto lines = [Filer](const char* Name, TStringList* List) {
        Filer->DefineProperty(
            Name, [List](TReader* Reader) { Reader->ReadStrings(List); },
            [List](TWriter* Writer) { Writer->WriteStrings(List); }, List->GetCount() > 0);
    };
    lines("CenterText.Strings", FCenterText.get());
    lines("LeftText.Strings", FLeftText.get());
    lines("RightText.Strings", FRightText.get());
}

void TPageColontitle::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TPageColontitle*>(Source)) {
        // Text and font are copied into the objects this one already owns, so pointers handed out
        // by GetLeftText() or GetFont() stay valid.
        FLeftText->Assign(s->FLeftText.get());
        FCenterText->Assign(s->FCenterText.get());
        FRightText->Assign(s->FRightText.get());
        FFont->Assign(s->FFont.get());
        FLineType = s->FLineType;
        return;
    }
    inherited::Assign(Source);
}

// ---- Macros --------------------------------------------------------------------------------

namespace {

// The position ties a name to its slot in MacroValues() and SetPrintMacroValues, so all three
// change together. The closing bracket keeps "&[Page]" from matching inside "&[Pages]".
constexpr std::array<const char*, PrintMacroCount> MacroNames = {
    "&[Page]", "&[ShortDate]", "&[Date]", "&[LongDate]", "&[Time]", "&[Pages]"};

std::array<String, PrintMacroCount>& MacroValues()
{
    // One set for the whole program, made on first use. Until SetPrintMacroValues runs, the date
    // and time macros expand to nothing and the page count to 1.
    static std::array<String, PrintMacroCount> values{"1", "", "", "", "", "1"};
    return values;
}

char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? char(C - 'a' + 'A') : C; }

// Where Name starts in Text at or after From; ASCII letters match in either case.
std::size_t FindFrom(const String& Text, const String& Name, std::size_t From, bool IgnoreCase)
{
    if (!IgnoreCase)
        return Text.find(Name, From);
    if (Name.empty() || Text.size() < Name.size())
        return String::npos;
    // The bound keeps Text[i + k] inside the text: for the 7 characters of "&[Time]" in the 9 of
    // "ab&[time]", i can run from 0 to 2, and 2 matches.
    for (std::size_t i = From; i + Name.size() <= Text.size(); ++i) {
        std::size_t k = 0;
        while (k < Name.size() && AsciiUpper(Text[i + k]) == AsciiUpper(Name[k]))
            ++k;
        if (k == Name.size())
            return i;
    }
    return String::npos;
}

} // namespace

const char* PrintMacroName(int Index) { return MacroNames.at(Index); }
String PrintMacroValue(int Index) { return MacroValues().at(Index); }

void SetPrintMacroValues(Integer Pages)
{
    // The clock is read once so that date and time belong to the same moment. Slot 0, the page
    // number, is left to ExpandPrintMacros.
    const TDateTime now = Now();
    auto& v = MacroValues();
    v[1] = FormatDateTime(FormatSettings().ShortDateFormat, now);
    v[2] = v[1];
    v[3] = FormatDateTime(FormatSettings().LongDateFormat, now);
    v[4] = FormatDateTime(FormatSettings().LongTimeFormat, now);
    v[5] = IntToStr(Pages);
}

String ReplaceTextEh(const String& Text, const String& Name, const String& Value, char Escape,
                     bool ReplaceAll, bool IgnoreCase)
{
    String result;
    std::size_t rest = 0;
    while (rest < Text.size()) {
        const std::size_t p = FindFrom(Text, Name, rest, IgnoreCase);
        if (p == String::npos)
            break;
        // The text before the match goes over unchanged, including an escape character. In
        // "&&[page]" the match is at 1, the first "&" is copied here and the name follows, giving
        // "&&[Page]".
        result.append(Text, rest, p - rest);
        // An escaped macro keeps the table's spelling of its name.
        result += (p > 0 && Text[p - 1] == Escape) ? Name : Value;
        // Continuing behind the match means an inserted value is not searched again in this call.
        rest = p + Name.size();
        if (!ReplaceAll)
            break;
    }
    result.append(Text, std::min(rest, Text.size()), String::npos);
    return result;
}

String ExpandPrintMacros(const String& Text, Integer Page)
{
    // The page number stays in the shared table, so PrintMacroValue(0) afterwards returns the page
    // expanded last.
    MacroValues()[0] = IntToStr(Page);
    String result = Text;
    // Each pass works on the result of the one before. With page 3 of 12, "&[Page]/&[Pages]"
    // becomes "3/&[Pages]" first and "3/12" in the last pass.
    for (int i = 0; i < PrintMacroCount; ++i)
        result = ReplaceTextEh(result, MacroNames[i], MacroValues()[i], '&', true, true);
    return result;
}

// ---- TRichEditStrings ----------------------------------------------------------------------

TRichEditStrings::TRichEditStrings() : FRichEdit(std::make_unique<TRichEdit>(nullptr))
{
    FRichEdit->SetVisible(false);
}

TRichEditStrings::~TRichEditStrings() = default;

Integer TRichEditStrings::GetCount() const { return FRichEdit->GetLines()->GetCount(); }
String TRichEditStrings::Get(Integer Index) const { return FRichEdit->GetLines()->Get(Index); }
void TRichEditStrings::Put(Integer Index, const String& S) { FRichEdit->GetLines()->Put(Index, S); }
void TRichEditStrings::Insert(Integer Index, const String& S)
{
    FRichEdit->GetLines()->Insert(Index, S);
}
void TRichEditStrings::Delete(Integer Index) { FRichEdit->GetLines()->Delete(Index); }
void TRichEditStrings::Clear() { FRichEdit->Clear(); }

void TRichEditStrings::AddStrings(const TStrings* Strings)
{
    // The handler is detached while lines are added, so that it does not see selection changes
    // this may cause, and it is put back on the throwing path too.
    TNotifyEvent saved = FRichEdit->OnSelectionChange;
    FRichEdit->OnSelectionChange = nullptr;
    try {
        TStrings::AddStrings(Strings);
    } catch (...) {
        FRichEdit->OnSelectionChange = saved;
        throw;
    }
    FRichEdit->OnSelectionChange = saved;
}

void TRichEditStrings::SetTextStr(const String& Value) { FRichEdit->GetLines()->SetTextStr(Value); }

void TRichEditStrings::SetUpdateState(bool Updating)
{
    if (Updating)
        FRichEdit->GetLines()->BeginUpdate();
    else
        FRichEdit->GetLines()->EndUpdate();
}

void TRichEditStrings::LoadFromStream(TStream* Stream)
{
    FRichEdit->LoadFromStream(Stream, FPlainText);
}

void TRichEditStrings::SaveToStream(TStream* Stream) const
{
    FRichEdit->SaveToStream(Stream, FPlainText);
}

void AssignFormattedText(TRichEditStrings* Dest, const TStrings* Source)
{
    if (Source == Dest)
        return;
    if (auto* rich = dynamic_cast<const TRichEditStrings*>(Source)) {
        TMemoryStream stream;
        // Saving follows the source's plain-text flag, loading the destination's. The stream has
        // to be rewound in between, because writing leaves its position at the end.
        rich->SaveToStream(&stream);
        stream.SetPosition(0);
        Dest->LoadFromStream(&stream);
        return;
    }
    // A null Source gets this far because dynamic_cast on null gives null.
    if (!Source) {
        Dest->Clear();
        return;
    }
    Dest->SetTextStr(Source->GetTextStr());
}
