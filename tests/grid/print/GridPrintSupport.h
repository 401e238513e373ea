#pragma once
// Grid printing in tests: a recording virtual printer over a PDF printer of
// its own (A4, 600 dpi), a grid on a form over a memory table, the printer
// component, and a probe that lays out a run without printing it.

#include "grid/PrnDbgeh.h"
#include "grid/PrnDbgeh/PrintRun_p.h"
#include "platform/controls/Forms.h"
#include "platform/classes/StreamingText.h"
#include "platform/controls/TestHarness.h"
#include "platform/db/ADODB.h"
#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"
#include "tests/chart/Chart/PrintTestSupport.h"
#include "tests/grid/dbgrid/StationFileSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

// Records the document calls and draws into a PDF file. Geometry can be
// overridden to stand for a printer with unprintable margins.
class TRecordingPrinter : public TVirtualPrinter {
    STATION_CLASS(TRecordingPrinter, TVirtualPrinter)

public:
    explicit TRecordingPrinter(const String& File)
    {
        TDeviceMode mode;
        mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        mode.dmPaperSize = DMPAPER_A4;
        FPrinter.SetPrinter(PdfPrinterName, PdfPrinterDriver, PdfPrinterPort, &mode);
        FPrinter.SetOutputFileName(File);
    }
    std::vector<String> Calls;
    Integer PageWidth = 0, FullPageWidth = 0; // 0: the printer's
    TPrinter& Device() { return FPrinter; }
    String Joined() const
    {
        String s;
        for (const String& c : Calls)
            s += (s.empty() ? "" : " ") + c;
        return s;
    }

    bool GetAborted() override { return FPrinter.GetAborted(); }
    TCanvas* GetCanvas() override { return FPrinter.GetCanvas(); }
    TPrinterCapabilities GetCapabilities() override { return FPrinter.GetCapabilities(); }
    TStrings* GetFonts() override { return FPrinter.GetFonts(); }
    HDC GetHandle() override { return FPrinter.GetHandle(); }
    Integer GetNumCopies() override { return FPrinter.GetCopies(); }
    TPrinterOrientation GetOrientation() override { return FPrinter.GetOrientation(); }
    Integer GetPageHeight() override { return FPrinter.GetPageHeight(); }
    Integer GetPageWidth() override { return PageWidth ? PageWidth : FPrinter.GetPageWidth(); }
    Integer GetPageNumber() override { return FPrinter.GetPageNumber(); }
    bool GetPrinting() override { return FPrinter.GetPrinting(); }
    String GetTitle() override { return FPrinter.GetTitle(); }
    Integer GetFullPageWidth() override
    {
        return FullPageWidth ? FullPageWidth : TVirtualPrinter::GetFullPageWidth();
    }
    Integer GetFullPageHeight() override { return TVirtualPrinter::GetFullPageHeight(); }
    Integer GetPrinterIndex() override { return FPrinter.GetPrinterIndex(); }
    TStrings* GetPrinters() override { return FPrinter.GetPrinters(); }
    Integer GetPixelsPerInchX() override { return TVirtualPrinter::GetPixelsPerInchX(); }
    Integer GetPixelsPerInchY() override { return TVirtualPrinter::GetPixelsPerInchY(); }
    void SetPrinterIndex(Integer Value) override { FPrinter.SetPrinterIndex(Value); }
    void SetNumCopies(Integer Value) override { FPrinter.SetCopies(Value); }
    void SetOrientation(TPrinterOrientation Value) override { FPrinter.SetOrientation(Value); }
    void SetTitle(const String& Value) override
    {
        Calls.push_back("SetTitle");
        FPrinter.SetTitle(Value);
    }
    void Abort() override
    {
        Calls.push_back("Abort");
        FPrinter.Abort();
    }
    void BeginDoc() override
    {
        Calls.push_back("BeginDoc");
        FPrinter.BeginDoc();
    }
    void EndDoc() override
    {
        Calls.push_back("EndDoc");
        FPrinter.EndDoc();
    }
    void NewPage() override
    {
        Calls.push_back("NewPage");
        FPrinter.NewPage();
    }
    void GetPrinter(String& D, String& Dr, String& P, TDeviceMode& M) override
    {
        FPrinter.GetPrinter(D, Dr, P, M);
    }
    void SetPrinter(const String& D, const String& Dr, const String& P,
                    const TDeviceMode* M) override
    {
        FPrinter.SetPrinter(D, Dr, P, M);
    }

private:
    TPrinter FPrinter;
};

