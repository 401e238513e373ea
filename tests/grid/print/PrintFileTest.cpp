// The PDF a grid prints to keeps the rule of every file the grid writes:
// through a symbolic link to the file it names, a FIFO, socket or device
// refused by name.

#include "GridPrintSupport.h"
#include "tests/platform/rtl/FileTargetsSupport.h"

// The print replaced a link with a new file, leaving the link's file as it
// was, and put a regular file where a FIFO, socket or device stood.
TEST_F(GridPrintFixture, APdfPrintWritesThroughALinkAndRefusesOtherFilesByName)
{
    OpenNumbers(3);
    ExpectTheOneFileRule("the PDF print", [&](const String& Path) {
        TRecordingPrinter printer(Path);
        PrintGrid->PrintTo(&printer);
    });
}

// The print reported success when the disk refused the document's end and
// put the cut PDF over the earlier file; it gave the new file mode 0644,
// replaced a file marked read-only, refused names of about 240 bytes and
// said no reason when the folder refused.
TEST_F(GridPrintFixture, APdfPrintKeepsTheModeTheEarlierFileAndSaysWhy)
{
    OpenNumbers(230);
    ExpectCarefulReplacement("the PDF print", [&](const String& Path) {
        TRecordingPrinter printer(Path);
        PrintGrid->PrintTo(&printer);
    });
}
