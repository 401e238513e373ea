// The clipboard on the desktop's clipboard: registered formats, text in both
// renderings, nested Open/Close emptying once, bitmaps, and the movable
// memory blocks the data travels in.

#include "platform/controls/Clipbrd.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/GlobalMemory.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Exceptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<Byte> BlockBytes(HGLOBAL Block)
{
    std::vector<Byte> Bytes(GlobalSize(Block));
    if (!Bytes.empty()) {
        const void* Data = GlobalLock(Block);
        if (!Data)
            return {};
        std::memcpy(Bytes.data(), Data, Bytes.size());
        GlobalUnlock(Block);
    }
    return Bytes;
}

// Places Bytes under Format as the grid does: a movable block handed over.
void PlaceBlock(Word Format, const std::vector<Byte>& Bytes)
{
    HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, Bytes.size());
    ASSERT_NE(Block, nullptr);
    if (!Bytes.empty()) {
        void* Data = GlobalLock(Block);
        std::memcpy(Data, Bytes.data(), Bytes.size());
        GlobalUnlock(Block);
    }
    Clipboard()->SetAsHandle(Format, Block);
    EXPECT_FALSE(GlobalIsBlock(Block)) << "the clipboard takes the block over";
}

class ClipboardTest : public ::testing::Test {
protected:
    Word CfInterchange = static_cast<Word>(RegisterClipboardFormat("VCLDBIF"));
    Word CfCsv = static_cast<Word>(RegisterClipboardFormat("Csv"));
    Word CfRtf = static_cast<Word>(RegisterClipboardFormat("Rich Text Format"));

    void SetUp() override { Clipboard()->Clear(); }
    void TearDown() override
    {
        for (int I = 0; I < 4; ++I) // a failed test must not leave it open
            Clipboard()->Close();
    }
};

TEST_F(ClipboardTest, RegisteredFormatsAreStableAndCaseBlind)
{
    EXPECT_GE(CfInterchange, 0xC000);
    EXPECT_NE(CfInterchange, CfCsv);
    EXPECT_NE(CfCsv, CfRtf);
    EXPECT_EQ(RegisterClipboardFormat("csv"), CfCsv);
    EXPECT_EQ(RegisterClipboardFormat("Rich Text Format"), CfRtf);
    EXPECT_EQ(GetClipboardFormatName(CfRtf), "Rich Text Format");
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT), "");
}

TEST_F(ClipboardTest, BinaryFormatRoundTripsThroughBlocks)
{
    // Embedded zeros and every byte value: nothing may be cut or converted.
    std::vector<Byte> Data = {'V', 'C', 'L', 'D', 'B', 'I', 'F', 1, 2, 0, 0, 0};
    for (int I = 0; I < 256; ++I)
        Data.push_back(static_cast<Byte>(I));
    PlaceBlock(CfInterchange, Data);

    EXPECT_TRUE(Clipboard()->HasFormat(CfInterchange));
    EXPECT_FALSE(Clipboard()->HasFormat(CfCsv));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    HANDLE Handle = Clipboard()->GetAsHandle(CfInterchange);
    ASSERT_NE(Handle, nullptr);
    EXPECT_EQ(BlockBytes(Handle), Data);
    EXPECT_EQ(Clipboard()->GetAsHandle(CfCsv), nullptr);

    // The handle given out belongs to the clipboard until it is emptied.
    Clipboard()->Clear();
    EXPECT_FALSE(GlobalIsBlock(Handle));
    EXPECT_FALSE(Clipboard()->HasFormat(CfInterchange));
}

TEST_F(ClipboardTest, DataOfAnotherRunIsFoundByName)
{
    // Another run registers the name and places the bytes under its MIME type.
    auto* Mime = new QMimeData;
    Mime->setData("application/x-station-clipboard;format=Rich%20Text%20Format",
                  QByteArray("{\\rtf1}\0", 8));
    Mime->setText(QString::fromUtf8("Weg\tÄnderung"));
    QGuiApplication::clipboard()->setMimeData(Mime);

    ASSERT_TRUE(Clipboard()->HasFormat(CfRtf));
    EXPECT_EQ(BlockBytes(Clipboard()->GetAsHandle(CfRtf)),
              (std::vector<Byte>{'{', '\\', 'r', 't', 'f', '1', '}', 0}));
    // Text of other programs reads as CF_TEXT with its terminating 0.
    std::vector<Byte> Text = BlockBytes(Clipboard()->GetAsHandle(CF_TEXT));
    EXPECT_EQ(std::string(Text.begin(), Text.end()), std::string("Weg\tÄnderung") + '\0');
}

