#!/usr/bin/env python3
"""Writes the audio speaker model: content/Appliance/Speaker.json and its
success animation, content/Appliance/SpeakerSuccess.controller.

An active floor-standing speaker, 0.3 m wide and 1.06 m tall on its plinth,
its front toward -z: a walnut cabinet, a fabric grille over the tweeter and
the mid driver (the grille is replaced when torn, and lifted off to reach the
mid driver, which is pressed out and replaced), a bare woofer below that
gathers dust, a strip with the volume knob (turned loose and replaced), the
power light and three push buttons, and at the back the amplifier plate held
by four screws over the amplifier board (dust) and its plugs (wires), with the
bass port and the terminals. Run from the repository root:

    python3 tools/make_speaker.py
"""
import math

from appliance_kit import STEEL, mat, obj, pose, screw as kit_screw, success_controller, write_appliance

WOOD = [1, 1, 1, 1]  # the walnut texture carries the colour
SATIN = [0.075, 0.075, 0.08, 1]
GLOSS_BLACK = [0.03, 0.03, 0.035, 1]
RUBBER = [0.05, 0.05, 0.055, 1]
ALU = [0.78, 0.79, 0.8, 1]
DARK = [0.11, 0.11, 0.12, 1]
GREY = [0.36, 0.37, 0.39, 1]
WHITE = [0.93, 0.93, 0.9, 1]
PCB = [0.09, 0.36, 0.2, 1]


FACE = [90, 0, 0]  # a cylinder, cone or torus turned to face the front (its axis along z)
W, D = 0.30, 0.34
BOTTOM, TOP = 0.06, 1.06
FRONT, BACK = -D / 2, D / 2
BF = FRONT - 0.01  # the baffle's front face: drivers and the strip sit on it

TWEETER_Y, MID_Y, WOOFER_Y, STRIP_Y = 0.925, 0.735, 0.40, 0.19
GRILLE_Y, GRILLE_H, GRILLE_W = 0.80, 0.45, 0.258
AMP_Y = 0.71  # the amplifier plate's centre, at the back

# ---- Drivers ------------------------------------------------------------------------------


def driver(r, torn=False, dusty_tint=None):
    """A cone driver facing -z at the origin: frame, bolts, surround, cone, dust cap.
    The cone and cap sit under Moving, which the success animation pumps."""
    frame = mat([0.16, 0.16, 0.17, 1], 0.55, 0.5)
    cone_tex = "Textures/WooferConeTorn" if torn else "Textures/WooferCone"
    kids = [
        obj("Frame", "cylinder", pos=[0, 0, 0.001], rot=FACE, material=frame, radius=r, height=0.006, segments=40),
        obj("Rim", "torus", pos=[0, 0, -0.003], rot=FACE, material=mat([0.22, 0.22, 0.23, 1], 0.6, 0.6), radius=r - 0.006,
            tubeRadius=0.0035, segments=40, tubeSegments=8),
    ]
    for k in range(4):
        a = math.radians(45 + 90 * k)
        kids.append(obj(f"Bolt{k}", "cylinder", pos=[math.cos(a) * (r - 0.011), math.sin(a) * (r - 0.011), -0.004], rot=FACE,
                        material=mat(STEEL, 0.85, 0.7), radius=0.0045, height=0.004, segments=12))
    sr = r * 0.8
    moving = [
        obj("Surround", "torus", pos=[0, 0, -0.004], rot=FACE, scale=[1, 0.8, 1] if not torn else [1, 0.55, 1],
            material=mat(RUBBER, 0.0, 0.45), radius=sr, tubeRadius=r * 0.1, segments=44, tubeSegments=10),
        obj("Cone", "cylinder", pos=[0, 0, 0.004], rot=FACE, material=mat(dusty_tint or [1, 1, 1, 1], 0.0, 0.25, texture=cone_tex),
            radius=sr - r * 0.05, height=0.004, segments=40),
        obj("DustCap", "sphere", pos=[0, 0, 0.0] if not torn else [0.004, -0.003, 0.002],
            scale=[1, 1, 0.42] if not torn else [1, 0.86, 0.18],
            material=mat([0.1, 0.1, 0.11, 1] if not torn else [0.16, 0.15, 0.14, 1], 0.1, 0.75 if not torn else 0.3),
            radius=r * 0.3, segments=24, rings=12),
    ]
    if torn:
        # The surround split at the top left, a flap of it hanging loose.
        a = math.radians(130)
        at = [math.cos(a) * sr, math.sin(a) * sr]
        moving.append(obj("Rip", "box", [r * 0.07, r * 0.42, 0.02], pos=[at[0], at[1], -0.006], rot=[0, 0, 40],
                          material=mat([0.0, 0.0, 0.0, 1], 0.0, 0.0)))
        moving.append(obj("Flap", "box", [r * 0.3, r * 0.09, 0.004], pos=[at[0] + 0.012, at[1] - 0.016, -0.014], rot=[20, 0, -55],
                          material=mat([0.2, 0.2, 0.21, 1], 0.0, 0.4)))
    kids.append(obj("Moving", rot=[3, -4, 0] if torn else None, children=moving))
    return kids


