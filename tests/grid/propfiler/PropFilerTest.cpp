// The property filer over a grid's columns: the names it writes, the
// errors of its paths, the interceptors' registry, and reading back a
// stream that is damaged or names a component that is gone.

#include "PropFilerTestSupport.h"

#include "grid/DBGridEh/Interceptors.h"
#include "platform/controls/ExtCtrls.h"

namespace {

using PropFiler = TPropFilerFixture;

// The `<ForAllItems>` step expands into one stored entry per column, named by position as
// `__Item0`, `__Item1` and so on. The test checks the text form of the saved bytes, so both the
// object header and the item names are covered.
TEST_F(PropFiler, ForAllItemsWritesEachColumnUnderItsItemName)
{
    // Distinct widths, 50, 60 and 70, so that an entry written for the wrong column shows up as a
    // wrong number.
    for (Integer i = 0; i < 3; ++i)
        Grid->GetColumns()->GetColumn(i)->SetWidth(50 + 10 * i);
    const String text = PropsAsText(SaveProps(Form, {"Grid1.<P>.Columns.<ForAllItems>.Width"}));
    for (const char* line : {"object Grid1: TDBGridEh", "Columns.__Item0.Width = 50",
                             "Columns.__Item1.Width = 60", "Columns.__Item2.Width = 70"})
        EXPECT_NE(text.find(line), String::npos) << line << " in\n" << text;
    // Three columns end at index 2; an `__Item3` would mean the expansion ran past the last one.
    EXPECT_EQ(text.find("__Item3"), String::npos) << text;
}

TEST_F(PropFiler, PathErrorsNameWhatIsWrong)
{
    // A path with no `<P>` marker fails like one with an empty component name. Nothing at all
    // before `<P>` means the owner itself, so "<P>.Nonsense" gets as far as the property lookup,
    // while the leading dot in ".<P>.Width" announces a component and then names none.
    const struct {
        const char* Path;
        const char* Message;
    } cases[] = {
        {"Grid1", "Component name is empty."},
        {".<P>.Width", "Component name is empty."},
        {"<P>.", "Property name is empty."},
        {"<P>.Nonsense", "Invalide property name: Nonsense"},
        {"Grid1.<P>.Font.<Item0>.Size", "Component type is not Collection."},
        {"Gone.<P>.Width", "Component Gone not found in Gone.<P>.Width"},
    };
    for (const auto& c : cases) {
        // The message is compared whole, so its wording is part of what is tested. A path that
        // raises nothing is recorded as a failure without stopping the remaining cases.
        try {
            SaveProps(Form, {c.Path});
            ADD_FAILURE() << c.Path << " was written";
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetMessage(), c.Message) << c.Path;
        }
    }
}

// The order goes first, so that the widths land on the columns they came
// from; with auto-fit they become the widths before fitting.
TEST_F(PropFiler, ColumnOrderAndWidthsComeBackThroughTheInterceptors)
{
    for (const bool autoFit : {false, true}) {
        SCOPED_TRACE(autoFit ? "auto-fit" : "plain");
        TForm* source = MakeForm();
        auto* grid = static_cast<TDBGridEh*>(source->FindComponent("Grid1"));
        grid->SetAutoFitColWidths(autoFit);
        // Moving index 2 to 0 turns A, B, C into C, A, B, so the widths set below belong to C, A
        // and B in that order.
        grid->GetColumns()->GetColumn(2)->SetIndex(0); // C, A, B
        const Integer widths[] = {90, 140, 230};
        for (Integer i = 0; i < 3; ++i)
            grid->GetColumns()->GetColumn(i)->SetWidth(widths[i]);
        // The form is shown and its messages handled before the widths are read, so `saved` holds
        // what the grid really uses. With auto-fit that may differ from the 90, 140 and 230 set
        // above.
        source->Show();
        Harness.ProcessMessages();
        Integer saved[3];
        for (Integer i = 0; i < 3; ++i)
            saved[i] = grid->GetColumns()->GetColumn(i)->GetWidth();
        // Widths are stored by position, not by field name: `__Item0` is C here. Were the order
        // restored after the widths, C's width would land on A, which stands first in a new form.
        const String bytes = SaveProps(source, {"Grid1.<P>.Columns.ColumnsIndex",
                                                "Grid1.<P>.Columns.<ForAllItems>.Width"});
        // From here on the bytes are the sole link between the two forms; nothing can be read back
        // from the source by accident.
        delete source;
        EXPECT_NE(PropsAsText(bytes).find("Columns.ColumnsIndex = '\"C\",\"A\",\"B\"'"),
                  String::npos)
            << PropsAsText(bytes);

        // A new form starts in the order A, B, C with widths of its own, so both the order and the
        // widths below must come from the stream.
        TForm* target = MakeForm();
        auto* restored = static_cast<TDBGridEh*>(target->FindComponent("Grid1"));
        restored->SetAutoFitColWidths(autoFit);
        target->Show();
        Harness.ProcessMessages();
        LoadProps(target, bytes);
        Harness.ProcessMessages();
        EXPECT_EQ(Order(restored), "CAB");
        for (Integer i = 0; i < 3; ++i) {
            TColumnEh* column = restored->GetColumns()->GetColumn(i);
            EXPECT_EQ(column->GetWidth(), saved[i]) << i;
            // With auto-fit, the loaded width must also have become the base width, the one that
            // fitting starts from.
            if (autoFit) {
                EXPECT_EQ(column->GetBaseWidth(), saved[i]) << i;
            }
        }
        delete target;
    }
}

