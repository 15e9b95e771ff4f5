// Faulty prefabs: each fault is reported once with file and JSON path, the
// rest of the prefab still loads, and nothing crashes.
#include <gtest/gtest.h>

#include <fstream>

#include "TestComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefab/FieldCodec.h"
#include "engine/prefab/Prefab.h"
#include "engine/resources/ContentProblems.h"
#include "tests/support/TempDir.h"

namespace {
// One row of the table: a label, a prefab with a single fault, and the report it must cause. The
// place is a JSON path with list indexes from 0, so /children/0/components/1/type is the type of
// the first child's second component.
struct Fault {
    // Printed as the trace of a failing row, and compared by text for the missing nested prefab,
    // so renaming that label changes how its row is checked.
    const char* what;
    const char* text;      // the prefab
    const char* expected;  // the one problem line, after "f.json: "
};

// Every case keeps a healthy "Body" child with a Panel, which must survive the fault.
const Fault kFaults[] = {
    {"wrong field type", R"({"components": [{"type": "Assembly", "fields": {"count": "three"}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/count: expected a whole number, found a text"},
    {"fraction for an integer", R"({"components": [{"type": "Assembly", "fields": {"count": 2.5}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/count: expected a whole number, found 2.5"},
    {"number out of range", R"({"components": [{"type": "Assembly", "fields": {"small": 300}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/small: 300 is out of range (0..255)"},
    {"integer beyond 32 bits", R"({"components": [{"type": "Assembly", "fields": {"count": 4294967296}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/count: 4294967296 is out of range (-2147483648..2147483647)"},
    {"float out of range", R"({"components": [{"type": "Assembly", "fields": {"v3": [0, 1e39, 0]}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/v3/1: 1e+39 is out of range for a float"},
    {"unknown component", R"({"children": [{"name": "Body", "components": [{"type": "Panel"}, {"type": "Screww"}]}]})",
     "/children/0/components/1/type: unknown component type \"Screww\""},
    {"unknown field", R"({"children": [{"name": "Body", "components": [{"type": "Panel", "fields": {"slott": "Part01"}}]}]})",
     "/children/0/components/0/fields/slott: Panel has no field \"slott\" (fields: slot)"},
    {"enumeration by a wrong name", R"({"children": [{"name": "Body", "components": [{"type": "Panel", "fields": {"slot": "Part99"}}]}]})",
     "/children/0/components/0/fields/slot: \"Part99\" is not a value of ptest::Slot (values: None, Part01, Part02, Part03)"},
    {"dangling reference", R"({"components": [{"type": "Assembly", "fields": {"target": "Body/Dor"}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/target: no object at \"Body/Dor\": \"Body\" has no child \"Dor\""},
    {"reference to a missing component", R"({"components": [{"type": "Assembly", "fields": {"nodes": [{"value": {"onOffList": ["Body"]}}]}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/nodes/0/value/onOffList/0: the object \"Body\" has no Fastener component"},
    {"component index past the last", R"({"components": [{"type": "Assembly", "fields": {"panel": "Body#1"}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/panel: the object \"Body\" has only 1 Panel component"},
    {"ambiguous path", R"({"components": [{"type": "Assembly", "fields": {"target": "Body"}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}, {"name": "Body"}]})",
     "/components/0/fields/target: the path \"Body\" is ambiguous: \"f\" has 2 children named \"Body\""},
    {"reference of the wrong kind", R"({"components": [{"type": "Assembly", "fields": {"target": 3}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/target: expected the path of an object inside the prefab or null, found 3"},
    {"missing resource", R"({"components": [{"type": "Assembly", "fields": {"curve": "Curves/Nope"}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/curve: cannot load Resource<Curve> \"Curves/Nope\": no curve file"},
    {"resource path leaving the content folder", R"({"components": [{"type": "Assembly", "fields": {"curve": "../secret"}}], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/components/0/fields/curve: cannot load Resource<Curve> \"../secret\": resource path \"../secret\" must be relative and stay inside the content folder"},
    {"unknown node key", R"({"chidlren": [], "children": [{"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/chidlren: unknown key \"chidlren\" (keys: name, transform, active, layer, components, children, prefab, comment, mesh, material, materials, collider)"},
    {"layer out of range", R"({"children": [{"name": "Body", "layer": 32, "components": [{"type": "Panel"}]}]})",
     "/children/0/layer: layer 32 is out of range (0..31)"},
    {"child that is not an object", R"({"children": [7, {"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/children/0: expected an object describing a game object"},
    {"missing nested prefab", R"({"children": [{"prefab": "Parts/None"}, {"name": "Body", "components": [{"type": "Panel"}]}]})",
     "/children/0/prefab: cannot load prefab \"Parts/None\": no prefab \"Parts/None\" under "},
    {"fields on a type without declarations", R"({"children": [{"name": "Body", "components": [{"type": "Panel"}, {"type": "Marker", "fields": {"a": 1}}]}]})",
     "/children/0/components/1/fields: Marker declares no fields"},
    {"transform with a wrong size", R"({"children": [{"name": "Body", "transform": {"position": [1, 2]}, "components": [{"type": "Panel"}]}]})",
     "/children/0/transform/position: expected a Vector3 as a list of 3 numbers, found [1,2]"},
};

// The members are built before SetUp and destroyed after TearDown, so dir is alive for as long as
// the content root points to it.
class Problems : public ::testing::Test {
protected:
    void SetUp() override {
        ptest::RegisterTestComponents();
        engine::Resources::SetContentRoot(dir.Path().string());
    }
    // The content root is static, so it is put back for later tests; TearDown runs even when a
    // fatal assertion ends the test early.
    void TearDown() override { engine::Resources::SetContentRoot("content"); }
    rbtest::TempDir dir;
    engine::World world;
};
}  // namespace

TEST_F(Problems, EachFaultIsReportedWithFileAndPlaceAndTheRestLoads) {
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.what);
        engine::ContentProblemCapture capture;
        auto p = engine::Prefab::Parse(f.text, "f.json", "f");
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(capture.Problems().size(), 1u) << capture.Lines()[0] << (capture.Lines().size() > 1 ? "\n" + capture.Lines()[1] : "");
        std::string line = capture.Lines()[0];
        std::string expected = std::string("f.json: ") + f.expected;
        // For this row the table's text ends with "under ", while the real message may go on.
        // Cutting the line to the expected length compares just the beginning; substr stops at the
        // end of a shorter line, which then fails to match.
        if (std::string(f.what) == "missing nested prefab") line = line.substr(0, expected.size());
        EXPECT_EQ(line, expected);
        EXPECT_EQ(p->ProblemCount(), 1);
        engine::GameObject* go = p->Instantiate(world);
        ASSERT_NE(go, nullptr);
        ASSERT_NE(go->FindChild("Body"), nullptr);
        // The row with the ambiguous path has two children named Body and the Panel is on the
        // first, so this also relies on FindChild returning the first match.
        EXPECT_NE(go->FindChild("Body")->GetComponent<ptest::Panel>(), nullptr);
    }
}

