/*
 * Exercises the UI manager's stack of shown screens with four registered screens, reading the
 * result from each screen's state and from a log of open, freeze, unfreeze and close calls. A
 * dialog freezes what lies below it, while a full screen closes it. The order of the log entries
 * is part of what is checked.
 */
#include "UIFixture.h"

namespace {
using game::UIState;
using game::UIType;
using Log = std::vector<std::string>;

class ScreenStackTest : public uitest::UITest {
protected:
    void SetUp() override {
        // The flag marks a full screen: Main and Store replace what is shown, Settings and Quit
        // stack on top of it. GameUI is absent, which the empty-slot test relies on.
        Build({{UIType::MainUI, true}, {UIType::StoreUI, true}, {UIType::SettingsUI, false}, {UIType::QuitUI, false}});
    }
};

TEST_F(ScreenStackTest, RegistrationHidesEveryScreenAndSkipsEmptySlots) {
    EXPECT_TRUE(manager->IsRegistered(UIType::MainUI));
    EXPECT_FALSE(manager->IsRegistered(UIType::GameUI));
    EXPECT_FALSE(Screen(UIType::MainUI)->gameObject()->ActiveSelf());
    manager->OpenUI(UIType::GameUI);  // nothing registered there
    EXPECT_TRUE(manager->currShowUI.empty());
}

TEST_F(ScreenStackTest, ADialogFreezesTheScreenBelowAndClosingItUnfreezes) {
    manager->OpenUI(UIType::MainUI);
    manager->OpenUI(UIType::SettingsUI);
    EXPECT_EQ(Screen(UIType::MainUI)->uiState, UIState::freeze);
    EXPECT_TRUE(Screen(UIType::MainUI)->IsStopOption()) << "the frozen screen's buttons are locked";
    manager->CloseUI();
    EXPECT_EQ(Screen(UIType::MainUI)->uiState, UIState::active);
    EXPECT_FALSE(Screen(UIType::MainUI)->IsStopOption());
    EXPECT_EQ(Screen(UIType::SettingsUI)->uiState, UIState::inactive);
    EXPECT_EQ(log, (Log{"open Main", "freeze Main", "open Settings", "close Settings", "unfreeze Main"}));
}

TEST_F(ScreenStackTest, AFullScreenClosesTheDialogAndTheScreenBeneath) {
    manager->OpenUI(UIType::MainUI);
    manager->OpenUI(UIType::QuitUI);
    // Drops the entries of the setup, so the next comparison holds only what opening the store
    // causes.
    log.clear();
    manager->OpenUI(UIType::StoreUI);
    // Closing runs from the top down, and only then does the store open.
    EXPECT_EQ(log, (Log{"close Quit", "close Main", "open Store"}));
    ASSERT_EQ(manager->currShowUI.size(), 1u);
    EXPECT_EQ(manager->TopUI(), Screen(UIType::StoreUI));
    EXPECT_EQ(Screen(UIType::MainUI)->uiState, UIState::inactive);
}

TEST_F(ScreenStackTest, ReopeningAShownOrFrozenScreenDoesNothing) {
    manager->OpenUI(UIType::MainUI);
    manager->OpenUI(UIType::MainUI);
    manager->OpenUI(UIType::SettingsUI);
    manager->OpenUI(UIType::MainUI);  // frozen under the dialog
    manager->OpenUI(UIType::SettingsUI);
    EXPECT_EQ(log, (Log{"open Main", "freeze Main", "open Settings"}));
    EXPECT_EQ(manager->currShowUI.size(), 2u);
}

TEST_F(ScreenStackTest, ClosingWithAnEmptyStackOrAFullScreenOnTopStopsThere) {
    manager->CloseUI();
    EXPECT_TRUE(log.empty());
    manager->OpenUI(UIType::MainUI);
    manager->CloseUI();
    manager->CloseUI();
    // Three CloseUI calls, one before the opening and two after, leave a single close entry.
    EXPECT_EQ(log, (Log{"open Main", "close Main"}));
}

TEST_F(ScreenStackTest, TwoDialogsStackAndUnwindInOrder) {
    manager->OpenUI(UIType::MainUI);
    manager->OpenUI(UIType::SettingsUI);
    manager->OpenUI(UIType::QuitUI);
    EXPECT_EQ(Screen(UIType::SettingsUI)->uiState, UIState::freeze);
    manager->CloseUI();
    EXPECT_EQ(Screen(UIType::SettingsUI)->uiState, UIState::active);
    // Only the new top wakes; Main stays frozen until Settings goes too.
    EXPECT_EQ(Screen(UIType::MainUI)->uiState, UIState::freeze);
    manager->CloseUI();
    EXPECT_EQ(Screen(UIType::MainUI)->uiState, UIState::active);
}

}  // namespace
