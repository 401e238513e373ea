// The record table on a real SQLite Db.mdb: the value and judgement rows of
// an acquisition, timed acquisition, the delete buttons, failed posts, and
// the record grid's columns by the table range.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/db/ADOTestFiles.h"

#include "platform/db/SqliteDatabase.h"
#include "platform/rtl/Conversions.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <memory>

namespace {

// Every row of DataTab in rowid order: SN, Time, C1 .. C64 as text ("" for
// Null), read with the plain C API.
std::vector<std::vector<String>> StoredRows(const String& file)
{
    std::vector<std::vector<String>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file;
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM DataTab ORDER BY rowid", -1, &statement, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<String> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const auto* text = sqlite3_column_text(statement, c);
                row.push_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Column of channel k in a stored row.
constexpr std::size_t ChannelAt(Integer k)
{
    return static_cast<std::size_t>(k + 1);
}

class RecordsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
    }
    std::vector<std::vector<String>> Rows() { return StoredRows(File("Db.mdb")); }
    // Probe k (1 ..) reads `counts`; the display tick shows it.
    void Reading(Integer k, Integer counts)
    {
        const Integer magnitude = counts < 0 ? -counts : counts;
        HoldingRegs[2 * (k - 1)] =
            static_cast<Word>((counts < 0 ? 0x100 : 0) | ((magnitude >> 16) & 0xFF));
        HoldingRegs[2 * (k - 1) + 1] = static_cast<Word>(magnitude & 0xFFFF);
    }
    void Tick() { Form->ShowTimerTimer(Form->ShowTimer); }
    // Appends `count` rows straight into the file and reopens the table.
    void FillTable(Integer count)
    {
        String sql = "BEGIN;";
        for (Integer i = 1; i <= count; ++i)
            sql += "INSERT INTO DataTab (SN, Time, C1) VALUES (" + IntToStr(i) + ", 't', 'v');";
        ADORawExec(File("Db.mdb"), sql + "COMMIT;");
        Form->ADOTable1->Close();
        Form->ADOTable1->Open();
    }
};

