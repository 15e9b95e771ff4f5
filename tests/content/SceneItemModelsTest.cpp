// The workshop's scene-item models as the tables name them: each loads cleanly,
// stands inside the room beside its neighbours, and reads from the front.
// The off-screen renders land in build/<config>/screenshots/environment/.
#include <gtest/gtest.h>

#include "game/presentation/PresentationComponents.h"


#include <filesystem>
#include <iostream>
#include <map>
#include <set>


#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/prefab/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/ContentProblems.h"
#include "engine/resources/Resources.h"
#include "game/data/ContentCheck.h"
#include "game/data/DataManager.h"

using namespace engine;
using game::DataManager;

namespace {

const std::string kContent = std::string(RB_SOURCE_DIR) + "/content";
const std::string kModelFolder = "Environment/";

// The workshop room the items furnish, in metres; its shell is not furniture.
const std::string kRoomPrefab = "Scene/Workshop";
const std::set<std::string> kRoomShell = {"Floor", "BackWall", "SideWall", "Skirting", "Rug"};
// Lies under the furniture, so it may share their floor space.
constexpr int kRugType = 303;

struct SceneItem {
    int id = 0;
    int type = 0;
    std::string path;
};

class SceneItemModels : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetContentRoot(kContent);
        game::RegisterPresentationComponents();  // the room carries the workshop's controller
    }

    static std::vector<SceneItem> Items() {
        std::vector<SceneItem> out;
        for (int id : DataManager::GetKeyList(DataManager::SceneItemDic())) {
            auto* item = DataManager::GetSceneItem(id);
            auto* type = DataManager::GetSceneItemType(item->type);
            if (!type) continue;  // a broken reference is the table check's to report
            out.push_back({id, item->type, type->folderPath + item->prefabName});
        }
        return out;
    }

    static std::string ShotDir() {
        std::string dir = std::string(RB_BINARY_DIR) + "/screenshots/environment";
        std::filesystem::create_directories(dir);
        return dir;
    }
};

bool Intersect(const Bounds& a, const Bounds& b, float margin) {
    Vec3 d = glm::abs(a.center - b.center);
    Vec3 reach = a.extents + b.extents - Vec3(margin);
    return d.x < reach.x && d.y < reach.y && d.z < reach.z;
}

Bounds WorldBoundsOf(GameObject* root) {
    auto renderers = root->GetComponentsInChildren<MeshRenderer>();
    if (renderers.empty()) return {};
    Bounds b = renderers.front()->WorldBounds();
    for (auto* r : renderers) b.Encapsulate(r->WorldBounds());
    return b;
}

Bounds NamedBounds(GameObject* root, const std::string& name) {
    for (Transform* child : root->transform()->Children())
        if (child->gameObject()->Name() == name) return WorldBoundsOf(child->gameObject());
    ADD_FAILURE() << kRoomPrefab << " has no " << name;
    return {};
}

// Inside the floor, the side wall and the back wall, as the room prefab has them.
Bounds RoomSpace(GameObject* room) {
    Bounds floor = NamedBounds(room, "Floor"), back = NamedBounds(room, "BackWall"), side = NamedBounds(room, "SideWall");
    return Bounds::FromMinMax({side.Max().x, floor.Max().y, floor.Min().z}, {floor.Max().x, back.Max().y, back.Min().z});
}

std::string Describe(const Bounds& b) {
    auto v = [](const Vec3& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")"; };
    return v(b.Min()) + " .. " + v(b.Max());
}


// A world with a camera and a key light over the camera's shoulder.
struct Stage {
    World world;
    Camera* camera = nullptr;
    Transform* light = nullptr;
    Stage(int w, int h) {
        world.screenWidth = w;
        world.screenHeight = h;
        camera = world.CreateObject("Camera")->AddComponent<Camera>();
        camera->backgroundColor = Color(0.12f, 0.13f, 0.16f, 1);
        camera->nearClipPlane = 0.3f;  // as the game's cameras: thin layers stay apart in depth
        camera->fieldOfView = 40.0f;
        auto* l = world.CreateObject("Light");
        l->AddComponent<Light>();
        light = l->transform();
    }
    void Look(const Vec3& from, const Vec3& at) {
        camera->gameObject()->transform()->SetPosition(from);
        camera->gameObject()->transform()->LookAt(at);
        light->SetRotation(camera->gameObject()->transform()->Rotation() * math::Euler(25, -30, 0));
    }
    // Fraction of pixels that are not the clear colour.
    float Covered() {
        auto& rs = world.GetSystem<RenderSystem>();
        rs.RenderFrame();
        std::vector<Color32> px;
        int w = 0, h = 0;
        if (!rs.ReadScreen(px, w, h) || px.empty()) return 0;
        Color32 bg = px.front();
        size_t n = 0;
        for (auto& p : px) n += (p.r != bg.r || p.g != bg.g || p.b != bg.b);
        return static_cast<float>(n) / static_cast<float>(px.size());
    }
};

}  // namespace

