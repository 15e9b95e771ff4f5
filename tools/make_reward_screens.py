#!/usr/bin/env python3
"""Writes the reward screens of the success chain and their box animators:
content/Screen/SuccessUI_KeyUI.json, SuccessUI_LuckyBox.json, SuccessUI_Level.json
and content/Screen/KeyBox, LuckyBoxStand, LuckyBoxLid .controller.

The layouts are for the 720 x 1280 reference canvas. The boxes, the key, the
money bag and the paint can are meshes under the screens' elements, sized in
canvas units; the screen's ScreenModelStage draws them over the interface.

Run from the repository root:  python3 tools/make_reward_screens.py
"""
import json
import math
import os

UI = 5
FONT = "DejaVuSans-Bold"
OUT = os.path.join(os.path.dirname(__file__), "..", "content", "Screen")

GOLD = [1.0, 0.8, 0.3, 1]
# Little metal: without a room to reflect, a strongly metallic gold reads olive.
GOLD_MAT = {"color": GOLD, "floats": {"_Metallic": 0.3, "_Glossiness": 0.7}}
WHITE = [1, 1, 1, 1]


# ---- interface elements -------------------------------------------------------------------

def rect(name, pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), children=(), comps=(), active=True,
         scale=None, stretch=False, pivot=(0.5, 0.5)):
    rt = {"anchorMin": [0, 0] if stretch else list(anchor), "anchorMax": [1, 1] if stretch else list(anchor),
          "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": [0, 0] if stretch else list(size)}
    node = {"name": name, "layer": UI, "components": [{"type": "RectTransform", "fields": rt}] + list(comps)}
    if scale is not None:
        node["transform"] = {"scale": list(scale)}
    if not active:
        node["active"] = False
    if children:
        node["children"] = list(children)
    return node


def image(color=WHITE, sprite="", kind="Simple", raycast=False, preserve=False):
    return {"type": "Image", "fields": {"color": list(color), "raycastTarget": raycast, "sprite": sprite,
                                        "type": kind, "preserveAspect": preserve}}


def text(value, size, color=WHITE, align="MiddleCenter", outline=True):
    return {"type": "Text", "fields": {"color": list(color), "raycastTarget": False, "text": value, "font": FONT,
                                       "fontSize": size, "alignment": align, "wrap": False, "truncate": False,
                                       "lineSpacing": 1.0, "outline": outline,
                                       "outlineColor": [0, 0, 0, 0.35], "outlineDistance": [2.0, -2.0]}}


def label(name, value, size, pos=(0, 0), box=(560, 80), color=WHITE, outline=True, anchor=(0.5, 0.5)):
    return rect(name, pos, box, anchor=anchor, comps=[text(value, size, color, outline=outline)])


def listener(playSound=True):
    return {"type": "ButtonListener", "fields": {"id": 0, "playSound": playSound}}


def rays(name, size, color=(1.0, 0.92, 0.55, 0.45), speed=(-20.0, -40.0)):
    return rect(name, size=(size, size), comps=[
        image(color, "UI/Rays"),
        {"type": "LightBgItem", "fields": {
            "tweenCurve": {"keys": [{"time": 0.0, "value": 0.0, "inTangent": 0.0, "outTangent": 0.0},
                                    {"time": 0.5, "value": 1.0, "inTangent": 0.0, "outTangent": 0.0},
                                    {"time": 1.0, "value": 0.0, "inTangent": 0.0, "outTangent": 0.0}]},
            "duration": 3.0, "minRotateSpeed": speed[0], "maxRotateSpeed": speed[1],
            "startScale": 0.95, "endScale": 1.05}}])


def glow(name, size, color=(1.0, 0.85, 0.4, 0.55)):
    return rect(name, size=(size, size), comps=[image(color, "UI/Glow")])


def blink(path, container):
    return {"type": "ButtonBlink", "fields": {
        "mTrans": path, "lightItem": path + "/Shine", "adBtn": container,
        "curve": {"keys": [{"time": 0.0, "value": 0.0, "inTangent": 0.0, "outTangent": 2.0},
                           {"time": 0.5, "value": 1.0, "inTangent": 2.0, "outTangent": 0.0},
                           {"time": 1.0, "value": 1.0, "inTangent": 0.0, "outTangent": 0.0}]},
        "curve1": {"keys": [{"time": 0.0, "value": 0.0, "inTangent": 0.0, "outTangent": 0.0},
                            {"time": 0.5, "value": 1.0, "inTangent": 0.0, "outTangent": 0.0},
                            {"time": 1.0, "value": 0.0, "inTangent": 0.0, "outTangent": 0.0}]},
        "duration": 2.0}}


