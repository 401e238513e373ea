// One form with one of each standard control, loaded from its description:
// every control reads its properties back, the form paints, and a picture of
// it is saved beside the test (gallery.png) to be looked at. The form is also
// shown on the real display.

#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Mask.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

namespace {

// Builds a form full of standard controls from its description and checks both the loaded
// properties and the drawn picture. The constructor loads the description, and Publish gives the
// loader the names that lead to the fields; after that the tests reach the controls through the
// fields. DrawProbeImage then fills the image control, which has to happen before the form is
// captured or compared with the screen. One test works on a picture taken by the harness, the
// other on a real window with real input. Both end with Release and a turn of the message loop,
// which frees the form.
class TGalleryForm : public TForm {
    STATION_CLASS(TGalleryForm, TForm)

public:
    // Loading belongs in the constructor's body: the fields' nullptr initialisers have run by
    // then, so they cannot wipe out the pointers the loader stores.
    explicit TGalleryForm(TComponent* AOwner) : TForm(AOwner) { LoadFormDescription(); }
    // Every field below has its line here, menu items included. A control added to the form needs
    // both, because the tests use the fields without a null check.
    static void Publish(TPublisher<TGalleryForm>& p)
    {
        STATION_FIELD(p, ToolBar1);
        STATION_FIELD(p, ToolButton1);
        STATION_FIELD(p, ToolButton2);
        STATION_FIELD(p, Label1);
        STATION_FIELD(p, Edit1);
        STATION_FIELD(p, MaskEdit1);
        STATION_FIELD(p, Edit2);
        STATION_FIELD(p, UpDown1);
        STATION_FIELD(p, Memo1);
        STATION_FIELD(p, Button1);
        STATION_FIELD(p, BitBtn1);
        STATION_FIELD(p, SpeedButton1);
        STATION_FIELD(p, CheckBox1);
        STATION_FIELD(p, CheckBox2);
        STATION_FIELD(p, GroupBox1);
        STATION_FIELD(p, RadioButton1);
        STATION_FIELD(p, RadioButton2);
        STATION_FIELD(p, RadioGroup1);
        STATION_FIELD(p, ComboBox1);
        STATION_FIELD(p, ComboBox2);
        STATION_FIELD(p, ProgressBar1);
        STATION_FIELD(p, ScrollBar1);
        STATION_FIELD(p, PageControl1);
        STATION_FIELD(p, TabSheet1);
        STATION_FIELD(p, TabSheet2);
        STATION_FIELD(p, ListBox1);
        STATION_FIELD(p, Shape1);
        STATION_FIELD(p, Bevel1);
        STATION_FIELD(p, MonthCalendar1);
        STATION_FIELD(p, Panel1);
        STATION_FIELD(p, Splitter1);
        STATION_FIELD(p, Panel2);
        STATION_FIELD(p, ScrollBox1);
        STATION_FIELD(p, Image1);
        STATION_FIELD(p, Button2);
        STATION_FIELD(p, StatusBar1);
        STATION_FIELD(p, PopupMenu1);
        STATION_FIELD(p, MenuZero);
        STATION_FIELD(p, MenuSep);
        STATION_FIELD(p, MenuExport);
    }

