/*
 * Loads each JSON prefab in the Screen and Scene content folders and fails on a load error, a
 * reported problem or an error in the log.
 */
#include <filesystem>

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/RenderSections.h"
#include "game/presentation/PresentationComponents.h"
#include "game/ui/UIComponents.h"

namespace {

// Every screen and scene prefab loads without a problem.
TEST(ScreenPrefabs, LoadCleanly) {
    game::RegisterUIComponents();
    game::RegisterPresentationComponents();
    engine::RegisterEngineComponents();
    engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
    int seen = 0;
    for (const char* folder : {"Screen", "Scene"})
        for (auto& e : std::filesystem::directory_iterator(std::string(RB_SOURCE_DIR) + "/content/" + folder)) {
            if (e.path().extension() != ".json") continue;
            std::string path = std::string(folder) + "/" + e.path().stem().string();
            // A new capture for each file, so an error is charged to the prefab that logged it.
            engine::LogCapture log;
            std::string error;
            auto prefab = engine::Prefab::TryLoad(path, &error);
            ASSERT_TRUE(prefab) << path << ": " << error;
            EXPECT_EQ(prefab->ProblemCount(), 0) << path;
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << path;
            ++seen;
        }
    // Without this floor, folders holding no JSON files would pass with nothing checked.
    EXPECT_GE(seen, 10);
}

}  // namespace
