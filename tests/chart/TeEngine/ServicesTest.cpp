// The panel unit's services: editor options in the registry, the export
// base, the shell's "open" of an address, the translation hook.

#include "EngineTestSupport.h"
#include "chart/TeeProcs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/devices/ConfigDir.h"
#include "platform/devices/Registry.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/rtl/FileTargetsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

// The options live in a registry file of the test's own folder.
class ChartServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X's in place, so the pattern has to
        // be a writable string, and FFolder is copied from it only afterwards.
        String pattern = (std::filesystem::temp_directory_path() / "station-options-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
        // The old value is copied because the pointer from getenv may no longer hold after the
        // setenv below.
        if (const char* old = std::getenv("STATION_CONFIG_DIR"))
            FOldConfig = String(old);
        setenv("STATION_CONFIG_DIR", FFolder.c_str(), 1);
        SetStationConfigDir("");
    }
    void TearDown() override
    {
        // A variable that was not set before is removed again; setting it to an empty string would
        // leave a different environment behind.
        if (FOldConfig)
            setenv("STATION_CONFIG_DIR", FOldConfig->c_str(), 1);
        else
            unsetenv("STATION_CONFIG_DIR");
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }

    String FFolder;
    // Empty when the variable was not set at all, which differs from set but blank.
    std::optional<String> FOldConfig;
};

TEST_F(ChartServices, OptionsReadBackWithDefaultsForWhatIsMissing)
{
    // Nothing saved yet: no key at all.
    EXPECT_EQ(TeeReadIntegerOption("Width", 640), 640);
    EXPECT_TRUE(TeeReadBoolOption("Tree", true));
    EXPECT_EQ(TeeReadStringOption("Theme", "Default"), "Default");

    // Each saved value differs from the default passed when it is read back (800 against 640,
    // false against true), so a read that fell back to its default would fail here.
    TeeSaveBoolOption("Tree", false);
    TeeSaveIntegerOption("Width", 800);
    TeeSaveStringOption("Theme", "Gray scale");
    EXPECT_FALSE(TeeReadBoolOption("Tree", true));
    EXPECT_EQ(TeeReadIntegerOption("Width", 640), 800);
    EXPECT_EQ(TeeReadStringOption("Theme", "Default"), "Gray scale");
    EXPECT_EQ(TeeReadIntegerOption("Height", 480), 480) << "the key is there, the value is not";

    // Stored as the registry stores them, under the project's key.
    TRegistry registry(KEY_READ);
    ASSERT_TRUE(registry.OpenKeyReadOnly(TeeEditorOptionsKey));
    // A Boolean is stored as an integer, false as 0, so the registry holds no separate Boolean
    // type.
    EXPECT_EQ(registry.GetDataType("Tree"), rdInteger);
    EXPECT_EQ(registry.ReadInteger("Tree"), 0);
}

TEST_F(ChartServices, OptionOfAnotherTypeRaises)
{
    TeeSaveBoolOption("Tree", true);
    TeeSaveStringOption("Theme", "Opera");
    // The default stands in for a missing value only. One that exists with another type raises,
    // even though a default was passed.
    EXPECT_THROW(TeeReadStringOption("Tree", ""), ERegistryException) << "a Boolean read as a string";
    EXPECT_THROW(TeeReadBoolOption("Theme", false), ERegistryException);
}

TEST_F(ChartServices, BaseExportWritesNothing)
{
    TTeeExportData data;
    TMemoryStream stream;
    // Two bytes are there first, so the size stays 2 only if the base export adds nothing.
    stream.WriteBuffer("ab", 2);
    data.SaveToStream(&stream);
    EXPECT_EQ(stream.GetSize(), 2);

    const String file = FFolder + "/export.txt";
    data.SaveToFile(file);
    // SaveToFile creates the file even when there is no text to put in it.
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    // A missing folder is not created on the way; the save raises instead.
    EXPECT_THROW(data.SaveToFile(FFolder + "/missing/export.txt"), EFCreateError);
}

// The export's text was written in place: a full disk cut the earlier
// file, and a read-only one was emptied.
TEST_F(ChartServices, ExportKeepsTheModeTheEarlierFileAndSaysWhy)
{
    struct TValuesExport : TTeeExportData {
        String AsString() override { return String(4000, 'v'); }
    } data;
    // The save is passed as a callback, so the helper picks the path and can run it against the
    // files it prepares.
    ExpectCarefulReplacement("the chart's export", [&](const String& Path) { data.SaveToFile(Path); });
}

