#pragma once
// What the grid printer puts around the grid: the page margins, the running
// head and foot with their macros, and the formatted texts before and after
// the grid (a string list over a hidden rich edit control).

#include "platform/classes/Classes.h"
#include "platform/controls/ComCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"

#include <memory>

STATION_ENUM(TMeasureUnits, MM, Inches)
STATION_ENUM(TPageColontitleLineType, pcltNon, pcltSingleLine, pcltDoubleLine)

// Four margins in the printer's Units, each 2 by default and written to a
// form description only when it differs.
class TPageParams : public TPersistent {
    STATION_CLASS(TPageParams, TPersistent)

public:
    TPageParams() = default;
    static void Publish(TPublisher<TPageParams>& p);
    void Assign(TPersistent* Source) override;

    Currency GetBottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(Currency Value) { FBottomMargin = Value; }
    Currency GetLeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(Currency Value) { FLeftMargin = Value; }
    Currency GetRightMargin() const { return FRightMargin; }
    void SetRightMargin(Currency Value) { FRightMargin = Value; }
    Currency GetTopMargin() const { return FTopMargin; }
    void SetTopMargin(Currency Value) { FTopMargin = Value; }

private:
    Currency FBottomMargin = Currency::FromRaw(20000);
    Currency FRightMargin = Currency::FromRaw(20000);
    Currency FLeftMargin = Currency::FromRaw(20000);
    Currency FTopMargin = Currency::FromRaw(20000);
};

// A running head or foot: a left, centre and right part in one font, and
// an optional rule towards the page body.
class TPageColontitle : public TPersistent {
    STATION_CLASS(TPageColontitle, TPersistent)

public:
    TPageColontitle();
    ~TPageColontitle() override;
    static void Publish(TPublisher<TPageColontitle>& p);
    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler* Filer) override;

    TStrings* GetCenterText() const { return FCenterText.get(); }
    void SetCenterText(TStrings* Value) { FCenterText->Assign(Value); }
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TStrings* GetLeftText() const { return FLeftText.get(); }
    void SetLeftText(TStrings* Value) { FLeftText->Assign(Value); }
    TPageColontitleLineType GetLineType() const { return FLineType; }
    void SetLineType(TPageColontitleLineType Value) { FLineType = Value; }
    TStrings* GetRightText() const { return FRightText.get(); }
    void SetRightText(TStrings* Value) { FRightText->Assign(Value); }

private:
    std::unique_ptr<TStringList> FCenterText;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TStringList> FLeftText;
    TPageColontitleLineType FLineType = pcltNon;
    std::unique_ptr<TStringList> FRightText;
};

// ---- Macros ----------------------------------------------------------------------------------
// "&[Page]", "&[ShortDate]", "&[Date]", "&[LongDate]", "&[Time]", "&[Pages]".
inline constexpr int PrintMacroCount = 6;
const char* PrintMacroName(int Index);
String PrintMacroValue(int Index);
// Values 1 .. 5 from the clock now, with Pages as the page count.
void SetPrintMacroValues(Integer Pages);
// The text with every macro replaced (case ignored); "&&[Page]" stays.
String ExpandPrintMacros(const String& Text, Integer Page);
// Name replaced by Value in Text; a match right after Escape is kept as
// the name. Matching ignores ASCII case on the text itself, so the text is
// never cut at positions found in a case-converted copy.
String ReplaceTextEh(const String& Text, const String& Name, const String& Value, char Escape,
                     bool ReplaceAll, bool IgnoreCase);

// ---- Formatted text --------------------------------------------------------------------------
// A string list over a hidden rich edit control: lines, rich text streams
// (plain text when PlainText), search and replace, and ranges formatted
// into a device context.
class TRichEditStrings : public TStrings {
public:
    TRichEditStrings();
    ~TRichEditStrings() override;

    Integer GetCount() const override;
    String Get(Integer Index) const override;
    void Put(Integer Index, const String& S) override;
    void Insert(Integer Index, const String& S) override;
    void Delete(Integer Index) override;
    void Clear() override;
    void AddStrings(const TStrings* Strings) override;
    void SetTextStr(const String& Value) override;
    // Rich text, read as plain text when it is not; EOutOfResources when
    // neither reads.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) const override;
    bool GetPlainText() const { return FPlainText; }
    void SetPlainText(bool Value) { FPlainText = Value; }
    TCustomRichEdit* GetRichEdit() const { return FRichEdit.get(); }

protected:
    void SetUpdateState(bool Updating) override;

private:
    std::unique_ptr<TRichEdit> FRichEdit;
    bool FPlainText = false;
};

// Copies Source into Dest through a stream: rich text stays rich when
// Source is a formatted list, a plain list arrives as plain text.
void AssignFormattedText(TRichEditStrings* Dest, const TStrings* Source);
