#!/usr/bin/env python3
"""Writes the refrigerator model: content/Appliance/Refrigerator.json.

A two-door refrigerator (freezer on top), 0.7 m wide and 1.76 m tall, its
front toward -z: handles and hinges on the doors, a worn lower door that is
polished and repainted, a dusty condenser grille in the plinth, a control
panel of push buttons above the freezer door, and at the back a screwed cover
over the compressor, which is replaced. Run from the repository root:

    python3 tools/make_refrigerator.py
"""
from appliance_kit import STEEL, mat, obj, pose, screw as kit_screw, success_controller, write_appliance

WHITE = [0.94, 0.94, 0.93, 1]
DARK = [0.13, 0.14, 0.16, 1]
GREY = [0.42, 0.44, 0.47, 1]
CLEAR_GREY = [0.8, 0.82, 0.85, 1]


FRONT = -0.325  # the cabinet's front face
BACK = 0.325

# ---- Body: the cabinet, doors, handles, hinges, feet, coil -----------------------------


DOOR_FACE = -0.05  # a door panel's front face, in the door's own space
HANDLE_OUT = 0.035  # the bar's middle stands this far out from the door face


def handle(name, x, y, length):
    """A bar on two standoffs that reach from behind the bar into the door's face (door space)."""
    post = [0.018, 0.018, HANDLE_OUT + 0.006]
    post_z = HANDLE_OUT / 2 + 0.002
    return obj(name, pos=[x, y, DOOR_FACE - HANDLE_OUT], children=[
        obj("Bar", "roundedbox", [0.026, length, 0.026], material=mat(STEEL, 0.85, 0.75), radius=0.011, segments=3),
        obj("PostTop", "box", post, pos=[0, length / 2 - 0.025, post_z], material=mat(GREY, 0.6, 0.5)),
        obj("PostBottom", "box", post, pos=[0, -length / 2 + 0.025, post_z], material=mat(GREY, 0.6, 0.5)),
    ])


def hinge(name, y):
    return obj(name, "roundedbox", [0.03, 0.05, 0.05], pos=[0.342, y, FRONT - 0.02], material=mat(GREY, 0.7, 0.55),
               radius=0.008, segments=2)


def coil():
    rows = []
    for i in range(9):
        rows.append(obj(f"Tube{i}", "cylinder", pos=[0, 0.62 + i * 0.1, BACK + 0.035], rot=[0, 0, 90],
                        material=mat(DARK, 0.3, 0.35), radius=0.006, height=0.54, segments=8))
    for k, x in enumerate([-0.2, 0, 0.2]):
        rows.append(obj(f"Rail{k}", "box", [0.012, 0.86, 0.008], pos=[x, 1.02, BACK + 0.028],
                        material=mat(DARK, 0.3, 0.35)))
    return obj("CondenserCoil", children=rows)


freezer_door = obj("FreezerDoor", pos=[0.35, 0, FRONT], children=[
    obj("Panel", "roundedbox", [0.7, 0.47, 0.05], pos=[-0.35, 1.5, -0.025], material=mat(WHITE, 0.05, 0.7),
        radius=0.012, segments=3),
    obj("Gasket", "box", [0.68, 0.45, 0.006], pos=[-0.35, 1.5, 0.003], material=mat(DARK, 0.0, 0.2)),
    obj("Badge", "roundedbox", [0.11, 0.022, 0.004], pos=[-0.35, 1.36, -0.052], material=mat(STEEL, 0.9, 0.8),
        radius=0.004, segments=2),
    handle("Handle", -0.65, 1.4, 0.22),
])

# The worn door: its front is a skin with the worn texture, on the rust-surface layer, polished and then painted.
door_skin = obj("Skin", "quad", [0.67, 1.05], pos=[-0.35, 0.69, -0.0505], layer=10,
                material=mat([1, 1, 1, 1], 1.0, 0.9, texture="Textures/WornDoor",
                             textures={"_MetallicGlossMap": "Textures/WornDoorGloss"}),
                collider={"type": "mesh"})