TEST_F(ClipboardTest, RtfAndCsvReachOtherProgramsUnderTheirStandardTypes)
{
    struct Case {
        Word Format;
        const char* Mime;
        std::vector<Byte> Placed;
        QByteArray Offered; // the bytes before the 0
    };
    const Case Cases[] = {
        {CfRtf, "text/rtf", {'{', '\\', 'r', 't', 'f', '}', 0}, QByteArray("{\\rtf}")},
        {CfCsv, "text/csv", {'"', 'a', '"', 0, 'x'}, QByteArray("\"a\"")},
        {CfCsv, "text/csv", {'1', ';', '2'}, QByteArray("1;2")}, // no 0: every byte
    };
    for (const Case& C : Cases) {
        PlaceBlock(C.Format, C.Placed);
        const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(Data->hasFormat(QString::fromLatin1(C.Mime))) << C.Mime;
        EXPECT_EQ(Data->data(QString::fromLatin1(C.Mime)), C.Offered) << C.Mime;
        // Read back here, the block is as placed.
        EXPECT_EQ(BlockBytes(Clipboard()->GetAsHandle(C.Format)), C.Placed) << C.Mime;
    }
    // Other registered formats stay private.
    PlaceBlock(CfInterchange, {'V', 0});
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat("text/csv"));
}

// A delayed format is made at the first request, of either of its types or
// through a block, from the text of its copy, and kept; a new copy drops it
// unmade; one whose making raises reads as empty.
TEST_F(ClipboardTest, DelayedFormatIsMadeOnceAtTheFirstRequestFromItsCopysText)
{
    int Made = 0;
    Clipboard()->Open();
    Clipboard()->SetAsText("a\tb");
    Clipboard()->SetDelayed(CfCsv, [&](std::string_view Text) {
        ++Made;
        return "\"" + String(Text.substr(0, 1)) + "\"" + '\0';
    });
    Clipboard()->Close();
    EXPECT_EQ(Made, 0);
    EXPECT_TRUE(Clipboard()->HasFormat(CfCsv));
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(Data->hasFormat("text/csv"));
    EXPECT_EQ(Made, 0);
    EXPECT_EQ(Data->data("text/csv"), QByteArray("\"a\""));
    EXPECT_EQ(BlockBytes(Clipboard()->GetAsHandle(CfCsv)), (std::vector<Byte>{'"', 'a', '"', 0}));
    EXPECT_EQ(Clipboard()->GetAsText(), "a\tb");
    EXPECT_EQ(Made, 1);

    bool MadeLater = false;
    Clipboard()->Open();
    Clipboard()->SetAsText("x");
    Clipboard()->SetDelayed(CfRtf, [&](std::string_view) -> String {
        MadeLater = true;
        throw Exception("no");
    });
    Clipboard()->Close();
    EXPECT_FALSE(Clipboard()->HasFormat(CfCsv));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/rtf"), QByteArray());
    EXPECT_TRUE(MadeLater);
    EXPECT_THROW(Clipboard()->SetDelayed(CF_TEXT, [](std::string_view) { return String(); }),
                 Exception);
}

// A rendering runs to tens of megabytes: every request of either of its
// types hands out the one block kept (the standard type its bytes before
// the 0), never a copy made for the request.
TEST_F(ClipboardTest, EveryRequestOfAFormatSharesTheBytesKept)
{
    int Made = 0;
    const std::vector<Byte> Rtf = {'{', '\\', 'r', 't', 'f', '}', 0};
    Clipboard()->Open();
    Clipboard()->SetAsText("a");
    PlaceBlock(CfCsv, {'"', 'a', '"', 0});
    Clipboard()->SetDelayed(CfRtf, [&](std::string_view) {
        ++Made;
        return String(Rtf.begin(), Rtf.end());
    });
    Clipboard()->Close();
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    for (const char* Mime : {"text/csv", "text/rtf"}) {
        SCOPED_TRACE(Mime);
        const QString Standard = QString::fromLatin1(Mime);
        const QString Registered = QStringLiteral("application/x-station-clipboard;format=") +
                                   (Standard == "text/csv" ? "Csv" : "Rich%20Text%20Format");
        const QByteArray First = Data->data(Standard);
        const QByteArray Again = Data->data(Standard);
        const QByteArray Whole = Data->data(Registered);
        EXPECT_EQ(Again, First);
        EXPECT_EQ(Whole, First + '\0');
        EXPECT_EQ(Again.constData(), First.constData());
        EXPECT_EQ(Whole.constData(), First.constData());
    }
    EXPECT_EQ(Made, 1);
}

