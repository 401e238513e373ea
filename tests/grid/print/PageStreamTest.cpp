// What a printed grid page holds in the PDF: text and lines, no clip of the
// whole page around every call.

#include "GridPrintSupport.h"

#include <QByteArray>

#include <fstream>
#include <sstream>

namespace {

// The page content streams of a PDF file, inflated.
QByteArray PageStreams(const String& File)
{
    std::ifstream in(File, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const QByteArray pdf = QByteArray::fromStdString(bytes.str());
    QByteArray all;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype end = pdf.indexOf("\nendstream", at);
        if (end < 0)
            break;
        QByteArray deflated = pdf.mid(at + 7, end - at - 7);
        const quint32 guess = quint32(deflated.size()) * 40;
        deflated.prepend(char(guess & 0xFF)).prepend(char((guess >> 8) & 0xFF))
            .prepend(char((guess >> 16) & 0xFF)).prepend(char(guess >> 24));
        const QByteArray inflated = qUncompress(deflated);
        if (inflated.contains(" Tj"))
            all += inflated;
        at = end;
    }
    return all;
}

} // namespace

TEST_F(GridPrintFixture, APageWithoutMarginsIsNotClippedToItselfForEveryCell)
{
    OpenNumbers(40);
    Print();
    const QByteArray page = PageStreams(File());
    ASSERT_TRUE(page.contains(" Tj"));
    // A4 at 600 dpi: a clip of the whole page is a path to (4961, 7016).
    EXPECT_EQ(page.count("4961 7016 l"), 0);
    EXPECT_LE(page.count("W* n"), 2) << page.count("W* n"); // only the title: numbers fit
}
