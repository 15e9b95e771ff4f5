#pragma once
// What the bot presses on each screen outside play: one table entry a screen,
// so a new screen is one more entry. A screen without an entry gets its close
// or continue button pressed; one without either stops the bot.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "game/ui/UIType.h"

namespace engine {
class GameObject;
}

namespace game {
class BaseUI;
class FrameDriver;

struct ScreenVisit {
    FrameDriver& frames;
    BaseUI& screen;
    UIType type;
    // Offers already taken on this opening of the screen (by button name), so none is taken twice.
    std::set<std::string>& taken;
    // The home screen's one look into the workshop since the last level part.
    bool& workshopVisited;
    // The same for the store.
    bool& storeVisited;
    // What was pressed, for the log and a stuck run's message.
    std::string pressed;

    // Taps the button's centre when it is shown and nothing lies on top of it; false otherwise.
    bool Press(engine::GameObject* button, const std::string& what);
    // The button offers a rewarded video that is ready and not yet taken on this opening: takes it.
    bool TakeOffer(engine::GameObject* button, const std::string& what);
    // A shown button whose name (or its holder's) says close, continue, back, collect, next or no.
    engine::GameObject* CloseOrContinue() const;
};

// True when it pressed something; false while it waits (a fade, a pop-in, a video playing).
using ScreenPress = std::function<bool(ScreenVisit&)>;

const std::map<UIType, ScreenPress>& ScreenPresses();
std::string ScreenName(UIType type);

}  // namespace game
