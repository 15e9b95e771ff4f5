/*
 * Parses prefab files into flat node lists and builds live game objects from them. A load goes
 * through the resource cache to the loader registered here, then to Parse and PrefabParser, which
 * copies nested prefabs in and, once the tree is complete, turns reference paths into node and
 * component indices. PrefabInstantiation creates the objects in list order, possibly over several
 * Step calls, links their references when all exist, and wakes the root last. The section list and
 * the stack of prefabs being parsed are static and shared by all loads.
 */
#include "engine/prefab/Prefab.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefab/FieldCodec.h"
#include "engine/prefab/PrefabSections.h"
#include "engine/prefab/RenderSections.h"
#include "engine/resources/ContentProblems.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
std::vector<PrefabSections::Section>& SectionList() {
    static std::vector<PrefabSections::Section> s;
    return s;
}

// Prefabs being parsed right now, outermost first, to refuse a prefab that includes itself.
std::vector<std::string>& ParseStack() {
    static std::vector<std::string> s;
    return s;
}

// Runs its body on the first Parse or TryLoad. The flag is set before the registration calls, so a
// call that comes back here during them returns at once.
void EnsureLoaderRegistered() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterEngineComponents();
    RegisterRenderSections();
    Resources::RegisterLoader<const Prefab>(
        "prefab", {".json"}, [](const std::string& path, std::string& error) -> std::shared_ptr<const Prefab> {
            auto file = Resources::Resolve(path, {".json"});
            if (!file) {
                error = fmt::format("no prefab \"{}\" under {}", path, Resources::ContentRoot());
                return nullptr;
            }
            auto text = Resources::ReadResolved(*file);
            if (!text) {
                error = fmt::format("cannot read {}", *file);
                return nullptr;
            }
            auto p = Prefab::Parse(*text, *file, path);
            // Parse has already reported the exact problem with its place; this text only tells
            // the caller that the load failed.
            if (!p) error = fmt::format("{} is not a usable prefab", *file);
            return p;
        });
}

std::string LineColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return fmt::format("line {}, column {}", line, col);
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> the part after ": "
std::string JsonMessage(const std::string& what) {
    size_t colon = what.find(": ");
    if (colon != std::string::npos) return what.substr(colon + 2);
    // Messages without a colon lose only the bracketed identifier:
    // "[json.exception.out_of_range.406] number overflow parsing '1e999'" becomes "number overflow
    // parsing '1e999'".
    size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// Objects below objects, counted through nested prefabs; a file alone cannot
// pass it (each level of children takes two levels of JSON).
constexpr int kMaxObjectDepth = kMaxJsonDepth / 2;

// Used only to list the known keys in a message. A new key also needs its own branch in ParseNode,
// or it is reported as unknown.
const char* const kNodeKeys[] = {"name", "transform", "active", "layer", "components", "children", "prefab", "comment"};
}  // namespace

// A key registered again replaces its earlier handler. The list is kept sorted by order, and the
// stable sort leaves sections with equal order in the sequence they were registered.
void PrefabSections::Register(std::string key, int order, Handler handler) {
    auto& list = SectionList();
    std::erase_if(list, [&](const Section& s) { return s.key == key; });
    list.push_back({std::move(key), order, std::move(handler)});
    std::stable_sort(list.begin(), list.end(), [](const Section& a, const Section& b) { return a.order < b.order; });
}

// The pointer leads into the static vector, so it holds only until the next Register.
const PrefabSections::Section* PrefabSections::Find(std::string_view key) {
    for (auto& s : SectionList())
        if (s.key == key) return &s;
    return nullptr;
}

std::vector<std::string> PrefabSections::Keys() {
    std::vector<std::string> out;
    for (auto& s : SectionList()) out.push_back(s.key);
    return out;
}

// Fills one Prefab from its parsed JSON. Nodes and component prototypes are laid out first, and
// references wait in pending_ until each object they may name has an index.
class PrefabParser {
public:
    PrefabParser(Prefab& p, const std::string& file) : prefab_(p), reader_(file) {}

