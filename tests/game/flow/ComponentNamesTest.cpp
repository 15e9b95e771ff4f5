// Content names every game component by the name it was registered under;
// a component and its copy answer that name.
#include <gtest/gtest.h>

#include <memory>

#include "engine/prefab/ComponentRegistry.h"
#include "engine/prefab/RenderSections.h"
#include "game/flow/StartScene.h"

namespace {

TEST(GameComponentTypeName, IsTheRegisteredNameForEveryRegisteredComponent) {
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    const auto all = engine::ComponentRegistry::All();
    ASSERT_GT(all.size(), 50u);
    for (const auto* e : all) {
        std::unique_ptr<engine::Component> c = e->create();
        EXPECT_STREQ(c->TypeName(), e->name.c_str());
        EXPECT_STREQ(c->Clone()->TypeName(), e->name.c_str()) << "a copy is the same kind";
    }
}

}  // namespace
