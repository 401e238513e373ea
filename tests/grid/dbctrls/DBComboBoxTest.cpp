// The combo box edit: completion of free text, the key-based value and its
// search, stepping, the list's width, Delete and paste.

#include "DBCtrlsTestSupport.h"

#include "platform/controls/Clipbrd.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/StringList.h"

namespace {

// Checks how a combo box turns keys, pastes and assigned values into a text, a selected part and
// an item index. With only Items filled the text itself is the value; once KeyItems is filled too,
// the value is the key at the item's position and typing becomes a search among the items. SetUp
// places one unbound combo, and the tests fill its lists through SetList before they show the
// form. Only the Delete test binds it to a field.
class TDBComboBoxTest : public TDBCtrlsFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFixture::SetUp();
        Combo = new TDBComboBoxEh(Form);
        Combo->SetParent(Form);
        Combo->SetBounds(10, 10, 150, 21);
    }
    void SetList(TStrings* List, std::initializer_list<const char*> Texts)
    {
        TStringList texts;
        for (const char* text : Texts)
            texts.Add(text);
        // Assign replaces the whole list, so a second call does not add to the first.
        List->Assign(&texts);
    }
    // Text, selected part.
    std::pair<String, String> Shown() { return {Combo->GetText(), Combo->GetSelText()}; }

    TDBComboBoxEh* Combo = nullptr;
};

} // namespace

TEST_F(TDBComboBoxTest, FreeTextCompletesFromTheFirstItemStartingWithIt)
{
    SetList(Combo->GetItems(), {"apple", "Banana", "band", "1.5 mm"});
    ShowForm();
    Combo->SetFocus();
    EXPECT_FALSE(Combo->GetKeyBased());
    // "Banana" stands before "band" and wins. The typed "ba" keeps its small letters, and the
    // added "nana" is selected so that the next key replaces it.
    Harness.Type("ba");
    EXPECT_EQ(Shown(), (std::pair<String, String>{"banana", "nana"}));
    EXPECT_EQ(Combo->GetItemIndex(), 1) << "the index follows the text, case aside";
    // The key replaces "nana", which leaves "ban"; the search then starts again from the first
    // item and finds "Banana" once more.
    Harness.Type("n");
    EXPECT_EQ(Shown(), (std::pair<String, String>{"banana", "ana"}));
    // Backspace removes the selected "ana". The "ban" that remains is the start of two items but
    // equals neither, hence the index -1.
    Harness.Key(VK_BACK);
    EXPECT_EQ(Combo->GetText(), "ban") << "Backspace never completes";
    EXPECT_EQ(Combo->GetItemIndex(), -1);

    Combo->SetText("");
    Harness.Type("1");
    EXPECT_EQ(Combo->GetText(), "1.5 mm");
    Combo->SetText("1");
    // Puts the caret behind the "1", so the full stop makes "1.", which "1.5 mm" would otherwise
    // complete.
    Combo->SetSelStart(1);
    Harness.Type(".");
    EXPECT_EQ(Combo->GetText(), "1.") << "a full stop never completes";
    EXPECT_EQ(Combo->GetValue(), Variant(String("1."))) << "the text is the value";
}

// After a search for "beta", typing "Beta" must leave "Beta" for a search
// that tells the case: completion adds to what is typed, never rewrites it.
TEST_F(TDBComboBoxTest, CompletionKeepsTheLettersAsTyped)
{
    SetList(Combo->GetItems(), {"beta", "alpha"});
    ShowForm();
    Combo->SetFocus();
    using Step = std::pair<String, String>;
    // The text is the same after each key, while the selected rest shrinks by one letter: "eta",
    // "ta", "a", nothing.
    const Step steps[] = {{"Beta", "eta"}, {"Beta", "ta"}, {"Beta", "a"}, {"Beta", ""}};
    const String typed = "Beta";
    for (std::size_t i = 0; i < typed.size(); ++i) {
        Harness.Type(typed.substr(i, 1));
        EXPECT_EQ(Shown(), steps[i]) << "after " << typed.substr(0, i + 1);
    }
    EXPECT_EQ(Combo->GetItemIndex(), 0);
    // Selected as a whole so that the first "A" replaces "Beta" and is not added to it.
    Combo->SelectAll();
    Harness.Type("ALPHA");
    EXPECT_EQ(Shown(), (Step{"ALPHA", ""})) << "a whole item typed in capitals stays so";
}