// Lays out a run as PrintTo does before its first page, without a document.
struct TPrintLayoutProbe {
    explicit TPrintLayoutProbe(TPrintDBGridEh* Printer, TVirtualPrinter* Device)
        : Run(Printer, Device)
    {
        Run.CollectColumns();
        Run.Canvas = Device->GetCanvas();
        Run.PageGeometry();
        Run.ColumnWidths();
        Run.FitByScaling();
        Run.ColumnGroups();
        Run.SetupCanvas();
    }
    // Height of a running head or foot as the run reserves it.
    Integer HeadHeight(TPageColontitle* Part)
    {
        return Run.Colontitle(Part, TRect(Run.PageBox.Left, 0, Run.PageBox.Right, 0), true, true);
    }
    Integer MinRowHeight()
    {
        Run.MeasureRowHeights();
        return Run.MinRowHeight;
    }
    Integer TitlesHeight() { return Run.MeasureTitles(); }
    TPrintDBGridEh::TRun Run;
};

// The script writing T (SN INTEGER, Time, Name of Type, C1 .. C6 REAL) with
// Rows short rows, and the values it holds as the grid shows them.
inline String MeasurementsScript(const String& Type, Integer Rows, std::vector<String>& Values)
{
    String script = "CREATE TABLE T (SN INTEGER, Time " + Type + ", Name " + Type;
    for (Integer k = 1; k <= 6; ++k)
        script += ", C" + IntToStr(k) + " REAL";
    script += ");\n";
    for (Integer r = 1; r <= Rows; ++r) {
        const String time = "t" + IntToStr(r), name = "N" + IntToStr(r) + "x";
        script += "INSERT INTO T VALUES (" + IntToStr(r) + ", '" + time + "', '" + name + "'";
        Values.insert(Values.end(), {IntToStr(r), time, name});
        for (Integer k = 1; k <= 6; ++k) {
            const String value = IntToStr(r * 10 + k) + ".5";
            script += ", " + value;
            Values.push_back(value);
        }
        script += ");\n";
    }
    return script;
}

