// The grid's layout in ini sections and registry keys: what is written, what
// a restore takes back by its parameters, malformed values, and storage
// errors. The configuration folder is a temporary one (STATION_CONFIG_DIR).

#include "DBGridTestSupport.h"

#include "grid/DBGridEh/TextOutput.h"

#include "platform/devices/IniFiles.h"
#include "platform/devices/Registry.h"
#include "platform/rtl/StringList.h"
#include "tests/platform/devices/DevicesTestSupport.h"

#include <cstdlib>
#include <filesystem>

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

} // namespace