TEST_F(RecordsTest, AnAcquisitionAppendsAValueRowAndAJudgementRow)
{
    struct TCase {
        const char* Name;
        Integer Probes, From, To;
        Integer Counts; // every probe's reading
        Integer Type, SendMode;
        Single Preset, Lower, Upper;
        Byte Language;
        // C1 .. C6 of the value row and of the judgement row.
        std::array<const char*, 6> Values, Judged;
    };
    const TCase cases[] = {
        {"four probes of a range to 8", 4, 1, 8, 500, 0, 1, 0, 0.0f, 1.0f, 0,
         {"0.500", "0.500", "0.500", "0.500", "-", "-"}, {"OK", "OK", "OK", "OK", "-", "-"}},
        {"range 5 .. 5", 8, 5, 5, 500, 0, 1, 0, 0.0f, 1.0f, 0,
         {"-", "-", "-", "-", "0.500", "-"}, {"-", "-", "-", "-", "OK", "-"}},
        {"at the upper limit", 6, 1, 60, 1250, 0, 1, 0, 0.0f, 1.25f, 0,
         {"1.250", "1.250", "1.250", "1.250", "1.250", "1.250"},
         {"OK", "OK", "OK", "OK", "OK", "OK"}},
        {"0.001 mm above", 1, 1, 60, 1251, 0, 1, 0, 0.0f, 1.25f, 0,
         {"1.251", "-", "-", "-", "-", "-"}, {"N+", "-", "-", "-", "-", "-"}},
        {"below the lower limit", 1, 1, 60, -50, 0, 1, 0, 0.0f, 1.0f, 1,
         {"-0.050", "-", "-", "-", "-", "-"}, {"N-", "-", "-", "-", "-", "-"}},
        {"the 32-bit 1.234 lies below 1234 counts", 1, 1, 60, 1234, 0, 1, 0, 0.0f, 1.234f, 1,
         {"1.234", "-", "-", "-", "-", "-"}, {"N+", "-", "-", "-", "-", "-"}},
        {"preset 1 mm with send mode 0", 2, 1, 60, 0, 0, 0, 1.0f, 0.9f, 1.1f, 0,
         {"1.000", "1.000", "-", "-", "-", "-"}, {"OK", "OK", "-", "-", "-", "-"}},
        {"type 1, thousands", 1, 1, 60, 12345670, 1, 1, 0, 0.0f, 1.0f, 0,
         {"1,234.5670", "-", "-", "-", "-", "-"}, {"N+", "-", "-", "-", "-", "-"}},
        {"no table range yet", 4, 0, 0, 500, 0, 1, 0, 0.0f, 1.0f, 0,
         {"-", "-", "-", "-", "-", "-"}, {"-", "-", "-", "-", "-", "-"}},
    };
    Integer sn = 1;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ProbeCount = c.Probes;
        TableFrom = c.From;
        TableTo = c.To;
        SendMode = c.SendMode;
        LanguageFlag = c.Language;
        for (Integer k = 1; k <= 60; ++k) {
            Reading(k, c.Counts);
            ProbeType[k - 1] = c.Type;
            PresetValue[k - 1] = c.Preset;
            LowerLimit[k - 1] = c.Lower;
            UpperLimit[k - 1] = c.Upper;
        }
        Tick();
        Form->Button9Click(Form->Button9);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(sn + 1));
        const std::vector<String>& value = rows[rows.size() - 2];
        const std::vector<String>& judged = rows.back();
        ASSERT_EQ(value.size(), 66u);
        EXPECT_EQ(value[0], IntToStr(sn));
        EXPECT_EQ(judged[0], IntToStr(sn + 1));
        EXPECT_EQ(value[1], "2024-1-1  00:00:00");
        EXPECT_EQ(judged[1], c.Language == 0 ? "检测结果" : "Result");
        for (Integer k = 1; k <= 6; ++k) {
            EXPECT_EQ(value[ChannelAt(k)], c.Values[k - 1]) << "C" << k;
            EXPECT_EQ(judged[ChannelAt(k)], c.Judged[k - 1]) << "C" << k;
        }
        for (Integer k = 7; k <= 60; ++k) {
            const bool inRange = k >= c.From && k <= c.To && k <= c.Probes;
            EXPECT_EQ(value[ChannelAt(k)] == "-", !inRange) << "C" << k;
            EXPECT_EQ(judged[ChannelAt(k)] == "-", !inRange) << "C" << k;
        }
        for (Integer k = 61; k <= 64; ++k) {
            EXPECT_EQ(value[ChannelAt(k)], "") << "C" << k;
            EXPECT_EQ(judged[ChannelAt(k)], "") << "C" << k;
        }
        // The grid follows the table: the judgement row is current.
        EXPECT_EQ(Form->ADOTable1->FieldByName("SN")->GetAsInteger(), sn + 1);
        sn += 2;
    }
}

TEST_F(RecordsTest, TimedAcquisitionCountsTicks)
{
    struct TCase {
        const char* Period;
        Byte Language;
        Integer Ticks;         // advanced by 100 ms each
        std::size_t Rows;      // rows then in the table
        const char* Text;      // EditTime afterwards
        const char* BoxText;   // "" for no box
        const char* BoxTitle;
    };
    const TCase cases[] = {
        {"5", 0, 12, 4, "5", "", ""},
        {"0", 0, 3, 6, "0", "", ""},
        {"-3", 0, 3, 6, "-3", "", ""},
        {"1", 0, 3, 6, "1", "", ""},
        {"2.5", 0, 10, 4, "5", "采集时间设置出错, 可能是出现小数点", "采集时间设置恢复默认值5秒"},
        {"x", 1, 10, 4, "5", "Setting error, possibly decimal point",
         "The acquisition time setting is restored to the default value of 5 seconds"},
        {"2.5", 2, 10, 4, "5", "", ""}, // another language value: no box
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Period) + " language " + std::to_string(c.Language));
        Form->Button8Click(Form->Button8);
        AcquireTicks = 0;
        LanguageFlag = c.Language;
        Form->EditTime->SetText(c.Period);
        Harness.ClearMessageBoxes();
        Form->Button6Click(Form->Button6);
        ASSERT_TRUE(Form->Timer1->GetEnabled());
        Harness.Advance(static_cast<UInt64>(c.Ticks) * 100);
        Form->Button6Click(Form->Button6);
        EXPECT_FALSE(Form->Timer1->GetEnabled());
        EXPECT_EQ(Rows().size(), c.Rows);
        EXPECT_EQ(Form->EditTime->GetText(), c.Text);
        if (*c.BoxText) {
            ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
            EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, c.BoxText);
            EXPECT_EQ(Harness.GetMessageBoxes()[0].Caption, c.BoxTitle);
            EXPECT_EQ(Harness.GetMessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
        } else {
            EXPECT_TRUE(Harness.GetMessageBoxes().empty());
        }
    }
}

