// A small driver (not shipped) that runs the device-link window and the
// limit-settings window for real, on the machine's clock, against the devsim
// command named in STATION_SERIAL_PORTS, and saves pictures of both windows
// in Chinese and English. run-driver.sh starts devsim and a virtual X server.
//
//   station_driver <folder for pictures> <devsim's log>
//
// Exit code 0 when the device was found and polled, a set press reached the
// device as a function-16 frame (in devsim's log), and an address written
// with Button3 was found again by Button2.

#include "app/ComSet.h"
#include "app/Set.h"
#include "app/SharedState.h"
#include "platform/controls/Application.h"
#include "platform/rtl/Files.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

int Failures = 0;

void Check(bool ok, const char* what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    Failures += ok ? 0 : 1;
}

// Runs the program's messages for a while, as its message loop would.
bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        if (done && done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done == nullptr;
}

void Run(int ms)
{
    RunUntil(nullptr, ms);
}

void Shoot(const std::filesystem::path& file)
{
    Run(600);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    Check(shot.save(QString::fromStdString(file.string())), file.c_str());
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <picture folder> <devsim log>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path shots = argv[1];
    const std::string log = argv[2];
    SetCommandLine(argc, argv);
    // set.txt goes beside "the program", in the picture folder.
    SetModuleFileName((shots / "station").string());
    std::filesystem::remove(shots / "set.txt");

    Application->Initialize();
    ReadInterval = 100.0f;
    LanguageFlag = 0;
    // Neither is the main form (that is the main window's): closing hides them.
    FormSet = new TFormSet(Application);
    ComSetForm = new TComSetForm(Application);

    // Found and polled.
    const auto started = std::chrono::steady_clock::now();
    ComSetForm->Show();
    const bool found = RunUntil([] { return ComSetForm->EditAddr->GetText() != "****"; }, 20000);
    const auto foundAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::printf("found after %lld ms at address %s, %s, %s\n",
                static_cast<long long>(foundAfter.count()),
                ComSetForm->EditAddr->GetText().c_str(), ComSetForm->CBBaudRate->GetText().c_str(),
                ComSetForm->ComboBox1->GetText().c_str());
    Check(found, "the device is found");
    HoldingRegs.fill(0xEEEE);
    Run(500);
    Check(HoldingRegs[0] != 0xEEEE && ProbeCount > 0, "the device is polled");
    Shoot(shots / "comset-zh.png");

    // A set press with the send mode ON reaches the device.
    FormSet->Show();
    Run(300);
    FormSet->ComboBox61->SetItemIndex(1);
    FormSet->EditP[1]->SetText("0.00195");
    FormSet->Edit[1]->SetText("-2.34567");
    FormSet->EditL[1]->SetText("1.23456");
    FormSet->ComboBox[1]->SetItemIndex(0);
    FormSet->Button[2]->Click();
    Run(500);
    Check(!WriteMultiplePending, "the limit write is answered");
    Check(ReadFile(log).find("<- 01 10 03 00 00 06 0C 00 00 00 01 01 00 09 29 00 00 04 D2") !=
              std::string::npos,
          "devsim's log holds the function-16 frame of channel 1");
    Shoot(shots / "formset-zh.png");
    FormSet->Close();
    Run(200);

    // English.
    LanguageFlag = 1;
    ComSetForm->Hide();
    ComSetForm->Show();
    Shoot(shots / "comset-en.png");
    FormSet->Show();
    FormSet->PageControl1->SetActivePageIndex(1);
    Shoot(shots / "formset-en.png");
    FormSet->Close();
    Run(200);

    // A new address, written with Button3 and found again with Button2.
    ComSetForm->EditAddr->SetText("23");
    ComSetForm->Button3->Click();
    Run(500);
    ComSetForm->Button2->Click();
    RunUntil([] { return !ComSetForm->ComInitTimer->GetEnabled(); }, 20000);
    Check(DeviceAddress == 23 && ComSetForm->EditAddr->GetText() == "23",
          "the written address is found by the restarted detection");
    HoldingRegs.fill(0xEEEE);
    Run(500);
    Check(HoldingRegs[0] != 0xEEEE, "polled at the new address");

    ComSetForm->Hide();
    DoneApplication();
    std::printf("%d failed\n", Failures);
    return Failures == 0 ? 0 : 1;
}
