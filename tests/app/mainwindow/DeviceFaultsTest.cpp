// Timed acquisition while the device misbehaves, the three windows against
// the device simulator on the harness's virtual clock: readings that stop
// coming write no rows, and a device that goes stops the acquisition.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include <sqlite3.h>

namespace {

class DeviceFaultsTest : public LinkedWindowsTest {
protected:
    static TSimulatorConfig Ramp()
    {
        TSimulatorConfig config;
        config.Device.DefaultWave = {swRamp, 100000}; // every reading differs
        return config;
    }

    // The device found by the open button, and timed acquisition every
    // 0.5 s; false (skipped) without a pty.
    bool StartAcquiring()
    {
        if (!StartWindows(Ramp()))
            return false;
        Form->Button3->Click();
        EXPECT_EQ(ComSetForm->EditAddr->GetText(), "1");
        Form->EditTime->SetText("5");
        Form->Button6Click(Form->Button6);
        Harness.Advance(1000);
        EXPECT_GE(Rows(), 4);
        return true;
    }

    Integer Rows()
    {
        sqlite3* db = nullptr;
        Integer count = -1;
        if (sqlite3_open_v2(File("Db.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM DataTab", -1, &statement, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                count = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return count;
    }

    bool CaptionSaysNoReadings() const
    {
        return Form->GetCaption().find("No new readings") != String::npos;
    }
};

// The value boxes kept the last readings and every tick recorded them
// again, stamped as if measured. Now no row, once said in the caption.
TEST_F(DeviceFaultsTest, ReadingsThatStopComingWriteNoRows)
{
    if (!StartAcquiring())
        GTEST_SKIP() << "no pseudo-terminal";
    LanguageFlag = 1;
    const Integer probes = ProbeCount;
    for (const TSimFaultKind kind :
         {sfSilence, sfGarbage, sfBadCrc, sfForeignAddress, sfOvercount}) {
        SCOPED_TRACE(SimFaultName(kind));
        Sim->SetFaults({{kind, 1}});
        Harness.Advance(600); // what was on its way is recorded
        const Integer rows = Rows();
        const String box9 = Form->Edit[9]->GetText();
        Harness.Advance(2000);
        EXPECT_EQ(Rows(), rows);
        EXPECT_TRUE(CaptionSaysNoReadings()) << Form->GetCaption();
        EXPECT_TRUE(Form->Timer1->GetEnabled());
        EXPECT_EQ(ProbeCount, probes);
        EXPECT_EQ(Form->Edit[9]->GetText(), box9);

        Sim->SetFaults({});
        Harness.Advance(1000);
        EXPECT_GE(Rows(), rows + 2);
        EXPECT_FALSE(CaptionSaysNoReadings()) << Form->GetCaption();
    }
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
}

// The device goes while timed acquisition runs: one box, the acquisition
// stops, no row after it, and the open button finds the device again.
TEST_F(DeviceFaultsTest, LostDeviceStopsTheAcquisitionAndOpensAgain)
{
    if (!StartAcquiring())
        GTEST_SKIP() << "no pseudo-terminal";
    Sim->Close();
    const Integer rows = Rows();
    Harness.Advance(3000);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "与设备的连接已断开");
    EXPECT_EQ(Rows(), rows);
    EXPECT_FALSE(Form->Timer1->GetEnabled());
    EXPECT_EQ(Form->Button6->GetCaption(), "停止定时采集");
    EXPECT_EQ(ComSetForm->EditAddr->GetText(), "****");

    // The window goes on: pages switch, and the device, back, opens again.
    Form->PageControl1->SetActivePage(Form->TabSheet2);
    Form->PageControl1->SetActivePage(Form->TabSheet1);
    ASSERT_TRUE(StartSim(Ramp()));
    Form->Button3->Click();
    EXPECT_EQ(ComSetForm->EditAddr->GetText(), "1");
    EXPECT_FALSE(ComSetForm->GetVisible());
    Form->Button6Click(Form->Button6);
    Harness.Advance(1000);
    EXPECT_GE(Rows(), rows + 2);
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u);
}

} // namespace
