/*
 * Turns a live object tree into either indented text for reading or prefab-style JSON. Both
 * outputs walk the tree depth first from a root, look up each component's registry entry and read
 * its fields through the reflected record. Object and component references go through one shared
 * writer callback, which turns them into paths relative to that root. The two outputs differ on
 * references that leave the tree: the text names the outside object, while the JSON holds null.
 * Nothing here changes the objects.
 */
#include "engine/prefab/PrefabDump.h"

#include <fmt/format.h>

#include <vector>

#include "engine/prefab/ComponentRegistry.h"

namespace engine {
namespace {

// The callback keeps a reference to root, so the writer must not outlive that object.
FieldWriter WriterFor(const GameObject& root, bool markOutside) {
    FieldWriter w;
    w.onObjectRef = [&root, markOutside](const reflect::TypeDesc& t, const void* value) -> Json {
        Object* o = t.getRef(value);
        if (!o) return nullptr;
        GameObject* owner = dynamic_cast<GameObject*>(o);
        Component* comp = nullptr;
        if (!owner) {
            comp = dynamic_cast<Component*>(o);
            owner = comp ? comp->gameObject() : nullptr;
        }
        // A component that belongs to no object has a null owner and takes the same route as an
        // object outside the tree.
        auto path = owner ? PathFromRoot(root, *owner) : std::nullopt;
        // This tests the optional, not the text: an empty path is a valid reference to the root
        // itself.
        if (!path) {
            if (!markOutside) return nullptr;
            return fmt::format("(outside: {})", owner ? owner->Name() : "detached");
        }
        // The suffix counts the earlier components on the owner that this slot would also accept.
        // With Hinge, Light, Hinge on "Body/Door", a Hinge slot pointing at the last one gives
        // "Body/Door#1"; the first match gets no suffix.
        if (comp) {
            int n = 0;
            for (auto& c : owner->Components()) {
                if (c.get() == comp) break;
                if (t.acceptsRef(c.get())) ++n;
            }
            if (n > 0) *path += "#" + std::to_string(n);
        }
        return *path;
    };
    return w;
}

// The comparison is exact, so a transform that is off by a rounding error is still written out.
bool IsIdentity(const Transform& t) {
    return t.LocalPosition() == Vec3(0.0f) && t.LocalRotation() == Quat(1, 0, 0, 0) && t.LocalScale() == Vec3(1.0f);
}

Json Vec3Json(const Vec3& v) { return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}); }

std::string Inline(const Json& v) { return v.dump(); }

// Looks through nested lists, so a list of lists of records counts as structured while a list of
// numbers does not.
bool IsStructured(const reflect::TypeDesc& t) {
    if (t.kind == reflect::Kind::Record) return true;
    if (t.kind == reflect::Kind::List) return IsStructured(*t.element);
    return false;
}

void DumpValue(std::string& out, const std::string& indent, const std::string& label, const reflect::TypeDesc& t,
               const void* value, const FieldWriter& w) {
    if (t.kind == reflect::Kind::Record) {
        out += indent + label + ":\n";
        for (auto& f : t.record->AllFields()) DumpValue(out, indent + "  ", f.name, *f.type, f.addressConst(value), w);
        return;
    }
    // Without listAtConst the items cannot be visited in place, so such a list falls through to
    // the one-line JSON form below.
    if (t.kind == reflect::Kind::List && IsStructured(*t.element) && t.listAtConst) {
        size_t n = t.listSize(value);
        out += fmt::format("{}{}: ({} item{})\n", indent, label, n, n == 1 ? "" : "s");
        for (size_t i = 0; i < n; ++i)
            DumpValue(out, indent + "  ", fmt::format("[{}]", i), *t.element, t.listAtConst(value, i), w);
        return;
    }
    out += fmt::format("{}{} = {}\n", indent, label, Inline(w.WriteValue(t, value)));
}

