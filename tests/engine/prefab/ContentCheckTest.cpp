// The content check over a folder: the real content passes, and faults seeded
// into a copy of the sample are each reported at their exact place.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/prefab/ContentCheck.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// Returns the whole file as one string. A file that can't be opened gives an empty string, which
// Seed then reports as text not found.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// The temporary stream closes at the end of the statement, so the text is in the file before
// anything reads it back. Old contents are replaced.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
// Replaces the one occurrence of from; fails the test when it is not there exactly once.
void Seed(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = Read(p);
    size_t at = text.find(from);
    // A failed ASSERT leaves only this function, before the write: the file stays as it was and
    // the calling test goes on, already marked as failed.
    ASSERT_NE(at, std::string::npos) << from;
    // Searching again from at + 1 finds a second match, even one overlapping the first. With two
    // matches the fault could land at another place than the expected path names.
    ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from;
    Write(p, text.replace(at, from.size(), to));
}

// code is the program's exit status, or -1 when it could not be started or did not exit normally;
// out is its standard output only.
struct Outcome {
    int code;
    std::string out;
};
Outcome RepairBench(const std::string& args) {
    // The command runs through the shell, which drops standard error, so log output there can't
    // disturb the exact comparisons of out.
    std::string cmd = std::string(RB_BINARY_DIR) + "/app/repair-bench " + args + " 2>/dev/null";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // pclose waits for the program and returns a wait status, not an exit code. WEXITSTATUS has a
    // meaning only if WIFEXITED holds, so an end by signal becomes -1.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ContentCheckTest : public ::testing::Test {
protected:
    // Works on a copy in a temporary folder, so the seeded faults never reach the source tree.
    // Only Sample is copied; a test that needs more content adds it itself.
    void SetUp() override {
        content = tmp.Path() / "content";
        fs::create_directories(content);
        fs::copy(fs::path(RB_SOURCE_DIR) / "content/Sample", content / "Sample", fs::copy_options::recursive);
    }
    // The content root is shared by the whole process, so it goes back to "content" for the tests
    // that follow.
    void TearDown() override { engine::Resources::SetContentRoot("content"); }
    rbtest::TempDir tmp;
    fs::path content;
};
}  // namespace

TEST_F(ContentCheckTest, SeededFaultsAreReportedAtTheirPlaces) {
    fs::path sample = content / "Sample/Sample.json";
    fs::path screw = content / "Sample/Screw.json";
    Seed(sample, R"("degreesPerSecond": 20)", R"("degreesPerSecond": "fast")");
    Seed(sample, R"(["Stand/Glow"])", R"(["Stand/Glowing"])");
    Seed(sample, R"("radius": 0.62)", R"("radius": -1)");
    Seed(sample, R"("layer": 9)", R"("layer": 40)");
    Seed(sample, R"({"type": "Light", )", R"({"type": "Lamp", )");
    Seed(sample, R"("material": "Sample/Steel")", R"("material": "Sample/Brass")");
    Seed(screw, R"("collider": {"type": "sphere"})", R"("collider": {"type": "cone"})");
    Write(content / "Sample/Broken.json", "{\"name\": \"Broken\",\n  \"children\": [\n}\n");
    Write(content / "Sample/Loop.json", R"({"children": [{"prefab": "Sample/Loop"}]})");

    auto problems = engine::ContentCheck::Run(content.string());
    std::vector<std::string> lines;
    for (auto& p : problems) lines.push_back(p.Line());
    std::string dir = content.string() + "/Sample/";
    // Seven seeded edits and two written files give nine lines, compared in order. Files come by
    // name. Within Sample.json the order is not that of the text: the missing object named by
    // component 0 is reported last, after the problems in the children.
    std::vector<std::string> expected = {
        dir + "Broken.json: line 3, column 1: malformed JSON: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal",
        dir + "Loop.json: /children/0/prefab: prefab \"Sample/Loop\" includes itself: Sample/Loop -> Sample/Loop",
        dir + "Sample.json: /components/0/fields/degreesPerSecond: expected a number, found a text",
        dir + "Sample.json: /children/0/components/0/type: unknown component type \"Lamp\"",
        dir + "Sample.json: /children/1/children/0/children/0/layer: layer 40 is out of range (0..31)",
        dir + "Sample.json: /children/1/children/0/children/0/children/2/material: cannot load Resource<Material> \"Sample/Brass\": no material file (.material)",
        dir + "Sample.json: /children/1/children/1/mesh/radius: radius must be above 0",
        dir + "Sample.json: /components/0/fields/showWhileTurning/0: no object at \"Stand/Glowing\": \"Stand\" has no child \"Glowing\"",
        dir + "Screw.json: /collider/type: unknown collider type \"cone\" (types: box, sphere, mesh)",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(ContentCheckTest, TheCommandLineChecksContentAndDumpsPrefabs) {
    fs::copy(fs::path(RB_SOURCE_DIR) / "content/DataTable", content / "DataTable", fs::copy_options::recursive);
    // Taken before the fault is seeded, as the baseline. Whatever the check prints for the copied
    // content must appear again unchanged after the one new line.
    Outcome before = RepairBench("--check-content " + content.string());
    Seed(content / "Sample/Sample.json", R"("Stand/Body")", R"("Stand/Bdy")");
    Outcome faulty = RepairBench("--check-content " + content.string());
    EXPECT_EQ(faulty.code, 1);
    // Prefab problems come first, then the tables'.
    EXPECT_EQ(faulty.out, content.string() + "/Sample/Sample.json: /components/0/fields/target: no object at \"Stand/Bdy\": "
                                             "\"Stand\" has no child \"Bdy\"\n" + before.out);

    Outcome dump = RepairBench("--content " + std::string(RB_SOURCE_DIR) + "/content --dump Sample/Sample");
    EXPECT_EQ(dump.code, 0);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix; the
    // rest of the dump is left open.
    EXPECT_EQ(dump.out.rfind("Sample\n  + Turntable\n      target = \"Stand/Body\"\n", 0), 0u) << dump.out;
    Outcome missing = RepairBench("--content " + std::string(RB_SOURCE_DIR) + "/content --dump Sample/Nothing");
    EXPECT_EQ(missing.code, 1);
}

TEST(ContentCheckOnContent, TheShippedContentHasNoProblems) {
    // Runs on the source content itself, which is only read here. The empty output is checked as
    // well as the exit code, so a problem printed with status 0 would also fail.
    Outcome r = RepairBench("--check-content " + std::string(RB_SOURCE_DIR) + "/content");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
}
