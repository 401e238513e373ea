// Every caption of every window whole: each window the program has, opened
// as the user meets it (the station's in both languages), walked control by
// control; each offence names the window, the control, the text and the
// widths. The check itself is CaptionCheck.h's.

#include "tests/app/captions/CaptionCheck.h"

#include "app/ComSet.h"
#include "app/MainApp.h"
#include "app/Set.h"
#include "chart/ChartDataGrid.h"
#include "chart/TeePenDlg.h"
#include "grid/DBCtrlsEh/DBDateTimeEdit.h"
#include "grid/DBCtrlsEh/DBNumberEdit.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhFindDlgs.h"
#include "grid/PrnDgDlg.h"
#include "grid/PrvFrmEh.h"
#include "platform/db/DB.h"
#include "platform/db/SqliteCreate.h"
#include "tests/app/windows/StationTestSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

class CaptionsTest;

struct TCaptionWindow {
    const char* Name;
    // Opens the window as the user meets it; answers what to walk.
    std::function<TWinControl*(CaptionsTest& Test)> Open;
};

void PrintTo(const TCaptionWindow& Window, std::ostream* Out)
{
    *Out << Window.Name;
}

class CaptionsTest : public ::testing::TestWithParam<TCaptionWindow> {
public:
    void TearDown() override
    {
        if (DBGridEhFindDlg)
            DBGridEhFindDlg->Hide();
        delete FormSet;
        FormSet = nullptr;
        delete ComSetForm;
        ComSetForm = nullptr;
        delete FormMain;
        FormMain = nullptr;
        Forms.clear();
        Harness.ProcessMessages();
        SharedState = TSharedState{};
    }

    // A form of the test's own, freed after it.
    template <typename TFormKind> TFormKind* Own(TFormKind* Form)
    {
        Forms.emplace_back(Form);
        return Form;
    }
    TForm* Host(Integer Width, Integer Height)
    {
        TForm* form = Own(new TForm(nullptr));
        form->SetBounds(100, 100, Width, Height);
        return form;
    }
    // Each offence a failure of its own, named.
    void ExpectEveryCaptionWhole(TWinControl* Window)
    {
        const std::vector<TCaptionOffence> offences = FindCaptionOffences(Window, GetParam().Name);
        for (const TCaptionOffence& offence : offences)
            ADD_FAILURE() << DescribeCaptionOffence(offence);
        EXPECT_EQ(offences.size(), 0u);
    }
    // Shown as the user sees it: on the real display when the test has one.
    TWinControl* Shown(TForm* Form)
    {
        if (Display) {
            Display->ShowForm(Form);
            return Form;
        }
        Form->Show();
        Harness.ProcessMessages();
        return Form;
    }

    TWinControl* StationMain(Byte Language)
    {
        CreateDatabaseFile(Scope.ProgramDir() + "Db.mdb", RecordTableSql());
        FormMain = new TFormMain(nullptr);
        Shown(FormMain);
        (Language == 0 ? FormMain->RadioButton2 : FormMain->RadioButton1)->SetChecked(true);
        Harness.ProcessMessages();
        return FormMain;
    }
    TWinControl* StationLimits(Byte Language)
    {
        LanguageFlag = Language;
        FormSet = new TFormSet(nullptr);
        return Shown(FormSet);
    }
    TWinControl* StationLink(Byte Language)
    {
        LanguageFlag = Language;
        ComSetForm = new TComSetForm(nullptr);
        return Shown(ComSetForm);
    }
    TWinControl* FindDialog()
    {
        TForm* form = Host(420, 200);
        auto* table = new TMemoryDataSet(form);
        table->GetFieldDefs()->Add("NAME", ftString, 20);
        table->GetFieldDefs()->Add("CODE", ftString, 20);
        table->Open();
        table->AppendRecord({String("alpha"), String("c1")});
        auto* source = new TDataSource(form);
        source->SetDataSet(table);
        auto* grid = new TDBGridEh(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 400, 180);
        grid->SetDataSource(source);
        Shown(form);
        ExecuteDBGridEhFindDialog(grid, "alpha", "", {}, false);
        Harness.ProcessMessages();
        return DBGridEhFindDlg;
    }
    // The preview with its toolbar's icons over the captions, as a drag
    // of its splitter sets it.
    TWinControl* PreviewWithIcons()
    {
        auto* preview = Own(new TPreviewFormEh(nullptr));
        Shown(preview);
        for (Integer size : {41, 55}) {
            bool accept = false;
            preview->SplitterCanResize(preview->Splitter, size, accept);
        }
        Harness.ProcessMessages();
        return preview;
    }
    TWinControl* PenDialog()
    {
        auto* dialog = Own(new TPenDialog(nullptr));
        dialog->SetEditedPen(PenEdited.get());
        return Shown(dialog);
    }
    // The chart's editor buttons and its data grid with the navigator.
    TWinControl* ChartEditors()
    {
        TForm* form = Host(400, 260);
        auto* color = new TButtonColor(form);
        color->SetParent(form);
        color->SetBounds(8, 8, 75, 25);
        color->SetCaption("&Color...");
        auto* pen = new TButtonPen(form);
        pen->SetParent(form);
        pen->SetBounds(90, 8, 75, 25);
        pen->SetCaption("&Border...");
        pen->LinkPen(PenEdited.get());
        auto* grid = new TChartGrid(form);
        grid->SetParent(form);
        grid->SetBounds(8, 40, 380, 150);
        auto* navigator = new TChartGridNavigator(form);
        navigator->SetParent(form);
        navigator->SetBounds(8, 200, 240, 25);
        return Shown(form);
    }
    TWinControl* Calculator()
    {
        TForm* form = Host(300, 240);
        auto* edit = new TDBNumberEditEh(form);
        edit->SetParent(form);
        edit->SetBounds(8, 8, 120, 21);
        Shown(form);
        edit->DropDown();
        Harness.ProcessMessages();
        return edit->GetDropDownCalculator();
    }
    TWinControl* Calendar()
    {
        TForm* form = Host(300, 240);
        auto* edit = new TDBDateTimeEditEh(form);
        edit->SetParent(form);
        edit->SetBounds(8, 8, 120, 21);
        Shown(form);
        edit->DropDown();
        Harness.ProcessMessages();
        return edit->GetDropDownCalendar();
    }