def video_button(item, btn, caption, pos, root_path, width=460):
    """A green video button in its container: play mark, caption, the shine and the waiting dots."""
    path = root_path + item + "/" + btn
    return rect(item, pos, (width, 130), children=[
        rect(btn, size=(width, 130), comps=[image((0.3, 0.78, 0.36, 1), "UI/Button", "Sliced", True), listener(),
                                            blink(path, root_path + item)], children=[
            rect("Shine", size=(110, 130), active=False, comps=[{"type": "BlinkShine", "fields": {
                "color": [1, 1, 1, 0.55], "raycastTarget": False, "slant": 0.35, "inset": [30.0, 8.0]}}]),
            rect("Play", (-width / 2 + 62, 0), (52, 52), comps=[image(WHITE, "UI/ArrowRight")]),
            label("Caption", caption, 44, (28, 0), (width - 110, 110)),
            rect("AdLoading", (width / 2 - 28, 48), (56, 56), comps=[image((0.2, 0.2, 0.2, 0.85), "UI/Circle")],
                 children=[rect("Dots", stretch=True, comps=[text("...", 26, outline=False)])]),
        ])])


def plain_button(item, btn, caption, pos, color=(0.98, 0.66, 0.18, 1), width=400):
    return rect(item, pos, (width, 120), children=[
        rect(btn, size=(width, 120), comps=[image(color, "UI/Button", "Sliced", True), listener()],
             children=[label("Caption", caption, 44, (0, 0), (width - 40, 100))])])


def no_thanks(item, btn, line, pos):
    return [rect(item, pos, (300, 70), children=[
        rect(btn, size=(300, 70), comps=[image((1, 1, 1, 0.01), "", raycast=True), listener()],
             children=[label("Caption", "No thanks", 34, (0, 0), (300, 70), (0.85, 0.86, 0.95, 1), outline=False)])]),
        rect(line, (pos[0], pos[1] - 26), (190, 4), comps=[image((0.85, 0.86, 0.95, 0.8))])]


def dev_button(name, caption, pos=(-90, -90)):
    return rect(name, pos, (150, 70), anchor=(1, 1), active=False,
                comps=[image((0.55, 0.2, 0.7, 0.95), "UI/Button", "Sliced", True), listener()],
                children=[label("Caption", caption, 24, (0, 0), (140, 60))])


def backdrop(color):
    return rect("Backdrop", stretch=True, comps=[image(color, "", raycast=True)])


def stage():
    return {"type": "ScreenModelStage", "fields": {"overlayOrder": 150, "cameraDistance": 4000.0}}


# ---- models ---------------------------------------------------------------------------------

def mesh(name, primitive, mat, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), children=(), **params):
    m = {"primitive": primitive}
    m.update(params)
    node = {"name": name, "layer": UI, "transform": {"position": list(pos), "rotation": list(rot), "scale": list(scale)},
            "mesh": m, "material": mat}
    if children:
        node["children"] = list(children)
    return node


def group(name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), children=(), comps=()):
    node = {"name": name, "layer": UI, "transform": {"position": list(pos), "rotation": list(rot), "scale": list(scale)},
            "children": list(children)}
    if comps:
        node["components"] = list(comps)
    return node


def paint(color, metal=0.0, gloss=0.45):
    return {"color": list(color), "floats": {"_Metallic": metal, "_Glossiness": gloss}}


def key_box():
    """A small treasure chest: body, banded lid on a back hinge, gold corners and a keyhole plate."""
    body = paint((0.60, 0.17, 0.36, 1), 0.05, 0.55)
    dark = paint((0.34, 0.08, 0.2, 1), 0.0, 0.3)
    hole = paint((0.08, 0.05, 0.06, 1), 0.0, 0.2)
    w, h, d = 132, 78, 96
    parts = [
        mesh("Body", "rounded box", body, (0, 0, 0), size=[w, h, d], radius=9, segments=3),
        mesh("Inside", "box", dark, (0, h / 2 - 1, 0), size=[w - 14, 2, d - 14]),
        mesh("BandFront", "box", GOLD_MAT, (-38, 0, 0), size=[14, h + 3, d + 3]),
        mesh("BandFront2", "box", GOLD_MAT, (38, 0, 0), size=[14, h + 3, d + 3]),
        mesh("Foot", "rounded box", GOLD_MAT, (0, -h / 2 + 4, 0), size=[w + 4, 9, d + 4], radius=3, segments=2),
        mesh("Plate", "cylinder", GOLD_MAT, (0, 6, -d / 2 - 2), (90, 0, 0), radius=17, height=5, segments=24),
        mesh("Keyhole", "cylinder", hole, (0, 10, -d / 2 - 5), (90, 0, 0), radius=5.5, height=3, segments=16),
        mesh("KeySlot", "box", hole, (0, 2, -d / 2 - 5), size=[4.5, 12, 3]),
    ]
    lid = group("Lid", (0, h / 2, d / 2), children=[
        mesh("LidTop", "rounded box", body, (0, 15, -d / 2), size=[w + 6, 30, d + 6], radius=12, segments=3),
        mesh("LidBand", "box", GOLD_MAT, (-38, 15, -d / 2), size=[14, 33, d + 9]),
        mesh("LidBand2", "box", GOLD_MAT, (38, 15, -d / 2), size=[14, 33, d + 9]),
        mesh("Latch", "rounded box", GOLD_MAT, (0, 4, -d - 4), size=[22, 26, 6], radius=3, segments=2),
    ])
    return group("Wobble", (-5, -8, -80), scale=(0.95, 0.95, 0.95), children=[group("Tilt", rot=(-22, 24, 0), children=parts + [lid])])