    void ParseRoot(const Json& root) {
        ParseNode(root, "", -1);
        // A reference may name an object that comes later in the file, so this has to follow the
        // whole tree. The problem count is taken after it to include bad references.
        ResolveReferences();
        prefab_.problems_ = reader_.ProblemCount();
    }

private:
    // A reference as it was read, waiting for the tree to be complete. The address serves only to
    // find its slot while ParseComponent still holds the prototype; after that, node, component
    // and slot say where the target goes.
    struct Pending {
        int node;
        int component;
        void* address;
        size_t slot;  // index in the component's refs, SIZE_MAX until numbered
        const reflect::TypeDesc* type;
        Json value;
        std::string place;
    };

    int ParseNode(const Json& j, const std::string& place, int parent) {
        if (!j.is_object()) {
            reader_.Problem(place, "expected an object describing a game object");
            if (parent >= 0) return -1;
            // A root that is not an object is read as an empty one, so node 0 exists in any parsed
            // prefab; FindPath and Activate count on that. A bad child is simply left out.
            j_empty_ = Json::object();
            return ParseNode(j_empty_, place, parent);
        }
        int index = -1;
        // Taken before the other keys, wherever it stands in the file, so that a name, transform
        // or layer given beside it overrides what the nested root brought along.
        if (auto it = j.find("prefab"); it != j.end()) index = SpliceNested(*it, JsonPlace(place, "prefab"), parent);
        // Also reached when a nested prefab was refused: a plain node takes its place, and the
        // object's other keys and children are still read.
        if (index < 0) {
            index = static_cast<int>(prefab_.nodes_.size());
            PrefabNode n;
            n.parent = parent;
            n.file = reader_.File();
            n.place = place;
            n.name = parent < 0 ? DefaultRootName() : "GameObject";
            prefab_.nodes_.push_back(std::move(n));
            if (parent >= 0) prefab_.nodes_[parent].children.push_back(index);
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            std::string at = JsonPlace(place, key);
            const Json& v = it.value();
            if (key == "name") {
                if (v.is_string()) Node(index).name = v.get<std::string>();
                else reader_.Problem(at, "expected the object's name as a text");
            } else if (key == "transform") {
                ParseTransform(v, at, index);
            } else if (key == "active") {
                reader_.ReadValue(reflect::TypeOf<bool>(), &Node(index).active, v, at);
            } else if (key == "layer") {
                // Read into a copy, so a number outside 0..31 is reported without touching the
                // node's layer.
                int layer = Node(index).layer;
                if (reader_.ReadValue(reflect::TypeOf<int>(), &layer, v, at)) {
                    if (layer < 0 || layer > 31) reader_.Problem(at, fmt::format("layer {} is out of range (0..31)", layer));
                    else Node(index).layer = layer;
                }
            } else if (key == "prefab" || key == "comment" || key == "components" || key == "children" ||
                       PrefabSections::Find(key)) {
                // handled below, in a fixed order
            } else {
                std::string keys;
                for (const char* k : kNodeKeys) keys += (keys.empty() ? "" : ", ") + std::string(k);
                for (auto& k : PrefabSections::Keys()) keys += ", " + k;
                reader_.Problem(at, fmt::format("unknown key \"{}\" (keys: {})", key, keys));
            }
        }
        // Sections run in their registered order, not in file order. By then name, transform,
        // active and layer are set, while the components listed for this object are not yet read.
        for (auto& section : SectionList()) {
            auto it = j.find(section.key);
            if (it == j.end()) continue;
            PrefabSectionContext ctx{reader_, Node(index), JsonPlace(place, section.key)};
            section.handler(*it, ctx);
        }
        if (auto it = j.find("components"); it != j.end()) {
            std::string at = JsonPlace(place, "components");
            if (!it->is_array()) reader_.Problem(at, "expected a list of components");
            else
                for (size_t i = 0; i < it->size(); ++i) ParseComponent((*it)[i], JsonPlace(at, i), index);
        }
        // Children are appended after their parent, and a nested prefab goes in as one block. A
        // parent's index is thus lower than those of its children, which TreeDepth and Step depend
        // on.
        if (auto it = j.find("children"); it != j.end()) {
            std::string at = JsonPlace(place, "children");
            if (!it->is_array()) reader_.Problem(at, "expected a list of child objects");
            else
                for (size_t i = 0; i < it->size(); ++i) ParseNode((*it)[i], JsonPlace(at, i), index);
        }
        return index;
    }

