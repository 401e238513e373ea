#pragma once
// The zoom settings of a panel and the pen and brush of its live rectangle.
// The pen and brush exist once read or assigned.

#include "chart/TeCanvas/Pens.h"
#include "chart/TeeProcs/Events.h"

#include <memory>

STATION_ENUM(TTeeZoomDirection, tzdHorizontal, tzdVertical, tzdBoth)

// White; its colour is stored only when it differs from the default.
class TTeeZoomPen : public TChartPen {
    STATION_CLASS(TTeeZoomPen, TChartPen)

public:
    TTeeZoomPen();
    static void Publish(TPublisher<TTeeZoomPen>& p);
    TColor GetDefaultColor() const { return FDefaultColor; }
    bool IsColorStored() const { return GetColor() != FDefaultColor; }

private:
    TColor FDefaultColor = clWhite;
};

// White and clear.
class TTeeZoomBrush : public TChartBrush {
    STATION_CLASS(TTeeZoomBrush, TChartBrush)

public:
    TTeeZoomBrush();
    static void Publish(TPublisher<TTeeZoomBrush>& p);
};

class TTeeZoom : public TZoomPanning {
    STATION_CLASS(TTeeZoom, TZoomPanning)

public:
    TTeeZoom();
    ~TTeeZoom() override;
    static void Publish(TPublisher<TTeeZoom>& p);

    // From another zoom all but MinimumPixels and UpLeftZooms; from
    // anything else nothing.
    void Assign(TPersistent* Source) override;

    bool GetAllow() const { return FAllow; }
    void SetAllow(bool Value) { FAllow = Value; }
    bool GetAnimated() const { return FAnimated; }
    void SetAnimated(bool Value) { FAnimated = Value; }
    Integer GetAnimatedSteps() const { return FAnimatedSteps; }
    void SetAnimatedSteps(Integer Value) { FAnimatedSteps = Value; }
    // Made on first read.
    TTeeZoomBrush* GetBrush();
    // nil frees it (made again on the next read); otherwise copied.
    void SetBrush(TTeeZoomBrush* Value);
    TTeeZoomBrush* GetBrushField() const { return FBrush.get(); }
    TTeeZoomDirection GetDirection() const { return FDirection; }
    void SetDirection(TTeeZoomDirection Value) { FDirection = Value; }
    TShiftState GetKeyShift() const { return FKeyShift; }
    void SetKeyShift(TShiftState Value) { FKeyShift = Value; }
    Integer GetMinimumPixels() const { return FMinimumPixels; }
    void SetMinimumPixels(Integer Value) { FMinimumPixels = Value; }
    TMouseButton GetMouseButton() const { return FMouseButton; }
    void SetMouseButton(TMouseButton Value) { FMouseButton = Value; }
    // Made on first read.
    TTeeZoomPen* GetPen();
    void SetPen(TTeeZoomPen* Value);
    TTeeZoomPen* GetPenField() const { return FPen.get(); }
    bool GetUpLeftZooms() const { return FUpLeftZooms; }
    void SetUpLeftZooms(bool Value) { FUpLeftZooms = Value; }

private:
    bool FAllow = true;
    bool FAnimated = false;
    Integer FAnimatedSteps = 8;
    std::unique_ptr<TTeeZoomBrush> FBrush;
    TTeeZoomDirection FDirection = tzdBoth;
    TShiftState FKeyShift;
    Integer FMinimumPixels = 16;
    TMouseButton FMouseButton = mbLeft;
    std::unique_ptr<TTeeZoomPen> FPen;
    bool FUpLeftZooms = false;
};
