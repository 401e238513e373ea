// The rich edit control: formats through the control and back through rich
// text, lines, selection, search and replace, notifications, streams and
// their failures, the form description, rendering ranges onto the printer's
// PDF, and the control shown, typed into and pictured, also on the real
// display.

#include "ComCtrlsTestSupport.h"

#include "platform/classes/Streaming.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/ComCtrls.h"
#include "platform/devices/Printers.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Sizes are in half points, so 16 means 8 point and 48 means 24 point. The defaults give plain
// text in the default colour.
TRichTextFormat Fmt(const char* face, Integer halfPoints, TColor color = clDefault,
                    bool bold = false, bool italic = false, bool underline = false,
                    bool strike = false)
{
    TRichTextFormat f;
    f.Face = face;
    f.HalfPoints = halfPoints;
    f.Color = color;
    f.Bold = bold;
    f.Italic = italic;
    f.Underline = underline;
    f.StrikeOut = strike;
    return f;
}

// Names the members of a format that SetSelFormat is to apply; with all of them, nothing of the
// earlier format remains in the selection.
const TRichFormatParts AllParts{rfpFace,      rfpSize,      rfpBold, rfpItalic,
                                rfpUnderline, rfpStrikeOut, rfpColor};

// The start goes first, since the length is counted from it.
void Select(TCustomRichEdit& edit, Integer start, Integer length)
{
    edit.SetSelStart(start);
    edit.SetSelLength(length);
}

// The text of the issue: three aligned paragraphs, every format, two faces,
// sizes 8 to 24, three colours and Chinese, made through the control.
void FillFormattedText(TCustomRichEdit& edit)
{
    const TColor red = TColor(RGB(200, 0, 0)), green = TColor(RGB(0, 128, 0)),
                 blue = TColor(RGB(0, 0, 255));
    edit.SetText("Bold italic underlined struck\r\nCentred 24 point serif\r\n通道 检测结果");
    // Positions count a line break as one. The first line has 29 characters, so its break is 29
    // and the second paragraph starts at 30; that one has 22, so the third starts at 53. Each of
    // the first three runs takes in the blank after its word. The last covers only the first two
    // Chinese characters and leaves the rest of the line in the default format.
    const struct {
        Integer Start, Length;
        TRichTextFormat Format;
    } runs[] = {
        {0, 5, Fmt("DejaVu Sans", 16, red, true)},
        {5, 7, Fmt("DejaVu Sans", 20, clDefault, false, true)},
        {12, 11, Fmt("DejaVu Serif", 24, green, false, false, true)},
        {23, 6, Fmt("DejaVu Serif", 28, blue, false, false, false, true)},
        {30, 22, Fmt("DejaVu Serif", 48, red, true, true, true, true)},
        {53, 2, Fmt("DejaVu Sans", 32, green)},
    };
    for (const auto& run : runs) {
        Select(edit, run.Start, run.Length);
        edit.SetSelFormat(run.Format, AllParts);
    }
    // Alignment belongs to the paragraph, so a bare caret inside it is enough.
    Select(edit, 30, 0);
    edit.SetParagraphAlignment(taCenter);
    Select(edit, 53, 2);
    edit.SetParagraphAlignment(taRightJustify);
}

// Adds rich edits to the host whose change and selection events are counted. All edits of one test
// share the two counters.
class TRichEditTest : public TComCtrlsFixture {
protected:
    TRichEdit* AddEdit(TRect bounds = TRect(10, 10, 370, 250))
    {
        auto* edit = Add<TRichEdit>(bounds);
        edit->OnChange = [this](TObject*) { ++Changes; };
        edit->OnSelectionChange = [this](TObject*) { ++SelectionChanges; };
        return edit;
    }
    Integer Changes = 0;
    Integer SelectionChanges = 0;
};

