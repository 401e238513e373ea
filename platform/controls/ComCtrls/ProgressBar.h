#pragma once
// TProgressBar.
//
// Position stays within Min..Max when set; StepIt goes round: a step past
// Max (or below Min with a negative Step) carries on from the other end, as
// the classic bar's PBM_STEPIT does, so a repeated StepIt cycles. StepBy
// stops at the ends.

#include "platform/controls/Controls.h"
#include "platform/rtl/System.h"

STATION_ENUM(TProgressBarOrientation, pbHorizontal, pbVertical);

class TProgressBar : public TWinControl {
    STATION_CLASS(TProgressBar, TWinControl)

public:
    explicit TProgressBar(TComponent* AOwner);
    ~TProgressBar() override;
    static void Publish(TPublisher<TProgressBar>& p);

    Integer GetMin() const { return FMin; }
    void SetMin(Integer Value);
    Integer GetMax() const { return FMax; }
    void SetMax(Integer Value);
    Integer GetPosition() const { return FPosition; }
    void SetPosition(Integer Value);
    Integer GetStep() const { return FStep; }
    void SetStep(Integer Value) { FStep = Value; }
    TProgressBarOrientation GetOrientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation Value);
    bool GetSmooth() const { return FSmooth; }
    void SetSmooth(bool Value);

    void StepIt();
    void StepBy(Integer Delta);

protected:
    void PaintWindow(HDC DC) override;

private:
    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPosition = 0;
    Integer FStep = 10;
    TProgressBarOrientation FOrientation = pbHorizontal;
    bool FSmooth = false;
};

// Where StepIt leaves the position (pure, for the tests).
Integer ProgressStepPosition(Integer Position, Integer Step, Integer Min, Integer Max);
