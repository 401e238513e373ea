#pragma once
// The limit-settings window: per channel preset, upper and lower limit (mm)
// and probe type for 60 channels, the read interval and the send mode. It
// mirrors the settings file set.txt beside the program, puts the edits into
// the shared tables when it closes, and queues a channel's limits for the
// device when a set button is pressed with the send mode ON.
//
// Opening: FormShow (captions), FormActivate (set.txt into the controls, at
// the first activation of each opening only); closing: FormClose.

#include "app/Modbus.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ScrollBox.h"
#include "platform/controls/StdCtrls.h"

#include <array>

constexpr Integer SetChannelCount = 60;
constexpr Integer SettingsLineCount = 242;

// set.txt beside the program.
String SettingsFilePath();

// Probe type 0 counts 0.001 mm, any other 0.0001 mm: the digits after the
// point that make one count.
constexpr Integer CountDecimals(Integer probeType)
{
    return probeType == 0 ? 3 : 4;
}

// Millimetres typed as text to device counts at the probe type's resolution.
// The decimal text is scaled exactly (digits past the resolution truncate
// toward zero), so "0.001" is 1 count and "-16.384" -16384 at type 0. A text
// StrToFloat refuses raises its conversion error; a magnitude above
// DeviceValueMaxMagnitude counts raises EConvertError naming the text and the
// range. Both before anything is converted to an integer.
Integer MmToCounts(const String& text, Integer probeType);

class TFormSet : public TForm {
    STATION_CLASS(TFormSet, TForm)

public:
    explicit TFormSet(TComponent* AOwner);
    static void Publish(TPublisher<TFormSet>& p);
    // A control the keyboard focuses is scrolled into ScrollBox1's view.
    bool SetFocusedControl(TWinControl* Control) override;

    // Made at construction around GroupBox1: its bars show where the screen
    // is smaller than the window.
    TScrollBox* ScrollBox1 = nullptr;

    TGroupBox* GroupBox1 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TLabel* Label5 = nullptr; // column heads, see SetCaptions
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* Label22 = nullptr;
    TLabel* Label23 = nullptr;
    TLabel* Label40 = nullptr;
    TLabel* Label41 = nullptr;
    TLabel* Label42 = nullptr;
    TLabel* Label43 = nullptr;
    TLabel* Label56 = nullptr;
    TLabel* Label57 = nullptr;
    TLabel* Label58 = nullptr;
    TLabel* Label59 = nullptr;
    TLabel* Label76 = nullptr;
    TLabel* Label77 = nullptr; // send mode
    TLabel* Label78 = nullptr; // read interval
    TLabel* Label79 = nullptr; // "ms"
    TEdit* Edit61 = nullptr;         // read interval, ms
    TComboBox* ComboBox61 = nullptr; // send mode: 0 OFF, 1 ON
    TButton* Button1 = nullptr;      // all channels like channel 1

    // The designed controls by their number: channel k's upper limit Edit[k],
    // lower limit EditL[k], preset EditP[k], type ComboBox[k] and set button
    // Button[k + 1]; Edit[61], ComboBox[61] and Button[1] are the three above.
    std::array<TEdit*, 62> Edit{};
    std::array<TEdit*, 61> EditL{};
    std::array<TEdit*, 61> EditP{};
    std::array<TComboBox*, 62> ComboBox{};
    std::array<TButton*, 62> Button{};

    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    // Writes set.txt from the controls in the mode SaveMode holds.
    void save_tol_value();

