// What a printed grid page holds in the PDF: text and lines, no clip of the
// whole page around every call.

#include "GridPrintSupport.h"

#include <QByteArray>

namespace {

// The page content streams of a PDF file, inflated.
QByteArray PageStreams(const String& File)
{
    QByteArray all;
    for (const QByteArray& stream : PdfStreams(File))
        if (stream.contains(" Tj"))
            all += stream;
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
