/*
 * Splits a chart text into tags and plain pieces and draws or measures them one after another on a
 * canvas. Each call builds a THtmlPass, whose Run hands tokens to Token, which tries them as tags
 * first and gives the rest to Piece. Tags change the canvas font directly, and a font to be
 * restored is kept as a "<FONT ...>" text that HtmlFontText writes and HtmlApplyFont reads back.
 * The tag and font stacks are shared by successive passes, so one text can close what an earlier
 * one opened. Measuring takes the same path with painting switched off.
 */
#include "chart/Teehtml.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string_view>

// Image takes ownership of the graphic this returns and deletes it when the tag is done, so the
// hook must not hand out a shared object.
TGraphicFileExtensionProc GraphicFileExtension = nullptr;
TGraphicDownloadProc GraphicDownload = nullptr;

namespace {

// The stacks that outlive a call: the opening style tags met (upper case)
// and the fonts saved by the pushing tags, in HtmlFontText's form.
struct THtmlStacks {
    std::vector<String> Tags;
    std::vector<String> Fonts;
};
// Null also means that the unit is not started. It is declared before TeehtmlUnit and so destroyed
// after it, which leaves the shutdown in that destructor a live pointer to reset.
std::unique_ptr<THtmlStacks> HtmlStacks;

struct TTeehtmlUnit {
    TTeehtmlUnit() { TeehtmlStartup(); }
    ~TTeehtmlUnit() { TeehtmlShutdown(); }
};
const TTeehtmlUnit TeehtmlUnit;

// Used before the unit's own start-up ran (static initialisation elsewhere)
// or after shutdown: start it rather than fail.
THtmlStacks& HtmlStacksInUse()
{
    TeehtmlStartup();
    return *HtmlStacks;
}

// Pixel and point arithmetic on values from outside: saturates instead of
// overflowing.
Integer HtmlAdd(Integer A, Int64 B)
{
    // B is 64 bits wide so that callers can negate a height or add two edges before the clamp.
    // 2147483647 plus 10 stays 2147483647.
    constexpr Int64 low = std::numeric_limits<Integer>::min();
    constexpr Int64 high = std::numeric_limits<Integer>::max();
    return static_cast<Integer>(std::clamp(Int64(A) + B, low, high));
}

bool HtmlStartsWith(const String& Text, std::string_view Prefix)
{
    // substr cuts to what is there, so a Text shorter than Prefix compares unequal instead of
    // failing.
    return std::string_view(Text).substr(0, Prefix.size()) == Prefix;
}

// ---- Tags -------------------------------------------------------------------------------

enum class THtmlTagKind {
    Break,     // <BR>, <P>
    Resize,    // <BIG>, <SMALL>: push, size + Value
    Sub,       // push, half size, down one (new) font height
    SubEnd,    // pop, up one (restored) font height
    Super,     // push, half size, up half a (new) font height
    SuperEnd,  // pop, down half a (restored) font height
    Heading,   // push, size Value
    Pre,       // push, Courier New
    PopFont,   // </PRE>, </FONT...>
    Center,    // centred = Value
    Style,     // add style Value, remember the tag
    StyleEnd,  // remove style Value
    Rule,      // <HR>
    Image,     // <IMG ...>
    Font,      // <FONT ...>
};

// Value depends on Kind: a size step for Resize, a size for Heading, a flag for Center and a
// TFontStyle for Style and StyleEnd.
struct THtmlTag {
    std::string_view Name;
    THtmlTagKind Kind;
    Integer Value = 0;
    bool Prefix = false; // Name starts the tag instead of being all of it
};

// Names are in upper case because the lookup compares with an upper-cased token. Entries without
// Prefix must match whole, so "<P ALIGN=LEFT>" is no tag and is drawn as text. "<BIG>", "<SMALL>"
// and the headings have no closing entry; "</>" or "</FONT>" brings their font back.
constexpr std::array<THtmlTag, 34> HtmlTags{{
    {"<BR>", THtmlTagKind::Break},
    {"<P>", THtmlTagKind::Break},
    {"<BIG>", THtmlTagKind::Resize, 2},
    {"<SMALL>", THtmlTagKind::Resize, -2},
    {"<SUB>", THtmlTagKind::Sub},
    {"</SUB>", THtmlTagKind::SubEnd},
    {"<SUPER>", THtmlTagKind::Super},
    {"</SUPER>", THtmlTagKind::SuperEnd},
    {"<H1>", THtmlTagKind::Heading, 48},
    {"<H2>", THtmlTagKind::Heading, 36},
    {"<H3>", THtmlTagKind::Heading, 24},
    {"<H4>", THtmlTagKind::Heading, 18},
    {"<H5>", THtmlTagKind::Heading, 12},
    {"<H6>", THtmlTagKind::Heading, 8},
    {"<PRE>", THtmlTagKind::Pre},
    {"</PRE>", THtmlTagKind::PopFont},
    {"</FONT", THtmlTagKind::PopFont, 0, true},
    {"<FONT ", THtmlTagKind::Font, 0, true},
    {"<IMG ", THtmlTagKind::Image, 0, true},
    {"<HR>", THtmlTagKind::Rule},
    {"<CENTER>", THtmlTagKind::Center, 1},
    {"</CENTER>", THtmlTagKind::Center, 0},
    {"<B>", THtmlTagKind::Style, fsBold},
    {"<BOLD>", THtmlTagKind::Style, fsBold},
    {"<STRONG>", THtmlTagKind::Style, fsBold},
    {"<I>", THtmlTagKind::Style, fsItalic},
    {"<U>", THtmlTagKind::Style, fsUnderline},
    {"<STRIKE>", THtmlTagKind::Style, fsStrikeOut},
    {"</B>", THtmlTagKind::StyleEnd, fsBold},
    {"</BOLD>", THtmlTagKind::StyleEnd, fsBold},
    {"</STRONG>", THtmlTagKind::StyleEnd, fsBold},
    {"</I>", THtmlTagKind::StyleEnd, fsItalic},
    {"</U>", THtmlTagKind::StyleEnd, fsUnderline},
    {"</STRIKE>", THtmlTagKind::StyleEnd, fsStrikeOut},
}};

// Upper must already be upper case. The result points into the static table, so nobody frees it;
// null sends the token on to be drawn as text.
const THtmlTag* FindHtmlTag(const String& Upper)
{
    if (Upper == "</>")
        return nullptr; // handled by the pass itself
    for (const THtmlTag& tag : HtmlTags)
        if (tag.Prefix ? HtmlStartsWith(Upper, tag.Name) : Upper == tag.Name)
            return &tag;
    return nullptr;
}

// ---- Font attributes ------------------------------------------------------------------------

TColor HtmlColor(const String& Text)
{
    const String value = UpperCase(Trim(Text));
    static constexpr std::pair<std::string_view, TColor> names[] = {
        {"BLACK", clBlack},   {"RED", clRed},     {"BLUE", clBlue}, {"YELLOW", clYellow},
        {"WHITE", clWhite},   {"GREEN", clGreen}, {"LIME", clLime},
    };
    for (const auto& [name, color] : names)
        if (value == name)
            return color;
    // Copy counts from 1, so "#FF8000" is read at 2, 4 and 6 as FF, 80 and 00, giving RGB(255,
    // 128, 0).
    if (HtmlStartsWith(value, "#")) {
        // #RRGGBB; a short or non-hex part fails the platform's conversion.
        const auto part = [&](Integer Index) {
            return static_cast<Byte>(StrToInt("$" + Copy(value, Index, 2)));
        };
        return static_cast<TColor>(RGB(part(2), part(4), part(6)));
    }
    // The signed decimal colours that HtmlFontText writes come this way too, so restoring a saved
    // font depends on this conversion.
    return StringToColor(value);
}

// Words are parted by exactly ", ". In "BOLD, ITALIC" the comma is at 5, so the word is the first
// 4 characters and the rest starts at 7. An empty text gives no styles, and "BOLD,ITALIC" without
// the blank is one unknown word and raises.
TFontStyles HtmlWeight(const String& Text)
{
    const String value = UpperCase(Text);
    TFontStyles styles;
    String rest = value;
    while (!rest.empty()) {
        const Integer comma = Pos(", ", rest);
        const String word = comma ? Copy(rest, 1, comma - 1) : rest;
        rest = comma ? Copy(rest, comma + 2, MaxInt) : String();
        if (word == "BOLD")
            styles += fsBold;
        else if (word == "ITALIC")
            styles += fsItalic;
        else if (word == "UNDERLINE")
            styles += fsUnderline;
        else if (word == "STRIKE")
            styles += fsStrikeOut;
        else if (word != "NORMAL")
            throw Exception("Unknown field in FONT WEIGHT=" + value);
    }
    return styles;
}

// Strips one matching pair of quotes; a quote on one side alone stays part of the value.
String HtmlUnquoted(const String& Text)
{
    if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"')
        return Text.substr(1, Text.size() - 2);
    return Text;
}

// ---- The pass -------------------------------------------------------------------------------

// One drawing or measuring pass over a text; see the header for the rules
// each tag follows.
class THtmlPass {
public:
    // The line height starts as the current font's and not as 0, so the first piece is drawn at Y
    // itself; with 0, Piece would first step down a line.
    THtmlPass(TTeeCanvas* Canvas, Integer X, Integer Y, bool Draw)
        : FCanvas(Canvas), FFont(Canvas->GetFont()), FLeft(X), FX(X), FY(Y),
          FLineHeight(Canvas->GetFontHeight()), FDraw(Draw), FStacks(HtmlStacksInUse())
    {
    }