// A delayed format can write its bytes into the block the clipboard keeps:
// only what was written, made once; one whose writing raises reads as empty.
TEST_F(ClipboardTest, DelayedFormatWrittenIntoTheBlockKept)
{
    int Made = 0;
    Clipboard()->Open();
    Clipboard()->SetAsText("a\tb");
    Clipboard()->SetDelayed(CfInterchange, [&](std::string_view Text, TClipboardTextStream& Out) {
        ++Made;
        Out.Reserve(4096);
        Out.WriteBuffer(Text.data(), static_cast<Integer>(Text.size()));
        Out.WriteBuffer("\0x", 2);
    });
    Clipboard()->SetDelayed(CfCsv, [](std::string_view, TClipboardTextStream& Out) {
        Out.WriteBuffer("1;2", 3);
        throw Exception("no");
    });
    Clipboard()->Close();
    EXPECT_EQ(Made, 0);
    EXPECT_EQ(BlockBytes(Clipboard()->GetAsHandle(CfInterchange)),
              (std::vector<Byte>{'a', '\t', 'b', 0, 'x'}));
    EXPECT_EQ(BlockBytes(Clipboard()->GetAsHandle(CfInterchange)).size(), 5u);
    EXPECT_EQ(Made, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/csv"), QByteArray());
}

TEST_F(ClipboardTest, TextRoundTripsInBothRenderings)
{
    const std::string Utf8 = "Tiefe 3,5 µm\r\nΔ 2";
    const std::u16string Utf16 = u"Tiefe 3,5 µm\r\nΔ 2";

    struct TCase {
        const char* Name;
        bool PlaceWide;
    };
    for (const TCase& Case :
         {TCase{"placed as CF_TEXT", false}, TCase{"placed as CF_UNICODETEXT", true}}) {
        SCOPED_TRACE(Case.Name);
        Clipboard()->Clear();
        if (Case.PlaceWide) {
            std::vector<Byte> Bytes((Utf16.size() + 1) * 2, 0);
            std::memcpy(Bytes.data(), Utf16.data(), Utf16.size() * 2);
            PlaceBlock(CF_UNICODETEXT, Bytes);
        } else {
            Clipboard()->SetTextBuf(Utf8.c_str());
        }
        EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
        EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
        EXPECT_EQ(Clipboard()->GetAsText(), Utf8);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Utf8);

        std::vector<Byte> Narrow = BlockBytes(Clipboard()->GetAsHandle(CF_TEXT));
        EXPECT_EQ(std::string(Narrow.begin(), Narrow.end()), Utf8 + '\0');
        std::vector<Byte> Wide = BlockBytes(Clipboard()->GetAsHandle(CF_UNICODETEXT));
        ASSERT_EQ(Wide.size(), (Utf16.size() + 1) * 2);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(Wide.data()), Utf16.size() + 1),
                  Utf16 + u'\0');
    }
}

TEST_F(ClipboardTest, TextBlocksStopAtTheirTerminator)
{
    // What follows the 0, and a block without one, must not leak into the text.
    PlaceBlock(CF_TEXT, {'a', 'b', 0, 'x', 'y'});
    EXPECT_EQ(Clipboard()->GetAsText(), "ab");
    PlaceBlock(CF_TEXT, {'c', 'd'});
    EXPECT_EQ(Clipboard()->GetAsText(), "cd");
    PlaceBlock(CF_UNICODETEXT, {'e', 0, 0, 0, 'z', 0, 'q'}); // odd size
    EXPECT_EQ(Clipboard()->GetAsText(), "e");
}

