#pragma once
// Animators: named states of key-framed curves (local position, Euler
// rotation and scale per axis, activation, a material float or colour alpha,
// a UI graphic's alpha) played looping or once; transitions on triggers,
// bools and floats; a state may blend its motions by a float parameter (a
// "Blend" of 0 shows the first pose, 1 the second). A disabled animator is
// frozen; enabling it again puts the animated values back to how they were
// when it first woke and restarts the default state, parameters reset.
//
// Controllers are JSON files ("Animators/Box" finds Animators/Box.json):
//   {"defaultState": "Idle",
//    "parameters": [{"name": "IsOpen", "type": "bool"}, {"name": "IsJump", "type": "trigger"},
//                   {"name": "Blend", "type": "float", "default": 0}],
//    "states": [{"name": "Idle", "length": 1, "loop": true, "speedParameter": "Speed", "curves": [
//                  {"path": "Lid", "property": "rotation.x", "keys": [[0, 0], [0.5, -30], [1, 0]]}]},
//               {"name": "Shape", "blend": "Blend", "motions": [{"threshold": 0, "curves": [...]},
//                                                              {"threshold": 1, "curves": [...]}]}],
//    "transitions": [{"from": "Idle", "to": "Open", "conditions": [{"parameter": "IsOpen", "mode": "if"}],
//                     "exitTime": 0.5, "duration": 0.2}]}
// Properties: position.x/y/z, rotation.x/y/z, scale.x/y/z, active, material.<float name>,
// material.<colour name>.a, alpha (UI graphic). "from": "*" is any state.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class GameObject;
}

namespace engine::anim {

enum class Property { PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, ScaleX, ScaleY, ScaleZ, Active, MaterialFloat, MaterialAlpha, GraphicAlpha };

struct Curve {
    std::string path;  // child path from the animator's object; empty = the object itself
    Property property = Property::PositionX;
    std::string name;  // material property for MaterialFloat / MaterialAlpha
    std::vector<Vec2> keys;  // (time in seconds, value), in time order
    float Evaluate(float t) const;
};

struct Motion {
    float threshold = 0;
    std::vector<Curve> curves;
};

struct State {
    std::string name;
    float length = 1;  // seconds; defaults to the last key's time
    bool loop = false;
    float speed = 1;
    std::string speedParameter;  // a float that multiplies speed; below 0 the state runs backwards
    std::string blendParameter;  // with several motions: the float that blends them
    std::vector<Motion> motions;
};

struct Condition {
    enum class Mode { If, IfNot, Greater, Less, Equals };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct Transition {
    std::string from;  // "*": any state
    std::string to;
    std::vector<Condition> conditions;
    float exitTime = -1;  // normalized time to wait for; < 0: none
    float duration = 0;   // cross-fade seconds
};

struct Parameter {
    enum class Type { Float, Int, Bool, Trigger };
    std::string name;
    Type type = Type::Float;
    float defaultValue = 0;
};

struct AnimatorController {
    std::string name;
    std::string defaultState;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;

    const State* FindState(std::string_view n) const;
    // Parses controller JSON; null with "source: place: problem" in error.
    static std::shared_ptr<AnimatorController> Parse(std::string_view json, const std::string& source, std::string* error);
    // By resource path; a missing or broken file is logged and gives null.
    static std::shared_ptr<AnimatorController> Load(std::string_view resourcePath);
};

class Animator : public ComponentOf<Animator> {
public:
    std::string controllerPath;
    static void DeclareFields(reflect::RecordBuilder<Animator>& f);

    void SetController(std::shared_ptr<AnimatorController> c);
    const std::shared_ptr<AnimatorController>& Controller() const { return controller_; }

    // Plays a state from a normalized time (0 = its start); an unknown state is logged and ignored.
    void Play(std::string_view state, float normalizedTime = 0);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }

    const std::string& CurrentState() const { return current_; }
    float NormalizedTime() const;
    bool IsInTransition() const { return fadeDuration_ > 0 && fadeElapsed_ < fadeDuration_; }
    // Advances time, takes transitions and applies the pose (Update does this each frame).
    void Advance(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Target {
        Ref<GameObject> object;
        Property property;
        std::string name;
    };
    using Pose = std::map<std::string, float>;  // target key to value
    static std::string Key(const Curve& c);
    void Bind();
    void Restart();
    void Sample(const State& s, float time, Pose& out) const;
    void Apply(const Pose& pose);
    bool Check(const Transition& t, const State& s) const;
    float* Param(std::string_view name, bool logMissing) const;
    float ReadTarget(const Target& t) const;
    void WriteTarget(const Target& t, float v);

    std::shared_ptr<AnimatorController> controller_;
    std::map<std::string, Target> targets_;
    Pose defaults_;
    mutable std::map<std::string, float, std::less<>> params_;
    std::string current_;
    float time_ = 0;
    std::string previous_;
    float previousTime_ = 0;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    bool bound_ = false;
    bool wasEnabled_ = false;
};

}  // namespace engine::anim