    void Run(const String& Text);
    TSize GetResult() const { return FResult; }

private:
    void Token(const String& Token);
    // False when the token is no tag of the subset (it is drawn as text).
    bool Tag(const String& Token, const String& Upper);
    void Close();
    void Piece(const String& Text);
    void Image(const String& Token);
    void Placeholder(Integer Width, Integer Height);
    void PushFont();
    void PopFont();
    // Half the size; a pushing tag of the sub- and superscripts.
    void HalveFont();
    Integer FontHeight() { return FCanvas->GetFontHeight(); }

    TTeeCanvas* FCanvas;
    TFont* FFont;            // the canvas font the tags change
    Integer FLeft;           // where line breaks return to
    Integer FX;              // top-left of the next piece
    Integer FY;
    Integer FLineHeight;     // tallest piece of the line; 0 after a break
    bool FCentred = false;
    bool FDraw;              // false while measuring
    bool FPushed = false;    // the current token pushed a font
    bool FPreviousPushed = false; // FPushed of the last tag token
    // Refers to the unit's own stacks, so TeehtmlShutdown must not run while a pass is alive.
    THtmlStacks& FStacks;
    TSize FResult;
};

// A token is either "<" up to the next ">" inclusive, or the text up to the next "<". "a<B>b"
// gives "a", "<B>" and "b". Each token is carried out before the next is looked for.
void THtmlPass::Run(const String& Text)
{
    std::size_t pos = 0;
    while (pos < Text.size()) {
        if (Text[pos] == '<') {
            const std::size_t close = Text.find('>', pos);
            if (close == String::npos)
                throw HtmlParserException("Missing > at " + Text.substr(pos + 1));
            Token(Text.substr(pos, close - pos + 1));
            pos = close + 1;
        } else {
            // find gives npos when no further "<" follows; min turns that into the end of the
            // text.
            const std::size_t open = std::min(Text.find('<', pos), Text.size());
            Token(Text.substr(pos, open - pos));
            pos = open;
        }
    }
}

void THtmlPass::Token(const String& Token)
{
    FPushed = false;
    String token = Token;
    // A leading line end moves down at once and also clears the line height, so the next piece
    // adds its own step. At a font height of 16 the text lands 32 lower.
    if (HtmlStartsWith(token, "\r\n")) {
        FY = HtmlAdd(FY, FontHeight());
        FX = FLeft;
        FLineHeight = 0;
        token.erase(0, 2);
        if (token.empty())
            return;
    }
    // Plain text leaves FPreviousPushed alone, so in "<BIG>x</>" the closing tag still knows that
    // "<BIG>" pushed a font.
    if (Tag(token, UpperCase(token)))
        FPreviousPushed = FPushed;
    else
        Piece(token);
}

bool THtmlPass::Tag(const String& Token, const String& Upper)
{
    if (Upper == "</>") {
        Close();
        return true;
    }
    const THtmlTag* tag = FindHtmlTag(Upper);
    if (!tag)
        return false;
    switch (tag->Kind) {
    // Moves nothing down yet: a line height of 0 makes the next piece take the step, so "<BR><BR>"
    // counts as one break.
    case THtmlTagKind::Break:
        FX = FLeft;
        FLineHeight = 0;
        break;
    case THtmlTagKind::Resize:
        PushFont();
        FFont->SetSize(HtmlAdd(FFont->GetSize(), tag->Value));
        break;
    case THtmlTagKind::Sub:
        HalveFont();
        // Measured after the font was halved; swapping the two calls would shift by the height of
        // the old font.
        FY = HtmlAdd(FY, FontHeight());
        break;
    case THtmlTagKind::SubEnd:
        PopFont();
        FY = HtmlAdd(FY, -Int64(FontHeight()));
        break;
    case THtmlTagKind::Super:
        HalveFont();
        FY = HtmlAdd(FY, -Int64(FontHeight() / 2));
        break;
    case THtmlTagKind::SuperEnd:
        PopFont();
        FY = HtmlAdd(FY, FontHeight() / 2);
        break;
    case THtmlTagKind::Heading:
        PushFont();
        FFont->SetSize(tag->Value);
        break;
    case THtmlTagKind::Pre:
        PushFont();
        HtmlApplyFont(FFont, "<FONT NAME=\"COURIER NEW\">");
        break;
    case THtmlTagKind::PopFont:
        PopFont();
        break;
    case THtmlTagKind::Center:
        FCentred = tag->Value != 0;
        break;
    case THtmlTagKind::Style:
        FFont->SetStyle(FFont->GetStyle() + static_cast<TFontStyle>(tag->Value));
        // Kept in upper case with its brackets, because Close builds the closing tag from this
        // text.
        FStacks.Tags.push_back(Upper);
        break;
    case THtmlTagKind::StyleEnd:
        FFont->SetStyle(FFont->GetStyle() - static_cast<TFontStyle>(tag->Value));
        break;
    case THtmlTagKind::Rule:
        FX = FLeft;
        // The pen is set while measuring as well, and it keeps these settings after the tag.
        FCanvas->GetPen()->SetStyle(psSolid);
        FCanvas->GetPen()->SetWidth(1);
        FCanvas->GetPen()->SetColor(static_cast<TColor>(RGB(128, 128, 128)));
        if (FDraw)
            FCanvas->Line(FX, FY, HtmlAdd(FX, 100), FY);
        FY = HtmlAdd(FY, FontHeight());
        break;
    case THtmlTagKind::Image:
        // Gets the token in its original case, since the case of a picture's source can matter.
        Image(Token);
        break;
    case THtmlTagKind::Font:
        PushFont();
        // Gets the upper-cased token, so a font name from the text is set in capitals. Fonts saved
        // by PushFont keep their case.
        HtmlApplyFont(FFont, Upper);
        break;
    }
    return true;
}

// "</>" closes the last font push when the tag before it pushed one, else
// the most recent style tag ("<B>" becomes "</B>"); with none open it is the
// text "</".
void THtmlPass::Close()
{
    // Token cleared FPushed before this call, so after the pop FPreviousPushed becomes false and a
    // second "</>" goes to the style tags.
    if (FPreviousPushed) {
        PopFont();
        return;
    }
    String last;
    if (!FStacks.Tags.empty()) {
        last = FStacks.Tags.back();
        FStacks.Tags.pop_back();
    }
    // Copy from the second character turns "<B>" into "B>" and the whole into "</B>", which runs
    // through Token like a tag from the text. With no tag open, "</" matches nothing and reaches
    // Piece.
    Token("</" + Copy(last, 2, MaxInt));
}

void THtmlPass::Piece(const String& Text)
{
    String piece = Text;
    // "&amp;" is replaced after "&lt;" and "&gt;", so "&amp;lt;" comes out as the visible text
    // "&lt;" and not as "<".
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}})
        piece = StringReplace(piece, entity, character, {rfReplaceAll});
    // The line end is cut off before measuring so that it adds no width; the break itself is made
    // after the piece is drawn.
    const bool endsLine = piece.size() >= 2 && piece.ends_with("\r\n");
    if (endsLine)
        piece.resize(piece.size() - 2);
    if (!piece.empty()) {
        const Integer width = FCanvas->TextWidth(piece);
        if (FCentred) {
            const TRect& bounds = FCanvas->GetChartBounds();
            // Between bounds of 0 and 400 a piece 101 wide starts at 200 - 50 = 150. The sum of
            // the edges is taken in 64 bits because two large edges could overflow an Integer.
            FX = HtmlAdd((Int64(bounds.Left) + bounds.Right) / 2, -Int64(width / 2));
        }
        const Integer height = FCanvas->TextHeight(piece);
        // The step down that a break left pending is taken here, by the height of the font now in
        // use and not of the one before the break.
        if (FLineHeight == 0) {
            FLineHeight = FontHeight();
            FY = HtmlAdd(FY, FLineHeight);
        } else if (height < FLineHeight) {
            FY = HtmlAdd(FY, Int64(FLineHeight) - height - 1);
        }
        if (FDraw)
            FCanvas->TextOut(FX, FY, piece);
        FX = HtmlAdd(FX, width);
        FResult.cx = std::max(FResult.cx, FX);
        FLineHeight = std::max(FLineHeight, height);
        FResult.cy = std::max(FResult.cy, FLineHeight);
    }
    if (endsLine) {
        FLineHeight = 0;
        FX = FLeft;
    }
}

