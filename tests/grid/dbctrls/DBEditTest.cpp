// The data-aware edit's data flow: typing into a data-independent edit,
// writing through OnUpdateData, Esc, the field's size and mask, streaming
// of an explicit mask, memo fields.

#include "DBCtrlsTestSupport.h"

#include "platform/classes/Streaming.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Streams.h"

#include <functional>

namespace {

class TDBEditTest : public TDBCtrlsFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFixture::SetUp();
        Edit = new TDBEditEh(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 150, 21);
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(10, 50, 100, 21);
    }
    void Bind(const char* FieldName)
    {
        MakeTable();
        Edit->SetDataSource(Source);
        Edit->SetDataField(FieldName);
    }
    bool WindowReadOnly() { return Edit->TCustomEdit::GetReadOnly(); }

    TDBEditEh* Edit = nullptr;
    TEdit* Other = nullptr;
};

} // namespace

TEST_F(TDBEditTest, TypingIntoADataIndependentEditStoresTheTextOnExit)
{
    ShowForm();
    Edit->SetFocus();
    EXPECT_TRUE(WindowReadOnly()) << "not editing yet";
    Harness.Type("ab");
    EXPECT_FALSE(WindowReadOnly());
    EXPECT_EQ(Edit->GetText(), "ab");
    EXPECT_TRUE(VarIsNull(Edit->GetDataLink()->GetIndependentValue()));
    Other->SetFocus();
    EXPECT_EQ(VarToStr(Edit->GetDataLink()->GetIndependentValue()), "ab");
    EXPECT_EQ(VarToStr(Edit->GetValue()), "ab");
    EXPECT_TRUE(WindowReadOnly()) << "editing ended with the write";
}

TEST_F(TDBEditTest, UpdateDataHandlerWritesOnceOrStopsTheWrite)
{
    Integer calls = 0;
    bool handle = false;
    Edit->OnUpdateData = [&](TObject*, bool& Handled) {
        ++calls;
        Edit->SetText("from handler"); // inside the handler: no second write
        Handled = handle;
    };
    Edit->SetText("set");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(VarToStr(Edit->GetDataLink()->GetIndependentValue()), "from handler");

    Bind("Name");
    calls = 0;
    handle = true;
    Edit->SetModified(true);
    Edit->SetText("ignored");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Table->GetState(), dsEdit) << "a bound edit puts the dataset into edit first";
    EXPECT_EQ(F("Name")->GetAsString(), "first") << "handled: nothing reaches the field";
    EXPECT_FALSE(Edit->GetModified());

    handle = false;
    Edit->OnUpdateData = {};
    Edit->SetText("second");
    EXPECT_EQ(F("Name")->GetAsString(), "second");
}

TEST_F(TDBEditTest, AFailedWriteResetsAndPassesOn)
{
    Bind("Num");
    EXPECT_THROW(Edit->SetText("not a number"), Exception);
    EXPECT_EQ(Edit->GetText(), "7") << "the field's value shows again";
}

TEST_F(TDBEditTest, EscRestoresTheFieldSelectsAllAndIsEaten)
{
    Bind("Name");
    auto* cancel = new TButton(Form);
    cancel->SetParent(Form);
    cancel->SetBounds(200, 200, 60, 25);
    cancel->SetCancel(true);
    Integer cancels = 0;
    cancel->OnClick = [&](TObject*) { ++cancels; };
    ShowForm();
    Edit->SetFocus();
    Harness.Key(VK_END);
    Harness.Type("xy");
    EXPECT_EQ(Edit->GetText(), "firstxy");
    Harness.Key(VK_ESCAPE);
    EXPECT_EQ(Edit->GetText(), "first");
    EXPECT_EQ(Edit->GetSelLength(), 5);
    EXPECT_EQ(cancels, 0);
}

TEST_F(TDBEditTest, MaxLengthFollowsTheStringField)
{
    Bind("Name");
    EXPECT_EQ(Edit->GetMaxLength(), 20);
    Edit->SetDataField("Note");
    EXPECT_EQ(Edit->GetMaxLength(), 30);
    Edit->SetDataField("Num");
    EXPECT_EQ(Edit->GetMaxLength(), 0);
}

