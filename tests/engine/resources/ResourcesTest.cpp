/*
 * Checks how content paths turn into cached objects, text and bytes, using a temporary folder as
 * the content root and a small loader that counts its runs. A typed load goes from the path to the
 * registered loader, which resolves the file and reads it; a success is kept and a failure is not.
 * The content root and the loaders are static state, so the fixture sets them up before each test
 * and points the root elsewhere afterwards. The remaining cases cover rejected paths, stale text
 * and symbolic links.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/resources/ContentProblems.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"

namespace {
struct Thing {
    std::string text;
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "Effect/Tool");
        // The unnamed stream closes at the end of the statement, so the file is complete on disk
        // before anything loads it.
        std::ofstream(dir.File("Effect/Tool/Spark.thing")) << "spark";
        engine::Resources::SetContentRoot(dir.Path().string());
        loads = 0;
        // Registered again for each test because the lambda captures this fixture and counts into
        // its own member. The count is how a test tells a cached result from a fresh load.
        engine::Resources::RegisterLoader<Thing>(
            "thing", {".thing"}, [this](const std::string& path, std::string& error) -> std::shared_ptr<Thing> {
                ++loads;
                // The caller gives a path without an extension; Resolve tries the listed ones
                // under the content root. An empty result has to be caught here, before it is
                // dereferenced for reading.
                auto file = engine::Resources::Resolve(path, {".thing"});
                if (!file) {
                    error = "no thing";
                    return nullptr;
                }
                return std::make_shared<Thing>(Thing{*engine::Resources::ReadResolved(*file)});
            });
    }
    // Later tests would otherwise go on resolving against this fixture's temporary folder.
    void TearDown() override { engine::Resources::SetContentRoot("content"); }
    rbtest::TempDir dir;
    int loads = 0;
};
}  // namespace

TEST_F(ResourcesTest, TypedResourcesLoadOnceAndRememberTheirPath) {
    auto a = engine::Resources::Load<Thing>("Effect/Tool/Spark");
    auto b = engine::Resources::Load<Thing>("Effect/Tool/Spark");
    ASSERT_NE(a, nullptr);
    // Equal pointers, not just equal contents: the second load shares the first object, which is
    // why the loader ran once.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->text, "spark");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(engine::Resources::PathOf(a.get()), "Effect/Tool/Spark");
    Thing made;
    // Paths are remembered by object address, so a Thing that did not come from a load has none.
    EXPECT_FALSE(engine::Resources::PathOf(&made).has_value());
}

TEST_F(ResourcesTest, FailuresAreExplainedAndNotCached) {
    std::string error;
    // The loader's own error text reaches the caller unchanged.
    EXPECT_EQ(engine::Resources::Load<Thing>("Effect/Tool/Later", &error), nullptr);
    EXPECT_EQ(error, "no thing");
    // The file appears only after the failed attempt. Had the null result been cached, the next
    // load would still fail.
    std::ofstream(dir.File("Effect/Tool/Later.thing")) << "later";
    EXPECT_NE(engine::Resources::Load<Thing>("Effect/Tool/Later"), nullptr) << "a fixed file loads on the next try";
    EXPECT_EQ(engine::Resources::Load<int>("Effect/Tool/Spark", &error), nullptr);
    EXPECT_EQ(error, "no loader for this resource type");
    // Covers climbing out directly, an absolute path, climbing out after entering a folder, and
    // the empty path. Each is turned away with a path error, not the loader's "no thing".
    for (const char* bad : {"../x", "/etc/passwd", "Effect/../../x", ""}) {
        EXPECT_EQ(engine::Resources::Load<Thing>(bad, &error), nullptr) << bad;
        EXPECT_NE(error.find("must be relative"), std::string::npos) << bad;
    }
}

TEST_F(ResourcesTest, CachedTextStaysUntilTheContentRootChangesWhileLoadTextReadsAfresh) {
    std::filesystem::create_directories(dir.Path() / "DataTable");
    std::ofstream(dir.File("DataTable/Tools.csv")) << "id\n1\n";
    auto first = engine::Resources::Text("DataTable/Tools");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "id\n1\n");
    std::ofstream(dir.File("DataTable/Tools.csv")) << "id\n2\n";
    // The file now holds 2, but the cached object is returned again, so a holder of the old
    // pointer sees no change.
    EXPECT_EQ(engine::Resources::Text("DataTable/Tools"), first);
    EXPECT_EQ(engine::Resources::LoadText("DataTable/Tools"), "id\n2\n");
    // Setting the same root again is enough to drop cached text; the path need not differ.
    engine::Resources::SetContentRoot(dir.Path().string());
    EXPECT_EQ(engine::Resources::Text("DataTable/Tools")->text, "id\n2\n");
    EXPECT_EQ(engine::Resources::Text("DataTable/Missing"), nullptr);
    // A missing file is a null pointer from Text and an empty optional from LoadText, so it can be
    // told apart from an empty file.
    EXPECT_EQ(engine::Resources::LoadText("DataTable/Missing"), std::nullopt);
}

// Links are followed before the content folder's bounds are checked: a link
// out of the folder is refused with the file named, a link within it works.
TEST_F(ResourcesTest, LinksAreCheckedAfterTheyAreFollowed) {
    namespace fs = std::filesystem;
    rbtest::TempDir outside;
    std::ofstream(outside.File("secret.txt")) << "not content";
    // Three links: a folder link leading out, a file link leading out, and a file link whose
    // target stays inside the content folder.
    fs::create_directory_symlink(outside.Path(), dir.Path() / "Elsewhere");
    fs::create_symlink(outside.File("secret.txt"), dir.Path() / "Effect/Tool/Leak.txt");
    fs::create_symlink(dir.File("Effect/Tool/Spark.thing"), dir.Path() / "Effect/Alias.thing");
    struct Case {
        const char* path;
        bool readable;
    };
    for (const Case& c : {Case{"Effect/Tool/Leak", false}, Case{"Elsewhere/secret", false},
                          Case{"Effect/Alias", true}}) {
        SCOPED_TRACE(c.path);
        // A new capture for each case keeps the problems of one path from being counted against
        // the next.
        engine::ContentProblemCapture capture;
        auto text = engine::Resources::LoadText(c.path);
        auto bytes = engine::Resources::LoadBytes(std::string(c.path) + ".txt");
        if (c.readable) {
            // For the link that stays inside, the check goes through the Thing loader, as its
            // extension is .thing; the text and bytes results are not compared. The capture must
            // still be empty after all three reads.
            EXPECT_EQ(engine::Resources::Load<Thing>(c.path)->text, "spark");
            EXPECT_TRUE(capture.Problems().empty());
            continue;
        }
        EXPECT_FALSE(text);
        EXPECT_FALSE(bytes);
        ASSERT_FALSE(capture.Problems().empty());
        // The problem names the link as it appears in the content folder, not the target it leads
        // to, so the entry to correct can be found.
        EXPECT_EQ(capture.Problems()[0].file, dir.File(std::string(c.path) + ".txt"));
        EXPECT_NE(capture.Problems()[0].message.find("outside the content folder"), std::string::npos)
            << capture.Lines()[0];
    }
}