TEST_F(TRichEditTest, FormattedTextRoundTripsThroughRichTextIntoANewControl)
{
    TRichEdit* edit = AddEdit();
    FillFormattedText(*edit);
    const TRichTextDocument made = edit->GetDocument();
    ASSERT_EQ(made.Paragraphs.size(), 3u);
    EXPECT_EQ(made.Paragraphs[1].Alignment, taCenter);
    EXPECT_EQ(made.Paragraphs[2].Alignment, taRightJustify);
    // One run for each of the four words: the blanks were formatted with the word before them and
    // make no runs of their own.
    EXPECT_EQ(made.Paragraphs[0].Runs.size(), 4u);
    EXPECT_EQ(made.Paragraphs[2].Runs.front().Text, "通道");

    TStringStream saved;
    edit->GetLines()->SaveToStream(&saved);
    // Searching backwards from position 0 can match only there, so this asks whether the saved
    // text begins with the rich text header.
    EXPECT_EQ(saved.GetDataString().rfind("{\\rtf", 0), 0u);
    TRichEdit* copy = AddEdit();
    TStringStream load(saved.GetDataString());
    copy->GetLines()->LoadFromStream(&load);
    EXPECT_EQ(copy->GetText(), edit->GetText());
    EXPECT_TRUE(copy->GetDocument() == made);
    // Position 31 lies one character into the second paragraph, so the caret has the same run on
    // both sides and its format is not in doubt.
    Select(*copy, 31, 0);
    EXPECT_EQ(copy->GetSelFormat(),
              Fmt("DejaVu Serif", 48, TColor(RGB(200, 0, 0)), true, true, true, true));
}

