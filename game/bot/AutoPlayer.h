#pragma once
// The play bot: plays level parts from the saved position with touches, the
// way a player would — PLAY on the home screen, every part of the appliance,
// then the success screens and the chain: coins collected, every rewarded
// video the platform can show taken, upgrades bought in the workshop.
#include <functional>
#include <string>

namespace game {
class FrameDriver;

struct AutoPlaySettings {
    int levelParts = 1;
    // Frames a level part may take before the bot gives up on it.
    long partFrameLimit = 20000;
    // Frames the bot may wait on one screen with nothing it can press.
    long screenFrameLimit = 3600;
    // Starts at this appliance's first level part instead of the saved position (0: saved position).
    int applianceID = 0;
};

struct AutoPlayResult {
    bool ok = false;
    int played = 0;
    std::string error;  // why the bot stopped, when not ok
};

// What the player holds: coins, keys, screwdriver skins and paint colours unlocked, the worn skin.
std::string HoldingsText();

// Moves the progression to the appliance's first level part, as the developer's
// level choice does; false, with error set, when no level brings it.
bool PlaceAppliance(int applianceID, std::string& error);

class AutoPlayer {
public:
    AutoPlayer(FrameDriver& frames, AutoPlaySettings settings);
    // Plays until the level parts are done and the chain is back at rest (home or the next level part).
    AutoPlayResult Run();
    // Called after each finished level part: how many so far and the level part's id.
    std::function<void(int played, int levelPartID)> onLevelPart;
    // Called when the bot puts an appliance on the bench itself (settings.applianceID), for a recording.
    std::function<void(int applianceID)> onPlace;

private:
    bool PlayLevelPart(std::string& error);

    FrameDriver& frames_;
    AutoPlaySettings settings_;
    int played_ = 0;
};

}  // namespace game
