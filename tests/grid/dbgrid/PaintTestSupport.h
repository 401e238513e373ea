/*
 * Gives each test a fresh form, grid, table and data source, and lets it watch painting from two
 * sides: through counters and hooks in the grid, and through pixels in a capture. SetUp only wires
 * the parts together. A test then calls OpenRows, which attaches the grid once the records exist,
 * then Show, and finally reads a Shot with Px and Inked.
 */
#pragma once
// Painting tests: a grid whose cell drawing and title-press state a test can
// reach, on a flat white form over a memory table of text fields, and
// pixel helpers over captures.

#include "grid/DBGridEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/db/DB.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Conversions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

// The overrides add a hook and then run the inherited code, so what a test sees is the grid's real
// drawing. The using lines make inherited methods callable from tests.
class TPaintGrid : public TDBGridEh {
    STATION_CLASS(TPaintGrid, TDBGridEh)

public:
    using TDBGridEh::TDBGridEh;
    using TCustomDBGridEh::DrawCell;
    using TDBGridEh::DrawSubTitleCell;
    void PressTitle(Integer GridCol, bool Down)
    {
        FTitlePressedCol = GridCol;
        FTitleButtonDown = Down;
    }
    using TCustomDBGridEh::WMPaint;
    Integer Paints = 0;
    bool NeedBuffer = false;
    // NeedBuffer can only ask for buffering; when it is false, the grid's own decision still
    // holds.
    bool NeedBufferedPaint() override { return NeedBuffer || TDBGridEh::NeedBufferedPaint(); }
    void Paint() override
    {
        ++Paints;
        TDBGridEh::Paint();
    }
    std::function<void(Integer ACol, Integer ARow)> OnSubTitle;

    void DrawSubTitleCell(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                          TCellTypeEh CellType, TRect ARect, TGridDrawState State,
                          bool& Highlighted) override
    {
        // Runs before the inherited drawing; an empty hook is skipped.
        if (OnSubTitle)
            OnSubTitle(ACol, ARow);
        TDBGridEh::DrawSubTitleCell(ACol, ARow, DataCol, DataRow, CellType, ARect, State,
                                    Highlighted);
    }
};

class TPaintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form has no owner and owns everything created below, so deleting it in TearDown
        // frees them all.
        Form = new TForm(nullptr);
        Form->SetBounds(40, 40, 520, 320);
        Grid = new TPaintGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 500, 300);
        // Without a border, client coordinates match those of the capture, apart from a scroll bar
        // on the left.
        Grid->SetBorderStyle(bsNone);
        Table = new TMemoryDataSet(Form);
        Source = new TDataSource(Form);
        Source->SetDataSet(Table);
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
    }
    // Text fields NAME and CODE and an integer N; one record per row.
    void OpenRows(std::initializer_list<const char*> Names)
    {
        Table->GetFieldDefs()->Add("NAME", ftString, 20);
        Table->GetFieldDefs()->Add("CODE", ftString, 20);
        Table->GetFieldDefs()->Add("N", ftInteger);
        Table->Open();
        // Numbers the records from 1: OpenRows({"A", "B"}) stores (A, c1, 1) and (B, c2, 2). The
        // braced list is evaluated left to right, so CODE uses n before it is incremented.
        Integer n = 1;
        for (const char* name : Names)
            Table->AppendRecord({String(name), String("c") + IntToStr(n), n++});
        Table->First();
        Grid->SetDataSource(Source);
    }
    void Show()
    {
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    std::unique_ptr<TBitmap> Shot() { return Harness.Capture(Grid); }
    static COLORREF Px(const std::unique_ptr<TBitmap>& B, Integer X, Integer Y)
    {
        // Converted to plain RGB, as callers do with the expected colour, so that system colours
        // such as clWindow can be compared.
        return ColorToRGB(B->GetCanvas()->GetPixel(X, Y));
    }
    // Pixels of R in the capture that differ from Back.
    static Integer Inked(const std::unique_ptr<TBitmap>& B, const TRect& R, TColor Back)
    {
        Integer n = 0;
        // Right and Bottom are excluded, and an empty rectangle gives 0.
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                n += Px(B, x, y) != ColorToRGB(Back);
        return n;
    }
    TColumnEh* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    // A PNG of the grid in STATION_PICTURES (else the temporary folder).
    void SavePicture(const char* Name)
    {
        const char* dir = std::getenv("STATION_PICTURES");
        Harness.SaveCapture(Grid, String(dir ? dir : "/tmp") + "/" + Name);
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TPaintGrid* Grid = nullptr;
    TMemoryDataSet* Table = nullptr;
    TDataSource* Source = nullptr;
};
