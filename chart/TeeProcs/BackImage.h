#pragma once
// The picture behind a chart, with its placement.

#include "chart/TeCanvas/Pictures.h"
#include "chart/TeeProcs/Panel.h"

class TBackImage : public TTeePicture {
    STATION_CLASS(TBackImage, TTeePicture)

public:
    TBackImage() = default;
    static void Publish(TPublisher<TBackImage>& p);

    // From another back image its placement; then the picture.
    void Assign(TPersistent* Source) override;
    // Draws the (filtered) picture into R at depth Z on Panel's canvas.
    void Draw(TCustomTeePanelExtended* Panel, const TRect& R, Integer Z);

    // Inside the back wall (the chart control draws it) or over the panel.
    bool GetInside() const { return FInside; }
    void SetInside(bool Value);
    Integer GetLeft() const { return FLeft; }
    void SetLeft(Integer Value);
    TTeeBackImageMode GetMode() const { return FMode; }
    void SetMode(TTeeBackImageMode Value);
    Integer GetTop() const { return FTop; }
    void SetTop(Integer Value);

private:
    template <typename T> void SetField(T& Field, T Value);

    bool FInside = false;
    Integer FLeft = 0; // pixels, pbmCustom
    TTeeBackImageMode FMode = pbmStretch;
    Integer FTop = 0;
};
