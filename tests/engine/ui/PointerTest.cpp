/*
 * Drives presses, moves, releases and the back key through the UI system and checks who receives
 * what. A raycast picks the topmost graphic at a screen point, the event climbs from there to the
 * nearest handler, and that handler keeps the pointer until release. Probe components write the
 * events they get into one shared log, so the tests can compare exact sequences. Positions are
 * written in canvas units and go through CanvasToScreen, which needs the Screen call that precedes
 * it. The last test sends the same kind of input through a headless app instead of calling the UI
 * system directly.
 */
#include "UIFixture.h"

#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {
// Records every pointer event it receives.
class Probe : public ComponentOf<Probe>,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IDragHandler {
public:
    // Borrowed from the fixture. While it is null, events are dropped without a record.
    std::vector<std::string>* log = nullptr;
    void Say(const char* what) {
        if (log) log->push_back(Name() + "." + what);
    }
    void OnPointerDown(const PointerEventData&) override { Say("down"); }
    void OnPointerUp(const PointerEventData&) override { Say("up"); }
    void OnPointerClick(const PointerEventData&) override { Say("click"); }
    void OnDrag(const PointerEventData&) override { Say("drag"); }
};
}  // namespace

class PointerTest : public UIFixture {
protected:
    // Puts the probe on an image because a raycast needs a graphic to hit. The object is then
    // looked up by its path, so names under one parent should be unique.
    Probe* ProbeAt(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
        ImageAt(name, parent, pos, size);
        auto* p = world.Find(PathOf(parent) + "/" + name)->AddComponent<Probe>();
        p->log = &log;
        return p;
    }
    // Hands over the log and leaves it empty, so each expectation sees only the events since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

TEST_F(PointerTest, TopmostElementTakesTheHitAndPassThroughRules) {
    GameObject* root = canvas->gameObject();
    Image* back = ImageAt("Back", root, {0, 0}, {400, 400});
    Image* front = ImageAt("Front", root, {0, 0}, {200, 200});
    Image* decoration = ImageAt("Decoration", root, {0, 0}, {100, 100});
    decoration->raycastTarget = false;
    Screen(1080, 2340);
    Vec2 centre = canvas->CanvasToScreen({0, 0});

    auto hits = ui().RaycastAll(centre);
    // The list is ordered from the top down. Decoration is drawn last and would lead it if it were
    // a raycast target.
    ASSERT_EQ(hits.size(), 2u) << "a graphic that is no raycast target lets hits through";
    EXPECT_EQ(hits[0], front);
    EXPECT_EQ(hits[1], back);
    // x = 150 is inside Back, which reaches 200, but outside Front, which ends at 100. The next
    // point, 300, is outside both.
    EXPECT_EQ(ui().RaycastAll(canvas->CanvasToScreen({150, 0})), std::vector<Graphic*>{back});
    EXPECT_TRUE(ui().RaycastAll(canvas->CanvasToScreen({300, 0})).empty());

    // Sibling order is drawing order, so moving Back last puts it on top.
    back->transform()->SetAsLastSibling();
    EXPECT_EQ(ui().RaycastAll(centre).front(), back);

    // A group that does not block raycasts hides its subtree from hits, inactive objects too.
    back->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(ui().RaycastAll(centre).front(), front);
    front->gameObject()->SetActive(false);
    // Back is excluded by its group, Front is inactive and Decoration is no target, so nothing is
    // left to hit.
    EXPECT_TRUE(ui().RaycastAll(centre).empty());
}

TEST_F(PointerTest, BlockerOnAnOverlayCanvasSwallowsEveryTouchBelow) {
    Button* play = ButtonAt("Play", canvas->gameObject(), {0, 0}, {200, 100}, 7);
    int clicks = 0;
    play->AddListener([&](int) { ++clicks; });
    // A higher sorting order than the main canvas puts the overlay in front of the button.
    Canvas* overlay = MakeCanvas("Overlay", 10);
    GameObject* blockerGo = Element("Blocker", overlay->gameObject(), {0, 0}, {10, 10});
    blockerGo->AddComponent<InputBlocker>();
    Screen(720, 1280);

    Tap({0, 0});
    Tap({-300, 600});
    EXPECT_EQ(clicks, 0);
    // The point is in screen pixels near a corner, far from the 10 x 10 rect at the centre.
    EXPECT_FALSE(ui().RaycastAll({1, 1}).empty()) << "the blocker covers the whole screen, not just its rect";

    blockerGo->SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    // A lower sorting order puts the overlay beneath the screens.
    blockerGo->SetActive(true);
    // Changing the order alone must be enough: no layout call comes before the next tap.
    overlay->sortingOrder = -1;
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, ClickNeedsDownAndUpOnTheSameElement) {
    GameObject* root = canvas->gameObject();
    ProbeAt("A", root, {-200, 0}, {200, 200});
    ProbeAt("B", root, {200, 0}, {200, 200});
    Screen(720, 1280);
    // A spans x -300 to -100 and B 100 to 300, so the two points cannot hit the same probe.
    Vec2 a = canvas->CanvasToScreen({-200, 0}), b = canvas->CanvasToScreen({200, 0});

    ui().PointerDown(a);
    ui().PointerUp(a);
    // The order matters too: the up arrives before the click.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.down", "A.up", "A.click"}));

    // Released over another element: the pressed one gets its up, nobody a click.
    ui().PointerDown(a);
    ui().PointerMove(b);
    ui().PointerUp(b);
    // The drag goes to A although the pointer is over B, because the press decides the receiver.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.down", "A.drag", "A.up"}));

    // Out and back in before the release still clicks; a still pointer sends no drag.
    ui().PointerDown(a);
    // Repeats the press position, so it must not add a drag to the log.
    ui().PointerMove(a);
    ui().PointerMove(b);
    // Five pixels off the first point but still inside A, so it counts as a real move that ends on
    // the pressed element.
    ui().PointerMove(a + Vec2(5, 5));
    ui().PointerUp(a + Vec2(5, 5));
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.down", "A.drag", "A.drag", "A.up", "A.click"}));

    // Released over empty space: no click.
    ui().PointerDown(b);
    ui().PointerUp(canvas->CanvasToScreen({0, 500}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.down", "B.up"}));

    // One pointer: a second press before the release is ignored.
    ui().PointerDown(a);
    ui().PointerDown(b);
    // The ignored press on B must not replace A as the pressed element, or this release would not
    // produce A's click.
    ui().PointerUp(a);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.down", "A.up", "A.click"}));
}

TEST_F(PointerTest, EventsBubbleToTheNearestHandlerAndMissTheDeactivated) {
    GameObject* root = canvas->gameObject();
    Probe* parent = ProbeAt("Card", root, {0, 0}, {300, 300});
    ImageAt("Icon", parent->gameObject(), {0, 0}, {100, 100});  // no handler of its own
    Screen(720, 1280);
    // The icon is drawn over the card and takes the hit, so the card gets these events by way of
    // its child.
    Tap({0, 0});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Card.down", "Card.up", "Card.click"}));

    // The card is hidden between down and up (a screen closing): no up, no click, no crash.
    ui().PointerDown(canvas->CanvasToScreen({0, 0}));
    parent->gameObject()->SetActive(false);
    ui().PointerUp(canvas->CanvasToScreen({0, 0}));
    // The release finds its target inactive and is dropped, leaving just the earlier down.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Card.down"}));

    // Destroyed between down and up.
    parent->gameObject()->SetActive(true);
    ui().PointerDown(canvas->CanvasToScreen({0, 0}));
    world.Destroy(parent->gameObject());
    // A whole frame passes between the destroy and the release, so the remembered press must not
    // lead back to the card.
    world.Step(1.0f / 60);
    ui().PointerUp(canvas->CanvasToScreen({0, 0}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Card.down"}));
}

TEST_F(PointerTest, ButtonsPassTheirIdAndHonourInteractableAndGroups) {
    GameObject* root = canvas->gameObject();
    Button* store = ButtonAt("Store", root, {0, 0}, {200, 100}, 3);
    std::vector<int> got;
    store->AddListener([&](int id) { got.push_back(id); });
    // The returned number identifies this listener for RemoveListener below.
    int second = store->AddListener([&](int id) { got.push_back(id * 10); });
    Screen(720, 1280);

    Tap({0, 0});
    // Both listeners get the button's id 3, in the order they were added, and the second records
    // it times ten.
    EXPECT_EQ(got, (std::vector<int>{3, 30}));
    store->RemoveListener(second);

    // Pressed tint while down, back to normal after.
    Graphic* g = store->TargetGraphic();
    ui().PointerDown(canvas->CanvasToScreen({0, 0}));
    // The tint is read between down and up, since the release puts the normal colour back.
    EXPECT_EQ(g->Tint(), store->pressedColor);
    ui().PointerUp(canvas->CanvasToScreen({0, 0}));
    EXPECT_EQ(g->Tint(), store->normalColor);

    got.clear();
    store->interactable = false;
    Tap({0, 0});
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(g->Tint(), store->disabledColor);

    store->interactable = true;
    // The group sits on the root, so the button's own interactable flag stays true and the block
    // comes from above.
    auto* group = root->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({0, 0});
    EXPECT_TRUE(got.empty()) << "a non-interactable group above disables the button";
    group->interactable = true;
    Tap({0, 0});
    // A single 3 shows that the button works again and that the removed listener stayed silent.
    EXPECT_EQ(got, std::vector<int>{3});
}

TEST_F(PointerTest, TogglesFlipAndSlidersFollowTheDrag) {
    GameObject* root = canvas->gameObject();
    ImageAt("Sound", root, {0, 300}, {120, 60});
    GameObject* soundGo = world.Find("Canvas/Sound");
    // The checkmark is created before the Toggle is added, and the check below expects it hidden
    // while the toggle is off.
    ImageAt("Checkmark", soundGo, {0, 0}, {40, 40});
    auto* toggle = soundGo->AddComponent<Toggle>();
    std::vector<bool> changes;
    toggle->AddListener([&](bool on) { changes.push_back(on); });

    ImageAt("Bar", root, {0, 0}, {400, 40});
    GameObject* barGo = world.Find("Canvas/Bar");
    auto* fill = Element("Fill", barGo, {0, 0}, {0, 0})->GetComponent<RectTransform>();
    fill->anchorMin = Vec2(0, 0);
    // Both anchors start on the left edge, which gives the fill no width until the slider drives
    // it.
    fill->anchorMax = Vec2(0, 1);
    auto* slider = barGo->AddComponent<Slider>();
    Screen(1080, 2340);
    EXPECT_FALSE(world.Find("Canvas/Sound/Checkmark")->ActiveSelf());

    Tap({0, 300});
    Tap({0, 300});
    // One notification per tap, carrying the new state: on, then off.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    ui().PointerDown(canvas->CanvasToScreen({-100, 0}));  // a quarter of the way
    // The bar spans -200 to 200, so x = -100 is 100 of 400 units. The value changes on the press
    // already, before any drag.
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-3f);
    ui().PointerMove(canvas->CanvasToScreen({500, 0}));  // past the end clamps
    EXPECT_NEAR(slider->Value(), 1.0f, 1e-6f);
    ui().PointerUp(canvas->CanvasToScreen({500, 0}));
    slider->SetValue(0.5f);
    // Runs layout again so the fill's size reflects the new value before it is measured: 0.5 * 400
    // = 200.
    Screen(1080, 2340);
    EXPECT_NEAR(fill->Size().x, 200, 1e-3f) << "the fill spans half the bar";
    // NaN fails every ordered comparison and can slip through a plain clamp, so it has its own
    // check and must end as 0.
    slider->SetValue(NAN);
    EXPECT_EQ(slider->Value(), 0.0f);
}

TEST_F(PointerTest, BackKeyIsReportedForTheFrameAndToListeners) {
    int calls = 0;
    int id = ui().AddBackListener([&] { ++calls; });
    world.Step(1.0f / 60);
    ui().BackKey();
    // The flag holds for the rest of the frame in which the key was reported, and the next Step
    // clears it.
    EXPECT_TRUE(ui().BackKeyReleasedThisFrame());
    world.Step(1.0f / 60);
    EXPECT_FALSE(ui().BackKeyReleasedThisFrame());
    ui().RemoveBackListener(id);
    ui().BackKey();
    // The second key press comes after the removal, so the count stays at 1.
    EXPECT_EQ(calls, 1);
}

#include "engine/platform/HeadlessApp.h"

TEST(UIInputTest, ScriptedTapsReachButtonsThroughTheEngineInput) {
    HeadlessApp app(HeadlessApp::Options{1080, 2340});
    World& world = app.GetWorld();
    GameObject* canvasGo = world.CreateObject("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<CanvasScaler>();
    auto* canvas = canvasGo->AddComponent<Canvas>();
    // The game's touch receiver: a full-screen element behind the screens.
    GameObject* receiver = world.CreateObject("GameArea", canvasGo->transform());
    receiver->AddComponent<RectTransform>()->Stretch();
    // A fully transparent colour does not stop the image from taking hits.
    receiver->AddComponent<Image>()->color = Color::Clear();
    int areaDowns = 0;
    struct Area : ComponentOf<Area>, IPointerDownHandler {
        // Must be set before the first touch, because the handler dereferences it without a check.
        int* downs = nullptr;
        void OnPointerDown(const PointerEventData&) override { ++*downs; }
    };
    receiver->AddComponent<Area>()->downs = &areaDowns;
    // Created after the receiver under the same parent, so the button is in front of it.
    GameObject* buttonGo = world.CreateObject("Play", canvasGo->transform());
    buttonGo->AddComponent<RectTransform>()->sizeDelta = Vec2(300, 120);
    buttonGo->AddComponent<Image>();
    std::vector<int> clicks;
    buttonGo->AddComponent<Button>()->AddListener([&](int id) { clicks.push_back(id); });
    // One frame runs before the first tap so that CanvasToScreen works with a canvas that has been
    // laid out.
    app.StepFrames(1);

    app.Tap(canvas->CanvasToScreen({0, 0}));
    // No id was assigned, so the listener receives the default 0.
    EXPECT_EQ(clicks, std::vector<int>{0});
    EXPECT_EQ(areaDowns, 0);
    // The button is 120 high and ends 60 units above the centre, so y = 500 hits only the
    // receiver.
    app.Tap(canvas->CanvasToScreen({0, 500}));
    EXPECT_EQ(areaDowns, 1) << "a touch no screen takes reaches the game area";
    EXPECT_EQ(clicks.size(), 1u);
    // Dragging off the button before releasing cancels the click.
    app.Drag(canvas->CanvasToScreen({0, 0}), canvas->CanvasToScreen({0, 400}), 5);
    // The press began on the button but the release is 400 units up, well outside it, so the count
    // does not move.
    EXPECT_EQ(clicks.size(), 1u);
}