TEST_F(TDBComboBoxTest, KeyBasedValueShowsItsItem)
{
    SetList(Combo->GetItems(), {"Alpha", "Bravo", "Charlie", "Delta", "Echo"});
    // Keys pair with items by position: "a" with Alpha, "B" with Bravo, "c" with Charlie. Delta
    // and Echo have none.
    SetList(Combo->GetKeyItems(), {"a", "B", "c"});
    ShowForm();
    EXPECT_TRUE(Combo->GetKeyBased());
    EXPECT_EQ(Combo->GetItemsCount(), 3) << "only items with a key are usable";

    struct Case {
        Variant Value;
        Integer Index;
        const char* Text;
    };
    const Case cases[] = {
        {Variant(String("B")), 1, "Bravo"},
        {Variant(String("b")), -1, ""}, // keys compare case-sensitively
        {Variant(String("zz")), -1, ""},
        {Null(), -1, ""}, // written back as an empty text
    };
    // A value that matches no key gives index -1 and an empty text but still reads back as it was
    // set. VarToStr turns Null into an empty string, so the same comparison serves the Null case.
    for (const Case& c : cases) {
        Combo->SetValue(c.Value);
        EXPECT_EQ(Combo->GetItemIndex(), c.Index) << VarToStr(c.Value);
        EXPECT_EQ(Combo->GetText(), c.Text) << VarToStr(c.Value);
        const Variant value = Combo->GetValue();
        EXPECT_EQ(VarToStr(value), VarToStr(c.Value)) << "the value stays";
    }

    // Starts from a usable item, so that the clearing below is a visible change.
    Combo->SetValue(Variant(String("a")));
    Combo->SetFocus();
    Combo->DropDown();
    ASSERT_TRUE(Combo->GetListVisible());
    EXPECT_EQ(Combo->GetPopupListbox()->GetCount(), 5) << "the list shows every item";
    // Index 3 is Delta, which the list shows although it has no key. CloseUp(true) takes the
    // choice, and with no key to take the value becomes Null.
    Combo->GetPopupListbox()->SetItemIndex(3);
    Combo->CloseUp(true);
    EXPECT_EQ(Combo->GetItemIndex(), -1) << "an item without a key clears";
    EXPECT_EQ(Combo->GetText(), "");
    EXPECT_TRUE(VarIsNull(Combo->GetValue()));
}

TEST_F(TDBComboBoxTest, KeyBasedTypingSearchesTheItems)
{
    SetList(Combo->GetItems(), {"Apple", "apricot"});
    SetList(Combo->GetKeyItems(), {"1", "2"});
    ShowForm();
    Combo->SetFocus();
    using Step = std::pair<String, String>;
    // Unlike free text, the search shows the item's own spelling: "a" gives "Apple". The
    // unselected part is the prefix found so far.
    Harness.Type("a");
    EXPECT_EQ(Shown(), (Step{"Apple", "pple"}));
    Harness.Type("p");
    EXPECT_EQ(Shown(), (Step{"Apple", "ple"}));
    // The prefix shrinks from "ap" to "a" while the item stays, since "Apple" is also the first
    // match for "a".
    Harness.Key(VK_BACK);
    EXPECT_EQ(Shown(), (Step{"Apple", "pple"})) << "Backspace widens the selection";
    // The "p" makes the prefix "ap" again, still Apple; the "r" makes it "apr", which only
    // "apricot" matches.
    Harness.Type("pr");
    EXPECT_EQ(Shown(), (Step{"apricot", "icot"}));
    EXPECT_EQ(Combo->GetValue(), Variant(String("2")));
    Harness.Type("x");
    EXPECT_EQ(Shown(), (Step{"apricot", "icot"})) << "no match changes nothing";

    Clipboard()->SetAsText("APP");
    // With the whole text selected the pasted "APP" is the whole prefix. It matches Apple whatever
    // the case, and its three letters leave "le" selected.
    Combo->SelectAll();
    Combo->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(Shown(), (Step{"Apple", "le"})) << "a paste searches and inserts nothing";
}

