#pragma once
// What a script driving the web page may read of the game (the browser test
// waits on it; it never changes anything): the screen in front, coins, level,
// and the appliance step that listens, with the screen points a finger would
// work it at. Points are drawable pixels from the bottom-left corner, as the
// game's input takes them. In a page the same text comes from
// Module.rbPageState() and Module.rbPageUi(path) (app/web/pre.js).
#include <string>

#include "engine/core/World.h"

namespace app {

// {"width","height","screen","screenReady","coins","level","levelPart",
//  "appliance", "success", "step"}; step is null while nothing listens, else
// {"item", "gesture": "hold" (at, done) | "drag" (from, to) |
//  "brush" (tool, patches) | "wait"}.
std::string PageState(engine::World& world);

// An interface element by path (Canvas/MainUI/StartBtnItem/StartBtn):
// {"found", "x", "y", "live"}: its centre, and whether a tap there reaches it
// now (shown, full size, nothing on top).
std::string PageUi(engine::World& world, const std::string& path);

}  // namespace app