fridge_door = obj("FridgeDoor", pos=[0.35, 0, FRONT], children=[
    obj("Panel", "roundedbox", [0.7, 1.09, 0.05], pos=[-0.35, 0.69, -0.025], material=mat(WHITE, 0.05, 0.7),
        radius=0.012, segments=3),
    obj("Gasket", "box", [0.68, 1.07, 0.006], pos=[-0.35, 0.69, 0.003], material=mat(DARK, 0.0, 0.2)),
    door_skin,
    handle("Handle", -0.65, 1.08, 0.34),
])

# The body is the tree's root, which no step works: it has no camera pose of its own, the game view
# is framed from the model's box when it loads.
body = obj("Body", components=[{"type": "FixedPart", "fields": {"partType": "None"}}],
           children=[
               obj("CabinetUpper", "roundedbox", [0.7, 1.36, 0.6], pos=[0, 1.06, 0.025], material=mat(WHITE, 0.05, 0.6),
                   radius=0.015, segments=3),
               obj("CabinetLower", "box", [0.7, 0.3, 0.36], pos=[0, 0.23, -0.095], material=mat(WHITE, 0.05, 0.6)),
               obj("SideLeft", "box", [0.012, 0.3, 0.25], pos=[-0.344, 0.23, 0.2], material=mat(WHITE, 0.05, 0.6)),
               obj("SideRight", "box", [0.012, 0.3, 0.25], pos=[0.344, 0.23, 0.2], material=mat(WHITE, 0.05, 0.6)),
               obj("Floor", "box", [0.68, 0.012, 0.25], pos=[0, 0.085, 0.2], material=mat(GREY, 0.3, 0.4)),
               obj("Plinth", "box", [0.68, 0.08, 0.56], pos=[0, 0.04, 0.0], material=mat(DARK, 0.1, 0.3)),
               obj("TopCap", "roundedbox", [0.7, 0.02, 0.6], pos=[0, 1.75, 0.025], material=mat(CLEAR_GREY, 0.2, 0.5),
                   radius=0.008, segments=2),
               obj("DoorGap", "box", [0.7, 0.012, 0.01], pos=[0, 1.258, FRONT - 0.002], material=mat(DARK, 0.0, 0.2)),
               freezer_door,
               fridge_door,
               hinge("HingeTop", 1.72), hinge("HingeMiddle", 1.258), hinge("HingeBottom", 0.15),
               obj("FootL", "cylinder", pos=[-0.3, 0.012, -0.24], material=mat(DARK, 0.1, 0.3), radius=0.02,
                   height=0.024, segments=12),
               obj("FootR", "cylinder", pos=[0.3, 0.012, -0.24], material=mat(DARK, 0.1, 0.3), radius=0.02,
                   height=0.024, segments=12),
               coil(),
               obj("Label", "box", [0.14, 0.09, 0.002], pos=[0.18, 1.55, BACK + 0.001], material=mat([0.96, 0.96, 0.9, 1], 0, 0.3)),
               obj("PowerCord", "cylinder", pos=[-0.25, 0.5, BACK + 0.02], rot=[0, 0, 25], material=mat(DARK, 0.05, 0.4),
                   radius=0.006, height=0.3, segments=8),
           ])

# ---- Control panel above the freezer door: four push buttons, two of which break ---------

PANEL_Y = 1.69
button_xs = [-0.105, -0.035, 0.035, 0.105]
LED = [[0.2, 0.8, 1.0, 1], [0.3, 1.0, 0.4, 1], [1.0, 0.75, 0.2, 1], [0.9, 0.3, 0.3, 1]]


def push_button(name, x, bad):
    pos = [x, PANEL_Y - (0.003 if bad else 0), FRONT - 0.062]
    kids = [obj("Face", "box", [0.03, 0.008, 0.002], pos=[0, 0, -0.011], material=mat(LED[button_xs.index(x)], 0.0, 0.6))]
    if bad:
        kids.append(obj("Crack", "box", [0.004, 0.034, 0.002], pos=[0.008, 0, -0.0112], rot=[0, 0, 30],
                        material=mat(DARK, 0.0, 0.2)))
    return obj(name, "roundedbox", [0.05, 0.036, 0.02], pos=pos, rot=[0, 0, 5] if bad else None,
               material=mat([0.22, 0.23, 0.26, 1] if not bad else [0.3, 0.28, 0.26, 1], 0.1, 0.6), radius=0.006,
               segments=2, collider=None if bad else {"type": "box", "size": [0.05, 0.036, 0.02]}, children=kids)


