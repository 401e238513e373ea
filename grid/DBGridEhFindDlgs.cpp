/*
 * Runs the grid's text search from one shared dialog that is made on first use and then kept.
 * Execute binds it to a grid, fills the column list and shows the form, modal or staying on top; a
 * click on Find turns the controls into options for the grid's LocateText. The column items carry
 * raw pointers to grid columns, so the lists are emptied when the grid is freed and checked again
 * before a search. FFirstSearch links the searches: changing the text or column sets it, and a hit
 * clears it. Code that changes the column box detaches its OnChange meanwhile, because that
 * handler rebuilds the search list.
 */
#include "grid/DBGridEhFindDlgs.h"

#include "platform/controls/Messages.h"
#include "platform/controls/WinUser.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

TDBGridEhFindDlg* DBGridEhFindDlg = nullptr;
// Callers that go through this variable get another dialog once a function with the same signature
// is assigned to it.
TExecuteDBGridEhFindDialogProc ExecuteDBGridEhFindDialogProc = &ExecuteDBGridEhFindDialog;

namespace {

// Kept as the last item of the column box. The code recognises it by that position, not by its
// text, so nothing may be added after it.
constexpr const char* FindAllColumnsItem = "<All>";

} // namespace

void ExecuteDBGridEhFindDialog(TCustomDBGridEh* Grid, const String& Text, const String& FieldName,
                               const TColumnFieldsArrEh& ColumnFields, bool Modal)
{
    if (!DBGridEhFindDlg)
        DBGridEhFindDlg = new TDBGridEhFindDlg(Application);
    DBGridEhFindDlg->Execute(Grid, Text, FieldName, ColumnFields, Modal);
}

TDBGridEhFindDlg::TDBGridEhFindDlg(TComponent* AOwner) : TForm(AOwner)
{
    LoadFormDescription();
}

TDBGridEhFindDlg::~TDBGridEhFindDlg()
{
    // Withdraws the free notification, so the grid does not keep a pointer to a destroyed form.
    SetGrid(nullptr);
    // Lets the next call create a new dialog. The test keeps another instance from clearing the
    // shared pointer.
    if (DBGridEhFindDlg == this)
        DBGridEhFindDlg = nullptr;
}

void TDBGridEhFindDlg::Publish(TPublisher<TDBGridEhFindDlg>& p)
{
    STATION_FIELD(p, Label1);
    STATION_FIELD(p, cbText);
    STATION_FIELD(p, Label2);
    STATION_FIELD(p, cbFindIn);
    STATION_FIELD(p, cbMatchType);
    STATION_FIELD(p, cbMatchinType);
    STATION_FIELD(p, Label3);
    STATION_FIELD(p, cbFindDirection);
    STATION_FIELD(p, cbCharCase);
    STATION_FIELD(p, cbUseFormat);
    STATION_FIELD(p, bFind);
    STATION_FIELD(p, bCancel);
    STATION_FIELD(p, Label4);
    STATION_FIELD(p, dbcTreeFindRange);
    STATION_METHOD(p, FormCreate);
    STATION_METHOD(p, FormDestroy);
    STATION_METHOD(p, FormKeyDown);
    STATION_METHOD(p, cbTextChange);
    STATION_METHOD(p, cbFindInChange);
    STATION_METHOD(p, bFindClick);
    STATION_METHOD(p, bCancelClick);
}

void TDBGridEhFindDlg::FormCreate(TObject*)
{
    // Recorded before Execute first shortens the form, and used to restore the height for tree
    // grids.
    FFullHeight = GetClientHeight();
    // The key items are the display items.
    for (TDBComboBoxEh* combo : {cbMatchinType, cbFindDirection, dbcTreeFindRange})
        combo->GetKeyItems()->Assign(combo->GetItems());
    cbMatchinType->SetItemIndex(0);
    cbFindDirection->SetItemIndex(2);
    dbcTreeFindRange->SetItemIndex(0);
}

void TDBGridEhFindDlg::FormDestroy(TObject*)
{
    FFindColumnsList.reset();
}

