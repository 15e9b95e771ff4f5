/*
 * Resolves sprite paths to shared sprites through one process-wide map. A lookup tries the map
 * first, then content, and keeps what content yields. A path neither knows gets a placeholder and
 * one logged error, until Clear forgets both the sprites and the reported paths.
 */
#include "engine/ui/Sprite.h"

#include <map>
#include <set>

#include "engine/core/Log.h"

namespace engine::ui {
namespace {
std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> r;
    return r;
}
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> r;
    return r;
}
}  // namespace

std::shared_ptr<Sprite> LoadSpriteFromContent(std::string_view path);  // SpriteAtlas.cpp
std::shared_ptr<Sprite> PlaceholderSprite(std::string_view path);

std::shared_ptr<Sprite> Sprites::Get(std::string_view path) {
    auto& reg = Registry();
    if (auto it = reg.find(path); it != reg.end()) return it->second;
    if (auto s = LoadSpriteFromContent(path)) {
        reg[std::string(path)] = s;
        return s;
    }
    // insert().second is true just on a path's first miss. The placeholder stays out of the
    // registry, so the next Get searches again.
    if (Reported().insert(std::string(path)).second) Log::Error("Sprite {}: not found; drawing a placeholder", path);
    return PlaceholderSprite(path);
}

void Sprites::Register(std::string path, std::shared_ptr<Sprite> sprite) { Registry()[std::move(path)] = std::move(sprite); }
bool Sprites::Has(std::string_view path) { return Registry().count(path) > 0 || LoadSpriteFromContent(path) != nullptr; }
void Sprites::Clear() {
    Registry().clear();
    Reported().clear();
}

}  // namespace engine::ui
