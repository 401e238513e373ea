#pragma once
// A draw grid with its protected operations opened for the tests, and a
// fixture that shows it on a form under the test harness.

#include "grid/GridsEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>

class TProbeGrid : public TDrawGridEh {
    STATION_CLASS(TProbeGrid, TDrawGridEh)

public:
    using TCustomGridEh::CalcSizingState;
    using TCustomGridEh::ModifyScrollBar;
    using TCustomGridEh::MoveTopLeft;
    using TCustomGridEh::SmoothOffsetData;
    using TCustomGridEh::UpdateScrollRange;
    using TDrawGridEh::TDrawGridEh;
    Integer CellClicks = 0;
    TGridCoord LastClick{-1, -1};
    Integer EditLimit = 0; // -1: every cell read-only

protected:
    Integer GetEditLimit() override { return EditLimit; }
    void DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton, TShiftState, Integer,
                               Integer) override
    {
        ++CellClicks;
        LastClick = Cell;
    }
};

class TGridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(50, 50, 420, 320);
        Grid = new TProbeGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetBorderStyle(bsNone);
        Grid->SetScrollBars(ssNone);
    }
    void TearDown() override { delete Form; }
    void ShowGrid()
    {
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    // The colour of a client pixel as the screen shows it.
    TColor PixelAt(Integer X, Integer Y)
    {
        auto bmp = Harness.Capture(Grid);
        return bmp->GetCanvas()->GetPixel(X, Y);
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TProbeGrid* Grid = nullptr;
};