const TColumnsEhList& TDBGridEhFindDlg::GetFindColumnsList() const
{
    static const TColumnsEhList none;
    return FFindColumnsList ? *FFindColumnsList : none;
}

void TDBGridEhFindDlg::SetGrid(TCustomDBGridEh* Value)
{
    // Without this test, setting the same grid again would needlessly drop and renew its
    // notification.
    if (Value == FGrid)
        return;
    if (FGrid)
        FGrid->RemoveFreeNotification(this);
    FGrid = Value;
    if (FGrid)
        FGrid->FreeNotification(this);
}

void TDBGridEhFindDlg::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The last test matters when both pointers are null, which would otherwise compare as equal.
    if (Operation == opRemove && AComponent == FGrid && FGrid) {
        // The grid goes: nothing left to search in.
        FGrid = nullptr;
        FColumnFields.clear();
        if (FFindColumnsList)
            FFindColumnsList->Clear();
        // The item objects point to the grid's columns and must go with them. OnChange is
        // detached, since clearing could otherwise call back into FillFindColumnsList.
        if (cbFindIn) {
            const TNotifyEvent change = cbFindIn->OnChange;
            cbFindIn->OnChange = nullptr;
            cbFindIn->GetItems()->Clear();
            cbFindIn->GetKeyItems()->Clear();
            cbFindIn->OnChange = change;
        }
        if (GetVisible()) {
            if (GetFormState().Contains(fsModal))
                SetModalResult(mrCancel);
            else
                Close();
        }
    }
}

void TDBGridEhFindDlg::Execute(TCustomDBGridEh* Grid, const String& Text, const String&,
                               const TColumnFieldsArrEh& ColumnFields, bool Modal)
{
    // ds is null without a grid or an active data link, and the test for tree then stops before it
    // touches Grid.
    TDataSet* ds = Grid && Grid->GetDataLink()->GetActive() ? Grid->GetDataLink()->GetDataSet()
                                                            : nullptr;
    const bool tree = ds && Grid->GetMemTable() && Grid->GetMemTable()->GetIsTreeView();
    Label4->SetVisible(tree);
    dbcTreeFindRange->SetVisible(tree);
    // Without a tree the form is cut off at the top of the tree range box, which hides that row.
    SetClientHeight(tree ? FFullHeight : dbcTreeFindRange->GetTop());

    cbText->SetText(Text);
    SetGrid(Grid);
    FColumnFields = ColumnFields;
    FillColumnsList();
    TColumnEh* current = nullptr;
    if (Grid) {
        const Integer index = Grid->GetSelectedIndex();
        if (index >= 0 && index < Grid->GetColumns()->GetCount())
            current = (*Grid->GetColumns())[index];
    }
    // The search starts on the grid's selected column, found by its caption. A column that is not
    // listed gives -1, which FillFindColumnsList turns into the item for all columns.
    const Integer chosen =
        current ? cbFindIn->GetItems()->IndexOf(current->GetTitle()->GetCaption()) : -1;
    cbFindIn->SetItemIndex(chosen);

    FFirstSearch = true;
    // A dialog that is already showing is closed first, because the style change and ShowModal
    // below need a hidden form.
    if (GetVisible()) {
        if (GetFormState().Contains(fsModal))
            SetModalResult(mrCancel);
        else
            Close();
    }
    FFocusText = true; // taken on activation: a hidden form cannot focus
    FillFindColumnsList();
    SetStyleWhileHidden(Modal ? fsNormal : fsStayOnTop);
    if (Modal) {
        ShowModal();
    } else {
        Show();
        SetFocus();
        FocusText();
    }
}

// A new style needs a new window. It is made now, while hidden: a window
// remade after showing would drop the focus the text box took.
void TDBGridEhFindDlg::SetStyleWhileHidden(TFormStyle Value)
{
    if (Value == GetFormStyle())
        return;
    SetFormStyle(Value);
    if (HandleAllocated())
        DestroyHandle();
}