// The interceptor is called directly, without a stream, so the parsing of the stored list is
// tested by itself.
TEST_F(PropFiler, ColumnsIndexSkipsNamesOfColumnsThatAreGone)
{
    // A name that matches no column uses up no position: with C, X, A, B the A still lands at
    // index 1. Columns that the list leaves out follow in their old order, so "B" alone gives B,
    // A, C, and an empty list leaves A, B, C.
    const struct {
        const char* Stored;
        const char* Order;
    } cases[] = {
        {"\"C\",\"A\",\"B\"", "CAB"},
        {"\"C\",\"X\",\"A\",\"B\"", "CAB"},
        {"\"B\"", "BAC"},
        {"", "ABC"},
    };
    for (const auto& c : cases) {
        // A new form for each case, because the order left by one case would be the starting point
        // of the next.
        TForm* form = MakeForm();
        auto* grid = static_cast<TDBGridEh*>(form->FindComponent("Grid1"));
        TColumnsEhPropertyInterceptor interceptor(grid->GetColumns());
        EXPECT_NO_THROW(interceptor.SetColumnsIndex(c.Stored)) << c.Stored;
        EXPECT_EQ(Order(grid), c.Order) << c.Stored;
        delete form;
    }
}

TEST_F(PropFiler, AnEntryOfAVanishedComponentIsDropped)
{
    auto* panel = new TPanel(Form);
    NameComponent(panel, "Panel1");
    panel->SetParent(Form);
    panel->SetWidth(77);
    Grid->GetColumns()->GetColumn(2)->SetIndex(0);
    // The panel's path comes first, so its entry has to be skipped correctly before the grid's
    // order can be reached.
    const String bytes =
        SaveProps(Form, {"Panel1.<P>.Width", "Grid1.<P>.Columns.ColumnsIndex", "<P>.Tag"});
    // Deleting the panel also takes it out of the form's components, so the name Panel1 in the
    // bytes no longer finds anything.
    delete panel;
    Grid->GetColumns()->GetColumn(0)->SetIndex(2); // back to A, B, C

    // Without the flag the load raises nothing and carries on: the order goes from A, B, C back to
    // C, A, B.
    LoadProps(Form, bytes);
    EXPECT_EQ(Order(Grid), "CAB") << "the entries after the vanished one";

    // The flag is global. It turns the same missing component into an EReadError, and must be put
    // back to false or later loads in this process would raise too.
    IsRaiseReadErrorEh = true;
    EXPECT_THROW(LoadProps(Form, bytes), EReadError);
    IsRaiseReadErrorEh = false;
}

