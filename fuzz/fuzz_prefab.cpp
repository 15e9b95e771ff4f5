// Feeds arbitrary bytes to the prefab parser, then instantiates, writes and
// dumps whatever loaded, and parses the written form again; any crash, leak
// or undefined behaviour is a finding. Run from the repository root:
//   build/fuzz/fuzz/fuzz_prefab -dict=fuzz/fuzz_prefab.dict fuzz/corpus_prefab
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/PrefabDump.h"
#include "engine/resources/ContentProblems.h"
#include "engine/resources/Resources.h"
#include "tests/engine/prefab/TestComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::Log::SetConsoleEnabled(false);
        ptest::RegisterTestComponents();
        // Nested prefabs resolve against a small fixture folder.
        engine::Resources::SetContentRoot("tests/fixtures/prefab/fuzz");
        return true;
    }();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::ContentProblemCapture capture;
    auto prefab = engine::Prefab::Parse(text, "fuzz.json", "Fuzz");
    for (auto& p : capture.Problems())
        if (p.file.empty() || p.message.empty()) std::abort();
    if (!prefab) return 0;
    engine::World world;
    engine::GameObject* a = prefab->Instantiate(world);
    engine::GameObject* b = prefab->Instantiate(world);
    if (!a || !b || a == b) std::abort();
    std::string written = engine::WritePrefabJson(*a).dump();
    (void)engine::DumpTree(*b);
    world.Instantiate(a);
    // What we write must read back.
    capture.Clear();
    if (!engine::Prefab::Parse(written, "written.json", "Written")) std::abort();
    return 0;
}
