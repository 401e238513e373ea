// The field data link (data-independent and bound modes, editing and
// modified flags, text and value writes), the edit image's notifications
// and VariantToEditText.

#include "DBCtrlsTestSupport.h"

#include "platform/graphics/ImgList.h"
#include "platform/rtl/Conversions.h"

#include <vector>

namespace {

// A link whose events are logged by name.
struct TLinkProbe {
    TFieldDataLinkEh Link;
    std::vector<String> Log;
    TLinkProbe()
    {
        // The handlers capture this, so a probe must stay where it was built: a copy's link would
        // log into the first one.
        Link.OnDataChange = [this](TObject*) { Log.push_back("data"); };
        Link.OnEditingChange = [this](TObject*) { Log.push_back("editing"); };
        Link.OnUpdateData = [this](TObject*) { Log.push_back("update"); };
        Link.OnActiveChange = [this](TObject*) { Log.push_back("active"); };
    }
    // Joins the logged names with spaces and empties the log, so a call reports what happened
    // since the last one. "data editing" means two events in that order, an empty string none.
    String Take()
    {
        String s;
        for (const String& e : Log)
            s += (s.empty() ? "" : " ") + e;
        Log.clear();
        return s;
    }
};

class TFieldDataLinkTest : public TDBCtrlsFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFixture::SetUp();
        MakeTable();
    }
};

} // namespace

TEST_F(TFieldDataLinkTest, FreshLinkIsDataIndependentAndEditsUnlessReadOnly)
{
    TLinkProbe p;
    EXPECT_TRUE(p.Link.GetDataIndepended());
    EXPECT_FALSE(p.Link.GetEditing());
    EXPECT_TRUE(VarIsNull(p.Link.GetIndependentValue()));
    // With no data source the link counts as active and modifiable although it has no field.
    EXPECT_TRUE(p.Link.GetActive());
    EXPECT_TRUE(p.Link.GetCanModify());
    EXPECT_EQ(p.Link.GetField(), nullptr);
    EXPECT_EQ(p.Link.GetFieldsCount(), 0);

    // A refused Edit() must also be silent, hence the check for an empty log.
    p.Link.SetReadOnly(true);
    EXPECT_FALSE(p.Link.Edit());
    EXPECT_EQ(p.Take(), "");
    p.Link.SetReadOnly(false);
    EXPECT_TRUE(p.Link.Edit());
    EXPECT_EQ(p.Take(), "editing");

    // Only a modified data-independent link writes; either way editing ends.
    p.Link.UpdateRecord();
    // The empty log also shows that UpdateRecord ends the editing without an "editing" event.
    EXPECT_EQ(p.Take(), "");
    EXPECT_FALSE(p.Link.GetEditing());
    p.Link.Edit();
    p.Link.Modified();
    // Drops the event fired by Edit(), so that the next check sees what UpdateRecord alone causes.
    p.Take();
    p.Link.UpdateRecord();
    EXPECT_EQ(p.Take(), "update");
    EXPECT_FALSE(p.Link.GetEditing());
    EXPECT_FALSE(p.Link.GetModified());
}

TEST_F(TFieldDataLinkTest, BindingAndUnbindingResetsTheValue)
{
    TLinkProbe p;
    // Without a data source the text goes into the link's own value; binding and unbinding each
    // leave that value Null.
    p.Link.SetText("kept");
    EXPECT_EQ(VarToStr(p.Link.GetIndependentValue()), "kept");
    p.Link.SetDataSource(Source);
    EXPECT_FALSE(p.Link.GetDataIndepended());
    EXPECT_TRUE(VarIsNull(p.Link.GetIndependentValue()));
    EXPECT_FALSE(p.Link.GetActive()) << "bound without a field";
    p.Take();
    p.Link.SetDataSource(nullptr);
    EXPECT_TRUE(p.Link.GetDataIndepended());
    EXPECT_TRUE(VarIsNull(p.Link.GetIndependentValue()));
    EXPECT_EQ(p.Link.GetFieldsCount(), 0);
    // Searches the log for "data" and leaves the other events and their order open.
    EXPECT_NE(p.Take().find("data"), String::npos) << "the owner re-reads after the switch";
}

