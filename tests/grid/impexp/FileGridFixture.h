#pragma once
// A grid on a form over a table of a SQLite file in a folder of its own, and
// text another program (xclip) offers on the desktop's clipboard for it.

#include "ImpExpTestSupport.h"

#include "tests/platform/controls/harness/RealDisplay.h"
#include "tests/platform/db/ADOTestFiles.h"
#include "platform/controls/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdlib>
#include <string>

class TFileGridFixture : public ::testing::Test {
protected:
    // The grid on its form, and the file's name in the folder.
    void MakeGrid(const char* FileName)
    {
        Grid = NewGridOnForm(Form);
        File = Folder.File(FileName);
    }
    void TearDown() override
    {
        Clipboard()->SetAsText("ours"); // xclip, no longer the owner, ends
        delete Form;
        Harness.ProcessMessages();
    }
    // The last message's text (a message box or dialog), "no message" when
    // none came, and none left recorded.
    String TakeMessage()
    {
        const auto& boxes = Harness.GetMessageBoxes();
        const auto& dialogs = Harness.GetMessageDlgs();
        const String text = !boxes.empty()     ? boxes.back().Text
                            : !dialogs.empty() ? dialogs.back().Msg
                                               : String("no message");
        Harness.ClearMessageBoxes();
        Harness.ClearDialogs();
        return text;
    }
    static bool HasXclip() { return std::system("command -v xclip >/dev/null") == 0; }
    // xclip owns the desktop's clipboard and offers what printf's Format
    // makes of Argument.
    static void Offer(TRealDisplay& Display, const std::string& Format,
                      const std::string& Argument = "")
    {
        Clipboard()->SetAsText("ours");
        const std::string argument = Argument.empty() ? "" : " '" + Argument + "'";
        const std::string offer =
            "printf '" + Format + "'" + argument + " | xclip -selection clipboard";
        ASSERT_EQ(std::system(offer.c_str()), 0);
        ASSERT_TRUE(
            Display.WaitUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TADOTable* Table = nullptr;
    TADOTempFolder Folder;
    String File;
};
