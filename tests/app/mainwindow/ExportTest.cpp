// The record table exported to an .xlsx workbook through the automation
// object, the saved file read back from its zip.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/QtLanguage.h"
#include "platform/devices/ComObj.h"
#include "platform/devices/Spreadsheet_p.h"
#include "platform/rtl/Conversions.h"
#include "tests/platform/devices/SavedWorkbook.h"

#include "app/StationProcess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <sys/resource.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

namespace {

// "A1" for row 1, column 1; columns past Z get two letters.
String CellRef(Integer row, Integer column)
{
    String letters;
    for (Integer c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + IntToStr(row);
}

std::shared_ptr<IDispatch> NoSpreadsheet()
{
    throw EOleSysError("Invalid class string");
}

// No spreadsheet object for a scope; the platform's comes back after it.
struct TNoSpreadsheet {
    TNoSpreadsheet() { RegisterOleObject("Excel.Application", NoSpreadsheet); }
    ~TNoSpreadsheet() { RegisterOleObject("Excel.Application", CreateSpreadsheetApplication); }
    TNoSpreadsheet(const TNoSpreadsheet&) = delete;
    TNoSpreadsheet& operator=(const TNoSpreadsheet&) = delete;
};

class ExportTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
    }
    // Rows with SN 1 .. count and channel k holding "<row>.<k>", the first
    // one current.
    void FillTable(Integer count)
    {
        AppendRecords(count);
        Form->ADOTable1->First();
    }
    // Button1 with the save dialog answered by `name` (nothing: cancelled).
    void Save(const String& name)
    {
        Harness.SetDialogHandler([name](TCommonDialog* dialog) {
            if (name.empty())
                return false;
            static_cast<TSaveDialog*>(dialog)->SetFileName(name);
            return true;
        });
        Form->Button1Click(Form->Button1);
    }
    String Target() const { return File("records.xlsx"); }
};

TEST_F(ExportTest, HeaderAndRowsOfTheTableRange)
{
    struct TCase {
        Integer From, To, Rows;
        std::vector<String> Header; // from column 1
    };
    const TCase cases[] = {
        {1, 8, 10, {"SN", "Time", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"}},
        {3, 5, 2, {"SN", "Time", "C3", "C4", "C5"}},
        {0, 0, 2, {"SN", "Time"}},
        {60, 60, 1, {"SN", "Time", "C60"}},
    };
    FillTable(10);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " .. " + std::to_string(c.To));
        Form->ADOTable1->Close();
        Form->ADOTable1->Open();
        while (Form->ADOTable1->GetRecordCount() > c.Rows) {
            Form->ADOTable1->Last();
            Form->ADOTable1->Delete();
        }
        TableFrom = c.From;
        TableTo = c.To;
        std::filesystem::remove(Target());
        Save(Target());
        const TSavedWorkbook book(Target());
        ASSERT_TRUE(book.Loaded());
        std::vector<std::pair<String, String>> expected;
        for (std::size_t x = 0; x < c.Header.size(); ++x)
            expected.emplace_back(CellRef(1, Integer(x) + 1), c.Header[x]);
        for (Integer r = 1; r <= c.Rows; ++r) {
            expected.emplace_back(CellRef(r + 1, 1), IntToStr(r));
            expected.emplace_back(CellRef(r + 1, 2), "t" + IntToStr(r));
            for (Integer k = std::max(c.From, 1); k <= c.To; ++k)
                expected.emplace_back(CellRef(r + 1, k - c.From + 3),
                                      IntToStr(r) + "." + IntToStr(k));
        }
        EXPECT_EQ(book.Texts(), expected);
        // The walk ends on the last row.
        EXPECT_EQ(Form->ADOTable1->FieldByName("SN")->GetAsInteger(), c.Rows);
        EXPECT_TRUE(Form->ADOTable1->GetEof());
    }
}

