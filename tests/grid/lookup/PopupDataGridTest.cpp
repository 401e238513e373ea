// The popup data grid: its window, the grip's limit, hover selection and
// the release that closes its owner.

#include "LookupTestSupport.h"

#include "platform/controls/StdCtrls.h"

namespace {

// Drives the popup grid with simulated mouse input and checks its key, size, border style and the
// events its owner receives. DropPopup must run first in a test: it builds the list and the
// focused edit, and hooks two handlers that record into CloseUps and ChangedByUser. RowPoint then
// turns a data row into a client point for the harness, and the tests compare the recorded events
// with a table of cases.
class PopupDataGridTest : public TLookupFixture {
protected:
    // A popup over the list, shown under an edit that has the focus, as an
    // owner drives it.
    TPopupDataGridEh* DropPopup()
    {
        FillList({"Abbey", "abc", "Bob", "Carl", "Dora"});
        Edit = new TEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 200, 22);
        Form->Show();
        Edit->SetFocus();
        auto* popup = new TPopupDataGridEh(Edit);
        popup->SetParent(Edit);
        popup->SetVisible(false);
        popup->SetCtl3D(true);
        popup->SetParentCtl3D(false);
        // Stores each Accept value in order, so a test sees how many reports came as well as what
        // they said.
        popup->OnMouseCloseUp = [this](TObject*, bool Accept) { CloseUps.push_back(Accept); };
        popup->OnKeyValueChangedByUser = [this](TObject*) { ++ChangedByUser; };
        popup->SetShowTitles(true);
        popup->SetRowCount(4);
        popup->SetKeyFieldName("ID");
        popup->SetListFieldName("NAME");
        popup->SetListSource(ListSource);
        popup->SetWidth(200);
        popup->SetKeyValue(1);
        const TPoint p = AlignDropDownWindow(Edit, popup, daLeft);
        // SWP_NOACTIVATE leaves the focus in the edit, which the tests check later; SWP_NOSIZE
        // makes the two zero sizes ignored.
        SetWindowPos(popup->GetHandle(), HWND_TOP, p.X, p.Y, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        popup->SetVisible(true);
        popup->SetRowCount(4);
        Harness.ProcessMessages();
        return popup;
    }
    // Client point in the middle of data row Row (0-based).
    TPoint RowPoint(TPopupDataGridEh* Popup, Integer Row)
    {
        // The offsets skip the indicator column and the title row, so Row 2 is the third record,
        // ID 3.
        const TRect r = Popup->CellRect(Popup->GetIndicatorOffset(), Popup->GetTitleOffset() + Row);
        return Point(r.Left + 5, (r.Top + r.Bottom) / 2);
    }

    TEdit* Edit = nullptr;
    std::vector<bool> CloseUps;
    Integer ChangedByUser = 0;
};

TEST_F(PopupDataGridTest, GripStopsAtAScrollBarsSize)
{
    TPopupDataGridEh* popup = DropPopup();
    // Both start below the scroll bar metrics and are passed as variables, since the call raises
    // them in place.
    Integer w = 3, h = 2;
    EXPECT_TRUE(popup->CheckNewSize(w, h));
    EXPECT_EQ(w, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(h, GetSystemMetrics(SM_CYVSCROLL));
    // The same limit must hold when the window itself is asked to become 4 x 4.
    SetWindowPos(popup->GetHandle(), nullptr, 0, 0, 4, 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GE(popup->GetWidth(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_GE(popup->GetHeight(), GetSystemMetrics(SM_CYVSCROLL));
}

TEST_F(PopupDataGridTest, HoverSelectsAndTellsTheOwnerUnlessReadOnly)
{
    struct Case {
        const char* Name;
        bool ReadOnly;
        Variant Key;
        Integer Told;
    } cases[] = {
        {"writable", false, Variant(3), 1},
        {"read-only", true, Variant(1), 0},
    };
    TPopupDataGridEh* popup = DropPopup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        popup->SetKeyValue(1);
        // Cleared after the key is put back to 1, so only a change caused by the hover is counted.
        ChangedByUser = 0;
        popup->SetReadOnly(c.ReadOnly);
        Harness.MouseMove(popup, RowPoint(popup, 2));
        EXPECT_EQ(popup->GetKeyValue(), c.Key);
        EXPECT_EQ(ChangedByUser, c.Told);
        EXPECT_TRUE(Edit->Focused()) << "the edit keeps the focus";
    }
}

TEST_F(PopupDataGridTest, ReleaseReportsAcceptOnlyOverTheRows)
{
    TPopupDataGridEh* popup = DropPopup();
    struct Case {
        const char* Name;
        TPoint Release;
        // An empty list means no report at all, unlike {false}, a report that refuses.
        std::vector<bool> Reported;
    } cases[] = {
        {"on a row", RowPoint(popup, 1), {true}},
        {"outside", Point(popup->GetWidth() + 30, 5), {false}},
        {"on the titles", Point(10, 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CloseUps.clear();
        // Each press is on the first row, so only the release point decides the outcome.
        Harness.MouseDown(popup, RowPoint(popup, 0));
        Harness.MouseUp(popup, c.Release);
        EXPECT_EQ(CloseUps, c.Reported);
        EXPECT_TRUE(Edit->Focused());
    }
}

TEST_F(PopupDataGridTest, WithoutCtl3DTheBorderIsAPlainPixel)
{
    TPopupDataGridEh* popup = DropPopup();
    struct Case {
        bool Ctl3D;
        bool Border;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ctl3D ? "3-D" : "flat");
        popup->SetCtl3D(c.Ctl3D);
        Harness.ProcessMessages();
        const LONG style = GetWindowLong(popup->GetHandle(), GWL_STYLE);
        EXPECT_EQ((style & WS_BORDER) != 0, c.Border);
        // A vertical scroll bar also takes width from the client area, so it is subtracted when
        // present; the 2 pixels left are the side borders, equal in both styles.
        EXPECT_EQ(popup->GetWidth() - popup->GetClientWidth() -
                      (GetWindowLong(popup->GetHandle(), GWL_STYLE) & WS_VSCROLL
                           ? GetSystemMetrics(SM_CXVSCROLL)
                           : 0),
                  2);
    }
}

} // namespace
