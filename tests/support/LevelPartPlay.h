#pragma once
// What the appliance play tests share around AppliancePlayer: loading a level
// part as the developer jump does, playing it through one listening item at a
// time, naming each step's screenshot, checking what was worked, and checking
// that a pose frames the worked part clear of the HUD.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
class LogCapture;
class GameObject;
class HeadlessApp;
}  // namespace engine

namespace game {
class GameUI;
class Group;
class ItemBase;
class UIManager;
}  // namespace game

namespace rbtest {

class AppliancePlayer;

// A level part to play through, and the parts the player must work on it.
struct LevelPartCase {
    int levelPart;
    std::vector<std::string> mustWork;  // in order of first touch where the test checks the order
};

// Loads a level part as the developer jump does: the appliance on the bench, the HUD
// over it (its shelf takes the parts to fit) and play started. None without an appliance.
game::Group* LoadLevelPart(game::UIManager& ui, int levelPart);

// The step a listening item is at: its name, with "-back" while it waits to go back on.
std::string PhaseOf(const game::ItemBase& item);

// The items midway through a phase, for failure messages ("\nmid-phase:" and one line each).
std::string MidPhaseText(game::Group& group);

// Plays until the appliance succeeds, maxFrames more frames have run or a fatal failure
// happened: the frames run on while nothing listens, and step gets each listening item to work.
void PlayListening(engine::HeadlessApp& app, const game::Group& group, const AppliancePlayer& player, long maxFrames,
                   const std::function<void(game::ItemBase*)>& step);

// Numbered screenshot names, one per new phase: "<prefix>07-Grille-back".
class PhaseNames {
public:
    explicit PhaseNames(std::string prefix) : prefix_(std::move(prefix)) {}
    // The next numbered name when phase is not the last one seen, else none.
    std::optional<std::string> Next(const std::string& phase);
    int Count() const { return count_; }

private:
    std::string prefix_;
    std::string last_;
    int count_ = 0;
};

// Each of mustWork was worked, first touched in the order given; describe adds context to a failure.
void ExpectWorkedInOrder(const std::vector<std::string>& worked, const std::vector<std::string>& mustWork,
                         const std::function<std::string()>& describe);

// True once the level part's success screen is among the open screens.
bool SuccessScreenOpened(const game::UIManager& ui);

// Every warning or error the capture holds fails the test.
void ExpectNoWarnings(const engine::LogCapture& log);

// A rectangle in screen pixels, empty until a point is added.
struct ScreenBox {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(float x, float y);
    bool Meets(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The screen rectangle of what a part shows: its active renderers' bounds, with sceneLayerOnly
// only those on the scene layer (a shelf's copies sit elsewhere).
ScreenBox PartScreenBox(const engine::Camera& camera, const engine::GameObject& part, bool sceneLayerOnly);
// The screen rectangle of a shown HUD element, none while it is hidden or missing.
std::optional<ScreenBox> HudScreenBox(const game::GameUI& hud, const std::string& path);
// The part lies whole on the width x height screen, clear of the icon row and the trash bin;
// what names the case in the failure messages.
void ExpectFramedClearOfHud(const ScreenBox& part, const game::GameUI& hud, int width, int height, const std::string& what);

// How a pose's worked part is measured on the screen.
struct PoseRule {
    bool sceneLayerOnly = false;  // what it shows on the appliance, not its copies in the parts shelf
    bool coverByGrip = false;     // a cover waiting to go back rests aside: only the finger's grip on it must show
};
// Replaced parts show their new one in the shelf, and covers wait aside to go back: what must
// show is the part on the appliance and the grip on a waiting cover.
inline constexpr PoseRule kShelvedAndAside{true, true};
// The screen rectangle the pose must show of the listening item, by the rule.
ScreenBox PoseScreenBox(const engine::Camera& camera, const AppliancePlayer& player, game::ItemBase& item,
                        PoseRule rule);
// The part leaves room round it to see where it sits: it fills at most nine tenths of the
// screen's width and three quarters of its height.
void ExpectRoomAround(const ScreenBox& part, int width, int height, const std::string& what);

}  // namespace rbtest
