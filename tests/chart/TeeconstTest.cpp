// The chart library's message table.

#include "chart/Teeconst.h"

#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// Checks the texts of a global message table, which TeeSetConstants fills and TeeReleaseConstants
// empties. The tests overwrite or release these shared variables, so TearDown fills them again for
// the next test. The file messages are built from the extension text during a fill, so a changed
// extension shows in them after the next fill.
class TeeconstTest : public ::testing::Test {
protected:
    // Every test leaves the table as the program has it.
    void TearDown() override
    {
        // The extension is put back before the fill, because the fill builds the *.tee messages
        // from it.
        TeeMsg_TeeExtension = "tee";
        TeeSetConstants();
    }
    static const TTeeMessage* Table(Integer& Count) { return TeeMessages(Count); }
};

TEST_F(TeeconstTest, TheTableHoldsEveryTextOnceAndFilledAtStart)
{
    Integer count = 0;
    const TTeeMessage* table = Table(count);
    ASSERT_EQ(count, 330);
    std::set<String> names;
    for (Integer i = 0; i < count; ++i) {
        SCOPED_TRACE(table[i].Name);
        // The set's insert reports false for a name it already holds, which is how a duplicate
        // entry shows up.
        EXPECT_TRUE(names.insert(table[i].Name).second) << "listed twice";
        EXPECT_FALSE(table[i].Text->empty()) << "not filled at start-up";
    }
    // 327 messages and the three palette page names.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const String& n) { return n.rfind("TeeMsg_", 0) == 0; }),
              327);
    // These three names lack the TeeMsg_ prefix and make up the difference between 327 and 330.
    EXPECT_TRUE(names.count("tcAdditional") && names.count("tcDControls") &&
                names.count("tcQReport"));
}

TEST_F(TeeconstTest, BeforeFillingOnlyTheExtensionHasText)
{
    // Takes the table back to its state before any fill. The extension is then set by hand, since
    // it is the one text that does not wait for the fill.
    TeeReleaseConstants();
    TeeMsg_TeeExtension = "tee"; // initialised data, not filled
    Integer count = 0;
    const TTeeMessage* table = Table(count);
    for (Integer i = 0; i < count; ++i) {
        SCOPED_TRACE(table[i].Name);
        // Compares addresses, not contents: the one entry that points at the extension variable
        // must have text, and every other entry must be empty.
        EXPECT_EQ(table[i].Text->empty(), table[i].Text != &TeeMsg_TeeExtension);
    }
    TeeSetConstants();
    EXPECT_EQ(TeeMsg_AxisMinMax, "Axis Minimum Value must be <= Maximum");
}

TEST_F(TeeconstTest, FileMessagesFollowTheExtensionWhenFilledAgain)
{
    EXPECT_EQ(TeeMsg_InvalidTeeFile, "Invalid Chart in *.tee file");
    EXPECT_EQ(TeeMsg_WrongTeeFileFormat, "Wrong *.tee file format");
    EXPECT_EQ(TeeMsg_EmptyTeeFile, "Empty *.tee file");
    TeeMsg_TeeExtension = "chart";
    // The new extension has to be in place before this call, which rebuilds the three texts from
    // it.
    TeeSetConstants();
    EXPECT_EQ(TeeMsg_InvalidTeeFile, "Invalid Chart in *.chart file");
    EXPECT_EQ(TeeMsg_WrongTeeFileFormat, "Wrong *.chart file format");
    EXPECT_EQ(TeeMsg_EmptyTeeFile, "Empty *.chart file");
}

TEST_F(TeeconstTest, FillingAgainRestoresTheEnglishTexts)
{
    // Stands for a translated text; a later fill overwrites it with the English one.
    TeeMsg_Series = "Serie";
    TeeSetConstants();
    EXPECT_EQ(TeeMsg_Series, "Series");
}

TEST_F(TeeconstTest, TextsTheEngineReads)
{
    const struct {
        // A reference, so each row reads the library's own variable and not a copy.
        const String& Text;
        const char* English;
    } cases[] = {
        {TeeMsg_AxisLogDateTime, "DateTime Axis cannot be Logarithmic"},
        {TeeMsg_AxisLogNotPositive, "Logarithmic Axis Min and Max values should be >= 0"},
        {TeeMsg_AxisLabelSep, "Labels Separation % must be greater than 0"},
        {TeeMsg_AxisIncrementNeg, "Axis increment must be >= 0"},
        {TeeMsg_AxisMaxMin, "Axis Maximum Value must be >= Minimum"},
        {TeeMsg_AxisLogBase, "Axis Logarithmic Base should be <> 1 and > 0"},
        {TeeMsg_DefValueFormat, "#,##0.###"},
        {TeeMsg_DefPercentFormat, "##0.## %"},
        {TeeMsg_ValuesX, "X"},
        {TeeMsg_ValuesY, "Y"},
        {TeeMsg_Normal, "Normal"},
        {TeeMsg_FillSample, "FillSampleValues NumValues must be > 0"},
        {TeeMsg_SeriesSetDataSource, "No ParentChart to validate DataSource"},
        {TeeMsg_FunctionPeriod, "Function Period should be >= 0"},
        {TeeMsg_DefaultFontName, "Arial"},
        {TeeMsg_DefaultFontSize, "8"},
        {TeeMsg_Blur, "Blur"},
        {TeeMsg_CheckPointerSize, "Pointer size must be greater than zero"},
        {TeeMsg_CircularSeries, "Circular Series dependences are not allowed"},
        {TeeMsg_MaxPointsPerPage, "MaxPointsPerPage must be >= 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Text, c.English);
}

TEST_F(TeeconstTest, FormatsTakeTheirArguments)
{
    // The arguments fill the placeholders in order: 5 is the index and 3 the upper bound, while
    // the 0 is part of the text itself.
    EXPECT_EQ(Format(TeeMsg_SeriesDelete, {5, 3}),
              "Series Delete: ValueIndex 5 out of bounds (0 to 3).");
    EXPECT_EQ(Format(TeeMsg_3dPercent, {0, 100}), "3D effect percent must be between 0 and 100");
    EXPECT_EQ(Format(TeeMsg_SeriesInvDataSource, {"Table1"}), "No valid DataSource: Table1");
    EXPECT_EQ(Format(TeeMsg_PageOfPages, {2, 7}), "Page 2 of 7");
    EXPECT_EQ(Format(TeeMsg_CannotLoadChartFromURL, {404, "x"}),
              "Error code: 404 downloading Chart from URL: x");
    // The two percent texts differ only in the line break.
    EXPECT_EQ(Format(TeeMsg_DefaultPercentOf, {"25 %", "80"}), "25 % of 80");
    // Here a carriage return stands where the other text has a blank, which splits the label into
    // two lines.
    EXPECT_EQ(Format(TeeMsg_DefaultPercentOf2, {"25 %", "80"}), "25 %\rof 80");
}
