// The grid's layout in ini sections and registry keys: what is written, what
// a restore takes back by its parameters, malformed values, and storage
// errors. The configuration folder is a temporary one (STATION_CONFIG_DIR).

#include "DBGridTestSupport.h"

#include "grid/DBGridEh/TextOutput.h"

#include "platform/devices/IniFiles.h"
#include "platform/devices/Registry.h"
#include "platform/rtl/StringList.h"
#include "tests/platform/devices/DevicesTestSupport.h"
#include "tests/platform/rtl/FileTargetsSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace {

class LayoutStorage : public TDBGridFixture {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("STATION_CONFIG_DIR"))
            FOldConfig = old;
        setenv("STATION_CONFIG_DIR", FDir.Path().c_str(), 1);
        TDBGridFixture::SetUp();
        static_cast<TComponent*>(Grid)->SetName("DBGridEh1");
        for (const char* name : {"SN", "Time", "C1"})
            Grid->GetColumns()->Add()->SetFieldName(name);
    }
    void TearDown() override
    {
        TDBGridFixture::TearDown();
        if (FOldConfig.empty())
            unsetenv("STATION_CONFIG_DIR");
        else
            setenv("STATION_CONFIG_DIR", FOldConfig.c_str(), 1);
    }
    String Order()
    {
        String s;
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            s += (i ? "," : "") + Column(i)->GetFieldName();
        return s;
    }
    TColumnEh* ByName(const String& Name) { return Grid->GetFieldColumns(Name); }
    static Integer SectionSize(TRegIniFile& Reg, TCustomIniFile* Ini, const String& Section)
    {
        TStringList idents;
        if (Ini)
            Ini->ReadSection(Section, &idents);
        else
            Reg.ReadSection(Section, &idents);
        return idents.GetCount();
    }

    TTempDir FDir;
    std::string FOldConfig;
};

TEST_F(LayoutStorage, AnIniSectionHoldsOneValuePerColumnAndOneForTheGrid)
{
    TColumnEh* c1 = Column(2);
    c1->SetWidth(90);
    c1->SetVisible(false);
    c1->SetDropDownRows(5);
    c1->SetDropDownWidth(120);
    c1->GetTitle()->SetSortMarker(smDownEh);
    c1->GetTitle()->SetSortIndex(1);
    Grid->SetRowLines(2);
    TIniFile ini("layout.ini");
    Grid->SaveGridLayout(&ini, "Probes");
    TStringList idents;
    ini.ReadSection("Probes", &idents);
    ASSERT_EQ(idents.GetCount(), 4);
    const struct {
        const char* Ident;
        const char* Value;
    } expected[] = {{"DBGridEh1.SN", "0,64,0,1,0,7,0"},
                    {"DBGridEh1.Time", "1,64,0,1,0,7,0"},
                    {"DBGridEh1.C1", "2,90,1,0,1,5,120"},
                    {"(Default)", "0,2"}};
    for (Integer i = 0; i < 4; ++i) {
        EXPECT_EQ(idents.Get(i), expected[i].Ident);
        EXPECT_EQ(ini.ReadString("Probes", expected[i].Ident, "-"), expected[i].Value);
    }
}

