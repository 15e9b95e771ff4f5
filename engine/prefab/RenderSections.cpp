/*
 * Turns the "mesh", "material", "materials" and "collider" sections of a prefab node into
 * component prototypes, and registers the loaders for mesh, texture and material resources.
 * Handlers share state only through the node: the mesh handler leaves a MeshFilter and
 * MeshRenderer prototype on it, the material handlers fill that renderer, and the collider handler
 * looks for the MeshFilter to size itself. This is why the order numbers given at registration
 * matter. Bad input is reported through the FieldReader with its JSON place, and the handler then
 * returns or carries on with a fallback instead of throwing.
 */
#include "engine/prefab/RenderSections.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/prefab/ComponentRegistry.h"
#include "engine/prefab/PrefabSections.h"
#include "engine/prefab/Turntable.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/resources/ContentProblems.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
namespace shape {
// These structs hold the JSON parameters of one primitive each; the initial values apply when a
// key is absent. Build looks for members spelled radius, height and size, so renaming one changes
// which checks run.
struct Box {
    Vec3 size{1.0f};
    static void DeclareFields(reflect::RecordBuilder<Box>& f) { f.Field("size", &Box::size); }
};
struct RoundedBox {
    Vec3 size{1.0f};
    float radius = 0.1f;
    int segments = 4;
    static void DeclareFields(reflect::RecordBuilder<RoundedBox>& f) {
        f.Field("size", &RoundedBox::size).Field("radius", &RoundedBox::radius).Field("segments", &RoundedBox::segments);
    }
};
struct Cylinder {
    float radius = 0.5f;
    float height = 2.0f;
    int segments = 24;
    static void DeclareFields(reflect::RecordBuilder<Cylinder>& f) {
        f.Field("radius", &Cylinder::radius).Field("height", &Cylinder::height).Field("segments", &Cylinder::segments);
    }
};
struct Tube {
    float outerRadius = 0.5f;
    float innerRadius = 0.35f;
    float height = 1.0f;
    int segments = 24;
    static void DeclareFields(reflect::RecordBuilder<Tube>& f) {
        f.Field("outerRadius", &Tube::outerRadius).Field("innerRadius", &Tube::innerRadius);
        f.Field("height", &Tube::height).Field("segments", &Tube::segments);
    }
};
struct Sphere {
    float radius = 0.5f;
    int segments = 24;
    int rings = 16;
    static void DeclareFields(reflect::RecordBuilder<Sphere>& f) {
        f.Field("radius", &Sphere::radius).Field("segments", &Sphere::segments).Field("rings", &Sphere::rings);
    }
};
struct Capsule {
    float radius = 0.5f;
    float height = 2.0f;
    int segments = 24;
    int rings = 8;
    static void DeclareFields(reflect::RecordBuilder<Capsule>& f) {
        f.Field("radius", &Capsule::radius).Field("height", &Capsule::height);
        f.Field("segments", &Capsule::segments).Field("rings", &Capsule::rings);
    }
};
struct Torus {
    float radius = 0.5f;
    float tubeRadius = 0.15f;
    int segments = 32;
    int tubeSegments = 12;
    static void DeclareFields(reflect::RecordBuilder<Torus>& f) {
        f.Field("radius", &Torus::radius).Field("tubeRadius", &Torus::tubeRadius);
        f.Field("segments", &Torus::segments).Field("tubeSegments", &Torus::tubeSegments);
    }
};
struct Cone {
    float radius = 0.5f;
    float height = 1.0f;
    int segments = 24;
    static void DeclareFields(reflect::RecordBuilder<Cone>& f) {
        f.Field("radius", &Cone::radius).Field("height", &Cone::height).Field("segments", &Cone::segments);
    }
};
struct Plane {
    Vec2 size{10.0f};
    int subdivisions = 10;
    static void DeclareFields(reflect::RecordBuilder<Plane>& f) {
        f.Field("size", &Plane::size).Field("subdivisions", &Plane::subdivisions);
    }
};
struct Quad {
    Vec2 size{1.0f};
    static void DeclareFields(reflect::RecordBuilder<Quad>& f) { f.Field("size", &Quad::size); }
};
}  // namespace shape

// Folds spelling variants together by dropping spaces, underscores and hyphens and lowering case:
// "Rounded Box", "rounded_box" and "rounded-box" all become "roundedbox". The comparisons below
// must therefore use the folded form.
std::string Canonical(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '_' && c != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    return out;
}

