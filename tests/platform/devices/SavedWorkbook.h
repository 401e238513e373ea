/*
 * Turns parts of a zipped workbook into small element trees and answers questions about cells,
 * columns and rows from them. The constructor does all the reading: ZipPart gives a part's text,
 * ParseXml makes the tree, and the shared strings are flattened into a list. Queries afterwards
 * only walk the stored trees, and a cell's look is found by following its style index into the
 * style tables. A part that cannot be read becomes a node without a name, which is what Loaded
 * looks for, so a test should check that before it asks for cells.
 */
#pragma once
// A saved .xlsx workbook read back from its zip (with the unzip program):
// the first sheet's cells with their text, font, fill and alignment, column
// widths and row heights.

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

// ---- Reading the workbook back -------------------------------------------------

// One element of an XML part: name, attributes and children, text of leaves.
struct TXmlNode {
    String Name;
    std::map<String, String> Attributes;
    std::vector<TXmlNode> Children;
    String Text;

    // Finds the first direct child of that name; deeper levels are not searched. The pointer
    // refers into this node and is good only while the node lives unchanged.
    const TXmlNode* Child(const String& name) const
    {
        for (const TXmlNode& child : Children)
            if (child.Name == name)
                return &child;
        return nullptr;
    }
    // A missing attribute and an empty one both give an empty string.
    String Attribute(const String& name) const
    {
        const auto found = Attributes.find(name);
        return found == Attributes.end() ? String() : found->second;
    }
};

inline TXmlNode ParseXml(const String& text)
{
    if (text.empty()) // a part the file does not have
        return {};
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    TXmlNode root;
    // The path from the root to the element being read. The nameless root stays at the bottom, so
    // back() also works outside the document element.
    std::vector<TXmlNode*> open = {&root};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            TXmlNode node;
            // The local name without its prefix, so x:row and row are the same to the lookups.
            // Attribute names are treated alike.
            node.Name = reader.name().toString().toStdString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                node.Attributes[a.name().toString().toStdString()] =
                    a.value().toString().toStdString();
            open.back()->Children.push_back(std::move(node));
            // Growing a Children vector may move the siblings already in it, but these are closed
            // and no longer in the path. Pointers to the open ancestors therefore stay valid.
            open.push_back(&open.back()->Children.back());
        } else if (reader.isEndElement()) {
            open.pop_back();
        } else if (reader.isCharacters()) {
            // Appended, not assigned, because the reader may deliver an element's text in several
            // pieces, for instance around a CDATA section.
            open.back()->Text += reader.text().toString().toStdString();
        }
    }
    // Malformed XML fails the calling test without stopping it; what was read up to the error is
    // still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return root.Children.empty() ? TXmlNode{} : root.Children.front();
}