panel_children = [
    obj("Plate", "roundedbox", [0.32, 0.07, 0.012], pos=[0, PANEL_Y, FRONT - 0.056], material=mat([0.1, 0.11, 0.13, 1], 0.2, 0.7),
        radius=0.006, segments=2),
    obj("Display", "box", [0.06, 0.024, 0.002], pos=[0.0, PANEL_Y + 0.028, FRONT - 0.063], material=mat([0.1, 0.5, 0.8, 1], 0, 0.8)),
]
for i, x in enumerate(button_xs):
    panel_children.append(push_button(f"Good{i}", x, False))
    panel_children.append(push_button(f"Bad{i}", x, True))
button_panel = obj("ButtonPanel", children=panel_children, components=[{"type": "PushButtonPanel", "fields": dict(
    partType="Part06", currPartIconType="buttonClamp", toolId=3,
    goodBtns=[f"ButtonPanel/Good{i}" for i in range(4)], badBtns=[f"ButtonPanel/Bad{i}" for i in range(4)],
    goodBtnColliders=[f"ButtonPanel/Good{i}" for i in range(4)],
    toolPosition=[-0.62, 1.6, -0.16], toolEuler=[0, 90, 0], toolScale=[0.45, 0.45, 0.45], uiScale=[1.6, 1.6, 1.6],
    toolMoveMinScreenPos=[60, 150], toolMoveMaxScreenPos=[670, 1060],
    # From a little above and back: the panel sits mid-screen, clear of both
    # the icon row and the tool tray on a 3:4 tablet, with the cabinet's top edge above it.
    **pose([-1.3, 1.78, 0], [5, 90, 0], [0, 90, 0]))}])

# ---- The condenser grille in the plinth: dust to brush off --------------------------------

slats = [obj(f"Slat{i}", "box", [0.5, 0.006, 0.01], pos=[0, -0.021 + i * 0.014, 0], material=mat(DARK, 0.2, 0.4))
         for i in range(4)]
dust = [obj(f"Dust{i}", "cylinder", pos=p, rot=[90, 0, 0], material=mat([0.5, 0.45, 0.38, 1], 0.0, 0.1, shader="Transparent"),
            radius=r, height=0.002, segments=20) for i, (p, r) in enumerate([([-0.16, 0.0, -0.012], 0.032),
                                                                             ([0.02, 0.004, -0.012], 0.036),
                                                                             ([0.18, -0.004, -0.012], 0.028)])]
grille = obj("Grille", pos=[0, 0.05, FRONT - 0.005], children=[
    obj("Frame", "roundedbox", [0.56, 0.07, 0.012], material=mat([0.2, 0.21, 0.23, 1], 0.2, 0.45), radius=0.004, segments=2),
] + slats + dust, components=[{"type": "ClearDust", "fields": dict(
    partType="Part03", toolId=4, currPartIconType="brush", toolPos=[-0.2, 0.12, -0.62], toolEul=[0, 0, 0], toolScale=0.5,
    dustArr=[{"dustTrans": f"Grille/Dust{i}"} for i in range(3)],
    toolMoveMinScreenPos=[60, 200], toolMoveMaxScreenPos=[660, 1080],
    **pose([0, 0.55, -1.6], [17, 0, 0]))}])

# ---- At the back: the cover over the compressor, held by two screws -----------------------


def screw(name, x, y):
    return kit_screw(name, [x, y, BACK + 0.02], [x * 2.5, y + 0.6, BACK + 0.5], 0.011, 0.006, (0.016, 0.003, 0.0036),
                     (-0.013, 0.005, 0.02), DARK)