TEST_F(ClipboardTest, GetTextBufTruncatesOnCharacterBoundary)
{
    Clipboard()->SetAsText("aÄb"); // Ä is two bytes
    char Buffer[8];
    struct TCase {
        Integer Size;
        const char* Expected;
    };
    const TCase Cases[] = {{8, "aÄb"}, {4, "aÄ"}, {3, "a"}, {2, "a"}, {1, ""}};
    for (const TCase& Case : Cases) {
        std::memset(Buffer, 'X', sizeof Buffer);
        Integer Copied = Clipboard()->GetTextBuf(Buffer, Case.Size);
        EXPECT_STREQ(Buffer, Case.Expected) << Case.Size;
        EXPECT_EQ(Copied, static_cast<Integer>(std::strlen(Case.Expected)));
    }
    EXPECT_EQ(Clipboard()->GetTextBuf(Buffer, 0), 0);
}

// Another program's text in bytes that are not UTF-8 (Latin-1 or broken
// text under a UTF-8 type) is refused with a clear error by every way of
// reading it, as the grid's text import refuses it; it is never read with
// U+FFFD in place of the bytes. UTF-8 text, a U+FFFD of its own included,
// reads whole.
TEST_F(ClipboardTest, TextOfAnotherProgramThatIsNotUtf8IsRefused)
{
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        const char* Text; // nullptr: refused
    };
    const TCase Cases[] = {
        {"stray bytes", QByteArray("ei\xff\xfeght"), nullptr},
        {"Latin-1 letters", QByteArray("gr\xfc\xdf"), nullptr},
        {"a cut-off sequence at the end", QByteArray("Tiefe \xc2"), nullptr},
        {"an encoded surrogate", QByteArray("a\xed\xa0\x80"), nullptr},
        {"UTF-8", QByteArray("gr\xc3\xbc\xc3\x9f \xef\xbf\xbd"), "gr\xc3\xbc\xc3\x9f \xef\xbf\xbd"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto* Mime = new QMimeData;
        Mime->setData("text/plain", Case.Bytes);
        QGuiApplication::clipboard()->setMimeData(Mime);
        ASSERT_TRUE(Clipboard()->HasFormat(CF_TEXT));
        char Buffer[32];
        if (!Case.Text) {
            const auto Refused = [](const auto& Read) {
                try {
                    Read();
                } catch (const Exception& E) {
                    return E.GetMessage();
                }
                return String("read");
            };
            EXPECT_EQ(Refused([] { Clipboard()->GetAsText(); }), SClipboardTextNotUtf8);
            EXPECT_EQ(Refused([] { Clipboard()->GetAsHandle(CF_TEXT); }), SClipboardTextNotUtf8);
            EXPECT_EQ(Refused([] { Clipboard()->GetAsHandle(CF_UNICODETEXT); }),
                      SClipboardTextNotUtf8);
            EXPECT_EQ(Refused([&] { Clipboard()->GetTextBuf(Buffer, sizeof Buffer); }),
                      SClipboardTextNotUtf8);
            continue;
        }
        EXPECT_EQ(Clipboard()->GetAsText(), Case.Text);
        std::vector<Byte> Narrow = BlockBytes(Clipboard()->GetAsHandle(CF_TEXT));
        EXPECT_EQ(std::string(Narrow.begin(), Narrow.end()), std::string(Case.Text) + '\0');
    }
}

TEST_F(ClipboardTest, NestedOpenEmptiesOnceAtFirstPlacement)
{
    Clipboard()->Open();
    Clipboard()->SetAsText("old");
    PlaceBlock(CfCsv, {'o', 0});
    Clipboard()->Close();

    Clipboard()->Open();
    EXPECT_EQ(Clipboard()->GetAsText(), "old") << "opening alone empties nothing";
    Clipboard()->SetAsText("new"); // empties, then places
    EXPECT_FALSE(Clipboard()->HasFormat(CfCsv));
    Clipboard()->Open();
    PlaceBlock(CfRtf, {'r', 0});
    Clipboard()->Close();
    PlaceBlock(CfInterchange, {'V'});
    Clipboard()->Close();

    EXPECT_EQ(Clipboard()->GetAsText(), "new");
    EXPECT_TRUE(Clipboard()->HasFormat(CfRtf));
    EXPECT_TRUE(Clipboard()->HasFormat(CfInterchange));
    EXPECT_FALSE(Clipboard()->HasFormat(CfCsv));
    EXPECT_EQ(Clipboard()->GetFormatCount(), 4); // text twice, RTF, interchange

    // Outside an Open every placement stands alone.
    PlaceBlock(CfCsv, {'c', 0});
    EXPECT_TRUE(Clipboard()->HasFormat(CfCsv));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_FALSE(Clipboard()->HasFormat(CfRtf));
}

