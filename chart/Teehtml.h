#pragma once
// Chart texts in a small HTML subset: font changes, bold, italic, underline,
// strike-out, big and small, headings H1..H6, subscript and superscript, line
// breaks, a rule, centring, a preformatted font, images and the entities
// &lt; &gt; &amp; &quot;. HtmlTextOut draws such a text on a chart canvas,
// HtmlTextExtent measures it with the same pass without painting.
//
// The tags change the canvas font in place and the font is not restored at
// the end: a text that leaves a font or a style open hands it on, and so do
// the unit-wide tag and font stacks, which live from start-up to shutdown.
// Start-up also installs HtmlTextOut as the canvas's HTML text hook, so the
// canvas's TextOut with its HTML flag set comes here.
//
// Everything runs on the GUI thread; the stacks and hooks are unguarded.

#include "chart/TeCanvas/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <utility>
#include <vector>

class TFont;
class TGraphic;
class TMemoryStream;

// A "<" without a later ">": "Missing > at " and the text after the "<".
STATION_DECLARE_EXCEPTION(HtmlParserException, Exception);

// Draws Text with its top-left corner at (X, Y). Raises HtmlParserException
// for an unclosed tag and the platform's Exception or EConvertError for a
// bad FONT or IMG attribute; what was drawn before stays.
void HtmlTextOut(TTeeCanvas* Canvas, Integer X, Integer Y, const String& Text);
// The same pass from (0, 0), painting nothing: cx is the right-most x a text
// piece reached, cy the tallest line (not the sum of the lines). Images never
// count. Fonts, pens and the stacks change as when drawing.
TSize HtmlTextExtent(TTeeCanvas* Canvas, const String& Text);

// ---- Image hooks ----------------------------------------------------------------------
// A new empty graphic that can load files of Extension (upper case, with its
// dot), or nil. Unset: no graphic, so <IMG> draws its placeholder.
using TGraphicFileExtensionProc = TGraphic* (*)(const String& Extension);
// Fills Stream with the bytes of Source; 0 on success. Unset: a failure.
using TGraphicDownloadProc = Integer (*)(const String& Source, TMemoryStream* Stream);
extern TGraphicFileExtensionProc GraphicFileExtension;
extern TGraphicDownloadProc GraphicDownload;

// ---- The font stack's text form and the attribute reader --------------------------------
// "<FONT size=10 name=Arial color=0 weight=BOLD, ITALIC>": the colour as a
// signed decimal, the styles in the order BOLD, ITALIC, UNDERLINE, STRIKE, or
// NORMAL for none.
String HtmlFontText(TFont* Font);
// Applies the attributes of a "<FONT ...>" tag (or a font stack entry) to
// Font: NAME or FAMILY, SIZE (a leading sign adds), COLOR, WEIGHT. An unknown
// name or weight word raises Exception; a bad number or colour EConvertError.
// Pairs before the bad one stay applied.
void HtmlApplyFont(TFont* Font, const String& Tag);
// The name=value pairs of an attribute list, one per "=", names trimmed and
// upper-cased, values trimmed. A value runs to the last blank before the next
// "=" (the last one to the end); with no blank there it is empty and the next
// name starts right after its "=".
std::vector<std::pair<String, String>> HtmlAttributes(const String& Text);

// ---- Unit lifecycle -------------------------------------------------------------------
// Start-up makes the stacks and installs the canvas hook; shutdown frees the
// stacks and removes the hook. Each runs once however often it is called;
// start-up after shutdown starts the unit again (with empty stacks). Both run
// by themselves before main and at program end.
void TeehtmlStartup();
void TeehtmlShutdown();