// Lines are paragraphs; positions count UTF-16 units, a break as one.
TEST_F(TRichEditTest, LinesSelectionFindAndReplaceTable)
{
    // Each row runs on a control without a parent, so these operations must work with no window
    // shown. Inserting a line leaves the caret after the line and its break: "z" put before "a"
    // takes positions 0 and 1, so the caret is at 2. After a last line without a break, the break
    // goes in front instead, and the caret ends at 5. A line index past the end changes nothing.
    const struct {
        const char* Name;
        const char* Text;
        std::function<void(TRichEdit&)> Act;
        const char* Result;
        Integer Caret; // -1: not checked
    } cases[] = {
        {"InsertBeforeALine", "a\r\nb", [](TRichEdit& e) { e.GetLines()->Insert(0, "z"); },
         "z\r\na\r\nb", 2},
        {"InsertAtTheLineAfterTheLast", "a\r\nb",
         [](TRichEdit& e) { e.GetLines()->Insert(2, "c"); }, "a\r\nb\r\nc", 5},
        {"InsertAtALineThatDoesNotExist", "a\r\nb",
         [](TRichEdit& e) { e.GetLines()->Insert(7, "c"); }, "a\r\nb", -1},
        {"InsertAfterAnEmptyLastLine", "a\r\n", [](TRichEdit& e) { e.GetLines()->Insert(1, "c"); },
         "a\r\nc\r\n", 4},
        {"AddToAnEmptyText", "",
         [](TRichEdit& e) {
             // The first Add leaves "x" and a break. The second fills the empty line which that
             // break opened, so no blank line comes between them.
             e.GetLines()->Add("x");
             e.GetLines()->Add("y");
         },
         "x\r\ny\r\n", 4},
        {"PutAndDeleteLines", "one\r\ntwo\r\nthree",
         [](TRichEdit& e) {
             // Put comes first, while index 1 still means "two"; after the Delete the lines have
             // moved up.
             e.GetLines()->Put(1, "2");
             e.GetLines()->Delete(0);
         },
         "2\r\nthree", 0},
        {"ReplaceTheSelectionLeavesTheCaretAfterIt", "0123456",
         [](TRichEdit& e) {
             // Three characters go and four units come, as the break counts as one, which puts the
             // caret at 2 + 4 = 6.
             Select(e, 2, 3);
             e.SetSelText("通道\r\nx");
         },
         "01通道\r\nx56", 6},
        {"SelectAllAndClearSelection", "abc\r\ndef",
         [](TRichEdit& e) {
             e.SelectAll();
             e.ClearSelection();
         },
         "", 0},
        {"ReplaceAllThatInsertsTheFoundTextAgainEnds", "probe, PROBE and probes",
         [](TRichEdit& e) {
             // Each search goes on after what was inserted.
             Integer at = 0, found;
             // The finds are at 0, 9 and 21, and the caret after each insertion stands at 7, 16
             // and 28. Searching again from the find itself would meet the "probe" inside the
             // brackets and never end.
             while ((found = e.FindText("probe", at, -1, false, false)) >= 0) {
                 Select(e, found, 5);
                 e.SetSelText("[probe]");
                 at = e.GetSelStart();
             }
         },
         "[probe], [probe] and [probe]s", 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TRichEdit> edit(new TRichEdit(nullptr));
        edit->SetText(c.Text);
        c.Act(*edit);
        EXPECT_EQ(edit->GetText(), c.Result);
        if (c.Caret >= 0) {
            EXPECT_EQ(edit->GetSelStart(), c.Caret);
            EXPECT_EQ(edit->GetSelLength(), 0);
        }
    }
}

TEST_F(TRichEditTest, LineMessagesAndFindCountUtf16Units)
{
    TRichEdit* edit = AddEdit();
    edit->SetText("通道 Probe\r\n\U0001F600 probe x\r\n\r\nend probe");
    EXPECT_EQ(edit->Perform(EM_GETLINECOUNT, 0, 0), 4);
    EXPECT_EQ(edit->GetLines()->GetCount(), 4);
    const Integer starts[] = {0, 9, 20, 21};
    for (Integer i = 0; i < 4; ++i) {
        EXPECT_EQ(edit->Perform(EM_LINEINDEX, WPARAM(i), 0), starts[i]) << i;
        EXPECT_EQ(edit->Perform(EM_LINEFROMCHAR, WPARAM(starts[i]), 0), i) << i;
    }
    // Four lines have the indexes 0 to 3, so 4 has no start.
    EXPECT_EQ(edit->Perform(EM_LINEINDEX, 4, 0), -1);
    EXPECT_EQ(edit->GetLines()->GetStrings(1), "\U0001F600 probe x");
    // Length counts from Start, and -1 reaches to the end of the text. The last "probe" lies at 25
    // to 29: from 13 a length of 17 ends at 30 and just holds it, while 16 cuts off its last
    // letter and finds nothing.
    const struct {
        const char* Text;
        Integer Start, Length;
        bool MatchCase, WholeWord;
        Integer Found;
    } finds[] = {
        {"probe", 0, -1, false, false, 3},   {"probe", 0, -1, true, false, 12},
        {"probe", 4, -1, false, false, 12},  {"probe", 13, -1, false, false, 25},
        {"probe", 13, 17, false, false, 25}, {"probe", 13, 16, false, false, -1},
        {"通道", 1, -1, false, false, -1},   {"end", 0, -1, false, true, 21},
    };
    for (const auto& f : finds) {
        SCOPED_TRACE(testing::Message() << f.Text << " from " << f.Start);
        EXPECT_EQ(edit->FindText(f.Text, f.Start, f.Length, f.MatchCase, f.WholeWord), f.Found);
    }
    FINDTEXTEX find;
    find.chrg = {0, -1};
    find.lpstrText = "PROBE";
    EXPECT_EQ(edit->Perform(EM_FINDTEXTEX, FR_DOWN | FR_MATCHCASE, reinterpret_cast<LPARAM>(&find)),
              -1);
    EXPECT_EQ(edit->Perform(EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&find)), 3);
    EXPECT_EQ(find.chrgText.cpMin, 3);
    // The end is exclusive: 3 plus the five letters.
    EXPECT_EQ(find.chrgText.cpMax, 8);
}

TEST_F(TRichEditTest, UpdatesNotifyOnceAndSetTextAndAddStringsStayQuiet)
{
    TRichEdit* edit = AddEdit();
    ShowHost();
    edit->SetText("first");
    // Cleared here so that only what follows is counted, whatever setting the first text raised.
    Changes = 0;
    SelectionChanges = 0;
    TStrings* lines = edit->GetLines();
    lines->BeginUpdate();
    lines->Add("second");
    lines->Add("third");
    EXPECT_EQ(Changes, 0);
    lines->EndUpdate();
    // Two added lines inside one update come out as a single notice.
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(edit->GetLines()->GetCount(), 3);

    lines->SetText("quiet\r\ntext"); // the whole text, change notices off
    EXPECT_EQ(Changes, 1);
    // The silent replacement must switch the notices on again, or later edits would go unreported.
    EXPECT_EQ(edit->Perform(EM_GETEVENTMASK, 0, 0), LRESULT(ENM_CHANGE | ENM_SELCHANGE));

    SelectionChanges = 0;
    edit->SetSelStart(2);
    EXPECT_EQ(SelectionChanges, 1);
    TStringList more;
    more.Add("a");
    more.Add("b");
    lines->AddStrings(&more);
    // Still the one from SetSelStart: AddStrings moves the caret without reporting it.
    EXPECT_EQ(SelectionChanges, 1);
    EXPECT_TRUE(bool(edit->OnSelectionChange)); // attached again
    EXPECT_EQ(lines->GetCount(), 4);
}