BACK_POSE = pose([0, 0.62, 1.94], [14, 180, 0])
# The cover goes back on with the cabinet still turned round from the compressor: its back faces the
# front then, so the camera looks at it from there, a little to the side where the cover waits.
BACK_POSE.update(onCloseCameraPos=[0.15, 0.66, -2.1], onCloseCameraEul=[14, 0, 0])
vents = [obj(f"Vent{i}", "box", [0.34, 0.012, 0.003], pos=[0, 0.05 - i * 0.028, 0.009], material=mat(DARK, 0.1, 0.3))
         for i in range(4)]
back_cover = obj("BackCover", pos=[0, 0.24, BACK + 0.008], collider={"type": "box", "size": [0.66, 0.3, 0.02]}, children=[
    obj("Sheet", "box", [0.66, 0.3, 0.012], material=mat([0.55, 0.57, 0.6, 1], 0.55, 0.45, texture="Textures/BrushedMetal")),
] + vents, components=[{"type": "DragMoveCap", "fields": dict(
    partType="Part01", moveDir=[-1, 0, 0], realMoveDir=[-1, 0, 0], dragAwayOffset=0.25, moveAwayOffset=1.5, isSetLayer=False,
    currPartIconType="washMachineCap", **BACK_POSE)}])


# The back faces away from the light: the compressor is swapped with the cabinet turned round to it, seen from
# far enough back that the bay and the cabinet's lower corner frame it.
COMPRESSOR_POSE = pose([-0.1, 0.8, -1.75], [21, 0, 0], [0, 180, 0])


def compressor(name, rusty):
    shell = [0.3, 0.26, 0.22, 1] if rusty else [0.16, 0.18, 0.2, 1]
    kids = [
        obj("Shell", "capsule", pos=[0, 0.0, 0], material=mat(shell, 0.4 if not rusty else 0.1, 0.55 if not rusty else 0.2),
            radius=0.085, height=0.22, segments=20),
        obj("Base", "box", [0.22, 0.015, 0.16], pos=[0, -0.105, 0], material=mat(DARK, 0.3, 0.3)),
        obj("Suction", "cylinder", pos=[0.06, 0.08, 0.05], rot=[0, 0, -30], material=mat([0.75, 0.45, 0.25, 1], 0.85, 0.6),
            radius=0.008, height=0.12, segments=10),
        obj("Discharge", "cylinder", pos=[-0.06, 0.08, 0.05], rot=[0, 0, 30], material=mat([0.75, 0.45, 0.25, 1], 0.85, 0.6),
            radius=0.008, height=0.12, segments=10),
        obj("Terminal", "box", [0.05, 0.04, 0.02], pos=[0, 0.0, 0.09], material=mat(DARK, 0.1, 0.4)),
    ]
    if rusty:
        kids.append(obj("RustPatch", "sphere", pos=[-0.04, -0.02, 0.07], material=mat([0.5, 0.26, 0.1, 1], 0.0, 0.1),
                        radius=0.035, segments=12))
        kids.append(obj("OilStain", "cylinder", pos=[0.03, -0.095, 0.0], material=mat([0.05, 0.04, 0.03, 1], 0.2, 0.9),
                        radius=0.07, height=0.003, segments=16))
    return obj(name, pos=[0, 0, 0], children=kids, collider={"type": "box", "center": [0, 0, 0], "size": [0.2, 0.24, 0.2]})


comp = obj("Compressor", pos=[0.12, 0.2, 0.2], children=[compressor("Bad", True), compressor("Good", False)],
           components=[{"type": "DragDisplaceItem", "fields": dict(
               partType="Part02", currPartIconType="compressor", goodItem="Compressor/Good", badItem="Compressor/Bad",
               goodItemCollider="Compressor/Good", badItemCollider="Compressor/Bad", uiScale=[0.5, 0.5, 0.5],
               resetDistance=0.08, **COMPRESSOR_POSE)}])

# ---- The worn door's two steps -------------------------------------------------------------

