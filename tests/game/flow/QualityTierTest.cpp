/*
 * Checks how a device's numbers and model name become a quality tier, and which shadows that tier
 * gets. BaseTier judges the numbers alone, Decide puts the rules for single models on top, and
 * ShadowsFor turns the tier into shadow settings. The tests are tables of facts built by D and
 * passed straight to these static calls, so no world or native layer has to be set up.
 */
#include <gtest/gtest.h>

#include "game/flow/QualityTier.h"

using namespace game;

namespace {

// The label is printed when a row fails, since the facts alone would not say which rule the row is
// about.
struct Case {
    const char* what;
    DeviceFacts facts;  // A, M, G, W, H, model
    Quality expected;
};

// The default model has no override, so rows that leave the name out test the numbers alone. The
// order is Android level, memory, graphics memory, width, height. All five are plain integers, so
// two swapped arguments would still compile.
DeviceFacts D(int A, long long M, long long G, int W, int H, std::string model = "Pixel") {
    return {A, M, G, W, H, std::move(model)};
}

// Many rows sit right at a limit with the other facts kept high, so one rule decides. With 720 x
// 1279 the tier is Poor, and one more pixel of height makes it VeryGood. G 250 is VeryPoor on a
// 1080 x 2400 screen, yet Poor on 480 x 800 even with a lower A and M.
TEST(QualityTierTest, BaseTiersAndDeviceOverrides) {
    const std::vector<Case> cases = {
        {"G below 200", D(30, 8000, 199, 1080, 2400), Quality::VeryPoor},
        {"G 200..300 with a tall screen", D(30, 8000, 250, 1080, 2400), Quality::VeryPoor},
        {"G 300 with little memory", D(30, 900, 300, 720, 800), Quality::VeryPoor},
        {"G above 300, old Android", D(17, 8000, 2048, 1080, 2400), Quality::VeryPoor},
        {"G above 300, little memory", D(30, 999, 2048, 1080, 2400), Quality::VeryPoor},
        {"G 250, M 1500, A 19, H 800: G below 300", D(19, 1500, 250, 480, 800), Quality::Poor},
        {"M below 2000", D(30, 1999, 2048, 1080, 2400), Quality::Poor},
        {"A below 21", D(20, 8000, 2048, 1080, 2400), Quality::Poor},
        {"screen below 720 x 1280", D(30, 8000, 2048, 720, 1279), Quality::Poor},
        {"exactly 720 x 1280 is enough", D(30, 8000, 2048, 720, 1280), Quality::VeryGood},
        {"A below 26", D(25, 8000, 2048, 1080, 2400), Quality::Middle},
        {"M below 3000", D(30, 2999, 2048, 1080, 2400), Quality::Middle},
        {"G 1024 or less", D(30, 8000, 1024, 1080, 2400), Quality::Middle},
        {"G 2048, M 4096, A 26, 1080 x 2160", D(26, 4096, 2048, 1080, 2160), Quality::Good},
        {"the same with A 28", D(28, 4096, 2048, 1080, 2160), Quality::VeryGood},
        {"XT1662 with M 6000 stays Middle", D(29, 6000, 1024, 1080, 1920, "XT1662"), Quality::Middle},
        {"XT1662 with M 3500 is Poor", D(29, 3500, 1024, 1080, 1920, "XT1662"), Quality::Poor},
        {"Nexus 6P low on memory", D(27, 2900, 1024, 1440, 2560, "Nexus 6P"), Quality::Poor},
        {"Nexus 6P with enough memory", D(27, 3000, 1024, 1440, 2560, "Nexus 6P"), Quality::Middle},
        {"LM-Q710.FG", D(28, 2800, 512, 1080, 2160, "LM-Q710.FG"), Quality::Poor},
        {"SM-G5700", D(28, 2800, 512, 1080, 1920, "SM-G5700"), Quality::Poor},
        {"SM-N9108V", D(28, 2800, 512, 1440, 2560, "SM-N9108V"), Quality::Poor},
        {"SM-J3308", D(28, 2800, 512, 720, 1280, "SM-J3308"), Quality::Poor},
        {"SM-J3308 with a large graphics memory", D(28, 2800, 2048, 720, 1280, "SM-J3308"), Quality::Middle},
        {"P023 whatever its numbers", D(30, 16000, 8192, 1440, 3200, "P023"), Quality::VeryPoor},
        {"no native layer: the fallbacks", D(30, 400, 2048, 720, 1280, ""), Quality::VeryPoor},
        {"model names match exactly", D(28, 2800, 512, 1080, 1920, "nexus 6p"), Quality::Middle},
    };
    // EXPECT lets the loop go on after a failure, so one run shows each row that is wrong.
    for (const Case& c : cases) EXPECT_EQ(QualityTier::Decide(c.facts).quality, c.expected) << c.what;
}

// A listed device is set to its tier, not capped: a VeryPoor base becomes Poor.
TEST(QualityTierTest, DeviceOverridesSetTheirTier) {
    // The fields run M, G, A here, while D takes A, M, G. The call in the loop puts them in D's
    // order, so a new row must follow this struct and not D.
    struct Override {
        const char* model;
        long long M, G;
        int A, W, H;
        Quality base, expected;
    };
    // Each row holds the tier before and after the model rule, which shows whether the rule
    // raised, lowered or left it. XT1662 with M 3500 and G 180 goes from VeryPoor up to Poor, and
    // with G 1024 from Middle down to Poor. With M 4000 the rule no longer applies and Middle
    // stands.
    const std::vector<Override> cases = {
        // VeryPoor bases lifted to Poor
        {"Nexus 6P", 2800, 150, 28, 1080, 1920, Quality::VeryPoor, Quality::Poor},
        {"LM-Q710.FG", 900, 512, 28, 1080, 2160, Quality::VeryPoor, Quality::Poor},
        {"SM-G5700", 2800, 250, 28, 1080, 1920, Quality::VeryPoor, Quality::Poor},
        {"SM-N9108V", 2800, 512, 17, 1440, 2560, Quality::VeryPoor, Quality::Poor},
        {"SM-J3308", 2800, 199, 28, 720, 1280, Quality::VeryPoor, Quality::Poor},
        {"XT1662", 3500, 180, 29, 1080, 1920, Quality::VeryPoor, Quality::Poor},
        // Poor stays Poor, Middle goes down to Poor
        {"Nexus 6P", 1500, 512, 28, 1080, 1920, Quality::Poor, Quality::Poor},
        {"XT1662", 3500, 1024, 29, 1080, 1920, Quality::Middle, Quality::Poor},
        // The condition fails: the base tier stands, VeryPoor included
        {"Nexus 6P", 3000, 150, 28, 1080, 1920, Quality::VeryPoor, Quality::VeryPoor},
        {"SM-J3308", 2800, 2048, 28, 720, 1280, Quality::Middle, Quality::Middle},
        {"XT1662", 4000, 1024, 29, 1080, 1920, Quality::Middle, Quality::Middle},
        {"XT1662", 6000, 100, 29, 1080, 1920, Quality::VeryPoor, Quality::VeryPoor},
        // P023 is VeryPoor from any base
        {"P023", 16000, 8192, 30, 1440, 3200, Quality::VeryGood, Quality::VeryPoor},
        {"P023", 900, 100, 17, 480, 800, Quality::VeryPoor, Quality::VeryPoor},
        // An unlisted model keeps its base, VeryPoor or not
        {"Pixel", 2800, 150, 28, 1080, 1920, Quality::VeryPoor, Quality::VeryPoor},
    };
    for (const Override& c : cases) {
        const DeviceFacts facts = D(c.A, c.M, c.G, c.W, c.H, c.model);
        // The same model appears in several rows, so M and G are added to tell them apart in a
        // failure message.
        const std::string what = std::string(c.model) + " M=" + std::to_string(c.M) + " G=" + std::to_string(c.G);
        // Checking the base separately shows which stage is wrong. P023 ends VeryPoor from either
        // base, so Decide alone would hide a mistake in the base tier.
        EXPECT_EQ(QualityTier::BaseTier(facts), c.base) << what;
        EXPECT_EQ(QualityTier::Decide(facts).quality, c.expected) << what;
    }
}

// Both calls use the same numbers, and the names differ only by a trailing 0. A prefix match would
// flag the second device too, so the whole name has to be compared.
TEST(QualityTierTest, OnlyTheOneTabletSwapsReflections) {
    EXPECT_TRUE(QualityTier::Decide(D(19, 1000, 512, 1024, 600, "SM-T210")).noReflectionMaterial);
    EXPECT_FALSE(QualityTier::Decide(D(19, 1000, 512, 1024, 600, "SM-T2100")).noReflectionMaterial);
}

// For VeryPoor only the switch is checked. Turning shadows off leaves the earlier resolution in
// place, so a resolution for that tier would have no effect.
TEST(QualityTierTest, ShadowsPerTier) {
    EXPECT_EQ(QualityTier::ShadowsFor(Quality::VeryGood).resolution, ShadowResolution::VeryHigh);
    EXPECT_EQ(QualityTier::ShadowsFor(Quality::Good).resolution, ShadowResolution::High);
    EXPECT_EQ(QualityTier::ShadowsFor(Quality::Middle).resolution, ShadowResolution::Medium);
    EXPECT_EQ(QualityTier::ShadowsFor(Quality::Poor).resolution, ShadowResolution::Low);
    EXPECT_FALSE(QualityTier::ShadowsFor(Quality::VeryPoor).shadowsOn);
}

}  // namespace
