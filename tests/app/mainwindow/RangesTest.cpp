// The range submits, the display file they rewrite, and the language switch.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include <cstring>
#include <filesystem>

namespace {

class RangesTest : public MainWindowTest {
protected:
    // The seven lines are the ranges of chart 1 (0 and 1) and chart 2 (2 and 3), the language (4)
    // and the table range (5 and 6). The files are laid out before Make, so the window starts over
    // them; with withFile false there is no xs.txt at all.
    void Open(bool withFile = true)
    {
        MakeDatabase();
        if (withFile)
            WriteDisplayFile({"-1.5", "1.5", "-0.8", "0.8", "0", "1", "8"});
        ASSERT_EQ(Make(), "");
    }
    // Line `index` (from 0) of xs.txt.
    String Line(std::size_t index) const
    {
        std::istringstream text(MainReadWhole(File("xs.txt")));
        std::string line;
        // The loop does its work in the condition. In a text that ends with a line break, an index
        // past the last line gives "".
        for (std::size_t i = 0; i <= index && std::getline(text, line); ++i) {
        }
        // getline cuts at LF only, so the CR of each CR LF is still on the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }
    // Text and caption are joined so that one comparison checks both, and the number of boxes too.
    // The harness gathers boxes until ClearMessageBoxes, which is why the tests clear them before
    // each submit.
    std::vector<String> BoxTexts() const
    {
        std::vector<String> texts;
        for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
            texts.push_back(box.Text + " | " + box.Caption);
        return texts;
    }
};

TEST_F(RangesTest, ChartRangesAreCheckedStoredAndWritten)
{
    Open();
    struct TCase {
        TEdit* Minimum;
        TEdit* Maximum;
        TButton* Submit;
        Integer* StoredMin;
        Integer* StoredMax;
        // The line of the minimum; the maximum is on the next one.
        std::size_t Line;
    };
    const TCase charts[] = {
        {Form->Edit61, Form->Edit62, Form->Button2, &Chart1Min, &Chart1Max, 0},
        {Form->Edit67, Form->Edit68, Form->Button15, &Chart2Min, &Chart2Max, 2},
    };
    struct TRange {
        const char* Minimum;
        const char* Maximum;
        bool Taken;
        // The stored bounds, in units of 1/10000. Refused rows leave them 0 and the test does not
        // read them.
        Integer Min, Max;
    };
    // Digits past the fourth decimal are cut, not rounded: "1.23456" gives 12345, where rounding
    // would give 12346. Equal bounds are refused just like reversed ones.
    const TRange ranges[] = {
        {"-1.5", "1.5", true, -15000, 15000},
        {"-3", "-2", true, -30000, -20000}, // wholly below the one before
        {"1.23456", "2", true, 12345, 20000},
        // Four decimals are whole counts, though the double read from the
        // text lies a little below them.
        {"0.0031", "12.3456", true, 31, 123456},
        {"-19.9992", "-0.0083", true, -199992, -83},
        {"2", "2", false, 0, 0},
        {"3", "2", false, 0, 0},
        {"1e9", "2e9", false, 0, 0}, // x 10000 leaves the 32-bit range
        {"-1", "1e9", false, 0, 0},
    };
    for (const TCase& chart : charts) {
        // The values expected in force, carried from row to row and changed only by an accepted
        // one. After "-19.9992" .. "-0.0083" the four refused rows must all leave -199992 and -83
        // standing.
        Integer min = *chart.StoredMin, max = *chart.StoredMax;
        for (const TRange& r : ranges) {
            Harness.ClearMessageBoxes();
            const std::string before = MainReadWhole(File("xs.txt"));
            chart.Minimum->SetText(r.Minimum);
            chart.Maximum->SetText(r.Maximum);
            chart.Submit->Click();
            if (r.Taken) {
                min = r.Min;
                max = r.Max;
                EXPECT_TRUE(Harness.GetMessageBoxes().empty()) << r.Minimum;
                EXPECT_EQ(Line(chart.Line), r.Minimum); // the typed text
                EXPECT_EQ(Line(chart.Line + 1), r.Maximum);
            } else {
                EXPECT_EQ(BoxTexts(),
                          std::vector<String>{"设置显示范围错误，请重新设置！ | 显示范围"})
                    << r.Minimum << " .. " << r.Maximum;
                EXPECT_EQ(MainReadWhole(File("xs.txt")), before);
            }
            EXPECT_EQ(*chart.StoredMin, min) << r.Minimum;
            EXPECT_EQ(*chart.StoredMax, max) << r.Maximum;
        }
    }
    // The flag is set directly, without the radio button, and the next box already follows it.
    LanguageFlag = 1;
    Harness.ClearMessageBoxes();
    Form->Edit61->SetText("2");
    Form->Edit62->SetText("2");
    Form->Button2->Click();
    EXPECT_EQ(BoxTexts(), std::vector<String>{"Error setting display range！ | Display range"});
    Form->Edit61->SetText("abc");
    // Text that is no number gets no range message: the conversion's exception comes out of the
    // click.
    EXPECT_THROW(Form->Button2->Click(), EConvertError);
}

TEST_F(RangesTest, TableRange)
{
    Open();
    struct TCase {
        const char* From;
        const char* To;
        const char* Box; // "" when taken
        Integer TableFrom, TableTo;
    };
    // The rows build on one another, so a refused row repeats the range of the last accepted one:
    // "0" .. "8" leaves 3 .. 3. "1.9" .. "8.7" is cut to 1 .. 8, while the file keeps the texts as
    // typed.
    const TCase cases[] = {
        {"3", "3", "", 3, 3},
        {"0", "8", "设置表格显示范围错误，请重新设置！(1~60) | 表格显示范围", 3, 3},
        {"1", "61", "设置表格显示范围错误，请重新设置！(1~60) | 表格显示范围", 3, 3},
        {"9", "4", "设置表格显示范围错误，请重新设置！ | 表格显示范围", 3, 3},
        {"1.9", "8.7", "", 1, 8},
        {"-1e20", "1e20", "设置表格显示范围错误，请重新设置！(1~60) | 表格显示范围", 1, 8},
        {"60", "60", "", 60, 60},
    };
    for (const TCase& c : cases) {
        Harness.ClearMessageBoxes();
        const std::string before = MainReadWhole(File("xs.txt"));
        Form->Edit70->SetText(c.From);
        Form->Edit71->SetText(c.To);
        Form->Button10->Click();
        EXPECT_EQ(TableFrom, c.TableFrom) << c.From << " .. " << c.To;
        EXPECT_EQ(TableTo, c.TableTo);
        if (*c.Box) {
            EXPECT_EQ(BoxTexts(), std::vector<String>{c.Box}) << c.From << " .. " << c.To;
            EXPECT_EQ(MainReadWhole(File("xs.txt")), before);
        } else {
            EXPECT_TRUE(Harness.GetMessageBoxes().empty());
            EXPECT_EQ(Line(5), c.From); // the typed texts
            EXPECT_EQ(Line(6), c.To);
        }
    }
    // Bounds inside 1 to 60 but in the wrong order, 9 .. 4, get the message without the limits.
    LanguageFlag = 1;
    Form->Edit70->SetText("9");
    Form->Edit71->SetText("4");
    Harness.ClearMessageBoxes();
    Form->Button10->Click();
    EXPECT_EQ(BoxTexts(), std::vector<String>{"Error setting display range！ | Display range"});
    // The other box still holds 4, so 0 .. 4 is in order and fails by the limit alone, which
    // brings the message with "(1~60)".
    Form->Edit70->SetText("0");
    Harness.ClearMessageBoxes();
    Form->Button10->Click();
    EXPECT_EQ(BoxTexts(),
              std::vector<String>{"Error setting display range！(1~60) | Display range"});
}

// Submits and the language switch rewrite an existing xs.txt; without one they still change the
// shared values, but must not create the file.
TEST_F(RangesTest, WithoutTheFileSubmitsTakeEffectAndCreateNothing)
{
    Open(false);
    Form->Edit61->SetText("-1");
    Form->Edit62->SetText("1");
    Form->Button2->Click();
    Form->Edit70->SetText("2");
    Form->Edit71->SetText("4");
    Form->Button10->Click();
    Form->RadioButton1->SetChecked(true);
    EXPECT_EQ(Chart1Min, -10000);
    EXPECT_EQ(TableTo, 4);
    EXPECT_EQ(LanguageFlag, 1);
    EXPECT_FALSE(FileExists(File("xs.txt")));
}

TEST_F(RangesTest, AFileThatCannotBeReadIsNotReplaced)
{
    Open(false);
    // A directory under the file's name makes opening it fail. The entry inside keeps it from
    // being removed or replaced as an empty directory would be.
    std::filesystem::create_directory(File("xs.txt"));
    std::filesystem::create_directory(File("xs.txt") + "/inside");
    Form->Edit61->SetText("-1");
    Form->Edit62->SetText("1");
    EXPECT_THROW(Form->Button2->Click(), EFOpenError);
    // The range is stored before the file is touched, so the exception does not undo it: -1 x
    // 10000 is in force.
    EXPECT_EQ(Chart1Min, -10000); // the range is in force, as designed
    EXPECT_TRUE(std::filesystem::is_directory(File("xs.txt") + "/inside"));
}

// xs.txt a link to a file marked read-only: the language switch's rewrite
// is refused, and the box said "Cannot create file <name>." in English
// without the reason, in the Chinese station too.
TEST_F(RangesTest, ARefusedDisplayFileSaysWhyInTheStationsLanguage)
{
    Open();
    const String locked = File("locked.txt");
    std::filesystem::rename(File("xs.txt"), locked);
    // No one keeps write permission, so an ordinary user's write through the link fails with
    // EACCES.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    std::filesystem::create_symlink(locked, File("xs.txt"));
    const String kept = MainReadWhole(locked);
    Form->Show();
    Harness.ProcessMessages();
    const String path = File("xs.txt");
    // Taken from the C library, so that the expected text has the same wording for the reason as
    // the system running the test.
    const String reason = std::strerror(EACCES);
    // The station starts in Chinese, so English is clicked first and each click is a real change.
    // The message comes in the language just chosen, although the file could not record it.
    const struct {
        TControl* Button;
        String Text;
    } cases[] = {
        {Form->RadioButton1, "Cannot write file " + path + ": " + reason + "."},
        {Form->RadioButton2, "无法写入文件 " + path + "：" + reason + "."},
    };
    for (const auto& c : cases) {
        Harness.ClearMessageBoxes();
        Harness.Click(c.Button, {5, 5});
        Harness.Advance(500); // no double click
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, c.Text);
    }
    EXPECT_EQ(MainReadWhole(locked), kept);
}

// Needs no window: the order follows from the axis' current minimum and the new maximum. NewMin
// only labels a failure.
TEST(AxisOrderTest, EveryAcceptedRangeReachesTheAxis)
{
    // Setting the maximum first is refused when it lies below the axis'
    // current minimum; then the minimum goes first.
    struct TCase {
        double CurrentMin, NewMin, NewMax;
        bool MaximumFirst;
    };
    // With the minimum at -15000, a new maximum of -20000 lies below it, so the minimum goes
    // first. A new maximum equal to the current minimum (0 and 0) still lets the maximum go first.
    const TCase cases[] = {
        {-150000, -15000, 15000, true},
        {-15000, -30000, -20000, false},
        {-200000, -30000, -20000, true},
        {10000, 20000, 30000, true},
        {0, -1, 0, true},
        {0, -2, -1, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(AxisMaximumFirst(c.CurrentMin, c.NewMax), c.MaximumFirst) << c.NewMin;
}

TEST_F(RangesTest, LanguageSwitch)
{
    Open();
    Form->Show();
    Harness.ProcessMessages();
    struct TCase {
        TControl* Control;
        const char* Chinese;
        const char* English;
    };
    // The last two rows read the same in both languages; the switch must leave them as they are.
    const TCase captions[] = {
        {Form->TabSheet1, "实时测量", "Monitor"},
        {Form->TabSheet3, "实时监控值", "Monitor"},
        {Form->Button3, "打开设备", "Open device"},
        {Form->SetBut, "设备参数设置", "Serial port"},
        {Form->BitBtn[36], "清零", "Zero"},
        {Form->Label76, "表格显示通道范围:", "Display Range:"},
        {Form->stop_btn, "停止测量", "Stop"},
        {Form->TabSheet4, "....", "...."},
        {Form->Label52, "mm", "mm"},
    };
    // Font sizes as Chinese, then English; the English ones are smaller.
    const std::pair<TControl*, std::pair<Integer, Integer>> sizes[] = {
        {Form->Button2, {12, 10}}, {Form->Button3, {16, 12}}, {Form->Button10, {11, 9}},
        {Form->Label66, {16, 12}}, {Form->Label70, {12, 10}},
    };
    // English comes first because the file starts the station in Chinese, and a click on the
    // button already selected would change nothing.
    for (const Byte language : {1, 0}) {
        const bool english = language == 1;
        Harness.Click(english ? static_cast<TControl*>(Form->RadioButton1) : Form->RadioButton2,
                      {5, 5});
        Harness.Advance(500); // no double click
        EXPECT_EQ(LanguageFlag, language);
        for (const TCase& c : captions)
            EXPECT_EQ(c.Control->GetCaption(), english ? c.English : c.Chinese) << c.Chinese;
        for (const auto& [control, size] : sizes)
            EXPECT_EQ(control->GetFont()->GetSize(), english ? size.second : size.first);
        EXPECT_EQ(Line(4), english ? "1" : "0");
        // The file began with "-1.5": the switch writes the range anew with four decimals, where a
        // submit stores the typed text.
        EXPECT_EQ(Line(0), "-1.5000");
    }

    // Clicking the selected button runs nothing.
    Form->Edit61->SetText("-9");
    // The "-9" was typed but never submitted, so it must not reach the file.
    Harness.Click(Form->RadioButton2, {5, 5});
    EXPECT_EQ(Line(0), "-1.5000");
}

} // namespace
