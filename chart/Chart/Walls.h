#pragma once
// The four walls that frame a chart's plotting area in 3D. A wall is a
// framed shape with a thickness (Size) and a start and end along its length
// in percent; the chart control decides where each one goes and when
// (behind or in front of the series).

#include "chart/TeeProcs/Shape.h"

#include <memory>

class TCustomChart;
class TTeeBlend;

class TCustomChartWall : public TTeeCustomShape {
    STATION_CLASS(TCustomChartWall, TTeeCustomShape)

public:
    explicit TCustomChartWall(TCustomTeePanel* Panel);

    void Assign(TPersistent* Source) override;

    bool GetAutoHide() const { return FAutoHide; }
    void SetAutoHide(bool Value);
    bool GetDark3D() const { return FDark3D; }
    void SetDark3D(bool Value);
    Integer GetEndPosition() const { return FEndPosition; } // percent
    void SetEndPosition(Integer Value);
    Integer GetSize() const { return FSize; } // pixels; 0 is a flat plane
    void SetSize(Integer Value);
    Integer GetStartPosition() const { return FStartPosition; } // percent
    void SetStartPosition(Integer Value);
    TChartPen* GetPen() const { return GetFrame(); }
    void SetPen(TChartPen* Value) { SetFrame(Value); }
    // Sets Color and the colour that is not streamed.
    void InitColor(TColor Value);
    TColor GetColorByDefault() const { return FColorByDefault; }
    bool IsColorStored() const { return GetColor() != FColorByDefault; }

    // The sides of a thick wall are darkened: not over a clear or picture brush.
    bool ApplyDark3D() const;
    // A gradient exists and is visible.
    bool HasVisibleGradient() const;
    // The chart shows walls, this one is visible and not hidden automatically.
    bool ShouldDraw() const;
    // The vertical extent of a side or back wall on the chart rectangle.
    void CalcPositions(Integer& Top, Integer& Bottom) const;
    // The depths a bottom wall spans on a chart Width3D pixels deep.
    void CalcDepths(Integer Width3D, Integer& Z0, Integer& Z1) const;
    // Blend start and gradient of a side wall at X; nil when nothing blends.
    TTeeBlend* TryDrawWall(Integer X, Integer Bottom);
    // Filters the captured background when asked, then ends the blend.
    void DoEndBlending(TTeeBlend* Blend);
    TCustomChart* GetChart() const;

private:
    bool FAutoHide = false;
    bool FDark3D = true;
    Integer FEndPosition = 100;
    Integer FSize = 0;
    Integer FStartPosition = 0;
    TColor FColorByDefault = clDefault;
};

class TChartWall : public TCustomChartWall {
    STATION_CLASS(TChartWall, TCustomChartWall)

public:
    using TCustomChartWall::TCustomChartWall;
    static void Publish(TPublisher<TChartWall>& p);
};

class TChartBackWall : public TChartWall {
    STATION_CLASS(TChartBackWall, TChartWall)

public:
    explicit TChartBackWall(TCustomTeePanel* Panel);
    static void Publish(TPublisher<TChartBackWall>& p);
};

class TChartLeftWall : public TChartWall {
    STATION_CLASS(TChartLeftWall, TChartWall)

public:
    using TChartWall::TChartWall;
    static void Publish(TPublisher<TChartLeftWall>& p);
};

class TChartRightWall : public TChartWall {
    STATION_CLASS(TChartRightWall, TChartWall)

public:
    using TChartWall::TChartWall;
    static void Publish(TPublisher<TChartRightWall>& p);
};

class TChartBottomWall : public TChartWall {
    STATION_CLASS(TChartBottomWall, TChartWall)

public:
    using TChartWall::TChartWall;
    static void Publish(TPublisher<TChartBottomWall>& p);
};

class TChartWalls : public TPersistent {
    STATION_CLASS(TChartWalls, TPersistent)

public:
    explicit TChartWalls(TCustomChart* Chart);
    ~TChartWalls() override;

    // The four walls from another TChartWalls; anything else raises.
    void Assign(TPersistent* Source) override;

    TChartBackWall* GetBack() const { return FBack.get(); }
    void SetBack(TChartBackWall* Value);
    TChartBottomWall* GetBottom() const { return FBottom.get(); }
    void SetBottom(TChartBottomWall* Value);
    TChartLeftWall* GetLeft() const { return FLeft.get(); }
    void SetLeft(TChartLeftWall* Value);
    TChartRightWall* GetRight() const { return FRight.get(); }
    void SetRight(TChartRightWall* Value);
    TCustomChart* GetOwnerChart() const { return FOwnerChart; }
    // The chart's View3DWalls.
    bool GetVisible() const;
    void SetVisible(bool Value);
    // The thickness of all four walls.
    void SetSize(Integer Value);

private:
    std::unique_ptr<TChartBackWall> FBack;
    std::unique_ptr<TChartBottomWall> FBottom;
    TCustomChart* FOwnerChart; // borrowed: the owner
    std::unique_ptr<TChartLeftWall> FLeft;
    std::unique_ptr<TChartRightWall> FRight;
};