// Every model path in the tables must load as a prefab. Models other modules
// are still building are listed, not failed; a workshop model must be there.
TEST_F(SceneItemModels, TablesNameOnlyLoadableModels) {
    game::ContentCheckOptions options;
    options.modelExists = [](std::string_view path) {
        std::string error;
        return Prefab::TryLoad(path, &error) != nullptr;
    };
    std::vector<game::TableProblem> problems;
    {
        LogCapture quiet;
        problems = game::CheckTables(options);
    }
    std::vector<std::string> pending;
    for (auto& p : problems) {
        bool missingModel = p.message.starts_with("no model at \"");
        bool ours = p.message.starts_with("no model at \"" + kModelFolder);
        if (missingModel && !ours)
            pending.push_back(p.ToString());
        else
            ADD_FAILURE() << p.ToString();
    }
    for (auto& line : pending) std::cout << "[ pending  ] " << line << "\n";
}

TEST_F(SceneItemModels, LoadWithoutProblemsAndStandInsideTheRoom) {
    auto items = Items();
    ASSERT_FALSE(items.empty());
    World world;
    GameObject* room = Prefab::Instantiate(kRoomPrefab);
    ASSERT_NE(room, nullptr);
    Bounds space = RoomSpace(room);
    for (auto& item : items) {
        SCOPED_TRACE(item.path);
        ContentProblemCapture problems;
        std::string error;
        auto prefab = Prefab::TryLoad(item.path, &error);
        ASSERT_NE(prefab, nullptr) << error;
        EXPECT_EQ(prefab->ProblemCount(), 0) << ::testing::PrintToString(problems.Lines());
        GameObject* root = prefab->Instantiate(world);
        ASSERT_NE(root, nullptr);
        ASSERT_FALSE(root->GetComponentsInChildren<MeshRenderer>().empty()) << "nothing to see";
        Bounds b = WorldBoundsOf(root);
        EXPECT_TRUE(space.Contains(b.Min()) && space.Contains(b.Max())) << "outside the room: " << Describe(b);
    }
}

// The tracks upgrade independently, so any item may stand beside any item of
// another slot: no two of them, nor the room's own furniture (the workbench
// first), may take the same space.
TEST_F(SceneItemModels, ItemsOfDifferentSlotsKeepOutOfEachOther) {
    World world;
    struct Placed {
        SceneItem item;
        Bounds bounds{};
    };
    std::vector<Placed> placed;
    for (auto& item : Items()) {
        GameObject* root = Prefab::Instantiate(item.path);
        ASSERT_NE(root, nullptr) << item.path;
        Placed& p = placed.emplace_back();
        p.item = item;
        p.bounds = WorldBoundsOf(root);
    }
    GameObject* room = Prefab::Instantiate(kRoomPrefab);
    ASSERT_NE(room, nullptr);
    for (Transform* child : room->transform()->Children()) {
        const std::string& name = child->gameObject()->Name();
        if (kRoomShell.contains(name)) continue;
        Placed& p = placed.emplace_back();
        p.item.type = -1;
        p.item.path = kRoomPrefab + "/" + name;
        p.bounds = WorldBoundsOf(child->gameObject());
    }
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            auto& a = placed[i];
            auto& b = placed[j];
            if (a.item.type == b.item.type || a.item.type == kRugType || b.item.type == kRugType) continue;
            EXPECT_FALSE(Intersect(a.bounds, b.bounds, 0.01f)) << a.item.path << " " << Describe(a.bounds) << " overlaps "
                                                               << b.item.path << " " << Describe(b.bounds);
        }
}

// Each model drawn alone, seen from its front as the room shows it.
TEST_F(SceneItemModels, EachReadsFromTheFront) {
    constexpr int kSize = 480;
    engine::OffscreenContext gl(kSize, kSize);
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    std::string dir = ShotDir();
    for (auto& item : Items()) {
        SCOPED_TRACE(item.path);
        Stage stage(kSize, kSize);
        ASSERT_TRUE(stage.world.GetSystem<RenderSystem>().EnableGpu());
        GameObject* root = Prefab::Instantiate(item.path);
        ASSERT_NE(root, nullptr);
        Bounds b = WorldBoundsOf(root);
        Vec3 front = root->transform()->Forward();
        // A flat item on the floor is seen from above, the rest a little from above.
        bool flat = b.Size().y < 0.1f;
        float reach = glm::length(b.Size()) * 1.5f + 0.3f;
        Vec3 from = flat ? b.center + Vec3(0, reach, reach * 0.6f) : b.center + front * reach + Vec3(0.25f, 0.35f, 0) * reach;
        stage.Look(from, b.center);
        float covered = stage.Covered();
        EXPECT_GT(covered, 0.02f) << "hardly visible from the front";
        std::string name = std::filesystem::path(item.path).filename().string();
        EXPECT_TRUE(stage.world.GetSystem<RenderSystem>().SaveScreenshot(dir + "/" + name + ".png"));
    }
}