    // nodes_ may reallocate when a node is added, so code here passes indices around and keeps a
    // reference only while the list does not grow.
    PrefabNode& Node(int i) { return prefab_.nodes_[static_cast<size_t>(i)]; }

    // 0 for the root.
    int LevelOf(int i) {
        int level = 0;
        for (int p = Node(i).parent; p >= 0; p = Node(p).parent) ++level;
        return level;
    }

    // Levels of a node list in pre-order (parents before children).
    static int TreeDepth(const std::vector<PrefabNode>& nodes) {
        // One pass is enough because parents come first. Parents -1, 0, 1, 0 give the levels 1, 2,
        // 3, 2 and a depth of 3.
        std::vector<int> level(nodes.size(), 1);
        int deepest = 0;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].parent >= 0) level[i] = level[static_cast<size_t>(nodes[i].parent)] + 1;
            deepest = std::max(deepest, level[i]);
        }
        return deepest;
    }

    // The last part of the resource path: "Props/Door" gives "Door", and a path without a slash is
    // used whole.
    std::string DefaultRootName() const {
        const std::string& p = prefab_.resourcePath_;
        size_t slash = p.rfind('/');
        return slash == std::string::npos ? p : p.substr(slash + 1);
    }

    void ParseTransform(const Json& v, const std::string& place, int index) {
        if (!v.is_object()) {
            reader_.Problem(place, "expected an object with position, rotation and scale");
            return;
        }
        PrefabNode& n = Node(index);
        for (auto it = v.begin(); it != v.end(); ++it) {
            std::string at = JsonPlace(place, it.key());
            if (it.key() == "position") {
                reader_.ReadValue(reflect::TypeOf<Vec3>(), &n.position, it.value(), at);
            } else if (it.key() == "rotation") {
                reader_.ReadValue(reflect::TypeOf<Quat>(), &n.rotation, it.value(), at);
            } else if (it.key() == "scale") {
                // A single number scales evenly: 2 becomes (2, 2, 2). Anything else has to be a
                // list of three.
                if (it.value().is_number()) {
                    float s = 1;
                    if (reader_.ReadValue(reflect::TypeOf<float>(), &s, it.value(), at)) n.scale = Vec3(s);
                } else {
                    reader_.ReadValue(reflect::TypeOf<Vec3>(), &n.scale, it.value(), at);
                }
            } else {
                reader_.Problem(at, fmt::format("unknown key \"{}\" (keys: position, rotation, scale)", it.key()));
            }
        }
    }

    // Copies a nested prefab's nodes in as a child; returns its root index or -1.
    int SpliceNested(const Json& v, const std::string& place, int parent) {
        if (!v.is_string()) {
            reader_.Problem(place, "expected the resource path of a prefab");
            return -1;
        }
        const std::string& path = v.get_ref<const std::string&>();
        auto& stack = ParseStack();
        // Must come before TryLoad, which may parse that file and arrive here again. If A includes
        // B and B includes A, the stack holds A and B, and the message ends in "A -> B -> A".
        if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
            std::string chain;
            for (auto& s : stack) chain += s + " -> ";
            reader_.Problem(place, fmt::format("prefab \"{}\" includes itself: {}{}", path, chain, path));
            return -1;
        }
        std::string error;
        auto nested = Prefab::TryLoad(path, &error);
        if (!nested) {
            reader_.Problem(place, fmt::format("cannot load prefab \"{}\": {}", path, error));
            return -1;
        }
        // Each file is held to kMaxJsonDepth; prefabs nested in prefabs are held to the same tree depth.
        int depth = (parent >= 0 ? LevelOf(parent) + 1 : 0) + TreeDepth(nested->Nodes());
        if (depth > kMaxObjectDepth) {
            reader_.Problem(place, fmt::format("prefab \"{}\" here makes the tree {} objects deep, more than {}; "
                                               "left out",
                                               path, depth, kMaxObjectDepth));
            return -1;
        }
        // The nested list numbers its nodes from 0, so each index in it moves up by base. With
        // base 5, the nested parents -1, 0 and 1 become the given parent, 5 and 6.
        int base = static_cast<int>(prefab_.nodes_.size());
        for (const PrefabNode& src : nested->Nodes()) {
            PrefabNode n = src;
            n.parent = src.parent < 0 ? parent : src.parent + base;
            for (int& c : n.children) c += base;
            for (auto& comp : n.components)
                for (auto& t : comp.refs)
                    if (t.node >= 0) t.node += base;
            prefab_.nodes_.push_back(std::move(n));
        }
        if (parent >= 0) Node(parent).children.push_back(base);
        Node(base).place = place.substr(0, place.size() - std::string("/prefab").size());
        return base;
    }

    void ParseComponent(const Json& j, const std::string& place, int node) {
        if (!j.is_object()) {
            reader_.Problem(place, "expected an object with the component's type and fields");
            return;
        }
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) {
            reader_.Problem(typeIt == j.end() ? place : JsonPlace(place, "type"), "expected the component's type name");
            return;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
        if (!entry) {
            reader_.Problem(JsonPlace(place, "type"), fmt::format("unknown component type \"{}\"", typeName));
            return;
        }
        // The file's values are set on this prototype, and instances are made by cloning it.
        // Fields the file leaves out keep what create gave them.
        std::unique_ptr<Component> proto = entry->create();
        // The index this component will have after the push_back at the end, so nothing may add a
        // component to the node in between.
        int compIndex = static_cast<int>(Node(node).components.size());
        size_t pendingBefore = pending_.size();
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string at = JsonPlace(place, it.key());
            if (it.key() == "type" || it.key() == "comment") continue;
            if (it.key() == "enabled") {
                bool on = true;
                if (reader_.ReadValue(reflect::TypeOf<bool>(), &on, it.value(), at)) proto->SetEnabled(on);
            } else if (it.key() == "fields") {
                if (!entry->record) {
                    reader_.Problem(at, fmt::format("{} declares no fields", typeName));
                    continue;
                }
                // Only records the reference for later. The handler is set just for this
                // component's fields and cleared afterwards, because it captures local variables
                // by reference.
                reader_.onObjectRef = [&, node, compIndex](const reflect::TypeDesc& t, void* value, const Json& v,
                                                          const std::string& p) {
                    pending_.push_back({node, compIndex, value, SIZE_MAX, &t, v, p});
                };
                reader_.ReadFields(*entry->record, entry->fields(proto.get()), it.value(), at);
                reader_.onObjectRef = nullptr;
            } else {
                reader_.Problem(at, fmt::format("unknown key \"{}\" (keys: type, enabled, fields, comment)", it.key()));
            }
        }
        PrefabComponent pc;
        pc.entry = entry;
        pc.place = place;
        if (entry->record) {
            // Number the reference slots the way instantiation will visit them.
            std::unordered_map<void*, size_t> slotOf;
            // Walks the filled prototype, so list elements that came from the file are counted as
            // well. Custom values without setRef take no number, exactly as in Link; the two walks
            // must agree, or references end up in the wrong fields.
            reflect::ForEachCustom(*entry->record, entry->fields(proto.get()),
                                   [&](const reflect::TypeDesc& t, void* value) {
                                       if (!t.setRef) return;
                                       slotOf[value] = pc.refs.size();
                                       pc.refs.emplace_back();
                                   });
            // Only entries added for this component are looked at. The address recorded while
            // reading is matched with the one just visited, so the second reference field gets
            // slot 1 even if the file sets it first.
            for (size_t i = pendingBefore; i < pending_.size(); ++i) {
                auto it = slotOf.find(pending_[i].address);
                if (it != slotOf.end()) pending_[i].slot = it->second;
                pending_[i].address = nullptr;  // the prototype moves on; only the slot number stays
            }
        }
        pc.proto = std::move(proto);
        Node(node).components.push_back(std::move(pc));
    }

    // Finds the node at a path from the root, or reports why not.
    int FindPath(std::string_view path, const std::string& place) {
        int cur = 0;
        std::string walked;
        size_t start = 0;
        // An empty path skips the loop and gives the root. "Door/Handle" takes "Door" first,
        // continues at 5, takes "Handle" up to 11 and ends with start at 12. A trailing slash
        // leaves an empty last segment, which is searched for like any other name.
        while (start <= path.size() && !path.empty()) {
            size_t end = path.find('/', start);
            if (end == std::string_view::npos) end = path.size();
            std::string_view seg = path.substr(start, end - start);
            int found = -1, count = 0;
            // Counts all matches instead of stopping at the first, so that siblings sharing a name
            // are reported as ambiguous. They cause no problem as long as no path goes through
            // them.
            for (int c : Node(cur).children)
                if (Node(c).name == seg) {
                    if (found < 0) found = c;
                    ++count;
                }
            if (count == 0) {
                reader_.Problem(place, fmt::format("no object at \"{}\": \"{}\" has no child \"{}\"", path,
                                                   walked.empty() ? Node(0).name : walked, seg));
                return -1;
            }
            if (count > 1) {
                reader_.Problem(place, fmt::format("the path \"{}\" is ambiguous: \"{}\" has {} children named \"{}\"",
                                                   path, walked.empty() ? Node(0).name : walked, count, seg));
                return -1;
            }
            walked += (walked.empty() ? "" : "/") + std::string(seg);
            cur = found;
            start = end + 1;
        }
        return cur;
    }

    void ResolveReferences() {
        for (Pending& p : pending_) {
            if (p.slot == SIZE_MAX) continue;  // not a visited slot: cannot happen with well-formed declarations
            PrefabComponent::Target& target = Node(p.node).components[static_cast<size_t>(p.component)].refs[p.slot];
            // An explicit null keeps the slot's initial target, as does a reference the file does
            // not mention.
            if (p.value.is_null()) continue;
            if (!p.value.is_string()) {
                reader_.Problem(p.place, fmt::format("expected the path of an object inside the prefab or null, found {}",
                                                     p.value.dump()));
                continue;
            }
            std::string path = p.value.get<std::string>();
            int pick = 0;
            // "Door#1" asks for the second fitting component on Door. The number must run to the
            // end of the text, so "Door#" and "Door#1x" are refused, as is a "#" on a reference to
            // something other than a component.
            if (size_t hash = path.rfind('#'); hash != std::string::npos) {
                std::string_view digits = std::string_view(path).substr(hash + 1);
                auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pick);
                if (ec != std::errc() || end != digits.data() + digits.size() || pick < 0 ||
                    p.type->refTarget != reflect::RefTarget::Component) {
                    reader_.Problem(p.place, fmt::format("\"{}\" is not a valid reference: \"#N\" picks a component", path));
                    continue;
                }
                path.resize(hash);
            }
            if (path == ".") path.clear();
            int node = FindPath(path, p.place);
            if (node < 0) continue;
            if (p.type->refTarget != reflect::RefTarget::Component) {
                // Component -1 stands for the object itself; Link tells the two kinds of target
                // apart by it.
                target = {node, -1};
                continue;
            }
            int seen = 0, found = -1;
            auto& comps = Node(node).components;
            // seen grows only for components the field accepts. If those at 0 and 2 fit and pick
            // is 1, index 0 raises seen to 1 and index 2 is taken. When nothing is found, seen is
            // the number of fitting components for the message.
            for (size_t i = 0; i < comps.size() && found < 0; ++i)
                if (p.type->acceptsRef(comps[i].proto.get()) && seen++ == pick) found = static_cast<int>(i);
            if (found < 0) {
                std::string wanted = reflect::detail::Demangle(p.type->pointee.name());
                if (seen == 0)
                    reader_.Problem(p.place, fmt::format("the object \"{}\" has no {} component", path.empty() ? Node(0).name : path, wanted));
                else
                    reader_.Problem(p.place, fmt::format("the object \"{}\" has only {} {} component{}", path.empty() ? Node(0).name : path,
                                                         seen, wanted, seen == 1 ? "" : "s"));
                continue;
            }
            target = {node, found};
        }
    }

    Prefab& prefab_;
    FieldReader reader_;
    std::vector<Pending> pending_;
    Json j_empty_;
};

