// Leaving the game from the home screen: the back key opens the quit dialog;
// yes asks the phone for its reminder and ends the loop, while no, the close
// button and the back key return home and keep playing.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "LoopFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/ui/Dialogs.h"

namespace {
using game::UIType;

constexpr const char* kYes = "Canvas/QuitUI/Window/Yes";

class QuitTest : public looptest::LoopTest {
protected:
    // Home with the dialog open, on a recording native layer; by default once its window is still.
    void OpenQuitDialog(bool waitTillStill = true) {
        native = std::make_shared<rbtest::RecordingNative>();
        game::NativeActivity::SetCurrent(native);
        Launch();
        ASSERT_TRUE(WaitFor(UIType::MainUI, 400));
        Back();
        ASSERT_TRUE(RunUntil([&] { return IsTop(UIType::QuitUI); }, 5)) << "the back key opens the dialog";
        dialog = game::GetScreen<game::QuitUI>(UIType::QuitUI);
        ASSERT_NE(dialog, nullptr);
        if (waitTillStill) {
            ASSERT_TRUE(WaitFor(UIType::QuitUI, 60)) << "the window pops in";
        }
    }
    long Alarms() const {
        auto m = native->Methods();
        return std::count(m.begin(), m.end(), std::string("setNotificationAlarm"));
    }
    bool Quit() { return engine::Application::QuitRequested(GetWorld()); }

    std::shared_ptr<rbtest::RecordingNative> native;
    game::QuitUI* dialog = nullptr;
};

TEST_F(QuitTest, YesAsksForTheReminderAndEndsTheLoop) {
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(OpenQuitDialog());
    EXPECT_EQ(Alarms(), 0);
    Press(kYes);
    EXPECT_TRUE(Quit()) << "the loop was asked to stop";
    EXPECT_EQ(Alarms(), 1) << "the reminder is scheduled once";
    EXPECT_TRUE(dialog->IsStopOption()) << "the dialog takes nothing more";
    EXPECT_TRUE(log.Contains("application: quit requested"));
    // The loop has ended: no frame runs any more, whatever is asked of it.
    const long frames = App().FramesRun();
    StepFrames(30);
    Back();
    EXPECT_FALSE(RunUntil([] { return false; }, 30));
    EXPECT_EQ(App().FramesRun(), frames);
    EXPECT_EQ(Alarms(), 1);
}

TEST_F(QuitTest, YesIsIgnoredWhileTheWindowPopsIn) {
    ASSERT_NO_FATAL_FAILURE(OpenQuitDialog(false));
    ASSERT_TRUE(dialog->IsStopOption()) << "the window is still animating";
    dialog->ClickYesBtn(0);
    StepFrames(1);
    EXPECT_FALSE(Quit());
    EXPECT_EQ(Alarms(), 0);
    ASSERT_TRUE(WaitFor(UIType::QuitUI, 60));
    dialog->ClickYesBtn(0);
    EXPECT_TRUE(Quit()) << "once still, yes is taken";
}

// Every way of staying closes the dialog, leaves the reminder alone and gives
// the home screen back, whose back key asks again.
TEST_F(QuitTest, NoCloseAndTheBackKeyStay) {
    struct Case {
        const char* name;
        std::function<void()> stay;
    } cases[] = {
        {"no", [this] { Press("Canvas/QuitUI/Window/No"); }},
        {"close", [this] { Press("Canvas/QuitUI/Window/Close"); }},
        {"back key", [this] { Back(); }},
    };
    ASSERT_NO_FATAL_FAILURE(OpenQuitDialog());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.stay();
        ASSERT_TRUE(WaitFor(UIType::MainUI, 120)) << "home again";
        EXPECT_FALSE(dialog->gameObject()->ActiveSelf());
        EXPECT_FALSE(Quit());
        EXPECT_EQ(Alarms(), 0);
        Back();
        ASSERT_TRUE(WaitFor(UIType::QuitUI, 60)) << "the back key asks again";
    }
    Press(kYes);
    EXPECT_TRUE(Quit()) << "after staying, yes still leaves";
}

}  // namespace
