#pragma once
// Shared pieces of the canvas tests: a white bitmap target with a chart
// canvas bound to it, pixel readers, a control that stands in for the chart
// panel, a font shadow that stands in for the shadow class of a later
// unit (installed through the canvas hooks), and a child process with a
// bound on its memory.

#include "chart/TeCanvas.h"
#include "platform/controls/WinControl.h"
#include "platform/graphics/Graphics.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Stands in for the chart panel: counts the repaints the options ask for.
class TCanvasPanelStandIn : public TWinControl {
    STATION_CLASS(TCanvasPanelStandIn, TWinControl)

public:
    explicit TCanvasPanelStandIn(TComponent* AOwner) : TWinControl(AOwner) {}
    void Invalidate() override { ++Invalidations; }
    Integer Invalidations = 0;
};

// A font shadow of the test: what the canvas reads through its hook.
class TCanvasTestShadow : public TPersistent {
    STATION_CLASS(TCanvasTestShadow, TPersistent)

public:
    TTeeShadowInfo Info;
};

// Installs the test shadow's maker and reader; restores both (and every
// other canvas hook) when it goes.
class TCanvasShadowHooks {
public:
    TCanvasShadowHooks() : FSavedMakers(TeeFontDecorationMakers), FSavedHooks(TeeCanvasHooks)
    {
        TeeFontDecorationMakers.Shadow = [](TTeeFont*) -> TPersistent* {
            return new TCanvasTestShadow;
        };
        TeeCanvasHooks.GetShadow = [](TPersistent* Shadow, TTeeShadowInfo& Info) {
            auto* shadow = dynamic_cast<TCanvasTestShadow*>(Shadow);
            if (shadow)
                Info = shadow->Info;
            return shadow != nullptr;
        };
    }
    ~TCanvasShadowHooks()
    {
        TeeFontDecorationMakers = FSavedMakers;
        TeeCanvasHooks = FSavedHooks;
    }
    // The font's shadow settings (made on first use).
    static TTeeShadowInfo& ShadowOf(TTeeFont* Font)
    {
        return static_cast<TCanvasTestShadow*>(Font->GetShadowObject())->Info;
    }

private:
    TTeeFontDecorationMakers FSavedMakers;
    TTeeCanvasHooks FSavedHooks;
};

// A white 24-bit bitmap of Width x Height with a reset chart canvas drawing
// on it directly (unbuffered).
struct TCanvasTarget {
    TCanvasTarget(Integer Width, Integer Height) : Bitmap(std::make_unique<TBitmap>())
    {
        Bitmap->SetPixelFormat(pf24bit);
        Bitmap->SetSize(Width, Height);
        Canvas = std::make_unique<TTeeCanvas3D>();
        Canvas->SetUseBuffer(false);
        Canvas->SetCanvas(Bitmap->GetCanvas());
        Canvas->ResetState();
    }

    // Read from the pixels themselves: the device context's GetPixel would
    // answer CLR_INVALID outside its clip.
    TColor Pixel(Integer X, Integer Y) const
    {
        const auto* row = static_cast<const Byte*>(Bitmap->GetScanLine(Y));
        const Byte* p = row + 3 * X;
        return static_cast<TColor>(RGB(p[2], p[1], p[0]));
    }
    // Pixels of R that are not white.
    Integer Painted(const TRect& R) const
    {
        Integer count = 0;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                count += Pixel(x, y) != clWhite;
        return count;
    }
    Integer Painted() const
    {
        return Painted(TRect{0, 0, Bitmap->GetWidth(), Bitmap->GetHeight()});
    }
    // Pixels of the whole bitmap in Color.
    Integer CountOf(TColor Color) const
    {
        Integer count = 0;
        for (Integer y = 0; y < Bitmap->GetHeight(); ++y)
            for (Integer x = 0; x < Bitmap->GetWidth(); ++x)
                count += Pixel(x, y) == Color;
        return count;
    }
    // The box around the pixels that are not white (right and bottom
    // exclusive); empty when everything is white.
    TRect PaintedBox() const
    {
        TRect box{Bitmap->GetWidth(), Bitmap->GetHeight(), 0, 0};
        for (Integer y = 0; y < Bitmap->GetHeight(); ++y)
            for (Integer x = 0; x < Bitmap->GetWidth(); ++x)
                if (Pixel(x, y) != clWhite) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
        return box.Right == 0 ? TRect{} : box;
    }
    // Every pixel equal to Other's.
    bool SameAs(const TCanvasTarget& Other) const
    {
        for (Integer y = 0; y < Bitmap->GetHeight(); ++y)
            for (Integer x = 0; x < Bitmap->GetWidth(); ++x)
                if (Pixel(x, y) != Other.Pixel(x, y))
                    return false;
        return true;
    }

    std::unique_ptr<TBitmap> Bitmap;
    std::unique_ptr<TTeeCanvas3D> Canvas;
};

// The bytes of address space the process holds now.
inline std::size_t CanvasAddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * std::size_t(sysconf(_SC_PAGESIZE));
}

// Runs Body in a child whose address space may grow by Room bytes at most:
// 0 when Body returned true, 1 when it returned false, 2 when an allocation
// failed, 3 when it raised another error, 100 + the signal that ended it.
template <typename Body> int CanvasWithinRoom(std::size_t Room, Body&& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::size_t limit = CanvasAddressSpace() + Room;
        const rlimit bound{limit, limit};
        setrlimit(RLIMIT_AS, &bound);
        int code = 3;
        try {
            code = body() ? 0 : 1;
        } catch (const std::bad_alloc&) {
            code = 2;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}