TEST_F(RecordsTest, TicksUnderTheBoxGoOnRecording)
{
    // Ten ticks arrive while the box is open (a modal loop dispatches them):
    // they read the mended text, record a pair every 5 ticks, and show no
    // second box.
    Harness.SetMessageBoxHandler([this](const TMessageBoxRequest&) {
        for (int tick = 0; tick < 10; ++tick)
            Form->Timer1Timer(Form->Timer1);
        return IDOK;
    });
    Form->EditTime->SetText("2.5");
    Form->Button6Click(Form->Button6);
    Harness.Advance(100);
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(AcquireTicks, 1); // the tick that showed the box counts too
    Harness.Advance(400);
    EXPECT_EQ(Rows().size(), 6u);
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u);
}

TEST_F(RecordsTest, StartStopAndManualAcquisition)
{
    struct TCase {
        Byte Language;
        const char* Started;
        const char* Stopped;
    };
    const TCase cases[] = {{0, "开启定时采集", "停止定时采集"},
                           {1, "Start acquisition", "Stop acquisition"},
                           {2, nullptr, nullptr}}; // the caption stays
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Language));
        Form->Button8Click(Form->Button8);
        LanguageFlag = c.Language;
        Form->Button6->SetCaption("design");
        Form->EditTime->SetText("1000");
        Form->Button6Click(Form->Button6);
        EXPECT_TRUE(Form->Timer1->GetEnabled());
        EXPECT_EQ(Form->Button6->GetCaption(), c.Started ? c.Started : "design");
        Form->Button9Click(Form->Button9);
        EXPECT_FALSE(Form->Timer1->GetEnabled());
        EXPECT_EQ(Form->Button6->GetCaption(), c.Stopped ? c.Stopped : "design");
        EXPECT_EQ(Rows().size(), 2u);
        Harness.Advance(1000);
        EXPECT_EQ(Rows().size(), 2u);
    }
}

// Rows another program wrote (the sqlite3 shell, rowids of its choice):
// the next serial number was the last row's + 1, and with the largest rowid
// taken SQLite puts new rows at random rowids, so every record got SN 2 or
// 3 again and the record page listed them among the old rows. The next SN
// follows the largest stored one and new rows come after the last; where
// the table has no rowid after its last row, or the 32-bit SN no number
// after its largest, the press says so by the file's name, as for a full
// disk, in the station's language (the box was English whatever it spoke),
// and writes nothing.
TEST_F(RecordsTest, SerialNumbersFollowTheLargestStoredOneWhateverTheRowids)
{
    enum TRefusal { rfNone, rfRowIds, rfSerials };
    struct TCase {
        const char* Name;
        const char* Rows;  // (rowid, SN, Time) the other program wrote
        TRefusal Refused;  // rfNone: records follow
        Integer FirstSn;   // of the first record
    };
    const TCase cases[] = {
        {"the two largest rowids", "(9223372036854775806, 1, 'a'), (9223372036854775807, 2, 'b')",
         rfRowIds, 0},
        {"room for one row", "(9223372036854775806, 4, 'a')", rfRowIds, 0},
        {"a larger SN before the last row", "(1, 500, 'a'), (2, 7, 'b'), (3, NULL, 'c')", rfNone,
         501},
        {"rowids far up, room after them", "(4611686018427387904, 3, 'a')", rfNone, 4},
        {"negative rowids", "(-5, 9, 'a'), (-6, '12', 'b')", rfNone, 13},
        {"the largest 32-bit SN but one", "(1, 2147483646, 'a')", rfSerials, 0},
        // Taken as the largest integer: no number after it.
        {"a REAL past every integer", "(1, 9.3e18, 'a'), (2, 5, 'b')", rfSerials, 0},
        // Read as their whole part (2) and as 0.
        {"a REAL and a text", "(1, 2.5, 'a'), (2, 'abc', 'b'), (3, 1, 'c')", rfNone, 3},
    };
    // The box by LanguageFlag: Chinese at 0, English for any other value.
    const char* const refusals[3][2] = {
        {"", ""},
        {"DataTab 不能再添加记录: 行号已用完", "DataTab can take no more rows: its row ids are used up"},
        {"DataTab 不能再添加记录: 序号已用完",
         "DataTab can take no more rows: its serial numbers are used up"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        delete Form;
        Form = nullptr;
        FormMain = nullptr;
        std::remove(File("Db.mdb").c_str());
        MakeDatabase();
        ADORawExec(File("Db.mdb"),
                    String("INSERT INTO DataTab (rowid, SN, Time) VALUES ") + c.Rows);
        ASSERT_EQ(Make(), "");
        const auto before = Rows();
        for (Byte press = 0; press < 3; ++press) {
            LanguageFlag = press;
            if (c.Refused == rfNone) {
                Form->Button9Click(Form->Button9);
                continue;
            }
            try {
                Form->Button9Click(Form->Button9);
                ADD_FAILURE() << "recorded";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.GetMessage(), File("Db.mdb") + ": " +
                                              refusals[c.Refused][press == 0 ? 0 : 1] + ".")
                    << "language " << int(press);
            }
        }
        const auto rows = Rows();
        if (c.Refused != rfNone) {
            EXPECT_EQ(rows, before);
            continue;
        }
        // In rowid order, which the record page shows: the old rows, then
        // the records in the order they were made.
        ASSERT_EQ(rows.size(), before.size() + 6);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), rows.begin()));
        for (Integer i = 0; i < 6; ++i)
            EXPECT_EQ(rows[before.size() + i][0], IntToStr(c.FirstSn + i)) << i;
        Form->ADOTable1->Last();
        for (Integer i = 5; i >= 0; --i, Form->ADOTable1->Prior())
            EXPECT_EQ(Form->ADOTable1->FieldByName("SN")->GetAsInteger(), c.FirstSn + i);
    }
}