void TDBGridEhFindDlg::FocusText()
{
    // FFocusText is a one-time request. While the form is inactive the box only becomes the active
    // control and the request stays pending; Activate calls again and completes it. Later
    // activations then leave the focus alone.
    if (!FFocusText || !cbText->CanFocus())
        return;
    SetActiveControl(cbText);
    if (GetActive()) {
        FFocusText = false;
        cbText->SetFocus();
    }
}

void TDBGridEhFindDlg::Activate()
{
    TForm::Activate();
    FocusText();
}

void TDBGridEhFindDlg::FillColumnsList()
{
    const TNotifyEvent change = cbFindIn->OnChange;
    cbFindIn->OnChange = nullptr;
    TStrings* items = cbFindIn->GetItems();
    items->BeginUpdate();
    items->Clear();
    // Columns passed by the caller take precedence; otherwise the grid's visible columns are
    // listed.
    if (!FColumnFields.empty()) {
        for (const TColumnFieldItemEh& field : FColumnFields)
            items->AddObject(field.Caption, field.Obj);
    } else if (FGrid) {
        // From the collection itself: the grid's list of visible columns
        // waits for the next layout after the columns are remade.
        TDBGridColumnsEh* columns = FGrid->GetColumns();
        for (Integer i = 0; i < columns->GetCount(); ++i)
            if (TColumnEh* column = (*columns)[i]; column->GetVisible())
                items->AddObject(column->GetTitle()->GetCaption(), column);
    }
    items->AddObject(FindAllColumnsItem, nullptr);
    items->EndUpdate();
    cbFindIn->GetKeyItems()->Assign(items);
    cbFindIn->OnChange = change;
}

void TDBGridEhFindDlg::FillFindColumnsList()
{
    if (!FFindColumnsList)
        FFindColumnsList = std::make_unique<TColumnsEhList>();
    FFindColumnsList->Clear();
    TStrings* items = cbFindIn->GetItems();
    // With nothing chosen, the search falls back to all columns, the last item.
    if (cbFindIn->GetItemIndex() < 0) {
        const TNotifyEvent change = cbFindIn->OnChange; // it would fill the list again
        cbFindIn->OnChange = nullptr;
        cbFindIn->SetItemIndex(items->GetCount() - 1);
        cbFindIn->OnChange = change;
    }
    const Integer chosen = cbFindIn->GetItemIndex();
    // With three columns the items are 0 to 2 and the all-columns item is 3: choosing 3 adds 0 to
    // 2, and choosing 1 adds only that column. The all-columns item has a null object and is never
    // added itself.
    if (chosen == items->GetCount() - 1) {
        for (Integer i = 0; i < items->GetCount() - 1; ++i)
            FFindColumnsList->Add(static_cast<TColumnEh*>(items->GetObject(i)));
    } else if (chosen >= 0) {
        FFindColumnsList->Add(static_cast<TColumnEh*>(items->GetObject(chosen)));
    }
    // Called only to set FFirstSearch, since a different column set starts a new search.
    cbTextChange(cbFindIn);
}

void TDBGridEhFindDlg::CheckColumnsAlive()
{
    if (!FGrid)
        return;
    TDBGridColumnsEh* columns = FGrid->GetColumns();
    // Compares addresses only. The stored pointer may belong to a destroyed column, so it must not
    // be dereferenced here.
    const auto isGridColumn = [columns](TObject* Obj) {
        for (Integer i = 0; i < columns->GetCount(); ++i)
            if ((*columns)[i] == Obj)
                return true;
        return false;
    };
    TStrings* items = cbFindIn->GetItems();
    bool alive = true;
    // Leaves out the last item, whose null object is no column, and stops at the first pointer
    // that is not found.
    for (Integer i = 0; i < items->GetCount() - 1 && alive; ++i)
        alive = isGridColumn(items->GetObject(i));
    if (alive)
        return;
    // Columns remade since the lists were filled (a dataset reopened with
    // default columns): the old ones are gone, search everything afresh.
    FColumnFields.clear();
    FillColumnsList();
    const TNotifyEvent change = cbFindIn->OnChange;
    cbFindIn->OnChange = nullptr;
    // Index -1 makes the fill below choose all columns, as the former choice may no longer exist.
    cbFindIn->SetItemIndex(-1);
    cbFindIn->OnChange = change;
    FillFindColumnsList();
}