def key_model():
    """A golden key: bow ring, shaft and bit."""
    return group("KeyModel", (0, 0, -60), (0, 0, 35), (1.15, 1.15, 1.15), children=[
        mesh("Bow", "torus", GOLD_MAT, (-46, 0, 0), (90, 0, 0), radius=19, tubeRadius=7, segments=32, tubeSegments=12),
        mesh("Collar", "cylinder", GOLD_MAT, (-22, 0, 0), (0, 0, 90), radius=8, height=10, segments=16),
        mesh("Shaft", "cylinder", GOLD_MAT, (12, 0, 0), (0, 0, 90), radius=5.5, height=62, segments=16),
        mesh("Bit", "box", GOLD_MAT, (34, -11, 0), size=[16, 18, 7]),
        mesh("Bit2", "box", GOLD_MAT, (18, -8, 0), size=[8, 12, 7]),
    ])


def lucky_box():
    """A gift box with ribbons and a bow on a turning pedestal."""
    red = paint((0.86, 0.16, 0.22, 1), 0.05, 0.6)
    ribbon = paint((1.0, 0.84, 0.32, 1), 0.25, 0.7)
    ped = paint((0.2, 0.22, 0.5, 1), 0.1, 0.5)
    s = 150
    lid = group("Lid", (0, s / 2, 0), children=[
        mesh("LidTop", "rounded box", red, (0, 16, 0), size=[s + 16, 34, s + 16], radius=8, segments=3),
        mesh("LidRibbonA", "box", ribbon, (0, 16, 0), size=[30, 36, s + 18]),
        mesh("LidRibbonB", "box", ribbon, (0, 16, 0), size=[s + 18, 36, 30]),
        mesh("LoopL", "torus", ribbon, (-26, 50, 0), (0, 0, 62), radius=24, tubeRadius=8, segments=28, tubeSegments=10),
        mesh("LoopR", "torus", ribbon, (26, 50, 0), (0, 0, -62), radius=24, tubeRadius=8, segments=28, tubeSegments=10),
        mesh("Knot", "sphere", ribbon, (0, 40, 0), radius=14, segments=16, rings=10),
    ])
    box = group("Box", (0, 32 + s / 2, 0), comps=[{"type": "Animator", "fields": {"controller": "Screen/LuckyBoxLid.controller"}}],
                children=[
                    mesh("Body", "rounded box", red, size=[s, s, s], radius=6, segments=3),
                    mesh("RibbonA", "box", ribbon, size=[30, s + 2, s + 2]),
                    mesh("RibbonB", "box", ribbon, size=[s + 2, s + 2, 30]),
                    lid])
    turn = group("Turn", rot=(0, 30, 0), children=[
        mesh("Pedestal", "cylinder", ped, (0, 12, 0), radius=130, height=26, segments=40),
        mesh("Rim", "torus", GOLD_MAT, (0, 25, 0), radius=128, tubeRadius=6, segments=48, tubeSegments=10),
        mesh("Base", "cylinder", ped, (0, -8, 0), radius=112, height=16, segments=40),
        box])
    return group("Stand", (0, -150, -300), (-14, 0, 0),
                 comps=[{"type": "Animator", "fields": {"controller": "Screen/LuckyBoxStand.controller"}}],
                 children=[turn])


def paint_can():
    """An open paint can, full to the brim of the won colour, with a drip down its side."""
    tin = paint((0.84, 0.86, 0.9, 1), 0.35, 0.7)
    labelc = paint((0.95, 0.95, 0.92, 1), 0.0, 0.35)
    wet = paint((0.5, 0.5, 0.5, 1), 0.0, 0.85)
    return group("PaintCan", (0, -40, -200), (-24, 20, 0), children=[
        mesh("Can", "cylinder", tin, (0, 0, 0), radius=70, height=120, segments=40),
        mesh("Label", "cylinder", labelc, (0, -6, 0), radius=71.5, height=64, segments=40),
        mesh("Rim", "torus", tin, (0, 60, 0), radius=68, tubeRadius=5, segments=40, tubeSegments=10),
        mesh("Paint", "cylinder", wet, (0, 61, 0), radius=64, height=4, segments=40),
        mesh("LabelBand", "cylinder", wet, (0, -6, 0), radius=72.5, height=18, segments=40),
        mesh("Drip", "capsule", wet, (0, 30, -69), radius=9, height=56, segments=16, rings=6),
        mesh("DripLip", "torus", wet, (0, 62, 0), radius=66, tubeRadius=4, segments=40, tubeSegments=8),
        mesh("Handle", "torus", tin, (0, 60, 0), (0, 0, 90), radius=72, tubeRadius=2.5, segments=40, tubeSegments=6),
    ])