// A stream cut anywhere, or with a tag it cannot hold, changes nothing.
TEST_F(PropFiler, ADamagedStreamChangesNothing)
{
    // The saved state differs from the one the form is put back into: C, A, B with A at 123,
    // against A, B, C. A load that applied even part of the stream could then be noticed.
    Grid->GetColumns()->GetColumn(2)->SetIndex(0);
    Grid->GetColumns()->GetColumn(1)->SetWidth(123);
    const String bytes = SaveProps(Form, {"<P>.Width", "Grid1.<P>.Columns.<ForAllItems>.Width",
                                          "Grid1.<P>.Columns.ColumnsIndex"});
    Grid->GetColumns()->GetColumn(0)->SetIndex(2);
    const Integer width = Form->GetWidth();
    // The cuts run from one byte up to two short of the full length; the empty stream and the one
    // lacking just its last byte are left out.
    for (std::size_t cut = 1; cut + 1 < bytes.size(); ++cut) {
        EXPECT_THROW(LoadProps(Form, bytes.substr(0, cut)), Exception) << cut;
        // Stops at the first change, since later cuts would otherwise be compared with a form that
        // is already altered.
        ASSERT_EQ(Order(Grid), "ABC") << cut;
        ASSERT_EQ(Form->GetWidth(), width) << cut;
    }
    // "Width" has five letters, so the position found plus 5 is the byte right after the name,
    // where the tag of its value stands. The rest of the stream stays whole, so the error comes
    // from the tag and not from a missing end.
    String badTag = bytes;
    badTag[bytes.find("Width") + 5] = char(0x7f);
    EXPECT_THROW(LoadProps(Form, badTag), EReadError);
    EXPECT_EQ(Order(Grid), "ABC");
}