def tweeter():
    return [
        obj("Plate", "cylinder", pos=[0, 0, 0.001], rot=FACE, material=mat([0.14, 0.14, 0.15, 1], 0.5, 0.6), radius=0.05,
            height=0.006, segments=36),
        obj("Guide", "torus", pos=[0, 0, -0.003], rot=FACE, material=mat([0.2, 0.2, 0.21, 1], 0.6, 0.7), radius=0.036,
            tubeRadius=0.006, segments=36, tubeSegments=8),
        obj("Ring", "torus", pos=[0, 0, -0.004], rot=FACE, material=mat(RUBBER, 0.0, 0.5), radius=0.019, tubeRadius=0.004,
            segments=28, tubeSegments=8),
        obj("Dome", "sphere", pos=[0, 0, -0.004], scale=[1, 1, 0.6], material=mat([0.62, 0.63, 0.66, 1], 0.85, 0.85),
            radius=0.015, segments=24, rings=12),
    ]


# ---- The cabinet ----------------------------------------------------------------------------


def foot(x, z):
    return obj(f"Foot{'L' if x < 0 else 'R'}{'F' if z < 0 else 'B'}", pos=[x, 0, z], children=[
        obj("Pad", "cylinder", pos=[0, 0.016, 0], material=mat([0.5, 0.5, 0.52, 1], 0.9, 0.8), radius=0.016, height=0.018,
            segments=16),
        obj("Spike", "cone", pos=[0, 0.005, 0], rot=[180, 0, 0], material=mat([0.7, 0.7, 0.72, 1], 0.9, 0.8), radius=0.01,
            height=0.01, segments=16),
    ])


def badge():
    # A small aluminium plate with a row of sound bars, no name on it.
    bars = [obj(f"Bar{i}", "box", [0.0035, h, 0.0015], pos=[-0.018 + i * 0.006, 0, -0.0022], material=mat(DARK, 0.2, 0.5))
            for i, h in enumerate([0.004, 0.008, 0.012, 0.009, 0.005, 0.01, 0.006])]
    return obj("Badge", pos=[0, 0.105, BF], children=[
        obj("Plate", "roundedbox", [0.062, 0.02, 0.003], material=mat(ALU, 0.9, 0.75, texture="Textures/BrushedMetal"),
            radius=0.0012, segments=2)] + bars)


strip = obj("ControlStrip", pos=[0, STRIP_Y, BF], children=[
    obj("Plate", "roundedbox", [0.25, 0.085, 0.006], pos=[0, 0, -0.003], material=mat(GLOSS_BLACK, 0.2, 0.85), radius=0.004,
        segments=2),
    # Ticks round the volume knob, from 7 to 5 o'clock.
] + [obj(f"Tick{i}", "box", [0.0018, 0.006, 0.001], pos=[-0.075 + 0.036 * math.sin(a), 0.036 * math.cos(a), -0.0065],
         rot=[0, 0, -math.degrees(a)], material=mat([0.7, 0.7, 0.7, 1], 0.0, 0.4))
     for i, a in enumerate([math.radians(-135 + 27 * k) for k in range(11)])])

power_led = obj("PowerLed", "cylinder", pos=[-0.028, STRIP_Y, BF - 0.0065], rot=FACE, material="Appliance/Materials/LedGreen",
                radius=0.0045, height=0.002, segments=16)