// Reads the parameters of a primitive into P and builds it.
template <class P, class Make>
std::shared_ptr<Mesh> Build(FieldReader& reader, const Json& params, const std::string& place, Make make) {
    P p;
    if (params.is_object()) reader.ReadFields(reflect::RecordOf<P>(), &p, params, place);
    // Counted after ReadFields, so just the range checks below decide whether the mesh is refused;
    // problems met while reading fields are reported but do not stop the build.
    int before = reader.ProblemCount();
    auto positive = [&](float v, const char* what) {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values.
        if (!(v > 0.0f)) reader.Problem(JsonPlace(place, what), fmt::format("{} must be above 0", what));
    };
    // The requires tests are resolved per P at compile time, so a shape without the member skips
    // that check: a Box has neither radius nor height, a Sphere has a radius alone.
    if constexpr (requires { p.radius; }) positive(p.radius, "radius");
    if constexpr (requires { p.height; }) positive(p.height, "height");
    // A Vec3 size has a z and is checked on three axes; a Vec2 size, as in Plane and Quad, falls
    // to the second branch. The z test must come first because a Vec3 has a y too.
    if constexpr (requires { p.size.z; }) {
        if (!(p.size.x > 0 && p.size.y > 0 && p.size.z > 0)) reader.Problem(JsonPlace(place, "size"), "every size must be above 0");
    } else if constexpr (requires { p.size.y; }) {
        if (!(p.size.x > 0 && p.size.y > 0)) reader.Problem(JsonPlace(place, "size"), "every size must be above 0");
    }
    if (reader.ProblemCount() != before) return nullptr;
    return make(p);
}

// Shown in the message for an unknown name. Keep it in step with the comparisons in Primitive when
// adding a shape.
const char* const kPrimitives = "box, rounded box, cylinder, tube, sphere, capsule, torus, cone, plane, quad";

// Picks the shape by its folded name and hands its parameters to Build. A null result means a
// problem was already reported, so callers need not report again. An unknown name is reported at
// namePlace, which differs from place when the name sits under its own key.
std::shared_ptr<Mesh> Primitive(FieldReader& r, const std::string& name, const Json& params, const std::string& place,
                                const std::string& namePlace) {
    std::string n = Canonical(name);
    // The parameters sit beside "primitive" in the same object.
    Json rest = params.is_object() ? params : Json::object();
    // The name is no parameter of any shape, so it is removed from the copy before the fields are
    // read; the caller's JSON stays untouched.
    rest.erase("primitive");
    if (n == "box") return Build<shape::Box>(r, rest, place, [](auto& p) { return MeshPrimitives::Box(p.size); });
    if (n == "roundedbox")
        return Build<shape::RoundedBox>(r, rest, place, [](auto& p) { return MeshPrimitives::RoundedBox(p.size, p.radius, p.segments); });
    if (n == "cylinder")
        return Build<shape::Cylinder>(r, rest, place, [](auto& p) { return MeshPrimitives::Cylinder(p.radius, p.height, p.segments); });
    if (n == "tube")
        return Build<shape::Tube>(r, rest, place, [](auto& p) {
            return MeshPrimitives::Tube(p.outerRadius, p.innerRadius, p.height, p.segments);
        });
    if (n == "sphere")
        return Build<shape::Sphere>(r, rest, place, [](auto& p) { return MeshPrimitives::Sphere(p.radius, p.segments, p.rings); });
    if (n == "capsule")
        return Build<shape::Capsule>(r, rest, place, [](auto& p) {
            return MeshPrimitives::Capsule(p.radius, p.height, p.segments, p.rings);
        });
    if (n == "torus")
        return Build<shape::Torus>(r, rest, place, [](auto& p) {
            return MeshPrimitives::Torus(p.radius, p.tubeRadius, p.segments, p.tubeSegments);
        });
    if (n == "cone")
        return Build<shape::Cone>(r, rest, place, [](auto& p) { return MeshPrimitives::Cone(p.radius, p.height, p.segments); });
    if (n == "plane")
        return Build<shape::Plane>(r, rest, place, [](auto& p) { return MeshPrimitives::Plane(p.size, p.subdivisions); });
    if (n == "quad") return Build<shape::Quad>(r, rest, place, [](auto& p) { return MeshPrimitives::Quad(p.size); });
    r.Problem(namePlace, fmt::format("unknown primitive \"{}\" (primitives: {})", name, kPrimitives));
    return nullptr;
}