void THtmlPass::Image(const String& Token)
{
    // Skips the 5 characters of "<IMG ". A line end right after them is dropped too, and then the
    // final ">".
    String attributes = Copy(Token, 6, MaxInt);
    if (HtmlStartsWith(attributes, "\r\n"))
        attributes.erase(0, 2);
    if (!attributes.empty() && attributes.back() == '>')
        attributes.pop_back();
    Integer width = 0;
    Integer height = 0;
    String source;
    // Names other than these three are ignored, unlike in a FONT tag. The numbers are converted
    // outside the try below, so a bad WIDTH or HEIGHT reaches the caller and gives no placeholder.
    for (const auto& [name, value] : HtmlAttributes(attributes)) {
        if (name == "WIDTH")
            width = StrToInt(value);
        else if (name == "HEIGHT")
            height = StrToInt(value);
        else if (name == "SRC")
            source = value;
    }
    if (source.empty())
        return;
    source = Trim(source);
    if (HtmlStartsWith(source, "\""))
        source.erase(0, 1);
    if (!source.empty() && source.back() == '"')
        source.pop_back();

    // Whatever goes wrong with the picture itself gives the placeholder.
    try {
        // Each exit from the block, an exception included, frees the graphic through this pointer.
        std::unique_ptr<TGraphic> graphic(
            GraphicFileExtension ? GraphicFileExtension(UpperCase(ExtractFileExt(source)))
                                 : nullptr);
        TMemoryStream stream;
        const bool loaded = graphic && GraphicDownload && GraphicDownload(source, &stream) == 0 &&
                            stream.GetSize() > 0;
        if (loaded) {
            // Writing leaves the stream at its end; without the rewind the graphic would find
            // nothing to read.
            stream.SetPosition(0);
            graphic->LoadFromStream(&stream);
            // Zero stands for a size the tag did not give, and the picture's own is used. A
            // picture of 80 x 60 with WIDTH=40 alone is drawn 40 x 60.
            if (width == 0)
                width = graphic->GetWidth();
            if (height == 0)
                height = graphic->GetHeight();
            if (FDraw) {
                if (graphic->GetWidth() == width && graphic->GetHeight() == height)
                    FCanvas->Draw(FX, FY, graphic.get());
                else
                    FCanvas->StretchDraw(
                        TRect{FX, FY, HtmlAdd(FX, width), HtmlAdd(FY, height)}, graphic.get());
            }
            // What follows starts at the picture's lower right corner; the position moves while
            // measuring too.
            FX = HtmlAdd(FX, width);
            FY = HtmlAdd(FY, height);
            return;
        }
    } catch (const std::exception&) {
    }
    Placeholder(width, height);
}

