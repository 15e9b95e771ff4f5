// --dump PREFAB: instantiates the prefab at a resource path and prints its
// tree with components and fields; problems found on the way go to stderr.
#include <cstdio>

#include "app/ContentTypes.h"
#include "app/Modes.h"
#include "engine/core/World.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/PrefabDump.h"

namespace app {
namespace {

int RunDump(const Options& o) {
    const std::string& path = o.extra.at("--dump");
    RegisterContentTypes();
    engine::World world;
    std::string error;
    auto prefab = engine::Prefab::TryLoad(path, &error);
    if (!prefab) {
        std::fprintf(stderr, "repair-bench --dump: %s\n", error.c_str());
        return 1;
    }
    engine::GameObject* root = prefab->Instantiate(world);
    std::fputs(engine::DumpTree(*root).c_str(), stdout);
    return 0;
}

const ModeRegistration kDump{{
    .name = "dump",
    .priority = 100,
    .options = {{"--dump", "PREFAB", "print the tree, components and fields of the prefab at a resource path and exit"}},
    .selects = [](const Options& o) { return o.Has("--dump"); },
    .run = RunDump,
}};

}  // namespace
}  // namespace app