// A part of the zip, read with the unzip program.
inline String ZipPart(const String& file, const String& part)
{
    String text;
    // With -p unzip writes the part's bytes alone to standard output. Its messages are thrown
    // away, so a missing part shows only as empty text.
    const String command = "unzip -p '" + file + "' '" + part + "' 2>/dev/null";
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// What a test looks at in a saved workbook.
struct TSavedCell {
    String Text;
    String Font;     // name
    String FontSize; // points
    bool Bold = false;
    String Pattern;    // "solid", or "" for none
    String FillColor;  // ARGB of the pattern's foreground (the solid fill's colour)
    String Horizontal; // "center" ...
};

class TSavedWorkbook {
public:
    explicit TSavedWorkbook(const String& file)
        : FSheet(ParseXml(ZipPart(file, "xl/worksheets/sheet1.xml"))),
          FStyles(ParseXml(ZipPart(file, "xl/styles.xml")))
    {
        const TXmlNode strings = ParseXml(ZipPart(file, "xl/sharedStrings.xml"));
        // An item without a direct t child still takes a place in the list, since cells refer to
        // shared strings by position.
        for (const TXmlNode& item : strings.Children)
            FStrings.push_back(item.Child("t") ? item.Child("t")->Text : String());
    }

    bool Loaded() const { return !FSheet.Name.empty() && !FStyles.Name.empty(); }

    // Looks the cell up by its reference, such as "B2". A cell the file does not contain gives
    // nullopt, which differs from a present cell with empty text.
    std::optional<TSavedCell> Cell(const String& ref) const
    {
        const TXmlNode* data = FSheet.Child("sheetData");
        for (const TXmlNode& row : data ? data->Children : std::vector<TXmlNode>{})
            for (const TXmlNode& cell : row.Children)
                if (cell.Attribute("r") == ref)
                    return Describe(cell);
        return std::nullopt;
    }

    // Every cell's text by reference ("A1"), in the file's order.
    std::vector<std::pair<String, String>> Texts() const
    {
        std::vector<std::pair<String, String>> texts;
        const TXmlNode* data = FSheet.Child("sheetData");
        for (const TXmlNode& row : data ? data->Children : std::vector<TXmlNode>{})
            for (const TXmlNode& cell : row.Children)
                texts.emplace_back(cell.Attribute("r"), Describe(cell).Text);
        return texts;
    }

    // Width of column `column` (from 1), as stored; 0 when it has none.
    double ColumnWidth(Integer column) const
    {
        const TXmlNode* cols = FSheet.Child("cols");
        // One col element covers the columns from min to max, both included: min 2 and max 4
        // answer for columns 2, 3 and 4.
        for (const TXmlNode& col : cols ? cols->Children : std::vector<TXmlNode>{})
            if (std::stoi(col.Attribute("min")) <= column &&
                column <= std::stoi(col.Attribute("max")))
                return std::stod(col.Attribute("width"));
        return 0;
    }

    // The height as the file's text, empty when the row is missing or has no height of its own.
    String RowHeight(Integer row) const
    {
        const TXmlNode* data = FSheet.Child("sheetData");
        for (const TXmlNode& r : data ? data->Children : std::vector<TXmlNode>{})
            if (r.Attribute("r") == std::to_string(row))
                return r.Attribute("ht");
        return String();
    }

private:
    // Requires the styles part: its tables are used without a null check, and at() throws when an
    // index lies beyond them.
    TSavedCell Describe(const TXmlNode& cell) const
    {
        TSavedCell saved;
        // With type "s" the v element holds an index into the shared strings, so 3 means the
        // fourth one; with other types it is the text itself. Inline strings have no v but an is
        // element.
        if (const TXmlNode* v = cell.Child("v"))
            saved.Text = cell.Attribute("t") == "s" ? FStrings.at(std::stoul(v->Text)) : v->Text;
        else if (const TXmlNode* inlined = cell.Child("is"))
            saved.Text = inlined->Child("t") ? inlined->Child("t")->Text : String();
        const String style = cell.Attribute("s");
        // A cell without a style index uses entry 0. The entry holds no font or fill itself, only
        // their positions in the two tables read next.
        const TXmlNode& xf =
            FStyles.Child("cellXfs")->Children.at(style.empty() ? 0 : std::stoul(style));
        const TXmlNode& font =
            FStyles.Child("fonts")->Children.at(std::stoul(xf.Attribute("fontId")));
        const TXmlNode& fill =
            FStyles.Child("fills")->Children.at(std::stoul(xf.Attribute("fillId")));
        saved.Font = font.Child("name") ? font.Child("name")->Attribute("val") : String();
        saved.FontSize = font.Child("sz") ? font.Child("sz")->Attribute("val") : String();
        saved.Bold = font.Child("b") != nullptr;
        if (const TXmlNode* pattern = fill.Child("patternFill")) {
            const String type = pattern->Attribute("patternType");
            // The explicit "none" is mapped to the empty string, so it reads the same as a fill
            // with no pattern.
            saved.Pattern = type == "none" ? String() : type;
            if (const TXmlNode* fg = pattern->Child("fgColor"))
                saved.FillColor = fg->Attribute("rgb");
        }
        if (const TXmlNode* alignment = xf.Child("alignment"))
            saved.Horizontal = alignment->Attribute("horizontal");
        return saved;
    }

    TXmlNode FSheet;
    TXmlNode FStyles;
    std::vector<String> FStrings;
};

