#pragma once
// Owns one live instance of every tool and every skin model (the skins not worn
// are loaded after the first frame or when first needed), the unlock state
// of skins and paint colours, and the colour swatches. Parts borrow a tool
// with GetTool and give it back with HideTool.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ResourceFields.h"
#include "engine/tween/Tween.h"
#include "game/base/MSingleton.h"

namespace engine {
class GameObject;
class Material;
class Texture;
class Transform;
}  // namespace engine

namespace game {

class ToolBase;
class ToolAnimator;

class ToolController : public MSingleton<ToolController> {
public:
    // The store's pages.
    enum class StorePage { ScrewDriver = 0, Color = 1 };

    struct ToolSkinItemSpriteData {
        int id = 0;
        std::string sprite;  // resource path of the store icon
        static void DeclareFields(engine::reflect::RecordBuilder<ToolSkinItemSpriteData>& b) {
            b.Field("id", &ToolSkinItemSpriteData::id).Field("sprite", &ToolSkinItemSpriteData::sprite);
        }
    };

    // A skin's model is loaded when first needed (worn, or asked for its
    // transform), or in a frame after the first; until then gameObject is unset.
    struct SkinItem {
        engine::Ref<engine::GameObject> gameObject;
        engine::Ref<ToolAnimator> animator;  // first working animation in the model, may be none
        bool isUnlock = false;
        engine::Transform* transform() const;  // loads the model first

        ToolController* owner = nullptr;
        int id = 0;
        std::string modelPath;
        bool tried = false;  // loaded, or failed and left out of its tool's list
    };

    static constexpr int paintColorCount = 8;
    static constexpr int screwDriverToolID = 1;
    static constexpr float hideTime = 0.35f;

    ToolController() = default;

    std::map<int, engine::Ref<ToolBase>> toolDic;
    std::map<int, SkinItem> toolSkinDic;
    std::map<int, std::vector<int>> toolSkinIDDic;
    std::map<int, int> toolSkinDataDic;
    // Parents of the tools and of the skins no tool wears; made under this object when unset.
    engine::Ref<engine::GameObject> toolRoot;
    engine::Ref<engine::GameObject> toolSkinRoot;
    std::vector<std::shared_ptr<engine::Texture>> paintTextureArr;
    std::shared_ptr<engine::Texture> polishTexture;
    // One hide tween per tool, so fetching one tool never strands another half hidden.
    std::map<int, engine::tween::Tween> toolTweens;
    std::vector<bool> paintColorDataList;
    std::map<int, std::string> toolSkinItemSpriteDic;
    std::vector<ToolSkinItemSpriteData> skinItemSpriteDataList;
    std::shared_ptr<engine::Material> redMaterial;

    // Shows the tool at a world pose; a positive scale sets its local scale.
    // None, with a warning, for an id the controller does not hold.
    ToolBase* GetTool(int id, const engine::Vec3& position, const engine::Quat& rotation, float scale);
    void HideTool(int id);
    // The tool instance without showing it; none when absent.
    ToolBase* FindTool(int id) const;

    int GetCurrToolSkinID(int toolID) const;
    void ChangeCurrSkinID(int toolID, int skinID);
    void UnlockToolSkin(int toolID, int skinID);
    bool IsToolSkinUnLock(int toolSkinID) const;
    int GetToolSkinID(int toolID, int posIndex) const;
    const std::vector<int>& GetToolSkinIDs(int toolID) const;
    int GetToolCount(int toolID) const;
    std::string GetToolSkinItemSprite(int toolSkinID) const;
    int GetScrewDriverLockedCount() const;
    std::vector<int> GetLockedDriverIDs() const;
    int GetRandomID_LockedDriver() const;
    int GetCurrUnlockMoney(StorePage page) const;
    int GetStoreItemCount() const;

    engine::Color GetPaintColor(int index) const;
    engine::Color GetPolishColor() const;
    bool IsPaintColorUnlock(int index) const;
    void UnlockPaintColor(int index);
    int GetColorLockedCount() const;
    std::vector<int> GetLockedColorIDs() const;
    int GetRandomID_LockedColor() const;

    static void DeclareFields(engine::reflect::RecordBuilder<ToolController>& b) {
        b.Field("toolRoot", &ToolController::toolRoot)
            .Field("toolSkinRoot", &ToolController::toolSkinRoot)
            .Field("paintTextureArr", &ToolController::paintTextureArr)
            .Field("polishTexture", &ToolController::polishTexture)
            .Field("skinItemSpriteDataList", &ToolController::skinItemSpriteDataList)
            .Field("redMaterial", &ToolController::redMaterial);
    }

    // The skin's model, loaded now if it was not; none when it cannot be loaded.
    engine::GameObject* SkinObject(int skinID);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void InitTools();
    void InitSkins();
    // Loads a skin's model; one that fails leaves its tool's list.
    bool LoadSkin(SkinItem& item);
    int lateFrames_ = 0;
    void InitSkinStates();
    void InitPaintColors();
    void InitIcons();
    // Puts a skin model on its tool.
    void SelectSkin(int toolID, int skinID);
    engine::Transform* ToolRootTransform();
    engine::Transform* SkinRootTransform();
};

}  // namespace game
