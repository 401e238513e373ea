// The limit-settings window: the settings file it writes and reads, the
// limit writes its set buttons queue, closing, captions, and the failures
// that must lose nothing.

#include "app/Set.h"

#include "platform/controls/Application.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"
#include "tests/app/windows/StationTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Drives the limit window as a user would, by typing, pressing set buttons and closing, and checks
// what comes out in three places: the WriteMultiple mailbox, the settings file and the shared
// tables. A test that needs a file writes it before opening the window, because the opening loads
// it. Counted from 0, the file's 242 lines are 60 upper limits, 60 lower limits, 60 presets, 60
// types, the send mode at 240 and the read interval at 241. Refusals are read from the message
// boxes the harness collects.
std::string ReadWhole(const String& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Cuts the text at each CR LF and leaves the pair out. After the loop `start` stands just past the
// last pair, so a tail without an ending fails the expectation and is not in the result. An empty
// file gives no lines.
std::vector<std::string> Lines(const String& path)
{
    std::vector<std::string> lines;
    const std::string text = ReadWhole(path);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

void WriteWhole(const String& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the window opens the file. Binary mode keeps the CR LF pairs as given.
    std::ofstream(path, std::ios::binary) << text;
}

// A settings file of `count` lines: limits "0.1", "-0.1", presets "0",
// types "0", send mode "1", interval "200".
std::string SettingsText(int count)
{
    // The count may stop short on purpose: 241 leaves out just the interval line, which makes the
    // short file of a later test.
    std::string text;
    for (int i = 0; i < count; ++i) {
        const char* line = i < 60 ? "0.1" : i < 120 ? "-0.1" : i < 180 ? "0" : i < 240 ? "0"
                                                                     : i == 240 ? "1"
                                                                                : "200";
        text += std::string(line) + "\r\n";
    }
    return text;
}

// Line `index` (from 0) of a text of CR LF lines replaced by `value`.
void SetLine(std::string& text, int index, const std::string& value)
{
    // The text must hold more than `index` lines, as a failed search is not checked. The CR LF
    // after the line stays, so the number of lines does not change.
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = text.find("\r\n", start) + 2;
    text.replace(start, text.find("\r\n", start) - start, value);
}

// Gives each test its own window, harness and program folder. Harness and Scope are members, so
// they exist before SetUp makes the form and outlive its deletion in TearDown; the form therefore
// never sees a folder that is already gone. Tests that replace the form must store the new one in
// both Form and FormSet.
class SetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TFormSet(nullptr);
        FormSet = Form;
    }
    void TearDown() override
    {
        delete Form;
        FormSet = nullptr;
    }

    // An opening as ShowModal makes it: FormShow, then FormActivate.
    void Open()
    {
        Form->Show();
        Harness.ProcessMessages();
    }
    // Closing as the window's close box does; false when the close was refused.
    bool CloseWindow()
    {
        // The close is posted and handled inside the pump, so an error raised while closing ends
        // up as a collected message box and not as an exception in the test.
        PostMessage(Form->GetHandle(), WM_CLOSE, 0, 0);
        Harness.ProcessMessages();
        return !Form->GetVisible();
    }

    // Channel k's texts and type.
    void SetChannel(Integer k, const char* preset, const char* upper, const char* lower,
                    Integer type)
    {
        // Controls count channels from 1 and the tables from 0: channel 60 is EditP[60] here and
        // PresetValue[59] in the tables. Mind the argument order, preset first, while the file
        // puts the upper limits first.
        Form->EditP[k]->SetText(preset);
        Form->Edit[k]->SetText(upper);
        Form->EditL[k]->SetText(lower);
        Form->ComboBox[k]->SetItemIndex(type);
    }

    // Button 1 sets all channels, so channel k has button k + 1: channel 5 is set with Press(6).
    void Press(Integer button) { Harness.Click(Form->Button[button], {5, 5}); }

    TTestHarness Harness;
    TStationScope Scope;
    TFormSet* Form = nullptr;
};

// ---- Limit writes --------------------------------------------------------------------------