body = obj("Body", components=[{"type": "FixedPart", "fields": dict(partType="None", **pose([0, 0.56, -2.45], [2, 0, 0]))}],
           children=[
               obj("Cabinet", "roundedbox", [W, TOP - BOTTOM, D], pos=[0, (TOP + BOTTOM) / 2, 0],
                   material=mat(WOOD, 0.0, 0.5, texture="Textures/Walnut"), radius=0.016, segments=4),
               # The black baffle sits inside a walnut border.
               obj("Baffle", "roundedbox", [W - 0.034, TOP - BOTTOM - 0.034, 0.012], pos=[0, (TOP + BOTTOM) / 2, FRONT - 0.004],
                   material=mat(SATIN, 0.05, 0.45), radius=0.006, segments=3),
               obj("TopPlate", "roundedbox", [W + 0.006, 0.012, D + 0.006], pos=[0, TOP + 0.004, 0], material=mat(GLOSS_BLACK, 0.1, 0.9),
                   radius=0.005, segments=3),
               obj("Plinth", "roundedbox", [W + 0.05, 0.034, D + 0.05], pos=[0, 0.042, 0], material=mat(GLOSS_BLACK, 0.1, 0.85),
                   radius=0.008, segments=3),
               foot(-0.15, -0.16), foot(0.15, -0.16), foot(-0.15, 0.16), foot(0.15, 0.16),
               obj("Tweeter", pos=[0, TWEETER_Y, BF], children=tweeter()),
               obj("Woofer", pos=[0, WOOFER_Y, BF], children=driver(0.118)),
               obj("MidRecess", "cylinder", pos=[0, MID_Y, BF + 0.001], rot=FACE, material=mat([0.02, 0.02, 0.02, 1], 0.0, 0.1),
                   radius=0.09, height=0.004, segments=36),
               strip, power_led, badge(),
               # At the back: the bass port, the terminals, the rating label, the power cord.
               obj("Port", pos=[0, 0.25, BACK], children=[
                   obj("Flare", "torus", pos=[0, 0, 0.002], rot=FACE, material=mat(GLOSS_BLACK, 0.1, 0.7), radius=0.042, tubeRadius=0.008,
                       segments=36, tubeSegments=10),
                   obj("Hole", "cylinder", pos=[0, 0, 0.001], rot=FACE, material=mat([0.0, 0.0, 0.0, 1], 0.0, 0.0), radius=0.038,
                       height=0.002, segments=32)]),
               obj("Terminals", pos=[0.07, 0.4, BACK], children=[
                   obj("Block", "roundedbox", [0.07, 0.04, 0.01], pos=[0, 0, 0.005], material=mat(DARK, 0.1, 0.6), radius=0.003, segments=2),
                   obj("Red", "cylinder", pos=[-0.016, 0, 0.014], rot=FACE, material=mat([0.75, 0.1, 0.08, 1], 0.2, 0.7), radius=0.008,
                       height=0.012, segments=16),
                   obj("Black", "cylinder", pos=[0.016, 0, 0.014], rot=FACE, material=mat([0.05, 0.05, 0.05, 1], 0.2, 0.7), radius=0.008,
                       height=0.012, segments=16)]),
               obj("Inlet", "roundedbox", [0.04, 0.028, 0.012], pos=[-0.07, 0.4, BACK + 0.006], material=mat(DARK, 0.1, 0.5),
                   radius=0.003, segments=2),
               obj("Label", "box", [0.1, 0.05, 0.002], pos=[0, 0.13, BACK + 0.001], material=mat([0.95, 0.95, 0.9, 1], 0, 0.3,
                                                                                                    texture="Textures/SpeakerLabel")),
               obj("PowerCord", "cylinder", pos=[-0.07, 0.3, BACK + 0.014], rot=[0, 0, 8], material=mat(DARK, 0.05, 0.4),
                   radius=0.005, height=0.2, segments=8),
               # The amplifier's housing at the back: a rim round the board.
               obj("AmpRim", pos=[0, AMP_Y, BACK], children=[
                   obj("Floor", "box", [0.24, 0.38, 0.004], pos=[0, 0, 0.002], material=mat([0.05, 0.05, 0.06, 1], 0.1, 0.3)),
                   obj("Top", "box", [0.252, 0.006, 0.05], pos=[0, 0.193, 0.025], material=mat(DARK, 0.2, 0.4)),
                   obj("Bottom", "box", [0.252, 0.006, 0.05], pos=[0, -0.193, 0.025], material=mat(DARK, 0.2, 0.4)),
                   obj("Left", "box", [0.006, 0.38, 0.05], pos=[-0.123, 0, 0.025], material=mat(DARK, 0.2, 0.4)),
                   obj("Right", "box", [0.006, 0.38, 0.05], pos=[0.123, 0, 0.025], material=mat(DARK, 0.2, 0.4)),
               ]),
           ])