TEST_F(TDBEditTest, AnExplicitEmptyMaskKeepsTheFieldsMaskAwayAndStreams)
{
    Bind("Name");
    F("Name")->SetEditMask("LLL;1;_");
    Edit->GetDataLink()->Reset();
    EXPECT_EQ(Edit->GetEditMask(), "LLL;1;_");
    EXPECT_EQ(ComponentToText(Edit).find("EditMask"), String::npos)
        << "a field's mask is never streamed";
    Edit->SetEditMask("");
    Edit->GetDataLink()->Reset();
    EXPECT_EQ(Edit->GetEditMask(), "");
    const String text = ComponentToText(Edit);
    EXPECT_NE(text.find("EditMask = ''"), String::npos) << text;

    TStringStream stream(text);
    auto* copy = new TDBEditEh(Form);
    ReadComponentFromStream(&stream, copy);
    EXPECT_TRUE(copy->GetExplicitValues().Contains(evEditMaskEh));

    Edit->SetAlignment(taCenter);
    EXPECT_EQ(Edit->GetAlignment(), taCenter) << "explicit beats the field's";
    EXPECT_NE(ComponentToText(Edit).find("Alignment = taCenter"), String::npos);
}

TEST_F(TDBEditTest, AMemoFieldReadsAndWritesItsString)
{
    Bind("Memo");
    EXPECT_EQ(Edit->GetText(), "line1\r\nline2");
    Edit->SetText("new\r\ntext");
    EXPECT_EQ(F("Memo")->GetAsString(), "new\r\ntext");
}

TEST_F(TDBEditTest, ABoundEditWithoutADataSourceIgnoresWrites)
{
    Edit->SetDataField("Name");
    Edit->SetText("x");
    Edit->Undo();
    EXPECT_EQ(Edit->GetText(), "");
}

// The combo box, date-time and number edits: while the drop-down is shown,
// Return and Escape are its keys, not the dialog's.
TEST_F(TDBCtrlsFixture, ShownDropDownsTakeReturnAndEscape)
{
    struct TCase {
        const char* Name;
        std::function<TCustomDBEditEh*(TForm*)> Make;
        std::function<bool(TCustomDBEditEh*)> Shown;
    };
    const TCase cases[] = {
        {"combo box",
         [](TForm* F) {
             auto* e = new TDBComboBoxEh(F);
             e->GetItems()->SetText("a\r\nb");
             return e;
         },
         [](TCustomDBEditEh* E) { return static_cast<TDBComboBoxEh*>(E)->GetListVisible(); }},
        {"date-time", [](TForm* F) { return new TDBDateTimeEditEh(F); },
         [](TCustomDBEditEh* E) { return static_cast<TDBDateTimeEditEh*>(E)->GetCalendarVisible(); }},
        {"number", [](TForm* F) { return new TDBNumberEditEh(F); },
         [](TCustomDBEditEh* E) { return static_cast<TDBNumberEditEh*>(E)->GetCalculatorVisible(); }},
    };
    Form->Show();
    for (const TCase& c : cases) {
        TCustomDBEditEh* edit = c.Make(Form);
        edit->SetParent(Form);
        edit->SetBounds(10, 10, 150, 21);
        edit->SetFocus();
        for (const bool shown : {false, true}) {
            if (shown)
                edit->DropDown();
            ASSERT_EQ(c.Shown(edit), shown) << c.Name;
            EXPECT_EQ(edit->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0) != 0, shown) << c.Name;
            EXPECT_EQ(edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0) != 0, shown) << c.Name;
            EXPECT_EQ(edit->Perform(CM_WANTSPECIALKEY, VK_TAB, 0), 0) << c.Name;
        }
        edit->CloseUp(false);
        delete edit;
    }
}