TEST(MmToCountsTest, DecimalTextToCounts)
{
    struct TCase {
        const char* Text;
        Integer Type;
        Integer Counts;
    };
    // Type 0 counts in 0.001 mm and the other types in 0.0001 mm, with the rest cut off toward
    // zero. So 0.00195 mm is 1.95 steps and gives 1 for type 0, but 19.5 steps and 19 for type 1.
    // Values such as "0.001" must give exactly 1, with no step lost to binary rounding.
    const TCase cases[] = {
        {"0.00195", 0, 1},      {"-2.34567", 0, -2345},   {"1.23456", 0, 1234},
        {"0.00195", 1, 19},     {"-2.34567", 1, -23456},  {"1.23456", 1, 12345},
        {"0.0019", 0, 1},       {"-0.0019", 0, -1},       {"0.001", 0, 1},
        {"-16.384", 0, -16384}, {"16777.215", 0, 16777215}, {"0.0019", -1, 19},
        {"0.0001", 1, 1},       {" +2.5e-3 ", 0, 2},     {"1E3", 0, 1000000},
        {"-0.0000", 0, 0},      {"12", 2, 120000},        {".5", 0, 500},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MmToCounts(c.Text, c.Type), c.Counts) << c.Text << " type " << c.Type;

    // The largest count is 16777215, which is 24 bits all set; that is 16777.215 mm for type 0 and
    // 1677.7215 mm for type 1. "16777.2151" would be cut to a count that fits, yet it is refused,
    // so the range holds for the value before cutting.
    const std::pair<const char*, Integer> refused[] = {
        {"16777.216", 0}, {"-16777.216", 0}, {"16777.2151", 0}, {"1677.7216", 1},
        {"1e10", 0},      {"1e10", 1},       {"99999999999999999999", 0},
    };
    for (const auto& [text, type] : refused) {
        try {
            MmToCounts(text, type);
            ADD_FAILURE() << text << " was taken";
        } catch (const EConvertError& e) {
            // The message must quote the text as typed and name the bound in the scale of the
            // chosen type.
            EXPECT_NE(String(e.GetMessage()).find(String("'") + text + "'"), String::npos)
                << e.GetMessage();
            EXPECT_NE(String(e.GetMessage()).find(type == 0 ? "16777.215" : "1677.7215"),
                      String::npos)
                << e.GetMessage();
        }
    }
    EXPECT_THROW(MmToCounts("abc", 0), EConvertError);
}

TEST_F(SetTest, SetButtonsQueueTheChannelsBlock)
{
    Open();
    Form->ComboBox61->SetItemIndex(1);
    struct TCase {
        Integer Channel;
        Integer Type;
        const char* Preset;
        const char* Upper;
        const char* Lower;
        Integer Register;
        std::array<DeviceValue, 3> Values;
    };
    // Values go out as preset, upper, lower. Each is a magnitude in the low 24 bits with 0x01 in
    // the top byte for a negative number: -2345 is 0x929 and becomes 0x01000929. A channel's block
    // starts at 0x0300 + 6 * (channel - 1), so channel 60 is at 0x0300 + 354 = 0x0462. The first
    // row also has its upper limit below its lower one, and that is taken without a message.
    const TCase cases[] = {
        {1, 0, "0.00195", "-2.34567", "1.23456", 0x0300, {0x00000001, 0x01000929, 0x000004D2}},
        {1, 1, "0.00195", "-2.34567", "1.23456", 0x0300, {0x00000013, 0x01005BA0, 0x00003039}},
        {1, 0, "-0.0019", "0.001", "-16.384", 0x0300, {0x01000001, 0x00000001, 0x01004000}},
        {1, 0, "16777.215", "0", "0", 0x0300, {0x00FFFFFF, 0, 0}},
        {60, 0, "0.001", "0.002", "0.003", 0x0462, {1, 2, 3}},
        {17, 0, "0", "0.05", "-0.05", 0x0360, {0, 50, 0x01000032}},
    };
    for (const TCase& c : cases) {
        // Cleared for each case, so that the flag seen afterwards comes from this press and not
        // from the one before.
        WriteMultiplePending = false;
        SetChannel(c.Channel, c.Preset, c.Upper, c.Lower, c.Type);
        // Channel 60 has its button on the second page, which must be in front before the click
        // can reach it.
        Form->PageControl1->SetActivePageIndex(c.Channel > 32 ? 1 : 0);
        Press(c.Channel + 1);
        EXPECT_TRUE(WriteMultiplePending) << c.Channel << " " << c.Preset;
        EXPECT_EQ(WriteMultipleRegister, c.Register);
        EXPECT_EQ(WriteMultipleValues, c.Values) << c.Preset << " " << c.Upper << " " << c.Lower;
        EXPECT_EQ(ProbeType[c.Channel - 1], c.Type);
        EXPECT_EQ(SendMode, 1);
    }
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
}