void TDBGridEhFindDlg::cbTextChange(TObject*)
{
    FFirstSearch = true;
}

void TDBGridEhFindDlg::cbFindInChange(TObject*)
{
    FillFindColumnsList();
}

void TDBGridEhFindDlg::bFindClick(TObject*)
{
    // A negative key state means that Ctrl is held down, which reverses the direction.
    const bool reverse = GetKeyState(VK_CONTROL) < 0;
    const String text = cbText->GetText();
    // The text joins the history even if no search follows, but a text already listed is not added
    // twice.
    if (cbText->GetItems()->IndexOf(text) < 0)
        cbText->GetItems()->Add(text);
    if (!FGrid || !FGrid->GetDataLink()->GetActive())
        return;
    // Must come before the item objects are used below, where they are cast to columns and read.
    CheckColumnsAlive();

    TLocateTextOptionsEh options;
    if (cbCharCase->GetState() != cbChecked)
        options.Include(ltoCaseInsensitiveEh);
    if (cbUseFormat->GetState() == cbChecked)
        options.Include(ltoMatchFormatEh);
    TStrings* columnItems = cbFindIn->GetItems();
    const Integer chosen = cbFindIn->GetItemIndex();
    const bool allColumns = chosen >= 0 && chosen == columnItems->GetCount() - 1;
    if (allColumns)
        options.Include(ltoAllFieldsEh);

    const String direction = cbFindDirection->GetText();
    TLocateTextDirectionEh dir = direction == "Up" ? ltdUpEh
                                 : direction == "Down" ? ltdDownEh
                                                       : ltdAllEh;
    // Up becomes Down, while Down and All both become Up.
    if (reverse)
        dir = dir == ltdUpEh ? ltdDownEh : ltdUpEh;
    // All applies only to the first search; after a hit, the next one continues downwards.
    if (!FFirstSearch && dir == ltdAllEh)
        dir = ltdDownEh;

    TLocateTextMatchingEh matching = ltmAnyPartEh;
    if (cbMatchinType->GetItemIndex() == 1)
        matching = ltmWholeEh;
    else if (cbMatchinType->GetItemIndex() == 2)
        matching = ltmFromBegingEh;
    TLocateTextTreeFindRangeEh range = lttInAllNodesEh;
    // Index 0 and no selection (-1) both keep the range of all nodes.
    switch (dbcTreeFindRange->GetItemIndex()) {
    case 1:
        range = lttInExpandedNodesEh;
        break;
    case 2:
        range = lttInCurrentLevelEh;
        break;
    case 3:
        range = lttInCurrentNodeEh;
        break;
    default:
        break;
    }

    // Stays empty when all columns are searched or the item has no column object.
    String fieldName;
    if (!allColumns && chosen >= 0)
        if (auto* column = static_cast<TColumnEh*>(columnItems->GetObject(chosen)))
            fieldName = column->GetFieldName();

    // After a failed search FFirstSearch keeps its value, so a first search that found nothing is
    // repeated as a first search.
    if (FGrid->LocateText(FGrid, fieldName, text, options, dir, matching, range))
        FFirstSearch = false;
}

void TDBGridEhFindDlg::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN && Key != VK_ESCAPE)
        return;
    TWinControl* active = GetActiveControl();
    // The focused control is asked first; a non-zero answer means it wants Enter or Escape for
    // itself, and the dialog then leaves the key alone.
    if (active && active->Perform(CM_WANTSPECIALKEY, Key, 0) != 0)
        return;
    if (Key == VK_ESCAPE) {
        // A modal dialog closes through its Cancel button.
        if (!GetFormState().Contains(fsModal)) {
            // Clearing Key marks it as handled, so it is not processed further.
            Key = 0;
            Close();
        }
    } else {
        Key = 0;
        bFindClick(bFind);
    }
    cbText->SetModified(false);
}

void TDBGridEhFindDlg::bCancelClick(TObject*)
{
    Close();
}
