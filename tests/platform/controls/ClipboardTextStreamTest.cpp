// Text written for the clipboard as a stream and placed whole: held as the
// desktop's UTF-8 text, cut at its first 0, bytes that are not UTF-8 read as
// U+FFFD; the stream only appends and is empty once placed; room reserved
// ahead is not text.

#include "platform/controls/Clipbrd.h"

#include "platform/rtl/Exceptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ClipboardTextStreamTest, PlacesItsBytesAsTheDesktopText)
{
    struct TCase {
        std::string Written;
        std::string Desktop;
    };
    const TCase Cases[] = {
        {"Tiefe 3,5 \xC2\xB5m\r\n\xCE\x94\t2", "Tiefe 3,5 \xC2\xB5m\r\n\xCE\x94\t2"},
        {std::string("ab\0cd", 5), "ab"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Desktop);
        Clipboard()->SetAsText("earlier");
        TClipboardTextStream Text;
        // In pieces, as an export writes.
        for (std::size_t I = 0; I < Case.Written.size(); I += 3)
            Text.WriteBuffer(Case.Written.data() + I,
                             static_cast<Integer>(std::min<std::size_t>(3, Case.Written.size() - I)));
        EXPECT_EQ(Text.GetSize(), static_cast<Int64>(Case.Written.size()));
        Clipboard()->SetAsText(Text);
        EXPECT_EQ(Text.GetSize(), 0);
        EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
        EXPECT_EQ(Clipboard()->GetAsText(), Case.Desktop);
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain").toStdString(),
                  Case.Desktop);
    }
}

// Room reserved is no text: only what was written is placed, whether it
// fell short of the room, filled it or went past it.
TEST(ClipboardTextStreamTest, ReservedRoomPlacesOnlyWhatWasWritten)
{
    const std::string Line = "12\t2026-12-15  09:30:00\t3,25\r\n";
    for (const std::size_t Lines : {0u, 3u, 100u, 40000u}) {
        SCOPED_TRACE(Lines);
        TClipboardTextStream Text;
        Text.WriteBuffer("SN", 2);
        Text.Reserve(2 + 100 * static_cast<Int64>(Line.size()));
        Text.Reserve(1); // never less than what was written
        std::string Written = "SN";
        for (std::size_t I = 0; I < Lines; ++I) {
            Text.WriteBuffer(Line.data(), static_cast<Integer>(Line.size()));
            Written += Line;
        }
        EXPECT_EQ(Text.GetSize(), static_cast<Int64>(Written.size()));
        Clipboard()->SetAsText(Text);
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain").toStdString(),
                  Written);
    }
}

TEST(ClipboardTextStreamTest, OnlyAppends)
{
    TClipboardTextStream Text;
    Text.WriteBuffer("abc", 3);
    EXPECT_EQ(Text.Seek(0, soEnd), 3);
    EXPECT_EQ(Text.GetPosition(), 3);
    EXPECT_THROW(Text.Seek(0, soBeginning), EStreamError);
    char Buffer[3];
    EXPECT_EQ(Text.Read(Buffer, 3), 0);
    Text.SetSize(0);
    EXPECT_EQ(Text.GetSize(), 0);
}

} // namespace