# ---- The grille: replaced when torn, lifted off to reach the mid driver ------------------------


def grille(name, torn, components=None):
    kids = [
        obj("Frame", "roundedbox", [GRILLE_W, GRILLE_H, 0.014], material=mat([0.04, 0.04, 0.045, 1], 0.05, 0.35), radius=0.008,
            segments=3),
        obj("Cloth", "quad", [GRILLE_W - 0.01, GRILLE_H - 0.01], pos=[0, 0, -0.0072],
            material=mat([1, 1, 1, 1], 0.0, 0.12, texture="Textures/GrilleClothTorn" if torn else "Textures/GrilleCloth")),
    ]
    return obj(name, rot=[0, 0, 1.5] if torn else None, children=kids, components=components,
               collider={"type": "box", "size": [GRILLE_W, GRILLE_H, 0.02]})


GRILLE_POSE = pose([0, GRILLE_Y - 0.06, -1.45], [0, 0, 0])
# The whole grille is also the cover over the mid driver: it comes off to the left and goes back on.
cover = [{"type": "DragMoveCap", "fields": dict(
    partType="None", moveDir=[-1, 0, 0], realMoveDir=[-1, 0, 0], dragAwayOffset=0.13, moveAwayOffset=1.2, isSetLayer=False,
    currPartIconType="soundOutside", **GRILLE_POSE)}]
grille_part = obj("Grille", pos=[0, GRILLE_Y, BF - 0.03], children=[grille("TornCover", True), grille("Cover", False, cover)],
                  components=[{"type": "DragDisplaceItem", "fields": dict(
                      partType="Part01", currPartIconType="soundOutside", goodItem="Grille/Cover", badItem="Grille/TornCover",
                      goodItemCollider="Grille/Cover", badItemCollider="Grille/TornCover", uiScale=[0.3, 0.3, 0.3],
                      resetDistance=0.08, **GRILLE_POSE)}])

# ---- The mid driver behind the grille: pressed out and replaced ------------------------------

mid = obj("Driver", pos=[0, MID_Y, BF], children=[
    obj("Bad", children=driver(0.085, torn=True), collider={"type": "box", "size": [0.18, 0.18, 0.03]}),
    obj("Good", children=driver(0.085), collider={"type": "box", "size": [0.18, 0.18, 0.03]}),
], components=[{"type": "PressDragDisplaceItem", "fields": dict(
    partType="Part02", currPartIconType="soundInside", goodItem="Driver/Good", badItem="Driver/Bad",
    goodItemCollider="Driver/Good", badItemCollider="Driver/Bad", moveToPosition=[0, 0, -0.07], uiScale=[0.5, 0.5, 0.5],
    resetDistance=0.05, **pose([0, MID_Y - 0.04, -1.05], [0, 0, 0]))}])

# ---- Dust on the woofer's cone ------------------------------------------------------------------


def dust_spots(spots, z):
    return [obj(f"Dust{i}", "cylinder", pos=[x, y, z], rot=FACE,
                material=mat([0.86, 0.8, 0.7, 1], 0.0, 0.05, shader="Transparent", texture="Textures/DustPatch"),
                radius=r, height=0.002, segments=24) for i, (x, y, r) in enumerate(spots)]


woofer_dust = obj("WooferDust", pos=[0, WOOFER_Y, BF], children=dust_spots(
    [(-0.045, 0.035, 0.034), (0.04, 0.045, 0.03), (0.02, -0.05, 0.036), (-0.05, -0.03, 0.026)], -0.012),
    components=[{"type": "ClearDust", "fields": dict(
        partType="Part07", toolId=4, currPartIconType="brush", toolPos=[-0.04, WOOFER_Y + 0.06, -0.6], toolEul=[0, 0, 0],
        toolScale=0.28, dustArr=[{"dustTrans": f"WooferDust/Dust{i}"} for i in range(4)],
        toolMoveMinScreenPos=[60, 200], toolMoveMaxScreenPos=[660, 1080],
        **pose([0, WOOFER_Y + 0.02, -0.95], [2, 0, 0]))}])

# ---- The volume knob: turned loose, binned and a new one fitted --------------------------------


