/*
 * Queues single register writes for the zero buttons by filling WriteSingleRegister and
 * WriteSingleValue and then raising WriteSinglePending, and opens two modal dialogs.
 */
#include "app/MainApp.h"

#include "app/ComSet.h"
#include "app/Set.h"
#include "app/SharedState.h"

// Button 51 gives channel 33, 39 gives 60 and 50 gives 49.
Integer TFormMain::ZeroButtonChannel(Integer n)
{
    // The second page's buttons were numbered out of order in the designer.
    if (n >= 1 && n <= 32)
        return n;
    if (n >= 51 && n <= 64)
        return n - 18;
    if (n == 36)
        return 47;
    if (n == 33)
        return 48;
    if (n >= 39 && n <= 50)
        return 99 - n;
    return 0;
}

void TFormMain::ZeroClick(Integer n)
{
    // Each channel spans two registers: button 51, channel 33, writes register 64.
    WriteSingleRegister = static_cast<Word>(2 * (ZeroButtonChannel(n) - 1));
    WriteSingleValue = ZeroCommand;
    WriteSinglePending = true;
}

void TFormMain::Button7Click(TObject*)
{
    WriteSingleRegister = RegZeroAll;
    WriteSingleValue = ZeroCommand;
    WriteSinglePending = true;
}

void TFormMain::Button4Click(TObject*)
{
    SetBarAxisForProbes(ProbeCount);
    FormSet->ShowModal();
}

void TFormMain::SetButClick(TObject*)
{
    CloseAfterPoll = false;
    ComSetForm->ShowModal();
    ShowTimer->SetEnabled(true);
}
