/*
 * Turns a string into positioned lines in one pass over prepared text. LayoutDrawText has
 * PrepareText resolve prefixes first, because later steps exchange index ranges into that prepared
 * text and not into the caller's string. SplitParagraphs cuts the text at line breaks,
 * WrapParagraph cuts the paragraphs further when wrapping applies, and ApplyEllipsis shortens the
 * resulting lines. Each width goes through TLineMeasure, which adds tab stops to what the caller's
 * measure object reports for plain runs.
 */
#include "platform/graphics/GdiTextLayout_p.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::u16string_view EllipsisText = u"...";

// The second half of a UTF-16 pair. A cut placed right before such a unit would tear one character
// in two.
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsBlank(char16_t c)
{
    // U+3000 is the ideographic space. The no-break space U+00A0 is absent, so wrapping treats it
    // as part of a word.
    return c == u' ' || c == u'\t' || c == 0x3000;
}

// Ideographs and syllables: a line may break before and after each of them.
bool IsIdeograph(char16_t c)
{
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF01 && c <= 0xFF60);
}

// Closing punctuation that never starts a line of Chinese text.
bool IsNoBreakBefore(char16_t c)
{
    // The full-width marks from U+FF01 on also count as ideographs above, which alone would allow
    // a break before them; this list overrules that in WrapParagraph.
    constexpr std::u16string_view closing = u",.;:!?)]}\u3001\u3002\uFF0C\uFF1B\uFF1A\uFF1F"
                                            u"\uFF01\uFF09\u300D\u300F\u3011\u3009\u300B";
    return closing.find(c) != std::u16string_view::npos;
}

// Widths of lines that may hold tabs.
class TLineMeasure {
public:
    TLineMeasure(const TDrawTextOptions& options, const TTextRunMeasure& measure)
        : FOptions(options), FMeasure(measure)
    {
    }

    Integer Width(std::u16string_view line) const { return Layout(line, nullptr); }

    // Walks from tab to tab and measures each stretch by itself. Returns the x reached after the
    // last stretch or tab stop; segments may be null when the width alone is wanted.
    Integer Layout(std::u16string_view line, std::vector<TDrawTextSegment>* segments) const
    {
        Integer x = 0;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab =
                FOptions.ExpandTabs ? line.find(u'\t', start) : std::u16string_view::npos;
            const std::size_t end = tab == std::u16string_view::npos ? line.size() : tab;
            // Neighbouring tabs and an empty line have no stretch to measure, so they add no
            // segment.
            if (end > start) {
                const Integer width = FMeasure.RunWidth(line.substr(start, end - start));
                if (segments)
                    segments->push_back({Integer(start), Integer(end - start), x, width});
                x += width;
            }
            if (tab == std::u16string_view::npos)
                return x;
            // Moves to the next stop strictly beyond x: with stops every 40, an x of 50 goes to
            // (50 / 40 + 1) * 40 = 80, and an x of exactly 80 goes on to 120.
            if (FOptions.TabWidth > 0)
                x = (std::max(x, 0) / FOptions.TabWidth + 1) * FOptions.TabWidth;
            start = tab + 1;
        }
    }

    // Longest head of `text` that fits `room` with `suffix` after it.
    std::size_t FitHead(std::u16string_view text, std::u16string_view suffix, Integer room) const
    {
        // Binary search over the head length, relying on a longer head not being narrower. The
        // result is 0 when nothing fits, even if the suffix by itself is too wide.
        std::size_t low = 0, high = text.size();
        while (low < high) {
            // Rounded up so that low = mid makes progress: with low 0 and high 1, rounding down
            // would try 0 forever.
            const std::size_t mid = (low + high + 1) / 2;
            std::u16string candidate(text.substr(0, mid));
            candidate += suffix;
            if (Width(candidate) <= room)
                low = mid;
            else
                high = mid - 1;
        }
        // Gives back the first half of a surrogate pair whose second half did not fit.
        if (low > 0 && low < text.size() && IsLowSurrogate(text[low]))
            --low;
        return low;
    }

private:
    // Borrowed references: the options and the measure object must outlive this one.
    const TDrawTextOptions& FOptions;
    const TTextRunMeasure& FMeasure;
};

struct TPreparedText {
    std::u16string Text;
    Integer PrefixIndex = -1;
};