// Accepts three forms: a bare name, an object with "primitive" and its parameters, or an object
// holding "file" and nothing else. An object with both "primitive" and "file" matches none of them
// and is reported. Nothing is added to the node until a mesh exists.
void MeshSection(const Json& v, PrefabSectionContext& ctx) {
    std::shared_ptr<Mesh> mesh;
    if (v.is_string()) {
        mesh = Primitive(ctx.reader, v.get<std::string>(), Json::object(), ctx.place, ctx.place);
    } else if (v.is_object() && v.contains("primitive") && !v.contains("file")) {
        const Json& name = v["primitive"];
        if (!name.is_string()) {
            ctx.Problem(JsonPlace(ctx.place, "primitive"), "expected the primitive's name as a text");
            return;
        }
        mesh = Primitive(ctx.reader, name.get<std::string>(), v, ctx.place, JsonPlace(ctx.place, "primitive"));
    } else if (v.is_object() && v.contains("file") && v.size() == 1) {
        std::string at = JsonPlace(ctx.place, "file");
        reflect::TypeOf<std::shared_ptr<Mesh>>();
        if (!ctx.reader.ReadValue(reflect::TypeOf<std::shared_ptr<Mesh>>(), &mesh, v["file"], at)) return;
        // Reading can succeed and still leave the pointer null, so that case gets its own message.
        if (!mesh) {
            ctx.Problem(at, "expected the resource path of a mesh file");
            return;
        }
    } else {
        ctx.Problem(ctx.place, "expected a primitive name, {\"primitive\": name, parameters...} or {\"file\": path}");
        return;
    }
    // Primitive has already reported why there is no mesh.
    if (!mesh) return;
    // Get returns a reference into a separately allocated prototype, so it stays valid when a
    // later Get grows the node's component list.
    ctx.Get<MeshFilter>().sharedMesh = mesh;
    auto& renderer = ctx.Get<MeshRenderer>();
    // Gives a mesh without any material section something to be drawn with. A later "material" or
    // "materials" section replaces the whole list, this default included.
    if (renderer.sharedMaterials.empty()) renderer.sharedMaterials.push_back(std::make_shared<Material>("Standard"));
}

// Reads a material description (inline or from a .material file).
std::shared_ptr<Material> ReadMaterial(FieldReader& r, const Json& v, const std::string& place) {
    // A text is a resource path. The read's result is not tested here; callers check the returned
    // pointer instead.
    if (v.is_string()) {
        std::shared_ptr<Material> m;
        r.ReadValue(reflect::TypeOf<std::shared_ptr<Material>>(), &m, v, place);
        return m;
    }
    if (!v.is_object()) {
        r.Problem(place, "expected a material: its resource path or an object with shader, color, texture...");
        return nullptr;
    }
    // The shader is settled before the other keys because the Material is constructed from it. A
    // shader of the wrong type or an unknown one refuses the whole material, while a bad property
    // further down is reported and skipped.
    std::string shader = "Standard";
    if (auto it = v.find("shader"); it != v.end()) {
        if (!it->is_string()) {
            r.Problem(JsonPlace(place, "shader"), "expected a shader name");
            return nullptr;
        }
        shader = it->get<std::string>();
        if (!Shader::Find(shader)) {
            r.Problem(JsonPlace(place, "shader"), fmt::format("unknown shader \"{}\"", shader));
            return nullptr;
        }
    }
    auto m = std::make_shared<Material>(shader);
    // Sets the property only after a successful read, so a bad value leaves the material's own
    // value for it in place.
    auto color = [&](const std::string& name, const Json& c, const std::string& at) {
        Color col;
        if (r.ReadValue(reflect::TypeOf<Color>(), &col, c, at)) m->SetColor(name, col);
    };
    auto texture = [&](const std::string& name, const Json& t, const std::string& at) {
        std::shared_ptr<Texture> tex;
        if (r.ReadValue(reflect::TypeOf<std::shared_ptr<Texture>>(), &tex, t, at)) m->SetTexture(name, tex);
    };
    // Calls each(name, value, place) for every entry, extending the place with the property name
    // so that a problem points at the exact entry.
    auto map = [&](const Json& obj, const std::string& at, auto each) {
        if (!obj.is_object()) {
            r.Problem(at, "expected an object of property names to values");
            return;
        }
        for (auto it = obj.begin(); it != obj.end(); ++it) each(it.key(), it.value(), JsonPlace(at, it.key()));
    };
    // "color" and a "_Color" entry inside "colors" write the same property, so the one visited
    // later wins. The same holds for "texture" and "_MainTex".
    for (auto it = v.begin(); it != v.end(); ++it) {
        std::string at = JsonPlace(place, it.key());
        const std::string& k = it.key();
        // The shader was handled above; "comment" is accepted and ignored, leaving room for notes
        // in the JSON.
        if (k == "shader" || k == "comment") continue;
        if (k == "name") {
            if (it->is_string()) m->SetName(it->get<std::string>());
            else r.Problem(at, "expected the material's name as a text");
        } else if (k == "color") {
            color("_Color", *it, at);
        } else if (k == "texture") {
            texture("_MainTex", *it, at);
        } else if (k == "colors") {
            map(*it, at, color);
        } else if (k == "textures") {
            map(*it, at, texture);
        } else if (k == "floats") {
            map(*it, at, [&](const std::string& name, const Json& f, const std::string& fat) {
                float x = 0;
                if (r.ReadValue(reflect::TypeOf<float>(), &x, f, fat)) m->SetFloat(name, x);
            });
        } else if (k == "renderQueue") {
            int q = -1;
            if (r.ReadValue(reflect::TypeOf<int>(), &q, *it, at)) m->SetRenderQueue(q);
        } else {
            // An unknown key is reported, but the material is still returned with the keys that
            // were understood.
            r.Problem(at, fmt::format("unknown key \"{}\" (keys: name, shader, color, texture, colors, floats, textures, renderQueue)", k));
        }
    }
    return m;
}