def money_bag():
    """A burlap coin sack tied at the neck, a gold coin on its front and coins at its foot."""
    sack = paint((0.80, 0.62, 0.34, 1), 0.0, 0.25)
    rope = paint((0.45, 0.28, 0.12, 1), 0.0, 0.3)
    coin = lambda n, p, r: mesh(n, "cylinder", GOLD_MAT, p, r, radius=26, height=7, segments=28)
    return group("MoneyBag", (0, -10, -260), (-12, 0, 0), children=[
        mesh("Sack", "sphere", sack, (0, 0, 0), scale=(1.0, 0.92, 0.9), radius=110, segments=40, rings=24),
        mesh("Neck", "cylinder", sack, (0, 104, 0), radius=34, height=44, segments=28),
        mesh("Rope", "torus", rope, (0, 96, 0), radius=37, tubeRadius=8, segments=32, tubeSegments=10),
        mesh("Flare", "sphere", sack, (0, 134, 0), scale=(1.0, 0.42, 1.0), radius=56, segments=28, rings=14),
        mesh("Emblem", "cylinder", GOLD_MAT, (0, -4, -98), (90, 0, 0), radius=42, height=8, segments=36),
        mesh("EmblemRing", "torus", GOLD_MAT, (0, -4, -103), (90, 0, 0), radius=31, tubeRadius=3, segments=32, tubeSegments=8),
        coin("CoinA", (-95, -92, -40), (0, 0, 0)),
        coin("CoinB", (-88, -84, -44), (0, 0, 8)),
        coin("CoinC", (100, -90, -30), (0, 0, -6)),
        coin("CoinD", (62, -96, -80), (0, 0, 0)),
    ])


# ---- animators ------------------------------------------------------------------------------

def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": [list(k) for k in keys]}


def key_box_controller():
    w, l = "Wobble", "Wobble/Tilt/Lid"
    still = [curve(w, "position.y", [(0, -8), (1, -5), (2, -8)]), curve(w, "scale.x", [(0, 1), (2, 1)]),
             curve(w, "scale.y", [(0, 1), (1, 1.02), (2, 1)]), curve(w, "rotation.z", [(0, 0), (2, 0)]),
             curve(l, "rotation.x", [(0, 0), (2, 0)])]
    jump = [curve(w, "position.y", [(0, -8), (0.1, -12), (0.3, 22), (0.48, -8), (0.6, -8)]),
            curve(w, "scale.x", [(0, 1), (0.1, 1.1), (0.3, 0.94), (0.48, 1.08), (0.6, 1)]),
            curve(w, "scale.y", [(0, 1), (0.1, 0.86), (0.3, 1.08), (0.48, 0.9), (0.6, 1)]),
            curve(w, "rotation.z", [(0, 0), (0.2, 5), (0.38, -5), (0.6, 0)]),
            curve(l, "rotation.x", [(0, 0), (0.28, 16), (0.42, 0), (0.5, 6), (0.6, 0)])]
    opened = [curve(w, "position.y", [(0, -8), (0.12, -14), (0.32, 6), (0.65, -8)]),
              curve(w, "scale.x", [(0, 1), (0.12, 1.12), (0.32, 0.95), (0.65, 1)]),
              curve(w, "scale.y", [(0, 1), (0.12, 0.84), (0.32, 1.1), (0.65, 1)]),
              curve(w, "rotation.z", [(0, 0), (0.65, 0)]),
              curve(l, "rotation.x", [(0, 0), (0.12, -4), (0.4, 118), (0.52, 100), (0.65, 108)])]
    return {"defaultState": "best_box@Start",
            "parameters": [{"name": "IsOpen", "type": "bool"}, {"name": "IsJump", "type": "trigger"}],
            "states": [{"name": "best_box@Start", "length": 2, "loop": True, "curves": still},
                       {"name": "Jump", "length": 0.6, "curves": jump},
                       {"name": "Open", "length": 0.65, "curves": opened}],
            "transitions": [
                {"from": "best_box@Start", "to": "Open", "conditions": [{"parameter": "IsOpen", "mode": "if"}], "duration": 0.05},
                {"from": "Jump", "to": "Open", "conditions": [{"parameter": "IsOpen", "mode": "if"}], "duration": 0.05},
                {"from": "best_box@Start", "to": "Jump", "conditions": [{"parameter": "IsJump", "mode": "if"}], "duration": 0.05},
                {"from": "Jump", "to": "best_box@Start", "exitTime": 1.0, "duration": 0.1}]}