TEST_F(Problems, MalformedJsonNamesLineAndColumnAndYieldsNoPrefab) {
    engine::ContentProblemCapture capture;
    // The third line is two spaces, the key with its colon in columns 3 to 13, a space, the
    // opening bracket in column 15 and the stray brace in column 16. Lines and columns count from
    // 1.
    EXPECT_EQ(engine::Prefab::Parse("{\n  \"name\": \"A\",\n  \"children\": [}\n", "bad.json", "bad"), nullptr);
    ASSERT_EQ(capture.Problems().size(), 1u);
    EXPECT_EQ(capture.Problems()[0].file, "bad.json");
    // Text that cannot be parsed has no tree to point into, so the place is a line and column
    // instead of a JSON path.
    EXPECT_EQ(capture.Problems()[0].place, "line 3, column 16");
    // rfind with position 0 can match at the start alone, so this tests for the prefix and leaves
    // the parser's own wording open.
    EXPECT_EQ(capture.Problems()[0].message.rfind("malformed JSON: ", 0), 0u) << capture.Problems()[0].message;
    // A number too large for any type is malformed too, not a crash.
    capture.Clear();
    // 1e392 is beyond the largest double, about 1.8e308, so parsing fails and no prefab results.
    // The table's 1e39 fits a double but not a float; that is a fault of one field, and the prefab
    // still loads. Column 25 is where the number begins.
    EXPECT_EQ(engine::Prefab::Parse("{\"transform\": {\"scale\": 1e392}}", "big.json", "big"), nullptr);
    ASSERT_EQ(capture.Problems().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], "big.json: line 1, column 25: malformed JSON: number overflow parsing '1e392'");
}