// A stream that fails after some bytes, either way.
class TFailingStream : public TStringStream {
public:
    using TStringStream::TStringStream;
    // Its own error type must not reach the caller: the test below accepts only EOutOfResources
    // with the control's message.
    Integer Read(void*, Integer) override { throw EReadError("disk gone"); }
    // Reports a short write instead of throwing, so saving has to compare the count it gets back.
    Integer Write(const void*, Integer Count) override { return Count / 2; }
};

TEST_F(TRichEditTest, StreamsTable)
{
    const struct {
        const char* Name;
        const char* Input;
        bool Plain;
        const char* Text;   // after loading
        const char* Output; // saved again (plain)
    } cases[] = {
        {"RichText", "{\\rtf1\\ansi {\\b Bold}\\par\\qc x\\u-28646?}", false, "Bold\r\nx通",
         nullptr},
        {"NotRichTextReadsAsPlain", "a\rb\nc\r\nd", false, "a\r\nb\r\nc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"PlainTextKeepsRichTextCodes", "{\\rtf1 x}", true, "{\\rtf1 x}", "{\\rtf1 x}"},
        {"DamagedRichTextKeepsWhatWasRead", "{\\rtf1 kept {\\b bold", false, "kept bold", nullptr},
        {"NotUtf8ReadsAsLatin1", "caf\xE9", false, "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TRichEdit> edit(new TRichEdit(nullptr));
        edit->SetPlainText(c.Plain);
        TStringStream in(c.Input);
        edit->GetLines()->LoadFromStream(&in);
        EXPECT_EQ(edit->GetText(), c.Text);
        if (c.Output) {
            // Switched on before saving, as otherwise the lines would go out as rich text. Rows
            // without an Output skip this part.
            edit->SetPlainText(true);
            TStringStream out;
            edit->GetLines()->SaveToStream(&out);
            EXPECT_EQ(out.GetDataString(), c.Output);
        }
    }

    std::unique_ptr<TRichEdit> edit(new TRichEdit(nullptr));
    edit->SetText("kept");
    TFailingStream failing;
    // Runs the action and gives the message of an EOutOfResources, or "no error" when nothing is
    // thrown. Any other exception passes through and fails the test.
    const auto message = [](const std::function<void()>& act) -> String {
        try {
            act();
        } catch (const EOutOfResources& e) {
            return e.GetMessage();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { edit->GetLines()->LoadFromStream(&failing); }), SRichEditLoadFail);
    // A failed load must leave the old text alone.
    EXPECT_EQ(edit->GetText(), "kept");
    EXPECT_EQ(message([&] { edit->GetLines()->SaveToStream(&failing); }), SRichEditSaveFail);
    // A change handler that moves the caret spoils a line's insertion.
    edit->OnChange = [&](TObject*) { edit->SetSelStart(0); };
    // The caret should rest after the inserted line, at 2 as in the table of line operations; the
    // handler has pulled it back to 0, which Insert reports as an error.
    EXPECT_EQ(message([&] { edit->GetLines()->Insert(0, "x"); }), SRichEditInsertError);
}

TEST_F(TRichEditTest, FormDescriptionStreamsLinesAsPlainText)
{
    std::unique_ptr<TRichEdit> edit(new TRichEdit(nullptr));
    // A new control must write none of these names, so that descriptions hold only what was set.
    const String empty = ComponentToText(edit.get());
    for (const char* name : {"Lines", "PlainText", "WordWrap", "ReadOnly", "ScrollBars"})
        EXPECT_EQ(empty.find(name), String::npos) << name << " in\n" << empty;
    FillFormattedText(*edit);
    edit->SetScrollBars(ssVertical);
    const String text = ComponentToText(edit.get());
    EXPECT_NE(text.find("Lines.Strings = ("), String::npos) << text;
    // Lines go into the description as strings and lose their formats. The copy therefore equals
    // the original in text and in its own description, not in its document.
    EXPECT_EQ(text.find("rtf"), String::npos) << text;
    std::unique_ptr<TRichEdit> copy(new TRichEdit(nullptr));
    TStringStream stream(text);
    ReadComponentFromStream(&stream, copy.get());
    EXPECT_EQ(copy->GetText(), edit->GetText());
    EXPECT_EQ(copy->GetScrollBars(), ssVertical);
    EXPECT_EQ(ComponentToText(copy.get()), text);
}

// 200 lines into boxes 5 cm high on the printer's PDF.
TEST_F(TRichEditTest, FormatRangeBreaksPagesWhereMeasuredAndPrintsEveryLine)
{
    std::unique_ptr<TRichEdit> edit(new TRichEdit(nullptr));
    TStrings* lines = edit->GetLines();
    lines->BeginUpdate();
    // Numbers from 1001 to 1200 keep all lines equally long, so no line's text is the beginning of
    // another's when the PDF is searched.
    for (Integer i = 1; i <= 200; ++i)
        lines->Add("Probe line " + std::to_string(1000 + i));
    lines->EndUpdate();
    // Lines of different heights make the page breaks depend on real measuring and not on a fixed
    // count of lines.
    for (Integer i = 0; i < 200; i += 7) { // some lines larger and bold
        Select(*edit, Integer(edit->Perform(EM_LINEINDEX, WPARAM(i), 0)), 5);
        edit->SetSelFormat(Fmt("DejaVu Serif", 36, clDefault, true), AllParts);
    }
    const Integer length = edit->GetTextLength();

    QTemporaryDir dir;
    const String file = dir.filePath("range.pdf").toStdString();
    TPrinter* printer = Printer();
    printer->SetPrinter(PdfPrinterName, "", "", nullptr);
    printer->SetOutputFileName(file);
    printer->BeginDoc();
    // An inch has 1440 twips and 2.54 cm. Multiplying before dividing keeps the whole-number
    // result at 2834; 100 / 254 taken first would be 0.
    const LongInt boxTwips = 5 * 1440 * 100 / 254; // 5 cm
    // Lays out the text from one position to another in a box of the given height, drawing only
    // when render is set. Returns the first position that did not fit; filled receives the box
    // with its bottom moved up or down to where the text ended.
    const auto request = [&](Integer from, Integer to, LongInt height, bool render, RECT* filled) {
        FORMATRANGE range;
        range.hdc = printer->GetCanvas()->GetHandle();
        range.hdcTarget = range.hdc;
        // The box is 4 inches wide and starts half an inch in from the left and the top, on a page
        // of 8.5 by 11 inches.
        range.rc = TRect(720, 720, 720 + 4 * 1440, 720 + height);
        range.rcPage = TRect(0, 0, 12240, 15840);
        range.chrg = {from, to};
        const auto next =
            Integer(edit->Perform(EM_FORMATRANGE, render, reinterpret_cast<LPARAM>(&range)));
        if (filled)
            *filled = range.rc;
        return next;
    };
    EXPECT_EQ(edit->Perform(EM_FORMATRANGE, 0, 0), 0); // clears the cache
    Integer from = 0, pages = 0;
    while (from < length) {
        SCOPED_TRACE(testing::Message() << "page " << pages + 1 << " from " << from);
        RECT measured, rendered;
        // Measured first and then drawn from the same position: both must stop at the same
        // character and height, since a caller plans its pages by the first.
        const Integer next = request(from, -1, boxTwips, false, &measured);
        EXPECT_EQ(request(from, -1, boxTwips, true, &rendered), next);
        EXPECT_EQ(rendered.Bottom, measured.Bottom);
        // A fatal check, because without progress this loop would not end.
        ASSERT_GT(next, from);
        EXPECT_LE(measured.Bottom - measured.Top, boxTwips);
        if (next < length) {
            // The line that went to the next page would not have fitted.
            RECT line;
            // Measures just the next line, in a box as high as the page so that it surely fits.
            // Its height added to that of the finished page must exceed the box.
            request(next, next + 1, 15840, false, &line);
            EXPECT_GT(measured.Bottom - measured.Top + line.Bottom - line.Top, boxTwips);
            // Only when text is left, so that the document does not end with an empty page.
            printer->NewPage();
        }
        ++pages;
        from = next;
    }
    EXPECT_EQ(from, length);
    EXPECT_GE(pages, 8);
    edit->Perform(EM_FORMATRANGE, 0, 0);
    // The document is closed before the file is read back.
    printer->EndDoc();

    QProcess pdftotext;
    // Needs the pdftotext program on the machine; the dash sends its text to standard output.
    pdftotext.start("pdftotext", {QString::fromStdString(file), "-"});
    ASSERT_TRUE(pdftotext.waitForFinished());
    const String words = pdftotext.readAllStandardOutput().toStdString();
    std::size_t at = 0;
    for (Integer i = 1; i <= 200; ++i) {
        const String line = "Probe line " + std::to_string(1000 + i);
        // Each search starts behind the line found before, so the lines must be present and also
        // in order.
        const std::size_t found = words.find(line, at);
        ASSERT_NE(found, String::npos) << line << " after " << at;
        at = found + line.size();
    }
}

TEST_F(TRichEditTest, MeasuringDrawsNothingAndAWholePageTakesALine)
{
    std::unique_ptr<TRichEdit> edit(new TRichEdit(nullptr));
    edit->SetText("Measured only\r\nand never drawn");
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    FORMATRANGE range;
    range.hdc = dc;
    range.rc = TRect(0, 0, 1440 * 4, 1440 * 2);
    range.rcPage = range.rc;
    range.chrg = {0, -1};
    // A zero wParam measures only. All the text fits, so the answer is its full length, and the
    // image must stay white.
    EXPECT_EQ(edit->Perform(EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&range)),
              edit->GetTextLength());
    EXPECT_GT(range.rc.Bottom, 0);
    QImage blank(400, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(image, blank);
    // The measuring call has changed the bottom of the box, so it is set anew before drawing.
    range.rc = TRect(0, 0, 1440 * 4, 1440 * 2);
    edit->Perform(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range));
    EXPECT_NE(image, blank);

    // A box lower than a line takes none, unless it is the whole page.
    range.rc = TRect(0, 0, 1440 * 4, 20);
    // The box is 20 twips high, one point, and the page has more room: no text is taken and the
    // bottom falls back to the top.
    range.rcPage = TRect(0, 0, 1440 * 4, 1440 * 2);
    EXPECT_EQ(edit->Perform(EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&range)), 0);
    EXPECT_EQ(range.rc.Bottom, 0);
    range.rc = TRect(0, 0, 1440 * 4, 20);
    // With the box as the whole page, no later page could hold the line either, and a caller going
    // page by page would never get on. One line is taken even though it overflows: 13 characters
    // and the break make 14.
    range.rcPage = range.rc;
    EXPECT_EQ(edit->Perform(EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&range)), 14);
    EXPECT_GT(range.rc.Bottom, 20);
    DeleteDC(dc);
}