    void Button1Click(TObject* Sender);
    void Button2Click(TObject*) { ChannelSetClick(1); }
    void Button3Click(TObject*) { ChannelSetClick(2); }
    void Button4Click(TObject*) { ChannelSetClick(3); }
    void Button5Click(TObject*) { ChannelSetClick(4); }
    void Button6Click(TObject*) { ChannelSetClick(5); }
    void Button7Click(TObject*) { ChannelSetClick(6); }
    void Button8Click(TObject*) { ChannelSetClick(7); }
    void Button9Click(TObject*) { ChannelSetClick(8); }
    void Button10Click(TObject*) { ChannelSetClick(9); }
    void Button11Click(TObject*) { ChannelSetClick(10); }
    void Button12Click(TObject*) { ChannelSetClick(11); }
    void Button13Click(TObject*) { ChannelSetClick(12); }
    void Button14Click(TObject*) { ChannelSetClick(13); }
    void Button15Click(TObject*) { ChannelSetClick(14); }
    void Button16Click(TObject*) { ChannelSetClick(15); }
    void Button17Click(TObject*) { ChannelSetClick(16); }
    void Button18Click(TObject*) { ChannelSetClick(17); }
    void Button19Click(TObject*) { ChannelSetClick(18); }
    void Button20Click(TObject*) { ChannelSetClick(19); }
    void Button21Click(TObject*) { ChannelSetClick(20); }
    void Button22Click(TObject*) { ChannelSetClick(21); }
    void Button23Click(TObject*) { ChannelSetClick(22); }
    void Button24Click(TObject*) { ChannelSetClick(23); }
    void Button25Click(TObject*) { ChannelSetClick(24); }
    void Button26Click(TObject*) { ChannelSetClick(25); }
    void Button27Click(TObject*) { ChannelSetClick(26); }
    void Button28Click(TObject*) { ChannelSetClick(27); }
    void Button29Click(TObject*) { ChannelSetClick(28); }
    void Button30Click(TObject*) { ChannelSetClick(29); }
    void Button31Click(TObject*) { ChannelSetClick(30); }
    void Button32Click(TObject*) { ChannelSetClick(31); }
    void Button33Click(TObject*) { ChannelSetClick(32); }
    void Button34Click(TObject*) { ChannelSetClick(33); }
    void Button35Click(TObject*) { ChannelSetClick(34); }
    void Button36Click(TObject*) { ChannelSetClick(35); }
    void Button37Click(TObject*) { ChannelSetClick(36); }
    void Button38Click(TObject*) { ChannelSetClick(37); }
    void Button39Click(TObject*) { ChannelSetClick(38); }
    void Button40Click(TObject*) { ChannelSetClick(39); }
    void Button41Click(TObject*) { ChannelSetClick(40); }
    void Button42Click(TObject*) { ChannelSetClick(41); }
    void Button43Click(TObject*) { ChannelSetClick(42); }
    void Button44Click(TObject*) { ChannelSetClick(43); }
    void Button45Click(TObject*) { ChannelSetClick(44); }
    void Button46Click(TObject*) { ChannelSetClick(45); }
    void Button47Click(TObject*) { ChannelSetClick(46); }
    void Button48Click(TObject*) { ChannelSetClick(47); }
    void Button49Click(TObject*) { ChannelSetClick(48); }
    void Button50Click(TObject*) { ChannelSetClick(49); }
    void Button51Click(TObject*) { ChannelSetClick(50); }
    void Button52Click(TObject*) { ChannelSetClick(51); }
    void Button53Click(TObject*) { ChannelSetClick(52); }
    void Button54Click(TObject*) { ChannelSetClick(53); }
    void Button55Click(TObject*) { ChannelSetClick(54); }
    void Button56Click(TObject*) { ChannelSetClick(55); }
    void Button57Click(TObject*) { ChannelSetClick(56); }
    void Button58Click(TObject*) { ChannelSetClick(57); }
    void Button59Click(TObject*) { ChannelSetClick(58); }
    void Button60Click(TObject*) { ChannelSetClick(59); }
    void Button61Click(TObject*) { ChannelSetClick(60); }

private:
    void HoldInScrollBox();
    void SetCaptions();
    void LoadSettingsFile();
    // The probe type channel k's box applies: its item, or with no item
    // chosen the type the box stands for (the file's line, or 0, whose
    // "1/5um" the box shows until then). A typed text that names an item
    // takes that item; any other text is put back to the type's, so the box
    // shows what is applied.
    Integer AppliedType(Integer k);
    // Channel k's box stands for `type`: its item for 0 and 1; for any other
    // type (no item; every type but 0 counts 0.0001 mm) that scale's text.
    void ShowType(Integer k, Integer type);
    // Channel k's set button.
    void ChannelSetClick(Integer k);
    // Channel k's preset, upper and lower limit into the write-multiple mailbox.
    void QueueLimits(Integer k, Word Register);

    // What each channel's box stands for while no item is chosen (see
    // AppliedType); slot 0 unused.
    std::array<Integer, SetChannelCount + 1> FBoxType{};
    bool FLoadPending = false; // FormShow ran; the next activation loads the file
    bool FLoadFailed = false;  // this opening's load stopped half-way: keep the file
};

extern TFormSet* FormSet;