TEST_F(SetTest, RefusedTextsStopThePressWithMailboxAndFileUntouched)
{
    Open();
    Form->ComboBox61->SetItemIndex(1);
    // A good press first gives the mailbox and the file known contents. Without it, "unchanged"
    // below would be compared with an empty start.
    SetChannel(1, "1", "2", "3", 0);
    Press(2);
    const std::string saved = ReadWhole(Scope.SettingsPath());
    const auto values = WriteMultipleValues;
    WriteMultiplePending = false;

    const struct {
        Integer Type;
        const char* Upper;
        const char* Message;
    } cases[] = {
        {0, "16777.216", "'16777.216' is out of range: the device takes -16777.215 to 16777.215 mm."},
        {1, "1677.7216", "'1677.7216' is out of range: the device takes -1677.7215 to 1677.7215 mm."},
        {1, "1e10", "'1e10' is out of range: the device takes -1677.7215 to 1677.7215 mm."},
        {0, "abc", "'abc' is not a valid floating point value."},
    };
    for (const auto& c : cases) {
        Harness.ClearMessageBoxes();
        // The preset is good and converts first: it must not reach the mailbox alone.
        SetChannel(1, "0.5", c.Upper, "0", c.Type);
        Press(2);
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u) << c.Upper;
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, c.Message);
        // All three texts have to convert before anything is queued. The preset 0.5 would convert
        // to 500, so a value stored as soon as it was converted would show up here.
        EXPECT_FALSE(WriteMultiplePending) << c.Upper;
        EXPECT_EQ(WriteMultipleValues, values) << c.Upper;
        EXPECT_EQ(ReadWhole(Scope.SettingsPath()), saved) << c.Upper;
        EXPECT_EQ(ProbeType[0], c.Type); // taken before the texts, as designed
    }
}

TEST_F(SetTest, AllChannelsPressCopiesChannelOne)
{
    Open();
    Form->ComboBox61->SetItemIndex(1);
    // A mark just past the 60 channels: the copy to all channels must stop at index 59 and leave
    // this entry alone.
    ProbeType[60] = 7;
    SetChannel(1, "0.000", "0.050", "-0.050", 0);
    // Channel 33 is made different in every text and in its type, so the checks below prove that
    // channel 1 was copied over it.
    SetChannel(33, "9", "9", "9", 1);
    Press(1);
    EXPECT_TRUE(WriteMultiplePending);
    // All channels are set by one write of three values at a register of its own, not by sixty
    // channel blocks.
    EXPECT_EQ(WriteMultipleRegister, 0x0801);
    EXPECT_EQ(WriteMultipleValues, (std::array<DeviceValue, 3>{0, 50, 0x01000032}));
    for (Integer k = 0; k < 60; ++k)
        ASSERT_EQ(ProbeType[k], 0) << k;
    EXPECT_EQ(ProbeType[60], 7);

    const std::vector<std::string> lines = Lines(Scope.SettingsPath());
    ASSERT_EQ(lines.size(), 242u);
    for (int i = 0; i < 240; ++i) {
        const char* expected = i < 60 ? "0.050" : i < 120 ? "-0.050" : i < 180 ? "0.000" : "0";
        // The file takes the texts as they stand in the edits: "0.050" keeps its last zero and is
        // not written as 0.05.
        ASSERT_EQ(lines[i], expected) << i;
    }
    EXPECT_EQ(lines[240], "1");
    EXPECT_EQ(lines[241], "100");
    EXPECT_EQ(Form->Edit[33]->GetText(), "0.050");
    EXPECT_EQ(Form->EditL[60]->GetText(), "-0.050");
    EXPECT_EQ(Form->EditP[33]->GetText(), "0.000");
    EXPECT_EQ(Form->ComboBox[60]->GetItemIndex(), 0);
}