def knob(name, broken):
    cap = mat(ALU, 0.9, 0.7, texture="Textures/BrushedMetal")
    kids = [
        obj("Skirt", "cylinder", pos=[0, 0, -0.004], rot=FACE, material=mat(GLOSS_BLACK, 0.1, 0.8), radius=0.027, height=0.006,
            segments=32),
        obj("Grip", "cylinder", pos=[0, 0, -0.015], rot=FACE, material=mat([0.12, 0.12, 0.13, 1], 0.3, 0.5), radius=0.022,
            height=0.018, segments=32),
        obj("Cap", "cylinder", pos=[0, 0, -0.025], rot=FACE, material=cap, radius=0.019, height=0.003, segments=32),
    ]
    for k in range(16):
        a = 2 * math.pi * k / 16
        kids.append(obj(f"Knurl{k}", "box", [0.0025, 0.0025, 0.016], pos=[0.0222 * math.cos(a), 0.0222 * math.sin(a), -0.015],
                        rot=[0, 0, math.degrees(a)], material=mat([0.2, 0.2, 0.21, 1], 0.3, 0.4)))
    if not broken:
        kids.append(obj("Pointer", "box", [0.0025, 0.012, 0.001], pos=[0, 0.011, -0.0268], material=mat(WHITE, 0.0, 0.5)))
    else:
        kids.append(obj("Crack", "box", [0.0018, 0.03, 0.0012], pos=[0.004, 0.0, -0.0268], rot=[0, 0, 28],
                        material=mat([0.05, 0.05, 0.05, 1], 0.0, 0.2)))
        kids.append(obj("Stub", "box", [0.0025, 0.004, 0.001], pos=[0, 0.016, -0.0268], material=mat(WHITE, 0.0, 0.5)))
    return obj(name, rot=[0, 0, -20] if broken else None, children=kids,
               collider={"type": "box", "center": [0, 0, -0.013], "size": [0.058, 0.058, 0.03]})


knob_part = obj("VolumeKnob", pos=[-0.075, STRIP_Y, BF - 0.006], children=[knob("Bad", True), knob("Good", False)],
                components=[{"type": "RotateDragDisplaceItem", "fields": dict(
                    partType="Part03", currPartIconType="rotateButton", goodItem="VolumeKnob/Good", badItem="VolumeKnob/Bad",
                    goodItemCollider="VolumeKnob/Good", badItemCollider="VolumeKnob/Bad", rotateToEuler=[0, 0, 150],
                    uiScale=[0.7, 0.7, 0.7], resetDistance=0.03, markRenderer="Body/PowerLed",
                    badMarkMat="Appliance/Materials/LedRed", goodMartMat="Appliance/Materials/LedGreen",
                    **pose([-0.06, STRIP_Y + 0.05, -0.62], [4, 0, 0]))}])

# ---- Three push buttons on the strip, broken ones pulled and replaced --------------------------

button_xs = [0.03, 0.07, 0.11]
SYMBOL = [[0.08, 0.08, 0.08, 1], [0.1, 0.45, 0.85, 1], [0.9, 0.5, 0.1, 1]]


def push_button(name, i, bad):
    x = button_xs[i]
    pos = [x, STRIP_Y, BF - 0.014 + (0.003 if bad else 0)]
    kids = [obj("Mark", "box", [0.011, 0.003, 0.001], pos=[0, 0, -0.0082], material=mat(SYMBOL[i], 0.0, 0.6))]
    if bad:
        kids.append(obj("Crack", "box", [0.0025, 0.022, 0.001], pos=[0.004, 0, -0.0084], rot=[0, 0, 30],
                        material=mat([0.02, 0.02, 0.02, 1], 0.0, 0.2)))
    return obj(name, "roundedbox", [0.028, 0.028, 0.016], pos=pos, rot=[0, 0, 6] if bad else None,
               material=mat([0.6, 0.61, 0.63, 1] if not bad else [0.45, 0.42, 0.36, 1], 0.7 if not bad else 0.3, 0.7 if not bad else 0.3), radius=0.006, segments=3,
               collider=None if bad else {"type": "box", "size": [0.028, 0.028, 0.016]}, children=kids)


panel_children = []
for i in range(3):
    panel_children.append(push_button(f"Good{i}", i, False))
    panel_children.append(push_button(f"Bad{i}", i, True))
