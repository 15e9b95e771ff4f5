/*
 * Checks how Application hands focus changes and the quit to registered handlers. Each test takes
 * Application as a system of a fresh World, adds lambdas that write to the test's locals, then
 * calls the Notify functions and compares what was heard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Application.h"

using engine::Application;

namespace {

TEST(ApplicationTest, FocusChangesAndTheQuitReachTheirHandlers) {
    engine::World world;
    auto& app = world.GetSystem<Application>();
    std::vector<std::string> heard;
    const int focus = app.AddFocusHandler([&](bool f) { heard.push_back(f ? "gained" : "lost"); });
    app.AddQuitHandler([&] { heard.push_back("quit"); });
    app.NotifyFocus(true);
    app.NotifyFocus(true);  // a repeat is no change
    app.NotifyFocus(false);
    app.NotifyFocus(false);
    app.NotifyFocus(true);
    app.NotifyQuitting();
    app.NotifyQuitting();  // an app quits once
    EXPECT_EQ(heard, (std::vector<std::string>{"gained", "lost", "gained", "quit"}));
    // The next change from gained to lost still updates HasFocus, but nobody is told, so the list
    // stays at 4 entries.
    app.RemoveHandler(focus);
    app.NotifyFocus(false);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_FALSE(app.HasFocus());
}

TEST(ApplicationTest, AHandlerRemovedByAnotherDoesNotRun) {
    engine::World world;
    auto& app = world.GetSystem<Application>();
    int second = 0, secondRuns = 0;
    // Captures second by reference, because that id is only known once the next line has added the
    // other handler.
    app.AddFocusHandler([&](bool) { app.RemoveHandler(second); });
    second = app.AddFocusHandler([&](bool) { ++secondRuns; });
    app.NotifyFocus(false);
    EXPECT_EQ(secondRuns, 0);
}

}  // namespace
