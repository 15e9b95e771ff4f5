/*
 * Checks the registry of process-wide state, where a module asks for its state by name and
 * ResetAll brings the registered modules back to their defaults. Two small test modules write to a
 * shared log when they are released, which makes the reset order visible. Further tests cover
 * state that is cleared in place, a module that first registers in the middle of a reset, and the
 * engine's own listeners, settings and random generator.
 */
#include "engine/core/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/events/EventCenter.h"
#include "engine/render/RenderSettings.h"

namespace {
using engine::ProcessState;

// Registrations last for the process, so the test modules register once and
// record into a log each case clears.
std::vector<std::string>& ResetLog() {
    static std::vector<std::string> log;
    return log;
}

struct LowerState {
    int count = 1;
    std::vector<int> items;
};
struct UpperState {
    int count = 2;
};
LowerState& Lower() {
    // The callback receives the old state just before it is replaced, so the logged count is the
    // last value the test set and not the default 1.
    return ProcessState::Of<LowerState>("test.Lower", [](LowerState& s) {
        ResetLog().push_back("Lower " + std::to_string(s.count));
    });
}
UpperState& Upper() {
    return ProcessState::Of<UpperState>("test.Upper", [](UpperState& s) {
        ResetLog().push_back("Upper " + std::to_string(s.count));
    });
}

long Position(const std::vector<std::string>& names, const std::string& name) {
    // Gives the index in registration order, or -1 when the name is absent.
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : it - names.begin();
}

TEST(ProcessState, ResetRenewsEachModuleLatestRegisteredFirst) {
    Lower();  // the lower module is touched first, as the one the upper builds on
    Upper();
    std::vector<std::string> names = ProcessState::Names();
    // An absent Lower would give -1 and pass this comparison as well; the count on the next line
    // is what proves it is registered.
    ASSERT_LT(Position(names, "test.Lower"), Position(names, "test.Upper"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "test.Lower"), 1) << "registered once, however often used";

    // Values that differ from the defaults 1 and 2 let the log tell an old object from a renewed
    // one.
    Lower().count = 10;
    Lower().items = {1, 2};
    Upper().count = 20;
    ResetLog().clear();
    // Lower registered first and Upper second, so Upper must be released first, while the module
    // it builds on still has its state.
    ProcessState::ResetAll();
    // Each release sees its module's last values, before the fresh object replaces them.
    EXPECT_EQ(ResetLog(), (std::vector<std::string>{"Upper 20", "Lower 10"}));
    EXPECT_EQ(Lower().count, 1);
    EXPECT_TRUE(Lower().items.empty());
    EXPECT_EQ(Upper().count, 2);
}

// State that is cleared by its own callback instead of being replaced. The resets field is left
// alone by that callback, so it can count the passes.
struct Walked {
    std::vector<int> items;
    int resets = 0;
};
struct FirstTouchedByAReset {
    int value = 7;
};

TEST(ProcessState, InPlaceStateKeepsItsObjectAndAResetMayTouchANewModule) {
    // The same registration is asked for before and after the reset, so comparing the two
    // addresses shows whether the object was kept.
    auto walked = [] {
        return &ProcessState::InPlace<Walked>("test.Walked", [](Walked& w) {
            w.items.clear();
            ++w.resets;
            // A module first used during the reset registers meanwhile; it is fresh already.
            ProcessState::Of<FirstTouchedByAReset>("test.FirstTouchedByAReset").value = 8;
        });
    };
    Walked* before = walked();
    before->items = {3};
    ProcessState::ResetAll();
    EXPECT_EQ(walked(), before) << "cleared where it is, not replaced";
    EXPECT_TRUE(before->items.empty());
    EXPECT_EQ(before->resets, 1);
    // Position gives -1 for an unknown name, so 0 or more means the module registered itself
    // during the pass.
    EXPECT_GE(Position(ProcessState::Names(), "test.FirstTouchedByAReset"), 0);
    // A renewal after the callback ran would have put the default 7 back.
    EXPECT_EQ(ProcessState::Of<FirstTouchedByAReset>("test.FirstTouchedByAReset").value, 8)
        << "registered during the pass, so not renewed by it";
    ProcessState::ResetAll();
    // The newer module is renewed to 7 first, as the latest registered, and the older walked
    // module's callback then writes 8. The opposite order would leave 7.
    EXPECT_EQ(ProcessState::Of<FirstTouchedByAReset>("test.FirstTouchedByAReset").value, 8)
        << "the second reset renews it, then the walked module's reset sets it again";
    EXPECT_EQ(before->resets, 2);
}

// The engine's own process state: listeners, render and quality settings, the
// generator used outside any world.
TEST(ProcessState, EngineModulesGoBackToTheirDefaults) {
    int owner = 0;
    engine::EventCenter::AddListener("E", &owner, [] {});
    engine::QualitySettings::Current().shadows = engine::ShadowQuality::Disable;
    engine::QualitySettings::Current().shadowResolution = engine::ShadowResolution::VeryHigh;
    engine::RenderSettings::Current().ambientLight = engine::Color::Black();
    engine::RenderSettings::Current().shadowDistance = 5.0f;
    // This reset already undoes the edits above. It also puts the generator at its starting point,
    // however many values were drawn earlier in the process, so the four values below are the
    // first of its sequence.
    ProcessState::ResetAll();
    std::vector<float> fresh;
    for (int i = 0; i < 4; ++i) fresh.push_back(engine::Random::Value());

    // Four draws have moved the generator on, so the same four values can come again only if this
    // reset restarts it.
    ProcessState::ResetAll();
    EXPECT_EQ(engine::EventCenter::ListenerCount("E"), 0);
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::All);
    EXPECT_EQ(engine::QualitySettings::Current().shadowResolution, engine::ShadowResolution::Medium);
    EXPECT_EQ(engine::RenderSettings::Current().ambientLight, engine::Color(0.35f, 0.37f, 0.42f, 1.0f));
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().shadowDistance, 30.0f);
    std::vector<float> again;
    for (int i = 0; i < 4; ++i) again.push_back(engine::Random::Value());
    EXPECT_EQ(again, fresh) << "the fallback generator starts over";
}

}  // namespace
