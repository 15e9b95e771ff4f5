#!/usr/bin/env python3
"""Writes the store screen's layout, content/Screen/StoreUI.json.

The layout is for the 720 x 1280 reference screen: the title bar at the top,
the 3D model's spot in the middle (it grows on taller screens), and the bottom
panel with the page tabs, the 4 x 2 grid, the unlock and the video buttons.

    tools/make_store_screen.py [OUT]   (default: content/Screen/StoreUI.json)
"""
import json
import os
import sys

UI = 5
FONT = "DejaVuSans-Bold"


def rect(amin, amax, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
                                                "pivot": list(pivot), "anchoredPosition": list(pos),
                                                "sizeDelta": list(size)}}


def centred(pos, size, anchor=(0.5, 0.5)):
    return rect(anchor, anchor, pos, size)


def image(sprite, color, sliced=False, raycast=False):
    return {"type": "Image", "fields": {"color": list(color), "raycastTarget": raycast, "sprite": sprite,
                                        "type": "Sliced" if sliced else "Simple", "fillMethod": "Horizontal",
                                        "fillOrigin": 0, "fillClockwise": True, "fillAmount": 1.0,
                                        "preserveAspect": False, "fillCenter": True}}


def text(value, size, color=(1, 1, 1, 1), outline=True):
    return {"type": "Text", "fields": {"color": list(color), "raycastTarget": False, "text": value, "font": FONT,
                                       "fontSize": size, "alignment": "MiddleCenter", "wrap": False,
                                       "truncate": False, "lineSpacing": 1.0, "outline": outline,
                                       "outlineColor": [0.0, 0.0, 0.0, 0.3], "outlineDistance": [2.0, -2.0]}}


def listener(sound=True, id=0):
    return {"type": "ButtonListener", "fields": {"id": id, "playSound": sound}}


def button(disabled=(1, 1, 1, 1)):
    return {"type": "Button", "fields": {"interactable": True, "normalColor": [1, 1, 1, 1],
                                         "pressedColor": [0.82, 0.82, 0.82, 1], "disabledColor": list(disabled)}}