    // The fields start as null and are filled while the description loads; no code in this class
    // creates a control by hand.
    TToolBar* ToolBar1 = nullptr;
    TToolButton* ToolButton1 = nullptr;
    TToolButton* ToolButton2 = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TMaskEdit* MaskEdit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TMemo* Memo1 = nullptr;
    TButton* Button1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TCheckBox* CheckBox2 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TScrollBar* ScrollBar1 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TListBox* ListBox1 = nullptr;
    TShape* Shape1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TMonthCalendar* MonthCalendar1 = nullptr;
    TPanel* Panel1 = nullptr;
    TSplitter* Splitter1 = nullptr;
    TPanel* Panel2 = nullptr;
    TScrollBox* ScrollBox1 = nullptr;
    TImage* Image1 = nullptr;
    TButton* Button2 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* MenuZero = nullptr;
    TMenuItem* MenuSep = nullptr;
    TMenuItem* MenuExport = nullptr;
};

// A small picture for the image control: a red frame round a blue disc.
void DrawProbeImage(TImage* Image)
{
    TCanvas* canvas = Image->GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    // The white ground goes down first, since both later shapes are drawn over it.
    canvas->FillRect(TRect(0, 0, 64, 64));
    canvas->GetPen()->SetColor(clRed);
    canvas->GetBrush()->SetColor(clBlue);
    // The disc is centred on (32, 32) with a radius of 24; the paint test samples its colour at
    // that centre.
    canvas->Ellipse(8, 8, 56, 56);
    // Rectangle fills its inside with the brush. With the blue brush still solid it would paint
    // over the white ground, so the brush is cleared and only the red pen's frame is drawn.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Rectangle(0, 0, 64, 64);
}

TEST(ControlGalleryTest, EveryControlLoadsFromTheDescriptionAndPaints)
{
    TTestHarness harness;
    auto* form = new TGalleryForm(Application);
    DrawProbeImage(form->Image1);
    form->Show();
    // Lets the messages queued by Show run before the controls are read and captured.
    harness.ProcessMessages();

    EXPECT_EQ(form->Edit1->GetText(), "Probe 1");
    // The separator comes from the format settings, so the expected text is built with it: a "-"
    // gives 12-12-2026, a "/" gives 12/12/2026.
    const String date = Format("12%s12%s2026", {FormatSettings().DateSeparator,
                                                FormatSettings().DateSeparator});
    EXPECT_EQ(form->MaskEdit1->GetEditText(), date);
    EXPECT_EQ(form->Edit2->GetText(), "5");
    EXPECT_EQ(form->Memo1->GetLines()->GetCount(), 3);
    EXPECT_EQ(form->Memo1->GetLines()->GetStrings(2), "测量站");
    EXPECT_EQ(form->BitBtn1->GetModalResult(), mrCancel);
    EXPECT_EQ(form->CheckBox2->GetState(), cbGrayed);
    EXPECT_TRUE(form->RadioButton1->GetChecked());
    EXPECT_FALSE(form->RadioButton2->GetChecked());
    EXPECT_EQ(form->RadioGroup1->GetItemIndex(), 1);
    EXPECT_EQ(form->ComboBox1->GetText(), "ttyUSB0");
    // A combo box may hold a text that belongs to no item: the index is then -1 and the text is
    // still kept.
    EXPECT_EQ(form->ComboBox2->GetItemIndex(), -1);
    EXPECT_EQ(form->ComboBox2->GetText(), "Typed");
    EXPECT_EQ(form->ProgressBar1->GetPosition(), 60);
    EXPECT_EQ(form->ScrollBar1->GetPosition(), 30);
    EXPECT_EQ(form->PageControl1->GetActivePage(), form->TabSheet1);
    EXPECT_EQ(form->PageControl1->GetPageCount(), 2);
    EXPECT_EQ(form->ListBox1->GetItems()->GetCount(), 4);
    EXPECT_EQ(form->StatusBar1->GetPanels()->GetCount(), 2);
    EXPECT_EQ(form->PopupMenu1->GetItems()->GetCount(), 3);
    EXPECT_EQ(form->MenuZero->GetShortCut(), ShortCut('Z', {ssCtrl}));
    // A reference from one control to another in the description must end as a pointer to the very
    // object in the field, not to a copy.
    EXPECT_EQ(form->UpDown1->GetAssociate(), form->Edit2);
    EXPECT_EQ(form->Panel2->GetAlign(), alLeft);

    // The form's picture: mostly button face, with every control's own
    // pixels somewhere (the lime ellipse, the image's blue disc).
    auto picture = harness.Capture(form);
    // Fatal, because the pixel positions below are in the form's client coordinates and mean
    // nothing in a picture of another size.
    ASSERT_EQ(picture->GetWidth(), form->GetClientWidth());
    // The way through screen coordinates gives the right spot on the form whatever parent the
    // shape sits in.
    const TPoint shape = form->Shape1->ClientToScreen(TPoint{45, 30});
    const TPoint shapeOnForm = form->ScreenToClient(shape);
    EXPECT_EQ(picture->GetCanvas()->GetPixel(shapeOnForm.X, shapeOnForm.Y), clLime);
    // The middle of the 64 by 64 picture, well inside the blue disc and away from its red outline.
    const TPoint image = form->ScreenToClient(form->Image1->ClientToScreen(TPoint{32, 32}));
    EXPECT_EQ(picture->GetCanvas()->GetPixel(image.X, image.Y), clBlue);
    picture->SaveToFile("gallery.png");

    // The other page and an open drop-down, as a user sees them.
    form->PageControl1->SetActivePageIndex(1);
    // The list stays open over the message turn and the capture, so that the saved picture shows
    // it, and is closed again before the form goes.
    form->ComboBox1->SetDroppedDown(true);
    harness.ProcessMessages();
    harness.SaveCapture(form, "gallery-page2.png");
    form->ComboBox1->SetDroppedDown(false);
    // Release only asks for the form to be freed; the message turn after it does the work, while
    // the harness still exists.
    form->Release();
    harness.ProcessMessages();
}

// The form on a real display, typed into with the real keyboard
// (STATION_SCREENSHOT names a file to keep the screen in).
TEST(ControlGalleryRealDisplayTest, FormInRealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    // Declared after the harness it uses, and so destroyed before it.
    TRealDisplay display(harness);
    auto* form = new TGalleryForm(Application);
    DrawProbeImage(form->Image1);
    display.ShowForm(form);
    // Kept for comparison, as the text changes with the typing.
    const String before = form->Edit1->GetText();
    // The click gives the edit the focus and puts the caret where it lands in the text, so the
    // checks look for the "!" at any position.
    display.Click(form->Edit1, {10, 8});
    display.Type("!");
    EXPECT_NE(form->Edit1->GetText(), before);
    EXPECT_NE(form->Edit1->GetText().find('!'), String::npos);
    EXPECT_EQ(display.ScreenDifference(form), 0)
        << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    form->Release();
    harness.ProcessMessages();
}

} // namespace
