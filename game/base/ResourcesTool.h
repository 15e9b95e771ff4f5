#pragma once
// Model loading by resource path ("Appliance/MicrowaveOven").
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/base/MSingleton.h"

namespace game {

struct ResourcesTool {
    // Makes the object tree stored at a resource path, at the scene root; none when it fails.
    using ModelLoader = std::function<engine::GameObject*(std::string_view path)>;
    static void SetModelLoader(ModelLoader loader);
    static bool HasModelLoader();

    // Instantiates the model at path at the scene root; none (with an error) when it cannot be loaded.
    static engine::GameObject* LoadItem(std::string_view path);

    // The same, returning the model's component T.
    template <class T>
    static T* LoadItem(std::string_view path) {
        engine::GameObject* go = LoadItem(path);
        if (!go) {
            engine::Log::Warning("{} is empty !!!", path);
            return nullptr;
        }
        T* c = go->GetComponent<T>();
        if (!c) engine::Log::Warning("{} have not : {}", path, detail::ShortTypeName(typeid(T)));
        return c;
    }
};

}  // namespace game
