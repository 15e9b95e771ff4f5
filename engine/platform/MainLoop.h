#pragma once
// Who drives the frames. On the desktop the program loops itself; in a web
// page the browser calls one frame per animation frame and a blocking loop
// would freeze the tab.
//
//   return engine::RunMainLoop([&] { return StepOneFrame(); }, [&] { return Finish(); });
//
// frame runs until it returns false, then finish runs once and its value is
// the exit code. On the desktop the call returns that code. In a browser it
// does not return: the page keeps calling frame, so everything frame and
// finish use must live on the heap, not in the caller's locals; once finish
// has run, the process-wide state is reset (the saved store closes) and the
// program ends.
#include <functional>

namespace engine {

int RunMainLoop(std::function<bool()> frame, std::function<int()> finish);

// Whether RunMainLoop returns to its caller (false in a browser).
bool MainLoopReturns();

}  // namespace engine