// A white box with red diagonals where a picture could not be had; the pen
// and brush change while measuring too, the position never.
void THtmlPass::Placeholder(Integer Width, Integer Height)
{
    // A size still 0 becomes 40, so HEIGHT=20 alone gives a box of 40 x 20.
    const Integer width = Width == 0 ? 40 : Width;
    const Integer height = Height == 0 ? 40 : Height;
    FCanvas->GetBrush()->SetStyle(bsSolid);
    FCanvas->GetBrush()->SetColor(clWhite);
    FCanvas->GetPen()->SetStyle(psSolid);
    FCanvas->GetPen()->SetWidth(1);
    FCanvas->GetPen()->SetColor(clRed);
    if (!FDraw)
        return;
    const Integer right = HtmlAdd(FX, width);
    const Integer bottom = HtmlAdd(FY, height);
    FCanvas->Rectangle(FX, FY, right, bottom);
    FCanvas->Line(FX, FY, right, bottom);
    FCanvas->Line(FX, bottom, right, FY);
}

// Has to run before the tag changes the font, since it saves the font as it is now. FPushed tells
// Token that a following "</>" should pop.
void THtmlPass::PushFont()
{
    FStacks.Fonts.push_back(HtmlFontText(FFont));
    FPushed = true;
}

// Brings back name, size, colour and the whole style set, so styles switched on since the push are
// lost as well. An empty stack gives an empty text without attributes, and the font stays as it
// is.
void THtmlPass::PopFont()
{
    String font;
    if (!FStacks.Fonts.empty()) {
        font = FStacks.Fonts.back();
        FStacks.Fonts.pop_back();
    }
    HtmlApplyFont(FFont, font);
}

