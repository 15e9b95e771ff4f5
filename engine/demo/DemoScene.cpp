/*
 * Builds a showcase scene and lets the user turn it and tap things in it. Build creates the
 * cameras, light, shapes, textures, particles and interface canvas, then adds a DemoController and
 * hands it the main camera, turntable and stamp board. The controller spins the turntable while no
 * pointer is down and turns it by hand during a drag. A press that barely moves counts as a tap
 * and casts a ray into the scene, which either stamps the board or recolours the shape it hit.
 */
#include "engine/demo/DemoScene.h"

#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/demo/UIDemo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

std::shared_ptr<Material> Lit(const Color& c, float metallic = 0.0f, float smooth = 0.4f) {
    auto m = std::make_shared<Material>("Standard");
    m->SetMainColor(c);
    m->SetFloat("_Metallic", metallic);
    m->SetFloat("_Glossiness", smooth);
    return m;
}

// The position is relative to the parent, or to the world without one. The collider is what lets
// the tap ray in PointerUp hit the shape.
GameObject* Shape(World& w, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                  const Vec3& pos, Transform* parent = nullptr) {
    GameObject* go = w.CreateObject(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->AddComponent<MeshFilter>(std::move(mesh));
    go->AddComponent<MeshRenderer>(std::move(mat));
    go->AddComponent<MeshCollider>();
    return go;
}

// A warm checker with a soft gradient, so texture filtering and orientation show.
std::shared_ptr<Texture> CheckerTexture() {
    auto t = std::make_shared<Texture>(128, 128, TextureFormat::RGBA32, true);
    t->SetName("DemoChecker");
    std::vector<Color32> px(128 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Cells are 16 texels wide, giving 8 by 8 of them. Texel (20, 5) lies in cell (1, 0),
            // whose sum is odd, so it takes the light colour.
            bool odd = ((x / 16) + (y / 16)) & 1;
            // Brightness climbs from 0.6 in row 0 to 1.0 in row 127.
            float g = 0.6f + 0.4f * y / 127.0f;
            Color c = odd ? Color(0.95f * g, 0.85f * g, 0.55f * g) : Color(0.55f * g, 0.25f * g, 0.15f * g);
            px[y * 128 + x] = Color32::From(c);
        }
    // An arrow-like marker in the bottom-left cell shows which way is up.
    for (int y = 2; y < 14; ++y) px[y * 128 + 8] = Color32{30, 90, 200, 255};
    t->SetPixels32(px);
    t->Apply();
    return t;
}

}  // namespace

void DemoController::StampDisc(Texture& t, int cx, int cy, int radius, Color32 colour) {
    // Clips the disc's bounding square to the texture. With cx 5 and radius 10 the columns -5 to
    // 15 become 0 to 15.
    RectInt area = RectInt{cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1}.Intersect({0, 0, t.Width(), t.Height()});
    // A disc wholly outside the texture changes nothing and triggers no upload.
    if (area.Empty()) return;
    Color32* px = t.MutablePixels();
    int r2 = radius * radius;
    for (int y = area.y; y < area.YMax(); ++y)
        for (int x = area.x; x < area.XMax(); ++x) {
            int dx = x - cx, dy = y - cy;
            // Compares squared distances, which avoids a root. For radius 10, the offset (6, 8)
            // gives 100 and is painted, while (7, 8) gives 113 and is not.
            if (dx * dx + dy * dy <= r2) px[static_cast<size_t>(y) * t.Width() + x] = colour;
        }
    // The pixels were written through a raw pointer, so the changed area has to be reported before
    // Apply.
    t.MarkDirty(area);
    t.Apply(false);
}

void DemoController::OnEnable() {
    // The handler captures this, so it must be removed before the component dies. OnDisable does
    // that, and World calls OnDisable before freeing an enabled component.
    inputHandler_ = gameObject()->GetWorld()->GetSystem<Input>().AddHandler([this](InputEvent& e) {
        switch (e.type) {
            case InputEvent::Type::PointerDown: PointerDown(e.position); break;
            case InputEvent::Type::PointerMove: PointerMove(e.position); break;
            case InputEvent::Type::PointerUp: PointerUp(e.position); break;
            case InputEvent::Type::Back:
            case InputEvent::Type::KeyUp: break;
        }
    });
}

