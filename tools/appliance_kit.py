"""The building blocks the appliance model scripts share: materials, objects,
camera poses, a back-cover screw, the success controller and the writer of
content/Appliance/<Name>.json and <Name>Success.controller."""
import json
import os

STEEL = [0.72, 0.74, 0.77, 1]


def mat(color, metal=0.05, gloss=0.6, shader=None, texture=None, textures=None):
    m = {"color": color, "floats": {"_Metallic": metal, "_Glossiness": gloss}}
    if shader:
        m["shader"] = shader
    if texture:
        m["texture"] = texture
    if textures:
        m["textures"] = textures
    return m


def obj(name, prim=None, size=None, pos=None, rot=None, scale=None, material=None, children=None, components=None,
        collider=None, layer=None, **mesh):
    o = {"name": name}
    t = {}
    if pos is not None:
        t["position"] = pos
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if layer is not None:
        o["layer"] = layer
    if prim:
        m = {"primitive": prim}
        if size is not None:
            m["size"] = size
        m.update(mesh)
        o["mesh"] = m
    if material:
        o["material"] = material
    if collider:
        o["collider"] = collider
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def pose(cam, eul, group_eul=None):
    f = {"cameraPos": cam, "cameraEul": eul, "onCloseCameraPos": cam, "onCloseCameraEul": eul}
    f["GroupEul"] = group_eul if group_eul else [0, 0, 0]
    f["GroupPos"] = [0, 0, 0]
    return f


def screw(name, pos, move_away, radius, height, slot, thread, slot_color):
    """A cross-head screw facing +z (a back cover's): slot is (length, width, y), thread is (y, radius, height)."""
    slot_len, slot_w, slot_y = slot
    thread_y, thread_r, thread_h = thread
    return obj(name, "cylinder", pos=pos, rot=[90, 0, 0], material=mat(STEEL, 0.8, 0.6), radius=radius,
               height=height, segments=16, components=[{"type": "Screw", "fields": {"toolId": 1, "moveAwayPos": move_away}}],
               children=[
                   obj("SlotA", "box", [slot_len, 0.002, slot_w], pos=[0, slot_y, 0], material=mat(slot_color, 0.1, 0.5)),
                   obj("SlotB", "box", [slot_w, 0.002, slot_len], pos=[0, slot_y, 0], material=mat(slot_color, 0.1, 0.5)),
                   obj("Thread", "cylinder", pos=[0, thread_y, 0], material=mat(STEEL, 0.7, 0.5), radius=thread_r,
                       height=thread_h, segments=10)])


def success_controller(length, curves):
    """Idle until the Success trigger, then the show's curves once."""
    return {
        "defaultState": "Idle",
        "parameters": [{"name": "Success", "type": "trigger"}],
        "states": [
            {"name": "Idle", "length": 1, "loop": True, "curves": []},
            {"name": "Success", "length": length, "curves": curves},
        ],
        "transitions": [{"from": "*", "to": "Success", "conditions": [{"parameter": "Success", "mode": "if"}]}],
    }


def write_appliance(name, root, controller):
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Appliance")
    for file, data in ((name + ".json", root), (name + "Success.controller", controller)):
        with open(os.path.join(out, file), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
