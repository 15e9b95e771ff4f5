#include "game/mechanics/Film.h"

#include "engine/audio/Audio.h"
#include "engine/render/MeshPrimitives.h"
#include "game/base/DevSwitches.h"
#include "game/presentation/SenseManager.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;
using game::Film;
using game::FilmBend;
using game::PartType;

namespace {

// The flat film: a plane of 10 x 10 mesh units on XZ, cut 2 x 2, so the vertices
// lie at z = -5, 0, 5 along the start-end axis.
std::shared_ptr<engine::Mesh> FlatFilm() { return engine::MeshPrimitives::Plane(Vec2(10), 2); }

// Stored bends of the default curl (start (0, 0, 5), end (0, 0, -5), middle at half
// way, height -10 at full progress, start edge sliding 0.5): a vertex (x, y, z) of the
// flat film goes to (x, y + dy, z') with these (z, dy, z') at each progress.
struct StoredBend {
    float progress;
    float z, dy, bentZ;
};
const StoredBend kStored[] = {
    {0.0f, 5, 0, 5},      {0.0f, 0, 0, 0},     {0.0f, -5, 0, -5},
    {0.5f, 5, 0, 4.75f},  {0.5f, 0, -2.5f, -0.0625f}, {0.5f, -5, 0, -5},
    {1.0f, 5, 0, 4.5f},   {1.0f, 0, -5, -0.125f},     {1.0f, -5, 0, -5},
};

void ExpectStored(const engine::Mesh& flat, const std::vector<Vec3>& bent, float progress) {
    ASSERT_EQ(flat.VertexCount(), bent.size());
    int checked = 0;
    for (size_t i = 0; i < bent.size(); ++i) {
        const Vec3 v = flat.Vertices()[i];
        for (const StoredBend& s : kStored) {
            if (s.progress != progress || std::abs(v.z - s.z) > 1e-4f) continue;
            EXPECT_NEAR(bent[i].x, v.x, 1e-4f) << "vertex " << i << " at " << progress;
            EXPECT_NEAR(bent[i].y, v.y + s.dy, 1e-4f) << "vertex " << i << " at " << progress;
            EXPECT_NEAR(bent[i].z, s.bentZ, 1e-4f) << "vertex " << i << " at " << progress;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 9);
}

TEST(FilmBendTest, TheCurlMatchesStoredValuesAndTheFormulaAtEveryProgress) {
    auto flat = FlatFilm();
    FilmBend bend;
    bend.Prepare(*flat, {0, 0, 5}, {0, 0, -5});
    std::vector<Vec3> out, direct;
    for (float p : {0.0f, 0.5f, 1.0f}) {
        bend.Bend(p, 0.5f, engine::math::Lerp(0, -10, p), 0.5f, out);
        ExpectStored(*flat, out, p);
    }
    // The prepared form is the formula, also off the defaults.
    auto fine = engine::MeshPrimitives::Plane(Vec2(10), 7);
    bend.Prepare(*fine, {0, 0, 5}, {0, 0, -5});
    for (float p : {0.1f, 0.37f, 0.8f}) {
        bend.Bend(p, 0.3f, -6 * p, 0.7f, out);
        FilmBend::BendDirect(fine->Vertices(), {0, 0, 5}, {0, 0, -5}, p, 0.3f, -6 * p, 0.7f, direct);
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(glm::length(out[i] - direct[i]), 0, 1e-4f) << i;
    }
}

TEST(FilmBendTest, TheCurveClampsItsParameter) {
    const Vec3 a(0), b(1, 2, 0), c(2, 0, 0);
    EXPECT_EQ(FilmBend::GetCurvePos(a, b, c, -1), a);
    EXPECT_EQ(FilmBend::GetCurvePos(a, b, c, 2), c);
    EXPECT_EQ(FilmBend::GetCurvePos(a, b, c, 0.5f), Vec3(1, 1, 0));
}

class FilmTest : public MechanicsFixture {
protected:
    FilmTest() {
        sense = GetWorld().CreateObject("SenseManager")->AddComponent<game::SenseManager>();
        film = AddPart<Film>("Film", 1, PartType::Part02, {0, 0, 0});
        film->currPartIconType = game::PartIconType::screenFilm;
        // Lying on XZ, its face turned to the camera.
        film->transform()->SetLocalEulerAngles({-90, 0, 0});
        film->transform()->SetLocalScale(Vec3(1));
        film->moveAwayPos = {0, 3, 0};
        film->filmMoveDura = 0.5f;
        for (const char* name : {"Bad", "Good"}) {
            engine::GameObject* go = GetWorld().CreateObject(name, film->transform());
            go->transform()->SetLocalScale(Vec3(0.3f));
            auto* mf = go->AddComponent<engine::MeshFilter>();
            mf->sharedMesh = FlatFilm();
            go->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("Standard"));
            (std::string(name) == "Bad" ? film->badFilm : film->goodFilm) = go;
            (std::string(name) == "Bad" ? film->meshFilterBad : film->meshFilterGood) = mf;
        }
        // Two bubbles in each set, far enough apart on the screen to rub one at a time.
        for (auto* set : {&film->bubbles0, &film->bubbles1, &film->bubbles2}) {
            const Vec3 at[] = {{-0.8f, 0.01f, 0}, {0.8f, 0.01f, 0}};
            const float thresholds[] = {0.4f, 0.2f};
            for (int i = 0; i < 2; ++i) {
                engine::GameObject* go = GetWorld().CreateObject("Bubble", film->transform());
                go->transform()->SetLocalPosition(at[i]);
                Film::Bubble b;
                b.bubble = go;
                b.progress = thresholds[i];
                set->push_back(b);
            }
        }
    }
    void Start(bool broken = true) {
        Begin({{0, 1}, {1, 0}}, {{broken ? PartType::Part02 : PartType::Part04}});
        if (broken) {
            ASSERT_TRUE(RunUntil([&] { return film->isStartSuccess; }, 60));
        }
    }
    // A stroke from `from` moved by `dy` pixels over `frames` frames, released or held.
    void Stroke(Vec2 from, float dy, int frames, bool release = true) {
        Hold(from, 0);
        MoveTo(from, from + Vec2(0, dy), frames);
        if (release) Release(from + Vec2(0, dy));
    }
    // Peels the bad film fully and waits for the new one to settle.
    void PeelAndFlyIn() {
        Stroke({360, 300}, film->DragMaxOffset() + 20, 20);
        ASSERT_EQ(film->currState, Film::state::trans);
        ASSERT_TRUE(RunUntil([&] { return film->currState == Film::state::good; }, 60));
    }
    bool LoopPlaying() const {
        engine::audio::AudioSource* s = sense->loopAudioSource.Get();
        return s && s->IsPlaying();
    }
    const engine::Mesh& Bent(bool good) {
        return *(good ? film->meshFilterGood : film->meshFilterBad)->GetMesh();
    }

    game::SenseManager* sense = nullptr;
    Film* film = nullptr;
};

TEST_F(FilmTest, ABrokenFilmShowsTheOldFilmAndAWholeOneTheNew) {
    Start(false);
    EXPECT_TRUE(film->goodFilm->ActiveSelf());
    EXPECT_FALSE(film->badFilm->ActiveSelf());
    EXPECT_EQ(film->currState, Film::state::good);
    for (auto& b : film->bubbles0) EXPECT_FALSE(b.bubble->ActiveSelf());
}

TEST_F(FilmTest, PeelingBendsTheStoredCurlAndStrokesNeverAccumulate) {
    Start();
    EXPECT_TRUE(film->badFilm->ActiveSelf());
    EXPECT_FALSE(film->goodFilm->ActiveSelf());
    EXPECT_FLOAT_EQ(film->DragMaxOffset(), 500 * 0.85f);
    const float half = film->DragMaxOffset() / 2;
    // Dragging down first stays flat.
    Stroke({360, 600}, -200, 10);
    EXPECT_EQ(film->currWarpProgress, 0);
    // Half a peel in two strokes of a quarter each.
    Stroke({360, 300}, half / 2, 10);
    EXPECT_NEAR(film->endWarpProgress, 0.25f, 1e-5f);
    Stroke({360, 500}, half / 2, 10);
    EXPECT_NEAR(film->currWarpProgress, 0.5f, 1e-5f);
    ExpectStored(*film->sharedMeshBad, Bent(false).Vertices(), 0.5f);
    // The part's own turn and squeeze follow the progress.
    EXPECT_NEAR(film->transform()->LocalScale().z, 0.7f, 1e-5f);
    // Back down to flat, then up again: the same vertices, nothing piled up.
    Stroke({360, 700}, -half, 10);
    ExpectStored(*film->sharedMeshBad, Bent(false).Vertices(), 0.0f);
    Stroke({360, 300}, half, 10);
    ExpectStored(*film->sharedMeshBad, Bent(false).Vertices(), 0.5f);
}

TEST_F(FilmTest, AFingerThatRestsWritesTheMeshNoMore) {
    Start();
    Hold({360, 300}, 0);
    MoveTo({360, 300}, {360, 400}, 5);
    const int writes = film->MeshWrites();
    for (int i = 0; i < 20; ++i) {
        GetInput().QueuePointerMove({360, 400});
        StepFrames(1);
    }
    EXPECT_EQ(film->MeshWrites(), writes);
    Release({360, 400});
}

TEST_F(FilmTest, StatesRunBadFlyingGoodBubblesAndInputWaitsWhileTheNewFilmFlies) {
    Start();
    Stroke({360, 200}, film->DragMaxOffset() + 40, 20, false);
    EXPECT_EQ(film->currState, Film::state::trans);
    EXPECT_TRUE(film->goodFilm->ActiveSelf());
    EXPECT_FALSE(film->badFilm->ActiveSelf());
    ExpectStored(*film->sharedMeshGood, Bent(true).Vertices(), 1.0f);
    // The finger goes on dragging down while the film flies: nothing moves.
    Release({360, 900});
    Stroke({360, 900}, -400, 10);
    EXPECT_EQ(film->currState, Film::state::trans);
    EXPECT_FLOAT_EQ(film->currWarpProgress, 1);
    ASSERT_TRUE(RunUntil([&] { return film->currState == Film::state::good; }, 60));
    EXPECT_NEAR(glm::length(film->transform()->LocalPosition()), 0, 1e-4f);
    // Laid in two strokes; dragging up never lifts it past 1.
    Stroke({360, 700}, 300, 10);
    EXPECT_FLOAT_EQ(film->currWarpProgress, 1);
    Stroke({360, 900}, -film->DragMaxOffset() / 2, 10);
    EXPECT_NEAR(film->currWarpProgress, 0.5f, 1e-5f);
    EXPECT_EQ(film->currState, Film::state::good);
    Stroke({360, 900}, -film->DragMaxOffset() / 2 - 10, 10);
    EXPECT_EQ(film->currState, Film::state::bubbles);
    ExpectStored(*film->sharedMeshGood, Bent(true).Vertices(), 0.0f);
    EXPECT_FALSE(film->IsFinish());
}

TEST_F(FilmTest, BubblesFollowTheirThresholdsWhileTheFilmIsLaidAndLiftedAgain) {
    Start();
    PeelAndFlyIn();
    const auto& set = film->bubbles;
    ASSERT_EQ(set.size(), 2u);
    const float step = film->DragMaxOffset();
    Hold({360, 1000}, 0);
    auto at = [&](float p) {  // the finger where the progress is p
        GetInput().QueuePointerMove({360, 1000 - (1 - p) * step});
        StepFrames(1);
    };
    struct Case {
        float p;
        bool first, second;  // thresholds 0.4 and 0.2
    };
    for (const Case& c : {Case{0.9f, false, false}, Case{0.39f, true, false}, Case{0.3f, true, false},
                          Case{0.19f, true, true}, Case{0.35f, true, false}, Case{0.6f, false, false},
                          Case{0.1f, true, true}}) {
        at(c.p);
        EXPECT_EQ(set[0].bubble->ActiveSelf(), c.first) << "at " << c.p;
        EXPECT_EQ(set[1].bubble->ActiveSelf(), c.second) << "at " << c.p;
    }
    EXPECT_EQ(film->currState, Film::state::good);
    Release({360, 1000 - 0.9f * step});
}

TEST_F(FilmTest, BubblesAreRubbedInSetOrderAtTheShrinkRateAndTheLastFinishes) {
    Start();
    PeelAndFlyIn();
    Stroke({360, 1000}, -film->DragMaxOffset() - 10, 10);
    ASSERT_EQ(film->currState, Film::state::bubbles);
    auto& set = film->bubbles;
    const Vec2 first = ScreenOf(set[0].bubble->transform()->Position());
    const Vec2 second = ScreenOf(set[1].bubble->transform()->Position());
    ASSERT_GT(glm::length(first - second), 2 * film->ScreenPosDis());
    // With both in reach, only the first in set order shrinks.
    film->bubbles[1].screenPos = film->bubbles[0].screenPos;
    Hold(first, 0);
    for (int i = 1; i <= 6; ++i) {
        GetInput().QueuePointerMove(first + Vec2(i % 2 ? 3 : -3, 0));
        StepFrames(1);
    }
    const float shrunk = 1 - set[0].bubble->transform()->LocalScale().x;
    EXPECT_NEAR(shrunk, Film::kBubbleShrinkRate * 6 / 60.0f, 1e-4f);
    EXPECT_EQ(set[1].bubble->transform()->LocalScale().x, 1);
    // A finger that rests rubs nothing.
    for (int i = 0; i < 5; ++i) {
        GetInput().QueuePointerMove(first + Vec2(-3, 0));
        StepFrames(1);
    }
    EXPECT_NEAR(1 - set[0].bubble->transform()->LocalScale().x, shrunk, 1e-5f);
    // Rubbed on: the first goes at 0.4, then the second, and the part finishes.
    for (int i = 0; i < 120 && !film->IsFinish(); ++i) {
        GetInput().QueuePointerMove(first + Vec2(i % 2 ? 3 : -3, 0));
        StepFrames(1);
        if (!set[0].isFinish) {
            EXPECT_FALSE(set[1].isFinish);
        }
    }
    EXPECT_TRUE(set[0].isFinish);
    EXPECT_TRUE(set[1].isFinish);
    EXPECT_FALSE(set[0].bubble->ActiveSelf());
    EXPECT_EQ(film->finishedBubbles, 2);
    EXPECT_TRUE(film->IsFinish());
    Release(first);
}

TEST_F(FilmTest, AnEmptyBubbleSetFinishesTheMomentTheFilmIsLaid) {
    game::DevSwitches switches;
    switches.freeSetLevelEntity = true;
    switches.isBubbles = false;
    game::DevSwitches::SetSource(&switches);
    Start();
    EXPECT_TRUE(film->bubbles.empty());
    PeelAndFlyIn();
    Stroke({360, 1000}, -film->DragMaxOffset() - 10, 10, false);
    EXPECT_TRUE(film->IsFinish());
    EXPECT_FALSE(film->isPointDown);
    Release({360, 1000});
    game::DevSwitches::SetSource(nullptr);
}

TEST_F(FilmTest, TheLoopSoundRunsWhileTheFilmMovesAndStopsAQuarterBeatAfterItRestsOrTheFingerLifts) {
    Start();
    Hold({360, 300}, 0);
    MoveTo({360, 300}, {360, 360}, 5);  // 0.028 a frame: moving
    EXPECT_TRUE(film->isPlaySound);
    EXPECT_TRUE(LoopPlaying());
    // Resting: each frame pushes the stop back, so it comes 0.15 s after the last movement.
    for (int i = 0; i < 8; ++i) {
        GetInput().QueuePointerMove({360, 360});
        StepFrames(1);
    }
    EXPECT_TRUE(film->isPlaySound) << "0.13 s of rest";
    for (int i = 0; i < 4; ++i) {
        GetInput().QueuePointerMove({360, 360});
        StepFrames(1);
    }
    EXPECT_TRUE(film->isPlaySound) << "the finger is still down: the stop keeps being pushed back";
    Release({360, 360});
    StepFrames(12);
    EXPECT_FALSE(film->isPlaySound) << "0.15 s after the finger lifted";
    EXPECT_FALSE(LoopPlaying());
    // Lifting the finger on a frame that moved the film stops the loop all the same.
    Hold({360, 300}, 0);
    MoveTo({360, 300}, {360, 420}, 4);
    EXPECT_TRUE(LoopPlaying());
    Release({360, 420});
    StepFrames(12);
    EXPECT_FALSE(film->isPlaySound);
    EXPECT_FALSE(LoopPlaying());
}

TEST_F(FilmTest, PassingThePartLaysTheNewFilmFlat) {
    Start();
    Stroke({360, 300}, 100, 5);
    film->TestPassPart();
    EXPECT_TRUE(film->IsFinish());
    EXPECT_TRUE(film->goodFilm->ActiveSelf());
    EXPECT_FALSE(film->badFilm->ActiveSelf());
    ExpectStored(*film->sharedMeshGood, Bent(true).Vertices(), 0.0f);
}

}  // namespace