void DemoController::OnDisable() {
    // Uses FindSystem so that disabling does not create an Input system where none exists.
    if (auto* input = gameObject()->GetWorld()->FindSystem<Input>()) input->RemoveHandler(inputHandler_);
    inputHandler_ = 0;
}

void DemoController::Update() {
    // Scaling by the frame time keeps the speed the same at any frame rate. The spin rests while a
    // pointer is held, so it does not fight the drag.
    if (turntable && !down_) turntable->transform()->Rotate(Vec3(0, spinSpeed * Time::DeltaTime(), 0), Space::World);
}

void DemoController::PointerDown(const Vec2& screen) {
    down_ = true;
    last_ = screen;
    dragged_ = 0;
}

void DemoController::PointerMove(const Vec2& screen) {
    if (!down_) return;
    float dx = screen.x - last_.x;
    // Adds up the path travelled, not the distance from the start: 5 units right and 5 back count
    // as 10, which is too much for a tap.
    dragged_ += std::abs(dx) + std::abs(screen.y - last_.y);
    // Half a degree per screen unit, so a drag of 100 to the right turns the table by -50 degrees
    // about the world's vertical axis.
    if (turntable) turntable->transform()->Rotate(Vec3(0, -dx * 0.5f, 0), Space::World);
    // Moves the reference point along, so the next event measures just its own step.
    last_ = screen;
}

void DemoController::PointerUp(const Vec2& screen) {
    if (!down_) return;
    // Cleared before the early returns below, so the turntable resumes spinning however the press
    // ends.
    down_ = false;
    // A path of up to 8 units still counts as a tap.
    if (dragged_ > 8 || !mainCamera) return;
    RaycastHit hit;
    // The mask leaves out the front layer, so a tap passes through the lifted screw to whatever is
    // behind it. The ray reaches 100 units.
    if (!Physics::Raycast(mainCamera->ScreenPointToRay(Vec3(screen, 0)), hit, 100.0f, ~(1 << DemoScene::kFrontLayer)))
        return;
    GameObject* go = hit.collider->gameObject();
    Log::Info("Demo: touched '{}' at uv ({:.2f}, {:.2f})", go->Name(), hit.textureCoord.x, hit.textureCoord.y);
    // Matched by object name, so renaming the board in Build would make taps recolour it instead
    // of stamping.
    if (go->Name() == "StampBoard" && stampBoard) {
        // Scales the texture coordinate to texels: 0.5 on a width of 256 gives 128. A coordinate
        // of 1 gives 256, one past the edge, and StampDisc clips that.
        int cx = static_cast<int>(hit.textureCoord.x * stampBoard->Width());
        int cy = static_cast<int>(hit.textureCoord.y * stampBoard->Height());
        StampDisc(*stampBoard, cx, cy, 10, Color32{220, 60, 40, 255});
        return;
    }
    if (auto* r = go->GetComponent<MeshRenderer>()) {
        Material* own = r->GetMaterial();
        Color c = own->GetMainColor();
        // Halves each channel and subtracts it from 1, so 0.2 becomes 0.9, then 0.55, closing in
        // on two thirds with repeated taps. Alpha is kept, so glass stays see-through.
        own->SetMainColor(Color(1.0f - c.r * 0.5f, 1.0f - c.g * 0.5f, 1.0f - c.b * 0.5f, c.a));
    }
}

