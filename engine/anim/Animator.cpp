/*
 * Plays keyframed states on an object and its children. Parse turns JSON into a controller of
 * parameters, states and transitions, and rejects the text on the first error. Bind then finds the
 * object behind each curve, remembers its current value as the default and sets the parameters.
 * From there Update drives Advance, which moves the time, takes at most one transition, samples
 * the state into a Pose, mixes in the state being faded out and hands the result to Apply. Poses,
 * targets and defaults are joined by the string from Key.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"

namespace engine::anim {

// Linear interpolation between keys, holding the first and last value outside their range; no keys
// give 0. The keys must be sorted by time, which Parse sees to. With keys (0, 0) and (2, 10), t =
// 0.5 gives 0 + 10 * 0.5 / 2 = 2.5.
float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    // The returns above leave t strictly between the first and last key, so the search finds
    // neither begin nor end and both neighbours exist.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Vec2& k) { return v < k.x; });
    const Vec2& b = *it;
    const Vec2& a = *(it - 1);
    if (property == Property::Active) return a.y;  // activation steps, it does not fade
    float span = b.x - a.x;
    // Guards the division, should two neighbouring keys have no time between them.
    return span <= 0 ? b.y : a.y + (b.y - a.y) * (t - a.x) / span;
}

// The first state of that name wins. The pointer goes into the states vector, so it is valid until
// that vector changes.
const State* AnimatorController::FindState(std::string_view n) const {
    for (const State& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

namespace {
// Turns a property name from the JSON into the curve's target: a fixed name, or a material
// property after the prefix. "material._Glow" becomes a MaterialFloat named _Glow,
// "material._Color.a" a MaterialAlpha named _Color. Returns false for other names.
bool ParseProperty(const std::string& p, Curve& c) {
    static const std::map<std::string, Property, std::less<>> fixed = {
        {"position.x", Property::PositionX}, {"position.y", Property::PositionY}, {"position.z", Property::PositionZ},
        {"rotation.x", Property::RotationX}, {"rotation.y", Property::RotationY}, {"rotation.z", Property::RotationZ},
        {"scale.x", Property::ScaleX},       {"scale.y", Property::ScaleY},       {"scale.z", Property::ScaleZ},
        {"active", Property::Active},        {"alpha", Property::GraphicAlpha}};
    if (auto it = fixed.find(p); it != fixed.end()) {
        c.property = it->second;
        return true;
    }
    // The prefix is nine characters long, so a bare "material." without a property name is
    // refused.
    if (p.rfind("material.", 0) == 0 && p.size() > 9) {
        std::string rest = p.substr(9);
        if (rest.size() > 2 && rest.ends_with(".a")) {
            c.property = Property::MaterialAlpha;
            c.name = rest.substr(0, rest.size() - 2);
        } else {
            c.property = Property::MaterialFloat;
            c.name = rest;
        }
        return true;
    }
    return false;
}
}  // namespace

// Returns a complete controller or null, never a half-filled one. On failure the message goes to
// error, if given, as source, place and reason; nothing is logged here.
std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& source,
                                                              std::string* error) {
    auto fail = [&](const std::string& where, const std::string& what) -> std::shared_ptr<AnimatorController> {
        if (error) *error = source + ": " + where + ": " + what;
        return nullptr;
    };
    // The last argument turns off exceptions for bad syntax, which gives a discarded value
    // instead. Missing fields and wrong types further down still throw and end in the catch below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("file", "not a JSON object");
    auto c = std::make_shared<AnimatorController>();
    c->name = source;
    try {
        for (auto& p : j.value("parameters", nlohmann::json::array())) {
            Parameter par;
            par.name = p.at("name").get<std::string>();
            std::string type = p.value("type", "float");
            if (type == "float") par.type = Parameter::Type::Float;
            else if (type == "int") par.type = Parameter::Type::Int;
            else if (type == "bool") par.type = Parameter::Type::Bool;
            else if (type == "trigger") par.type = Parameter::Type::Trigger;
            else return fail("parameter " + par.name, "unknown type \"" + type + "\"");
            // Parameters of all four types are held as floats; for a bool or trigger, anything but
            // 0 means set.
            par.defaultValue = p.value("default", 0.0f);
            c->parameters.push_back(par);
        }
        // Reports through fail, which has already written the message when this returns false, so
        // callers just return null.
        auto parseCurves = [&](const nlohmann::json& arr, const std::string& where, std::vector<Curve>& out) -> bool {
            for (size_t i = 0; i < arr.size(); ++i) {
                const auto& cj = arr[i];
                Curve cv;
                cv.path = cj.value("path", "");
                std::string prop = cj.at("property").get<std::string>();
                if (!ParseProperty(prop, cv)) {
                    fail(where + " curve " + std::to_string(i), "unknown property \"" + prop + "\"");
                    return false;
                }
                for (auto& k : cj.at("keys")) {
                    if (!k.is_array() || k.size() != 2) {
                        fail(where + " curve " + std::to_string(i), "a key is [time, value]");
                        return false;
                    }
                    cv.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
                }
                // Evaluate searches the keys by halving and needs them in order. The stable sort
                // keeps keys of equal time as written, so [1, 0], [1, 5] is a jump from 0 to 5.
                std::stable_sort(cv.keys.begin(), cv.keys.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
                out.push_back(std::move(cv));
            }
            return true;
        };
        for (auto& sj : j.at("states")) {
            State s;
            s.name = sj.at("name").get<std::string>();
            s.loop = sj.value("loop", false);
            s.speed = sj.value("speed", 1.0f);
            s.blendParameter = sj.value("blend", "");
            s.speedParameter = sj.value("speedParameter", "");
            if (sj.contains("motions")) {
                for (auto& mj : sj["motions"]) {
                    Motion m;
                    m.threshold = mj.value("threshold", 0.0f);
                    if (!parseCurves(mj.value("curves", nlohmann::json::array()), "state " + s.name, m.curves)) return nullptr;
                    s.motions.push_back(std::move(m));
                }
                // Sample walks up the thresholds to find the two motions around the blend value,
                // so they must be in rising order.
                std::stable_sort(s.motions.begin(), s.motions.end(), [](const Motion& a, const Motion& b) { return a.threshold < b.threshold; });
            } else {
                // A state without "motions" gets its curves as one single motion, so Sample has
                // one form to deal with.
                Motion m;
                if (!parseCurves(sj.value("curves", nlohmann::json::array()), "state " + s.name, m.curves)) return nullptr;
                s.motions.push_back(std::move(m));
            }
            float last = 0;
            for (auto& m : s.motions)
                for (auto& cv : m.curves)
                    if (!cv.keys.empty()) last = std::max(last, cv.keys.back().x);
            // Without a given length the state lasts until the latest key of its motions, or 1
            // second if no key lies above 0. Motions ending at 0.5 and 1.25 give 1.25.
            s.length = sj.value("length", last > 0 ? last : 1.0f);
            // The length is a divisor in Check and in the wrapping of time, so zero must not get
            // through.
            if (s.length <= 0) return fail("state " + s.name, "length must be above 0");
            // Works because the parameters are read before the states. An undeclared name would
            // read as 0 in GetFloat without a message, and the state would stand still.
            if (!s.speedParameter.empty()) {
                auto declared = std::find_if(c->parameters.begin(), c->parameters.end(), [&](const Parameter& p) {
                    return p.name == s.speedParameter && p.type == Parameter::Type::Float;
                });
                if (declared == c->parameters.end())
                    return fail("state " + s.name, "speedParameter \"" + s.speedParameter + "\" is not a float parameter");
            }
            c->states.push_back(std::move(s));
        }
        // Read after the states, so both ends can be checked by name. The order is kept and
        // matters: Advance takes the first transition that passes.
        for (auto& tj : j.value("transitions", nlohmann::json::array())) {
            Transition t;
            t.from = tj.value("from", "*");
            t.to = tj.at("to").get<std::string>();
            // A negative value means no exit time; the conditions alone decide then.
            t.exitTime = tj.value("exitTime", -1.0f);
            t.duration = tj.value("duration", 0.0f);
            for (auto& cj : tj.value("conditions", nlohmann::json::array())) {
                Condition cd;
                cd.parameter = cj.at("parameter").get<std::string>();
                std::string mode = cj.value("mode", "if");
                if (mode == "if") cd.mode = Condition::Mode::If;
                else if (mode == "ifnot") cd.mode = Condition::Mode::IfNot;
                else if (mode == "greater") cd.mode = Condition::Mode::Greater;
                else if (mode == "less") cd.mode = Condition::Mode::Less;
                else if (mode == "equals") cd.mode = Condition::Mode::Equals;
                else return fail("transition to " + t.to, "unknown condition mode \"" + mode + "\"");
                cd.threshold = cj.value("threshold", 0.0f);
                t.conditions.push_back(cd);
            }
            if (!c->FindState(t.to)) return fail("transition", "to an unknown state \"" + t.to + "\"");
            if (t.from != "*" && !c->FindState(t.from)) return fail("transition", "from an unknown state \"" + t.from + "\"");
            c->transitions.push_back(std::move(t));
        }
        // Falls back to the first state. With no states the name stays empty, and Advance then
        // finds nothing to play.
        c->defaultState = j.value("defaultState", c->states.empty() ? std::string() : c->states.front().name);
        if (!c->defaultState.empty() && !c->FindState(c->defaultState))
            return fail("defaultState", "unknown state \"" + c->defaultState + "\"");
    } catch (const nlohmann::json::exception& e) {
        return fail("file", e.what());
    }
    return c;
}

// Unlike Parse, logs the reason for a failure; the caller still gets null and must cope with it.
std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view path) {
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("Animator controller {}: not found", path);
        return nullptr;
    }
    std::string error;
    auto c = Parse(*text, std::string(path), &error);
    if (!c) Log::Error("{}", error);
    return c;
}

void Animator::DeclareFields(reflect::RecordBuilder<Animator>& f) {
    f.Field("controller", &Animator::controllerPath, "resource path of the controller, such as Animators/Box");
}

// Curves in different states that animate the same thing give the same key, so they share one
// target and can be blended with each other. The name tells apart two material properties on one
// object.
std::string Animator::Key(const Curve& c) { return c.path + "|" + std::to_string(static_cast<int>(c.property)) + "|" + c.name; }

void Animator::Awake() {
    // A controller set before waking takes precedence over the path.
    if (!controller_ && !controllerPath.empty()) controller_ = AnimatorController::Load(controllerPath);
    Bind();
}

// Forgets the bindings and defaults of the old controller without restoring them: what it last
// wrote stays on the objects, and Bind reads it as the new default. Before Awake this just stores
// the controller.
void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller_ = std::move(c);
    bound_ = false;
    targets_.clear();
    defaults_.clear();
    if (IsAwake()) Bind();
}

// Runs once per controller. Until then there are no parameters, so setters called earlier log an
// error and change nothing.
void Animator::Bind() {
    if (bound_ || !controller_ || !gameObject()) return;
    bound_ = true;
    std::set<std::string> reported;
    for (const State& s : controller_->states)
        for (const Motion& m : s.motions)
            for (const Curve& c : m.curves) {
                std::string key = Key(c);
                // The first curve for a key does the binding; later ones reuse it. Defaults are
                // read here, before this controller has written anything.
                if (targets_.count(key)) continue;
                GameObject* go = c.path.empty() ? gameObject() : gameObject()->FindChild(c.path);
                if (!go) {
                    // Several curves may name the same missing child, so each path is logged once.
                    if (reported.insert(c.path).second)
                        Log::Error("Animator on {}: state {} animates {}, which does not exist", Name(), s.name, c.path);
                    // Without a target entry Apply passes over this curve, and the rest of the
                    // state still plays.
                    continue;
                }
                Target t{go, c.property, c.name};
                targets_[key] = t;
                defaults_[key] = ReadTarget(t);
            }
    Restart();
}

// Resets parameters, state, time and fade, but does not touch the animated objects; the new state
// shows after the next Advance.
void Animator::Restart() {
    params_.clear();
    if (controller_)
        for (const Parameter& p : controller_->parameters) params_[p.name] = p.defaultValue;
    current_ = controller_ ? controller_->defaultState : std::string();
    time_ = 0;
    previous_.clear();
    fadeDuration_ = fadeElapsed_ = 0;
}

void Animator::OnEnable() {
    // Re-enabling rebinds: values back as they were at first bind, default state from its start.
    if (wasEnabled_ && bound_) {
        Apply(defaults_);
        Restart();
    }
    // Marks the first enabling as done; on that one there is nothing to put back.
    wasEnabled_ = true;
}

void Animator::Update() { Advance(Time::DeltaTime()); }

// Returns a pointer into the parameter map, good until Restart clears it. Setters ask for a log
// entry on an unknown name; getters do not, since Check and Sample call them every frame.
float* Animator::Param(std::string_view name, bool logMissing) const {
    auto it = params_.find(name);
    if (it != params_.end()) return &it->second;
    if (logMissing) Log::Error("Animator on {}: no parameter {}", Name(), name);
    return nullptr;
}

// Stays set until a transition that names it in its conditions is taken, or until ResetTrigger or
// Restart.
void Animator::SetTrigger(std::string_view n) {
    if (float* p = Param(n, true)) *p = 1;
}
void Animator::ResetTrigger(std::string_view n) {
    if (float* p = Param(n, true)) *p = 0;
}
void Animator::SetBool(std::string_view n, bool v) {
    if (float* p = Param(n, true)) *p = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view n) const {
    float* p = Param(n, false);
    return p && *p != 0;
}
void Animator::SetFloat(std::string_view n, float v) {
    // A NaN used as speed would turn the state's time into NaN, and adding to it would not bring
    // it back, so 0 is stored instead.
    if (float* p = Param(n, true)) *p = std::isnan(v) ? 0.0f : v;
}
float Animator::GetFloat(std::string_view n) const {
    float* p = Param(n, false);
    return p ? *p : 0.0f;
}

// Jumps to a state without a fade, dropping one in progress, and without asking the transitions.
// An unknown name leaves the current state running.
void Animator::Play(std::string_view state, float normalizedTime) {
    const State* s = controller_ ? controller_->FindState(state) : nullptr;
    if (!s) {
        Log::Error("Animator on {}: no state {}", Name(), state);
        return;
    }
    current_ = s->name;
    // Converts a share of the length to seconds: 0.5 in a state of 2 seconds starts at 1 second.
    // Negative values start at 0.
    time_ = std::max(0.0f, normalizedTime) * s->length;
    previous_.clear();
    fadeDuration_ = fadeElapsed_ = 0;
    // Writes the pose now, so the objects do not show the old state until the next Update.
    Pose pose;
    Sample(*s, time_, pose);
    Apply(pose);
}

// Goes on past 1 in a looping state, as its time is not wrapped: 2.5 means halfway through the
// third round. Gives 0 when there is no current state.
float Animator::NormalizedTime() const {
    const State* s = controller_ ? controller_->FindState(current_) : nullptr;
    return s && s->length > 0 ? time_ / s->length : 0.0f;
}

bool Animator::Check(const Transition& t, const State& s) const {
    if (t.from != "*" && t.from != s.name) return false;
    // A transition from any state does not enter the state already playing; otherwise it would
    // restart it each frame while its conditions hold.
    if (t.from == "*" && t.to == s.name) return false;
    // Counted in lengths of the state: 0.75 in a state of 2 seconds opens at 1.5 seconds and stays
    // open after that.
    if (t.exitTime >= 0 && time_ / s.length < t.exitTime) return false;
    // With neither an exit time nor a condition nothing would hold the transition back, so it does
    // not fire at all.
    if (t.exitTime < 0 && t.conditions.empty()) return false;
    // The conditions are joined by "and"; one that fails is enough to refuse.
    for (const Condition& c : t.conditions) {
        float v = GetFloat(c.parameter);
        bool ok = false;
        switch (c.mode) {
            case Condition::Mode::If: ok = v != 0; break;
            case Condition::Mode::IfNot: ok = v == 0; break;
            case Condition::Mode::Greater: ok = v > c.threshold; break;
            case Condition::Mode::Less: ok = v < c.threshold; break;
            case Condition::Mode::Equals: ok = v == c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Sample(const State& s, float time, Pose& out) const {
    // A loop wraps and other states hold their ends. fmod keeps the sign, so a loop running
    // backwards needs the length added below: -0.5 in a length of 2 becomes 1.5.
    float t = s.loop ? std::fmod(time, s.length) : std::clamp(time, 0.0f, s.length);
    if (t < 0) t += s.length;
    auto sampleMotion = [&](const Motion& m, Pose& p) {
        for (const Curve& c : m.curves) p[Key(c)] = c.Evaluate(t);
    };
    if (s.motions.empty()) return;
    // Without a blend parameter the first motion plays, however many there are.
    if (s.motions.size() == 1 || s.blendParameter.empty()) {
        sampleMotion(s.motions.front(), out);
        return;
    }
    float b = GetFloat(s.blendParameter);
    // Finds the first motion whose threshold is not below the blend value. Values outside the
    // range of thresholds use the motion at that end, unblended.
    size_t hi = 0;
    while (hi < s.motions.size() && s.motions[hi].threshold < b) ++hi;
    if (hi == 0 || hi == s.motions.size()) {
        sampleMotion(s.motions[hi == 0 ? 0 : s.motions.size() - 1], out);
        return;
    }
    const Motion& a = s.motions[hi - 1];
    const Motion& c = s.motions[hi];
    // Share of the upper motion: thresholds 0 and 2 with a value of 0.5 give 0.25.
    float w = (b - a.threshold) / std::max(c.threshold - a.threshold, 1e-6f);
    Pose pa, pc;
    sampleMotion(a, pa);
    sampleMotion(c, pc);
    // What both motions animate is mixed; what just one of them animates is taken at full
    // strength, not faded by the weight.
    for (auto& [k, v] : pa) out[k] = pc.count(k) ? math::Lerp(v, pc[k], w) : v;
    for (auto& [k, v] : pc)
        if (!pa.count(k)) out[k] = v;
}

// One frame of playback. Time moves first, so that exit times are checked against the new time,
// and the pose is written last, after a possible change of state.
void Animator::Advance(float dt) {
    if (!controller_) return;
    const State* s = controller_->FindState(current_);
    if (!s) return;
    // The parameter multiplies the fixed speed: 2 with a parameter of 0.5 plays at 1, and a
    // negative product plays backwards.
    float speed = s->speed * (s->speedParameter.empty() ? 1.0f : GetFloat(s->speedParameter));
    time_ += dt * speed;
    // A state played backwards stops at its start as one played forwards stops at its end.
    if (!s->loop) time_ = std::clamp(time_, 0.0f, s->length);
    if (!previous_.empty()) {
        previousTime_ += dt;
        fadeElapsed_ += dt;
        // An empty name means no fade is running.
        if (fadeElapsed_ >= fadeDuration_) previous_.clear();
    }
    for (const Transition& t : controller_->transitions) {
        if (!Check(t, *s)) continue;
        // Triggers are used up by the transition they fire.
        for (const Condition& c : t.conditions)
            for (const Parameter& p : controller_->parameters)
                if (p.name == c.parameter && p.type == Parameter::Type::Trigger) params_[p.name] = 0;
        // Just one state can fade out at a time, so a transition during a fade drops the older
        // one. A duration of 0 leaves the name empty and cuts straight over.
        previous_ = t.duration > 0 ? current_ : std::string();
        // Must be saved before time_ is set to 0 below, so the old state goes on from where it
        // was.
        previousTime_ = time_;
        fadeDuration_ = t.duration;
        fadeElapsed_ = 0;
        current_ = t.to;
        time_ = 0;
        // The sampling below needs the new state. Parse has checked that the target exists.
        s = controller_->FindState(current_);
        // One transition per call, even if the new state could be left at once.
        break;
    }
    Pose pose;
    Sample(*s, time_, pose);
    if (const State* p = previous_.empty() ? nullptr : controller_->FindState(previous_)) {
        Pose old;
        Sample(*p, previousTime_, old);
        // Runs from 0 to 1 over the fade: 0.1 of 0.25 seconds gives 0.4, so the new state counts
        // for 40 percent.
        float w = math::Clamp01(fadeElapsed_ / std::max(fadeDuration_, 1e-6f));
        // Values that only the old state animates keep their full strength until the fade ends;
        // those only in the new state apply at once.
        for (auto& [k, v] : old) pose[k] = pose.count(k) ? math::Lerp(v, pose[k], w) : v;
    }
    Apply(pose);
}

void Animator::Apply(const Pose& pose) {
    for (auto& [key, v] : pose)
        if (auto it = targets_.find(key); it != targets_.end()) WriteTarget(it->second, v);
}

// Reads the one number a curve would drive, in the form WriteTarget takes back, so that defaults
// can be restored. A missing object, renderer or graphic gives 0.
float Animator::ReadTarget(const Target& t) const {
    GameObject* go = t.object.Get();
    if (!go) return 0;
    Transform* tr = go->transform();
    Vec3 e = tr->LocalEulerAngles();
    switch (t.property) {
        case Property::PositionX: return tr->LocalPosition().x;
        case Property::PositionY: return tr->LocalPosition().y;
        case Property::PositionZ: return tr->LocalPosition().z;
        // Folds angles above 180 to negative ones, so 350 is remembered as -10.
        case Property::RotationX: return e.x > 180 ? e.x - 360 : e.x;
        case Property::RotationY: return e.y > 180 ? e.y - 360 : e.y;
        case Property::RotationZ: return e.z > 180 ? e.z - 360 : e.z;
        case Property::ScaleX: return tr->LocalScale().x;
        case Property::ScaleY: return tr->LocalScale().y;
        case Property::ScaleZ: return tr->LocalScale().z;
        case Property::Active: return go->ActiveSelf() ? 1.0f : 0.0f;
        case Property::MaterialFloat:
        case Property::MaterialAlpha:
            if (auto* r = go->GetComponent<MeshRenderer>())
                if (auto m = r->SharedMaterial())
                    return t.property == Property::MaterialFloat ? m->GetFloat(t.name) : m->GetColor(t.name).a;
            return 0;
        case Property::GraphicAlpha:
            if (auto* g = go->GetComponent<ui::Graphic>()) return g->color.a;
            return 0;
    }
    return 0;
}

// Does nothing if the object is gone. Position, rotation and scale are read, changed in one axis
// and written back, so curves for the other axes are kept.
void Animator::WriteTarget(const Target& t, float v) {
    GameObject* go = t.object.Get();
    if (!go) return;
    Transform* tr = go->transform();
    auto setPos = [&](int i) {
        Vec3 p = tr->LocalPosition();
        p[i] = v;
        tr->SetLocalPosition(p);
    };
    auto setRot = [&](int i) {
        // Rebuild from the animated axes so angles past 180 keep their sign.
        Vec3 e = tr->LocalEulerAngles();
        for (int k = 0; k < 3; ++k)
            if (e[k] > 180) e[k] -= 360;
        e[i] = v;
        tr->SetLocalEulerAngles(e);
    };
    auto setScale = [&](int i) {
        Vec3 s = tr->LocalScale();
        s[i] = v;
        tr->SetLocalScale(s);
    };
    switch (t.property) {
        case Property::PositionX: setPos(0); break;
        case Property::PositionY: setPos(1); break;
        case Property::PositionZ: setPos(2); break;
        case Property::RotationX: setRot(0); break;
        case Property::RotationY: setRot(1); break;
        case Property::RotationZ: setRot(2); break;
        case Property::ScaleX: setScale(0); break;
        case Property::ScaleY: setScale(1); break;
        case Property::ScaleZ: setScale(2); break;
        case Property::Active:
            if (go != gameObject()) go->SetActive(v > 0.5f);  // never switches itself off
            break;
        case Property::MaterialFloat:
        case Property::MaterialAlpha:
            if (auto* r = go->GetComponent<MeshRenderer>())
                if (Material* m = r->GetMaterial()) {
                    if (t.property == Property::MaterialFloat) m->SetFloat(t.name, v);
                    else {
                        // Reads the colour first so that only its alpha changes.
                        Color c = m->GetColor(t.name);
                        c.a = v;
                        m->SetColor(t.name, c);
                    }
                }
            break;
        case Property::GraphicAlpha:
            if (auto* g = go->GetComponent<ui::Graphic>()) g->color.a = v;
            break;
    }
}

}  // namespace engine::anim