TEST_F(TRichEditTest, ShownItTypesSelectsCopiesAndPaints)
{
    TRichEdit* edit = AddEdit();
    FillFormattedText(*edit);
    ShowHost();
    // Just inside the top left corner, so the caret lands before the first character.
    Harness.Click(edit, {6, 6});
    EXPECT_EQ(Harness.Focused(), edit);
    EXPECT_EQ(edit->GetSelStart(), 0);
    Harness.Type("探");
    Harness.Key(VK_END);
    Harness.Type("!");
    EXPECT_EQ(edit->GetLines()->GetStrings(0), "探Bold italic underlined struck!");
    // The typed characters take the format where they went.
    Select(*edit, 0, 1);
    // The character went in before the bold first run, with no character to its left, and takes
    // the format of that run.
    EXPECT_TRUE(edit->GetSelFormat().Bold);
    // With the first character selected, Shift+Home shrinks the selection to nothing at the start.
    // Down and Home then lead to the start of the second line, where two steps to the right select
    // "Ce".
    Harness.Key(VK_HOME, {ssShift});
    Harness.Key(VK_DOWN);
    Harness.Key(VK_HOME);
    Harness.Key(VK_RIGHT, {ssShift});
    Harness.Key(VK_RIGHT, {ssShift});
    EXPECT_EQ(edit->GetSelText(), "Ce");
    Harness.Key('C', {ssCtrl});
    EXPECT_EQ(Clipboard()->GetAsText(), "Ce");
    Harness.Key(VK_BACK);
    EXPECT_EQ(edit->GetLines()->GetStrings(1), "ntred 24 point serif");
    // Backspace removed the selection, and pasting puts it back with the caret behind it, so
    // Return splits the line right after "Ce".
    Harness.Key('V', {ssCtrl});
    Harness.Key(VK_RETURN);
    EXPECT_EQ(edit->GetLines()->GetStrings(1), "Ce");
    EXPECT_EQ(edit->GetLines()->GetStrings(2), "ntred 24 point serif");
    EXPECT_GT(Changes, 0);

    // Clicks by the positions the control answers: a word, a drag.
    const auto at = [&](Integer pos) {
        // A little right of and below the corner which the control reports, so that the point
        // falls inside the character and not on its edge.
        const auto r = edit->Perform(EM_POSFROMCHAR, WPARAM(pos), 0);
        return TPoint(GET_X_LPARAM(r) + 1, GET_Y_LPARAM(r) + 4);
    };
    EXPECT_EQ(LOWORD(edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(at(3).X, at(3).Y))), 3);
    // The typed character moved everything by one: "Bold" now has 1 to 4 and "italic" 6 to 11, so
    // 8 is inside the word. The double click takes the word without the blank after it.
    Harness.DoubleClick(edit, at(8));
    EXPECT_EQ(edit->GetSelText(), "italic");
    Harness.Drag(edit, at(1), at(5));
    EXPECT_EQ(edit->GetSelText(), "Bold");

    // A window made anew keeps the formats.
    const TRichTextDocument before = edit->GetDocument();
    edit->SetScrollBars(ssVertical);
    Harness.ProcessMessages();
    EXPECT_TRUE(edit->GetDocument() == before);

    // An empty selection, so that its highlight does not add to the colours counted below.
    Select(*edit, 0, 0);
    auto picture = Harness.Capture(edit);
    Harness.SaveCapture(Host.get(), "richedit.png");
    // Red bold text at the top left, the blue struck word on the first line.
    Integer red = 0, blue = 0;
    for (Integer y = 0; y < 40; ++y)
        for (Integer x = 0; x < picture->GetWidth(); ++x) {
            const COLORREF c = ColorToRGB(picture->GetCanvas()->GetPixel(x, y));
            // Each true test adds one. The limits pass the full colours, red at 200 and blue at
            // 255, and leave out the pale pixels at the edges of the letters.
            red += GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80;
            blue += GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 80;
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(blue, 10);
}

// On a real display: clicked into by the real pointer, a character
// committed as by an input method, a selection (STATION_SCREENSHOT names a
// file to keep the screen in).
TEST(TRichEditRealDisplayTest, InRealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    TRealDisplay display(harness);
    auto host = std::make_unique<TComHost>();
    auto* edit = new TRichEdit(host.get());
    edit->SetBoundsRect(TRect(10, 10, 390, 290));
    edit->SetParent(host.get());
    FillFormattedText(*edit);
    display.ShowTopLevel(host.get());
    display.Click(edit, {6, 6});
    EXPECT_EQ(harness.Focused(), edit);
    harness.Type("探");
    // The typed character has moved the first break to 30, so this selection holds that break and
    // "Centre", and the highlight runs over two paragraphs.
    Select(*edit, 30, 7);
    EXPECT_EQ(display.ScreenDifference(host.get()), 0)
        << "the screen shows the edit as drawn";
    display.SaveScreen(ScreenshotPath());
    // The host goes while the display and the harness still exist, and the messages its closing
    // leaves are handled before they end.
    host.reset();
    harness.ProcessMessages();
}

} // namespace