TEST_F(RecordsTest, DeleteButtons)
{
    Form->Button5Click(Form->Button5); // empty table: nothing
    Form->Button8Click(Form->Button8);
    EXPECT_TRUE(Rows().empty());

    FillTable(1000);
    Form->ADOTable1->First();
    Form->ADOTable1->MoveBy(499); // SN 500 current
    Form->Button5Click(Form->Button5);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 999u);
    EXPECT_EQ(rows[498][0], "499");
    EXPECT_EQ(rows[499][0], "501");

    Form->Button8Click(Form->Button8); // from the middle of the table
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Form->ADOTable1->IsEmpty());
}

// Another program stored a serial number the integer field cannot read (a
// REAL, a text, a Null): both delete buttons read SN as text to find a row
// and refused with "'2.5' is not a valid integer value for field 'SN'"
// (stopped at the Null), deleting nothing, so the operator could not empty
// the table from the station. They delete what they name whatever SN holds.
TEST_F(RecordsTest, DeleteButtonsDeleteRowsWhateverTheirSerialNumberHolds)
{
    const char* const foreign[] = {"9.3e18", "2.5", "'abc'", "NULL", "''", "X'01'"};
    for (const char* sn : foreign) {
        SCOPED_TRACE(sn);
        delete Form;
        Form = nullptr;
        FormMain = nullptr;
        std::remove(File("Db.mdb").c_str());
        MakeDatabase();
        ADORawExec(File("Db.mdb"), String("INSERT INTO DataTab (SN, Time) VALUES (1, 'a'), (") +
                                        sn + ", 'b'), (3, 'c'), (" + sn + ", 'd')");
        ASSERT_EQ(Make(), "");

        Form->ADOTable1->First();
        Form->ADOTable1->Next(); // the foreign row
        Form->Button5Click(Form->Button5);
        auto rows = Rows();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][1], "a");
        EXPECT_EQ(rows[1][1], "c");
        EXPECT_EQ(rows[2][1], "d");

        Form->ADOTable1->First();
        Form->Button8Click(Form->Button8);
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(Form->ADOTable1->IsEmpty());

        // The emptied table records from SN 1 again.
        Form->Button9Click(Form->Button9);
        rows = Rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][0], "1");
        EXPECT_EQ(rows[1][0], "2");
    }
}