TEST_F(SetTest, SendModeOffQueuesNothingButSavesAndTakesTypes)
{
    Open();
    for (const Integer mode : {0, -1}) {
        Form->ComboBox61->SetItemIndex(mode);
        SetChannel(5, "1", "2", "3", 1);
        WriteMultiplePending = false;
        // A value no channel uses, so even a write to the register without the pending flag would
        // be noticed.
        WriteMultipleRegister = 0x1234;
        Press(6);
        EXPECT_FALSE(WriteMultiplePending);
        EXPECT_EQ(WriteMultipleRegister, 0x1234);
        EXPECT_EQ(ProbeType[4], 1);
        EXPECT_EQ(SendMode, mode);
        const std::vector<std::string> lines = Lines(Scope.SettingsPath());
        ASSERT_EQ(lines.size(), 242u);
        EXPECT_EQ(lines[4], "2");
        EXPECT_EQ(lines[184], "1");
        EXPECT_EQ(lines[240], std::to_string(mode));
    }
}

TEST_F(SetTest, TwoPressesBeforeTheLinksTickSendTheSecond)
{
    Open();
    Form->ComboBox61->SetItemIndex(1);
    SetChannel(2, "0.001", "0.001", "0.001", 0);
    SetChannel(3, "0.002", "0.002", "0.002", 0);
    // A count left from an earlier write. The presses replace the register and the values but must
    // leave this number as it is.
    WriteMultipleRetries = 2;
    Press(3);
    Press(4);
    // The mailbox holds one block, so channel 3's press replaces channel 2's: 0x0300 + 6 * 2 =
    // 0x030C, with 0.002 mm as 2 counts.
    EXPECT_EQ(WriteMultipleRegister, 0x030C);
    EXPECT_EQ(WriteMultipleValues, (std::array<DeviceValue, 3>{2, 2, 2}));
    EXPECT_EQ(WriteMultipleRetries, 2);
}

// ---- The settings file -----------------------------------------------------------------------

TEST_F(SetTest, UntouchedCloseWritesTheDesignValues)
{
    // The scope's folder is new, so this is a first run: a missing file is no error and the window
    // keeps its design values.
    ASSERT_FALSE(FileExists(Scope.SettingsPath()));
    Open();
    ASSERT_TRUE(CloseWindow());
    const std::vector<std::string> lines = Lines(Scope.SettingsPath());
    ASSERT_EQ(lines.size(), 242u);
    for (int i = 0; i < 180; ++i)
        ASSERT_EQ(lines[i], "0.000") << i;
    for (int i = 180; i < 240; ++i)
        ASSERT_EQ(lines[i], "0") << i; // the "1/5um" the boxes show, not "no type"
    EXPECT_EQ(lines[240], "-1");
    EXPECT_EQ(lines[241], "100");
    EXPECT_EQ(ReadInterval, 100.0f);
    EXPECT_EQ(SendMode, -1);
    EXPECT_EQ(ProbeType[59], 0);
    EXPECT_EQ(SaveMode, 1);

    // Twice: the same file, the same tables.
    const std::string first = ReadWhole(Scope.SettingsPath());
    // The whole shared state is copied, so a second opening and closing that changes any compared
    // field is caught, not just the few fields checked above.
    const TSharedState state = SharedState;
    Open();
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadWhole(Scope.SettingsPath()), first);
    EXPECT_TRUE(SharedState == state);
}

// Whatever type a file holds, an untouched close writes it back and applies
// it; the box shows the scale it applies (every type but 0 counts 0.0001 mm).
TEST_F(SetTest, UntouchedCloseKeepsEachStoredType)
{
    // Index is the chosen item and Type the stored number, and the two may differ. A file with
    // type 2 has no item to match, so the index is -1, while the 2 must survive in the table and
    // in the file.
    const struct {
        const char* Line;
        Integer Type;
        Integer Index;
        const char* Shown;
        DeviceValue Counts; // of "0.0019"
    } cases[] = {
        {"0", 0, 0, "1/5um", 1},
        {"1", 1, 1, "0.2/0.5um", 19},
        {"-1", -1, -1, "0.2/0.5um", 19}, // no type, as earlier closes wrote it
        {"2", 2, -1, "0.2/0.5um", 19},   // hand-edited
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        std::string text = SettingsText(242);
        SetLine(text, 180, c.Line);
        WriteWhole(Scope.SettingsPath(), text);
        Open();
        EXPECT_EQ(Form->ComboBox[1]->GetItemIndex(), c.Index);
        EXPECT_EQ(Form->ComboBox[1]->GetText(), c.Shown);
        ASSERT_TRUE(CloseWindow());
        // The whole text is compared, so the other 241 lines must come back byte for byte as well.
        EXPECT_EQ(ReadWhole(Scope.SettingsPath()), text);
        EXPECT_EQ(ProbeType[0], c.Type);
        EXPECT_EQ(Form->ComboBox[1]->GetText(), c.Shown);

        Open();
        // Choosing the index the box already has must not count as a new choice. For the "2" row,
        // index -1 is set again, 0.0019 mm gives 19 counts and the stored type stays 2.
        SetChannel(1, "0.0019", "0", "0", c.Index);
        Press(2);
        EXPECT_EQ(WriteMultipleValues[0], c.Counts);
        EXPECT_EQ(ProbeType[0], c.Type);
        EXPECT_EQ(Lines(Scope.SettingsPath())[180], c.Line);
        ASSERT_TRUE(CloseWindow());
        DeleteFile(Scope.SettingsPath());
    }
}