def stand_controller():
    t = "Turn"
    return {"defaultState": "congra_boxbox@jingzhi",
            "parameters": [{"name": "IsRotate", "type": "bool"}, {"name": "IsIdle", "type": "bool"}],
            "states": [{"name": "congra_boxbox@jingzhi", "length": 1, "loop": True, "curves": [curve(t, "rotation.y", [(0, 30), (1, 30)])]},
                       {"name": "Rotate", "length": 2.4, "loop": True,
                        "curves": [curve(t, "rotation.y", [(0, 30), (0.6, 48), (1.2, 30), (1.8, 12), (2.4, 30)])]},
                       {"name": "Idle", "length": 1, "loop": True, "curves": [curve(t, "rotation.y", [(0, 30), (1, 30)])]}],
            "transitions": [
                {"from": "congra_boxbox@jingzhi", "to": "Rotate", "conditions": [{"parameter": "IsRotate", "mode": "if"}], "duration": 0.2},
                {"from": "Rotate", "to": "Idle", "conditions": [{"parameter": "IsIdle", "mode": "if"}], "duration": 0.25},
                {"from": "congra_boxbox@jingzhi", "to": "Idle", "conditions": [{"parameter": "IsIdle", "mode": "if"}], "duration": 0.25}]}


def lid_controller():
    b, l = "Body", "Lid"
    still = [curve(l, "position.y", [(0, 75), (1, 75)]), curve(l, "rotation.z", [(0, 0), (1, 0)]),
             curve(l, "rotation.x", [(0, 0), (1, 0)]), curve(b, "scale.y", [(0, 1), (1, 1)]),
             curve("", "rotation.z", [(0, 0), (1, 0)])]
    opened = [curve("", "rotation.z", [(0, 0), (0.1, 6), (0.2, -6), (0.3, 5), (0.4, -5), (0.5, 0), (1.2, 0)]),
              curve(b, "scale.y", [(0, 1), (0.5, 1), (0.6, 0.9), (0.75, 1.04), (0.9, 1), (1.2, 1)]),
              curve(l, "position.y", [(0, 75), (0.5, 75), (0.6, 70), (0.85, 230), (1.2, 260)]),
              curve(l, "rotation.z", [(0, 0), (0.6, 0), (1.2, -38)]),
              curve(l, "rotation.x", [(0, 0), (0.6, 0), (1.2, -20)])]
    return {"defaultState": "congra_boxbox01@start",
            "parameters": [{"name": "IsOpen", "type": "bool"}],
            "states": [{"name": "congra_boxbox01@start", "length": 1, "loop": True, "curves": still},
                       {"name": "Open", "length": 1.2, "curves": opened}],
            "transitions": [{"from": "congra_boxbox01@start", "to": "Open",
                             "conditions": [{"parameter": "IsOpen", "mode": "if"}], "duration": 0.05}]}


# ---- screens --------------------------------------------------------------------------------