// Returns null only when the text cannot be read as JSON. Wrong content inside valid JSON still
// gives a prefab, with its problems reported and counted.
std::shared_ptr<const Prefab> Prefab::Parse(const std::string& text, const std::string& file,
                                            const std::string& resourcePath) {
    EnsureLoaderRegistered();
    Json root;
    try {
        root = ParseJson(text, file);
    } catch (const JsonTooDeep& e) {
        ContentProblems::Report(file, e.place.empty() ? "/" : e.place, e.what());
        return nullptr;
    } catch (const Json::parse_error& e) {
        ContentProblems::Report(file, LineColumn(text, e.byte), "malformed JSON: " + JsonMessage(e.what()));
        return nullptr;
    } catch (const Json::exception& e) {
        // Numbers too large for any type, and the like: placed at the offending text when it can be found.
        std::string what = JsonMessage(e.what());
        size_t q1 = what.find('\''), q2 = what.rfind('\'');
        // The library puts the offending text in quotes. For '1e999' the first place where 1e999
        // occurs in the file is used, and the + 1 turns that offset into the count from 1 that
        // LineColumn takes.
        size_t at = q1 != std::string::npos && q2 > q1 ? text.find(what.substr(q1 + 1, q2 - q1 - 1)) : std::string::npos;
        ContentProblems::Report(file, at == std::string::npos ? "/" : LineColumn(text, at + 1), "malformed JSON: " + what);
        return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    p->resourcePath_ = resourcePath;
    p->file_ = file;
    // Nested prefabs are loaded inside ParseRoot, so the path has to be on the stack for exactly
    // that call; SpliceNested searches it for cycles.
    ParseStack().push_back(resourcePath);
    PrefabParser(*p, file).ParseRoot(root);
    ParseStack().pop_back();
    return p;
}

std::shared_ptr<const Prefab> Prefab::TryLoad(std::string_view path, std::string* error) {
    EnsureLoaderRegistered();
    return std::static_pointer_cast<const Prefab>(Resources::Load(std::type_index(typeid(const Prefab)), path, error));
}

std::shared_ptr<const Prefab> Prefab::Load(std::string_view path) {
    // Unlike TryLoad, which hands the reason to its caller, this writes it to the log and returns
    // null.
    std::string error;
    auto p = TryLoad(path, &error);
    if (!p) Log::Error("Prefab::Load: {}", error);
    return p;
}

GameObject* Prefab::Instantiate(std::string_view path, Transform* parent) {
    auto p = Load(path);
    if (!p) return nullptr;
    PrefabInstantiation build(p, World::Current(), parent);
    return build.Activate();
}

GameObject* Prefab::Instantiate(World& world, Transform* parent) const {
    // A non-owning alias: the copy is built and woken before this call returns.
    PrefabInstantiation build(std::shared_ptr<const Prefab>(std::shared_ptr<const Prefab>(), this), world, parent);
    return build.Activate();
}

// hasParent_ remembers that a parent was asked for. Activate needs it to tell a parent destroyed
// in the meantime from a copy meant to have none.
PrefabInstantiation::PrefabInstantiation(std::shared_ptr<const Prefab> prefab, World& world, Transform* parent)
    : prefab_(std::move(prefab)), world_(world), parent_(parent ? parent->gameObject() : nullptr),
      hasParent_(parent != nullptr) {}

PrefabInstantiation::~PrefabInstantiation() = default;

size_t PrefabInstantiation::Total() const { return prefab_->Nodes().size(); }
// Also true after a failure, so that a loop calling Step comes to an end; the result does not say
// whether the copy is usable.
bool PrefabInstantiation::IsBuilt() const { return linked_ || failed_; }
GameObject* PrefabInstantiation::Root() const { return built_.empty() ? nullptr : built_[0].Get(); }

// Creates at most maxNodes objects and can be called again to go on, since the size of built_ is
// the index of the next node. Five nodes at two per call take three calls, and the last one also
// links.
bool PrefabInstantiation::Step(size_t maxNodes) {
    if (IsBuilt()) return true;
    const auto& nodes = prefab_->Nodes();
    if (!built_.empty() && !built_[0]) {
        failed_ = true;  // destroyed while loading
        return true;
    }
    for (size_t n = 0; n < maxNodes && built_.size() < nodes.size(); ++n) {
        const PrefabNode& node = nodes[built_.size()];
        GameObject* go = nullptr;
        if (node.parent < 0) {
            go = world_.CreateObject(node.name);
            // Asleep until Activate: every component wakes after references are linked.
            go->SetActive(false);
        } else {
            GameObject* parent = built_[static_cast<size_t>(node.parent)].Get();
            // The parent has a lower index and so was created earlier; a null here means it was
            // destroyed between steps.
            if (!parent) {
                failed_ = true;
                return true;
            }
            go = world_.CreateObject(node.name, parent->transform());
            go->SetActive(node.active);
        }
        go->SetLayer(node.layer);
        go->transform()->SetLocalPose(node.position, node.rotation);
        go->transform()->SetLocalScale(node.scale);
        std::vector<Ref<Component>> comps;
        // One entry per prefab component, in the same order, because Link uses the target's
        // component number as an index into this list.
        for (auto& pc : node.components) comps.emplace_back(go->AddComponent(pc.proto->Clone()));
        components_.push_back(std::move(comps));
        built_.emplace_back(go);
    }
    if (built_.size() == nodes.size()) Link();
    return IsBuilt();
}

void PrefabInstantiation::Link() {
    const auto& nodes = prefab_->Nodes();
    for (size_t n = 0; n < nodes.size(); ++n) {
        for (size_t c = 0; c < nodes[n].components.size(); ++c) {
            const PrefabComponent& pc = nodes[n].components[c];
            Component* comp = components_[n][c].Get();
            // A component destroyed since it was created is passed over, and one without reference
            // slots needs no walk.
            if (!comp || pc.refs.empty() || !pc.entry || !pc.entry->record) continue;
            size_t slot = 0;
            reflect::ForEachCustom(*pc.entry->record, pc.entry->fields(comp), [&](const reflect::TypeDesc& t, void* value) {
                if (!t.setRef) return;
                if (slot >= pc.refs.size()) {
                    // Goes on counting past the stored slots, so the message below gives the real
                    // number of reference fields in the copy.
                    ++slot;
                    return;
                }
                const auto& target = pc.refs[slot++];
                Object* o = nullptr;
                if (target.node >= 0) {
                    if (target.component < 0) o = built_[static_cast<size_t>(target.node)].Get();
                    else o = components_[static_cast<size_t>(target.node)][static_cast<size_t>(target.component)].Get();
                }
                // Also called with null, so a field without a target, or whose target has been
                // destroyed, is set to no object.
                t.setRef(value, o);
            });
            if (slot != pc.refs.size())
                Log::Error("{}: {}: the copy of {} has {} reference fields, the prefab {}",
                           nodes[n].file, pc.place, comp->TypeName(), slot, pc.refs.size());
        }
    }
    linked_ = true;
}

GameObject* PrefabInstantiation::Activate() {
    // Finishes whatever earlier Step calls left, so Activate can also be called right after
    // construction.
    while (!Step(SIZE_MAX)) {
    }
    if (activated_) return Root();
    activated_ = true;
    GameObject* root = Root();
    if (!root || failed_) return nullptr;
    // The parent is attached before the root is woken, so components wake in their final place in
    // the tree.
    if (hasParent_) {
        GameObject* p = parent_.Get();
        if (!p) Log::Warning("PrefabInstantiation: the parent of {} was destroyed; the copy stays at the root", root->Name());
        else root->transform()->SetParent(p->transform(), false);
    }
    // The root was held inactive while building. A prefab whose root is marked inactive stays
    // asleep here, and its caller has to activate it.
    root->SetActive(prefab_->Nodes()[0].active);
    return root;
}

}  // namespace engine