// With no item chosen the box's text decides: an item's text takes that
// item, any other text is put back to the type the box stood for.
TEST_F(SetTest, TypedTypeTextIsWhatIsApplied)
{
    const struct {
        const char* Typed;
        Integer Type;
        const char* Shown;
    } cases[] = {
        {"0.2/0.5um", 1, "0.2/0.5um"}, {"1/5um", 0, "1/5um"}, {"", 0, "1/5um"},
        {"5um", 0, "1/5um"},
    };
    Open();
    Form->ComboBox61->SetItemIndex(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Sets the box to type 0 before each case, which is why the empty text and "5um" both end
        // up as "1/5um" again.
        SetChannel(1, "0.0019", "0", "0", 0);
        Form->ComboBox[1]->SetFocus();
        Harness.Key(VK_END);
        // "1/5um" has five characters, so six presses from the end are sure to empty the box.
        for (int i = 0; i < 6; ++i)
            Harness.Key(VK_BACK);
        Harness.Type(c.Typed);
        ASSERT_EQ(Form->ComboBox[1]->GetText(), c.Typed);
        // Typing an item's exact text does not choose the item. The index stays -1 until the press
        // works the type out from the text.
        ASSERT_EQ(Form->ComboBox[1]->GetItemIndex(), -1);
        Press(2);
        EXPECT_EQ(ProbeType[0], c.Type);
        EXPECT_EQ(Form->ComboBox[1]->GetText(), c.Shown);
        EXPECT_EQ(WriteMultipleValues[0], c.Type == 0 ? 1u : 19u);
        EXPECT_EQ(Lines(Scope.SettingsPath())[180], std::to_string(c.Type));
    }
}

TEST_F(SetTest, ClosingPutsTheEditsIntoTheTables)
{
    Open();
    SetChannel(1, "0.01", "0.5", "-0.5", 0);
    SetChannel(60, "-1.25", "2", "1", 1);
    Form->ComboBox61->SetItemIndex(1);
    ASSERT_TRUE(CloseWindow());
    // Exact comparison works because the tables hold Single values: the text "0.01" has to give
    // the same nearest Single as the literal 0.01f.
    EXPECT_EQ(UpperLimit[0], 0.5f);
    EXPECT_EQ(LowerLimit[0], -0.5f);
    EXPECT_EQ(PresetValue[0], 0.01f);
    EXPECT_EQ(UpperLimit[59], 2.0f);
    EXPECT_EQ(PresetValue[59], -1.25f);
    EXPECT_EQ(ProbeType[0], 0);
    EXPECT_EQ(ProbeType[59], 1);
    EXPECT_EQ(SendMode, 1);
}

TEST_F(SetTest, ModalCloseThatRaisesKeepsTheWindowOpen)
{
    bool stayedOpen = false;
    // Runs inside ShowModal's loop. The result is kept in a variable and checked after the window
    // has closed, and the callback must leave behind a close that succeeds, or ShowModal would not
    // return.
    Harness.InModal([&](TCustomForm*) {
        Form->Edit61->SetText("fast");
        PostMessage(Form->GetHandle(), WM_CLOSE, 0, 0);
        Harness.ProcessMessages();
        stayedOpen = Form->GetVisible();
        Form->Edit61->SetText("300");
        // Not pumped here: the modal loop itself takes this second close and ends.
        PostMessage(Form->GetHandle(), WM_CLOSE, 0, 0);
    });
    Form->ShowModal();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "'fast' is not a valid floating point value.");
    EXPECT_EQ(ReadInterval, 300.0f);
    EXPECT_EQ(Lines(Scope.SettingsPath())[241], "300");
}