def key_screen():
    # Fields name objects by their path from the screen's root, without the root's own name.
    C = "KeyItemBg/KeyUIItemRoot/KeyUIItem"
    cell = rect("KeyUIItem", size=(176, 176), comps=[
        # The screen plays the tap's sound itself, once the box takes it.
        image((1, 1, 1, 0.08), "UI/Panel", "Sliced", True), listener(playSound=False),
        {"type": "KeyUIItem", "fields": {k: (C + v if v else C) for k, v in {
            "unlockItem": "/UnlockItem", "bestItem": "/BestItem", "screwDriverItem": "/ScrewDriverItem",
            "screwDriverImage": "/ScrewDriverItem/Picture", "screwDriverModel": "/ScrewDriverItem/Model",
            "moneyItem": "/MoneyItem", "moneyCount": "/MoneyItem/Count", "buttonListener": "",
            "boxItem": "/BoxItem", "boxItemAnimator": "/BoxItem"}.items()}}], children=[
        rect("UnlockItem", size=(170, 170), active=False, comps=[image((1.0, 0.93, 0.7, 0.28), "UI/Panel", "Sliced")]),
        rect("BestItem", size=(176, 176), active=False, children=[rays("Rays", 300), glow("Glow", 210)]),
        rect("ScrewDriverItem", size=(170, 170), active=False, children=[
            rect("Picture", size=(120, 120), comps=[image(WHITE, "", preserve=True)]),
            rect("Model", size=(10, 10), comps=[{"type": "ScreenModelSlot", "fields": {
                "modelScale": 760.0, "modelEuler": [45, 90, 0], "modelOffset": [56, -56, -80]}}])]),
        rect("MoneyItem", size=(170, 170), active=False, children=[
            rect("Coin", (0, 22), (86, 86), comps=[image(WHITE, "UI/Coin")]),
            label("Count", "250", 40, (0, -50), (170, 56), (1.0, 0.95, 0.7, 1))]),
        rect("BoxItem", size=(170, 170), comps=[{"type": "Animator", "fields": {"controller": "Screen/KeyBox.controller"}}],
             children=[key_box()]),
    ])
    keys = [rect("Key%d" % i, (-10 + 96 * i, 0), (84, 84), comps=[image(WHITE, "UI/Key")]) for i in range(3)]
    panel = rect("NewToolUIBg", stretch=True, active=False, comps=[image((0.07, 0.06, 0.16, 0.94), "", raycast=True)], children=[
        rays("NewToolEffect", 620, (1.0, 0.9, 0.5, 0.5)),
        rect("NewToolImage", (0, 10), (300, 300), comps=[image(WHITE, "", preserve=True)]),
        rect("NewToolModel", (0, 10), (10, 10), comps=[{"type": "ScreenModelSlot", "fields": {
            "modelScale": 1250.0, "modelEuler": [45, 90, 0], "modelOffset": [92, -92, -200]}}]),
        rect("NewToolText", (0, 330), (640, 180), children=[
            label("Caption", "NEW SCREWDRIVER!", 54, (0, 30), (640, 80), (1.0, 0.86, 0.3, 1)),
            label("Sub", "It is on your tool already", 30, (0, -34), (640, 50), (0.85, 0.86, 0.95, 1), outline=False)]),
        plain_button("CollectBtnItem", "CollectBtn", "COLLECT", (0, -360), (0.3, 0.78, 0.36, 1)),
    ])
    children = [
        backdrop((0.13, 0.11, 0.29, 0.95)),
        rect("BestRewardItems", (0, 432), (600, 210), children=[
            rect("Panel", size=(600, 210), comps=[image((0.27, 0.2, 0.55, 0.9), "UI/Panel", "Sliced")]),
            label("Caption", "BEST REWARD", 42, (-110, 50), (340, 60), (1.0, 0.86, 0.3, 1)),
            label("Desc", "Find the hidden\nscrewdriver!", 28, (-110, -30), (340, 90), (0.88, 0.88, 0.98, 1), outline=False),
            rays("Rays", 300, (1.0, 0.9, 0.5, 0.35)),
            rect("Glow", (150, 0), (230, 230), comps=[image((1.0, 0.85, 0.4, 0.45), "UI/Glow")]),
            rect("Picture", (150, 0), (160, 160), comps=[image(WHITE, "", preserve=True)]),
            rect("Model", (150, 0), (10, 10), comps=[{"type": "ScreenModelSlot", "fields": {
                "modelScale": 950.0, "modelEuler": [45, 90, 0], "modelOffset": [70, -70, -100]}}])]),
        rect("NoneBestRewardItems", (0, 432), (600, 210), active=False, children=[
            rect("Panel", size=(600, 210), comps=[image((0.27, 0.2, 0.55, 0.9), "UI/Panel", "Sliced")]),
            label("Caption", "LUCKY KEYS", 44, (0, 50), (560, 60), (1.0, 0.86, 0.3, 1)),
            label("Desc", "Every box is full of coins!", 30, (0, -20), (560, 50), (0.88, 0.88, 0.98, 1), outline=False),
            rect("Coin", (-200, -70), (60, 60), comps=[image(WHITE, "UI/Coin")]),
            rect("Coin2", (200, -70), (60, 60), comps=[image(WHITE, "UI/Coin")])]),
        rect("KeysRow", (0, 272), (400, 90), children=[
            rect("KeyModelSlot", (-160, 0), (100, 100), children=[
                {**key_model(), "components": [{"type": "RotateItem", "fields": {"rotateSpeed": 60.0, "dir": [0, 1, 0]}}]}]),
            *keys]),
        rect("KeyItemBg", (0, -62), (580, 580), children=[
            rect("Panel", size=(580, 580), comps=[image((0.22, 0.17, 0.45, 0.92), "UI/Panel", "Sliced")]),
            rect("KeyUIItemRoot", size=(560, 560), comps=[{"type": "GridLayoutGroup", "fields": {
                "cellSize": [176, 176], "spacing": [10, 10], "constraint": "FixedColumnCount", "constraintCount": 3,
                "childAlignment": "MiddleCenter"}}], children=[cell])]),
        rect("OpenBoxTip", (0, -440), (560, 80), children=[
            rect("Hand", (-200, 0), (70, 70), comps=[image(WHITE, "UI/Hand")]),
            label("Caption", "TAP A BOX TO OPEN IT", 34, (40, 0), (460, 70))]),
        rect("AdItems", (0, -430), (10, 10), active=False, children=[
            video_button("AdBtnItem", "AdBtn", "+3 KEYS", (0, 0), "AdItems/", 440),
            *no_thanks("NothanksBtnItem", "NothanksBtn", "LineItem", (0, -105))]),
        rect("ContinueItems", (0, -430), (10, 10), active=False, children=[
            plain_button("ContinueBtnItem", "ContinueBtn", "CONTINUE", (0, 0), (0.3, 0.78, 0.36, 1))]),
        dev_button("FreeAddKeyBtn", "FREE KEYS"),
        panel,
    ]
    fields = {"isHideOthers": True, "adLoadItem": "AdItems/AdBtnItem/AdBtn/AdLoading",
              "keyItemBg": "KeyItemBg", "keyUIItemPrefab": "KeyItemBg/KeyUIItemRoot/KeyUIItem",
              "keyUIItemRoot": "KeyItemBg/KeyUIItemRoot", "adItems": "AdItems", "continueItems": "ContinueItems",
              "bestRewardItems": "BestRewardItems", "noneBestRewardItems": "NoneBestRewardItems",
              "bestRewardItem": "BestRewardItems/Picture", "bestRewardModel": "BestRewardItems/Model",
              "keyImageArr": ["KeysRow/Key0", "KeysRow/Key1", "KeysRow/Key2"],
              "keyEnableSprite": "UI/Key", "keyDisableSprite": "UI/KeySpent",
              "adBtnItem": "AdItems/AdBtnItem", "nothanksBtnItem": "AdItems/NothanksBtnItem",
              "continueBtnItem": "ContinueItems/ContinueBtnItem", "lineItem": "AdItems/LineItem",
              "adBtn": "AdItems/AdBtnItem/AdBtn", "nothanksBtn": "AdItems/NothanksBtnItem/NothanksBtn",
              "continueBtn": "ContinueItems/ContinueBtnItem/ContinueBtn",
              "newToolUIBg": "NewToolUIBg", "newToolEffect": "NewToolUIBg/NewToolEffect",
              "newToolText": "NewToolUIBg/NewToolText", "newToolCollectBtnItem": "NewToolUIBg/CollectBtnItem",
              "newToolItemImage": "NewToolUIBg/NewToolImage", "newToolModel": "NewToolUIBg/NewToolModel",
              "newToolCollectBtn": "NewToolUIBg/CollectBtnItem/CollectBtn",
              "buttonBlink": "AdItems/AdBtnItem/AdBtn", "openBoxTip": "OpenBoxTip",
              "freeAddKeyBtn": "FreeAddKeyBtn",
              "coveredByNewToolUI": ["KeyItemBg", "BestRewardItems", "KeysRow"]}
    return rect("SuccessUI_KeyUI", stretch=True, comps=[{"type": "SuccessUI_KeyUI", "fields": fields},
                                                        {"type": "FitExpand"}, stage()], children=children)