void DumpObject(std::string& out, const GameObject& go, const GameObject& root, int depth, const FieldWriter& w) {
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    std::string line = indent + go.Name();
    if (!go.ActiveSelf()) line += "  [inactive]";
    if (go.Layer() != 0) line += fmt::format("  [layer {}]", go.Layer());
    out += line + "\n";
    const Transform& t = *go.transform();
    if (!IsIdentity(t)) {
        out += fmt::format("{}  @ position {} rotation {} scale {}\n", indent, Inline(Vec3Json(t.LocalPosition())),
                           Inline(Vec3Json(t.LocalEulerAngles())), Inline(Vec3Json(t.LocalScale())));
    }
    for (auto& c : go.Components()) {
        out += fmt::format("{}  + {}{}\n", indent, c->TypeName(), c->Enabled() ? "" : "  [disabled]");
        const ComponentRegistry::Entry* e = ComponentRegistry::Of(*c);
        // An unregistered component, or one without a reflected record, still gets its type line
        // but no fields.
        if (!e || !e->record) continue;
        const void* obj = e->fieldsConst(c.get());
        for (auto& f : e->record->AllFields())
            DumpValue(out, indent + "      ", f.name, *f.type, f.addressConst(obj), w);
    }
    for (Transform* child : go.transform()->Children()) DumpObject(out, *child->gameObject(), root, depth + 1, w);
}

Json ObjectJson(const GameObject& go, const GameObject& root) {
    Json o = Json::object();
    o["name"] = go.Name();
    const Transform& t = *go.transform();
    if (!IsIdentity(t)) {
        // Written as four quaternion numbers in x, y, z, w order, unlike the text dump, which
        // prints Euler angles.
        const Quat& q = t.LocalRotation();
        o["transform"] = {{"position", Vec3Json(t.LocalPosition())},
                          {"rotation", Json::array({FloatJson(q.x), FloatJson(q.y), FloatJson(q.z), FloatJson(q.w)})},
                          {"scale", Vec3Json(t.LocalScale())}};
    }
    if (!go.ActiveSelf()) o["active"] = false;
    if (go.Layer() != 0) o["layer"] = go.Layer();
    Json comps = Json::array();
    for (auto& c : go.Components()) {
        const ComponentRegistry::Entry* e = ComponentRegistry::Of(*c);
        // Without an entry there is no registered name to write as the type, so the component is
        // left out of the JSON.
        if (!e) continue;
        Json cj = {{"type", e->name}};
        if (!c->Enabled()) cj["enabled"] = false;
        if (e->record) cj["fields"] = WriteComponentFields(*c, root);
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) o["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* child : t.Children()) children.push_back(ObjectJson(*child->gameObject(), root));
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}
}  // namespace

// Climbs from the target to the root, collecting names leaf first, then joins them in reverse:
// Door, Body becomes "Body/Door". The root's own name is never included, so the root yields "".
// Running out of parents first means the target is not under root, and the result is nullopt.
std::optional<std::string> PathFromRoot(const GameObject& root, const GameObject& target) {
    std::vector<const std::string*> names;
    for (const Transform* t = target.transform(); t; t = t->Parent()) {
        if (t == root.transform()) {
            std::string path;
            for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
            return path;
        }
        names.push_back(&t->gameObject()->Name());
    }
    return std::nullopt;
}

Json WriteComponentFields(const Component& component, const GameObject& root) {
    const ComponentRegistry::Entry* e = ComponentRegistry::Of(component);
    // Callers get an empty object rather than null when there are no reflected fields.
    if (!e || !e->record) return Json::object();
    return WriterFor(root, false).WriteFields(*e->record, e->fieldsConst(&component));
}

Json WritePrefabJson(const GameObject& root) { return ObjectJson(root, root); }

std::string DumpTree(const GameObject& root) {
    std::string out;
    // One writer serves the whole tree, so paths at every depth are relative to the same root.
    FieldWriter w = WriterFor(root, true);
    DumpObject(out, root, root, 0, w);
    return out;
}

}  // namespace engine