// Another program in a read transaction on the file (the sqlite3 shell
// after BEGIN and a SELECT), until it goes.
class TFileReader {
public:
    explicit TFileReader(const String& file)
    {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(FDb, "BEGIN; SELECT count(*) FROM DataTab", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    ~TFileReader()
    {
        sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(FDb);
    }

private:
    sqlite3* FDb = nullptr;
};

// Another program in a write transaction on the file (BEGIN IMMEDIATE),
// until it commits.
class TFileWriter {
public:
    explicit TFileWriter(const String& file)
    {
        EXPECT_EQ(sqlite3_open(file.c_str(), &FDb), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(FDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~TFileWriter()
    {
        sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(FDb);
    }

private:
    sqlite3* FDb = nullptr;
};

// The file's header: its write version (1 rollback journal, 2 WAL) and its
// change counter, which a commit in rollback-journal mode raises by one.
struct TFileHeader {
    int WriteVersion = 0;
    std::uint32_t ChangeCounter = 0;
};
TFileHeader ReadHeader(const String& file)
{
    const std::string bytes = MainReadWhole(file).substr(0, 100);
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes.at(i)); };
    return {byte(18), std::uint32_t(byte(24)) << 24 | std::uint32_t(byte(25)) << 16 |
                          std::uint32_t(byte(26)) << 8 | byte(27)};
}

// A file another program read at the station's first write stays in
// rollback-journal mode, where each commit waits for the disk: "Clear all
// data" deleted row by row, a commit each (40,000 rows took 8.5 minutes, the
// window dead), and a reader arriving halfway left the table half cleared.
// The clear is one transaction: one commit, and a refusal shows its box and
// deletes nothing. "Clear current" deletes one row in one commit, as before.
TEST_F(RecordsTest, ClearingIsOneTransactionAndDeletesAllOrNothing)
{
    delete Form;
    Form = nullptr;
    FormMain = nullptr;
    ADORawExec(File("Db.mdb"), "PRAGMA journal_mode=DELETE");
    ASSERT_EQ(Make(), "");
    Form->Show();
    Form->PageControl1->SetActivePage(Form->TabSheet2);
    FillTable(300);
    Form->ADOConnection1->GetDatabase()->SetBusyTimeout(50);
    const auto click = [&](TButton* button) {
        Harness.ClearMessageBoxes();
        Harness.Click(button, {5, 5});
        Harness.Advance(100);
    };
    const auto refusedOnce = [&] {
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, File("Db.mdb") + ": database is locked.");
        EXPECT_EQ(Rows().size(), 300u);
        EXPECT_EQ(Form->ADOTable1->GetRecordCount(), 300);
    };
    {
        SCOPED_TRACE("a reader at the first write");
        TFileReader reader(File("Db.mdb"));
        click(Form->Button5);
        refusedOnce();
        click(Form->Button8);
        refusedOnce();
    }
    ASSERT_EQ(ReadHeader(File("Db.mdb")).WriteVersion, 1) << "still rollback journal";

    const std::uint32_t counter = ReadHeader(File("Db.mdb")).ChangeCounter;
    Form->ADOTable1->First();
    click(Form->Button5);
    EXPECT_EQ(Rows().size(), 299u);
    EXPECT_EQ(ReadHeader(File("Db.mdb")).ChangeCounter, counter + 1);
    click(Form->Button8);
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Form->ADOTable1->IsEmpty());
    EXPECT_EQ(ReadHeader(File("Db.mdb")).ChangeCounter, counter + 2) << "one commit";

    {
        // Another program writes as the clear starts, so the clear waits
        // for it; a reader comes before it goes. The clear, being under
        // way by then, is refused at its commit and deletes nothing.
        SCOPED_TRACE("a reader arriving while the clear runs");
        // Through the station's connection: a reopened one would switch the file to WAL.
        Form->ADOConnection1->Execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "INSERT INTO DataTab (SN, Time, C1) SELECT i, 't', 'v' FROM n");
        Form->ADOTable1->Refresh();
        ASSERT_EQ(ReadHeader(File("Db.mdb")).WriteVersion, 1);
        Form->ADOConnection1->GetDatabase()->SetBusyTimeout(1000);
        auto writer = std::make_unique<TFileWriter>(File("Db.mdb"));
        std::unique_ptr<TFileReader> reader;
        DuringClear([&] {
            reader = std::make_unique<TFileReader>(File("Db.mdb"));
            writer.reset();
        });
        click(Form->Button8);
        EXPECT_TRUE(RanDuringClear()) << "the reader came after the clear";
        refusedOnce();
    }
    Form->ADOConnection1->GetDatabase()->SetBusyTimeout(50);
    click(Form->Button8);
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    EXPECT_TRUE(Rows().empty());
}