// A grid on a form over a memory table, the printer component and a
// recording printer writing File in a folder of its own.
class GridPrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(40, 40, 620, 320);
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 600, 300);
        Table = new TMemoryDataSet(Form);
        Source = new TDataSource(Form);
        Source->SetDataSet(Table);
        PrintGrid = new TPrintDBGridEh(Form);
        PrintGrid->SetDBGridEh(Grid);
        Recorder = std::make_unique<TRecordingPrinter>(File());
    }
    // STATION_PICTURES names a folder that keeps each test's PDF.
    void TearDown() override
    {
        if (const char* keep = std::getenv("STATION_PICTURES"); keep && std::filesystem::exists(File())) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::error_code ignored;
            std::filesystem::copy_file(File(), String(keep) + "/print-" + info->name() + ".pdf",
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        delete Form;
        Harness.ProcessMessages();
    }
    String File() const { return Folder.File("report.pdf"); }
    // String fields named in Names, the rows given as texts per field.
    void OpenTable(std::initializer_list<const char*> Names,
                   std::initializer_list<std::initializer_list<const char*>> Rows)
    {
        for (const char* name : Names)
            Table->GetFieldDefs()->Add(name, ftString, 40);
        Table->Open();
        for (const auto& row : Rows) {
            Table->Append();
            Integer i = 0;
            for (const char* value : row)
                Table->GetFields()->GetFields(i++)->SetAsString(value);
            Table->Post();
        }
        Table->First();
        Grid->SetDataSource(Source);
    }
    // An integer field N numbered 1 .. Count.
    void OpenNumbers(Integer Count)
    {
        Table->GetFieldDefs()->Add("N", ftInteger);
        Table->Open();
        for (Integer r = 1; r <= Count; ++r) {
            Table->Append();
            Table->FieldByName("N")->SetAsInteger(r);
            Table->Post();
        }
        Table->First();
        Grid->SetDataSource(Source);
    }
    // The bottom margin (inches) that leaves room for Rows minimal rows
    // under the running heads and the titles.
    void RoomForRows(double Rows)
    {
        PrintGrid->SetUnits(Inches);
        TPrintLayoutProbe probe(PrintGrid, Recorder.get());
        const Integer row = probe.MinRowHeight(), titles = probe.TitlesHeight();
        const Integer heads =
            probe.HeadHeight(PrintGrid->GetPageHeader()) + probe.HeadHeight(PrintGrid->GetPageFooter());
        const Integer bottom = probe.Run.PageBox.Top + heads + titles + Integer(row * Rows);
        PrintGrid->GetPage()->SetBottomMargin(
            Currency::FromRaw(Int64((7016 - bottom) * 10000 / 600)));
    }
    // The sqlite3 shell runs Script on the file Name in the test's folder;
    // the grid then shows TableName of it through a table of its own.
    void OpenShellTable(const String& Name, const String& Script, const char16_t* TableName)
    {
        const String db = Folder.File(Name), script = Folder.File(Name + ".sql");
        std::ofstream(script) << Script;
        const String said = CommandOutput("sqlite3 '" + db + "' < '" + script + "' 2>&1; echo $?");
        ASSERT_EQ(said, "0\n") << said;
        ShowFileTable(db, TableName);
    }
    // The grid over TableName of the SQLite file Db, through a table of its own.
    void ShowFileTable(const String& Db, const char16_t* TableName)
    {
        TADOTable* table = NewFileTable(Form, Db, TableName);
        table->Open();
        Source->SetDataSet(table);
        Grid->SetDataSource(Source);
    }
    TColumnEh* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    void Print() { PrintGrid->PrintTo(Recorder.get()); }
    // Prints, expecting a refusal whose message holds Error, before any
    // document began, so no file.
    void ExpectRefused(const String& Error)
    {
        std::filesystem::remove(File());
        Recorder->Calls.clear();
        try {
            Print();
            ADD_FAILURE() << "printed";
        } catch (const EInvalidGridOperationEh& e) {
            EXPECT_NE(e.GetMessage().find(Error), String::npos) << e.GetMessage();
        }
        EXPECT_EQ(Recorder->Joined(), ""); // no document begun
        EXPECT_FALSE(std::filesystem::exists(File()));
    }
    // The words pdftotext reads on every printed page; the pages that hold
    // none in EmptyPages.
    std::vector<String> PrintedWords(std::vector<Integer>* EmptyPages = nullptr)
    {
        std::vector<String> words;
        for (Integer page = 1; page <= Pages(); ++page) {
            std::istringstream in(PageText(page));
            const std::size_t before = words.size();
            for (String word; in >> word;)
                words.push_back(word);
            if (words.size() == before && EmptyPages)
                EmptyPages->push_back(page);
        }
        return words;
    }
    Integer Pages() { return StrToInt(PdfInfoField(File(), "Pages")); }
    String PageText(Integer Page)
    {
        return CommandOutput("pdftotext -layout -f " + IntToStr(Page) + " -l " +
                             IntToStr(Page) + " '" + File() + "' -");
    }

    TTestHarness Harness;
    TPrintFolder Folder;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TMemoryDataSet* Table = nullptr;
    TDataSource* Source = nullptr;
    TPrintDBGridEh* PrintGrid = nullptr;
    std::unique_ptr<TRecordingPrinter> Recorder;
};