// A value that does not fit its property is skipped; the next one is read.
TEST_F(PropFiler, ABadValueIsSkippedAndTheNextPropertyRead)
{
    TMemoryStream stream;
    {
        // The writer lives in its own block so that what it still buffers reaches the stream
        // before the reader starts.
        TWriter writer(&stream);
        writer.WriteSignature();
        writer.WriteStr("TForm");
        writer.WriteStr("Form1");
        const struct {
            const char* Name;
            const char* Ident;
        } bad[] = {{"BorderStyle", "bsNoSuchStyle"}, {"BorderIcons", "biNoSuchIcon"}};
        for (const auto& b : bad) {
            writer.WriteStr(b.Name);
            // The unknown name stands in the middle of the set: after failing on it the reader
            // must still pass over biMinimize and the end of the set, or it would take them for
            // the next property.
            if (String(b.Name) == "BorderIcons")
                writer.WriteSetNames({"biSystemMenu", b.Ident, "biMinimize"});
            else
                writer.WriteIdent(b.Ident);
        }
        writer.WriteStr("Font."); // names no property of the font
        writer.WriteInteger(5);
        writer.WriteStr("Tag");
        writer.WriteInteger(7);
        // The first end closes the form's properties, the second its list of child components,
        // which is empty.
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    String errors;
    TMemoryStream* s = &stream;
    s->SetPosition(0);
    TPropReaderEh reader(s);
    // The handler notes the message and leaves the bool argument alone; reading then goes on to
    // the next property.
    reader.OnError = [&](TReader*, const String& Message, bool&) { errors += Message + "\n"; };
    reader.ReadOwnerProperties(Form);
    // Tag comes last, so reading 7 proves that the three bad values before it were consumed to
    // their ends.
    EXPECT_EQ(Form->GetTag(), 7);
    // The double space in the last message is the empty property name after the dot in "Font.".
    EXPECT_EQ(errors, "Error reading Form1.BorderStyle: Invalid property value\n"
                      "Error reading Form1.BorderIcons: Invalid property value\n"
                      "Error reading Form1.Font.: Property  does not exist\n");
}

// A reference to a component without a name has no value to write: the
// property is left out whole, so the ones after it read back.
TEST_F(PropFiler, AReferenceWithoutANameIsLeftOutWhole)
{
    auto* unnamed = new TDBGridEh(Form);
    unnamed->SetParent(Form);
    Form->Show();
    Form->SetActiveControl(unnamed);
    Form->SetTag(42);
    // ActiveControl is listed before Tag on purpose: a name written without a value would make the
    // reader take Tag for that value.
    const String bytes = SaveProps(Form, {"<P>.ActiveControl", "<P>.Tag"});
    EXPECT_EQ(PropsAsText(bytes).find("ActiveControl"), String::npos) << PropsAsText(bytes);

    TForm* restored = MakeForm();
    LoadProps(restored, bytes);
    EXPECT_EQ(restored->GetTag(), 42);
    delete restored;
}

// Adds no behaviour and publishes no properties; it serves as a class the registry test can tell
// apart from the regular column interceptor.
class TProbeInterceptor : public TStoragePropertyInterceptor {
    STATION_CLASS(TProbeInterceptor, TStoragePropertyInterceptor)

public:
    using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
    static void Publish(TPublisher<TProbeInterceptor>&) {}
};

// Notes, at each Readed, the field name its column had when it was made.
class TNotingColumnInterceptor : public TStoragePropertyInterceptor {
    STATION_CLASS(TNotingColumnInterceptor, TStoragePropertyInterceptor)

public:
    // Copies the field name while the column still exists. Readed then uses the copy, so noting
    // does not touch a target that may be gone.
    explicit TNotingColumnInterceptor(TObject* ATarget)
        : TStoragePropertyInterceptor(ATarget),
          FFieldName(static_cast<TColumnEh*>(ATarget)->GetFieldName())
    {
    }
    static void Publish(TPublisher<TNotingColumnInterceptor>& p)
    {
        p.WriteOnly<Integer>("Width", [](TNotingColumnInterceptor&, const Integer&) {});
    }
    void Readed() override { Noted.push_back(FFieldName); }
    // Static because the reader creates the instances and the test holds none of them. It keeps
    // its content between runs, so it must be cleared before use.
    static inline std::vector<String> Noted;

private:
    String FFieldName;
};

// A stream that sets an item's width, then replaces the whole collection:
// the item's stand-in lost its target and must not be called on it.
TEST_F(PropFiler, AStandInOfAnItemTheCollectionDropsIsNotCalled)
{
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteSignature();
        writer.WriteStr("TForm");
        writer.WriteStr("Form1");
        // Ends the form's own property list at once; what follows is its first child, the grid.
        writer.WriteListEnd();
        writer.WriteStr("TDBGridEh");
        writer.WriteStr("Grid1");
        writer.WriteStr("Columns.__Item0.Width");
        writer.WriteInteger(99);
        writer.WriteStr("Columns");
        writer.WriteValue(vaCollection);
        writer.WriteListBegin();
        writer.WriteStr("FieldName");
        writer.WriteString("B");
        // The ends from here close, in turn, the new column, the collection, the grid's
        // properties, the grid's children and the form's children.
        writer.WriteListEnd();
        writer.WriteListEnd();
        writer.WriteListEnd();
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    RegisterReadPropertyInterceptor(TColumnEh::StaticClass(),
                                    InterceptorClassOf<TNotingColumnInterceptor>());
    TNotingColumnInterceptor::Noted.clear();
    stream.SetPosition(0);
    {
        TPropReaderEh reader(&stream);
        reader.ReadOwnerProperties(Form);
    }
    // The registry is shared by the whole process, so the regular column interceptors go back in
    // before the checks.
    RegisterColumnsEhPropertyInterceptors();
    // The new column's stand-in only, made before its field name was read.
    EXPECT_EQ(TNotingColumnInterceptor::Noted, std::vector<String>{""});
    EXPECT_EQ(Order(Grid), "B");
}

TEST(PropFilerRegistry, TheNearestRegisteredAncestorAnswersAndASecondReplacesTheFirst)
{
    TTestHarness harness;
    // Declared after the harness and therefore destroyed before it.
    std::unique_ptr<TDBGridEh> grid(new TDBGridEh(nullptr)); // starts the grid unit
    // The lookup climbs from a class to its ancestors: TDBGridColumnEh is answered by what is
    // registered for TColumnEh. TCollection gets none, since registrations for descendants do not
    // count for it.
    const struct {
        TClass Target;
        TClass Interceptor;
    } cases[] = {
        {TDBGridColumnEh::StaticClass(), TColumnEhPropertyInterceptor::StaticClass()},
        {TDBGridColumnsEh::StaticClass(), TColumnsEhPropertyInterceptor::StaticClass()},
        {TForm::StaticClass(), TFormStoragePropertyInterceptor::StaticClass()},
        {TCollection::StaticClass(), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetInterceptorForTarget(c.Target).Class, c.Interceptor)
            << c.Target->ClassName();

    const TReadPropertyInterceptorClass probe = InterceptorClassOf<TProbeInterceptor>();
    RegisterReadPropertyInterceptor(TColumnEh::StaticClass(), probe);
    EXPECT_EQ(GetInterceptorForTarget(TDBGridColumnEh::StaticClass()).Class,
              TProbeInterceptor::StaticClass());
    // Removing the probe does not bring back the interceptor it replaced: the class is left with
    // none until the regular ones are registered again.
    UnregisterReadPropertyInterceptor(TColumnEh::StaticClass(), probe);
    EXPECT_FALSE(GetInterceptorForTarget(TDBGridColumnEh::StaticClass()));
    RegisterColumnsEhPropertyInterceptors();
    EXPECT_EQ(GetInterceptorForTarget(TDBGridColumnEh::StaticClass()).Class,
              TColumnEhPropertyInterceptor::StaticClass());
}

} // namespace
