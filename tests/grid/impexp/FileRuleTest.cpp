// Every file the grid writes by name keeps one rule: through a symbolic link
// to the file it names, and a FIFO, socket or device refused by name.

#include "tests/platform/rtl/FileTargetsSupport.h"
#include "ImpExpTestSupport.h"

namespace {

using FileRule = TImpExpFixture;

// The exports replaced a link with a new file (its file kept the old
// content, without a word) and put a regular file where a FIFO, socket or
// device stood; the layout saves already wrote through the link and refused
// the others. Now every writer goes by the same rule.
TEST_F(FileRule, EveryExportAndLayoutSaveWritesThroughALinkAndRefusesOtherFilesByName)
{
    OpenNameQty({{"a", 1}, {"b", 2}});
    for (const TExportFormatCase& format : EveryExportFormat())
        ExpectTheOneFileRule(format.Name, [&](const String& Path) {
            SaveDBGridEhToExportFile(format.Class, Grid, Path, true);
        });
    ExpectTheOneFileRule("the columns' file",
                         [&](const String& Path) { Grid->GetColumns()->SaveToFile(Path); });
    ExpectTheOneFileRule("the layout's ini file", [&](const String& Path) {
        Grid->SaveColumnsLayoutIni(Path, "Grid", false);
    });
}

// The exports put a new file of mode 0644 over a private one, replaced a
// file marked read-only, could not write names of about 240 bytes (the
// temporary name beside them passed 255) and said no reason when the folder
// refused; the columns' file was emptied in place, so a full disk cut the
// earlier layout and the error named no file.
TEST_F(FileRule, EveryExportAndLayoutSaveKeepsTheModeTheEarlierFileAndSaysWhy)
{
    OpenNameQty({{"a", 1}, {"b", 2}});
    for (const TExportFormatCase& format : EveryExportFormat())
        ExpectCarefulReplacement(format.Name, [&](const String& Path) {
            SaveDBGridEhToExportFile(format.Class, Grid, Path, true);
        });
    ExpectCarefulReplacement("the columns' file",
                             [&](const String& Path) { Grid->GetColumns()->SaveToFile(Path); });
    ExpectCarefulReplacement(
        "the layout's ini file",
        [&](const String& Path) { Grid->SaveColumnsLayoutIni(Path, "Grid", false); }, true);
}

} // namespace
