// Sprites from the generated atlases: Sprites/<Atlas>.json indexes regions of
// Sprites/<Atlas>.png. "UI/Coin" is the sprite "Coin" of atlas "UI"; a path
// with no atlas of that name is tried as a whole texture.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {
namespace {
// One loaded index. Keys are the bare names from the JSON, without the atlas prefix that
// Sprite::name carries.
struct Atlas {
    std::shared_ptr<Texture> texture;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
};

// Null when there is no such atlas; a broken one is logged and yields an empty atlas.
std::shared_ptr<Atlas> LoadAtlas(std::string_view name) {
    static std::map<std::string, std::shared_ptr<Atlas>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string indexPath = "Sprites/" + std::string(name) + ".json";
    auto text = Resources::LoadText(indexPath);
    // The miss is cached as null too, so a path with no atlas costs one index lookup per name.
    // Sprites::Clear does not reach this cache.
    if (!text) return cache[std::string(name)] = nullptr;
    auto atlas = std::make_shared<Atlas>();
    // Stored before parsing, so a broken index is logged once and later calls get the same empty
    // atlas.
    cache[std::string(name)] = atlas;
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check catches.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
        Log::Error("{}: not a sprite index (expected an object with \"sprites\")", indexPath);
        return atlas;
    }
    std::string texPath = j.value("texture", "Sprites/" + std::string(name));
    atlas->texture = Texture::Load(texPath);
    atlas->texture->wrapMode = WrapMode::Clamp;
    float tw = static_cast<float>(atlas->texture->Width()), th = static_cast<float>(atlas->texture->Height());
    for (auto& [key, v] : j["sprites"].items()) {
        // The try sits inside the loop so that a missing or mistyped number costs that one sprite
        // and the rest still load.
        try {
            int x = v.at("x").get<int>(), y = v.at("y").get<int>(), w = v.at("w").get<int>(), h = v.at("h").get<int>();
            if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > tw || y + h > th) {
                Log::Error("{}: sprite {} lies outside its {}x{} texture", indexPath, key, tw, th);
                continue;
            }
            auto s = std::make_shared<Sprite>();
            s->name = std::string(name) + "/" + key;
            s->texture = atlas->texture;
            s->size = Vec2(static_cast<float>(w), static_cast<float>(h));
            // Pixels become texture fractions: a 64x32 region at (128, 0) in a 512x256 texture
            // gives (0.25, 0, 0.375, 0.125).
            s->uv = Vec4(x / tw, y / th, (x + w) / tw, (y + h) / th);
            if (v.contains("border")) {
                auto b = v.at("border").get<std::vector<float>>();
                // A border of the wrong length is logged, but the sprite is still added, with a
                // zero border.
                if (b.size() == 4) s->border = Vec4(b[0], b[1], b[2], b[3]);
                else Log::Error("{}: sprite {} border needs four numbers (left, bottom, right, top)", indexPath, key);
            }
            atlas->sprites[key] = s;
        } catch (const std::exception& e) {
            Log::Error("{}: sprite {}: {}", indexPath, key, e.what());
        }
    }
    return atlas;
}
}  // namespace

// Splits at the last slash, so "UI/Icons/Coin" means sprite "Coin" of atlas "UI/Icons". Once an
// atlas exists it decides the result: a name it lacks returns null without trying a whole texture.
std::shared_ptr<Sprite> LoadSpriteFromContent(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) {
        if (auto atlas = LoadAtlas(path.substr(0, slash))) {
            auto it = atlas->sprites.find(path.substr(slash + 1));
            return it == atlas->sprites.end() ? nullptr : it->second;
        }
    }
    // Checked before loading so that a missing file returns null and Sprites::Get can log it and
    // supply the placeholder.
    if (!Resources::Resolve(path, {".png", ".jpg", ".tga", ".bmp"})) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = std::string(path);
    s->texture = Texture::Load(path);
    s->size = Vec2(static_cast<float>(s->texture->Width()), static_cast<float>(s->texture->Height()));
    return s;
}

std::shared_ptr<Sprite> PlaceholderSprite(std::string_view path) {
    auto s = std::make_shared<Sprite>();
    s->name = std::string(path);
    s->texture = Texture::Placeholder();
    s->size = Vec2(64, 64);
    s->placeholder = true;
    return s;
}

void RawImage::DeclareFields(reflect::RecordBuilder<RawImage>& f) {
    f.Base<Graphic>();
    f.Field("texture", &RawImage::texturePath, "resource path of the texture");
    f.Field("uvRect", &RawImage::uvRect);
}

void RawImage::Awake() {
    // A texture that is already set wins over texturePath.
    if (!texture_ && !texturePath.empty()) texture_ = Texture::Load(texturePath);
}

void RawImage::PopulateMesh(UIMesh& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    // uvRect holds x, y, width and height, while AddRect wants two corners: (0.25, 0, 0.5, 1)
    // becomes (0.25, 0, 0.75, 1).
    out.AddRect(r.Min(), r.Max(), Vec4(uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w), color);
}

// Joins the anchors into one point, then sets the size to the part of the texture that uvRect
// shows: 256x128 with a uvRect width of 0.5 and height of 1 gives 128x128.
void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture_) return;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = Vec2(texture_->Width() * uvRect.z, texture_->Height() * uvRect.w);
}

}  // namespace engine::ui