TEST_F(SetTest, ReadIntervalOnClosing)
{
    // Zero and negative intervals fall back to 100, and the edit and the file show the replaced
    // value. The test is on the sign and not on the size, so 0.5 is kept.
    const struct {
        const char* Text;
        Single Interval;
        const char* Shown;
    } cases[] = {
        {"0", 100.0f, "100"}, {"-5", 100.0f, "100"}, {"0.0", 100.0f, "100"},
        {"0.5", 0.5f, "0.5"}, {"250", 250.0f, "250"},
    };
    for (const auto& c : cases) {
        Open();
        // Must come after Open, since each opening loads the interval the previous case saved.
        Form->Edit61->SetText(c.Text);
        ASSERT_TRUE(CloseWindow()) << c.Text;
        EXPECT_EQ(ReadInterval, c.Interval) << c.Text;
        EXPECT_EQ(Form->Edit61->GetText(), c.Shown);
        EXPECT_EQ(Lines(Scope.SettingsPath())[241], c.Shown);
    }
}

TEST_F(SetTest, TypeLinesAreTruncatedTowardZero)
{
    std::string text = SettingsText(242);
    SetLine(text, 180, "1.9");
    SetLine(text, 181, "-0.5");
    SetLine(text, 182, "2");
    SetLine(text, 3, "abc"); // a limit line is loaded as it stands
    WriteWhole(Scope.SettingsPath(), text);
    Open();
    EXPECT_EQ(Form->ComboBox[1]->GetItemIndex(), 1);
    EXPECT_EQ(Form->ComboBox[2]->GetItemIndex(), 0);
    EXPECT_EQ(Form->ComboBox[3]->GetItemIndex(), -1);
    EXPECT_EQ(Form->Edit[4]->GetText(), "abc");
    EXPECT_EQ(Form->EditL[1]->GetText(), "-0.1");
    EXPECT_EQ(Form->Edit61->GetText(), "200");
    EXPECT_EQ(SendMode, 1);
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());

    // "abc" would stop the next start-up: the file is not written with it.
    Harness.ClearMessageBoxes();
    // The bad limit is found before the file is touched, so the close is refused and the file
    // keeps even its "1.9", which a save would have written as "1".
    EXPECT_FALSE(CloseWindow());
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "'abc' is not a valid floating point value.");
    EXPECT_EQ(ReadWhole(Scope.SettingsPath()), text);
    // The box of channel 1 already stands at 1, so a 0 here shows that the types are not stored
    // when a limit text fails.
    EXPECT_EQ(ProbeType[0], 0); // the tables keep their contents
}

TEST_F(SetTest, ShortFileStopsTheLoadAndIsNotOverwritten)
{
    const std::string text = SettingsText(241);
    WriteWhole(Scope.SettingsPath(), text);
    // A value the file does not hold. A load that fails at its last line must not have passed on
    // the send mode it read just before.
    SendMode = 5;
    Open();
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, Scope.SettingsPath() + " line 242: missing.");
    EXPECT_EQ(SendMode, 5);
    EXPECT_EQ(Form->ComboBox[61]->GetItemIndex(), 1); // loaded up to the missing line

    Form->Edit[1]->SetText("0.7");
    // After a failed load the close still goes through and skips the save. Saving would replace a
    // file that could not be read whole with whatever the window happened to show.
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadWhole(Scope.SettingsPath()), text);
    EXPECT_EQ(UpperLimit[0], 0.7f); // the values still reach the tables
    EXPECT_EQ(SendMode, 1);

    // The next opening loads again and may save once the file loads whole.
    WriteWhole(Scope.SettingsPath(), SettingsText(242));
    Open();
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(Lines(Scope.SettingsPath()).size(), 242u);
}

TEST_F(SetTest, FolderInPlaceOfTheFileIsRefusedNotTakenForNoFile)
{
    // Something that exists but cannot be read as a file must not be treated like a first run,
    // where closing creates the file.
    std::filesystem::create_directory(Scope.SettingsPath());
    Open();
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text,
              "Cannot open file " + Scope.SettingsPath() + ": Is a directory.");
    Form->Edit[1]->SetText("0.7");
    ASSERT_TRUE(CloseWindow());
    EXPECT_TRUE(std::filesystem::is_directory(Scope.SettingsPath()));
    // Still the one message from the opening: the close skips the save and does not try the folder
    // again.
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(UpperLimit[0], 0.7f);
}