# The panel is worked from the side, the speaker turned a quarter so the clamp comes in from the left.
button_panel = obj("ButtonPanel", children=panel_children, components=[{"type": "PushButtonPanel", "fields": dict(
    partType="Part04", currPartIconType="buttonClamp", toolId=3,
    goodBtns=[f"ButtonPanel/Good{i}" for i in range(3)], badBtns=[f"ButtonPanel/Bad{i}" for i in range(3)],
    goodBtnColliders=[f"ButtonPanel/Good{i}" for i in range(3)],
    toolPosition=[-0.38, STRIP_Y - 0.05, -0.07 - 0.09], toolEuler=[0, 90, 0], toolScale=[0.4, 0.4, 0.4], uiScale=[1.8, 1.8, 1.8],
    toolMoveMinScreenPos=[60, 150], toolMoveMaxScreenPos=[670, 1060],
    **pose([-0.78, STRIP_Y + 0.07, -0.07], [6, 90, 0], [0, 90, 0]))}])

# ---- At the back: the amplifier plate, held by four screws -------------------------------------


def screw(name, x, y):
    z = BACK + 0.058
    return kit_screw(name, [x, y, z], [x * 3.0, y + 0.5, z + 0.5], 0.008, 0.005, (0.012, 0.0025, 0.003),
                     (-0.011, 0.004, 0.016), DARK)


BACK_POSE = pose([0, AMP_Y - 0.06, 1.35], [2, 180, 0])
fins = [obj(f"Fin{i}", "box", [0.008, 0.16, 0.022], pos=[-0.084 + i * 0.024, 0.08, 0.015], material=mat(ALU, 0.8, 0.55))
        for i in range(8)]
plate_bits = [
    obj("Sheet", "roundedbox", [0.25, 0.39, 0.008], material=mat(ALU, 0.75, 0.55, texture="Textures/BrushedMetal"),
        radius=0.004, segments=2),
    obj("Switch", "roundedbox", [0.03, 0.018, 0.01], pos=[-0.06, -0.12, 0.008], material=mat(DARK, 0.1, 0.6), radius=0.003,
        segments=2),
    obj("Rocker", "box", [0.012, 0.014, 0.006], pos=[-0.066, -0.12, 0.014], rot=[0, 12, 0], material=mat([0.6, 0.08, 0.06, 1], 0.1, 0.6)),
    obj("InputA", "cylinder", pos=[0.03, -0.12, 0.008], rot=FACE, material=mat([0.8, 0.7, 0.35, 1], 0.9, 0.8), radius=0.009,
        height=0.012, segments=16),
    obj("InputB", "cylinder", pos=[0.065, -0.12, 0.008], rot=FACE, material=mat([0.8, 0.7, 0.35, 1], 0.9, 0.8), radius=0.009,
        height=0.012, segments=16),
    obj("Rating", "box", [0.09, 0.04, 0.001], pos=[0.0, -0.06, 0.0045], material=mat([0.92, 0.92, 0.88, 1], 0, 0.3,
                                                                                        texture="Textures/SpeakerLabel")),
] + fins
back_panel = obj("BackPanel", pos=[0, AMP_Y, BACK + 0.054], collider={"type": "box", "size": [0.25, 0.39, 0.03]},
                 children=plate_bits, components=[{"type": "DragMoveCap", "fields": dict(
                     partType="None", moveDir=[-1, 0, 0], realMoveDir=[-1, 0, 0], dragAwayOffset=0.13, moveAwayOffset=1.2,
                     isSetLayer=False, currPartIconType="washMachineCap", **BACK_POSE)}])

# ---- Inside: the amplifier board, dusty, and its plugs in the wrong sockets ---------------------