// Resolves '&' prefixes, drops line breaks of single-line text and turns tabs
// that are not expanded into blanks.
TPreparedText PrepareText(std::u16string_view text, const TDrawTextOptions& options)
{
    TPreparedText prepared;
    prepared.Text.reserve(text.size());
    const bool prefixes = options.Prefix != TPrefixMode::None;
    // Set by a prefix and kept until the next character that is really stored, so a dropped line
    // break does not take the underline: single-line "a&\nb" becomes "ab" with index 1. With
    // several prefixes the last one wins.
    bool pending = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (prefixes && c == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                ++i; // "&&" is one visible '&'
            } else {
                // A lone '&' at the very end is removed and marks nothing.
                pending = i + 1 < text.size();
                continue;
            }
        }
        if (options.SingleLine && (c == u'\r' || c == u'\n'))
            continue;
        if (!options.ExpandTabs && c == u'\t')
            c = u' ';
        if (pending) {
            prepared.PrefixIndex = Integer(prepared.Text.size());
            pending = false;
        }
        prepared.Text += c;
    }
    if (options.Prefix == TPrefixMode::Hide)
        prepared.PrefixIndex = -1;
    return prepared;
}

using TRange = std::pair<std::size_t, std::size_t>; // [first, last) in the prepared text

std::vector<TRange> SplitParagraphs(const std::u16string& text, bool singleLine)
{
    // There is at least one range for any text, and a trailing break leaves an empty last one.
    // "a\r\nb" gives {0, 1} and {3, 4}, as the pair counts as one break.
    std::vector<TRange> paragraphs;
    if (singleLine)
        return {{0, text.size()}};
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        paragraphs.push_back({start, i});
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    paragraphs.push_back({start, text.size()});
    return paragraphs;
}

// Greedy word wrap of one paragraph. A line ends before a run of blanks (which
// the break swallows) or beside an ideograph; a word wider than the room stays
// whole unless the edit-control rule breaks it between characters.
void WrapParagraph(const std::u16string& text, TRange paragraph, const TDrawTextOptions& options,
                   const TLineMeasure& lines, std::vector<TRange>& out)
{
    const auto [first, last] = paragraph;
    // An empty paragraph still takes up a line.
    if (first == last) {
        out.push_back(paragraph);
        return;
    }
    const auto widthOf = [&](std::size_t from, std::size_t to) {
        return lines.Width(std::u16string_view(text).substr(from, to - from));
    };
    std::size_t start = first;
    while (start < last) {
        // fitEnd and fitNext hold the last break whose head fits, wordEnd and wordNext the first
        // break found, used when none fits. The End value closes the line before the blanks, the
        // Next value starts the following line after them.
        std::size_t fitEnd = 0, fitNext = 0, wordEnd = 0, wordNext = 0;
        bool fits = false, found = false;
        // Starting one past start gives every line at least one character, so the outer loop ends.
        // The paragraph's end always counts as a break.
        for (std::size_t i = start + 1; i <= last; ++i) {
            std::size_t next = i;
            if (i < last) {
                const char16_t c = text[i], before = text[i - 1];
                const bool atBlank = IsBlank(c) && !IsBlank(before);
                const bool atIdeograph = !IsBlank(c) && !IsBlank(before) &&
                                         (IsIdeograph(c) || IsIdeograph(before)) &&
                                         !IsNoBreakBefore(c);
                if (!atBlank && !atIdeograph)
                    continue;
                while (atBlank && next < last && IsBlank(text[next]))
                    ++next;
            }
            if (!found) {
                wordEnd = i;
                wordNext = next;
                found = true;
            }
            // Measured from the line's start each time, because tab stops depend on the position.
            // With characters 10 wide and room for 50, "aa bb cc" fits up to index 5 and fails at
            // 8, giving "aa bb" and then "cc".
            if (widthOf(start, i) > options.Width)
                break;
            fitEnd = i;
            fitNext = next;
            fits = true;
        }
        if (!fits && options.EditControl) {
            const std::u16string_view word =
                std::u16string_view(text).substr(start, wordEnd - start);
            // At least one character is taken even if the room is narrower than that, or the loop
            // would not advance.
            std::size_t count = std::max<std::size_t>(lines.FitHead(word, u"", options.Width), 1);
            // When the minimum of one has split a surrogate pair, its second half comes along.
            if (count < word.size() && IsLowSurrogate(word[count]))
                ++count;
            fitEnd = start + count;
            // A one-character word is used up whole here, so the blanks behind it are swallowed as
            // at a normal break.
            fitNext = fitEnd == wordEnd ? wordNext : fitEnd;
        } else if (!fits) {
            fitEnd = wordEnd;
            fitNext = wordNext;
        }
        out.push_back({start, fitEnd});
        start = fitNext;
    }
}