namespace {

// Where an edit stands on the screen and where its drop-down must open.
struct TDropDownPlace {
    enum TSide { Below, Above };
    enum TEdge { EditLeft, WorkLeft, WorkRight };
    const char* Name;
    Integer X, Y; // the edit's screen position, from the work area's corner
    bool FromRight, FromBottom;
    TSide Side;
    TEdge Edge;
};

const TDropDownPlace DropDownPlaces[] = {
    {"inside", 120, 90, false, false, TDropDownPlace::Below, TDropDownPlace::EditLeft},
    {"top left", 0, 0, false, false, TDropDownPlace::Below, TDropDownPlace::EditLeft},
    {"bottom", 120, 30, false, true, TDropDownPlace::Above, TDropDownPlace::EditLeft},
    {"right", 0, 90, true, false, TDropDownPlace::Below, TDropDownPlace::WorkRight},
    {"bottom right", 0, 0, true, true, TDropDownPlace::Above, TDropDownPlace::WorkRight},
    {"past the left", -60, 90, false, false, TDropDownPlace::Below, TDropDownPlace::WorkLeft},
};

struct TDropDownKind {
    const char* Name;
    std::function<TCustomDBEditEh*(TForm*)> Make;
    std::function<TWinControl*(TCustomDBEditEh*)> DropDown;
};

const TDropDownKind DropDownKinds[] = {
    {"combo box",
     [](TForm* F) {
         auto* e = new TDBComboBoxEh(F);
         e->GetItems()->SetText("a\r\nb\r\nc");
         e->GetDropDownBox()->SetWidth(220);
         return e;
     },
     [](TCustomDBEditEh* E) { return static_cast<TDBComboBoxEh*>(E)->GetPopupListbox(); }},
    {"date-time", [](TForm* F) { return new TDBDateTimeEditEh(F); },
     [](TCustomDBEditEh* E) { return static_cast<TDBDateTimeEditEh*>(E)->GetDropDownCalendar(); }},
    {"number", [](TForm* F) { return new TDBNumberEditEh(F); },
     [](TCustomDBEditEh* E) {
         return static_cast<TDBNumberEditEh*>(E)->GetDropDownCalculator();
     }},
};

// Puts the edit (150 x 21, at 10, 10 on the borderless form) at the place,
// drops it down and checks the drop-down's screen rectangle.
void DropDownAt(TTestHarness& Harness, TForm* Form, TCustomDBEditEh* Edit,
                const TDropDownKind& Kind, const TDropDownPlace& Place)
{
    TRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const std::string name = std::string(Kind.Name) + ", " + Place.Name;
    // The form puts the edit there; the offset from the form's origin is
    // part of what the drop-down must count once.
    const Integer x = Place.FromRight ? work.Right - Place.X - 150 : work.Left + Place.X;
    const Integer y = Place.FromBottom ? work.Bottom - Place.Y - 21 : work.Top + Place.Y;
    Form->SetBounds(x - 10, y - 10, 400, 300);
    Harness.ProcessMessages();
    TRect e;
    GetWindowRect(Edit->GetHandle(), &e);
    ASSERT_EQ(e.Left, x) << name;
    ASSERT_EQ(e.Top, y) << name;
    Edit->DropDown();
    Harness.ProcessMessages();
    TWinControl* down = Kind.DropDown(Edit);
    TRect d;
    GetWindowRect(down->GetHandle(), &d);
    EXPECT_TRUE(IsWindowVisible(down->GetHandle())) << name;
    if (Place.Side == TDropDownPlace::Below)
        EXPECT_EQ(d.Top, e.Bottom) << name;
    else
        EXPECT_EQ(d.Bottom, e.Top) << name;
    const Integer left = Place.Edge == TDropDownPlace::EditLeft  ? e.Left
                         : Place.Edge == TDropDownPlace::WorkLeft ? work.Left
                                                                  : work.Right - (d.Right - d.Left);
    EXPECT_EQ(d.Left, left) << name;
    EXPECT_GE(d.Left, work.Left) << name;
    EXPECT_LE(d.Right, work.Right) << name;
    EXPECT_GE(d.Top, work.Top) << name;
    EXPECT_LE(d.Bottom, work.Bottom) << name;
    Edit->CloseUp(false);
}

TCustomDBEditEh* MakeDropDownEdit(TForm* Form, const TDropDownKind& Kind)
{
    TCustomDBEditEh* edit = Kind.Make(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 150, 21);
    return edit;
}

} // namespace

// The combo box's list, the calendar and the calculator open against their
// edit's screen rectangle wherever the edit stands: below it, or above it
// at the bottom of the work area; from its left edge, or moved in from the
// work area's edge. The combo's list opened its edit's screen offset away.
TEST_F(TDBCtrlsFixture, DropDownsOpenAgainstTheirEditNearEveryScreenEdge)
{
    Form->SetBorderStyle(bsNone);
    Form->Show();
    for (const TDropDownKind& k : DropDownKinds) {
        TCustomDBEditEh* edit = MakeDropDownEdit(Form, k);
        for (const TDropDownPlace& p : DropDownPlaces)
            DropDownAt(Harness, Form, edit, k, p);
        delete edit;
    }
}

// The calendar measured itself for its first drop-down before its window
// gave it its border: near the bottom it covered its edit's top 4 pixels,
// at the right edge it ran 4 pixels past the screen.
TEST_F(TDBCtrlsFixture, FirstDropDownOpensAgainstItsEditNearEveryScreenEdge)
{
    Form->SetBorderStyle(bsNone);
    Form->Show();
    for (const TDropDownKind& k : DropDownKinds)
        for (const TDropDownPlace& p : DropDownPlaces) {
            TCustomDBEditEh* edit = MakeDropDownEdit(Form, k);
            DropDownAt(Harness, Form, edit, k, p);
            delete edit;
        }
}