TEST_F(ClipboardTest, RefusedHandleStaysWithTheCaller)
{
    Clipboard()->SetAsText("kept");
    HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 4);
    EXPECT_THROW(Clipboard()->SetAsHandle(0x1234, Block), Exception);    // not registered
    EXPECT_THROW(Clipboard()->SetAsHandle(CF_BITMAP, Block), Exception); // not a bitmap
    EXPECT_THROW(Clipboard()->SetAsHandle(CfCsv, nullptr), Exception);
    EXPECT_TRUE(GlobalIsBlock(Block));
    EXPECT_EQ(GlobalFree(Block), nullptr);
    // A freed (stale) handle is refused, not read.
    EXPECT_THROW(Clipboard()->SetAsHandle(CfCsv, Block), Exception);
    EXPECT_EQ(Clipboard()->GetAsText(), "kept") << "a refused placement empties nothing";
}

TEST_F(ClipboardTest, BitmapRoundTrips)
{
    TBitmap Source;
    Source.SetSize(3, 2);
    Source.GetCanvas()->SetPixel(2, 1, clRed);
    Clipboard()->Assign(&Source);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));

    TBitmap Target;
    Target.Assign(Clipboard());
    EXPECT_EQ(Target.GetWidth(), 3);
    EXPECT_EQ(Target.GetHeight(), 2);
    EXPECT_EQ(Target.GetCanvas()->GetPixel(2, 1), clRed);
    EXPECT_EQ(Target.GetCanvas()->GetPixel(0, 0), clWhite);
    EXPECT_NE(Clipboard()->GetAsHandle(CF_BITMAP), nullptr);
}

namespace {

std::string MetafileBytes(TMetafile& Metafile)
{
    TMemoryStream Stream;
    Metafile.SaveToStream(&Stream);
    return std::string(static_cast<const char*>(Stream.GetMemory()), std::size_t(Stream.GetSize()));
}

} // namespace

TEST_F(ClipboardTest, MetafileIsReadBackByALaterRun)
{
    TMetafile Source;
    Source.SetWidth(40);
    Source.SetHeight(30);
    {
        TMetafileCanvas Canvas(&Source, nullptr);
        Canvas.GetBrush()->SetColor(clRed);
        Canvas.Rectangle(2, 2, 30, 20);
        Canvas.TextOut(4, 4, "Probe");
    }
    Clipboard()->Assign(&Source);
    const UINT Format = MetafileClipboardFormat();
    EXPECT_EQ(GetClipboardFormatName(Format), "Station Metafile");
    EXPECT_TRUE(Clipboard()->HasFormat(Word(Format)));

    // The next run finds the bytes on the desktop under the format's type.
    const QMimeData* Placed = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Placed, nullptr);
    const QString Type = "application/x-station-clipboard;format=Station%20Metafile";
    const QByteArray Bytes = Placed->data(Type);
    ASSERT_FALSE(Bytes.isEmpty());
    auto* Later = new QMimeData;
    Later->setData(Type, Bytes);
    QGuiApplication::clipboard()->setMimeData(Later);

    TMetafile Target;
    Target.Assign(Clipboard());
    EXPECT_EQ(MetafileBytes(Target), MetafileBytes(Source));
    EXPECT_EQ(Target.GetWidth(), Source.GetWidth());
}

TEST_F(ClipboardTest, DamagedMetafileBlockRaisesAndChangesNothing)
{
    TMetafile Target;
    Target.SetWidth(12);
    const std::string Before = MetafileBytes(Target);
    PlaceBlock(Word(MetafileClipboardFormat()), {'n', 'o', 't', ' ', 'a', ' ', 'm', 'f'});
    EXPECT_THROW(Target.Assign(Clipboard()), EInvalidGraphic);
    EXPECT_EQ(MetafileBytes(Target), Before);
    Clipboard()->Clear();
    EXPECT_THROW(Target.Assign(Clipboard()), Exception);
}