TEST_F(TDBComboBoxTest, UpAndDownStepThroughTheUsableItems)
{
    SetList(Combo->GetItems(), {"one", "two", "three", "four"});
    SetList(Combo->GetKeyItems(), {"1", "2", "3"});
    ShowForm();
    Combo->SetFocus();
    // Nothing is chosen yet, so Up enters from the end. "four" at index 3 has no key, which makes
    // "three" at index 2 the last stop.
    Harness.Key(VK_UP);
    EXPECT_EQ(Combo->GetItemIndex(), 2) << "from none to the last usable item";
    Harness.Key(VK_DOWN);
    EXPECT_EQ(Combo->GetItemIndex(), 2) << "the last stays";
    Combo->SetValue(Variant(String("1")));
    Harness.Key(VK_UP);
    EXPECT_EQ(Combo->GetItemIndex(), 0) << "the first stays";
    // A step selects the whole new text, unlike typing, which leaves the prefix unselected.
    Harness.Key(VK_DOWN);
    EXPECT_EQ(Combo->GetText(), "two");
    EXPECT_EQ(Combo->GetSelText(), "two");
}

TEST_F(TDBComboBoxTest, FittedListIsWidestTextPlusImage)
{
    SetList(Combo->GetItems(), {"short", "a much longer item text here", "mid"});
    auto* images = new TCustomImageList(Form, 16, 16);
    Combo->SetImages(images);
    // A width of -1 fits the list to its contents; 0, set further down, gives it the width of the
    // combo.
    Combo->GetDropDownBox()->SetWidth(-1);
    ShowForm();
    Combo->DropDown();
    HDC dc = GetDC(nullptr);
    // The combo's font has to be in the DC before measuring, or the extent would be that of the
    // DC's default font. The old font goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, Combo->GetFont()->GetHandle());
    SIZE size{};
    const String widest = "a much longer item text here";
    GetTextExtentPoint32(dc, widest.c_str(), static_cast<int>(widest.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Compares the client width, so the list's border does not count.
    EXPECT_EQ(Combo->GetPopupListbox()->GetClientWidth(), size.cx + 5 + 20);
    EXPECT_EQ(Combo->GetPopupListbox()->GetRowCount(), 3) << "no more rows than items";
    Combo->CloseUp(false);

    Combo->GetDropDownBox()->SetWidth(0);
    Combo->DropDown();
    EXPECT_EQ(Combo->GetPopupListbox()->GetWidth(), Combo->GetWidth());
    Combo->CloseUp(false);
}

TEST_F(TDBComboBoxTest, DeleteClearsOnlyAFieldThatMayBeEmpty)
{
    MakeTable();
    SetList(Combo->GetItems(), {"True one", "False one"});
    SetList(Combo->GetKeyItems(), {"T", "F"});
    Combo->SetDataSource(Source);
    Combo->SetDataField("Mark");
    ShowForm();
    // The row holds "T", the key of the first item.
    EXPECT_EQ(Combo->GetText(), "True one");
    Combo->SetFocus();
    // The required case has to come first: once Delete has cleared the value it would be Null in
    // either case, and a refusal could no longer be told apart.
    for (bool required : {true, false}) {
        F("Mark")->SetRequired(required);
        Harness.Key(VK_DELETE);
        EXPECT_EQ(VarIsNull(Combo->GetValue()), !required) << "required " << required;
    }
    // Writes the pending value to the field while the combo still has the focus.
    Combo->GetDataLink()->UpdateRecord();
    EXPECT_EQ(F("Mark")->GetAsString(), "") << "the empty value was written";
}
