/*
 * Renders small scenes off screen and compares the pixels read back with what geometry, blending
 * or lighting predicts. The fixture supplies the world, its camera and the picture size, and the
 * helpers here add objects and flat materials. Frame steps the world once and stores the whole
 * picture, after which At reads from that stored copy. So any change to the scene needs another
 * Frame before At can show it. The last test counts drawn frames instead of looking at pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/OffscreenWorld.h"

using namespace engine;

namespace {

// An off-screen GL ES 3 context and a world drawing into it.
class OffscreenRender : public OffscreenWorldTest {
protected:
    // Returns the object so that callers can go on to set its layer or move it.
    GameObject* Add(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, const Vec3& pos) {
        GameObject* go = world->CreateObject(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>(std::move(mesh));
        go->AddComponent<MeshRenderer>(std::move(mat));
        return go;
    }
    static std::shared_ptr<Material> Flat(const Color& c, const char* shader = "Unlit") {
        auto m = std::make_shared<Material>(shader);
        m->SetMainColor(c);
        return m;
    }
    // Advances one step of a sixtieth of a second, which draws the scene, and replaces the stored
    // picture. Tests that look at several points call it once with any valid position and then use
    // At.
    Color32 Frame(int x, int y) {
        world->Step(1.0f / 60);
        std::vector<Color32> px;
        int w, h;
        EXPECT_TRUE(world->GetSystem<RenderSystem>().ReadScreen(px, w, h));
        pixels = px;
        return At(x, y);
    }
    // Coordinates match WorldToScreenPoint, with y growing upwards, so projected points can be
    // used directly. The position must lie inside the picture because it is not checked.
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * kW + x]; }
    // Alpha is left out of the comparison. The tolerance absorbs small rounding differences
    // between graphics drivers.
    static bool Near(Color32 a, Color32 b, int tol = 6) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }

};

}  // namespace

TEST_F(OffscreenRender, RedBoxLandsWhereItsProjectionSays) {
    Vec3 pos(0.8f, 0.6f, 1.0f);
    Add("Red", MeshPrimitives::Box(Vec3(0.6f)), Flat(Color::Red()), pos);
    Vec3 centre = cam->WorldToScreenPoint(pos);
    Frame(0, 0);
    EXPECT_TRUE(Near(At(int(centre.x), int(centre.y)), {255, 0, 0, 255}));
    // Every red pixel lies inside the projection of the box's corners, and the far corner is empty.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // The three low bits of i pick the sign on each axis, so 5 gives (+, -, +). The offset 0.3 is
    // half the box's side.
    for (int i = 0; i < 8; ++i) {
        Vec3 c = pos + Vec3(i & 1 ? 0.3f : -0.3f, i & 2 ? 0.3f : -0.3f, i & 4 ? 0.3f : -0.3f);
        Vec3 s = cam->WorldToScreenPoint(c);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    int red = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (At(x, y).r > 128) {
                ++red;
                // The one-pixel margin allows for rounding at the edges.
                EXPECT_TRUE(x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1) << x << "," << y;
            }
    // Without this an empty picture would pass the loop above.
    EXPECT_GT(red, 100);
    EXPECT_TRUE(Near(At(5, 5), {0, 0, 0, 255}));
}

TEST_F(OffscreenRender, FrontCameraDrawsLayerNineOverEverything) {
    cam->cullingMask = ~(1 << 9);
    // As a child of the main camera it looks from the same place in the same direction.
    GameObject* frontGo = world->CreateObject("Front", cam->transform());
    auto* front = frontGo->AddComponent<Camera>();
    front->depth = 1;
    // Clearing depth alone keeps the first camera's picture but forgets how near the wall was.
    // That is what lets the box behind it show.
    front->clearFlags = CameraClearFlags::Depth;
    front->cullingMask = 1 << 9;
    Add("Wall", MeshPrimitives::Quad(Vec2(20)), Flat(Color::Blue()), {0, 0, 0});
    GameObject* behind = Add("Behind", MeshPrimitives::Box(Vec3(0.5f)), Flat(Color::Green()), {0, 0, 2});
    EXPECT_TRUE(Near(Frame(kW / 2, kH / 2), {0, 0, 255, 255})) << "hidden behind the wall";
    // The move to layer 9 takes the box away from the main camera and gives it to the front one,
    // as their masks are complements.
    behind->SetLayer(9);
    EXPECT_TRUE(Near(Frame(kW / 2, kH / 2), {0, 255, 0, 255})) << "the front camera draws it on top";
}

TEST_F(OffscreenRender, TransparentBlendsBackToFront) {
    Add("Back", MeshPrimitives::Quad(Vec2(20)), Flat(Color::Blue()), {0, 0, 3});
    Add("Far", MeshPrimitives::Quad(Vec2(2)), Flat(Color(0, 1, 0, 0.5f), "Unlit/Transparent"), {0, 0, 1});
    Add("Near", MeshPrimitives::Quad(Vec2(2)), Flat(Color(1, 0, 0, 0.5f), "Unlit/Transparent"), {0, 0, 0});
    // Far (green) over blue, then near (red) over that: r = .5, g = .25, b = .25.
    Color32 c = Frame(kW / 2, kH / 2);
    // Blending in the opposite order would give about (64, 128, 64), so this also proves the
    // sorting.
    EXPECT_TRUE(Near(c, {128, 64, 64, 255}, 8)) << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

TEST_F(OffscreenRender, UnknownShaderShowsMagenta) {
    // Opened before the material is made, so that the message about the missing shader is caught.
    LogCapture log;
    Add("Odd", MeshPrimitives::Box(), std::make_shared<Material>("No/Such/Shader"), {0, 0, 0});
    EXPECT_TRUE(Near(Frame(kW / 2, kH / 2), {255, 0, 255, 255}));
    EXPECT_TRUE(log.Contains("No/Such/Shader", LogLevel::Error));
}

TEST_F(OffscreenRender, CameraIntoRenderTextureAndDirtyUploads) {
    auto rt = std::make_shared<RenderTexture>(32, 32);
    GameObject* pg = world->CreateObject("Preview");
    pg->transform()->SetPosition({0, 0, -5});
    auto* preview = pg->AddComponent<Camera>();
    preview->targetTexture = rt;
    preview->backgroundColor = Color(0, 0, 1);
    // Layer 3 is seen by the preview camera and shut out of the main one below. Red in the middle
    // of the screen can therefore come only through the texture.
    preview->cullingMask = 1 << 3;
    Add("Seen", MeshPrimitives::Box(), Flat(Color::Red()), {0, 0, 0})->SetLayer(3);
    // The screen camera shows the picture on a quad.
    auto shown = std::make_shared<Material>("Unlit");
    shown->SetMainTexture(rt);
    Add("Screen", MeshPrimitives::Quad(Vec2(8)), shown, {0, 0, 0});
    cam->cullingMask = ~(1 << 3);
    // One frame has to be enough, so the preview must be drawn before the screen camera uses its
    // texture.
    Frame(0, 0);
    EXPECT_TRUE(Near(rt->GetPixel32(16, 16), {255, 0, 0, 255})) << "read back from the GPU";
    EXPECT_TRUE(Near(rt->GetPixel32(1, 1), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(kW / 2, kH / 2), {255, 0, 0, 255}));

    // A texture that has been drawn once sends only the changed texels afterwards.
    auto tex = std::make_shared<Texture>(64, 64);
    tex->Fill(Color::White());
    tex->Apply();
    auto m = std::make_shared<Material>("Unlit");
    m->SetMainTexture(tex);
    Add("Stamped", MeshPrimitives::Quad(Vec2(1)), m, {-2, 2, -1});
    // The first draw sends the whole texture. The count is taken after it, so that only the later
    // change is measured.
    Frame(0, 0);
    long long before = tex->UploadedTexels();
    std::vector<Color32> block(3 * 2, Color32{0, 0, 0, 255});
    tex->SetPixels32(10, 10, 3, 2, block.data());
    tex->Apply();
    // 3 * 2 texels, not the 64 * 64 of the full texture.
    EXPECT_EQ(tex->UploadedTexels() - before, 6);
}

TEST_F(OffscreenRender, MinifiedTextureShowsItsSmallerLevelsAndTheirChanges) {
    // A checker of single red and blue texels, drawn far smaller than it is: only the
    // smaller levels can show it, as their average.
    auto tex = std::make_shared<Texture>(64, 64);
    tex->filterMode = FilterMode::Trilinear;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel32(x, y, (x + y) % 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    tex->Apply();
    auto m = std::make_shared<Material>("Unlit");
    m->SetMainTexture(tex);
    Add("Far", MeshPrimitives::Quad(Vec2(0.3f)), m, {0, 0, 0});
    // Equal shares of red and blue average to about 128 in each. Sampling the full-size level
    // would give pure red or pure blue.
    EXPECT_TRUE(Near(Frame(kW / 2, kH / 2), {128, 0, 128, 255}, 10));

    // A change reaches the smaller levels by the next draw.
    tex->Fill(Color::Green());
    tex->Apply();
    EXPECT_TRUE(Near(Frame(kW / 2, kH / 2), {0, 255, 0, 255}, 10));
    // Without asking, the smaller levels wait for an Apply that asks.
    tex->Fill(Color::Black());
    tex->Apply(false);
    Frame(0, 0);
    // Just one texel changes here, yet the picture must turn black. The area left over from
    // Apply(false) has to be remembered and rebuilt together with this texel, or the smaller
    // levels would stay mostly green.
    tex->SetPixel32(0, 0, Color32{0, 0, 0, 255});
    tex->Apply();
    EXPECT_TRUE(Near(Frame(kW / 2, kH / 2), {0, 0, 0, 255}, 10)) << "the change held back is sent with the next";
}

TEST_F(OffscreenRender, ShadowsDarkenTheFloorUnlessSwitchedOff) {
    // The slight offset in z keeps the view from being exactly vertical, where the up direction
    // would be parallel to it and LookAt would have no clear roll.
    cam->transform()->SetPosition({0, 6, -0.01f});
    cam->transform()->LookAt({0, 0, 0});
    GameObject* lightGo = world->CreateObject("Sun");
    lightGo->transform()->SetEulerAngles({60, 0, 0});  // down and towards +z
    lightGo->AddComponent<Light>()->shadowStrength = 1.0f;
    Add("Floor", MeshPrimitives::Plane(Vec2(10), 1), Flat(Color::White(), "Standard"), {0, 0, 0});
    Add("Blocker", MeshPrimitives::Box(Vec3(1, 0.2f, 1)), Flat(Color::White(), "Standard"), {0, 2, 0});
    // The blocker's shadow lands 2 * tan(30°) further along +z, beyond its own image.
    Vec3 shadowed = cam->WorldToScreenPoint({0, 0, 1.3f});
    // Far to the side and in front, where the shadow does not reach.
    Vec3 lit = cam->WorldToScreenPoint({2, 0, -2});
    Frame(0, 0);
    int dark = At(int(shadowed.x), int(shadowed.y)).r;
    int bright = At(int(lit.x), int(lit.y)).r;
    EXPECT_LT(dark + 40, bright) << "the blocker's shadow falls on the floor";
    // With shadows off, the same spot has to match the lit one, which shows that the darkness came
    // from the shadow and not from the angle of view.
    QualitySettings::Current().shadows = ShadowQuality::Disable;
    Frame(0, 0);
    EXPECT_NEAR(At(int(shadowed.x), int(shadowed.y)).r, bright, 12);
}

TEST_F(OffscreenRender, EachLayerIsLitByTheFirstLightThatLightsIt) {
    // With no ambient light, a colour channel that the chosen light lacks stays near zero.
    RenderSettings::Current().ambientLight = Color::Black();
    GameObject* sun = world->CreateObject("Sun");
    sun->transform()->SetEulerAngles({0, 0, 0});  // along +z, onto the faces the camera sees
    auto* red = sun->AddComponent<Light>();
    red->color = Color::Red();
    red->shadows = LightShadows::None;
    // The two masks are complements: red lights everything but layer 11 and green lights layer 11
    // alone.
    red->cullingMask = ~(1 << 11);
    GameObject* lamp = world->CreateObject("Lamp");
    auto* green = lamp->AddComponent<Light>();
    green->color = Color::Green();
    green->shadows = LightShadows::None;
    green->cullingMask = 1 << 11;
    Add("Scene", MeshPrimitives::Box(Vec3(0.8f)), Flat(Color::White(), "Standard"), {-0.8f, 0, 0});
    GameObject* preview = Add("Preview", MeshPrimitives::Box(Vec3(0.8f)), Flat(Color::White(), "Standard"), {0.8f, 0, 0});
    preview->SetLayer(11);
    auto& rs = world->GetSystem<RenderSystem>();
    EXPECT_EQ(rs.LightFor(0), red);
    EXPECT_EQ(rs.LightFor(11), green);
    // The boxes reach 0.4 from their centres, so z = -0.4 is the middle of the face towards the
    // camera.
    Vec3 a = cam->WorldToScreenPoint({-0.8f, 0, -0.4f}), b = cam->WorldToScreenPoint({0.8f, 0, -0.4f});
    Frame(0, 0);
    Color32 scene = At(int(a.x), int(a.y)), lit = At(int(b.x), int(b.y));
    EXPECT_GT(scene.r, 150);
    EXPECT_LT(scene.g, 20);
    EXPECT_GT(lit.g, 150);
    EXPECT_LT(lit.r, 20);
    // Red does not step in for the disabled light, because its mask shuts out layer 11.
    green->SetEnabled(false);
    EXPECT_EQ(rs.LightFor(11), nullptr) << "no light for the layer: ambient only";
    Frame(0, 0);
    EXPECT_LT(At(int(b.x), int(b.y)).g, 20);
}

TEST_F(OffscreenRender, OverlaysDrawAfterTheCamerasInScreenPixels) {
    Add("Wall", MeshPrimitives::Quad(Vec2(20)), Flat(Color::Blue()), {0, 0, 0});
    auto quad = MeshPrimitives::Quad(Vec2(1));
    auto ui = Flat(Color(1, 1, 1, 0.5f), "UI/Default");
    auto& rs = world->GetSystem<RenderSystem>();
    std::vector<int> order;
    rs.AddOverlay(10, [&](OverlayContext& ctx) {
        order.push_back(10);
        // The unit quad grows to 20 pixels around (20, 30), so it spans x 10 to 30 and y 20 to 40.
        // The point (40, 30) checked below is outside it.
        Mat4 model = glm::translate(Mat4(1.0f), Vec3(20, 30, 0)) * glm::scale(Mat4(1.0f), Vec3(20, 20, 1));
        ctx.DrawMesh(*quad, model, *ui, ctx.ScreenProjection());
    });
    // Added second but with a lower number, so it has to run first: the number decides, not the
    // order of adding. The returned id is what RemoveOverlay takes.
    int early = rs.AddOverlay(-5, [&](OverlayContext&) { order.push_back(-5); });
    Frame(0, 0);
    EXPECT_EQ(order, (std::vector<int>{-5, 10}));
    EXPECT_TRUE(Near(At(20, 30), {128, 128, 255, 255}, 8)) << "half-white over the blue wall";
    EXPECT_TRUE(Near(At(40, 30), {0, 0, 255, 255}));
    rs.RemoveOverlay(early);
    order.clear();
    Frame(0, 0);
    EXPECT_EQ(order, (std::vector<int>{10}));
}

// A window keeps showing its last frame: with unchanged frames skipped, a still
// scene is drawn once, and each kind of change to what is drawn draws again.
TEST_F(OffscreenRender, StillFramesAreSkippedAndEveryChangeDrawsAgain) {
    auto& rs = world->GetSystem<RenderSystem>();
    auto tex = std::make_shared<Texture>(8, 8, TextureFormat::RGBA32, false);
    auto mat = Flat(Color::Red());
    mat->SetMainTexture(tex);
    auto mesh = MeshPrimitives::Box(Vec3(0.6f));
    GameObject* box = Add("Box", mesh, mat, {0, 0, 1});
    GameObject* lightObject = world->CreateObject("Light");
    Light* light = lightObject->AddComponent<Light>();
    rs.SetSkipUnchangedFrames(true);
    // Applies the change, steps once and tells whether that step drew. The count is read after the
    // change, so only the step is measured, and the counter and the flag must agree.
    auto drawsAfter = [&](const std::function<void()>& change) {
        change();
        const long before = rs.FramesDrawn();
        world->Step(1.0f / 60);
        return rs.FramesDrawn() > before && rs.DrewThisFrame();
    };
    EXPECT_TRUE(drawsAfter([] {}));  // the first frame
    EXPECT_FALSE(drawsAfter([] {}));
    EXPECT_FALSE(drawsAfter([&] { box->transform()->SetPosition({0, 0, 1}); }));  // the same place again
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes build on each other, so the order matters: the box has to be hidden before it
    // can be shown again. The mesh row sets the same vertices back, which still counts as a
    // change, unlike setting the same position.
    const Case cases[] = {
        {"moved", [&] { box->transform()->SetPosition({0.1f, 0, 1}); }},
        {"material colour", [&] { mat->SetMainColor(Color::Green()); }},
        {"material float", [&] { mat->SetFloat("_Glossiness", 0.7f); }},
        {"texture texel", [&] {
             tex->SetPixel32(1, 1, {9, 9, 9, 255});
             tex->Apply(false);
         }},
        {"mesh vertices", [&] { mesh->SetVertices(mesh->Vertices()); }},
        {"hidden", [&] { box->SetActive(false); }},
        {"shown", [&] { box->SetActive(true); }},
        {"camera colour", [&] { cam->backgroundColor = Color::White(); }},
        {"camera turned", [&] { cam->transform()->SetEulerAngles({0, 2, 0}); }},
        {"light", [&] { light->intensity = 0.5f; }},
        {"ambient", [&] { RenderSettings::Current().ambientLight = Color(0.2f, 0.2f, 0.2f, 1); }},
        {"screen size", [&] { world->screenWidth = kW - 2; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(drawsAfter(c.change)) << c.what;
        // The second step has no change, so a change must cause one redraw and not keep the scene
        // drawing.
        EXPECT_FALSE(drawsAfter([] {})) << "after " << c.what;
    }
    rs.ForceRedraw();
    EXPECT_TRUE(drawsAfter([] {})) << "forced";
    // Without skipping every frame draws.
    rs.SetSkipUnchangedFrames(false);
    EXPECT_TRUE(drawsAfter([] {}));
    EXPECT_TRUE(drawsAfter([] {}));
    // The ambient case wrote to settings reached through a static accessor, so the defaults are
    // put back for whatever runs next.
    RenderSettings::Current() = RenderSettings{};
}