def lucky_screen():
    children = [
        backdrop((0.12, 0.13, 0.32, 0.95)),
        rect("Tittle", (0, 440), (620, 100), children=[label("Text", "LUCKY BOX!", 66, (0, 0), (620, 100), (1.0, 0.86, 0.3, 1))]),
        rect("Desc", (0, 360), (620, 60), children=[
            label("Text", "Watch a video to open it", 32, (0, 0), (620, 60), (0.88, 0.88, 0.98, 1), outline=False)]),
        rect("Line", (0, 318), (360, 5), comps=[image((1.0, 0.86, 0.3, 0.8))]),
        rect("BoxLight", (0, 40), (10, 10), children=[rays("Rays", 700, (1.0, 0.9, 0.55, 0.35)), glow("Glow", 520, (0.6, 0.6, 1.0, 0.35))]),
        rect("OpenBoxEffect", (0, 60), (10, 10), active=False, children=[
            rays("Rays", 760, (1.0, 0.92, 0.5, 0.6), (-60.0, -110.0)), glow("Glow", 560, (1.0, 0.9, 0.5, 0.7)),
            rect("Star1", (-210, 170), (60, 60), comps=[image((1, 0.95, 0.7, 1), "UI/Star"),
                                                        {"type": "RotateItem", "fields": {"rotateSpeed": 90.0, "dir": [0, 0, 1]}}]),
            rect("Star2", (220, 120), (46, 46), comps=[image((1, 0.95, 0.7, 1), "UI/Star"),
                                                       {"type": "RotateItem", "fields": {"rotateSpeed": -120.0, "dir": [0, 0, 1]}}]),
            rect("Star3", (-170, -150), (40, 40), comps=[image((1, 0.95, 0.7, 1), "UI/Star"),
                                                         {"type": "RotateItem", "fields": {"rotateSpeed": 150.0, "dir": [0, 0, 1]}}])]),
        rect("LuckyBoxRoot", (0, 40), (400, 400), children=[lucky_box()]),
        rect("RewardItem", (0, 60), (400, 400), active=False, children=[
            rect("MoneyItem", size=(400, 300), children=[
                rect("Coin", (0, 40), (200, 200), comps=[image(WHITE, "UI/Coin")]),
                label("Count", "+300", 64, (0, -110), (400, 90), (1.0, 0.95, 0.7, 1))]),
            rect("ColorItem", size=(400, 400), children=[
                rect("Can", size=(10, 10), children=[paint_can()]),
                label("Caption", "NEW COLOUR!", 48, (0, -170), (400, 70), (1.0, 0.95, 0.7, 1))])]),
        rect("AdItems", (0, -360), (10, 10), children=[
            video_button("AdBtnItem", "AdBtn", "OPEN", (0, 0), "AdItems/", 420),
            *no_thanks("NothanksBtnItem", "NothanksBtn", "NothanksLine", (0, -110))]),
        rect("ContinueItems", (0, -360), (10, 10), active=False, children=[
            plain_button("CollectBtnItem", "CollectBtn", "COLLECT", (0, 0), (0.3, 0.78, 0.36, 1))]),
        dev_button("FreeOpenLuckyBox", "FREE OPEN"),
    ]
    fields = {"isHideOthers": True, "adLoadItem": "AdItems/AdBtnItem/AdBtn/AdLoading",
              "adItems": "AdItems", "continueItems": "ContinueItems",
              "adBtnItem": "AdItems/AdBtnItem", "nothanksBtnItem": "AdItems/NothanksBtnItem",
              "collectBtnItem": "ContinueItems/CollectBtnItem", "nothanksLineItem": "AdItems/NothanksLine",
              "adBtn": "AdItems/AdBtnItem/AdBtn", "nothanksBtn": "AdItems/NothanksBtnItem/NothanksBtn",
              "collectBtn": "ContinueItems/CollectBtnItem/CollectBtn", "buttonBlink": "AdItems/AdBtnItem/AdBtn",
              "luckyBoxRoot": "LuckyBoxRoot", "openBoxEffect": "OpenBoxEffect",
              "standAnimator": "LuckyBoxRoot/Stand", "subAnimator": "LuckyBoxRoot/Stand/Turn/Box",
              "rewardItem": "RewardItem", "moneyItem": "RewardItem/MoneyItem", "colorItem": "RewardItem/ColorItem",
              "painterMeshRenderer": "RewardItem/ColorItem/Can/PaintCan/Paint",
              "painterExtraRenderers": ["RewardItem/ColorItem/Can/PaintCan/Drip", "RewardItem/ColorItem/Can/PaintCan/DripLip",
                                        "RewardItem/ColorItem/Can/PaintCan/LabelBand"],
              "moneyCountText": "RewardItem/MoneyItem/Count", "tittleItem": "Tittle", "descItem": "Desc",
              "lineItem": "Line", "freeOpenLuckyBox": "FreeOpenLuckyBox"}
    return rect("SuccessUI_LuckyBox", stretch=True, comps=[{"type": "SuccessUI_LuckyBox", "fields": fields},
                                                           {"type": "FitExpand"}, stage()], children=children)


