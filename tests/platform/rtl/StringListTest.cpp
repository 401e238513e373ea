/*
 * Pins the observable behaviour of TStringList through its public calls. The usual shape is to
 * fill a list, act on it and compare the whole content by way of StringListLines, so a stray
 * extra, missing or reordered line shows up as well as a wrong one. The file cases share a fixture
 * that gives them a private folder and raw byte access, which keeps the line ends written by the
 * list apart from those read by it. Tests on sorted lists depend on the switches set before the
 * lines are added, because adding is where order and duplicates are settled.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "tests/platform/rtl/FileTargetsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace {

using StringLines = std::vector<String>;

// Reads through GetCount and Get, so one comparison covers both the number of lines and their
// order, and gtest prints the two vectors when they differ.
StringLines StringListLines(const TStrings& list)
{
    StringLines result;
    for (Integer i = 0; i < list.GetCount(); ++i)
        result.push_back(list.Get(i));
    return result;
}

// Goes through Add line by line, so a sorted list places and filters the lines as it would for a
// caller. Filled with {"b", "a"}, it reads back as {"a", "b"}; don't expect the input order there.
void FillStringList(TStrings& list, const StringLines& lines)
{
    for (const String& line : lines)
        list.Add(line);
}

} // namespace

// A fresh folder per test for the file cases.
class StringListFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/stringlist-XXXXXX";
        // A fatal failure in SetUp makes gtest skip the test body, so no case runs with an empty
        // FFolder, where PathOf would give a path relative to the working directory.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    String PathOf(const char* name) const { return (FFolder / name).string(); }

    void WriteRaw(const String& path, const String& bytes) const
    {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the caller loads it. Opening it also truncates, so a shorter case leaves no
        // tail of a longer one.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    String ReadRaw(const String& path) const
    {
        std::ifstream in(path, std::ios::binary);
        // Stream buffer iterators hand over each byte, blanks and line ends included, where
        // operator>> would skip them. A file that can't be opened reads as "", the same as an
        // empty one.
        return String(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path FFolder;
};

// ---- Text and files ---------------------------------------------------------

TEST(TStringListTest, TextSplitsAtCrLfOrCrLf)
{
    // An end closes the line before it, and only a non-empty remainder adds a last line:
    // "a\r\nb\r\n" is two lines, not three. In "a\n\rb" the LF closes "a", the CR closes an empty
    // line and "b" is the remainder, since just CR followed by LF counts as one end.
    struct Case {
        const char* name;
        String text;
        StringLines lines;
    } const cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"cr", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines kept", "\r\n\r\nx", {"", "", "x"}},
        {"no end on last line", "one", {"one"}},
        {"empty text", "", {}},
        {"blanks kept", "  a \t\r\n", {"  a \t"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(StringListLines(list), c.lines) << c.name;
    }
}

TEST(TStringListTest, TextEndsEveryLineWithCrLf)
{
    TStringList list;
    EXPECT_EQ(list.GetText(), "");
    FillStringList(list, {"a", "", "b"});
    // An empty line is written as a bare CR LF, so three lines give three ends and splitting the
    // text again gives three lines.
    EXPECT_EQ(list.GetText(), "a\r\n\r\nb\r\n");
}

TEST_F(StringListFileTest, LoadFromFileReadsEveryLineEnding)
{
    struct Case {
        const char* name;
        String bytes;
        StringLines lines;
    } const cases[] = {
        {"crlf", "1.5\r\n2.5\r\n", {"1.5", "2.5"}},
        {"lf", "1.5\n2.5\n", {"1.5", "2.5"}},
        {"cr", "1.5\r2.5\r", {"1.5", "2.5"}},
        {"mixed", "1\r\n2\n3\r4", {"1", "2", "3", "4"}},
        {"last line without end", "1\r\n2", {"1", "2"}},
        {"empty file", "", {}},
        {"utf-8 kept as bytes", "\xE6\xB8\xAC\xE5\xAE\x9A\r\n", {"\xE6\xB8\xAC\xE5\xAE\x9A"}},
    };
    const String path = PathOf("settings.txt");
    for (const Case& c : cases) {
        WriteRaw(path, c.bytes);
        TStringList list;
        // Loading has to replace this line; if the file were appended instead, "old" would head
        // the result in each case, the empty file included.
        list.Add("old");
        list.LoadFromFile(path);
        EXPECT_EQ(StringListLines(list), c.lines) << c.name;
    }
}

TEST_F(StringListFileTest, SaveToFileEndsTheLastLineToo)
{
    const String path = PathOf("out.txt");
    TStringList list;
    FillStringList(list, {"10", "", "x y"});
    list.SaveToFile(path);
    EXPECT_EQ(ReadRaw(path), "10\r\n\r\nx y\r\n");

    TStringList back;
    back.LoadFromFile(path);
    // The CR LF after "x y" must not come back as a fourth, empty line, while the empty line in
    // the middle must survive.
    EXPECT_EQ(StringListLines(back), StringListLines(list));

    list.Clear();
    list.SaveToFile(path); // empties an existing file
    EXPECT_EQ(ReadRaw(path), "");
}

// Saved past a size limit, the list left the first bytes of its text in
// place of the old file, and "Stream write error" named no file.
TEST(TStringListTest, SaveToFileReplacesTheFileAsEveryWriterDoes)
{
    TStringList list;
    // With CR LF ends the text comes to 9890 bytes: 5000 for "line ", 2890 digits and 2000 for the
    // ends.
    for (int i = 0; i < 1000; ++i)
        list.Add("line " + std::to_string(i));
    // The helper supplies the path and may call the lambda as often as it needs, because saving
    // leaves the list as it was. That is also why the same list serves the second check.
    ExpectCarefulReplacement("a string list", [&](const String& Path) { list.SaveToFile(Path); });
    ExpectTheOneFileRule("a string list", [&](const String& Path) { list.SaveToFile(Path); });
}

TEST_F(StringListFileTest, MissingFileRaisesAndKeepsTheList)
{
    const String path = PathOf("missing.txt");
    TStringList list;
    list.Add("kept");
    try {
        // The file has to be opened before the old lines are dropped, or a failed load would cost
        // the caller the list. The check after the catch block holds this.
        list.LoadFromFile(path);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.GetMessage(), "Cannot open file " + path);
    }
    EXPECT_EQ(StringListLines(list), StringLines{"kept"});
    // The folder "no/such" doesn't exist. Saving reports that as a create error and doesn't make
    // the missing folders.
    EXPECT_THROW(list.SaveToFile(PathOf("no/such/folder.txt")), EFCreateError);
}

TEST(TStringListTest, LoadFromStreamReadsToTheEndOfAPipe)
{
    int fds[2];
    // A pipe can't tell its size or be repositioned, so LoadFromStream has to read until the end
    // is reported and can't allocate by a length asked for beforehand.
    ASSERT_EQ(pipe(fds), 0);
    const String text = "a\nb\n";
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // The write end must be closed before the load: while it is open, a reader that has taken the
    // four bytes would block waiting for more instead of seeing the end.
    close(fds[1]);
    THandleStream stream(fds[0]);
    TStringList list;
    list.LoadFromStream(&stream);
    close(fds[0]);
    EXPECT_EQ(StringListLines(list), (StringLines{"a", "b"}));
}

// ---- Comma and delimited text -----------------------------------------------

TEST(TStringListTest, CommaTextQuotesWhatWouldNotSurviveAndRoundTrips)
{
    // Each row is checked in both directions. A lone empty string needs the quotes, since empty
    // text already stands for no items, while {"a", ""} can be "a," because the comma shows that
    // another item follows. Inside quotes a quote is doubled, so say "hi" ends in three quotes:
    // two for its own and one that closes.
    struct Case {
        StringLines lines;
        String text;
    } const cases[] = {
        {{"a", "b", "c"}, "a,b,c"},
        {{"two words", "x"}, "\"two words\",x"},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"a", ""}, "a,"},
        {{"", ""}, ","},
        {{}, ""},
        {{"\xE6\xB8\xAC"}, "\xE6\xB8\xAC"},
    };
    for (const Case& c : cases) {
        TStringList list;
        FillStringList(list, c.lines);
        EXPECT_EQ(list.GetCommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(StringListLines(back), c.lines) << c.text;
    }
}

TEST(TStringListTest, CommaTextParsingSplitsAtCommasAndBlanks)
{
    // Blanks separate items like commas do, and blanks around a comma add no empty item. A closing
    // quote ends its item, so "a" in quotes followed by b gives two items with nothing between
    // them. A quote that is never closed takes the rest of the text.
    struct Case {
        String text;
        StringLines lines;
    } const cases[] = {
        {"a b c", {"a", "b", "c"}},
        {"  a ,  b  ", {"a", "b"}},
        {",a", {"", "a"}},
        {"a, ", {"a"}},
        {"\"a\"\"b\" c", {"a\"b", "c"}},
        {"\"a\"b", {"a", "b"}},
        {"\"unterminated text", {"unterminated text"}},
        {"\"\"", {""}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetCommaText(c.text);
        EXPECT_EQ(StringListLines(list), c.lines) << c.text;
    }
}

TEST(TStringListTest, DelimitedTextUsesDelimiterQuoteCharAndStrictDelimiter)
{
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    // StrictDelimiter is off here, so the blank splits "a b" although the delimiter is a
    // semicolon; the quotes protect the one in 'c;d'. Writing the four items back puts a semicolon
    // where the blank was.
    list.SetDelimitedText("a b;'c;d';e");
    EXPECT_EQ(StringListLines(list), (StringLines{"a", "b", "c;d", "e"}));
    EXPECT_EQ(list.GetDelimitedText(), "a;b;'c;d';e");

    // From here the blank is ordinary text: " a b " keeps its outer blanks when read and needs no
    // quotes when written. 'c;d' is still quoted, as it holds the delimiter.
    list.SetStrictDelimiter(true);
    list.SetDelimitedText(" a b ;'c;d'");
    EXPECT_EQ(StringListLines(list), (StringLines{" a b ", "c;d"}));
    EXPECT_EQ(list.GetDelimitedText(), " a b ;'c;d'");
    // CommaText keeps its own delimiter and quote.
    EXPECT_EQ(list.GetCommaText(), " a b ,c;d");
}

// ---- Sorting and duplicates -------------------------------------------------

TEST(TStringListTest, SortedListHandlesDuplicatesAsAsked)
{
    struct Case {
        TDuplicates duplicates;
        StringLines expected;
        bool raises;
    } const cases[] = {
        {dupIgnore, {"apple", "Banana", "cherry"}, false},
        {dupAccept, {"apple", "banana", "Banana", "cherry"}, false},
        {dupError, {"apple", "Banana", "cherry"}, true},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetDuplicates(c.duplicates);
        list.SetSorted(true);
        FillStringList(list, {"cherry", "Banana", "apple"});
        bool raised = false;
        try {
            // The list is apple, Banana, cherry at this point. With dupIgnore the answer is the
            // index of the item already there, 1. With dupAccept the new "banana" goes in at 1, in
            // front of its equal, and with dupError nothing is added.
            const Integer index = list.Add("banana"); // equal to "Banana", ignoring case
            if (c.duplicates == dupIgnore) {
                EXPECT_EQ(index, 1);
            }
        } catch (const EStringListError& e) {
            raised = true;
            EXPECT_EQ(e.GetMessage(), "String list does not allow duplicates");
        }
        EXPECT_EQ(raised, c.raises) << c.duplicates;
        EXPECT_EQ(StringListLines(list), c.expected) << c.duplicates;
    }
}

TEST(TStringListTest, FindAnswersFirstOfEqualsOrInsertionPoint)
{
    TStringList list;
    list.SetDuplicates(dupAccept);
    list.SetSorted(true);
    // Sorted, this is a, b, b, b, d. "B" equals the items at 1 to 3 and Find must answer the
    // first, 1. "c" belongs in front of "d", at 4, and "z" after the last item, at 5, which equals
    // the count. dupAccept is needed to keep the three b's.
    FillStringList(list, {"b", "a", "b", "b", "d"});
    Integer index = -1;
    EXPECT_TRUE(list.Find("B", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("c", index));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(list.Find("z", index));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(list.IndexOf("D"), 4);
    EXPECT_EQ(list.IndexOf("c"), -1);
}

TEST(TStringListTest, IndexOfFollowsCaseSensitive)
{
    // The sorted and the unsorted list must give the same answers. "Alpha" sorts before "beta"
    // with or without case, so the expected indexes hold for both.
    for (const bool sorted : {false, true}) {
        TStringList list;
        list.SetSorted(sorted);
        FillStringList(list, {"Alpha", "beta"});
        EXPECT_EQ(list.IndexOf("ALPHA"), 0) << sorted;
        list.SetCaseSensitive(true);
        EXPECT_EQ(list.IndexOf("ALPHA"), -1) << sorted;
        EXPECT_EQ(list.IndexOf("Alpha"), 0) << sorted;
        EXPECT_EQ(list.IndexOf("beta"), 1) << sorted;
    }
}

// Switching CaseSensitive on a sorted list must re-sort it, or the binary
// search misses items that are there.
TEST(TStringListTest, CaseSensitiveSwitchReSortsASortedList)
{
    TStringList list;
    list.SetCaseSensitive(true);
    list.SetSorted(true);
    // All five stay in the list because case still counts while they are added; ignoring case from
    // the start would have dropped two of them as duplicates.
    FillStringList(list, {"b", "B", "a", "A", "c"});
    list.SetCaseSensitive(false);
    for (Integer i = 1; i < list.GetCount(); ++i)
        EXPECT_LE(AnsiCompareText(list.Get(i - 1), list.Get(i)), 0) << i;
    for (const char* s : {"a", "b", "c"})
        EXPECT_GE(list.IndexOf(s), 0) << s;
}

TEST(TStringListTest, SortedListRefusesPositionalEdits)
{
    TStringList list;
    list.SetSorted(true);
    FillStringList(list, {"b", "a"});
    try {
        list.Insert(0, "c");
        ADD_FAILURE() << "no exception";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.GetMessage(), "Operation not allowed on sorted string list");
    }
    // Index 0 and the indexes of the Move below are in range, so the exception comes from the list
    // being sorted and not from a bounds check.
    EXPECT_THROW(list.Put(0, "c"), EStringListError);
    EXPECT_THROW(list.Move(0, 1), EStringListError);
    EXPECT_EQ(StringListLines(list), (StringLines{"a", "b"}));
}

TEST(TStringListTest, SortAndCustomSortKeepObjectsWithTheirStrings)
{
    // The list holds pointers to these, so they are declared before it and outlive it.
    TObject one, two, three;
    TStringList list;
    list.AddObject("10", &one);
    list.AddObject("9", &two);
    list.AddObject("100", &three);
    // Strings compare as text, not as numbers: "100" comes before "9" because '1' sorts before
    // '9', and "10" before "100" as its prefix.
    list.Sort();
    EXPECT_EQ(StringListLines(list), (StringLines{"10", "100", "9"}));
    // The callback gets two indexes, not strings, and a negative result puts the first in front:
    // "9" against "10" gives -1. Subtracting is fine for numbers this small but could overflow for
    // large ones.
    list.CustomSort([](TStringList* l, Integer a, Integer b) {
        return std::stoi(l->Get(a)) - std::stoi(l->Get(b));
    });
    EXPECT_EQ(StringListLines(list), (StringLines{"9", "10", "100"}));
    EXPECT_EQ(list.GetObjects(0), &two);
    EXPECT_EQ(list.GetObjects(2), &three);
    EXPECT_EQ(list.IndexOfObject(&one), 1);
}

// ---- Editing ----------------------------------------------------------------

TEST(TStringListTest, BadIndexRaisesListIndexError)
{
    TStringList list;
    FillStringList(list, {"a", "b"});
    // The rows share one list of two lines, so each refused call must leave it unchanged for the
    // next. Insert allows an index equal to the count, which makes 3 its first bad one, and
    // Exchange names whichever of its indexes is bad. Capacity 1 is refused for being below the
    // count. Lambdas without captures convert to the plain function pointer.
    struct Case {
        void (*action)(TStringList&);
        const char* message;
    } const cases[] = {
        {[](TStringList& l) { l.Get(2); }, "List index out of bounds (2)"},
        {[](TStringList& l) { l.Get(-1); }, "List index out of bounds (-1)"},
        {[](TStringList& l) { l.GetObject(5); }, "List index out of bounds (5)"},
        {[](TStringList& l) { l.Delete(2); }, "List index out of bounds (2)"},
        {[](TStringList& l) { l.Insert(3, "x"); }, "List index out of bounds (3)"},
        {[](TStringList& l) { l.Exchange(0, 7); }, "List index out of bounds (7)"},
        {[](TStringList& l) { l.SetCapacity(1); }, "List capacity out of bounds (1)"},
    };
    for (const Case& c : cases) {
        try {
            c.action(list);
            ADD_FAILURE() << c.message << ": no exception";
        } catch (const EListError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
    EXPECT_EQ(StringListLines(list), (StringLines{"a", "b"}));
}

TEST(TStringListTest, InsertDeleteExchangeMove)
{
    TStringList list;
    FillStringList(list, {"a", "b", "c", "d"});
    list.Insert(1, "x");
    list.Delete(3);
    EXPECT_EQ(StringListLines(list), (StringLines{"a", "x", "b", "d"}));
    // From a, x, b, d the exchange gives d, x, b, a. Move then takes "d" out and puts it back so
    // that it ends up at index 2: x, b, d, a.
    list.Exchange(0, 3);
    list.Move(0, 2);
    EXPECT_EQ(StringListLines(list), (StringLines{"x", "b", "d", "a"}));
    // An index equal to the count is valid and appends.
    list.Insert(4, "end");
    EXPECT_EQ(list.Get(4), "end");
}

TEST(TStringListTest, AssignAndAddStrings)
{
    TObject object;
    TStringList source;
    source.SetDelimiter(';');
    source.AddObject("a", &object);
    source.Add("b");

    TStringList copy;
    copy.Add("gone");
    copy.Assign(&source);
    EXPECT_EQ(StringListLines(copy), (StringLines{"a", "b"}));
    EXPECT_EQ(copy.GetObjects(0), &object);
    EXPECT_EQ(copy.GetDelimiter(), ';');
    EXPECT_TRUE(copy.Equals(&source));

    copy.Assign(&copy); // must not clear itself
    EXPECT_EQ(StringListLines(copy), (StringLines{"a", "b"}));
    // The count has to be fixed before adding starts: a loop that followed the growing list would
    // never reach its end.
    copy.AddStrings(&copy);
    EXPECT_EQ(StringListLines(copy), (StringLines{"a", "b", "a", "b"}));
    EXPECT_THROW(copy.Assign(nullptr), EConvertError);
}

// ---- Names and values -------------------------------------------------------

TEST(TStringListTest, NamesAndValues)
{
    TStringList list;
    // The first '=' parts name from value, so "Expr=a=b" has the value "a=b". A line without one
    // has neither: "plain" gives an empty name, is not found by IndexOfName and has an empty
    // value. GetValues can't tell "Empty=" from a missing name; IndexOfName can.
    FillStringList(list, {"Port=COM1", "Baud=9600", "plain", "Empty=", "Expr=a=b"});
    EXPECT_EQ(list.GetNames(0), "Port");
    EXPECT_EQ(list.GetNames(2), "");
    EXPECT_EQ(list.GetValues("port"), "COM1"); // names ignore case like the list
    EXPECT_EQ(list.GetValues("Expr"), "a=b");
    EXPECT_EQ(list.GetValues("Empty"), "");
    EXPECT_EQ(list.GetValues("missing"), "");
    EXPECT_EQ(list.IndexOfName("BAUD"), 1);
    EXPECT_EQ(list.IndexOfName("plain"), -1);
    EXPECT_EQ(list.GetValueFromIndex(4), "a=b");
    EXPECT_EQ(list.GetValueFromIndex(2), "");

    // An existing name is rewritten in place, a new one is added at the end, and an empty value
    // removes the line. With "Port" gone, "Baud" moves up to index 0, which the SetValueFromIndex
    // call below relies on.
    list.SetValues("Baud", "19200");
    list.SetValues("Parity", "N");
    list.SetValues("Port", ""); // deletes
    EXPECT_EQ(StringListLines(list),
              (StringLines{"Baud=19200", "plain", "Empty=", "Expr=a=b", "Parity=N"}));
    list.SetValueFromIndex(0, "4800");
    EXPECT_EQ(list.Get(0), "Baud=4800");

    list.SetNameValueSeparator(':');
    list.Add("Key:v");
    EXPECT_EQ(list.GetValues("key"), "v");
}

TEST(TStringListTest, SettingAValueOnASortedListKeepsItSorted)
{
    TStringList list;
    list.SetSorted(true);
    FillStringList(list, {"b=2", "a=1"});
    // Put is refused on a sorted list, yet setting a value must work on one, and both the changed
    // and the new line must end up in order.
    list.SetValues("a", "9");
    list.SetValues("c", "3");
    EXPECT_EQ(StringListLines(list), (StringLines{"a=9", "b=2", "c=3"}));
}

// ---- Change events ----------------------------------------------------------

TEST(TStringListTest, ChangeEventsFireOncePerUpdate)
{
    TStringList list;
    int changing = 0;
    int changed = 0;
    TObject* sender = nullptr;
    list.OnChanging = [&](TObject*) { ++changing; };
    list.OnChange = [&](TObject* s) {
        ++changed;
        sender = s;
    };

    list.Add("a");
    list.Add("b");
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(sender, &list);

    list.BeginUpdate();
    list.BeginUpdate();
    // These three edits together may add one to each counter, however deep the updates are nested.
    // The change event waits for the count to return to zero at the outer EndUpdate.
    list.Add("c");
    list.Delete(0);
    list.Exchange(0, 1);
    EXPECT_EQ(list.GetUpdateCount(), 2);
    list.EndUpdate();
    EXPECT_EQ(changed, 2); // still inside the outer update
    list.EndUpdate();
    EXPECT_EQ(changing, 3);
    EXPECT_EQ(changed, 3);

    list.SetText("x\ny\nz"); // one update around the whole text
    list.SetCommaText("p,q");
    EXPECT_EQ(changed, 5);
    list.EndUpdate(); // unpaired: ignored, events keep coming
    list.Add("r");
    EXPECT_EQ(changed, 6);
    // Three up to the end of the nested updates, then one each for the text, the comma text and
    // the last Add.
    EXPECT_EQ(changing, 6);
}

TEST(TStringListTest, NoChangeNoEvent)
{
    TStringList list;
    int changed = 0;
    list.OnChange = [&](TObject*) { ++changed; };
    list.Clear();
    // Sorting is what makes the second "a" a duplicate to ignore; an unsorted list would keep
    // both. Clearing an empty list and sorting one change nothing, so they must stay silent too.
    list.SetSorted(true);
    list.Add("a");
    list.Add("a"); // ignored duplicate
    EXPECT_EQ(changed, 1);
}

TEST(TStringListTest, StringRefIsTheItemWithoutACopyAndChecksItsIndex)
{
    TStringList list;
    list.Add("first");
    list.Add("second");
    const String& ref = list.GetStringRef(1);
    EXPECT_EQ(ref, "second");
    // Equal addresses show that both calls refer to the same stored string and not to copies.
    // Treat such a reference as good only until the list is next edited.
    EXPECT_EQ(&ref, &list.GetStringRef(1));
    EXPECT_THROW(list.GetStringRef(2), Exception);
}