// A descendant's text reaches the file through the overridable SaveToStream.
TEST_F(ChartServices, ExportSavesItsTextThroughSaveToStream)
{
    struct TValuesExport : TTeeExportData {
        String AsString() override { return "X\tY\r\n1\t2\r\n"; }
        void SaveToStream(TStream* Stream) override
        {
            // The mark goes in before the base class writes AsString. It reaches the file only if
            // SaveToFile calls the overridden method and does not write the text by itself.
            Stream->WriteBuffer("#", 1);
            TTeeExportData::SaveToStream(Stream);
        }
    } data;
    const String file = FFolder + "/values.txt";
    data.SaveToFile(file);
    // Binary mode keeps the \r\n pairs as they are on disk, so the comparison is byte for byte.
    std::ifstream read(file, std::ios::binary);
    const String bytes{std::istreambuf_iterator<char>(read), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, "#X\tY\r\n1\t2\r\n");
}

TEST_F(ChartServices, GotoURLOpensThroughTheShellAndRefusesLongAddresses)
{
    TTestHarness harness;
    TeeGotoURL(nullptr, "https://example.org/probes?id=7");
    TeeGotoURL(nullptr, "/tmp/report.pdf");
    // This address has 20 + 300 = 320 characters and is over the limit. It is dropped without an
    // exception, which is why four calls leave three entries.
    TeeGotoURL(nullptr, "https://example.org/" + String(300, 'a'));
    TeeGotoURL(nullptr, String(TeeMaxURLLength, 'b'));
    const auto& opened = harness.GetShellOpens();
    // Stops the test here if the count is wrong, since the lines below index the list.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].Operation, "open");
    EXPECT_EQ(opened[0].File, "https://example.org/probes?id=7");
    EXPECT_EQ(opened[0].ShowCmd, SW_SHOWNORMAL);
    EXPECT_EQ(opened[1].File, "/tmp/report.pdf");
    EXPECT_EQ(opened[2].File.size(), TeeMaxURLLength) << "the longest address still goes";
}

TEST_F(ChartServices, AntiAliasSoftensACopyOfThePanel)
{
    TTestHarness harness;
    TForm form(nullptr);
    auto* panel = new TTestAxisPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 60, 40);
    panel->SetColor(clRed);
    // The same panel drawn without softening, as the reference for the pixel comparison.
    const auto plain = panel->TeeCreateBitmap(clRed, panel->GetClientRect(), pf24bit);
    const auto soft = TeeAntiAlias(panel);
    // The softened copy has to keep the panel's own size, or the two bitmaps could not be compared
    // pixel by pixel.
    ASSERT_EQ(soft->GetWidth(), 60);
    ASSERT_EQ(soft->GetHeight(), 40);
    EXPECT_EQ(soft->GetPixelFormat(), pf24bit);
    // The panel's frame softened into its red background; red stays red.
    Integer changed = 0;
    // Each differing pixel adds 1, the comparison's true counting as one, over all 60 x 40 = 2400
    // pixels.
    for (Integer y = 0; y < 40; ++y)
        for (Integer x = 0; x < 60; ++x)
            changed += soft->GetCanvas()->GetPixel(x, y) != plain->GetCanvas()->GetPixel(x, y);
    EXPECT_GT(changed, 0);
    // The centre lies far from the frame, so softening must leave its colour exactly as it was.
    EXPECT_EQ(soft->GetCanvas()->GetPixel(30, 20), plain->GetCanvas()->GetPixel(30, 20));
}

TEST_F(ChartServices, TranslationHookSeesTheControlsLeftAlone)
{
    // These are static so that the hook, a lambda that captures nothing, can still write to them.
    static TControl* seen = nullptr;
    static std::vector<TControl*> excluded;
    TTestHarness harness;
    TForm form(nullptr);
    TButton* ok = new TButton(&form);
    TButton* cancel = new TButton(&form);

    TeeTranslateControl(&form); // no hook: nothing happens
    TeeTranslateHook = [](TControl* Control, TControl* const* Exclude, Integer ExcludeHigh) {
        seen = Control;
        // ExcludeHigh is the last index, not a count. For {ok} it is 0 and one pointer is copied;
        // for an empty list it is -1, so the range has no elements.
        excluded.assign(Exclude, Exclude + ExcludeHigh + 1);
    };
    TeeTranslateControl(&form, {ok});
    EXPECT_EQ(seen, &form);
    EXPECT_EQ(excluded, std::vector<TControl*>{ok});
    // The earlier call left ok in the list, so an empty list now shows that the hook ran again.
    TeeTranslateControl(&form);
    EXPECT_TRUE(excluded.empty());
    // The hook outlives this test, so it is cleared before another test can call it.
    TeeTranslateHook = nullptr;

    // The null entry in the middle must be skipped without ending the loop: cancel comes after it
    // and is still disabled.
    EnableControls(false, {ok, nullptr, cancel});
    EXPECT_FALSE(ok->GetEnabled());
    EXPECT_FALSE(cancel->GetEnabled());
}

} // namespace