def level_screen():
    coins = []
    spots = [(-250, 250, 64), (240, 220, 54), (-280, -60, 48), (270, -20, 70), (-200, -210, 40), (215, -230, 50)]
    for i, (x, y, s) in enumerate(spots):
        coins.append(rect("FlyMoney%d" % i, (x, y), (s, s), comps=[image(WHITE, "UI/Coin")]))
    children = [
        backdrop((0.12, 0.15, 0.34, 0.95)),
        rect("Coins", size=(10, 10), children=coins),
        rect("TopBg", (0, 430), (660, 170), children=[
            rect("TailL", (-262, -30), (120, 100), comps=[image((0.78, 0.38, 0.08, 1), "UI/Panel", "Sliced")]),
            rect("TailR", (262, -30), (120, 100), comps=[image((0.78, 0.38, 0.08, 1), "UI/Panel", "Sliced")]),
            rect("Banner", size=(600, 150), comps=[image((0.98, 0.6, 0.14, 1), "UI/Panel", "Sliced")]),
            rect("Star", (0, 82), (70, 70), comps=[image((1, 0.95, 0.6, 1), "UI/Star")]),
            label("Tittle", "LEVEL 1 COMPLETE!", 50, (0, -4), (580, 100))]),
        rect("MoneyItem", (0, 30), (360, 360), children=[
            rays("Rays", 640, (1.0, 0.9, 0.5, 0.45)), glow("Glow", 460),
            rect("Bag", size=(10, 10), children=[money_bag()]),
            label("MoneyText", "$0", 64, (0, -190), (400, 90), (1.0, 0.95, 0.7, 1))]),
        video_button("AdBtnItem", "AdBtn", "COLLECT", (0, -340), "", 440),
        *no_thanks("NothanksBtnItem", "NothanksBtn", "LineItem", (0, -455)),
        dev_button("CollectMoneyBtn", "FREE BAG"),
    ]
    fields = {"isHideOthers": True, "adLoadItem": "AdBtnItem/AdBtn/AdLoading",
              "flyMoneyItemArr": ["Coins/FlyMoney%d" % i for i in range(len(spots))],
              "topBgItem": "TopBg", "moneyItem": "MoneyItem", "adBtnItem": "AdBtnItem",
              "nothanksBtnItem": "NothanksBtnItem", "adBtn": "AdBtnItem/AdBtn",
              "nothanksBtn": "NothanksBtnItem/NothanksBtn", "tittle": "TopBg/Tittle", "buttonBlink": "AdBtnItem/AdBtn",
              "lineItem": "LineItem", "moneyText": "MoneyItem/MoneyText", "topBgItemMoveOffset": 330.0,
              "collectMoneyBtn": "CollectMoneyBtn"}
    return rect("SuccessUI_Level", stretch=True, comps=[{"type": "SuccessUI_Level", "fields": fields},
                                                        {"type": "FitExpand"}, stage()], children=children)


def write(name, obj):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def main():
    write("SuccessUI_KeyUI.json", key_screen())
    write("SuccessUI_LuckyBox.json", lucky_screen())
    write("SuccessUI_Level.json", level_screen())
    write("KeyBox.controller", key_box_controller())
    write("LuckyBoxStand.controller", stand_controller())
    write("LuckyBoxLid.controller", lid_controller())


if __name__ == "__main__":
    main()