TEST_F(ExportTest, ARangeBeyondTheGridExportsEveryChannelInPlace)
{
    FillTable(1);
    TableFrom = 0; // a hand-edited xs.txt
    TableTo = 70;
    Save(Target());
    const TSavedWorkbook book(Target());
    const auto texts = book.Texts();
    ASSERT_EQ(texts.size(), 124u); // 62 headers, 62 values
    EXPECT_EQ(texts[2], (std::pair<String, String>{"C1", "C1"}));
    EXPECT_EQ(texts[61], (std::pair<String, String>{"BJ1", "C60"}));
    EXPECT_EQ(texts[64], (std::pair<String, String>{"C2", "1.1"}));
}

TEST_F(ExportTest, LayoutFontsWidthsHeightsAndFill)
{
    TableFrom = 1;
    TableTo = 2;
    LanguageFlag = 1;
    Save(Target()); // an empty table: the header and one empty row
    const TSavedWorkbook book(Target());
    ASSERT_TRUE(book.Loaded());
    const TFont* font = Form->DBGridEh1->GetFont();
    EXPECT_EQ(font->GetName(), "微软雅黑");
    for (const char* ref : {"A1", "B1", "C1", "D1", "A2", "D2"}) {
        const auto cell = book.Cell(ref);
        ASSERT_TRUE(cell) << ref;
        const bool header = ref[1] == '1';
        EXPECT_EQ(cell->Font, "微软雅黑") << ref;
        EXPECT_EQ(cell->FontSize, IntToStr(font->GetSize())) << ref;
        EXPECT_FALSE(cell->Bold) << ref;
        EXPECT_EQ(cell->Horizontal, "center") << ref;
        EXPECT_EQ(cell->Pattern, header ? "solid" : "") << ref;
        if (header) {
            EXPECT_EQ(cell->FillColor, "FFC0C0C0") << ref;
        } else {
            EXPECT_EQ(cell->Text, "") << ref;
        }
    }
    EXPECT_FALSE(book.Cell("A3"));
    EXPECT_EQ(book.RowHeight(1), "20");
    EXPECT_EQ(book.RowHeight(2), "16");
    // Width of every grid column div 7, whatever is exported; the file adds
    // the cell padding to the characters.
    TDBGridColumnsEh* columns = Form->DBGridEh1->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        const Integer width = columns->GetColumn(i)->GetWidth() / 7;
        EXPECT_GE(book.ColumnWidth(i + 1), width) << i;
        EXPECT_LT(book.ColumnWidth(i + 1), width + 1) << i;
    }
    EXPECT_EQ(columns->GetColumn(0)->GetWidth() / 7, 5);
    EXPECT_EQ(columns->GetColumn(1)->GetWidth() / 7, 19);
    EXPECT_EQ(columns->GetColumn(2)->GetWidth() / 7, 9);
    EXPECT_EQ(columns->GetColumn(3)->GetWidth() / 7, 8);
}

TEST_F(ExportTest, BoxesAndWhatIsLeftOnFailure)
{
    struct TCase {
        Byte Language;
        const char* Text;
        const char* Title;
    };
    const TCase cases[] = {{0, "数据保存成功！", "数据保存"}, {1, "save success！", "Save"}};
    FillTable(2);
    TableFrom = 1;
    TableTo = 1;
    for (const TCase& c : cases) {
        LanguageFlag = c.Language;
        Harness.ClearMessageBoxes();
        Save(Target());
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, c.Text);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Caption, c.Title);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    }
    LanguageFlag = 2;
    Harness.ClearMessageBoxes();
    Save(Target());
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());

    // Cancelled dialog, closed table: nothing.
    std::filesystem::remove(Target());
    Save("");
    Form->ADOTable1->Close();
    Save(Target());
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    Form->ADOTable1->Open();

    // No automation object: the designed box in either language, nothing written.
    LanguageFlag = 1;
    {
        TNoSpreadsheet none;
        Save(Target());
    }
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "启动 Excel 出错, 可能是没有安装Excel.");
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Caption, "保存数据错误");
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(std::filesystem::exists(Target()));

    // A folder that does not exist: the automation error passes out, no file
    // is left, and the table's controls are enabled again.
    const String missing = File("no-such-folder/records.xlsx");
    EXPECT_THROW(Form->ExportToExcel(Form->DBGridEh1, missing), EOleException);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(Form->ADOTable1->ControlsDisabled());
}

