/*
 * Walks the grid's active dataset record by record, or cell by cell with ltoAllFieldsEh, until a
 * cell matches the wanted text. The text is prepared once before the walk: upper-cased when case
 * is ignored, counted in characters and tested for ASCII. Each cell then goes through Matches,
 * which compares bytes in place when both sides are ASCII and otherwise works on upper-cased
 * copies. The dataset's controls stay disabled during the walk, and the bookmark saved at its
 * start brings the view back when nothing is found.
 */
#include "grid/DbUtilsEh.h"

#include "grid/DBGridEh/TextOutput.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

namespace {

// Bytes of the first Count characters of S (UTF-8).
std::size_t PrefixBytes(const String& S, std::size_t Count)
{
    // Stops on the lead byte of character number Count, so the trail bytes of the last wanted
    // character are kept. With Count 1, a two-byte letter followed by "bc" gives 2. A shorter S
    // gives its whole size.
    std::size_t i = 0;
    for (std::size_t chars = 0; i < S.size(); ++i) {
        if ((static_cast<unsigned char>(S[i]) & 0xC0) == 0x80)
            continue; // a trail byte belongs to the character before
        if (chars++ == Count)
            break;
    }
    return i;
}

bool LocateIsAscii(const String& S)
{
    for (const char c : S)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char LocateAsciiUpper(char C)
{
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

// ASCII cells against an ASCII text, its letters upper-cased already: the
// same answers as upper-casing the cell, without making an upper-cased copy
// of every cell walked.
bool LocateMatchesAscii(const String& Cell, const String& Text, TLocateTextMatchingEh Matching)
{
    const auto same = [](char C, char T) { return LocateAsciiUpper(C) == T; };
    switch (Matching) {
    case ltmWholeEh:
        return Cell.size() == Text.size() &&
               std::equal(Cell.begin(), Cell.end(), Text.begin(), same);
    case ltmFromBegingEh:
        // The size test must come first, as the range end Cell.begin() + Text.size() would
        // otherwise lie past the cell.
        return Cell.size() >= Text.size() &&
               std::equal(Cell.begin(), Cell.begin() + Text.size(), Text.begin(), same);
    default:
        // std::search finds an empty text at the start of a range, so without this test an empty
        // Text would match every non-empty cell.
        return !Text.empty() &&
               std::search(Cell.begin(), Cell.end(), Text.begin(), Text.end(), same) != Cell.end();
    }
}

// Text comes upper-cased already when the search ignores case. "From the
// beginning" upper-cases only as many characters of the cell as Text has.
bool Matches(const String& Cell, const String& Text, bool TextAscii, std::size_t TextChars,
             TLocateTextOptionsEh Options, TLocateTextMatchingEh Matching)
{
    const bool caseless = Options.Contains(ltoCaseInsensitiveEh);
    if (caseless && TextAscii && LocateIsAscii(Cell))
        return LocateMatchesAscii(Cell, Text, Matching);
    switch (Matching) {
    case ltmWholeEh:
        return (caseless ? AnsiUpperCase(Cell) : Cell) == Text;
    case ltmFromBegingEh: {
        const String head = Cell.substr(0, PrefixBytes(Cell, TextChars));
        return (caseless ? AnsiUpperCase(head) : head) == Text;
    }
    default:
        return AnsiPos(Text, caseless ? AnsiUpperCase(Cell) : Cell) > 0;
    }
}

bool EscapeWaiting(TCustomDBGridEh* Grid)
{
    if (!Grid->HandleAllocated())
        return false;
    // PM_NOREMOVE leaves the key in the queue, so the normal message handling still gets it after
    // the walk.
    MSG msg{};
    return PeekMessage(&msg, Grid->GetHandle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) &&
           msg.wParam == VK_ESCAPE;
}

} // namespace

// The walk covers every visible column, those scrolled out of view too.
bool LocateDatasetTextEh(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                         TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                         TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh)
{
    if (!AGrid || !AGrid->GetDataSource())
        return false;
    TDataSet* ds = AGrid->GetDataSource()->GetDataSet();
    if (!ds || !ds->GetActive())
        return false;
    TColumnsEhList& visible = AGrid->GetVisibleColumns();
    const Integer count = visible.GetCount();
    TColumnEh* start = nullptr;
    if (!FieldName.empty())
        start = AGrid->GetFieldColumns(FieldName);
    else if (AGrid->GetSelectedIndex() >= 0 &&
             AGrid->GetSelectedIndex() < AGrid->GetColumns()->GetCount())
        start = AGrid->GetColumns()->GetColumn(AGrid->GetSelectedIndex());
    // A position among the visible columns, not among all columns; the lambda below moves it, and
    // a hidden start column ends the search here.
    Integer pos = visible.IndexOf(start);
    if (pos < 0 || AGrid->GetVisibleColCount() == 0)
        return false;

    const bool up = Direction == ltdUpEh;
    const bool allFields = Options.Contains(ltoAllFieldsEh);
    // One step of the walk. With all fields and three columns, a step down from position 2 goes to
    // position 0 of the next record; without them pos stays and only the record changes.
    auto advance = [&] {
        if (allFields) {
            if (up) {
                if (--pos < 0) {
                    pos = count - 1;
                    ds->Prior();
                }
            } else if (++pos >= count) {
                pos = 0;
                ds->Next();
            }
        } else if (up)
            ds->Prior();
        else
            ds->Next();
    };

    const String wanted = Options.Contains(ltoCaseInsensitiveEh) ? AnsiUpperCase(Text) : Text;
    const std::size_t wantedChars = Utf8Length(wanted);
    const bool wantedAscii = LocateIsAscii(wanted);
    bool found = false;
    ds->DisableControls();
    try {
        AGrid->SaveBookmark();
        // The other directions step first, so repeating a search does not find the current cell
        // again.
        if (Direction == ltdAllEh)
            ds->First();
        else
            advance();
        while (!(up ? ds->GetBof() : ds->GetEof())) {
            TColumnEh* column = visible[pos];
            String cell;
            if (Options.Contains(ltoMatchFormatEh))
                cell = column->DisplayText();
            else if (TField* field = column->GetField())
                cell = FieldAsStringEh(field);
            if (Matches(cell, wanted, wantedAscii, wantedChars, Options, Matching)) {
                found = true;
                // GetIndex turns the visible position back into the index among all columns that
                // the selection uses.
                AGrid->SetSelectedIndex(column->GetIndex());
                break;
            }
            if (Options.Contains(ltoStopOnEscape) && EscapeWaiting(AGrid))
                break;
            advance();
        }
        if (!found)
            AGrid->RestoreBookmark();
    } catch (...) {
        // DisableControls needs its counterpart on this way out too, or the controls would stay
        // disabled after the exception.
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    return found;
}