// The whole room at each upgrade level, from the scene view behind the bench: the top level must look different from the first.
TEST_F(SceneItemModels, RoomAtEachLevel) {
    constexpr int kW = 720, kH = 1280;
    engine::OffscreenContext gl(kW, kH);
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    std::string dir = ShotDir();
    int levels = 0;
    for (int t = 0; t < DataManager::kUpgradeTypeCount; ++t) levels = std::max(levels, DataManager::GetMaxUpgradeLevel(t));
    std::vector<Color32> first, last;
    for (int level = 1; level <= levels; ++level) {
        Stage stage(kW, kH);
        stage.camera->fieldOfView = 76.0f;
        auto& rs = stage.world.GetSystem<RenderSystem>();
        ASSERT_TRUE(rs.EnableGpu());
        ASSERT_NE(Prefab::Instantiate(kRoomPrefab), nullptr);
        for (int t = 0; t < DataManager::kUpgradeTypeCount; ++t) {
            auto* upgrade = DataManager::GetUpgrade(std::min(level, DataManager::GetMaxUpgradeLevel(t)), t);
            if (!upgrade || !upgrade->GetIds()) continue;
            for (int id : *upgrade->GetIds()) {
                auto* item = DataManager::GetSceneItem(id);
                auto* type = item ? DataManager::GetSceneItemType(item->type) : nullptr;
                if (!type) continue;
                ASSERT_NE(Prefab::Instantiate(type->folderPath + item->prefabName), nullptr);
            }
        }
        stage.Look({0.4f, 1.9f, -3.4f}, {0.0f, -0.2f, 3.0f});
        rs.RenderFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(rs.ReadScreen(level == 1 ? first : last, w, h));
        EXPECT_TRUE(rs.SaveScreenshot(dir + "/Room_level" + std::to_string(level) + ".png"));
        if (level < levels) continue;
        // What an upgrade of each slot turns the camera to.
        for (int typeId : DataManager::GetKeyList(DataManager::SceneItemTypeDic())) {
            auto* type = DataManager::GetSceneItemType(typeId);
            stage.camera->gameObject()->transform()->SetPositionAndRotation(type->GetCameraPos(),
                                                                            math::Euler(type->GetCameraEul()));
            stage.camera->fieldOfView = 60.0f;
            rs.RenderFrame();
            EXPECT_TRUE(rs.SaveScreenshot(dir + "/Slot" + std::to_string(typeId) + ".png"));
        }
    }
    ASSERT_EQ(first.size(), last.size());
    size_t changed = 0;
    for (size_t i = 0; i < first.size(); ++i)
        changed += std::abs(first[i].r - last[i].r) + std::abs(first[i].g - last[i].g) + std::abs(first[i].b - last[i].b) > 30;
    EXPECT_GT(changed, first.size() / 30) << "the upgrades hardly show from the scene view";
}

// An upgrade turns the camera to the slot's pose and plays the sparkle there:
// from that pose (the game's portrait view) every item of the slot is in
// sight, and the sparkle plays on the item.
TEST_F(SceneItemModels, SlotCameraAndSparkleFindTheirItems) {
    World world;
    world.screenWidth = 720;
    world.screenHeight = 1280;
    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    std::map<int, Bounds> slots;
    for (auto& item : Items()) {
        GameObject* root = Prefab::Instantiate(item.path);
        ASSERT_NE(root, nullptr) << item.path;
        Bounds b = WorldBoundsOf(root);
        auto [it, fresh] = slots.emplace(item.type, b);
        if (!fresh) it->second.Encapsulate(b);
    }
    for (auto& [typeId, bounds] : slots) {
        auto* type = DataManager::GetSceneItemType(typeId);
        ASSERT_NE(type, nullptr);
        SCOPED_TRACE(type->folderPath + " " + Describe(bounds));
        camera->gameObject()->transform()->SetPositionAndRotation(type->GetCameraPos(), math::Euler(type->GetCameraEul()));
        Vec3 v = camera->WorldToViewportPoint(bounds.center);
        EXPECT_GT(v.z, 0.0f) << "behind the camera";
        EXPECT_TRUE(v.x > 0.15f && v.x < 0.85f && v.y > 0.15f && v.y < 0.85f)
            << "out of sight: viewport (" << v.x << ", " << v.y << ")";
        Bounds reach = bounds;
        reach.extents += Vec3(0.5f);
        EXPECT_TRUE(reach.Contains(type->GetEffectTrans().pos)) << "the sparkle plays away from the item";
    }
}