// The order matters in places: the torus must exist before the preview camera is aimed at it, the
// lifted screw before its glint, and the controller comes last because it needs the camera, table
// and board.
DemoController* DemoScene::Build(World& w) {
    // Cameras: main, the front camera with the same pose for layer 9, and a preview into a texture.
    GameObject* camGo = w.CreateObject("Main Camera");
    camGo->transform()->SetPosition(Vec3(0, 4.4f, -7.6f));
    // Aimed low so the scene sits above the interface panel.
    camGo->transform()->LookAt(Vec3(0, -0.6f, 0.9f));
    auto* cam = camGo->AddComponent<Camera>();
    cam->isMainCamera = true;
    cam->fieldOfView = 50;
    // Draws every layer but the front one; the front camera's mask below is the exact opposite, so
    // no object is drawn by both.
    cam->cullingMask = ~(1 << kFrontLayer);
    cam->backgroundColor = Color(0.16f, 0.18f, 0.24f);

    // A child with an untouched local pose, so it follows the main camera exactly.
    GameObject* frontGo = w.CreateObject("Front Camera", camGo->transform());
    auto* front = frontGo->AddComponent<Camera>();
    // Copied from the main camera so both views line up. A later change to one has to be made to
    // the other.
    front->fieldOfView = cam->fieldOfView;
    front->depth = 1;
    // Clears depth but keeps the colour already drawn, so the front layer is not hidden by nearer
    // parts of the scene.
    front->clearFlags = CameraClearFlags::Depth;
    front->cullingMask = 1 << kFrontLayer;

    GameObject* lightGo = w.CreateObject("Directional Light");
    lightGo->transform()->SetEulerAngles(Vec3(55, -35, 0));
    auto* light = lightGo->AddComponent<Light>();
    light->color = Color(1.0f, 0.96f, 0.9f);
    light->intensity = 1.1f;

    Shape(w, "Floor", MeshPrimitives::Plane(Vec2(9, 12), 4), Lit(Color(0.55f, 0.57f, 0.6f), 0, 0.2f), Vec3(0, 0, 2));

    GameObject* table = w.CreateObject("Turntable");
    table->transform()->SetPosition(Vec3(0, 0, 0.9f));
    // The shapes parented to this transform use positions relative to the table, in columns at x
    // -1.25, 0 and 1.25. The box at local z -1.3 ends up at world z -0.4.
    Transform* tt = table->transform();
    // The height is half the box's size, 0.35 for 0.7, so it rests on the floor at y 0. Several
    // shapes below follow the same rule.
    Shape(w, "Box", MeshPrimitives::Box(Vec3(0.7f)), Lit(Color(0.85f, 0.15f, 0.12f)), Vec3(-1.25f, 0.35f, -1.3f), tt);
    Shape(w, "Sphere", MeshPrimitives::Sphere(0.4f), Lit(Color(0.3f, 0.5f, 0.95f), 0.3f, 0.8f), Vec3(0, 0.4f, -1.3f), tt);
    Shape(w, "Cylinder", MeshPrimitives::Cylinder(0.3f, 0.8f), Lit(Color(0.2f, 0.7f, 0.3f)), Vec3(1.25f, 0.4f, -1.3f), tt);
    auto checker = std::make_shared<Material>("Standard");
    checker->SetMainTexture(CheckerTexture());
    Shape(w, "RoundedBox", MeshPrimitives::RoundedBox(Vec3(0.8f), 0.15f, 4), checker, Vec3(-1.25f, 0.4f, 0.1f), tt);
    GameObject* torus = Shape(w, "Torus", MeshPrimitives::Torus(0.35f, 0.12f), Lit(Color(0.95f, 0.75f, 0.25f), 0.5f, 0.7f),
                              Vec3(0, 0.5f, 0.1f), tt);
    torus->transform()->SetLocalEulerAngles(Vec3(70, 0, 0));
    Shape(w, "Cone", MeshPrimitives::Cone(0.35f, 0.8f), Lit(Color(0.95f, 0.5f, 0.15f)), Vec3(1.25f, 0.4f, 0.1f), tt);
    Shape(w, "Capsule", MeshPrimitives::Capsule(0.25f, 0.9f), Lit(Color(0.6f, 0.3f, 0.8f)), Vec3(-1.25f, 0.45f, 1.5f), tt);
    Shape(w, "Tube", MeshPrimitives::Tube(0.35f, 0.22f, 0.6f), Lit(Color(0.15f, 0.65f, 0.7f), 0.3f, 0.6f),
          Vec3(0, 0.3f, 1.5f), tt);

    // A little screen showing the torus through a preview camera.
    auto preview = std::make_shared<RenderTexture>(128, 128);
    preview->SetName("PreviewTexture");
    GameObject* previewCamGo = w.CreateObject("Preview Camera");
    previewCamGo->transform()->SetPosition(Vec3(0, 1.6f, 0.2f));
    // Aimed once, at world (0, 0.5, 1.0). The torus sits just 0.1 from the table's axis, so it
    // stays close to that point while the table turns.
    previewCamGo->transform()->LookAt(torus->transform()->Position());
    auto* previewCam = previewCamGo->AddComponent<Camera>();
    previewCam->targetTexture = preview;
    previewCam->fieldOfView = 35;
    previewCam->depth = -1;
    previewCam->backgroundColor = Color(0.1f, 0.1f, 0.12f);
    previewCam->cullingMask = ~(1 << kFrontLayer);
    GameObject* tv = Shape(w, "Monitor", MeshPrimitives::RoundedBox(Vec3(0.9f, 0.8f, 0.2f), 0.05f, 2),
                           Lit(Color(0.12f, 0.12f, 0.14f), 0.2f, 0.6f), Vec3(1.25f, 0.45f, 1.5f), tt);
    auto screenMat = std::make_shared<Material>("Unlit");
    // The camera renders into the same texture that this material shows, which is what links the
    // preview to the monitor.
    screenMat->SetMainTexture(preview);
    // The monitor is 0.2 deep, so its face lies at local z -0.1. The extra 0.005 keeps the picture
    // from flickering against it.
    Shape(w, "MonitorScreen", MeshPrimitives::Quad(Vec2(0.75f, 0.62f)), screenMat, Vec3(0, 0.02f, -0.105f), tv->transform());

    // A board that touches stamp into: texture writes with dirty-rectangle uploads.
    auto board = std::make_shared<Texture>(256, 256, TextureFormat::RGBA32, false);
    board->SetName("StampBoard");
    board->Fill(Color(0.93f, 0.92f, 0.86f));
    // Five discs at x 40, 84, 128, 172 and 216, with heights following a sine and colours blending
    // from blue at i 0 to red at i 4.
    for (int i = 0; i < 5; ++i)
        DemoController::StampDisc(*board, 40 + i * 44, 128 + static_cast<int>(50 * std::sin(i * 1.3f)), 18,
                                  Color32::From(Color::Lerp(Color(0.1f, 0.4f, 0.9f), Color(0.9f, 0.3f, 0.2f), i / 4.0f)));
    auto boardMat = std::make_shared<Material>("Unlit");
    boardMat->SetMainTexture(board);
    // Has no parent, so it stays put while the turntable spins.
    GameObject* boardGo = Shape(w, "StampBoard", MeshPrimitives::Quad(Vec2(2.6f, 1.6f)), boardMat, Vec3(0, 1.1f, 4.2f));
    boardGo->transform()->SetEulerAngles(Vec3(-10, 0, 0));

    // Glass: sorted back to front over the opaque scene.
    auto glass = std::make_shared<Material>("Transparent");
    glass->SetMainColor(Color(0.55f, 0.8f, 1.0f, 0.35f));
    glass->SetFloat("_Glossiness", 0.9f);
    Shape(w, "GlassPane", MeshPrimitives::Box(Vec3(1.6f, 1.0f, 0.04f)), glass, Vec3(-0.6f, 0.5f, -2.1f));
    auto tinted = std::make_shared<Material>("Transparent");
    tinted->SetMainColor(Color(1.0f, 0.3f, 0.5f, 0.45f));
    Shape(w, "GlassBall", MeshPrimitives::Sphere(0.3f), tinted, Vec3(0.9f, 0.35f, -2.3f));

    // Lifted in front of everything: drawn by the front camera only.
    GameObject* lifted = Shape(w, "LiftedScrew", MeshPrimitives::Capsule(0.1f, 0.9f), Lit(Color(1.0f, 0.85f, 0.1f), 0.8f, 0.7f),
                               Vec3(-1.25f, 0.55f, -0.35f));
    // Lies behind the red box, yet the front camera draws it on top.
    lifted->transform()->SetEulerAngles(Vec3(0, 0, 75));
    // Moves the screw out of the main and preview cameras' masks and out of reach of the tap ray.
    lifted->SetLayer(kFrontLayer);

    // Sparks rising from the cone in world space, falling back as they fade.
    GameObject* sparksGo = w.CreateObject("Sparks");
    sparksGo->transform()->SetPosition(Vec3(0.2f, 1.05f, -0.9f));
    auto* sparks = sparksGo->AddComponent<anim::ParticleSystem>();
    sparks->simulationSpace = anim::ParticleSystem::Space::World;
    sparks->additive = true;
    sparks->spread = 30;
    sparks->startSpeed = Vec2(2.0f, 3.2f);
    sparks->gravity = 5;
    sparks->startSize = Vec2(0.12f, 0.22f);
    sparks->endSize = 0.3f;
    sparks->startLifetime = Vec2(0.8f, 1.3f);
    // At 60 a second with lifetimes of 0.8 to 1.3 seconds, roughly 48 to 78 sparks are alive once
    // the opening burst has died away.
    sparks->rateOverTime = 60;
    sparks->bursts = {{0, 40}};
    sparks->startColor = Color(1.0f, 0.75f, 0.3f, 1);
    sparks->endColor = Color(1.0f, 0.5f, 0.3f, 0);
    sparks->Restart();  // the opening burst with these settings

    // Soft dust puffs, alpha-blended and sorted with the glass.
    GameObject* dustGo = w.CreateObject("Dust");
    // Behind the glass pane, so the pane tints it.
    dustGo->transform()->SetPosition(Vec3(-0.5f, 0.15f, -1.85f));
    auto* dust = dustGo->AddComponent<anim::ParticleSystem>();
    dust->spread = 50;
    dust->startSpeed = Vec2(0.3f, 0.7f);
    dust->startSize = Vec2(0.35f, 0.6f);
    dust->endSize = 1.8f;
    dust->startLifetime = Vec2(1.5f, 2.5f);
    // Far sparser than the sparks: with lifetimes of 1.5 to 2.5 seconds, about 18 to 30 puffs are
    // alive at a time.
    dust->rateOverTime = 12;
    dust->bursts = {{0, 12}};
    dust->startColor = Color(0.85f, 0.8f, 0.72f, 0.7f);
    dust->endColor = Color(1, 1, 1, 0);
    dust->Restart();

    // A sparkle around the lifted screw, on the front layer with it.
    GameObject* glintGo = w.CreateObject("ScrewGlint", lifted->transform());
    // Set explicitly because CreateObject does not take over the parent's layer. Without it the
    // front camera would not draw the glint.
    glintGo->SetLayer(kFrontLayer);
    auto* glint = glintGo->AddComponent<anim::ParticleSystem>();
    glint->additive = true;
    glint->spread = 180;
    glint->startSpeed = Vec2(0.1f, 0.4f);
    glint->startSize = Vec2(0.08f, 0.16f);
    glint->endSize = 0.1f;
    glint->startLifetime = Vec2(0.4f, 0.9f);
    glint->rateOverTime = 25;
    glint->startColor = Color(1.0f, 0.95f, 0.6f, 1);
    glint->endColor = Color(1, 1, 1, 0);

    // The interface canvas over the scene, its panel shrunk into the bottom
    // corner so the scene stays in view.
    GameObject* canvas = ui::BuildUIDemo(w);
    // The lookups by name may find nothing, in which case the canvas keeps its own layout.
    if (GameObject* panel = canvas->FindChild("Panel")) {
        auto* rt = panel->GetComponent<ui::RectTransform>();
        // Both anchors meet at the middle of the bottom edge, so the panel keeps its size instead
        // of stretching with the parent.
        rt->anchorMin = rt->anchorMax = Vec2(0.5f, 0);
        // With the pivot on the bottom edge, the scaling below shrinks the panel towards that edge
        // and the 16 unit margin holds.
        rt->pivot = Vec2(0.5f, 0);
        rt->SetAnchoredPosition(Vec2(0, 16));
        panel->transform()->SetLocalScale(Vec3(0.42f, 0.42f, 1));
    }
    if (GameObject* hand = canvas->FindChild("Hand")) {
        auto* rt = hand->GetComponent<ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2(0.5f, 0);
        rt->SetAnchoredPosition(Vec2(-20, 10));
        hand->transform()->SetLocalScale(Vec3(0.5f, 0.5f, 1));
    }

    GameObject* ctl = w.CreateObject("Demo");
    auto* demo = ctl->AddComponent<DemoController>();
    // These are set after the component has been added, so it may already be enabled by then.
    // Update and PointerUp check them for null.
    demo->mainCamera = cam;
    demo->turntable = table;
    // The same texture the board's material uses, so stamps show up on the board itself.
    demo->stampBoard = board;
    return demo;
}

}  // namespace engine