TEST_F(SetTest, ActivationLoadsOncePerOpening)
{
    WriteWhole(Scope.SettingsPath(), SettingsText(242));
    Open();
    EXPECT_EQ(Form->Edit[1]->GetText(), "0.1");
    Form->Edit[1]->SetText("0.9");
    // Activated again within the same opening: the edit stays.
    TForm other(nullptr);
    other.Show();
    Harness.ProcessMessages();
    Form->SetFocus();
    Harness.ProcessMessages();
    EXPECT_EQ(Form->Edit[1]->GetText(), "0.9");
    other.Hide();
    // Hidden and not closed, because closing would save the 0.9 and the next opening would then
    // read 0.9 whether or not it loaded anew.
    Form->Hide();
    Harness.ProcessMessages();
    // A new opening reads the file again.
    Open();
    EXPECT_EQ(Form->Edit[1]->GetText(), "0.1");
}

TEST_F(SetTest, UnwritableFileKeepsTheOldOne)
{
    const std::string old = SettingsText(242);
    WriteWhole(Scope.SettingsPath(), old);
    Open();
    // A read-only folder; root writes there all the same, so for root a file
    // size limit makes the write fail instead.
    const bool root = ::geteuid() == 0;
    rlimit saved{};
    void (*savedSignal)(int) = nullptr;
    if (root) {
        // Kept so that the old limit can be put back. Just the soft limit is lowered, which a
        // process may raise again up to the hard one.
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails
        // with EFBIG, which is the error the window should report.
        savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Far below the size of 242 lines, so the save is bound to run into the limit.
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    } else {
        // Read and execute still let the window find and read the file. The old file itself could
        // be written in such a folder; what is refused is making a new entry, which the save
        // needs.
        std::filesystem::permissions(Scope.ProgramDir(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
    }
    // Kept in a variable so that the limit or the permissions are restored before anything is
    // asserted. A failed ASSERT leaves the test at once, and the size limit holds for the whole
    // process, including its own output files.
    const bool closed = CloseWindow();
    if (root) {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
    } else {
        std::filesystem::permissions(Scope.ProgramDir(), std::filesystem::perms::owner_all);
    }
    EXPECT_FALSE(closed);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    // In the station's language, the system's reason after the name; it was
    // "Cannot create file <name>." in every language.
    const String reason = std::strerror(root ? EFBIG : EACCES);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text,
              LanguageFlag == 1 ? "Cannot write file " + Scope.SettingsPath() + ": " + reason + "."
                                : "无法写入文件 " + Scope.SettingsPath() + "：" + reason + ".");
    EXPECT_EQ(ReadWhole(Scope.SettingsPath()), old);
    EXPECT_EQ(ReadInterval, 200.0f); // taken before the file
    EXPECT_EQ(SendMode, 1);          // from the file's opening; closing did not get there
    SendMode = 0;
}

TEST_F(SetTest, CaptionsByLanguage)
{
    const struct {
        // Language 2 is neither Chinese nor English and leaves the design's captions. Among the
        // texts checked here it differs from language 0 just in the colon of the send label,
        // full-width in the design and ASCII when set for Chinese.
        Byte Language;
        const char* Window;
        const char* Preset;
        const char* SendLabel;
        const char* Set;
        Integer ButtonFont;
    } cases[] = {
        {0, "上下限参数设置", "预设值", "发送设置协议:", "设置", 14},
        {1, "Upper and lower limit parameter setting", "Preset", "send Set Cmd:", "set", 8},
        {2, "上下限参数设置", "预设值", "发送设置协议：", "设置", 14}, // the design's
    };
    for (const auto& c : cases) {
        LanguageFlag = c.Language;
        // The flag is set before the form is made anew, so each language starts from the design's
        // captions and not from those of the case before. TearDown deletes the last form.
        delete Form;
        Form = FormSet = new TFormSet(nullptr);
        Open();
        EXPECT_EQ(Form->GetCaption(), c.Window);
        EXPECT_EQ(Form->Label40->GetCaption(), c.Preset);
        EXPECT_EQ(Form->Label77->GetCaption(), c.SendLabel);
        EXPECT_EQ(Form->Button[61]->GetCaption(), c.Set);
        EXPECT_EQ(Form->Label79->GetCaption(), "ms");
        if (c.Language != 2) {
            EXPECT_EQ(Form->Button1->GetFont()->GetSize(), c.ButtonFont);
        }
    }
}

} // namespace
