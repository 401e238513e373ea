#pragma once
// The grid's find dialog: a text in one column or in all visible columns,
// up, down or through everything, matching any part, the whole value or its
// beginning, with or without letter case and display format. One dialog
// serves all grids; modal it runs its own loop, non-modal it stays on top
// beside the grid until closed. The search is the grid's LocateText.
//
// The dialog follows its grid: a grid freed while it is open closes it, and
// columns remade while it is open (a dataset reopened with default columns)
// put "<All>" back before the next search, so it never holds a freed column.

#include "grid/DBCtrlsEh.h"
#include "grid/DBGridEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

#include <memory>
#include <vector>

// An item of a caller's own list of search columns.
struct TColumnFieldItemEh {
    String Caption;
    TObject* Obj = nullptr; // the column the item stands for
};
using TColumnFieldsArrEh = std::vector<TColumnFieldItemEh>;

class TDBGridEhFindDlg : public TForm {
    STATION_CLASS(TDBGridEhFindDlg, TForm)

public:
    explicit TDBGridEhFindDlg(TComponent* AOwner);
    ~TDBGridEhFindDlg() override;
    static void Publish(TPublisher<TDBGridEhFindDlg>& p);

    TLabel* Label1 = nullptr;
    TDBComboBoxEh* cbText = nullptr; // past search texts
    TLabel* Label2 = nullptr;
    TDBComboBoxEh* cbFindIn = nullptr; // visible column titles, then "<All>"
    TLabel* cbMatchType = nullptr;
    TDBComboBoxEh* cbMatchinType = nullptr;
    TLabel* Label3 = nullptr;
    TDBComboBoxEh* cbFindDirection = nullptr;
    TDBCheckBoxEh* cbCharCase = nullptr;
    TDBCheckBoxEh* cbUseFormat = nullptr;
    TButton* bFind = nullptr;
    TButton* bCancel = nullptr;
    TLabel* Label4 = nullptr;                  // tree datasets only
    TDBComboBoxEh* dbcTreeFindRange = nullptr; // tree datasets only

    // Shows the dialog for Grid with Text to find (FieldName plays no part);
    // a dialog already shown closes and opens again for the new grid.
    void Execute(TCustomDBGridEh* Grid, const String& Text, const String& FieldName,
                 const TColumnFieldsArrEh& ColumnFields, bool Modal);
    void FillColumnsList();
    void FillFindColumnsList();
    TCustomDBGridEh* GetGrid() const { return FGrid; }
    // Only the first search of a text with "All" starts at the first record.
    bool GetFirstSearch() const { return FFirstSearch; }
    const TColumnsEhList& GetFindColumnsList() const;

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void cbTextChange(TObject* Sender);
    void cbFindInChange(TObject* Sender);
    void bFindClick(TObject* Sender);
    void bCancelClick(TObject* Sender);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Activate() override;

private:
    void FocusText();
    void SetStyleWhileHidden(TFormStyle Value);
    void SetGrid(TCustomDBGridEh* Value);
    // The listed columns are all still the grid's; else "<All>" is chosen
    // afresh from the grid's columns.
    void CheckColumnsAlive();

    TCustomDBGridEh* FGrid = nullptr; // free-notified
    bool FFirstSearch = true;
    std::unique_ptr<TColumnsEhList> FFindColumnsList;
    TColumnFieldsArrEh FColumnFields;
    Integer FFullHeight = 0;
    bool FFocusText = false; // the text box takes the focus once shown
};

// The one dialog, made on first use and owned by the application.
extern TDBGridEhFindDlg* DBGridEhFindDlg;

using TExecuteDBGridEhFindDialogProc =
    void (*)(TCustomDBGridEh* Grid, const String& Text, const String& FieldName,
             const TColumnFieldsArrEh& ColumnFields, bool Modal);
// What the grids' find dialog key ends in; ExecuteDBGridEhFindDialog unless
// a program installs its own.
extern TExecuteDBGridEhFindDialogProc ExecuteDBGridEhFindDialogProc;
void ExecuteDBGridEhFindDialog(TCustomDBGridEh* Grid, const String& Text, const String& FieldName,
                               const TColumnFieldsArrEh& ColumnFields, bool Modal);
