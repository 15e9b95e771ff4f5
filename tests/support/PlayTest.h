#pragma once
// Base fixture for play tests: a headless app with the real content, a fresh
// data folder for saved settings, and a fresh process around each case.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/ProcessState.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/resources/Resources.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace rbtest {

class PlayTest : public ::testing::Test {
protected:
    PlayTest() : PlayTest(engine::HeadlessApp::Options{}) {}
    explicit PlayTest(const engine::HeadlessApp::Options& options) {
        // The environment wins over SetDataDir, so point it at our folder.
        if (const char* old = getenv("RB_DATA_DIR")) savedDataDir_ = old;
        setenv("RB_DATA_DIR", data_.Path().c_str(), 1);
        engine::ProcessState::ResetAll();
        engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
        app_.emplace(options);
    }
    ~PlayTest() override {
        app_.reset();
        engine::ProcessState::ResetAll();  // saved settings close before their folder goes
        if (savedDataDir_)
            setenv("RB_DATA_DIR", savedDataDir_->c_str(), 1);
        else
            unsetenv("RB_DATA_DIR");
    }

    engine::HeadlessApp& App() { return *app_; }
    engine::World& GetWorld() { return app_->GetWorld(); }
    engine::Input& GetInput() { return app_->GetInput(); }
    const TempDir& DataDir() const { return data_; }
    // Closes and reopens saved settings, as a restart of the game would.
    void ReopenSettings() { engine::SettingsStore::ResetDefault(); }

    void StepFrames(int n = 1) { app_->StepFrames(n); }
    void Tap(float x, float y, int holdFrames = 1) { app_->Tap({x, y}, holdFrames); }
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames) { app_->Drag(from, to, frames); }
    void Back() { app_->Back(); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) { return app_->RunUntil(done, maxFrames); }

private:
    TempDir data_;
    std::optional<std::string> savedDataDir_;
    std::optional<engine::HeadlessApp> app_;
};

}  // namespace rbtest