void THtmlPass::HalveFont()
{
    PushFont();
    // Whole-number division: size 9 becomes 4.
    FFont->SetSize(FFont->GetSize() / 2);
}

} // namespace

// ---- Public routines ------------------------------------------------------------------------

void HtmlTextOut(TTeeCanvas* Canvas, Integer X, Integer Y, const String& Text)
{
    THtmlPass(Canvas, X, Y, true).Run(Text);
}

TSize HtmlTextExtent(TTeeCanvas* Canvas, const String& Text)
{
    THtmlPass pass(Canvas, 0, 0, false);
    pass.Run(Text);
    return pass.GetResult();
}

// HtmlApplyFont must be able to read this form back. The name needs no quotes although it may hold
// blanks: in "name=Courier New color=0" the value ends at the last blank before "color".
String HtmlFontText(TFont* Font)
{
    static constexpr std::pair<TFontStyle, std::string_view> words[] = {
        {fsBold, "BOLD"}, {fsItalic, "ITALIC"}, {fsUnderline, "UNDERLINE"}, {fsStrikeOut, "STRIKE"}};
    String weight;
    for (const auto& [style, word] : words)
        if (Font->GetStyle().Contains(style))
            weight += (weight.empty() ? "" : ", ") + String(word);
    return "<FONT size=" + IntToStr(Font->GetSize()) + " name=" + Font->GetName() +
           " color=" + IntToStr(Font->GetColor()) + " weight=" + (weight.empty() ? "NORMAL" : weight) +
           ">";
}