board = obj("AmpBoard", pos=[0, AMP_Y, BACK + 0.006], children=[
    obj("Pcb", "box", [0.22, 0.35, 0.003], material=mat(PCB, 0.1, 0.6)),
    obj("Chip", "box", [0.04, 0.03, 0.005], pos=[-0.05, 0.1, 0.004], material=mat([0.05, 0.05, 0.06, 1], 0.1, 0.7)),
    obj("Heatsink", "box", [0.09, 0.05, 0.03], pos=[0.04, 0.12, 0.016], material=mat(ALU, 0.8, 0.5, texture="Textures/BrushedMetal")),
    obj("CapA", "cylinder", pos=[-0.07, 0.03, 0.012], rot=FACE, material=mat([0.12, 0.18, 0.5, 1], 0.3, 0.7), radius=0.012,
        height=0.022, segments=16),
    obj("CapB", "cylinder", pos=[-0.04, 0.03, 0.012], rot=FACE, material=mat([0.12, 0.18, 0.5, 1], 0.3, 0.7), radius=0.012,
        height=0.022, segments=16),
    obj("Coil", "torus", pos=[0.06, 0.03, 0.008], rot=FACE, material=mat([0.75, 0.45, 0.2, 1], 0.8, 0.6), radius=0.014,
        tubeRadius=0.006, segments=20, tubeSegments=8),
    obj("Trace0", "box", [0.002, 0.1, 0.0005], pos=[-0.02, -0.01, 0.0018], material=mat([0.85, 0.7, 0.3, 1], 0.8, 0.7)),
    obj("Trace1", "box", [0.002, 0.1, 0.0005], pos=[0.0, -0.01, 0.0018], material=mat([0.85, 0.7, 0.3, 1], 0.8, 0.7)),
    obj("Trace2", "box", [0.002, 0.1, 0.0005], pos=[0.02, -0.01, 0.0018], material=mat([0.85, 0.7, 0.3, 1], 0.8, 0.7)),
])

amp_dust = obj("AmpDust", pos=[0, AMP_Y, BACK + 0.045], children=dust_spots(
    [(-0.055, 0.1, 0.036), (0.05, 0.125, 0.032), (0.015, 0.06, 0.03), (-0.075, 0.02, 0.028)], 0.0),
    components=[{"type": "ClearDust", "fields": dict(
        partType="Part06", toolId=4, currPartIconType="brush", toolPos=[-0.03, AMP_Y + 0.04, BACK + 0.35], toolEul=[0, 180, 0],
        toolScale=0.28, dustArr=[{"dustTrans": f"AmpDust/Dust{i}"} for i in range(4)],
        toolMoveMinScreenPos=[60, 200], toolMoveMaxScreenPos=[660, 1080],
        **pose([0, AMP_Y + 0.02, BACK + 0.72], [2, 180, 0]))}])


def wire_kids():
    colours = [[0.9, 0.15, 0.12, 1], [0.98, 0.8, 0.1, 1], [0.15, 0.4, 0.95, 1]]
    xs = [-0.0525, -0.0175, 0.0175, 0.0525]
    kids = [obj("SocketBlock", "box", [0.168, 0.02, 0.04], pos=[0, 0.01, -0.05], material=mat([0.92, 0.92, 0.88, 1], 0.0, 0.5))]
    for i, x in enumerate(xs):
        kids.append(obj(f"Socket{i}", "box", [0.034, 0.002, 0.028], pos=[x, 0.0205, -0.05], material=mat([0.02, 0.02, 0.02, 1], 0.0, 0.5)))
        kids.append(obj(f"Mark{i}", "box", [0.03, 0.003, 0.008], pos=[x, 0.021, -0.073],
                        material=mat(colours[i] if i < 3 else [0.5, 0.5, 0.5, 1], 0.0, 0.3)))
    for i in range(3):
        kids.append(obj(f"Plug{i}", "roundedbox", [0.03, 0.022, 0.03], pos=[xs[i], 0.032, -0.05], material=mat(colours[i], 0.0, 0.5),
                        radius=0.004, segments=3, collider={"type": "box", "size": [0.04, 0.03, 0.04]}, children=[
                            obj("Pins", "box", [0.02, 0.006, 0.012], pos=[0, -0.013, 0], material=mat([0.75, 0.76, 0.78, 1], 0.8, 0.7))]))
        kids.append(obj(f"Wire{i}", pos=[xs[i], 0.032, -0.04], scale=[1, 1, 0.15], children=[
            obj("Cable", "cylinder", pos=[0, 0, 0.5], rot=[90, 0, 0], material=mat(colours[i], 0.0, 0.4), radius=0.005, height=1.0,
                segments=10)]))
        kids.append(obj(f"End{i}", "box", [0.03, 0.02, 0.03], pos=[-0.049 + i * 0.049, 0.016, 0.11], material=mat([0.2, 0.2, 0.2, 1], 0.0, 0.5)))
    return kids