// "Clear all data" in either journal mode, while another program holds the
// file or a trigger of its refuses a row: the rows all stay (in the file
// and in the grid) with one box naming the file, or all go. Another
// program's write as the clear starts holds it up, not the window: the
// clear goes on once that write ends, and a timed acquisition falling due
// meanwhile makes its record after the clear, not lost to it.
TEST_F(RecordsTest, ClearingAllInEitherJournalModeIsWholeOrNothing)
{
    enum THold { hdWriterThroughout, hdReaderThroughout, hdWriterUntilUnderWay, hdTrigger };
    struct TCase {
        const char* Name;
        bool Wal;
        THold Hold;
        const char* Refusal; // "" when the clear goes through
    };
    const TCase cases[] = {
        {"WAL, another program writing", true, hdWriterThroughout, "database is locked"},
        {"rollback, another program writing", false, hdWriterThroughout, "database is locked"},
        {"rollback, another program reading", false, hdReaderThroughout, "database is locked"},
        {"WAL, a trigger refusing the 150th row", true, hdTrigger, "kept"},
        {"rollback, a trigger refusing the 150th row", false, hdTrigger, "kept"},
        {"WAL, a write ending once the clear is under way", true, hdWriterUntilUnderWay, ""},
        {"rollback, a write ending once the clear is under way", false, hdWriterUntilUnderWay,
         ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        delete Form;
        Form = nullptr;
        FormMain = nullptr;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((File("Db.mdb") + suffix).c_str());
        MakeDatabase();
        ADORawExec(File("Db.mdb"),
                    String(c.Wal ? "PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=DELETE;") +
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                        "i < 300) INSERT INTO DataTab (SN, Time, C1) SELECT i, 't', 'v' FROM n");
        if (c.Hold == hdTrigger)
            ADORawExec(File("Db.mdb"), "CREATE TRIGGER keep BEFORE DELETE ON DataTab WHEN "
                                        "OLD.SN = 150 BEGIN SELECT RAISE(ABORT, 'kept'); END");
        ASSERT_EQ(Make(), "");
        Form->Show();
        Form->PageControl1->SetActivePage(Form->TabSheet2);
        if (!c.Wal) { // kept so by a reader at the station's first write
            TFileReader first(File("Db.mdb"));
            Form->ADOConnection1->BeginTrans();
            Form->ADOConnection1->RollbackTrans();
        }
        ASSERT_EQ(ReadHeader(File("Db.mdb")).WriteVersion, c.Wal ? 2 : 1);
        Form->ADOConnection1->GetDatabase()->SetBusyTimeout(
            c.Hold == hdWriterUntilUnderWay ? 20000 : 100);
        std::unique_ptr<TFileWriter> writer;
        std::unique_ptr<TFileReader> reader;
        if (c.Hold == hdWriterThroughout || c.Hold == hdWriterUntilUnderWay)
            writer = std::make_unique<TFileWriter>(File("Db.mdb"));
        if (c.Hold == hdReaderThroughout)
            reader = std::make_unique<TFileReader>(File("Db.mdb"));
        bool held = false;
        DuringClear([&] {
            held = !Form->Button8->GetEnabled() && !Form->Button5->GetEnabled() &&
                   !Form->Button9->GetEnabled() && !Form->DBGridEh1->GetEnabled();
            if (c.Hold != hdWriterUntilUnderWay)
                return;
            Form->EditTime->SetText("1");
            Form->Button6Click(Form->Button6);
            Harness.Advance(300); // ticks due meanwhile: their record waits
            writer.reset();
        });
        Harness.ClearMessageBoxes();
        Harness.Click(Form->Button8, {5, 5});
        if (c.Hold != hdTrigger) { // held up by another program: the window's turns come
            EXPECT_TRUE(RanDuringClear()) << "the window's events waited for the clear";
            EXPECT_TRUE(held) << "the record controls took input during the clear";
        }
        EXPECT_TRUE(Form->Button8->GetEnabled() && Form->Button5->GetEnabled() &&
                    Form->Button9->GetEnabled() && Form->DBGridEh1->GetEnabled());
        if (*c.Refusal) {
            ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
            EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, File("Db.mdb") + ": " + c.Refusal + ".");
            EXPECT_EQ(Rows().size(), 300u);
            EXPECT_EQ(Form->ADOTable1->GetRecordCount(), 300);
            continue;
        }
        EXPECT_TRUE(Harness.GetMessageBoxes().empty());
        EXPECT_TRUE(Form->ADOTable1->IsEmpty());
        EXPECT_TRUE(Rows().empty()) << "a record made before the clear ended";
        Harness.Advance(100); // the next tick makes the record that waited
        Form->Button6Click(Form->Button6);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][0], "1");
        EXPECT_EQ(Form->ADOTable1->GetRecordCount(), 2);
    }
}

