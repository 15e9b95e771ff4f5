/*
 * Stateless helpers for layers, local transforms and logging. The ones that take an object or
 * transform do nothing when given null.
 */
#include "game/base/UtilityTool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace game {

void UtilityTool::SetLayer(engine::GameObject* object, int layer, bool includeChildren) {
    if (!object) return;
    object->SetLayer(layer);
    if (!includeChildren) return;
    // Getting this far means the whole subtree was asked for, so the flag is passed on as true.
    for (engine::Transform* child : object->transform()->Children()) SetLayer(child->gameObject(), layer, true);
}

// The text goes in as an argument, not as the format, so braces in it print unchanged.
void UtilityTool::Log(std::string_view text) { engine::Log::Info("{}{}", kLogPrefix, text); }

void UtilityTool::ResetTransform(engine::Transform* transform) {
    if (!transform) return;
    transform->SetLocalPose(engine::Vec3(0.0f), glm::identity<engine::Quat>());
    transform->SetLocalScale(engine::Vec3(1.0f));
}

#ifdef __ANDROID__
// The calls still compile on Android, but callers still build the text they pass.
void UtilityTool::Log_Editor(std::string_view) {}
void UtilityTool::LogWarning_Editor(std::string_view) {}
void UtilityTool::LogError_Editor(std::string_view) {}
#else
void UtilityTool::Log_Editor(std::string_view text) { engine::Log::Debug("{}", text); }
void UtilityTool::LogWarning_Editor(std::string_view text) { engine::Log::Warning("{}", text); }
void UtilityTool::LogError_Editor(std::string_view text) { engine::Log::Error("{}", text); }
#endif

}  // namespace game