    TTestHarness Harness;
    TRealDisplay* Display = nullptr; // the real display, for its variant of the test
    TStationScope Scope;
    std::vector<std::unique_ptr<TComponent>> Forms;
    std::unique_ptr<TPen> PenEdited = std::make_unique<TPen>();
};

const TCaptionWindow CaptionWindows[] = {
    {"StationMainChinese", [](CaptionsTest& T) { return T.StationMain(0); }},
    {"StationMainEnglish", [](CaptionsTest& T) { return T.StationMain(1); }},
    {"StationLimitsChinese", [](CaptionsTest& T) { return T.StationLimits(0); }},
    {"StationLimitsEnglish", [](CaptionsTest& T) { return T.StationLimits(1); }},
    {"StationLinkChinese", [](CaptionsTest& T) { return T.StationLink(0); }},
    {"StationLinkEnglish", [](CaptionsTest& T) { return T.StationLink(1); }},
    {"GridFindDialog", [](CaptionsTest& T) { return T.FindDialog(); }},
    {"GridPrintSetup",
     [](CaptionsTest& T) { return T.Shown(T.Own(new TfPrnDBGridEhSetupDialog(nullptr))); }},
    {"GridPreview", [](CaptionsTest& T) { return T.Shown(T.Own(new TPreviewFormEh(nullptr))); }},
    {"GridPreviewWithIcons", [](CaptionsTest& T) { return T.PreviewWithIcons(); }},
    {"GridCalculatorDropDown", [](CaptionsTest& T) { return T.Calculator(); }},
    {"GridCalendarDropDown", [](CaptionsTest& T) { return T.Calendar(); }},
    {"ChartPenDialog", [](CaptionsTest& T) { return T.PenDialog(); }},
    {"ChartEditorsAndNavigator", [](CaptionsTest& T) { return T.ChartEditors(); }},
};

TEST_P(CaptionsTest, EveryCaptionWhole)
{
    TWinControl* window = GetParam().Open(*this);
    ASSERT_NE(window, nullptr);
    // Beside the test program, to be looked at.
    Harness.SaveCapture(window, String("captions-") + GetParam().Name + ".png");
    ExpectEveryCaptionWhole(window);
}

INSTANTIATE_TEST_SUITE_P(Windows, CaptionsTest, ::testing::ValuesIn(CaptionWindows),
                         [](const auto& Info) { return String(Info.param.Name); });

// The same on an X server, in the fonts and metrics it gives the program;
// a picture of the screen goes where ScreenshotPath says.
class CaptionsRealDisplayTest : public CaptionsTest {};

TEST_P(CaptionsRealDisplayTest, EveryCaptionWholeOnScreen)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    Display = &display;
    TWinControl* window = GetParam().Open(*this);
    ASSERT_NE(window, nullptr);
    display.WaitForStillScreen(window);
    display.SaveScreen(ScreenshotPath());
    ExpectEveryCaptionWhole(window);
    Display = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Windows, CaptionsRealDisplayTest, ::testing::ValuesIn(CaptionWindows),
                         [](const auto& Info) { return String(Info.param.Name); });

} // namespace
