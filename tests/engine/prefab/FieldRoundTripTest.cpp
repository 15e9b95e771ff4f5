// Every kind of declared field survives prefab text -> instance -> prefab text.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"
#include "TestComponents.h"
#include "engine/core/World.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/PrefabDump.h"
#include "engine/resources/ContentProblems.h"

using engine::Json;

namespace {
// Sends field values through a parsed prefab and a live instance and back to Json. The temporary
// folder serves as the content root, so the curve named "Ease" is found in the Ease.curve written
// by SetUp.
class FieldRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before any Parse, because the prefab names its components by their
        // registered types.
        ptest::RegisterTestComponents();
        std::ofstream(dir.File("Ease.curve")) << "0 0.5 1";
        engine::Resources::SetContentRoot(dir.Path().string());
    }
    void TearDown() override { engine::Resources::SetContentRoot("content"); }

    // Parses a prefab whose root carries one Assembly with these fields and
    // returns the fields written back from an instance.
    Json RoundTrip(const Json& fields, std::vector<std::string>* problems = nullptr) {
        // Panel stands before Assembly on the root, so problems in the tested fields are reported
        // under /components/1. The children give references something to find: A holds a Clip, B
        // holds a Fastener and a Panel, and C is reached as "B/C".
        Json prefab = {{"name", "Root"},
                       {"components", Json::array({{{"type", "Panel"}}, {{"type", "Assembly"}, {"fields", fields}}})},
                       {"children", Json::array({{{"name", "A"}, {"components", Json::array({{{"type", "Clip"}}})}},
                                                 {{"name", "B"},
                                                  {"components", Json::array({{{"type", "Fastener"}}, {{"type", "Panel"}}})},
                                                  {"children", Json::array({{{"name", "C"}}})}}})}};
        // Must exist before Parse to catch what it reports. The lines are copied out before
        // Instantiate, so the caller sees only the problems found while parsing.
        engine::ContentProblemCapture capture;
        auto p = engine::Prefab::Parse(prefab.dump(), "rt.json", "rt");
        if (problems) *problems = capture.Lines();
        // A null Json stands for a prefab that did not parse, and likewise for an instance without
        // an Assembly. Callers can tell it from real fields with is_object.
        if (!p) return nullptr;
        engine::GameObject* go = p->Instantiate(world);
        auto* a = go->GetComponent<ptest::Assembly>();
        return a ? engine::WriteComponentFields(*a, *go) : Json(nullptr);
    }

    rbtest::TempDir dir;
    engine::World world;
};
}  // namespace

TEST_F(FieldRoundTrip, EveryFieldKindComesBackAsWritten) {
    // The values sit at awkward edges: 255 is the largest value of an unsigned byte, and
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so it survives only if it is never
    // turned into one. The title has a character beyond ASCII and escaped quotes.
    Json fields = Json::parse(R"({
        "count": -7, "small": 255, "big": 9007199254740993, "speed": 0.1, "flag": true, "title": "Wäsche \"1\"",
        "letter": "z", "slot": "Part03",
        "v2": [1.5, -2], "v3": [0.25, 1e-05, 3], "v4": [1, 2, 3, 4], "tint": [0.5, 0.25, 1, 0.75],
        "turn": [0, 0.7071068, 0, 0.7071068],
        "ids": [3, 1, 2], "flags": [true, false, true], "steps": [[1], [], [2, 3]], "slots": ["None", "Part01"],
        "nodes": [
            {"key": 4, "value": {"onOffList": ["A", "B"], "mPart": "B", "partNodeID": 0}},
            {"key": 5, "value": {"onOffList": [], "mPart": null, "partNodeID": 9}}
        ],
        "target": "B/C", "pivot": "", "items": ["A", null, "B/C"], "panel": "", "curve": "Ease"
    })");
    std::vector<std::string> problems;
    Json back = RoundTrip(fields, &problems);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Numbers compare by value: a float field writes 3 back as 3.0.
    EXPECT_EQ(back, fields) << back.dump(2);
}

TEST_F(FieldRoundTrip, DesignerFormsReadAsTheirCanonicalValue) {
    struct Case {
        const char* field;
        Json written;
        Json canonical;
    };
    // In "#FF000080" the last pair is alpha: 0x80 is 128, and 128/255 = 0.5019608. A tint of three
    // numbers gets alpha 1. Three numbers for turn are angles in degrees: 90 about y becomes sin
    // 45 and cos 45, both about 0.7071. The root itself is written back as "", whether it was
    // given as "." or, for its first Panel, as "#0".
    const Case cases[] = {
        {"tint", "#FF000080", Json::array({1, 0, 0, 0.5019608})},
        {"tint", Json::array({1, 0.5, 0}), Json::array({1, 0.5, 0, 1})},
        {"turn", Json::array({0, 90, 0}), Json::array({0, 0.70710677, 0, 0.70710677})},
        {"count", 3.0, 3},
        {"letter", "é", "é"},
        {"panel", "#0", ""},
        {"target", ".", ""},
        {"items", Json::array({"B/C", "."}), Json::array({"B/C", ""})},
    };
    for (const Case& c : cases) {
        // Sets one field at a time, and only that field is compared below, since the result also
        // carries the Assembly's other fields.
        Json back = RoundTrip({{c.field, c.written}});
        ASSERT_TRUE(back.is_object()) << c.field;
        if (std::string(c.field) == "letter") {
            // A char holds one byte: characters beyond it are refused, not mangled.
            std::vector<std::string> problems;
            // Runs again, this time with the problem list. "é" takes two bytes in UTF-8, so it is
            // refused, and the canonical value in the table is not used for this case.
            RoundTrip({{c.field, c.written}}, &problems);
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0], "rt.json: /components/1/fields/letter: the character \"é\" does not fit in char");
            continue;
        }
        EXPECT_EQ(back[c.field], c.canonical) << c.field << " read back as " << back[c.field].dump() << " written as " << c.written.dump();
    }
}

TEST_F(FieldRoundTrip, ComponentReferencesPickByTypeAndIndex) {
    // "B" holds a Fastener then a Panel; "A" holds a Clip, which is a Fastener.
    Json back = RoundTrip(Json::parse(R"({"nodes": [{"key": 1, "value": {"onOffList": ["A", "B", "A#0"], "mPart": "B"}}]})"));
    // "A#0" picks the first match by index and comes back as plain "A", the shorter form for the
    // same component. Comparing the dumped text pins the order and the spelling of each reference.
    EXPECT_EQ(back["nodes"][0]["value"]["onOffList"].dump(), R"(["A","B","A"])");
    EXPECT_EQ(back["nodes"][0]["value"]["mPart"], "B");
}