def node(name, comps, children=(), active=True):
    n = {"name": name, "layer": UI, "components": list(comps)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


# Bottom panel height (from the screen's bottom edge) and the title bar's.
PANEL = 700
TOP = 210
CELL = 150

cell_template = node("ItemTemplate", [
    centred((0, 0), (CELL, CELL)),
    image("UI/Panel", (0.93, 0.95, 0.98, 1), sliced=True, raycast=True),
    listener(),
    button(),
    {"type": "StoreItem", "fields": {
        "bgImage": "ItemTemplate", "selectMark": "ItemTemplate/SelectMark", "colorImage": "ItemTemplate/ColorImage",
        "buttonListner": "ItemTemplate", "itemImage": "ItemTemplate/ItemImage", "lockItem": "ItemTemplate/Lock",
        "button": "ItemTemplate"}},
], [
    node("ColorImage", [centred((0, 0), (104, 104)), image("UI/Circle", (1, 1, 1, 1))], [
        node("Shine", [centred((-18, 20), (34, 34)), image("UI/Circle", (1, 1, 1, 0.35))]),
    ]),
    node("ItemImage", [centred((0, 0), (112, 112)), image("UI/Skin101", (1, 1, 1, 1))]),
    node("Lock", [rect((0, 0), (1, 1), (0, 0), (0, 0)), image("UI/Panel", (0.12, 0.16, 0.24, 0.55), sliced=True)], [
        node("Icon", [centred((0, 0), (70, 70)), image("UI/Lock", (1, 1, 1, 1))]),
    ]),
    node("SelectMark", [rect((0, 0), (1, 1), (0, 0), (0, 0))], [
        node("Badge", [centred((0, 0), (50, 50), anchor=(1, 1)), image("UI/Circle", (1, 1, 1, 1))], [
            node("Tick", [centred((0, 0), (40, 40)), image("UI/Tick", (1, 1, 1, 1))]),
        ]),
    ], active=False),
], active=False)


def tab(name, caption, x):
    return node(name, [centred((x, PANEL - 30), (320, 84), anchor=(0.5, 0)),
                       image("UI/Button", (0.86, 0.89, 0.93, 1), sliced=True, raycast=True), listener()], [
        node("Caption", [centred((0, 3), (300, 60)), text(caption, 32, outline=False)]),
    ])


unlock_btn = node("UnlockBtn", [centred((-170, 0), (300, 120)),
                                image("UI/Button", (0.30, 0.78, 0.36, 1), sliced=True, raycast=True),
                                listener(sound=False), button()], [
    node("Caption", [centred((0, 26), (280, 40)), text("UNLOCK RANDOM", 26)]),
    node("Coin", [centred((-48, -20), (52, 52)), image("UI/Coin", (1, 1, 1, 1))]),
    node("Price", [centred((26, -20), (130, 52)), text("600", 40)]),
])

ad_btn_item = node("AdBtnItem", [centred((170, 0), (300, 120))], [
    node("AdBtn", [centred((0, 0), (300, 120)), image("UI/Button", (0.98, 0.58, 0.16, 1), sliced=True, raycast=True),
                   listener(sound=True),
                   {"type": "ButtonBlink", "fields": {
                       "mTrans": "BottomPanel/BtnRow/AdBtnItem/AdBtn",
                       "lightItem": "BottomPanel/BtnRow/AdBtnItem/AdBtn/Shine",
                       "adBtn": "BottomPanel/BtnRow/AdBtnItem",
                       "curve": {"keys": [{"time": 0.0, "value": 0.0, "inTangent": 0.0, "outTangent": 2.0},
                                          {"time": 0.5, "value": 1.0, "inTangent": 2.0, "outTangent": 0.0},
                                          {"time": 1.0, "value": 1.0, "inTangent": 0.0, "outTangent": 0.0}]},
                       "curve1": {"keys": [{"time": 0.0, "value": 0.0, "inTangent": 0.0, "outTangent": 0.0},
                                           {"time": 0.5, "value": 1.0, "inTangent": 0.0, "outTangent": 0.0},
                                           {"time": 1.0, "value": 0.0, "inTangent": 0.0, "outTangent": 0.0}]},
                       "duration": 2.0}}], [
        node("Shine", [centred((0, 0), (60, 120)),
                       {"type": "BlinkShine", "fields": {"color": [1.0, 1.0, 1.0, 0.55], "raycastTarget": False,
                                                         "slant": 0.35, "inset": [30.0, 8.0]}}]),
        node("Play", [centred((-96, 0), (60, 60)), image("UI/Play", (1, 1, 1, 1))]),
        node("Coin", [centred((-24, 18), (44, 44)), image("UI/Coin", (1, 1, 1, 1))]),
        node("Reward", [centred((52, 18), (120, 50)), text("+300", 38)]),
        node("Caption", [centred((20, -28), (200, 36)), text("FREE COINS", 24)]),
        node("Loading", [rect((0, 0), (1, 1), (0, 0), (0, 0)), image("UI/Button", (0.2, 0.2, 0.25, 0.65), sliced=True)], [
            node("Dots", [centred((0, 4), (150, 56)), text("...", 34, outline=False)]),
        ], active=False),
    ]),
])

ad_reward = node("AdRewardItem", [centred((170, 120), (200, 76)), image("UI/Pill", (1.0, 0.86, 0.3, 1), sliced=True)], [
    node("Coin", [centred((-52, 0), (56, 56)), image("UI/Coin", (1, 1, 1, 1))]),
    node("Count", [centred((24, 0), (120, 56)), text("+300", 40)]),
])

screen = node("StoreUI", [
    rect((0, 0), (1, 1), (0, 0), (0, 0)),
    {"type": "StoreUI", "fields": {
        "isHideOthers": True,
        "adLoadItem": "BottomPanel/BtnRow/AdBtnItem/AdBtn/Loading",
        "storeItemPrefab": "ItemTemplate",
        "storeItemRoot": "BottomPanel/ItemRoot",
        "screwDriverTittle": "BottomPanel/ScrewDriverTab/Caption",
        "colorTittle": "BottomPanel/ColorTab/Caption",
        "screwDriverOptionImage": "BottomPanel/ScrewDriverTab",
        "colorOptionImage": "BottomPanel/ColorTab",
        "screwDriverOptionBtn": "BottomPanel/ScrewDriverTab",
        "colorOptionBtn": "BottomPanel/ColorTab",
        "backBtn": "BackBtnItem/BackBtn",
        "unlockBtn": "BottomPanel/BtnRow/UnlockBtn",
        "adBtn": "BottomPanel/BtnRow/AdBtnItem/AdBtn",
        "unlockBtnBg": "BottomPanel/BtnRow/UnlockBtn",
        "unlockBtnMoney": "BottomPanel/BtnRow/UnlockBtn/Coin",
        "unlockMoneyText": "BottomPanel/BtnRow/UnlockBtn/Price",
        "unlockBtnScr": "BottomPanel/BtnRow/UnlockBtn",
        "adBtnBlink": "BottomPanel/BtnRow/AdBtnItem/AdBtn",
        "adRewardItem": "BottomPanel/BtnRow/AdRewardItem",
        "modelSpot": "ModelSpot"}},
    # Wide screens: laid out on a taller canvas and scaled down, so the panel and the spot keep their room.
    {"type": "FitExpand", "fields": {}},
    {"type": "FitStoreUI", "fields": {
        "itemsGrid": "BottomPanel/ItemRoot", "columnCount": 4,
        "unlockBtnTrans": "BottomPanel/BtnRow/UnlockBtn", "adBtnTrans": "BottomPanel/BtnRow/AdBtnItem"}},
], [
    node("Bg", [rect((0, 0), (1, 1), (0, 0), (0, 0)), image("", (0.45, 0.66, 0.86, 1), raycast=True)]),
    node("ModelSpot", [rect((0, 0), (1, 1), (0, (PANEL - TOP) / 2), (-120, -(PANEL + TOP)))], [
        node("Rays", [centred((0, 0), (640, 640)), image("UI/Rays", (1, 1, 1, 0.22)),
                      {"type": "RotateItem", "fields": {"rotateSpeed": 12.0, "dir": [0, 0, 1]}}]),
        node("Glow", [centred((0, 0), (520, 520)), image("UI/Glow", (1, 1, 1, 0.55))]),
    ]),
    node("Title", [centred((0, -165), (400, 70), anchor=(0.5, 1)), text("STORE", 54)]),
    node("BottomPanel", [rect((0, 0), (1, 0), (0, -40), (0, PANEL + 40), pivot=(0.5, 0)),
                         image("UI/Panel", (0.97, 0.98, 1.0, 1), sliced=True, raycast=True)], [
        tab("ScrewDriverTab", "SCREWDRIVERS", -165),
        tab("ColorTab", "COLORS", 165),
        node("ItemRoot", [centred((0, 440), (680, 2 * CELL + 20), anchor=(0.5, 0)),
                          {"type": "GridLayoutGroup", "fields": {
                              "cellSize": [CELL, CELL], "spacing": [18, 20], "constraint": "FixedColumnCount",
                              "constraintCount": 4, "childAlignment": "MiddleCenter"}}]),
        node("BtnRow", [centred((0, 190), (720, 130), anchor=(0.5, 0))], [unlock_btn, ad_btn_item, ad_reward]),
    ]),
    node("BackBtnItem", [centred((80, -80), (110, 90), anchor=(0, 1))], [
        node("BackBtn", [centred((0, 0), (110, 90)), image("UI/Button", (0.98, 0.58, 0.16, 1), sliced=True, raycast=True),
                         listener()], [
            node("Icon", [centred((0, 0), (56, 56)), image("UI/ArrowLeft", (1, 1, 1, 1))]),
        ]),
    ]),
    cell_template,
])

if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Screen", "StoreUI.json")
    with open(out, "w") as f:
        json.dump(screen, f, indent=2)
        f.write("\n")
