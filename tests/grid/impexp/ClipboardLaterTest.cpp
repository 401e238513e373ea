// Another program reads a copy's renderings from the desktop's
// clipboard after the copy: they are made when it asks, from what the copy
// saw, so the records changed since and the grid and its table gone change
// nothing in them. xclip reads them under a real X server.

#include "ImpExpTestSupport.h"

#include "../dbgrid/StationFileSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>

#include <filesystem>

namespace {

// What xclip reads of the clipboard's Target, while this program serves it.
std::string XclipRead(const char* Target)
{
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", QString::fromLatin1(Target)});
    if (!xclip.waitForStarted())
        return "(no xclip)";
    QByteArray bytes;
    while (xclip.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        xclip.waitForFinished(20);
        bytes += xclip.readAllStandardOutput();
    }
    bytes += xclip.readAllStandardOutput();
    return bytes.toStdString();
}

TEST(ClipboardLaterRealDisplayTest, ACopysRenderingsReadLaterByAnotherProgramAreWhatTheCopySaw)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    std::string file;
    sqlite3* db = CreateStationFile("impexp-clip-later", file);
    sqlite3_exec(db,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                 "INSERT INTO DataTab (SN, [Time], C1, C2, C3) SELECT i, '2026-12-15  09:' || i, "
                 "i * 0.5, CASE WHEN i % 7 = 0 THEN 'a;\"b\"' ELSE 'OK' END, "
                 "CASE WHEN i % 11 = 0 THEN '合格' END FROM n",
                 nullptr, nullptr, nullptr);
    CommitStationFile(db);

    auto* form = new TForm(nullptr);
    form->SetBounds(20, 20, 600, 300);
    const TStationTable station = StationTableOn(form, file);
    auto* grid = new TDBGridEh(form);
    grid->SetParent(form);
    grid->SetAlign(alClient);
    station.Table->Open();
    grid->SetDataSource(station.Source);
    grid->SetFooterRowCount(1);
    grid->GetColumns()->AddAllColumns(true);
    grid->GetColumns()->GetColumn(0)->GetFooter()->SetValueType(fvtSum);
    form->Show();
    harness.ProcessMessages();

    DBGridEh_DoCopyAction(grid, true);
    const auto exportOf = [&](TDBGridEhExportClass Class) {
        TStringStream stream;
        WriteDBGridEhToExportStream(Class, grid, &stream, true);
        return stream.GetDataString();
    };
    const String text = exportOf(ExportClassEh<TDBGridEhExportAsText>);
    const String csv = exportOf(ExportClassEh<TDBGridEhExportAsCSV>);
    const String rtf = exportOf(ExportClassEh<TDBGridEhExportAsRTF>);
    const String typed = exportOf(ExportClassEh<TDBGridEhExportAsVCLDBIF>);

    // The records change, then the grid and its table go.
    station.Table->First();
    station.Table->Edit();
    station.Table->FieldByName("C2")->SetAsString("changed");
    station.Table->Post();
    station.Table->Last();
    station.Table->Delete();
    delete form;
    harness.ProcessMessages();

    const std::string targets = XclipRead("TARGETS");
    for (const char* target : {"text/csv", "text/rtf", "application/x-station-clipboard;format=VCLDBIF"})
        EXPECT_NE(targets.find(target), std::string::npos) << target << " in " << targets;
    EXPECT_EQ(XclipRead("text/plain"), text);
    EXPECT_EQ(XclipRead("text/csv"), csv);
    EXPECT_EQ(XclipRead("text/rtf"), rtf);
    EXPECT_EQ(XclipRead("application/x-station-clipboard;format=Csv"), csv + '\0');
    EXPECT_EQ(XclipRead("application/x-station-clipboard;format=VCLDBIF"), typed);
    std::filesystem::remove(file);
}

} // namespace