TEST_F(Problems, ARepeatedKeyIsReportedAtItsPlaceAndTheLaterValueWins) {
    engine::ContentProblemCapture capture;
    auto p = engine::Prefab::Parse(
        R"({"name": "A", "children": [{"name": "B"}, {"name": "C", "name": "D", "children": [], "children": []}], "name": "E"})",
        "dup.json", "dup");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> places;
    for (auto& problem : capture.Problems()) places.push_back(problem.place);
    // The order is that of the text: the repeated name and children of the second child come
    // before the root's repeated name, which stands last.
    EXPECT_EQ(places, (std::vector<std::string>{"/children/1/name", "/children/1/children", "/name"}));
    EXPECT_EQ(capture.Lines()[0], "dup.json: /children/1/name: duplicate key \"name\": the later value is used");
    engine::World world;
    engine::GameObject* go = p->Instantiate(world);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Name(), "E");
    EXPECT_NE(go->FindChild("D"), nullptr);
}

TEST_F(Problems, APrefabThatIncludesItselfIsRefusedAtTheClosingReference) {
    std::ofstream(dir.File("A.json")) << R"({"children": [{"prefab": "B"}, {"name": "Own"}]})";
    std::ofstream(dir.File("B.json")) << R"({"children": [{"name": "X"}, {"prefab": "A"}]})";
    engine::ContentProblemCapture capture;
    auto a = engine::Prefab::Load("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(capture.Problems().size(), 1u);
    // A is still being loaded when B asks for it, so B's second child is refused and the report
    // names B.json, where the circle closes. A's own reference to B is not a second problem.
    EXPECT_EQ(capture.Lines()[0], dir.File("B.json") + ": /children/1/prefab: prefab \"A\" includes itself: A -> B -> A");
    engine::GameObject* go = a->Instantiate(world);
    // Neither B.json nor the node that includes it gives a name, so the object is called B after
    // the prefab. X comes from the same file as the refused child and must survive.
    EXPECT_NE(go->FindChild("B/X"), nullptr);
    EXPECT_NE(go->FindChild("Own"), nullptr);
    // Self-inclusion directly, too.
    std::ofstream(dir.File("C.json")) << R"({"children": [{"prefab": "C"}]})";
    capture.Clear();
    EXPECT_NE(engine::Prefab::Load("C"), nullptr);
    ASSERT_EQ(capture.Problems().size(), 1u);
    EXPECT_EQ(capture.Problems()[0].message, "prefab \"C\" includes itself: C -> C");
}

TEST_F(Problems, MissingPrefabIsLoggedAndGivesNoObject) {
    engine::LogCapture log;
    // This static form takes no world and gives null for a missing prefab. With no problem capture
    // open, the report arrives in the log as an error.
    EXPECT_EQ(engine::Prefab::Instantiate("Nowhere/Thing"), nullptr);
    EXPECT_TRUE(log.Contains("no prefab \"Nowhere/Thing\"", engine::LogLevel::Error));
    EXPECT_EQ(engine::Prefab::Load("../outside"), nullptr);
    EXPECT_TRUE(log.Contains("must be relative", engine::LogLevel::Error));
}

TEST_F(Problems, ProblemsOutsideACaptureGoToTheErrorLog) {
    engine::LogCapture log;
    auto p = engine::Prefab::Parse(R"({"layer": "x"})", "g.json", "g");
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(log.Contains("g.json: /layer: expected a whole number, found a text", engine::LogLevel::Error));
}

namespace {
// Objects nested `levels` deep as "children", the innermost named Leaf.
std::string Chain(int levels, const std::string& leaf = R"({"name": "Leaf"})") {
    // The text grows from the inside out, and levels counts the wrappers: Chain(2) is N, N, Leaf,
    // so there are levels + 1 objects, and 0 returns the leaf unchanged. Each pass adds an object
    // and a list, so with the default leaf the JSON nests 2 * levels + 1 deep.
    std::string s = leaf;
    for (int i = 0; i < levels; ++i) s = R"({"name": "N", "children": [)" + s + "]}";
    return s;
}

// Counts the steps from go to the end of the chain by following first children: Chain(2) gives 2,
// a lone object or null gives 0. That is one less than the number of objects. In a tree with
// branches the other children are ignored.
int Depth(engine::GameObject* go) {
    int d = 0;
    while (go && !go->transform()->Children().empty()) {
        go = go->transform()->Children()[0]->gameObject();
        ++d;
    }
    return d;
}
}  // namespace

// Parsing, copying and instantiating recurse per level: a file nested deeper
// than the limit is refused with its file and place, not a stack overflow;
// one within the limit loads whole.
TEST_F(Problems, DeepNestingIsRefusedWithFileAndPlaceAndShallowerLoadsWhole) {
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    };
    // With the limit at 256, Chain(127) nests 2 * 127 + 1 = 255 levels and fits, while Chain(128)
    // makes 257 and does not. The last case nests lists inside one field value, so the limit has
    // to cover the JSON as a whole and not just children.
    const Case cases[] = {
        {"children as deep as the limit allows", Chain(engine::kMaxJsonDepth / 2 - 1), true},
        {"children one level too deep", Chain(engine::kMaxJsonDepth / 2), false},
        {"children 20,000 deep", Chain(20000), false},
        {"a field value in lists 20,000 deep",
         R"({"components": [{"type": "Assembly", "fields": {"steps": )" + std::string(20000, '[') +
             std::string(20000, ']') + "}}]}",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ContentProblemCapture capture;
        auto p = engine::Prefab::Parse(c.text, "deep.json", "deep");
        if (c.loads) {
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(capture.Problems().empty()) << capture.Lines()[0];
            engine::GameObject* go = p->Instantiate(world);
            ASSERT_NE(go, nullptr);
            EXPECT_EQ(Depth(go), engine::kMaxJsonDepth / 2 - 1) << "every level is there";
            continue;
        }
        EXPECT_EQ(p, nullptr);
        ASSERT_EQ(capture.Problems().size(), 1u);
        EXPECT_EQ(capture.Problems()[0].file, "deep.json");
        // Text refused for its depth is reported with a path, unlike malformed text, whose place
        // is a line and column. The leading slash is enough to tell the two apart.
        EXPECT_EQ(capture.Problems()[0].place.rfind("/", 0), 0u) << "a JSON path: " << capture.Problems()[0].place;
        EXPECT_NE(capture.Problems()[0].message.find("deeper than 256 levels"), std::string::npos)
            << capture.Problems()[0].message;
    }
}

// Nested prefabs add up: each file is within the limit, the tree they make is not.
TEST_F(Problems, NestedPrefabsThatMakeTheTreeTooDeepAreLeftOutAndTheRestLoads) {
    // Inner is 61 objects deep, Middle 121, Outer would be 131 (the limit is 128).
    std::ofstream(dir.File("Inner.json")) << Chain(60);
    // The leaf is replaced by a nested prefab, so Middle has its 60 wrappers plus the 61 objects
    // of Inner: 121.
    std::ofstream(dir.File("Middle.json")) << Chain(60, R"({"prefab": "Inner"})");
    // 10 wrappers plus 121 objects make 131, which is over 128. The JSON of each file stays under
    // the depth limit, so the combined tree needs a check of its own.
    std::ofstream(dir.File("Outer.json")) << Chain(10, R"({"prefab": "Middle"})");
    std::ofstream(dir.File("Top.json")) << R"({"children": [{"prefab": "Outer"}, {"name": "Own"}]})";
    engine::ContentProblemCapture capture;
    auto top = engine::Prefab::Load("Top");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(capture.Problems().size(), 1u) << capture.Lines()[0];
    // The report belongs to the file that includes Middle, since Middle is within the limit by
    // itself; Top gets no second report.
    EXPECT_EQ(capture.Problems()[0].file, dir.File("Outer.json"));
    EXPECT_NE(capture.Problems()[0].message.find("prefab \"Middle\" here makes the tree"), std::string::npos)
        << capture.Problems()[0].message;
    engine::GameObject* go = top->Instantiate(world);
    ASSERT_NE(go, nullptr);
    EXPECT_NE(go->FindChild("Own"), nullptr);
    // Middle alone is within the limit and loads whole.
    auto middle = engine::Prefab::Load("Middle");
    ASSERT_NE(middle, nullptr);
    // 121 objects give 120 steps. Being refused inside Outer must not leave Middle shortened or
    // unusable by itself.
    EXPECT_EQ(Depth(middle->Instantiate(world)), 120);
}
