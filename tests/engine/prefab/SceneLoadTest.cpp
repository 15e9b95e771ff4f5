// A scene prefab loads over several frames with rising progress and wakes only when allowed.
#include <gtest/gtest.h>

#include <fstream>

#include "TestComponents.h"
#include "engine/core/Log.h"
#include "engine/prefab/SceneLoad.h"
#include "tests/support/TempDir.h"

namespace {
// Notes at wake time whether last was already linked; looked at afterwards, a reference linked too
// late would seem just as good.
class Awakened : public engine::ComponentOf<Awakened> {
public:
    engine::Ref<engine::GameObject> last;
    bool sawLast = false;
    void Awake() override { sawLast = last.Get() != nullptr; }
    static void DeclareFields(engine::reflect::RecordBuilder<Awakened>& f) { f.Field("last", &Awakened::last); }
};
}  // namespace

TEST(SceneLoad, BuildsAFewObjectsPerFrameAndWakesWhenAllowed) {
    engine::ComponentRegistry::Register<Awakened>("Awakened");
    rbtest::TempDir dir;
    std::string children;
    // C0 to C19 and the root make 21 objects. The root refers to C19, the last child in the file,
    // so its link has to wait for the end of the tree.
    for (int i = 0; i < 20; ++i) children += std::string(i ? "," : "") + "{\"name\": \"C" + std::to_string(i) + "\"}";
    std::ofstream(dir.File("Game.json")) << R"({"name": "Game", "components": [{"type": "Awakened", "fields": {"last": "C19"}}],
                                              "children": [)" + children + "]}";
    engine::Resources::SetContentRoot(dir.Path().string());
    engine::World world;
    auto load = engine::SceneLoad::Start(world, "Game", 5);
    // Cleared before the first step, so the scene cannot wake as soon as it is built.
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int frame = 0; frame < 12; ++frame) {
        world.Step(1.0f / 60);
        progress.push_back(load->Progress());
        EXPECT_FALSE(load->IsDone());
    }
    // Parsed in frame 1, then 21 objects at 5 a frame, then held at 0.9.
    EXPECT_FLOAT_EQ(progress[0], 0.0f);
    // Building accounts for the first 0.9: after 5 of 21 objects that is about 0.214. The objects
    // take five frames (5, 10, 15, 20, 21), so progress[5] is the first to reach 0.9, and the last
    // 0.1 waits for activation.
    EXPECT_NEAR(progress[1], 0.9f * 5 / 21, 1e-6);
    EXPECT_FLOAT_EQ(progress[5], 0.9f);
    EXPECT_FLOAT_EQ(progress[11], 0.9f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(world.ObjectCount(), 21u);
    ASSERT_NE(world.Find("Game"), nullptr);
    EXPECT_FALSE(world.Find("Game")->ActiveInHierarchy()) << "asleep until activation";

    load->allowSceneActivation = true;
    world.Step(1.0f / 60);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    ASSERT_NE(load->Root(), nullptr);
    EXPECT_TRUE(load->Root()->ActiveInHierarchy());
    EXPECT_TRUE(load->Root()->GetComponent<Awakened>()->sawLast) << "references are linked before anything wakes";
    engine::Resources::SetContentRoot("content");
}

TEST(SceneLoad, AMissingSceneEndsFailedInsteadOfHanging) {
    engine::World world;
    engine::LogCapture log;
    auto load = engine::SceneLoad::Start(world, "No/Such/Scene");
    world.Step(1.0f / 60);
    // Failure also counts as done, so a caller that waits on IsDone gets out of its loop and must
    // then check Failed before using Root, which is null.
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed());
    EXPECT_EQ(load->Root(), nullptr);
    EXPECT_TRUE(log.Contains("No/Such/Scene", engine::LogLevel::Error));
}
