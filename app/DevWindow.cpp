/*
 * Draws one ImGui window whose sections read and change the running game directly, with no copy of
 * the game's state kept here. DrawDevWindow calls the drawing function of each section whose
 * header is open, every frame. What the user has picked in the combo boxes lives in one shared
 * Choice between frames, mostly as list positions that are clamped again before use. The switch
 * list walks the reflected fields of DevSwitches and writes edits straight into the scene's
 * TestController. DevWindowAllowed is a separate question for the caller; DrawDevWindow does not
 * ask it.
 */
#include "app/DevWindow.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/base/DevSwitches.h"
#include "game/data/DataManager.h"
#include "game/devtools/TestController.h"
#include "game/flow/DevStartActions.h"
#include "game/platform/Platform.h"
#include "game/presentation/EnvironmentController.h"
#include "game/progress/LevelController.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/MainUI.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UIManager.h"

namespace app {
namespace {

namespace rf = engine::reflect;

// Switches the game takes once, at start (or that name editor objects): shown, not edited.
constexpr std::array<std::string_view, 14> kAtStart{
    "endlessMoney", "moneyCount", "isGreenBg", "greenColor", "sceneItem", "isUpgradePackage",
    "upgradeCameraData", "isUpgradeTestType1", "currTestUpgradeLevel", "isPaintBlack", "blackTexture",
    "tempPaintColor", "isChangeAudioMatTex", "audioMat"};

// Matches whole names exactly, so a switch renamed in DevSwitches becomes editable here until its
// name is changed in this test or in kAtStart too.
bool AtStart(std::string_view name) {
    return name == "audioChangeToMainTex" || name == "paintMask" ||
           std::find(kAtStart.begin(), kAtStart.end(), name) != kAtStart.end();
}

std::string ColorText(const engine::Color& c) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f, %.2f, %.2f, %.2f", c.r, c.g, c.b, c.a);
    return b;
}

// One field: an editor when `editable`, else its value as text.
void Field(const rf::FieldDesc& f, void* owner, bool editable) {
    // The address is untyped, and the kind below decides what it is cast to, so `owner` must point
    // at the very record type that `f` belongs to.
    void* at = f.address(owner);
    const rf::TypeDesc& t = *f.type;
    // The field name scopes the widget ids. PopID at the end must be reached, so the cases leave
    // by break and not by return.
    ImGui::PushID(f.name.c_str());
    if (!editable) ImGui::BeginDisabled();
    switch (t.kind) {
        case rf::Kind::Bool: {
            bool v = t.getInt(at) != 0;
            // The widget edits a local copy; the field is written, and the change logged, only in
            // the frame the user changes it.
            if (ImGui::Checkbox(f.name.c_str(), &v) && editable) {
                t.setInt(at, v ? 1 : 0);
                engine::Log::Info("developer window: {} = {}", f.name, v ? "true" : "false");
            }
            break;
        }
        case rf::Kind::Int: {
            int v = static_cast<int>(t.getInt(at));
            ImGui::SetNextItemWidth(120);
            if (ImGui::InputInt(f.name.c_str(), &v) && editable) {
                t.setInt(at, v);
                engine::Log::Info("developer window: {} = {}", f.name, v);
            }
            break;
        }
        // The kinds from here on are shown as text even when `editable` is true; for them the flag
        // only decides the greying and the tooltip.
        case rf::Kind::Float: ImGui::Text("%s = %.3f", f.name.c_str(), *static_cast<float*>(at)); break;
        case rf::Kind::String: {
            const std::string& s = *static_cast<std::string*>(at);
            ImGui::Text("%s = \"%s\"", f.name.c_str(), s.c_str());
            break;
        }
        case rf::Kind::Color:
            ImGui::Text("%s = (%s)", f.name.c_str(), ColorText(*static_cast<engine::Color*>(at)).c_str());
            break;
        case rf::Kind::Vec3: {
            const auto& v = *static_cast<engine::Vec3*>(at);
            ImGui::Text("%s = (%.2f, %.2f, %.2f)", f.name.c_str(), v.x, v.y, v.z);
            break;
        }
        case rf::Kind::List:
            // A list type without a size function is shown as 0 items.
            ImGui::Text("%s: %zu item(s)", f.name.c_str(), t.listSize ? t.listSize(at) : size_t{0});
            break;
        case rf::Kind::Record:
            if (ImGui::TreeNode(f.name.c_str())) {
                // The record's own address becomes the owner, because the inner fields are located
                // relative to it. Passing false makes nested fields read-only at any depth.
                for (const rf::FieldDesc& inner : t.record->AllFields()) Field(inner, at, false);
                ImGui::TreePop();
            }
            break;
        default: ImGui::Text("%s (set in the scene)", f.name.c_str()); break;
    }
    if (!editable) {
        ImGui::EndDisabled();
        // A disabled item normally reports no hover, so the flag is needed for the tooltip to
        // appear.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("taken at start");
    }
    ImGui::PopID();
}

// Gives the main screen only while it is the last entry of the opened screens and IsStopOption is
// false. Null is the signal to the level buttons to grey themselves out.
game::MainUI* HomeOnTop() {
    game::UIManager* ui = game::UIManager::InstanceOrNull();
    if (!ui || ui->OpenedUI().empty() || ui->OpenedUI().back() != game::UIType::MainUI) return nullptr;
    game::MainUI* home = game::GetScreen<game::MainUI>(game::UIType::MainUI);
    return home && !home->IsStopOption() ? home : nullptr;
}

// The first, second and fourth members are positions in the id lists, not ids; `level` is a level
// number counted from 1.
struct Choice {
    int appliance = 0;
    int levelPart = 0;
    int level = 1;
    int sceneItem = 0;
};
// A function static keeps the picks from one frame to the next and lets LevelParts and HomeItems
// share them.
Choice& Chosen() {
    static Choice c;
    return c;
}

void LevelParts() {
    Choice& c = Chosen();
    const auto& apps = game::DataManager::GetApplianceIDList();
    if (apps.empty()) return;
    // Pulls an old position back into the list: 7 with five appliances becomes 4. The empty check
    // above has to come first, since std::clamp needs its upper bound not to fall below 0.
    c.appliance = std::clamp(c.appliance, 0, static_cast<int>(apps.size()) - 1);
    const std::string appName = "appliance " + std::to_string(apps[static_cast<size_t>(c.appliance)]);
    ImGui::SetNextItemWidth(180);
    if (ImGui::BeginCombo("appliance", appName.c_str())) {
        for (int i = 0; i < static_cast<int>(apps.size()); ++i)
            if (ImGui::Selectable(("appliance " + std::to_string(apps[static_cast<size_t>(i)])).c_str(), i == c.appliance)) {
                c.appliance = i;
                // The old position belonged to the previous appliance's list, so the new one
                // starts at its first part.
                c.levelPart = 0;
            }
        ImGui::EndCombo();
    }
    const std::vector<int>* parts = game::DataManager::GetApplianceLevelPartIDList(apps[static_cast<size_t>(c.appliance)]);
    if (!parts || parts->empty()) {
        ImGui::TextDisabled("no level parts");
        return;
    }
    c.levelPart = std::clamp(c.levelPart, 0, static_cast<int>(parts->size()) - 1);
    const int part = (*parts)[static_cast<size_t>(c.levelPart)];
    ImGui::SetNextItemWidth(180);
    if (ImGui::BeginCombo("level part", std::to_string(part).c_str())) {
        for (int i = 0; i < static_cast<int>(parts->size()); ++i)
            if (ImGui::Selectable(std::to_string((*parts)[static_cast<size_t>(i)]).c_str(), i == c.levelPart))
                c.levelPart = i;
        ImGui::EndCombo();
    }
    game::MainUI* home = HomeOnTop();
    // A disabled button never reports a click, so `home` is dereferenced below only when it is not
    // null. The matching EndDisabled must test the same pointer.
    if (!home) ImGui::BeginDisabled();
    if (ImGui::Button("Play this level part")) {
        engine::Log::Info("developer window: plays level part {}", part);
        // The part is loaded before the start button is triggered, so the start finds the chosen
        // part in place.
        game::LevelController::LoadAppliance(part, false);
        home->ClickStartBtn(0);
    }
    if (!home) {
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::TextDisabled("(from the home screen)");
    }

    ImGui::SetNextItemWidth(120);
    ImGui::InputInt("level", &c.level);
    // Typed numbers are brought into 1 to the level count: 250 with 80 levels becomes 80. The
    // inner max keeps the bounds in order when the count is 0.
    c.level = std::clamp(c.level, 1, std::max(1, game::DataManager::GetLevelCount()));
    ImGui::SameLine();
    if (!home) ImGui::BeginDisabled();
    if (ImGui::Button("Go to level")) {
        game::LevelController::SetFreeLevel(c.level, 0);
        home->ShowLevel();
    }
    if (!home) ImGui::EndDisabled();
}

void HomeItems() {
    const game::DevSwitches& d = game::DevSwitches::Current();
    if (d.freeSetMoney) {
        ImGui::Text("coins %d, keys %d", game::CurrencyController::GetMoney(), game::CurrencyController::GetKey());
        if (ImGui::Button("+1000")) game::CurrencyController::EarnMoney(1000, true);
        ImGui::SameLine();
        if (ImGui::Button("+10000")) game::CurrencyController::EarnMoney(10000, true);
        ImGui::SameLine();
        if (ImGui::Button("no coins")) game::CurrencyController::SetMoney(0);
        ImGui::SameLine();
        if (ImGui::Button("+1 key")) game::CurrencyController::EarnKey(1);
    }
    if (d.enableVirateTest && ImGui::Button("Vibrate")) game::ScreenServices::Vibrate();
    // The bridge's photo of the next frame, handed to the phone's share sheet.
    if (game::Platform* bridge = game::Platform::InstanceOrNull(); bridge && ImGui::Button("Photo and share")) {
        // The capture runs as a routine on the bridge, so sharing waits for the callback that
        // brings the picture's path.
        bridge->StartRoutine(game::Platform::TakeScreenshot(nullptr, [](const std::string& path) {
            game::Platform::ShareImage(path, "Look what I repaired!", 0);
        }));
    }
    if (d.freeSelectSceneItem) {
        Choice& c = Chosen();
        auto& items = game::DataManager::SceneItemDic();
        const auto& ids = items.Keys();
        game::EnvironmentController* env = game::EnvironmentController::InstanceOrNull();
        if (!ids.empty() && env) {
            c.sceneItem = std::clamp(c.sceneItem, 0, static_cast<int>(ids.size()) - 1);
            const int id = ids[static_cast<size_t>(c.sceneItem)];
            ImGui::SetNextItemWidth(180);
            if (ImGui::BeginCombo("scene item", std::to_string(id).c_str())) {
                for (int i = 0; i < static_cast<int>(ids.size()); ++i)
                    if (ImGui::Selectable(std::to_string(ids[static_cast<size_t>(i)]).c_str(), i == c.sceneItem))
                        c.sceneItem = i;
                ImGui::EndCombo();
            }
            ImGui::SameLine();
            if (ImGui::Button("Place")) {
                // A slot's hundreds say its track (1xx, 2xx, 3xx).
                const game::SceneItemData* data = game::DataManager::GetSceneItem(id);
                // Type 203 gives 203 / 100 - 1 = 1. A type below 100 gives -1 by integer division,
                // as does a missing item, and the range check then skips the placement.
                const int track = data ? data->type / 100 - 1 : -1;
                if (track >= 0 && track < game::EnvironmentController::UpgradeTypeCount)
                    env->UpdateSceneItem({id}, track);
            }
        }
    }
}

void TestUpgrades() {
    game::TestController* dev = game::TestController::InstanceOrNull();
    if (!dev) return;
    // The checkbox works on a copy so that the change goes through ChangeType instead of being
    // written into the field directly.
    bool type1 = dev->isUpgradeTestType1;
    if (ImGui::Checkbox("test series 1", &type1)) game::DevStartActions::ChangeType(*dev, type1);
    ImGui::SameLine();
    ImGui::Text("level %d", dev->currTestUpgradeLevel);
    ImGui::SameLine();
    if (ImGui::Button("Buy next")) game::DevStartActions::UpgradeTest(*dev);
}

}  // namespace