void MaterialSection(const Json& v, PrefabSectionContext& ctx) {
    auto m = ReadMaterial(ctx.reader, v, ctx.place);
    // Returning before Get keeps the node as it was: no renderer is added for a refused material,
    // and one made by the mesh section keeps its default.
    if (!m) return;
    auto& renderer = ctx.Get<MeshRenderer>();
    renderer.sharedMaterials = {m};
}

// Runs after "material", so when a node has both, this list replaces the single one.
void MaterialsSection(const Json& v, PrefabSectionContext& ctx) {
    if (!v.is_array() || v.empty()) {
        ctx.Problem(ctx.place, "expected a list of materials, one per sub-mesh");
        return;
    }
    std::vector<std::shared_ptr<Material>> list;
    for (size_t i = 0; i < v.size(); ++i) {
        auto m = ReadMaterial(ctx.reader, v[i], JsonPlace(ctx.place, i));
        // A refused entry becomes a Standard material instead of being dropped, because the
        // position in the list selects the sub-mesh. With three entries and a bad second one the
        // result is first, Standard, third.
        list.push_back(m ? m : std::make_shared<Material>("Standard"));
    }
    ctx.Get<MeshRenderer>().sharedMaterials = std::move(list);
}

// Relies on running after the mesh section, whose MeshFilter supplies the default fit. Without a
// mesh, box and sphere keep their component's own defaults.
void ColliderSection(const Json& v, PrefabSectionContext& ctx) {
    if (!v.is_object() || !v.contains("type") || !v["type"].is_string()) {
        // Points at "type" when the section is an object, otherwise at the section itself, which
        // has no such key.
        ctx.Problem(v.is_object() ? JsonPlace(ctx.place, "type") : ctx.place,
                    "expected a collider with a \"type\": box, sphere or mesh");
        return;
    }
    std::string type = Canonical(v["type"].get<std::string>());
    Json rest = v;
    // "type" selects the component and is not one of its fields, so it is taken out of the copy
    // passed to ReadFields.
    rest.erase("type");
    const Mesh* mesh = nullptr;
    // Looks for the MeshFilter directly rather than through Get, which would add an empty one to a
    // node that has no mesh.
    for (auto& c : ctx.node.components)
        if (auto* f = dynamic_cast<MeshFilter*>(c.proto.get()); f && f->sharedMesh) mesh = f->sharedMesh.get();
    if (type == "box") {
        auto& box = ctx.Get<BoxCollider>();
        // The fit is written before ReadFields so that a "center" or "size" in the JSON overrides
        // it. Extents are half sizes: extents of (0.5, 1, 0.5) give a size of (1, 2, 1).
        if (mesh) {
            box.center = mesh->Bounds().center;
            box.size = mesh->Bounds().extents * 2.0f;
        }
        ctx.reader.ReadFields(reflect::RecordOf<BoxCollider>(), &box, rest, ctx.place);
    } else if (type == "sphere") {
        auto& s = ctx.Get<SphereCollider>();
        if (mesh) {
            s.center = mesh->Bounds().center;
            Vec3 e = mesh->Bounds().extents;
            // Takes the largest half size as the radius, so extents of (0.5, 1, 0.5) give 1. An
            // explicit "radius" read below replaces it.
            s.radius = std::max({e.x, e.y, e.z});
        }
        ctx.reader.ReadFields(reflect::RecordOf<SphereCollider>(), &s, rest, ctx.place);
    } else if (type == "mesh") {
        auto& mc = ctx.Get<MeshCollider>();
        ctx.reader.ReadFields(reflect::RecordOf<MeshCollider>(), &mc, rest, ctx.place);
        // A "sharedMesh" path in the section wins over the node's mesh. The components are walked
        // again because the collider needs a shared_ptr to share ownership, and the pointer found
        // above is a raw one.
        if (!mc.sharedMesh && mesh) {
            for (auto& c : ctx.node.components)
                if (auto* f = dynamic_cast<MeshFilter*>(c.proto.get()); f && f->sharedMesh) mc.sharedMesh = f->sharedMesh;
        }
        if (!mc.sharedMesh) ctx.Problem(ctx.place, "a mesh collider needs a \"mesh\" section or a \"sharedMesh\" path");
    } else {
        ctx.Problem(JsonPlace(ctx.place, "type"),
                    fmt::format("unknown collider type \"{}\" (types: box, sphere, mesh)", v["type"].get<std::string>()));
    }
}