void HtmlApplyFont(TFont* Font, const String& Tag)
{
    // Without "<FONT " and ">".
    const String attributes = Copy(Tag, 7, Length(Tag) - 7);
    for (const auto& [name, value] : HtmlAttributes(attributes)) {
        if (name == "NAME" || name == "FAMILY") {
            Font->SetName(HtmlUnquoted(value));
        } else if (name == "SIZE") {
            // "+2" on size 10 gives 12 and "-2" gives 8, while "2" sets the size to 2.
            const bool relative = HtmlStartsWith(value, "+") || HtmlStartsWith(value, "-");
            const Integer size = StrToInt(value);
            Font->SetSize(relative ? HtmlAdd(Font->GetSize(), size) : size);
        } else if (name == "COLOR") {
            Font->SetColor(HtmlColor(value));
        } else if (name == "WEIGHT") {
            // Replaces the whole style set, so WEIGHT=ITALIC also switches bold off.
            Font->SetStyle(HtmlWeight(value));
        } else {
            throw Exception("Unknown field in FONT: " + name);
        }
    }
}

// A text without "=" gives no pairs. Duplicate names are all kept in order, so for callers that
// assign as they go the last one wins.
std::vector<std::pair<String, String>> HtmlAttributes(const String& Text)
{
    std::vector<std::pair<String, String>> pairs;
    std::size_t start = 0;
    for (std::size_t equals = Text.find('='); equals != String::npos;
         equals = Text.find('=', start)) {
        String name = UpperCase(Trim(Text.substr(start, equals - start)));
        const std::size_t next = Text.find('=', equals + 1);
        if (next == String::npos) {
            pairs.emplace_back(std::move(name), Trim(Text.substr(equals + 1)));
            break;
        }
        const std::size_t blank = Text.rfind(' ', next - 1);
        if (blank == String::npos || blank <= equals) {
            // "size=10color=red": no blank ends the value, so it is empty
            // and the scan goes on right after this "=".
            pairs.emplace_back(std::move(name), String());
            start = equals + 1;
        } else {
            pairs.emplace_back(std::move(name), Trim(Text.substr(equals + 1, blank - equals - 1)));
            // The next name starts behind the blank and still before its "=", so the search at the
            // head of the loop finds that same "=" again. Each round uses up one "=", which ends
            // the loop.
            start = blank + 1;
        }
    }
    return pairs;
}

void TeehtmlStartup()
{
    if (HtmlStacks)
        return;
    HtmlStacks = std::make_unique<THtmlStacks>();
    TeeCanvasHooks.HtmlTextOut = &HtmlTextOut;
    TeeCanvasHooks.HtmlTextExtent = &HtmlTextExtent;
}

void TeehtmlShutdown()
{
    if (!HtmlStacks)
        return;
    HtmlStacks.reset();
    // The hook is cleared when it is still this routine; one that other code put there meanwhile
    // stays.
    if (TeeCanvasHooks.HtmlTextOut == &HtmlTextOut)
        TeeCanvasHooks.HtmlTextOut = nullptr;
    if (TeeCanvasHooks.HtmlTextExtent == &HtmlTextExtent)
        TeeCanvasHooks.HtmlTextExtent = nullptr;
}
