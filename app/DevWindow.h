#pragma once
// The developer window's contents (desktop window only): every developer
// switch with its value, editable where the game reads it live; a jump to
// any level part; the home screen's developer items (level, coins, keys,
// scene items, vibration) and the test upgrade series.
namespace app {

// Whether a developer switch allows the window (a home-screen developer item is on).
bool DevWindowAllowed();
// Draws the window with ImGui calls; runs inside the overlay's frame.
void DrawDevWindow();

}  // namespace app
