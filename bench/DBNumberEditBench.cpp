// Fifteen digits typed into a focused number edit that groups thousands
// (each keystroke regroups the text, revalues it and repaints) against the
// same keys typed into the platform's plain edit, side by side in one run.

#include "PeerTiming.h"

#include "grid/DBCtrlsEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

namespace {

// Types the digits one WM_CHAR each and lets every repaint happen.
template <class TEditKind> void TypeDigits(TEditKind* Edit)
{
    for (char digit : std::string("123456789012345")) {
        Edit->Perform(WM_CHAR, static_cast<WPARAM>(digit), 0);
        Edit->Update();
    }
}

template <class TEditKind>
void TypeInto(benchmark::State& State, bool Peer, void (*Prepare)(TEditKind*))
{
    auto* form = new TForm(nullptr);
    form->SetBounds(40, 40, 400, 120);
    auto* edit = new TEditKind(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 300, 21);
    Prepare(edit);
    form->Show();
    edit->SetFocus();
    PeerTiming::Timed(State, "type 15 digits", Peer, [&] {
        edit->SetText("");
        TypeDigits(edit);
    });
    State.counters["chars"] = static_cast<double>(edit->GetText().size());
    delete form;
}

void BM_PlainEditPeer(benchmark::State& State)
{
    TypeInto<TEdit>(State, true, [](TEdit*) {});
}

void BM_GroupingNumberEdit(benchmark::State& State)
{
    TypeInto<TDBNumberEditEh>(State, false, [](TDBNumberEditEh* Edit) {
        Edit->SetDecimalPlaces(0);
        Edit->SetDisplayFormat("#,##0");
    });
}

BENCHMARK(BM_PlainEditPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupingNumberEdit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