// A save the workbook refuses, through the Save button: a box in the
// station's language with the system's reason after the name, nothing
// written. It was the platform's English error box.
TEST_F(ExportTest, ARefusedSaveSaysWhyInTheStationsLanguage)
{
    FillTable(2);
    const String missing = File("no-such-folder/records.xlsx");
    const String reason = std::strerror(ENOENT);
    struct TCase {
        Byte Language;
        String Text;
        const char* Title;
    };
    const TCase cases[] = {
        {0, "数据保存失败！无法写入文件 " + missing + "：" + reason, "保存数据错误"},
        {1, "Cannot save the data to " + missing + ": " + reason, "Save error"}};
    for (const TCase& c : cases) {
        LanguageFlag = c.Language;
        Harness.ClearMessageBoxes();
        Save(missing);
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, c.Text);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Caption, c.Title);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(Form->ADOTable1->ControlsDisabled());
}

// Under a file-size limit (ulimit -f) the export fails with its reason and
// leaves no file; the station goes on. Run in a child process of its own:
// before the station ignored SIGXFSZ, the kernel ended it there.
TEST_F(ExportTest, ExportPastTheFileSizeLimitIsRefusedNotKilled)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FillTable(300);
    TableFrom = 1;
    TableTo = 60;
    const auto exportUnderLimit = [this] {
        PrepareStationProcess();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 8 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            Form->ExportToExcel(Form->DBGridEh1, Target());
        } catch (const Exception& e) {
            std::cerr << e.GetMessage() << std::endl;
        }
        Integer left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Scope.ProgramDir()))
            left += entry.path().filename().string().find("records") != std::string::npos;
        std::cerr << left << " left" << std::endl;
        std::exit(0);
    };
    EXPECT_EXIT(exportUnderLimit(), ::testing::ExitedWithCode(0),
                "cannot save [^ ]*/records\\.xlsx: .*File too large\n0 left");
}

// Qt's own save dialog and the buttons of the box after it speak the
// station's language.
TEST_F(ExportTest, SaveDialogAndBoxButtonsInTheStationsLanguage)
{
    QTranslator probe;
    if (!probe.load(QLocale(QStringLiteral("zh_CN")), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "Qt's Chinese translations are not installed (qt6-translations-l10n)";
    struct TCase {
        TRadioButton* Language;
        QString Title;
        QStringList DialogButtons;
        QString BoxButton;
    };
    const TCase cases[] = {
        {Form->RadioButton2, "另存为", {"保存(&S)", "取消"}, "确定"},
        {Form->RadioButton1, "Save As", {"&Save", "Cancel"}, "OK"},
        {Form->RadioButton2, "另存为", {"保存(&S)", "取消"}, "确定"},
    };
    FillTable(2);
    Harness.SetShowRealDialogs(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title.toStdString());
        c.Language->SetChecked(true); // runs its click, as start-up does
        QString title;
        QStringList dialogButtons;
        Harness.InModal([&](TCustomForm*) {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            for (QAbstractButton* button :
                 dialog->findChild<QDialogButtonBox*>()->buttons())
                dialogButtons << button->text();
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(
                QString::fromStdString(Target()));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // The box after the export for real, its button read and pressed.
        QStringList boxButtons;
        const TMessageBoxHandler harnessBoxes = SetMessageBoxHandler({});
        QTimer looker;
        QObject::connect(&looker, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            looker.stop();
            for (QAbstractButton* button : box->buttons())
                boxButtons << button->text();
            box->buttons().front()->click();
        });
        looker.start(10);
        std::filesystem::remove(Target());
        Form->Button1Click(Form->Button1);
        SetMessageBoxHandler(harnessBoxes);
        EXPECT_TRUE(std::filesystem::exists(Target()));
        EXPECT_EQ(title.toStdString(), c.Title.toStdString());
        for (const QString& text : c.DialogButtons)
            EXPECT_TRUE(dialogButtons.contains(text)) << dialogButtons.join('|').toStdString();
        EXPECT_EQ(boxButtons.join('|').toStdString(), c.BoxButton.toStdString());
    }
    SetQtLanguage("");
}

} // namespace
