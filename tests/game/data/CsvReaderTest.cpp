/*
 * Pins how CSV text becomes rows and cells, which oddities are noted, which line a row is said to
 * start on, and how broken UTF-8 is replaced. Most cases are a table of text and expected rows,
 * run through one helper that reads until the reader has no row left and copies the cells each
 * time, since the next read refills them.
 */
#include <gtest/gtest.h>

#include "game/data/CsvReader.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

Rows ReadAll(std::string_view text, std::vector<std::string>* notes = nullptr) {
    game::CsvReader r(text);
    Rows rows;
    while (r.ReadRow()) {
        rows.push_back(r.Cells());
        if (notes) notes->insert(notes->end(), r.RowNotes().begin(), r.RowNotes().end());
    }
    // The last, failed read can leave notes too: a quote that is never closed yields no row, so
    // its note would be lost without this line.
    if (notes) notes->insert(notes->end(), r.RowNotes().begin(), r.RowNotes().end());
    return rows;
}

struct RowCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    Rows rows;
};

class CsvRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(CsvRows, SplitsCells) {
    const RowCase& c = GetParam();
    EXPECT_EQ(ReadAll(c.text), c.rows);
}

// Inside quotes a CR LF turns into two line feeds, so "ab", CR LF, "cd" reads as "ab\n\ncd", while
// a plain LF stays one. The "\xFF" "a" literal is split because a hex escape would otherwise
// swallow the "a".
INSTANTIATE_TEST_SUITE_P(
    Rules, CsvRows,
    ::testing::Values(
        RowCase{"PlainCells", "a,b,c", {{"a", "b", "c"}}},
        RowCase{"QuotedCellWithComma", "a,\"b,c\",d", {{"a", "b,c", "d"}}},
        RowCase{"DoubledQuotes", "\"\"\"hi\"\"\"", {{"\"hi\""}}},
        RowCase{"DoubledQuotesMidCell", "\"say \"\"hi\"\" now\",x", {{"say \"hi\" now", "x"}}},
        RowCase{"QuotedAcrossLinesLF", "\"ab\ncd\",e\nf,g\n", {{"ab\ncd", "e"}, {"f", "g"}}},
        RowCase{"QuotedAcrossLinesCRLF", "\"ab\r\ncd\",e\r\nf,g\r\n", {{"ab\n\ncd", "e"}, {"f", "g"}}},
        RowCase{"QuotedAcrossThreeLines", "\"a\nb\nc\"", {{"a\nb\nc"}}},
        RowCase{"BackslashN", "a\\nb,\"c\\nd\"", {{"a\nb", "c\nd"}}},
        RowCase{"TrailingComma", "1,2,", {{"1", "2", ""}}},
        RowCase{"EmptyCells", ",,x", {{"", "", "x"}}},
        RowCase{"QuotedThenTrailingComma", "\"x\",", {{"x", ""}}},
        RowCase{"LoneOpeningQuoteAtLineEnd", "a,\"", {{"a", ""}}},
        RowCase{"BlankLinesAndLeadingTabsVanish", "\n\n\t\ta,b\r\n\r\n\tc", {{"a", "b"}, {"c"}}},
        RowCase{"CarriageReturnOnly", "a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
        RowCase{"HighBytesAtRowStartAreKept", "\xC3\xA9t\xC3\xA9,x\n\xE2\x9C\x93", {{"\xC3\xA9t\xC3\xA9", "x"}, {"\xE2\x9C\x93"}}},
        RowCase{"InvalidUtf8BecomesReplacement", "\xFF" "a,\xC3", {{"\xEF\xBF\xBD" "a", "\xEF\xBF\xBD"}}},
        RowCase{"TextBeforeOpeningQuoteDropped", "ab\"cd\",e", {{"cd", "e"}}},
        RowCase{"TextAfterClosingQuoteJoined", "\"ab\"cd,e", {{"abcd", "e"}}},
        RowCase{"UnclosedQuoteAtEndDropsRow", "a,b\n\"open,\nstill", {{"a", "b"}}},
        RowCase{"UnclosedQuoteCRLFAtEndDropsRow", "a\r\n\"open\r\n", {{"a"}}},
        RowCase{"Empty", "", {}},
        RowCase{"OnlyControlBytes", "\r\n\t\x01\x1f", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReader, ReportsOdditiesAndRowLines) {
    std::vector<std::string> notes;
    ReadAll("\"ab\"cd,e", &notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("closing quote"), std::string::npos);

    notes.clear();
    ReadAll("\"never closed\nmore", &notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("not closed"), std::string::npos);

    // Lines count LF, CR LF and lone CR alike; a row spanning lines reports its first.
    game::CsvReader r("note\r\n\r\n\"a\nb\",c\rx\ny");
    std::vector<int> lines;
    while (r.ReadRow()) lines.push_back(r.RowLine());
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 5, 6}));
}

TEST(CsvReader, CellsAreRefilledPerRow) {
    game::CsvReader r("a,b,c\nd");
    ASSERT_TRUE(r.ReadRow());
    EXPECT_EQ(r.Cells().size(), 3u);
    ASSERT_TRUE(r.ReadRow());
    // The second row is shorter than the first, so leftover cells would show here.
    EXPECT_EQ(r.Cells(), (std::vector<std::string>{"d"}));
    EXPECT_FALSE(r.ReadRow());
    EXPECT_FALSE(r.HasMore());
}

TEST(SanitizeUtf8, KeepsValidAndReplacesInvalidSequences) {
    EXPECT_EQ(game::SanitizeUtf8("plain"), "plain");
    EXPECT_EQ(game::SanitizeUtf8("\xF0\x9F\x94\xA7"), "\xF0\x9F\x94\xA7");       // 4-byte character
    // Each byte of the encoded surrogate is replaced by itself, three in all, whereas the
    // truncated but well begun sequence below gives a single replacement.
    EXPECT_EQ(game::SanitizeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(game::SanitizeUtf8("\xE2\x9C"), "\xEF\xBF\xBD");                    // truncated at end
    EXPECT_EQ(game::SanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");        // overlong
}
}  // namespace
