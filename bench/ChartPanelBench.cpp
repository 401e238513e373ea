// The chart panel's repaint against a control that only copies a bitmap,
// side by side in one run; the panel benchmark reports "vs_peer", its time
// over the peer's measured just before it.
//
//   Paint   InvalidateRect + UpdateWindow of a 1280 x 800 panel whose canvas
//           buffer is current   vs  the same of a control whose Paint only
//           BitBlts a 1280 x 800 bitmap
//   Draw    one full drawing of the dressed panel (shadow, gradient, tiled
//           back image, round border, zoom rectangle), reported alone
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_chart_panel
//   build-bench/bench/bench_chart_panel --benchmark_repetitions=5

#include "chart/TeCanvas.h"
#include "chart/TeeProcs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"

#include "bench/PeerTiming.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace PeerTiming;

constexpr Integer PanelWidth = 1280;
constexpr Integer PanelHeight = 800;

// The peer: its Paint copies a ready bitmap onto the control.
class TBlitControl : public TCustomControl {
public:
    explicit TBlitControl(TComponent* AOwner) : TCustomControl(AOwner)
    {
        FPicture.SetPixelFormat(pf24bit);
        FPicture.SetSize(PanelWidth, PanelHeight);
        FPicture.GetCanvas()->GetBrush()->SetColor(clTeal);
        FPicture.GetCanvas()->FillRect(TRect{0, 0, PanelWidth, PanelHeight});
    }

protected:
    void Paint() override
    {
        BitBlt(GetCanvas()->GetHandle(), 0, 0, PanelWidth, PanelHeight,
               FPicture.GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
    }

private:
    TBitmap FPicture;
};

// A panel that paints what lies behind a chart and its zoom rectangle.
class TBackdropPanel : public TCustomTeePanelExtended {
public:
    explicit TBackdropPanel(TComponent* AOwner) : TCustomTeePanelExtended(AOwner)
    {
        GetGradient()->SetVisible(true);
        GetGradient()->SetEndColor(clSilver);
        TBitmap tile;
        tile.SetPixelFormat(pf24bit);
        tile.SetSize(16, 16);
        tile.GetCanvas()->GetBrush()->SetColor(clCream);
        tile.GetCanvas()->FillRect(TRect{0, 0, 8, 16});
        GetBackImage()->Assign(&tile);
        SetBackImageMode(pbmTile);
        GetShadow()->SetVisible(true);
        GetShadow()->SetSize(3);
        GetShadow()->SetSmooth(false);
        GetBorder()->SetVisible(true);
        SetBorderRound(12);
        GetZoom()->Activate(100, 100);
        GetZoom()->X1 = 600;
        GetZoom()->Y1 = 400;
    }

protected:
    void InternalDraw(const TRect& R) override
    {
        PanelPaint(R);
        DrawZoomRectangle();
    }
};

struct TBenchForm {
    TBenchForm()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, PanelWidth + 40, PanelHeight + 60);
    }
    template <class C> C* Place()
    {
        auto* control = new C(Form.get());
        control->SetParent(Form.get());
        control->SetBounds(0, 0, PanelWidth, PanelHeight);
        Form->Show();
        return control;
    }
    std::unique_ptr<TForm> Form;
};

void Repaint(TWinControl* Control)
{
    InvalidateRect(Control->GetHandle(), nullptr, FALSE);
    UpdateWindow(Control->GetHandle());
}

void BM_Paint_Peer(benchmark::State& state)
{
    TBenchForm form;
    auto* control = form.Place<TBlitControl>();
    Repaint(control);
    Timed(state, "Paint", true, [&] { Repaint(control); });
}

void BM_Paint_Panel(benchmark::State& state)
{
    TBenchForm form;
    auto* panel = form.Place<TBackdropPanel>();
    Repaint(panel); // draws once: the buffer is current from here on
    Timed(state, "Paint", false, [&] { Repaint(panel); });
}

void BM_Draw_Panel(benchmark::State& state)
{
    TBenchForm form;
    auto* panel = form.Place<TBackdropPanel>();
    Timed(state, "Draw", false, [&] {
        panel->Invalidate();
        Repaint(panel);
    });
}

} // namespace

BENCHMARK(BM_Paint_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint_Panel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_Panel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