// On an X server, text another program (xclip) offers: bytes that are not
// UTF-8 are refused, UTF-8 reads whole.
TEST(ClipboardRealDisplayTest, TextOfAnotherProgramThatIsNotUtf8IsRefused)
{
    STATION_REQUIRE_REAL_DISPLAY();
    if (std::system("command -v xclip >/dev/null") != 0)
        GTEST_SKIP() << "no xclip to offer text as another program";
    TRealDisplay Display; // on the machine's clock: the events of the server
    const std::string Large(3000000, 'a'); // handed over in pieces
    struct TCase {
        const char* Name;
        std::string Print; // a shell command printing the bytes
        std::optional<std::string> Text; // none: refused
    };
    const TCase Cases[] = {
        {"stray bytes", "printf 'ei\\377\\376ght'", std::nullopt},
        {"UTF-8", "printf 'gr\\303\\274\\303\\237e'", "gr\xc3\xbc\xc3\x9f" "e"},
        {"UTF-8 with a U+FFFD of its own", "printf 'a\\357\\277\\275b'", "a\xef\xbf\xbd" "b"},
        {"a large text, a U+FFFD at its end",
         "{ head -c 3000000 /dev/zero | tr '\\0' a; printf '\\357\\277\\275'; }",
         Large + "\xef\xbf\xbd"},
        {"a large text, a stray byte at its end",
         "{ head -c 3000000 /dev/zero | tr '\\0' a; printf '\\377'; }", std::nullopt},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Clipboard()->SetAsText("ours");
        const std::string Offer = Case.Print + " | xclip -selection clipboard";
        ASSERT_EQ(std::system(Offer.c_str()), 0);
        // The clipboard is the other program's once the server tells us.
        ASSERT_TRUE(Display.WaitUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
        if (!Case.Text) {
            EXPECT_THROW(Clipboard()->GetAsText(), Exception);
            EXPECT_THROW(Clipboard()->GetAsHandle(CF_TEXT), Exception);
            continue;
        }
        const String Read = Clipboard()->GetAsText();
        EXPECT_EQ(Read.size(), Case.Text->size());
        EXPECT_TRUE(Read == *Case.Text);
    }
    Clipboard()->SetAsText("ours"); // xclip, no longer the owner, ends
}

TEST(GlobalMemoryTest, BlocksLockResizeAndFree)
{
    HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 3);
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(GlobalSize(Block), 3u);
    auto* Bytes = static_cast<Byte*>(GlobalLock(Block));
    ASSERT_NE(Bytes, nullptr);
    EXPECT_EQ(Bytes[0] | Bytes[1] | Bytes[2], 0) << "new blocks are zeroed";
    Bytes[0] = 7;
    EXPECT_NE(GlobalLock(Block), nullptr);
    EXPECT_EQ(GlobalFlags(Block), 2u);
    EXPECT_NE(GlobalUnlock(Block), FALSE) << "still locked once";
    // A locked block is not moved under its pointer.
    EXPECT_EQ(GlobalReAlloc(Block, 1 << 20, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(Block), 3u);
    EXPECT_EQ(GlobalUnlock(Block), FALSE);
    EXPECT_EQ(GlobalUnlock(Block), FALSE) << "an unlocked block stays unlocked";

    EXPECT_EQ(GlobalReAlloc(Block, 5, GMEM_MOVEABLE | GMEM_ZEROINIT), Block);
    EXPECT_EQ(GlobalSize(Block), 5u);
    Bytes = static_cast<Byte*>(GlobalLock(Block));
    EXPECT_EQ(Bytes[0], 7);
    EXPECT_EQ(Bytes[4], 0);
    GlobalUnlock(Block);

    EXPECT_EQ(GlobalFree(Block), nullptr);
    EXPECT_EQ(GlobalFree(Block), Block) << "a stale handle fails";
    EXPECT_EQ(GlobalLock(Block), nullptr);
    EXPECT_EQ(GlobalSize(Block), 0u);
    EXPECT_EQ(GlobalReAlloc(Block, 4, 0), nullptr);

    HGLOBAL Empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(Empty, nullptr);
    EXPECT_EQ(GlobalLock(Empty), nullptr) << "an empty block cannot be locked";
    EXPECT_EQ(GlobalFree(Empty), nullptr);
}

} // namespace