// A window opened while "Clear all data" ran kept the clear's hold on until
// it closed (the click's wait for the statement went on under it), so timed
// acquisition made no record all the while. The clear ends with its
// statement, whatever window is open, and the records falling due come.
TEST_F(RecordsTest, AWindowOpenedDuringTheClearHoldsNoRecordBackOnceTheClearEnded)
{
    FormSet = new TFormSet(nullptr);
    ComSetForm = new TComSetForm(nullptr);
    const struct TWindowsGone {
        ~TWindowsGone()
        {
            delete std::exchange(FormSet, nullptr);
            delete std::exchange(ComSetForm, nullptr);
        }
    } windowsGone;
    struct TCase {
        const char* Name;
        void (TFormMain::*Open)(TObject*);
    };
    const TCase cases[] = {
        {"the limit window", &TFormMain::Button4Click},
        {"the device window", &TFormMain::SetButClick},
    };
    Form->Show();
    Form->PageControl1->SetActivePage(Form->TabSheet2);
    Form->ADOConnection1->GetDatabase()->SetBusyTimeout(20000);
    // Real time: the statement runs in its own thread.
    const auto waitFor = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Harness.ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->Button8Click(Form->Button8);
        FillTable(300);
        // Another program's write holds the statement up until the window is open.
        auto writer = std::make_unique<TFileWriter>(File("Db.mdb"));
        Form->EditTime->SetText("1");
        Form->Button6Click(Form->Button6);
        bool opened = false, waited = false, ended = false;
        std::vector<std::vector<String>> rowsWhileOpen;
        Harness.InModal([&](TCustomForm* window) {
            opened = true;
            Harness.Advance(300);
            waited = Rows().size() == 300; // no record while the statement runs
            writer.reset();
            ended = waitFor([&] { return Rows().empty() && Form->Button8->GetEnabled(); });
            Harness.Advance(300);
            rowsWhileOpen = Rows();
            window->Close();
        });
        DuringClear([&] { (Form->*c.Open)(Form); });
        Harness.ClearMessageBoxes();
        Harness.Click(Form->Button8, {5, 5});
        Form->Button6Click(Form->Button6); // stopped
        EXPECT_TRUE(opened && RanDuringClear());
        EXPECT_TRUE(waited);
        EXPECT_TRUE(ended) << "the clear's hold lasted while the window stayed open";
        for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
            EXPECT_EQ(box.Text.find("Db.mdb"), String::npos) << box.Text;
        ASSERT_GE(rowsWhileOpen.size(), 2u) << "no record while the window stayed open";
        EXPECT_EQ(rowsWhileOpen[0][0], "1");
        EXPECT_TRUE(Form->Button8->GetEnabled() && Form->DBGridEh1->GetEnabled());
        EXPECT_EQ(Form->ADOTable1->GetRecordCount(), static_cast<Integer>(Rows().size()));
    }
}

