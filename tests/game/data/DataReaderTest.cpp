/*
 * Feeds small CSV texts to the table reader and checks the rows, keyed tables, groups and problem
 * reports that come back. Text becomes records first, mostly through Load; LoadTable,
 * LoadTableList and KeyRows then index those records by a named column. Conversion failures are
 * checked both as log warnings and as collected TableProblem entries, so a LogCapture has to exist
 * before the call whose lines it should see. The missing-table test also moves the process-wide
 * content root and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/data/DataReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

namespace {
enum class Mood { Calm = 0, Angry = 3 };
}
// The names a mood cell may use. Matching is exact and numbers must be declared values: "Calm" and
// "3" convert, while "calm" and "2" are refused.
RB_ENUM_NAMES(Mood, {"Calm", Mood::Calm}, {"Angry", Mood::Angry})

namespace {
using engine::LogCapture;
using engine::LogLevel;
using game::DataReader;

// Except for id, each default differs from the empty value a failed conversion leaves, so the
// tests can tell a field that was never touched (speed 1.5, letter 'z') from one that was cleared
// (0, '\0').
struct Row {
    int id = 0;
    float speed = 1.5f;
    std::string name = "unset";
    char letter = 'z';
    bool on = true;
    Mood mood = Mood::Angry;
    std::vector<int> list{9};
    // Only names bound here can receive a column. A header name that is not among them is reported
    // once and its cells are skipped.
    static void DeclareFields(engine::reflect::RecordBuilder<Row>& f) {
        f.Field("id", &Row::id).Field("speed", &Row::speed).Field("name", &Row::name);
        f.Field("letter", &Row::letter).Field("on", &Row::on).Field("mood", &Row::mood).Field("list", &Row::list);
    }
};

// Returns the records alone and drops the line numbers kept beside them. Tests that need those
// lines, such as the duplicate-key report, call LoadRowsFromText directly.
std::vector<Row> Load(std::string_view text, std::vector<game::TableProblem>* problems = nullptr) {
    return DataReader::LoadRowsFromText<Row>(text, "T.csv", problems).records;
}

TEST(DataReader, NotesAnywhereAndMarkerRules) {
    // The first line whose first cell is a marker is the header, so both note lines above it are
    // skipped. After it the same cell decides what is data: the note and the empty marker drop
    // out, while "**" with blanks around it counts, which leaves ids 1 and 4.
    auto rows = Load(
        "These notes explain the columns, in any language\n"
        "\xE5\x88\x97,\xE8\xAF\xB4\xE6\x98\x8E\n"
        "*,id,name\n"
        "*,1,first\n"
        "a note between rows,2,ignored\n"
        ",3,empty marker is ignored\n"
        "  **  ,4,marker with blanks\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].name, "first");
    EXPECT_EQ(rows[1].id, 4);
}

TEST(DataReader, EmptyCellsKeepDefaultsAndUnknownColumnsAreIgnored) {
    std::vector<game::TableProblem> problems;
    // The header's last cell is empty and brings no report; only "nosuch" does. That problem is
    // placed on row 1, the header, and not on the data row holding the x.
    auto rows = Load("*,id,nosuch,name,\n*,7,x,,\n", &problems);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 7);
    EXPECT_EQ(rows[0].name, "unset");
    EXPECT_FLOAT_EQ(rows[0].speed, 1.5f) << "no column: default";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(), "T.csv: row 1, column nosuch: names no field of Row; column ignored");
}

// One cell to convert. The name becomes the test's suffix, so it must be unique and made of
// letters and digits.
struct ConvCase {
    const char* name;
    const char* column;
    const char* cell;
    const char* warning;  // empty: converts
};

class Conversions : public ::testing::TestWithParam<ConvCase> {};

TEST_P(Conversions, ConvertOrWarnAndClear) {
    const ConvCase& c = GetParam();
    LogCapture log;
    // The cell is quoted so that "2,25" stays one cell instead of spilling into a further column.
    // The 5 in the first column after the marker is the text that returns as "ID 5" in the
    // warnings.
    std::string text = std::string("*,name,") + c.column + "\n*,5,\"" + c.cell + "\"\n";
    auto rows = Load(text);
    ASSERT_EQ(rows.size(), 1u);
    auto warnings = log.Lines(LogLevel::Warning);
    if (*c.warning == 0) {
        // The streamed warnings[0] is evaluated only when the expectation fails, and then the list
        // holds at least one line.
        EXPECT_TRUE(warnings.empty()) << warnings[0];
    } else {
        // One line: placed like every table problem, ending in the old form.
        ASSERT_EQ(warnings.size(), 1u);
        // Row 2 is the data line, as the header counts as row 1. The start and the end of the
        // warning are compared separately, so the type name between them is left open.
        const std::string place = std::string("T.csv: row 2, column ") + c.column + ": \"" + c.cell + "\" is not a valid ";
        EXPECT_EQ(warnings[0].rfind(place, 0), 0u) << warnings[0];
        EXPECT_EQ(warnings[0].substr(warnings[0].size() - std::strlen(c.warning)), c.warning) << warnings[0];
    }
}

// 99999999999 is above the int limit of 2147483647 and counts as a failed conversion rather than
// being cut down. The enum warnings end after the value, without the ID part the others carry.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversions,
    ::testing::Values(ConvCase{"IntWithBlanksAndSign", "id", " -12 ", ""},
                      ConvCase{"IntPlus", "id", "+3", ""},
                      ConvCase{"IntFraction", "id", "1.5", " fieldinfo=id fieldinfoValue=1.5  ID 5"},
                      ConvCase{"IntOverflow", "id", "99999999999", " fieldinfo=id fieldinfoValue=99999999999  ID 5"},
                      ConvCase{"Float", "speed", "2.25", ""},
                      ConvCase{"FloatComma", "speed", "2,25", " fieldinfo=speed fieldinfoValue=2,25  ID 5"},
                      ConvCase{"FloatNan", "speed", "nan", " fieldinfo=speed fieldinfoValue=nan  ID 5"},
                      ConvCase{"Char", "letter", "+", ""},
                      ConvCase{"CharTwo", "letter", "ab", " fieldinfo=letter fieldinfoValue=ab  ID 5"},
                      ConvCase{"BoolAnyCase", "on", "fALSe", ""},
                      ConvCase{"BoolNumber", "on", "1", " fieldinfo=on fieldinfoValue=1  ID 5"},
                      ConvCase{"EnumName", "mood", "Calm", ""},
                      ConvCase{"EnumNumber", "mood", "3", ""},
                      ConvCase{"EnumWrongCase", "mood", "calm", " fieldinfo=mood fieldinfoValue=calm"},
                      ConvCase{"EnumUndeclaredNumber", "mood", "2", " fieldinfo=mood fieldinfoValue=2"},
                      ConvCase{"ListColumn", "list", "1/2", " fieldinfo=list fieldinfoValue=1/2  ID 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataReader, ConvertedValuesAndClearedFields) {
    LogCapture log;
    // The first row converts throughout, its quotes keeping the comma inside "a, b". In the second
    // each filled cell fails, while its empty name cell is no failure and keeps "unset".
    auto rows = Load(
        "*,id,speed,name,letter,on,mood,list\n"
        "*,1,-0.5,\"a, b\",+,TRUE,Calm,\n"
        "*,x,bad,,ab,yes,Sad,1\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_FLOAT_EQ(rows[0].speed, -0.5f);
    EXPECT_EQ(rows[0].name, "a, b");
    EXPECT_EQ(rows[0].letter, '+');
    EXPECT_TRUE(rows[0].on);
    EXPECT_EQ(rows[0].mood, Mood::Calm);
    EXPECT_EQ(rows[0].list, std::vector<int>{9}) << "empty cell keeps the default";
    // Failed conversions clear the field to its empty value.
    EXPECT_EQ(rows[1].id, 0);
    EXPECT_EQ(rows[1].speed, 0.0f);
    EXPECT_EQ(rows[1].name, "unset");
    EXPECT_EQ(rows[1].letter, '\0');
    EXPECT_FALSE(rows[1].on);
    // Calm has the value 0, which is what a cleared enum holds; the default, Angry, would show
    // that nothing was cleared.
    EXPECT_EQ(rows[1].mood, Mood::Calm);
    EXPECT_TRUE(rows[1].list.empty());
    // The ID is the raw cell text, so it still reads "x" although that cell did not convert to an
    // int.
    EXPECT_TRUE(log.Contains(" fieldinfo=letter fieldinfoValue=ab  ID x", LogLevel::Warning));
}

TEST(DataReader, DuplicateKeysKeepTheFirstAndLogFourLines) {
    auto list = Load("*,id,name\n*,1,a\n*,2,b\n*,1,c\n");
    // Starts after Load, so the four entries counted below come from LoadTable alone.
    LogCapture log;
    auto dic = DataReader::LoadTable<int, Row>(list, "id");
    ASSERT_TRUE(dic);
    EXPECT_EQ(dic->Count(), 2u);
    EXPECT_EQ(dic->Find(1)->name, "a");
    ASSERT_EQ(log.Entries().size(), 4u);
    std::vector<std::pair<LogLevel, std::string>> got;
    for (auto& e : log.Entries()) got.emplace_back(e.level, e.text);
    // Compared as a whole sequence: levels, texts and order all have to match for the single
    // duplicate.
    EXPECT_EQ(got, (std::vector<std::pair<LogLevel, std::string>>{
                       {LogLevel::Info, "id id"}, {LogLevel::Info, "Row"}, {LogLevel::Info, "2"}, {LogLevel::Error, "1"}}));
}

TEST(DataReader, KeyedTablesEnumerateInFileOrderAndGroup) {
    auto list = Load("*,id,name\n*,30,a\n*,10,b\n*,20,c\n*,10,d\n");
    {
        // Key 10 occurs twice, so this call logs. The inner scope ends that capture before the one
        // that must stay empty begins.
        LogCapture quiet;
        auto dic = DataReader::LoadTable<int, Row>(list, "id");
        // Keys come in order of first appearance, not sorted: 30, 10, 20.
        EXPECT_EQ(dic->Keys(), (std::vector<int>{30, 10, 20}));
        std::vector<std::string> names;
        for (auto& [k, r] : *dic) names.push_back(r.name);
        EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    }
    // Grouping keeps the rows a keyed table drops: key 10 holds both b and d. An absent key gives
    // a null pointer, not an empty list.
    auto groups = DataReader::LoadTableList<int, Row>(list, "id");
    EXPECT_EQ(groups.Keys(), (std::vector<int>{30, 10, 20}));
    ASSERT_NE(DataReader::GetTableList(&groups, 10), nullptr);
    EXPECT_EQ(DataReader::GetTableList(&groups, 10)->size(), 2u);
    EXPECT_EQ(DataReader::GetTableList(&groups, 99), nullptr);

    LogCapture log;
    auto byName = DataReader::LoadTable<std::string, Row>(list, "name");
    EXPECT_EQ(byName->Find("d")->id, 10);
    // The result is an existing but empty table, so it can be dereferenced. The extra parentheses
    // keep the comma in the template arguments from splitting the macro's argument.
    EXPECT_TRUE((DataReader::LoadTable<int, Row>(list, "nosuch")->Empty()));
    EXPECT_TRUE((DataReader::LoadTableList<int, Row>(list, "nosuch").Empty()));
    EXPECT_TRUE(log.Entries().empty()) << "a key column that is no field is silent";
}

TEST(DataReader, MissingTableAndMissingHeader) {
    rbtest::TempDir dir;
    engine::Resources::SetContentRoot(dir.Path().string());
    rbtest::WriteFile(dir.Path() / "DataTable/NoHeader.csv", "just notes\nmore notes\n");
    LogCapture log;
    // A missing file gives no result at all, whereas the file without a header further down gives
    // a result with no rows. Callers can tell the two apart.
    EXPECT_FALSE(DataReader::LoadImportData<Row>("Nope"));
    EXPECT_TRUE(log.Contains("load data file error = Nope", LogLevel::Warning));
    EXPECT_FALSE((DataReader::LoadTable<int, Row>("Nope", "id")));
    // The grouped form is returned by value, so a missing table shows as an empty one here, not as
    // null.
    EXPECT_TRUE((DataReader::LoadTableList<int, Row>("Nope", "id").Empty()));
    Row* none = DataReader::GetTableRow<int, Row>(nullptr, 1);
    EXPECT_EQ(none, nullptr);

    std::vector<game::TableProblem> problems;
    auto empty = DataReader::LoadImportData<Row>("NoHeader", &problems);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, dir.Path().string() + "/DataTable/NoHeader.csv");
    EXPECT_NE(problems[0].message.find("no header row"), std::string::npos);
    // The root is shared by the whole process; left as it was, later tests would look in the
    // temporary folder.
    engine::Resources::SetContentRoot("content");
}

TEST(DataReader, ProblemsNameFileRowAndColumn) {
    LogCapture log;
    std::vector<game::TableProblem> problems;
    // Rows are counted as lines of the text, from 1, with notes and blank lines included: the
    // header is row 2 and "fast" is on row 4. The header's 2 columns leave out the marker, so
    // "extra" is the one cell beyond them.
    Load("note\n*,id,speed\n\n*,1,fast\n*,2,1,extra\n", &problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].ToString(), "T.csv: row 4, column speed: \"fast\" is not a valid float; field cleared");
    EXPECT_EQ(problems[1].ToString(), "T.csv: row 5: 1 filled cell(s) beyond the header's 2 columns are ignored");

    auto list = DataReader::LoadRowsFromText<Row>("*,id\n*,1\n*,1\n", "K.csv");
    problems.clear();
    // Takes the whole load result, since its line numbers are what let the report name both row 3
    // and row 2.
    DataReader::KeyRows<int, Row>(list, "id", "K.csv", &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(), "K.csv: row 3, column id: duplicate key 1 (first on row 2); this row is ignored");
}

TEST(DataReader, ByteOrderMarkStaysOnTheUnboundMarkerCell) {
    // The three mark bytes stay in front of the first "*", and that cell must still pass as a
    // marker, or the header would be missed. No field is bound to it, so the id column is
    // unaffected.
    auto rows = Load("\xEF\xBB\xBF*,id\n*,4\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 4);
}
}  // namespace
