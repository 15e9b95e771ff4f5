#include <memory>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace engine::ui {

std::shared_ptr<Sprite> LoadSpriteFromContent(std::string_view) { return nullptr; }

std::shared_ptr<Sprite> PlaceholderSprite(std::string_view path) {
    auto s = std::make_shared<Sprite>();
    s->name = std::string(path);
    s->size = Vec2(64, 64);
    s->placeholder = true;
    return s;
}

}  // namespace engine::ui
