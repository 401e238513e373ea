// Timed acquisition while the device misbehaves, the three windows against
// the device simulator on the harness's virtual clock: readings that stop
// coming write no rows, a device that goes stops the acquisition, and what
// came before a loss, before the acquisition started, or as the answer to a
// detection never becomes a row.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include "platform/rtl/Conversions.h"

#include <sqlite3.h>

#include <functional>

namespace {

class DeviceFaultsTest : public LinkedWindowsTest {
protected:
    static TSimulatorConfig Ramp()
    {
        TSimulatorConfig config;
        config.Device.DefaultWave = {swRamp, 100000}; // every reading differs
        return config;
    }

    // Every probe reads 1.234 mm, so any other value in a row came from
    // something that was no reading.
    static TSimulatorConfig Steady()
    {
        TSimulatorConfig config;
        config.Device.DefaultWave = {swConstant, 1234};
        return config;
    }

    // The device found by the open button, and timed acquisition every
    // 0.5 s; false (skipped) without a pty.
    bool StartAcquiring(const TSimulatorConfig& config = Ramp())
    {
        if (!StartWindows(config))
            return false;
        Form->Button3->Click();
        EXPECT_EQ(ComSetForm->EditAddr->GetText(), "1");
        Form->EditTime->SetText("5");
        Form->Button6Click(Form->Button6);
        Harness.Advance(1000);
        EXPECT_GE(Rows(), 4);
        return true;
    }

    // Column 0 of every row a query over DataTab answers, as text.
    std::vector<String> Texts(const char* sql)
    {
        std::vector<String> texts;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(File("Db.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    const auto* text = sqlite3_column_text(statement, 0);
                    texts.push_back(text ? reinterpret_cast<const char*>(text) : "");
                }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return texts;
    }

    Integer Rows()
    {
        const std::vector<String> count = Texts("SELECT COUNT(*) FROM DataTab");
        return count.empty() ? -1 : StrToInt(count[0]);
    }

    bool CaptionSaysNoReadings() const
    {
        const String caption = Form->GetCaption();
        return caption.find("No new readings") != String::npos ||
               caption.find("无新读数") != String::npos;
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

// The device lost, timed acquisition started again, the device back and
// the open button pressed: the detection's parameter replies (address,
// baud and framing indices, laid out like two probes) were decoded as
// readings, shown as two probes and recorded as a measurement.
TEST_F(DeviceFaultsTest, ParameterRepliesOfADetectionAreNoReadings)
{
    WriteDisplayFile({"-1.5", "1.5", "-1.5", "1.5", "0", "1", "8"}); // channels 1 .. 8 recorded
    if (!StartAcquiring(Steady()))
        GTEST_SKIP() << "no pseudo-terminal";
    Sim->Close();
    Harness.Advance(1000);
    ASSERT_FALSE(Form->Timer1->GetEnabled());
    Form->Button6Click(Form->Button6);
    const Integer rows = Rows();
    ASSERT_TRUE(StartSim(Steady()));

    // What the caption said at every display tick while the device was sought.
    std::vector<String> captions;
    std::function<void()> sample = [&] {
        captions.push_back(Form->GetCaption());
        if (captions.size() < 100)
            Harness.After(100, sample);
    };
    Harness.After(50, sample);
    Form->Button3->Click();
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    Harness.Advance(1000);

    EXPECT_GE(Rows(), rows + 2); // the device's readings are recorded again
    for (const String& values :
         Texts("SELECT C1 || ' ' || C2 || ' ' || C3 FROM DataTab WHERE Time <> '检测结果'"))
        EXPECT_EQ(values, "1.234 1.234 1.234");
    for (const String& caption : captions)
        EXPECT_NE(caption.find("传感器数量:8"), String::npos) << caption;
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u);
}

// Readings that came before the acquisition started or before the device
// went were recorded by the first acquisition after it, stamped as if
// measured then: after the device fell silent while nothing recorded, and
// after a loss, by a timed or a manual acquisition.
TEST_F(DeviceFaultsTest, ReadingsOlderThanTheStartOrALossAreNeverRecorded)
{
    if (!StartWindows(Ramp()))
        GTEST_SKIP() << "no pseudo-terminal";
    Form->Button3->Click();
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    Form->EditTime->SetText("5");
    Harness.Advance(500); // readings shown, nothing records

    Sim->SetFaults({{sfSilence, 1}});
    Harness.Advance(600);
    Form->Button6Click(Form->Button6);
    Harness.Advance(2000);
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(CaptionSaysNoReadings()) << Form->GetCaption();
    Sim->SetFaults({});
    Harness.Advance(1000);
    EXPECT_GE(Rows(), 2);

    // A manual acquisition takes what came since the last record.
    Form->Button9Click(Form->Button9);
    Harness.Advance(500);
    Integer rows = Rows();
    Form->Button9Click(Form->Button9);
    EXPECT_EQ(Rows(), rows + 2);
    Harness.Advance(500); // new readings shown, not recorded

    rows = Rows();
    Sim->Close();
    Harness.Advance(500);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    Form->Button9Click(Form->Button9);
    EXPECT_EQ(Rows(), rows);
    Form->Button6Click(Form->Button6);
    Harness.Advance(2000);
    EXPECT_EQ(Rows(), rows);
}

// A device fallen silent while nothing recorded: a manual acquisition 4.8 s
// or 12.5 s after its last answer recorded that answer, stamped with the
// press; only a second press gave the note. As a timed start, a press
// records only readings that came within the read period before it.
TEST_F(DeviceFaultsTest, ManualAcquisitionAfterTheDeviceFellSilentRecordsNothing)
{
    if (!StartWindows(Ramp()))
        GTEST_SKIP() << "no pseudo-terminal";
    Form->Button3->Click();
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    for (const UInt64 silence : {4800u, 12500u}) {
        SCOPED_TRACE(silence);
        Harness.Advance(500); // readings shown, nothing recorded
        const Integer rows = Rows();
        Sim->SetFaults({{sfSilence, 1}});
        Harness.Advance(silence);
        Form->Button9Click(Form->Button9);
        EXPECT_EQ(Rows(), rows);
        Harness.Advance(1000); // the press waits for a reading that does not come
        EXPECT_TRUE(CaptionSaysNoReadings()) << Form->GetCaption();

        // Answering again, the device's readings are recorded at once.
        Sim->SetFaults({});
        Harness.Advance(300);
        Form->Button9Click(Form->Button9);
        EXPECT_EQ(Rows(), rows + 2);
    }
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
}

// A manual acquisition that found no new readings said so in the caption
// until the next row, also long after the readings had come back. It goes
// once readings come and it has been shown for a few seconds.
TEST_F(DeviceFaultsTest, NoteOfASkippedAcquisitionGoesWhenReadingsCome)
{
    if (!StartWindows(Ramp()))
        GTEST_SKIP() << "no pseudo-terminal";
    Form->Button3->Click();
    Harness.Advance(300);
    Form->Button9Click(Form->Button9); // the readings the device just sent
    ASSERT_EQ(Rows(), 2);
    Sim->SetFaults({{sfSilence, 1}});
    Harness.Advance(600);
    Form->Button9Click(Form->Button9);
    Harness.Advance(1000);
    EXPECT_TRUE(CaptionSaysNoReadings()) << Form->GetCaption();

    Sim->SetFaults({});
    Harness.Advance(SkipNoteMs);
    EXPECT_FALSE(CaptionSaysNoReadings()) << Form->GetCaption();
    EXPECT_EQ(Rows(), 2);
}

} // namespace