// Any one of these five switches is enough; the others cannot allow the window by themselves.
bool DevWindowAllowed() {
    const game::DevSwitches& d = game::DevSwitches::Current();
    return d.freeSetLevel || d.freeSetLevelEntity || d.freeSetMoney || d.enableVirateTest || d.freeSelectSceneItem;
}

void DrawDevWindow() {
    // FirstUseEver applies position and size only when ImGui has none stored for this window, so a
    // window the user moved stays where it was put.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Leaves 8 pixels on each side of a small screen: a width of 360 gives a window of 344, while
    // a wide screen gives 390.
    ImGui::SetNextWindowSize(ImVec2(std::min(390.0f, screen.x - 16), std::min(640.0f, screen.y - 16)),
                             ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Developer (F1)")) {
        // ImGui wants End for every Begin, even when Begin returns false because the window is
        // collapsed.
        ImGui::End();
        return;
    }
    if (ImGui::CollapsingHeader("Level parts", ImGuiTreeNodeFlags_DefaultOpen)) LevelParts();
    if (ImGui::CollapsingHeader("Home screen items", ImGuiTreeNodeFlags_DefaultOpen)) HomeItems();
    if (ImGui::CollapsingHeader("Test upgrades")) TestUpgrades();
    if (ImGui::CollapsingHeader("Switches", ImGuiTreeNodeFlags_DefaultOpen)) {
        game::TestController* dev = game::TestController::InstanceOrNull();
        if (!dev) {
            ImGui::TextDisabled("no developer switches in this scene");
        } else {
            ImGui::TextDisabled("greyed: taken at start");
            // Converted to the base type before Field takes it as void*, because the field
            // addresses are worked out from a DevSwitches, which need not sit at the start of a
            // TestController.
            game::DevSwitches* record = dev;
            for (const rf::FieldDesc& f : rf::TypeOf<game::DevSwitches>().record->AllFields())
                Field(f, record, !AtStart(f.name));
        }
    }
    ImGui::End();
}

}  // namespace app