DOOR = "Body/FridgeDoor/Skin"
# Far enough back that the whole door sits between the icon row and the colour face on a 3:4 tablet,
# and the control panel clears the icon row on a 9:16 phone.
DOOR_POSE = pose([0, 0.76, -4.12], [0, 0, 0])
common = dict(itemRendererArr=[DOOR], itemColliderArr=[DOOR], polishingToolID=6, paintingToolID=7,
              oriScreenPos=[360, 640, 0], screenPosMinX=60, screenPosMaxX=660, screenPosMinY=250, screenPosMaxY=1090,
              rotateSpeedData=0.04, normalTexture="Textures/DoorEnamel", normalMetallicTex="Textures/DoorGloss",
              pointCount=65536, radius=30, rangeRadius=3, paintRadius=20, paintRangeRadius=5,
              polisherPos=[0.1, 0.55, -0.7], polisherEul=[0, 180, 0], polisherToolScale=1.2,
              painterPos=[0.12, 0.5, -1.25], painterEul=[0, 180, 0], painterToolScale=1.4,
              # The gun looks along the camera's ray through its screen point, so the spray lands under it.
              paintEulXMin=-15.8, paintEulXMax=18.1, paintEulYMin=167.7, paintEulYMax=192.3, paintEulZMin=-6, paintEulZMax=6)
polish_part = obj("DoorPolish", components=[{"type": "PolishingPaint", "fields": dict(
    partType="Part04", currPartIconType="polishing", stateType="polishing", **common, **DOOR_POSE)}])
paint_part = obj("DoorPaint", components=[{"type": "PolishingPaint", "fields": dict(
    partType="Part05", currPartIconType="painter", stateType="SelectColor", polishingItem="DoorPolish", **common,
    **DOOR_POSE)}])

# ---- The appliance ------------------------------------------------------------------------

nodes = [(6000, "Body", []), (6011, "BackCover", ["Screws/ScrewL", "Screws/ScrewR"]), (6012, "Compressor", []),
         (6013, "Grille", []), (6014, "DoorPolish", []), (6015, "DoorPaint", []), (6016, "ButtonPanel", [])]
tree = [(6000, 5), (6011, 1), (6012, 0), (6013, 0), (6014, 0), (6015, 0), (6016, 0)]
CABINET = ["Body/CabinetUpper", "Body/CabinetLower", "Body/SideLeft", "Body/SideRight", "Body/FreezerDoor/Panel",
           "Body/FridgeDoor/Panel"]

root = {
    "name": "Refrigerator",
    "components": [
        {"type": "Group", "fields": {
            # The alternative look: a mint cabinet; the bonus look: gold but for the painted door.
            "changeColorRenderer": CABINET,
            "changeToColor": [0.7, 0.87, 0.82, 1],
            "normalColor": WHITE,
            "unChangeColorPartType": ["Part04", "Part05"],
            "bonusRenderer": [{"renderer": r, "bonusMaterial": "Appliance/Materials/BonusGold"} for r in CABINET[:-1]],
            # The polishing step comes before the painting step: a painting part prepares its canvas after it.
            "partNodeDicArr": [{"key": k, "value": {"mPart": p, "onOffList": f}} for k, p, f in nodes],
            "partNodeStringDicArr": [{"partNodeID": k, "childCount": c} for k, c in tree],
            "applianceBase": "."}},
        {"type": "Refrigerator", "fields": {"animator": "."}},
        {"type": "Animator", "enabled": False, "fields": {"controller": "Appliance/RefrigeratorSuccess.controller"}},
    ],
    "children": [body, obj("Screws", children=[screw("ScrewL", -0.29, 0.36), screw("ScrewR", 0.29, 0.36)]), back_cover, comp,
                 grille, polish_part, paint_part, button_panel],
}

controller = success_controller(2.0, [
    {"path": "", "property": "scale.y", "keys": [[0.0, 1.0], [0.12, 0.93], [0.3, 1.05], [0.46, 0.98], [0.6, 1.0]]},
    {"path": "Body/FreezerDoor", "property": "rotation.y", "keys": [[0.0, 0], [0.5, 0], [0.9, -38], [1.3, -38], [1.7, 0]]},
    {"path": "Body/FridgeDoor", "property": "rotation.y", "keys": [[0.0, 0], [0.6, 0], [1.0, -30], [1.4, -30], [1.8, 0]]},
    {"path": "ButtonPanel/Display", "property": "active", "keys": [[0.0, 1], [0.2, 0], [0.35, 1], [0.5, 0], [0.65, 1]]},
])

write_appliance("Refrigerator", root, controller)
