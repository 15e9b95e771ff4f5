#pragma once
// A content folder of small tables and a private saved store; Restart drops
// everything in memory but keeps the store, as a relaunch does.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"
#include "engine/resources/Resources.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataManager.h"
#include "game/progress/LevelController.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

namespace flowtest {

// Depth columns in order, for writing level part rows.
inline std::string LevelPartHeader() {
    std::string h = "*,levelPart,applianceID";
    for (int i = 1; i <= 13; ++i) h += i < 10 ? ",depth_part0" + std::to_string(i) : ",depth_part" + std::to_string(i);
    return h + ",random\n";
}
// A level part row breaking the given slots (1-based part number -> depth).
inline std::string LevelPartRow(int id, int appliance, std::initializer_list<std::pair<int, int>> depths,
                                bool random) {
    int d[13] = {};
    for (auto [part, depth] : depths) d[part - 1] = depth;
    std::string r = "*," + std::to_string(id) + "," + std::to_string(appliance);
    for (int v : d) r += "," + (v ? std::to_string(v) : std::string());
    return r + (random ? ",+\n" : ",\n");
}

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetContentRoot(content.Path().string());
        // Each case gets its own store ($RB_DATA_DIR wins over SetDataDir).
        const char* old = std::getenv("RB_DATA_DIR");
        oldDataDir = old ? old : "";
        setenv("RB_DATA_DIR", data.Path().string().c_str(), 1);
        engine::ProcessState::ResetAll();
        world.random.Seed(1234);
    }
    void TearDown() override {
        engine::ProcessState::ResetAll();  // saved settings close before their folder goes
        if (oldDataDir.empty())
            unsetenv("RB_DATA_DIR");
        else
            setenv("RB_DATA_DIR", oldDataDir.c_str(), 1);
        engine::Resources::SetContentRoot("content");
    }
    void Table(const std::string& name, const std::string& text) {
        rbtest::WriteFile(content.Path() / ("DataTable/" + name + ".csv"), text);
    }
    // A restart of the game: the process starts afresh, the saved store stays.
    void Restart() { engine::ProcessState::ResetAll(); }
    std::string oldDataDir;
    rbtest::TempDir content;
    rbtest::TempDir data;
    engine::World world;
};

}  // namespace flowtest
