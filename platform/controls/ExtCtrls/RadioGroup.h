#pragma once
// TCustomRadioGroup, TRadioGroup.
//
// A group box whose radio buttons are made from Items, one per line, laid
// out in Columns columns (filled top to bottom, then left to right).
// ItemIndex is the checked one (-1: none); setting it out of range clamps
// it to -1 .. Count - 1. A change of ItemIndex runs OnClick, whether a
// click or the program made it; rebuilding the buttons from Items does not.

#include "platform/controls/StdCtrls/GroupBox.h"
#include "platform/rtl/System.h"

#include <memory>
#include <vector>

class TStrings;
class TStringList;
class TFiler;
class TReader;
class TGroupButton;

class TCustomRadioGroup : public TCustomGroupBox {
    STATION_CLASS(TCustomRadioGroup, TCustomGroupBox)
    STATION_MESSAGES(TCustomRadioGroup)

public:
    explicit TCustomRadioGroup(TComponent* AOwner);
    ~TCustomRadioGroup() override;
    static void Publish(TPublisher<TCustomRadioGroup>& p);

    TStrings* GetItems() const;
    void SetItems(TStrings* Value);
    Integer GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value);
    // 1 .. 16.
    Integer GetColumns() const { return FColumns; }
    void SetColumns(Integer Value);
    // The radio button of item Index (nil out of range).
    TWinControl* GetButtons(Integer Index) const;

    void ReadState(TReader* Reader) override;
    void DefineProperties(TFiler* Filer) override;

protected:
    // Whether a click may change the choice (a data-aware group says no
    // when its field cannot be edited).
    virtual bool CanModify() { return true; }
    void Loaded() override;

    void CMEnabledChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void WMSize(TWMSize& Message);

private:
    friend class TGroupButton;
    void ArrangeButtons();
    void ButtonClick(TObject* Sender);
    void ItemsChange(TObject* Sender);
    void SetButtonCount(Integer Value);
    void UpdateButtons();

    std::unique_ptr<TStringList> FItems;
    std::vector<TGroupButton*> FButtons; // children, freed by this group
    Integer FItemIndex = -1;
    Integer FColumns = 1;
    bool FReading = false;
    bool FUpdating = false; // checking the chosen button is no click
};

class TRadioGroup : public TCustomRadioGroup {
    STATION_CLASS(TRadioGroup, TCustomRadioGroup)

public:
    using TCustomRadioGroup::TCustomRadioGroup;
};