// Shortens a line that is wider than the room; returns the characters kept
// from the original (for the prefix index) or -1 when the line is unchanged.
Integer ApplyEllipsis(std::u16string& line, const TDrawTextOptions& options,
                      const TLineMeasure& lines, bool force)
{
    if (!force && lines.Width(line) <= options.Width)
        return -1;
    const std::u16string original = line;
    if (options.Ellipsis == TEllipsisMode::Path && !force) {
        const std::size_t slash = original.find_last_of(u"\\/");
        if (slash != std::u16string::npos) {
            // The tail keeps its separator. With 10 per character and room for 140,
            // "C:\dir\file.txt" becomes "C:...\file.txt": two characters of head, three dots and
            // nine of tail.
            const std::u16string tail = original.substr(slash);
            std::u16string suffix(EllipsisText);
            suffix += tail;
            const std::size_t head = lines.FitHead(std::u16string_view(original).substr(0, slash),
                                                   suffix, options.Width);
            line = original.substr(0, head) + suffix;
            if (lines.Width(line) <= options.Width)
                return Integer(head);
            // Not even the last part fits: shorten it at its end as well.
            const std::size_t keep = lines.FitHead(line, EllipsisText, options.Width);
            line = line.substr(0, keep) + std::u16string(EllipsisText);
            return Integer(std::min(head, keep));
        }
    }
    // End and Word share this path with a Path line that has no separator. If the dots alone are
    // too wide, the line is still "...".
    const std::size_t keep = lines.FitHead(original, EllipsisText, options.Width);
    line = original.substr(0, keep) + std::u16string(EllipsisText);
    return Integer(keep);
}

} // namespace

std::u16string StripAcceleratorPrefixes(std::u16string_view text, Integer& prefixIndex)
{
    // Line breaks and tabs stay as they are: only the prefixes go.
    TDrawTextOptions options;
    // Otherwise PrepareText would turn tabs into blanks; the default SingleLine of false already
    // keeps line breaks.
    options.ExpandTabs = true;
    TPreparedText prepared = PrepareText(text, options);
    prefixIndex = prepared.PrefixIndex;
    return std::move(prepared.Text);
}

TDrawTextLayout LayoutDrawText(std::u16string_view text, const TDrawTextOptions& options,
                               const TTextRunMeasure& measure)
{
    const TLineMeasure lines(options, measure);
    const TPreparedText prepared = PrepareText(text, options);

    std::vector<TRange> ranges;
    for (const TRange& paragraph : SplitParagraphs(prepared.Text, options.SingleLine)) {
        if (options.WordBreak && !options.SingleLine)
            WrapParagraph(prepared.Text, paragraph, options, lines, ranges);
        else
            ranges.push_back(paragraph);
    }

    // An edit control shows no partly visible last line; with an end ellipsis
    // the last line it shows tells that more text follows.
    bool cut = false;
    // A limit of 0 still leaves one line, so a rectangle lower than a line shows its first.
    if (options.EditControl && options.MaxLines >= 0 &&
        ranges.size() > std::size_t(std::max(options.MaxLines, 1))) {
        ranges.resize(std::size_t(std::max(options.MaxLines, 1)));
        cut = true;
    }

    TDrawTextLayout layout;
    for (std::size_t n = 0; n < ranges.size(); ++n) {
        const auto [first, last] = ranges[n];
        TDrawTextLine line;
        line.Text = prepared.Text.substr(first, last - first);
        // Moves the index from the prepared text to the line. A marked blank swallowed by a wrap
        // lies in no range and is not underlined.
        if (prepared.PrefixIndex >= Integer(first) && prepared.PrefixIndex < Integer(last))
            line.PrefixIndex = prepared.PrefixIndex - Integer(first);
        if (options.Ellipsis != TEllipsisMode::None) {
            const bool force =
                cut && n + 1 == ranges.size() && options.Ellipsis == TEllipsisMode::End;
            const Integer kept = ApplyEllipsis(line.Text, options, lines, force);
            // Characters from kept onwards were replaced or moved by the ellipsis, so the old
            // index no longer points at the marked one.
            if (kept >= 0 && line.PrefixIndex >= kept)
                line.PrefixIndex = -1;
        }
        // Laid out after the ellipsis, since the segments index the final text.
        line.Width = lines.Layout(line.Text, &line.Segments);
        layout.Width = std::max(layout.Width, line.Width);
        layout.Lines.push_back(std::move(line));
    }
    return layout;
}
