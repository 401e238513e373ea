#pragma once
// A shown form with two edits and a popup menu per test, on the harness's
// virtual clock.

#include "platform/controls/ActnList.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls/Edit.h"
#include "platform/controls/TestHarness.h"

#include <gtest/gtest.h>

#include <vector>

class TMenusFixture : public ::testing::Test {
protected:
    TMenusFixture()
    {
        Form = new TForm(Application);
        Form->SetBounds(40, 40, 320, 240);
        Edit1 = AddEdit(Rect(10, 10, 150, 34));
        Edit2 = AddEdit(Rect(10, 50, 150, 74));
        Menu = new TPopupMenu(Form);
        Form->Show();
        Edit1->SetFocus();
    }

    TEdit* AddEdit(TRect Bounds)
    {
        auto* edit = new TEdit(Form);
        edit->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        edit->SetParent(Form);
        return edit;
    }

    // An item of Parent (the menu's root when nil) that logs its clicks.
    TMenuItem* AddItem(const String& Caption, TMenuItem* Parent = nullptr)
    {
        auto* item = new TMenuItem(Form);
        item->SetCaption(Caption);
        item->OnClick = [this, item](TObject* Sender) {
            EXPECT_EQ(Sender, item);
            Clicks.push_back(StripHotkey(item->GetCaption()));
        };
        (Parent ? Parent : Menu->GetItems())->Add(item);
        return item;
    }

    // The centre of an item of the open menu, in its window's coordinates.
    static TPoint ItemCentre(const TMenuItem* Item)
    {
        const TRect r = GetOpenMenuItemRect(Item);
        return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
    }

    TTestHarness Harness;
    TForm* Form = nullptr; // the application frees it
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TPopupMenu* Menu = nullptr;
    std::vector<String> Clicks;
};
