/*
 * Builds the same 62-column record table twice: PeerDrawPages paints it page by page with plain
 * arithmetic, while TGridFixture fills a memory table and connects a grid and its print component
 * to it. Both take their texts from TimeText and Reading, which depend on nothing but the record
 * and channel numbers, so the two sides show equal data without sharing state. The column widths
 * are written down in both places and have to change together.
 */
#pragma once
// The record grid's shape shared by the grid's print and preview
// benchmarks: the records (SN, Time, C1 .. C60 over 10,000 rows), the
// peer's drawing of the pages with a plain QPainter, and our grid over a
// memory table with its printer component.

#include "grid/PrnDbgeh.h"
#include "platform/controls/Forms.h"
#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"

#include <QFontMetrics>
#include <QString>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

namespace GridPrintShape {

constexpr int Records = 10000;
constexpr int Channels = 60;

inline std::string Reading(int Record, int Channel)
{
    // The remainder lies in 0 .. 20000, so the readings run from -1.0000 to 1.0000. Record 1,
    // channel 1 gives 131 + 977 = 1108, less 10000 is -8892, printed as "-0.8892".
    const int v = (Record * 131 + Channel * 977) % 20001 - 10000;
    return QString::number(v / 10000.0, 'f', 4).toStdString();
}

inline std::string TimeText(int Record)
{
    // Adding 10 keeps each part at two digits without padding. Record 3725 gives 10 + 1, 10 + 62 %
    // 50 and 10 + 25, so "11:22:35". The times do not rise steadily with the record number.
    return "2026-12-13 " + std::to_string(10 + Record / 3600 % 10) + ":" +
           std::to_string(10 + Record / 60 % 50) + ":" + std::to_string(10 + Record % 50);
}

// ---- The peer --------------------------------------------------------------------------------

// Draws the record pages on a device at 600 dpi, A4, no margins of its own.
inline void PeerDrawPages(QPagedPaintDevice& writer)
{
    QPainter painter(&writer);
    QFont font("DejaVu Sans");
    font.setPointSize(8);
    painter.setFont(font);
    QPen pen(Qt::black);
    pen.setWidth(6);
    painter.setPen(pen);
    // Measured against the writer, so the height comes in its device units and not in the
    // screen's.
    const QFontMetrics metrics(font, &writer);
    // Margins of 2 cm; widths of the screen columns plus their line at 600 / 96.
    const int left = 472, top = 472, right = 4961 - 472, bottom = 7016 - 472;
    const int inset = 12, rowHeight = metrics.height() + 2 * 12;
    // A screen column of 41 pixels and its line make 42 x 6.25 = 262.5, rounded to 263; Time comes
    // to 863 and a channel to 64 x 6.25 = 400.
    std::vector<int> widths{int(std::lround(42 * 6.25)), int(std::lround(138 * 6.25))};
    std::vector<std::string> titles{"SN", "Time"};
    for (int c = 1; c <= Channels; ++c) {
        widths.push_back(400);
        titles.push_back("C" + std::to_string(c));
    }
    std::vector<std::pair<int, int>> groups; // first, last column of each page group
    // Columns join a group while their right edge stays within the margin. The first group ends at
    // 478 + 263 + 863 + 7 x 400 = 4404 with C7, as C8 would reach 4804, past 4489. The next groups
    // hold ten channels each, and C58 .. C60 remain for the seventh. The test c > first keeps a
    // group from being empty.
    for (int x = left + 6, first = 0, c = 0; c < int(widths.size()); ++c) {
        x += widths[c];
        if (x > right && c > first) {
            groups.push_back({first, c - 1});
            first = c;
            x = left + widths[c] + 6;
        }
        if (c + 1 == int(widths.size()))
            groups.push_back({first, c});
    }
    // One row height is taken off for the titles, which are repeated on every page.
    const int rowsPerPage = (bottom - top - rowHeight) / rowHeight;
    // The painter already stands on a first page, so newPage is called before each later one;
    // calling it at once would leave a blank page in front.
    bool firstPage = true;
    for (int start = 0; start < Records; start += rowsPerPage) {
        const int end = std::min(Records, start + rowsPerPage);
        // All groups of one block of rows are drawn before the next block starts.
        for (const auto& [first, last] : groups) {
            if (!firstPage)
                writer.newPage();
            firstPage = false;
            QVector<QLine> lines;
            int x = left;
            for (int c = first; c <= last; ++c) {
                painter.drawText(QRect(x + inset, top + inset, widths[c] - 2 * inset,
                                       rowHeight - 2 * inset),
                                 Qt::AlignLeft | Qt::AlignTop,
                                 QString::fromStdString(titles[c]));
                lines.append(QLine(x + widths[c], top, x + widths[c], top + rowHeight));
                x += widths[c];
            }
            lines.append(QLine(left, top, x, top));
            lines.append(QLine(left, top, left, top + rowHeight));
            int y = top + rowHeight;
            for (int r = start; r < end; ++r) {
                x = left;
                for (int c = first; c <= last; ++c) {
                    const std::string text = c == 0   ? std::to_string(r + 1)
                                             : c == 1 ? TimeText(r + 1)
                                                      : Reading(r + 1, c - 1);
                    painter.drawText(QRect(x + inset, y + inset, widths[c] - 2 * inset,
                                           rowHeight - 2 * inset),
                                     (c == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop,
                                     QString::fromStdString(text));
                    // Each cell adds its bottom and right lines; the left edge is needed just once
                    // per row, and the title row has drawn the top.
                    if (c == first)
                        lines.append(QLine(x, y, x, y + rowHeight));
                    lines.append(QLine(x, y + rowHeight, x + widths[c], y + rowHeight));
                    lines.append(QLine(x + widths[c], y + rowHeight, x + widths[c], y));
                    x += widths[c];
                }
                y += rowHeight;
            }
            painter.drawLines(lines);
        }
    }
    painter.end();
}

// ---- Ours ------------------------------------------------------------------------------------

struct TGridFixture {
    TGridFixture()
    {
        // The form is the owner passed to every other component, so deleting it in the destructor
        // frees them all.
        Form = new TForm(nullptr);
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Table = new TMemoryDataSet(Form);
        Source = new TDataSource(Form);
        Source->SetDataSet(Table);
        Table->GetFieldDefs()->Add("SN", ftInteger);
        Table->GetFieldDefs()->Add("Time", ftString, 50);
        for (int c = 1; c <= Channels; ++c)
            Table->GetFieldDefs()->Add("C" + IntToStr(c), ftString, 50);
        Table->Open();
        // The table is filled before the grid gets its data source, so the appends do not pass
        // through the grid.
        for (int r = 1; r <= Records; ++r) {
            Table->Append();
            Table->GetFields()->GetFields(0)->SetAsInteger(r);
            Table->GetFields()->GetFields(1)->SetAsString(TimeText(r));
            for (int c = 1; c <= Channels; ++c) {
                TField* field = Table->GetFields()->GetFields(c + 1);
                field->SetAsString(Reading(r, c));
                field->SetAlignment(taRightJustify);
            }
            Table->Post();
        }
        Table->First();
        Grid->SetDataSource(Source);
        // The grid has columns to size only once its data source is set. Indexes 2 .. 61 are C1 ..
        // C60.
        Grid->GetColumns()->GetColumn(0)->SetWidth(41);
        Grid->GetColumns()->GetColumn(1)->SetWidth(137);
        for (int c = 2; c < 62; ++c)
            Grid->GetColumns()->GetColumn(c)->SetWidth(63);
        PrintGrid = new TPrintDBGridEh(Form);
        PrintGrid->SetDBGridEh(Grid);
    }
    ~TGridFixture() { delete Form; }
    TForm* Form;
    TDBGridEh* Grid;
    TMemoryDataSet* Table;
    TDataSource* Source;
    TPrintDBGridEh* PrintGrid;
};

} // namespace GridPrintShape