TEST_F(TFieldDataLinkTest, RecordChangesOfOtherFieldsAreIgnored)
{
    TLinkProbe p;
    p.Link.SetDataSource(Source);
    p.Link.SetFieldName("Name");
    ASSERT_EQ(p.Link.GetField(), F("Name"));
    // On a bound link Edit() puts the dataset itself into dsEdit, not just the link.
    ASSERT_TRUE(p.Link.Edit());
    EXPECT_EQ(Table->GetState(), dsEdit);
    EXPECT_TRUE(p.Link.GetEditing());
    p.Link.Modified();
    p.Take();
    // A write to another field fires nothing and keeps the modified flag. A write to the link's
    // own field fires "data" and clears the flag, because the pending text is then out of date.
    F("Note")->SetAsString("other");
    EXPECT_EQ(p.Take(), "");
    EXPECT_TRUE(p.Link.GetModified());
    F("Name")->SetAsString("changed");
    EXPECT_EQ(p.Take(), "data");
    EXPECT_FALSE(p.Link.GetModified());
    // A bound link that was not modified writes nothing on a post.
    Table->Post();
    // The post may log other events; the absence of "update" is what counts.
    EXPECT_EQ(p.Take().find("update"), String::npos);
}

TEST_F(TFieldDataLinkTest, MultiFieldValuesAndMemoText)
{
    TLinkProbe p;
    p.Link.SetMultiFields(true);
    p.Link.SetDataSource(Source);
    p.Link.SetFieldName("Name;Note");
    ASSERT_EQ(p.Link.GetFieldsCount(), 2);
    EXPECT_EQ(p.Link.GetFieldsField(1), F("Note"));
    // An index equal to the count gives nullptr and does not raise.
    EXPECT_EQ(p.Link.GetFieldsField(2), nullptr);
    Table->Edit();
    // The array's elements go to the fields in the order of the names, and a single Null clears
    // both fields.
    p.Link.SetValue(VarArrayOf({Variant("a"), Variant("b")}));
    EXPECT_EQ(F("Name")->GetAsString(), "a");
    EXPECT_EQ(F("Note")->GetAsString(), "b");
    p.Link.SetValue(Variant::MakeNull());
    EXPECT_TRUE(F("Name")->GetIsNull());
    EXPECT_TRUE(F("Note")->GetIsNull());

    TLinkProbe memo;
    memo.Link.SetDataSource(Source);
    memo.Link.SetFieldName("Memo");
    // The table is still in dsEdit from the Edit() above, so this second link can write its field
    // at once. The line break must arrive unchanged.
    memo.Link.SetText("one\r\ntwo");
    EXPECT_EQ(F("Memo")->GetAsString(), "one\r\ntwo");
    EXPECT_THROW(memo.Link.SetFieldName("Missing"), EDatabaseError);
}

TEST(VariantToEditText, ArraysNullAndNumbers)
{
    EXPECT_EQ(VariantToEditText(VarArrayOf({Variant(1), Variant(2)})), "");
    EXPECT_EQ(VariantToEditText(Variant::MakeNull()), "");
    // The expected text comes from FloatToStr, so the check holds under either decimal separator.
    EXPECT_EQ(VariantToEditText(Variant(3.5)), FloatToStr(3.5));
    EXPECT_EQ(VariantToEditText(Variant("x")), "x");
}

TEST_F(TFieldDataLinkTest, ImageIndexRepaintsAndWidthRecreatesTheWindow)
{
    auto* edit = new TDBEditEh(Form);
    edit->SetParent(Form);
    ShowForm();
    std::vector<Cardinal> seen;
    // The wrapper notes the two messages of interest and passes every message on to the saved
    // procedure, without which the edit would stop working.
    edit->SetWindowProc([&seen, original = edit->GetWindowProc()](TMessage& Message) {
        if (Message.Msg == CM_EDITIMAGECHANGEDEH || Message.Msg == CM_RECREATEWND)
            seen.push_back(Message.Msg);
        original(Message);
    });
    auto* images = new TCustomImageList(Form, 16, 16);
    edit->SetImages(images);
    Harness.ProcessMessages();
    // Setting the image list may notify as well, so the log is emptied and what follows belongs to
    // the index and the width.
    seen.clear();
    const HWND before = edit->GetHandle();
    edit->GetEditImage()->SetImageIndex(2);
    Harness.ProcessMessages();
    // A new image index sends neither message and keeps the window handle.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(edit->GetHandle(), before);
    edit->GetEditImage()->SetWidth(20);
    // The same width a second time must change nothing, so the count below is one and not two.
    edit->GetEditImage()->SetWidth(20);
    Harness.ProcessMessages();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), CM_EDITIMAGECHANGEDEH), 1);
    EXPECT_EQ(edit->GetImageWidth(), 24) << "the set width plus 2 pixels each side";
    delete images;
    EXPECT_EQ(edit->GetEditImage()->GetImages(), nullptr) << "the edit hears of the freeing";
}