// The three loaders follow one pattern: resolve the path against the accepted extensions, read the
// file, then decode it. Failure is a null result with the reason in error. The extension lists
// given to RegisterLoader and to Resolve have to match, as do the messages naming them.
void RegisterRenderLoaders() {
    Resources::RegisterLoader<Mesh>("mesh", {".obj"}, [](const std::string& path, std::string& error) -> std::shared_ptr<Mesh> {
        auto file = Resources::Resolve(path, {".obj"});
        if (!file) {
            error = "no mesh file (.obj)";
            return nullptr;
        }
        auto text = Resources::ReadResolved(*file);
        if (!text) {
            error = "cannot read " + *file;
            return nullptr;
        }
        return MeshFile::ParseObj(*text, *file, &error);
    });
    Resources::RegisterLoader<Texture>("texture", {".png", ".jpg", ".tga", ".bmp"},
                                       [](const std::string& path, std::string& error) -> std::shared_ptr<Texture> {
                                           auto file = Resources::Resolve(path, {".png", ".jpg", ".tga", ".bmp"});
                                           if (!file) {
                                               error = "no image file (.png, .jpg, .tga, .bmp)";
                                               return nullptr;
                                           }
                                           auto bytes = Resources::ReadResolved(*file);
                                           if (!bytes) {
                                               error = "cannot read " + *file;
                                               return nullptr;
                                           }
                                           return Texture::Decode(*bytes, *file, &error);
                                       });
    Resources::RegisterLoader<Material>(
        "material", {".material"}, [](const std::string& path, std::string& error) -> std::shared_ptr<Material> {
            auto file = Resources::Resolve(path, {".material"});
            if (!file) {
                error = "no material file (.material)";
                return nullptr;
            }
            auto text = Resources::ReadResolved(*file);
            Json j;
            try {
                j = ParseJson(text ? *text : std::string(), *file);
            } catch (const Json::exception& e) {
                error = fmt::format("{} is not valid JSON: {}", *file, e.what());
                return nullptr;
            }
            // A reader of its own makes problems name the material file rather than the prefab
            // that refers to it. The empty place stands for the root of that file.
            FieldReader reader(*file);
            auto m = ReadMaterial(reader, j, "");
            // An unnamed material takes the last part of its resource path: "Materials/Chrome"
            // becomes "Chrome", and a path without a slash is used whole.
            if (m && m->Name().empty()) {
                size_t slash = path.rfind('/');
                m->SetName(slash == std::string::npos ? path : path.substr(slash + 1));
            }
            // Just a summary; the details went to the reader as they were found.
            if (!m) error = fmt::format("{} has problems", *file);
            return m;
        });
}
}  // namespace

// Order numbers run low to high: mesh first so its renderer and MeshFilter exist, then the
// material sections that replace the default material, then the collider that fits itself to the
// mesh.
void RegisterRenderSections() {
    RegisterRenderLoaders();
    PrefabSections::Register("mesh", 10, MeshSection);
    PrefabSections::Register("material", 20, MaterialSection);
    PrefabSections::Register("materials", 21, MaterialsSection);
    PrefabSections::Register("collider", 30, ColliderSection);
}

// Binds component types to the names they are registered under. Renaming one of these texts breaks
// lookups by the old name, even if the C++ class keeps its own.
void RegisterEngineComponents() {
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<MeshCollider>("MeshCollider");
    ComponentRegistry::Register<Turntable>("Turntable");
}

}  // namespace engine