# Turned a quarter about x: the sockets face the back, the wires run down the board.
wires = obj("WireSet", pos=[0, AMP_Y - 0.03, BACK + 0.006], rot=[90, 0, 0], children=wire_kids(), components=[{
    "type": "Connection", "fields": dict(
        partType="Part05", currPartIconType="connect", lineHeadArr=[f"WireSet/Plug{i}" for i in range(3)],
        lineArr=[f"WireSet/Wire{i}" for i in range(3)], lineEndArr=[f"WireSet/End{i}" for i in range(3)],
        lineHeadCollider=[f"WireSet/Plug{i}" for i in range(3)], emptyPos=[0.0525, 0.032, -0.05], planeAxis="y", posXOffset=0.014,
        lockDir="y", minDirValue=0.03, lineTailOffset=[0, 0, 0.02], pointRange=0.032,
        **pose([0, AMP_Y - 0.05, BACK + 0.6], [0, 180, 0]))}])

# ---- The appliance --------------------------------------------------------------------------------

nodes = [(2000, "Body", []), (2011, "Grille", []), (2012, "Grille/Cover", []), (2013, "Driver", []), (2014, "WooferDust", []),
         (2015, "VolumeKnob", []), (2016, "ButtonPanel", []),
         (2017, "BackPanel", [f"Screws/Screw{i}" for i in range(4)]), (2018, "WireSet", []), (2019, "AmpDust", [])]
tree = [(2000, 6), (2011, 0), (2012, 1), (2013, 0), (2014, 0), (2015, 0), (2016, 0), (2017, 2), (2018, 0), (2019, 0)]
screws = [screw(f"Screw{i}", x, AMP_Y + y) for i, (x, y) in enumerate([(-0.105, 0.175), (0.105, 0.175), (-0.105, -0.175),
                                                                        (0.105, -0.175)])]
root = {
    "name": "Speaker",
    "components": [
        {"type": "Group", "fields": {
            "partNodeDicArr": [{"key": k, "value": {"mPart": p, "onOffList": f}} for k, p, f in nodes],
            "partNodeStringDicArr": [{"partNodeID": k, "childCount": c} for k, c in tree],
            "applianceBase": ".",
            # The alternative look: a white front baffle; the bonus look: gold baffle, top and plinth.
            "changeColorRenderer": ["Body/Baffle"],
            "changeToColor": [0.86, 0.86, 0.84, 1],
            "normalColor": SATIN,
            "unChangeColorPartType": [],
            "bonusRenderer": [{"renderer": r, "bonusMaterial": "Appliance/Materials/BonusGold"}
                              for r in ("Body/Baffle", "Body/TopPlate", "Body/Plinth")]}},
        {"type": "Audio", "fields": {"animator": "."}},
        {"type": "Animator", "enabled": False, "fields": {"controller": "Appliance/SpeakerSuccess.controller"}},
    ],
    "children": [body, grille_part, mid, woofer_dust, knob_part, button_panel, board, wires, amp_dust,
                 obj("Screws", children=screws), back_panel],
}

# The success show: a little hop with the ribbon pop, then from 1 s (when the beat starts) the cones
# pump on every kick, at 120 beats a minute, with the cabinet nodding along.
BEAT0, BEAT, KICKS = 1.0, 0.5, 4


def pump(depth):
    keys = [[0.0, 0.0], [BEAT0 - 0.01, 0.0]]
    for k in range(KICKS):
        t = BEAT0 + k * BEAT
        keys += [[t + 0.03, -depth], [t + 0.16, depth * 0.25], [t + 0.32, 0.0]]
    return keys


cabinet_nod = [[0.0, 1.0], [0.1, 0.96], [0.26, 1.03], [0.4, 0.99], [0.5, 1.0]]
for k in range(KICKS):
    t = BEAT0 + k * BEAT
    cabinet_nod += [[t, 1.0], [t + 0.05, 0.985], [t + 0.2, 1.0]]

controller = success_controller(BEAT0 + KICKS * BEAT + 0.2, [
    {"path": "", "property": "scale.y", "keys": cabinet_nod},
    {"path": "Body/Woofer/Moving", "property": "position.z", "keys": pump(0.016)},
    {"path": "Driver/Good/Moving", "property": "position.z", "keys": pump(0.01)},
    {"path": "Body/PowerLed", "property": "active",
     "keys": [[0.0, 1], [0.15, 0], [0.3, 1], [0.45, 0], [0.6, 1]]},
])

write_appliance("Speaker", root, controller)