TEST_F(RecordsTest, AFailedPostShowsTheDatabaseErrorAndKeepsWhatWasPosted)
{
    struct TCase {
        const char* Refused; // rows a trigger refuses, by Time
        std::size_t Kept;    // rows of the acquisition that stay
    };
    const TCase cases[] = {{"Result", 1}, {"2024-1-1  00:00:00", 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Refused);
        Form->Button8Click(Form->Button8);
        LanguageFlag = 1;
        ADORawExec(File("Db.mdb"), String("CREATE TRIGGER refuse BEFORE INSERT ON DataTab WHEN "
                                           "NEW.Time = '") +
                                        c.Refused + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        Harness.ClearMessageBoxes();
        Form->EditTime->SetText("1");
        Form->Button6Click(Form->Button6);
        Harness.Advance(100);
        EXPECT_FALSE(Form->Timer1->GetEnabled()); // the failure stopped it
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        EXPECT_NE(Harness.GetMessageBoxes()[0].Text.find("refused"), String::npos)
            << Harness.GetMessageBoxes()[0].Text;
        EXPECT_EQ(Rows().size(), c.Kept);

        // The refused row is not posted again by the next acquisition.
        ADORawExec(File("Db.mdb"), "DROP TRIGGER refuse");
        Form->Button9Click(Form->Button9);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), c.Kept + 2);
        EXPECT_EQ(rows[c.Kept][1], "2024-1-1  00:00:00");
        EXPECT_EQ(rows[c.Kept + 1][1], "Result");
        EXPECT_EQ(rows[c.Kept + 1][0], IntToStr(static_cast<Integer>(c.Kept) + 2));
    }
}

// A file that refuses rows (read-only, the disk full) refused every tick's
// rows, and its box, naming no file, came back 0.3 s after each OK with the
// stop button out of reach. One box names the file and the reason, and
// timed acquisition stops, as on a device loss.
TEST_F(RecordsTest, AFileThatRefusesRowsStopsTimedAcquisitionWithOneBox)
{
    const auto acquireUntilRefused = [&](const char* reason) {
        Harness.ClearMessageBoxes();
        Form->EditTime->SetText("1");
        Form->Button6Click(Form->Button6);
        Harness.Advance(10000);
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, File("Db.mdb") + ": " + reason + ".");
        EXPECT_FALSE(Form->Timer1->GetEnabled());
        EXPECT_EQ(Form->Button6->GetCaption(), "停止定时采集");
    };
    {
        SCOPED_TRACE("full");
        Form->ADOConnection1->Execute("PRAGMA max_page_count = 1"); // the pages it has
        acquireUntilRefused("database or disk is full");
        EXPECT_GT(Rows().size(), 10u); // the rows that fitted stay
    }
    {
        // A write version above 2 in the header: SQLite opens the file read-only.
        SCOPED_TRACE("read-only");
        delete Form;
        Form = nullptr;
        FormMain = nullptr;
        {
            std::fstream file(File("Db.mdb"), std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(18);
            file.put('\x03');
        }
        ASSERT_EQ(Make(), "");
        const std::size_t rows = Rows().size();
        acquireUntilRefused("attempt to write a readonly database");
        EXPECT_EQ(Rows().size(), rows);
    }
}

TEST_F(RecordsTest, GridColumnsFollowTheTableRange)
{
    TDBGridColumnsEh* columns = Form->DBGridEh1->GetColumns();
    ASSERT_EQ(columns->GetCount(), 62);
    EXPECT_EQ(Form->DBGridEh1->GetDataSource(), Form->DataSource1);
    const auto shown = [&] {
        String names;
        for (Integer i = 0; i < columns->GetCount(); ++i)
            if (columns->GetColumn(i)->GetVisible())
                names += (names.empty() ? "" : " ") + columns->GetColumn(i)->GetFieldName();
        return names;
    };
    EXPECT_EQ(shown(), ""); // all hidden in the description
    EXPECT_EQ(columns->GetColumn(0)->GetWidth(), 41);
    EXPECT_EQ(columns->GetColumn(1)->GetWidth(), 137);
    EXPECT_EQ(columns->GetColumn(2)->GetWidth(), 63);
    EXPECT_EQ(columns->GetColumn(61)->GetFieldName(), "C60");

    TableFrom = 3;
    TableTo = 5;
    Tick();
    EXPECT_EQ(shown(), "SN Time C3 C4 C5");
    TableFrom = 7;
    TableTo = 7;
    Tick(); // the tick never hides
    EXPECT_EQ(shown(), "SN Time C3 C4 C5 C7");

    Form->Edit70->SetText("3");
    Form->Edit71->SetText("3");
    Form->Button10Click(Form->Button10);
    EXPECT_EQ(shown(), "SN Time C3");

    TableFrom = 0; // a hand-edited file: no box, no column that is not there
    TableTo = 70;
    Harness.ClearMessageBoxes();
    Tick();
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    EXPECT_EQ(Form->DBGridEh1->GetVisibleColumns().GetCount(), 62);
}

} // namespace