TEST_F(LayoutStorage, TheRegistryKeepsOnlyCurrentColumnsAnIniWithoutDeleteKeepsStaleOnes)
{
    TRegIniFile reg("Software\\Station\\Layouts");
    TIniFile ini("layout.ini");
    const String section = DefaultLayoutSection(Grid);
    struct Case {
        TCustomIniFile* Ini;
        bool DeleteSection;
        Integer Kept;
    };
    for (const Case c : {Case{nullptr, false, 2}, Case{&ini, false, 3}, Case{&ini, true, 2}}) {
        Grid->GetColumns()->Clear();
        for (const char* name : {"SN", "Time", "C1"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        auto save = [&] {
            if (!c.Ini)
                Grid->SaveColumnsLayout(&reg);
            else
                Grid->SaveColumnsLayoutProducer(c.Ini, section, c.DeleteSection);
        };
        save();
        delete Column(1);
        save();
        EXPECT_EQ(SectionSize(reg, c.Ini, section), c.Kept) << (c.Ini ? "ini" : "registry");
    }
    // The registry's grid value is the section key's default value.
    Grid->SetRowHeight(30);
    Grid->SaveGridLayout(&reg);
    EXPECT_EQ(reg.ReadString(section, "", "-"), "30,0");
}

TEST_F(LayoutStorage, ARestoreTakesBackOnlyWhatItIsAsked)
{
    TMemIniFile ini("");
    ini.WriteString("L", "DBGridEh1.SN", "2,100,2,0,1,9,150");
    ini.WriteString("L", "DBGridEh1.Time", "0,110,0,1,0,7,0");
    ini.WriteString("L", "DBGridEh1.C1", "1,120,0,1,0,7,0");
    struct Case {
        TColumnEhRestoreParams Params;
        const char* Order;
        Integer SNWidth;
        TSortMarkerEh SNMarker;
        bool SNVisible;
        Integer SNRows, SNDropWidth;
    };
    const TColumnEhRestoreParams all{crpColIndexEh,   crpColWidthsEh,    crpSortMarkerEh,
                                     crpColVisibleEh, crpDropDownRowsEh, crpDropDownWidthEh};
    for (const Case c : {Case{{crpColIndexEh}, "Time,C1,SN", 64, smNoneEh, true, 7, 0},
                         Case{{crpColWidthsEh}, "SN,Time,C1", 100, smNoneEh, true, 7, 0},
                         Case{{crpSortMarkerEh, crpColVisibleEh}, "SN,Time,C1", 64, smUpEh,
                              false, 7, 0},
                         Case{all, "Time,C1,SN", 100, smUpEh, false, 9, 150}}) {
        Grid->GetColumns()->Clear();
        for (const char* name : {"SN", "Time", "C1"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->RestoreColumnsLayout(&ini, "L", c.Params);
        TColumnEh* sn = ByName("SN");
        EXPECT_EQ(Order(), c.Order);
        EXPECT_EQ(sn->GetWidth(), c.SNWidth);
        EXPECT_EQ(sn->GetTitle()->GetSortMarker(), c.SNMarker);
        EXPECT_EQ(sn->GetVisible(), c.SNVisible);
        EXPECT_EQ(sn->GetDropDownRows(), c.SNRows);
        EXPECT_EQ(sn->GetDropDownWidth(), c.SNDropWidth);
        EXPECT_EQ(Grid->GetUpdateLock(), 0);
    }
}

// A hand-edited value never fails: each word that is missing, no decimal
// integer, or no marker (0..2) or visibility (0, 1) keeps the current value.
TEST_F(LayoutStorage, MalformedWordsFallBackAndMarkerSevenIsNoMarker)
{
    TMemIniFile ini("");
    ini.WriteString("L", "DBGridEh1.SN", "80");
    ini.WriteString("L", "DBGridEh1.Time", " 2 ,, 70 7,5 1");
    ini.WriteString("L", "DBGridEh1.C1", "0,abc,-1,0");
    Column(1)->GetTitle()->SetSortMarker(smDownEh);
    Column(0)->SetWidth(50);
    const TColumnEhRestoreParams all{crpColIndexEh,   crpColWidthsEh,    crpSortMarkerEh,
                                     crpColVisibleEh, crpDropDownRowsEh, crpDropDownWidthEh};
    Grid->RestoreColumnsLayout(&ini, "L", all);
    TColumnEh *sn = ByName("SN"), *time = ByName("Time"), *c1 = ByName("C1");
    // SN asks for position 80, which no position takes: C1 (0) and Time (2)
    // move, SN ends where they leave room.
    EXPECT_EQ(Order(), "C1,SN,Time");
    EXPECT_EQ(sn->GetWidth(), 50);
    EXPECT_EQ(sn->GetTitle()->GetSortMarker(), smNoneEh);
    EXPECT_TRUE(sn->GetVisible());
    EXPECT_EQ(sn->GetDropDownRows(), 7);
    EXPECT_EQ(time->GetWidth(), 70);
    EXPECT_EQ(time->GetTitle()->GetSortMarker(), smDownEh);
    EXPECT_TRUE(time->GetVisible());
    EXPECT_EQ(time->GetDropDownRows(), 7);
    EXPECT_EQ(c1->GetWidth(), 64);
    EXPECT_EQ(c1->GetTitle()->GetSortMarker(), smNoneEh);
    EXPECT_FALSE(c1->GetVisible());
}

TEST_F(LayoutStorage, GridRowHeightAndAutoFitBaseWidths)
{
    TMemIniFile ini("");
    ini.WriteString("L", "DBGridEh1.SN", "0,100");
    ini.WriteString("L", "(Default)", "30,2");
    Grid->SetAutoFitColWidths(true);
    Grid->RestoreGridLayout(&ini, "L", {grpColWidthsEh, grpRowHeightEh});
    EXPECT_TRUE(Grid->GetAutoFitColWidths());
    EXPECT_EQ(ByName("SN")->GetBaseWidth(), 100);
    EXPECT_EQ(Grid->GetRowHeight(), 30);
    EXPECT_EQ(Grid->GetRowLines(), 2);
    // A missing grid entry resets both; without grpRowHeightEh they stay.
    ini.EraseSection("L");
    Grid->RestoreGridLayout(&ini, "L", {grpColWidthsEh});
    EXPECT_EQ(Grid->GetRowHeight(), 30);
    Grid->RestoreGridLayout(&ini, "L", {grpRowHeightEh});
    EXPECT_EQ(Grid->GetRowHeight(), 0);
    EXPECT_EQ(Grid->GetRowLines(), 0);
}

TEST_F(LayoutStorage, AStorageErrorPropagatesAndTheRestoreStillEndsItsUpdate)
{
    std::filesystem::create_directory(FDir.File("layout.ini"));
    Grid->SetAutoFitColWidths(true);
    EXPECT_THROW(Grid->RestoreGridLayoutIni("layout.ini", "L", {grpColWidthsEh}),
                 EIniFileException);
    EXPECT_EQ(Grid->GetUpdateLock(), 0);
    EXPECT_TRUE(Grid->GetAutoFitColWidths());
    EXPECT_THROW(Grid->SaveColumnsLayoutIni("layout.ini", "L", true), EIniFileException);
    TStringList notStorage;
    EXPECT_THROW(Grid->SaveColumnsLayoutProducer(&notStorage, "L", false),
                 EInvalidGridOperationEh);
}

// The station's table: SN, Time and C1 .. C64, each of its own width.
// Answers the values a layout save of it writes, in order.
std::vector<std::pair<String, String>> StationColumns(TDBGridEh* Grid)
{
    std::vector<std::pair<String, String>> values;
    Grid->GetColumns()->Clear();
    for (Integer i = 0; i < 66; ++i) {
        TColumnEh* c = Grid->GetColumns()->Add();
        c->SetFieldName(i == 0 ? String("SN") : i == 1 ? String("Time") : "C" + IntToStr(i - 1));
        c->SetWidth(40 + i);
        values.push_back(
            {"DBGridEh1." + c->GetFieldName(), Format("%d,%d,0,1,0,7,0", {i, 40 + i})});
    }
    Grid->SetRowHeight(22);
    values.push_back({"(Default)", "22,0"});
    return values;
}

String FileBytes(const String& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return String{std::istreambuf_iterator<char>(in), {}};
}

// A save of the station's 66 columns replaced the whole file once a value:
// 67 renames, each after a sync of its data and followed by one of the
// folder. One now, for an ini file named, an ini file object and the
// registry alike, and the file holds the bytes that the same values
// written one by one gave; a restore reads the file once.
TEST_F(LayoutStorage, ASaveReplacesTheFileOnceWithTheBytesOfValueByValueWrites)
{
    const std::vector<std::pair<String, String>> values = StationColumns(Grid);
    const String section = DefaultLayoutSection(Grid);
    const String earlier = "; by hand\n[Other]\nFlag=1\n\n[Probes]\nDBGridEh1.Gone=1,2\n";
    struct Route {
        const char* Name;
        const char* File;
        std::function<void(TDBGridEh*)> Save;
        std::function<void()> ValueByValue; // the same writes, each on its own
    };
    const auto iniValues = [&](TCustomIniFile& Ini) {
        for (const auto& [ident, value] : values)
            Ini.WriteString("Probes", ident, value);
    };
    const Route routes[] = {
        {"an ini file by name", "layout.ini",
         [](TDBGridEh* G) { G->SaveGridLayoutIni("layout.ini", "Probes", true); },
         [&] {
             TIniFile ini("layout.ini");
             ini.EraseSection("Probes");
             iniValues(ini);
         }},
        {"an ini file object", "layout.ini",
         [](TDBGridEh* G) {
             TIniFile ini("layout.ini");
             G->SaveGridLayout(&ini, "Probes");
         },
         [&] {
             TIniFile ini("layout.ini");
             iniValues(ini);
         }},
        {"the registry", "registry.ini",
         [](TDBGridEh* G) {
             TRegIniFile reg("Software\\Station\\Layouts");
             G->SaveGridLayout(&reg);
         },
         [&] {
             TRegIniFile reg("Software\\Station\\Layouts");
             reg.EraseSection(section);
             for (const auto& [ident, value] : values)
                 reg.WriteString(section, ident == "(Default)" ? String() : ident, value);
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.Name);
        TTempDir twin;
        for (const String& dir : {FDir.Path(), twin.Path()}) {
            std::filesystem::remove(dir + "/" + r.File);
            std::ofstream(dir + "/" + r.File, std::ios::binary) << earlier;
            setenv("STATION_CONFIG_DIR", dir.c_str(), 1);
            if (String(r.File) == "registry.ini")
                TRegIniFile("Software\\Station\\Layouts"); // makes its key, not the save
        }
        setenv("STATION_CONFIG_DIR", twin.Path().c_str(), 1);
        r.ValueByValue();
        setenv("STATION_CONFIG_DIR", FDir.Path().c_str(), 1);
        TFolderWatch watch(FDir.Path());
        r.Save(Grid);
        EXPECT_EQ(watch.Take().MovedIn[r.File], 1) << "replacements of the file";
        EXPECT_EQ(FileBytes(FDir.File(r.File)), FileBytes(twin.File(r.File)));
    }
    TFolderWatch watch(FDir.Path());
    Grid->RestoreGridLayoutIni("layout.ini", "Probes", {grpColWidthsEh, grpRowHeightEh});
    EXPECT_EQ(watch.Take().Opened["layout.ini"], 1) << "reads of the file";
    EXPECT_EQ(Grid->GetRowHeight(), 22);
}

// The one save the storage makes still says whether it landed: refused,
// it raises with the reason, the file stays as it was and the storage
// object reads it so (the values it held are dropped, not saved later).
TEST_F(LayoutStorage, ARefusedSaveSaysWhyAndLeavesTheFileAsItWas)
{
    StationColumns(Grid);
    std::ofstream(FDir.File("layout.ini"), std::ios::binary) << "[Probes]\nDBGridEh1.SN=5,5\n";
    TRegIniFile reg("Software\\Station\\Layouts"); // writes its key
    const std::pair<const char*, String> earlier[] = {
        {"layout.ini", FileBytes(FDir.File("layout.ini"))},
        {"registry.ini", FileBytes(FDir.File("registry.ini"))}};
    for (const auto& [file, bytes] : earlier)
        ::chmod(FDir.File(file).c_str(), 0444);
    TIniFile ini("layout.ini");
    try {
        Grid->SaveGridLayout(&ini, "Probes");
        ADD_FAILURE() << "an ini file no one may write was saved";
    } catch (const EIniFileException& e) {
        EXPECT_NE(e.GetMessage().find(std::strerror(EACCES)), String::npos) << e.GetMessage();
    }
    EXPECT_EQ(ini.ReadString("Probes", "DBGridEh1.SN", "-"), "5,5");
    EXPECT_EQ(ini.ReadString("Probes", "DBGridEh1.C1", "-"), "-");
    EXPECT_THROW(Grid->SaveGridLayout(&reg), ERegistryException);
    EXPECT_EQ(reg.ReadString(DefaultLayoutSection(Grid), "DBGridEh1.C1", "-"), "-");
    for (const auto& [file, bytes] : earlier)
        EXPECT_EQ(FileBytes(FDir.File(file)), bytes) << file;
}

// A layout saved by name is a file written by name like any other (the ini
// writer makes a missing folder, as for the configuration folder); a size
// limit let the first columns land.
TEST_F(LayoutStorage, ASaveByNameKeepsTheRulesOfEveryFileWritten)
{
    ExpectCarefulReplacement(
        "the grid's layout",
        [&](const String& Path) { Grid->SaveGridLayoutIni(Path, "Probes", false); }, true);
}

} // namespace
