// The fuzz target's rules over a fixed set of mutated streams, so every test
// run checks them: no crash, no endless append, nothing changed on a format
// error.

#include "ImportFuzzCheck.h"
#include "ImpExpTestSupport.h"

#include <random>

namespace {

using namespace std::string_literals;

// Each seed must pass as it stands, then 400 changed copies of it, 1600 in all. They share one
// grid and table, which CheckImportInput resets for each input.
TEST(ImportMutation, MutatedStreamsNeverCrashHangOrHalfApply)
{
    TTestHarness harness;
    // Values that cannot be stored raise a dialog; the prepared answer lets the import go on
    // without a user.
    harness.SetMessageDlgAnswer(mrYes);
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* grid = new TDBGridEh(form.get());
    grid->SetParent(form.get());
    auto* table = new TMemoryDataSet(form.get());
    DefineFuzzTable(table);
    table->Open();
    auto* source = new TDataSource(form.get());
    source->SetDataSet(table);
    grid->SetDataSource(source);

    // The first byte picks the reader, 0 for text and 1 for interchange. Literals with a zero byte
    // inside need the s suffix, or they would end there.
    const String seeds[] = {
        "\0"s + "1\t2.5\tab\t2026-12-13\r\n3\t4\tcd\r\n5\0"s,
        "\0"s + "x\ty\r\n\r\n\t\t\tz",
        "\1"s + "VCLDBIF\1\4\0\0\0" + "\1\0\1\0\1\0\1\0"s + "\3\7\0\0\0"s + "\4" + String(6, '\0') +
            "\4\100"s + "\5\2\0\0\0ab"s + "\2"s + "\6\1\0\0\0q\1\0"s,
        "\1"s + "VCLDBIF\2\1\0\0\0\1\0"s + "\3\1\0\0\0\3\2\0\0\0\3\3\0\0\0\0"s,
    };
    // A fixed start value and plain remainders give the same inputs on each run, so the number in
    // a failure names one input.
    std::mt19937 random(20261213);
    std::size_t inputs = 0;
    for (const String& seed : seeds) {
        ASSERT_TRUE(CheckImportInput(
            grid, table, reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
        for (int round = 0; round < 400; ++round) {
            String input = seed;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits && input.size() > 1; ++e) {
                // Counting from 1 spares the reader's byte, and the loop's size check keeps the
                // divisor above zero.
                const std::size_t at = 1 + random() % (input.size() - 1);
                switch (random() % 4) {
                case 0:
                    input[at] = static_cast<char>(random());
                    break;
                case 1:
                    input.erase(at, 1 + random() % 8);
                    break;
                case 2:
                    input.insert(at, 1, "\t\r\n\0\xff\x80"[random() % 6]);
                    break;
                default:
                    // Can leave the reader's byte alone, which tests an empty stream and ends the
                    // edits.
                    input.resize(at);
                    break;
                }
            }
            ++inputs;
            ASSERT_TRUE(CheckImportInput(
                grid, table, reinterpret_cast<const std::uint8_t*>(input.data()), input.size()))
                << "input " << inputs;
        }
    }
}

} // namespace
