#!/usr/bin/env python3
"""Writes content/prefabs/Hud.prefab.json: the gameplay HUD (GpUiManager) with its controls, bars,
counters, the fade and glow overlays, the cut-scene skip button, the gameplay dialogs and the
loading overlays. Laid out for a landscape phone at the 1280x720 reference: the stick bottom
left, the action buttons bottom right within thumb reach, health and timer at the top, pause top
right. Every action button also answers a key and a gamepad button, shown on the button."""
import json

import generated
import pathlib
from ui_parts import button_component, call, image, label, rect

root = pathlib.Path(__file__).resolve().parents[2]
HUD = "#hud"


def binding(op, arg=None, target=HUD, component="GpUiManager"):
    return call(target, component, op, arg)


def button(name, text, color, anchor, offset, size=(150, 150), click=None, down=None, up=None, key=None, pad=None,
           pid=None, active=True, font=28):
    kids = [label("Label", text, size=(size[0] - 10, 44), offset=(0, -8), font_size=font, bold=True)]
    if key or pad:
        hint = " / ".join(h for h in (key, pad and PAD_NAMES.get(pad, pad.upper())) if h)
        kids.append(label("KeyHint", hint, size=(size[0] - 10, 26), offset=(0, size[1] / 2 - 20), font_size=18,
                          color="#ffffffb0"))
    o = {"name": name, "components": [rect(anchor, size, offset), {"type": "Image", "color": color},
                                      button_component(click, down, up, key, pad)],
         "children": kids}
    if pid:
        o["id"] = pid
    if not active:
        o["active"] = False
    return o


# How the gamepad buttons are written on the HUD.
PAD_NAMES = {"rightshoulder": "RB", "leftshoulder": "LB", "dpup": "D-UP", "dpdown": "D-DOWN", "dpleft": "D-LEFT",
             "dpright": "D-RIGHT", "leftstick": "LS", "rightstick": "RS", "start": "START", "back": "BACK"}

BR = (1, 1)  # bottom-right corner anchor
BL = (0, 1)
TL = (0, 0)
TR = (1, 0)
TOP = (0.5, 0)


def combo(move):
    return binding("PunchAnim", move, target="/character", component="animController")


def robot_buttons():
    big, mid = (150, 150), (124, 124)
    return [
        button("FlyButton", "FLY", "#2f80edd8", BR, (-110, -290), mid, click=binding("flyButtonPressed"),
               key="F", pad="y", pid="fly", active=False),
        # A blow is the robot's move and its limbs' colliders switched on for it (animController).
        button("PunchButton", "PUNCH", "#e0533cd8", BR, (-120, -120), big,
               click=[binding("PunchButtonPressed"), combo("simplepunch")],
               key="J", pad="x", pid="punch", active=False),
        button("KickButton", "KICK", "#e08a3cd8", BR, (-285, -100), mid,
               click=[binding("KickButtonPressed"), combo("Attack2")],
               key="K", pad="b", pid="kick", active=False),
        button("EquipWeaponButton", "ARMS", "#7d5ce0d8", BR, (-255, -250), mid,
               click=binding("equipWeaponButtonPressed"), key="L", pad="leftshoulder", pid="equip", active=False),
        button("RocketButton", "ROCKET", "#c0392bd8", BR, (-420, -100), mid,
               click=binding("rocketFireButtonPressed", True), key="U", pad="rightshoulder", pid="rocket", active=False),
        button("BombButton", "BOMB", "#8e44add8", BR, (-400, -250), mid,
               click=binding("BombFireButtonPressed", False), key="I", pad="dpup", pid="bomb", active=False),
        # The miniguns: held down they fire after 0.7 s, until let go. The coordinator times the hold.
        button("MiniGunButton", "GUNS", "#b03a2ed8", BR, (-420, -400), mid,
               down=binding("OnFireDown", target="/gpManager", component="GamePlayManager"),
               up=binding("OnFireUp", target="/gpManager", component="GamePlayManager"), key="O", pad="dpright",
               pid="minigun", active=False),
        button("VehicleButton", "RIDE", "#16a085d8", BR, (-110, -430), mid, pid="vehicle", active=False),
    ]


def fps_buttons():
    mid = (124, 124)
    out = [
        button("FireButton", "FIRE", "#e0533cd8", BR, (-120, -120), (150, 150), down=binding("FireButtonPressed", True),
               up=binding("FireButtonPressed", False), key="J", pad="rightshoulder", pid="fire", active=False),
        button("ZoomButton", "AIM", "#2f80edd8", BR, (-285, -100), mid, click=binding("ToggleButtonPressed"),
               key="K", pad="leftshoulder", pid="zoom", active=False),
        button("ReloadButton", "RELOAD", "#e0a030d8", BR, (-255, -250), mid, down=binding("ReloadButtonPressed", True),
               up=binding("ReloadButtonPressed", False), key="R", pad="x", pid="reload", active=False),
        button("GrenadeButton", "GRENADE", "#27ae60d8", BR, (-110, -290), mid, click=binding("GrenadeButtonPressed"),
               key="G", pad="y", pid="grenade", active=False, font=22),
        button("SwitchGunButton", "GUN", "#34495ed8", BR, (-400, -250), mid, click=binding("SwitchGunsPressed"),
               key="Tab", pad="b", pid="switchgun", active=False),
        button("WalkButton", "WALK", "#2c3e50d0", BL, (140, -330), (120, 90), down=binding("WalkButtonPressed", True),
               up=binding("WalkButtonPressed", False), key="T", pad="dpup", pid="walk", active=False, font=24),
        button("SprintButton", "SPRINT", "#2c3e50d0", BL, (280, -330), (120, 90),
               down=binding("SprintButtonPressed", True), up=binding("SprintButtonPressed", False), key="LeftShift",
               pad="leftstick", pid="sprint", active=False, font=22),
        button("HealthPackButton", "+HP", "#27ae60d8", TL, (60, 150), (100, 90), click=binding("HealthPackUsed"),
               key="H", pad="dpleft", pid="healthpack", active=False, font=26),
    ]
    # The stock of packs sits beside its button and shows with it.
    out[-1]["children"].append(label("HealthPacks", "1", size=(60, 40), offset=(80, 0), font_size=26, bold=True,
                                     pid="packs"))
    return out


def stick():
    return {"name": "MoveStick", "id": "stick", "active": False, "components": [
        rect(BL, (300, 300), (190, -190)),
        {"type": "Image", "color": "#ffffff00"},
        {"type": "VirtualJoystick", "base": "#stickbase", "knob": "#stickknob", "radius": 90,
         "channelX": "MoveX", "channelY": "MoveY"}],
        "children": [
            image("StickBase", "#ffffff40", size=(220, 220), pid="stickbase", children=[
                image("StickKnob", "#ffffffa0", size=(100, 100), pid="stickknob")]),
            {"name": "StickRest", "id": "stickrest", "components": [rect(size=(220, 220))]},
        ]}


def look_pad():
    # The right side of the screen turns the robot's camera: a finger dragged there holds an
    # unseen stick whose displacement is the turning rate. The buttons lie above it and keep
    # their own touches.
    return {"name": "LookPad", "id": "lookpad", "active": False, "components": [
        {"type": "UiRect", "anchorMin": [0.45, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Image", "color": "#ffffff00"},
        {"type": "VirtualJoystick", "base": "#lookbase", "radius": 120, "followFinger": True, "channelX": "LookX",
         "channelY": "LookY"}],
        "children": [{"name": "LookBase", "id": "lookbase", "components": [rect(size=(240, 240))]}]}


def bar(name, pid, fill_id, color, anchor, offset, size, caption):
    return image(name, "#00000090", anchor, size, offset, pid=pid, pivot=(0, 0), children=[
        image("Fill", color, stretch=True, pid=fill_id, extra={"fillMethod": "horizontal", "fillAmount": 1}),
        label("Caption", caption, size=(size[0], size[1]), font_size=20, bold=True),
    ])


def shade():
    return image("Shade", "#000000a8", stretch=True)


def dialog(name, pid, title, color, children, size=(720, 460), extra=None):
    comps = [rect(stretch=True)] + (extra or [])
    return {"name": name, "id": pid, "active": False, "components": comps, "children": [
        shade(),
        image("Panel", color, size=size, pid=pid + "panel", children=[
            label("Title", title, size=(size[0] - 40, 70), offset=(0, -size[1] / 2 + 55), font_size=48, bold=True),
        ] + children),
    ]}


def dbutton(name, text, color, offset, target, component, op, key=None, pad=None, size=(200, 80)):
    return button(name, text, color, (0.5, 0.5), offset, size, click=binding(op, target=target, component=component),
                  key=key, pad=pad, font=28)


def level_end(with_next=True, op_owner="#hud"):
    xs = (-220, 0, 220) if with_next else (-115, 115, None)
    out = [
        dbutton("HomeButton", "HOME", "#34495e", (xs[0], 150), op_owner, "LevelEndHandler", "HomeClicked", "Backspace",
                "b"),
        dbutton("RestartButton", "RESTART", "#e0a030", (xs[1], 150), op_owner, "LevelEndHandler", "RestartClicked", "R",
                "x"),
    ]
    if with_next:
        out.append(dbutton("NextButton", "NEXT", "#2f9e44", (xs[2], 150), op_owner, "LevelEndHandler", "NextClicked",
                           "Enter", "a"))
    return out


def stamp(name, pid, text, active=False):
    o = label(name, text, size=(460, 90), offset=(0, 20), font_size=54, bold=True, color="#ff4d4d", pid=pid)
    o["rotation"] = [0, 0, -12]
    o["active"] = active
    return o


def dialogs():
    objective = dialog("objectiveDialogue", "objective", "OBJECTIVE", "#1f3b5cf2", [
        label("ObjectiveText", "", size=(620, 200), offset=(0, -10), font_size=30, pid="objectivetext", wrap=True),
        dbutton("OkButton", "OK", "#2f9e44", (0, 150), "#objective", "ObjectiveDialogueHandler", "OkButtonClicked",
                "Enter", "a"),
    ], extra=[{"type": "ObjectiveDialogueHandler", "objectiveTextField": "#objectivetext"}])
    pause = dialog("pauseDialogue", "pause", "PAUSED", "#2b3f63f2", [
        dbutton("ResumeButton", "RESUME", "#2f9e44", (0, -40), "#pause", "PauseHandler", "ResumeClicked", "Enter",
                "a", size=(300, 80)),
        dbutton("RestartButton", "RESTART", "#e0a030", (-170, 100), "#pause", "PauseHandler", "RestartClicked", "R",
                "x"),
        dbutton("HomeButton", "HOME", "#34495e", (170, 100), "#pause", "PauseHandler", "HomeClicked", "Backspace", "b"),
    ], size=(640, 420), extra=[{"type": "PauseHandler"}])
    complete = dialog("levelCompleteDialogue", "complete", "LEVEL COMPLETE", "#1d4f33f2", [
        label("levelCompleteDia", "The city is safe again.", size=(640, 60), offset=(0, -90), font_size=30,
              pid="completedia"),
        label("levelCompleteDialogue10Dialogue", "Every story mission is done. Well fought, Warden!",
              size=(640, 60), offset=(0, -90), font_size=28, pid="complete10"),
        label("CoinCaption", "Coins", size=(300, 40), offset=(0, -30), font_size=26),
        label("CoinText", "0", size=(300, 60), offset=(0, 20), font_size=44, bold=True, pid="cointext",
              color="#ffd24d"),
        label("CoinReward", "+50", size=(200, 50), offset=(200, 20), font_size=34, bold=True, pid="coinfield",
              color="#ffd24d"),
    ] + level_end())
    failed = dialog("levelFailDialogue", "failed", "LEVEL FAILED", "#5c1f1ff2", [
        stamp("TimeUpStamp", "stamptime", "TIME UP"),
        stamp("DestroyedStamp", "stampdestroyed", "DESTROYED"),
    ] + level_end(with_next=False))
    tutorial = dialog("tutorialEndDialogue", "tutorialend", "TRAINING COMPLETE", "#1d3b4ff2", [
        label("Body", "You are ready for the streets.", size=(640, 60), offset=(0, -90), font_size=30),
        label("CoinText2", "0", size=(300, 60), offset=(0, 0), font_size=44, bold=True, pid="cointext2",
              color="#ffd24d"),
        label("CoinReward2", "+50", size=(200, 50), offset=(200, 0), font_size=34, bold=True, pid="coinfield2",
              color="#ffd24d"),
    ] + level_end())
    # The coin rewards start hidden and are revealed after a moment.
    for d, pid in ((complete, "coinfield"), (tutorial, "coinfield2")):
        for c in d["children"][1]["children"]:
            if c.get("id") == pid:
                c["active"] = False
    return objective, pause, complete, failed, tutorial


def loading(name, pid, text="Loading..."):
    return image(name, "#000000", stretch=True, active=False, pid=pid, children=[
        label("Label", text, size=(600, 80), font_size=40, bold=True)])


# What the skip swaps, by level: its dummy criminals and its camera (every level's own, or the
# group that holds it and the cast that goes with it); and the real criminals of levels 2, 4, 5, 9
# and 10, one entry each in that order, the one the level's number picks.
SKIP_DUMMIES = {2: "l2dummies", 5: "l5dummies", 8: "l8dummies", 10: "l10dummies", 15: "l15dummies"}
SKIP_CAMERAS = {n: {4: "l4cut", 16: "l16cut", 17: "l17cut"}.get(n, "CutSceneCam") for n in range(1, 18)}
SKIP_REAL = [2, 4, 5, 9, 10]


def skip_handler():
    at = lambda n, name: f"/levelHandler/Level{n}/{name}"  # noqa: E731
    return {"type": "CutSceneSkipHandler",
            "dummyCriminals": [at(n, o) for n, o in SKIP_DUMMIES.items()],
            "realcriminal": [at(n, f"l{n}real") for n in SKIP_REAL],
            "cutsceneCam": [at(n, o) for n, o in SKIP_CAMERAS.items()]}


def group(name, pid, children, active=False):
    return {"name": name, "id": pid, "active": active, "components": [rect(stretch=True)], "children": children}


def hud():
    buttons = {b["name"]: b for b in robot_buttons()}
    for b in buttons.values():
        b.pop("active", None)  # the groups carry the visibility; the HUD switches single buttons within
    buttons["VehicleButton"]["active"] = False
    robot = [
        group("RobotButtons", "robotbuttons", [
            buttons["PunchButton"], buttons["KickButton"], buttons["VehicleButton"],
            group("WeaponButtons", "weaponbuttons",
                  [buttons["RocketButton"], buttons["BombButton"], buttons["EquipWeaponButton"],
                   buttons["MiniGunButton"]], active=True),
        ]),
        group("FlyControls", "flycontrols", [buttons["FlyButton"]]),
    ]
    fps = fps_buttons()
    objective, pause, complete, failed, tutorial = dialogs()
    children = [
        image("GlowImage", "#ff202050", stretch=True, active=False, pid="glow",
              extra={"raycastTarget": False}),
        look_pad(),
        stick(),
        bar("HealthBar", "healthbar", "healthfill", "#3ddc6a", TL, (24, 20), (360, 34), "HEALTH"),
        bar("Timer", "timer", "timerfill", "#ffc83a", TOP, (-180, 20), (360, 26), "TIME"),
        image("CriminalCounter", "#00000090", TOP, (150, 46), (0, 82), pid="counter", active=False, children=[
            label("CriminalCount", "0/0", size=(150, 46), font_size=30, bold=True, pid="criminals")]),
        image("LockOnMarker", "#ff3b3b90", size=(90, 90), pid="lockon", active=False),
        label("LockOnLabel", "LOCKED", size=(160, 36), offset=(0, 70), font_size=24, bold=True, pid="lockonlabel",
              color="#ff3b3b") | {"active": False},
        label("BulletsCount", "", size=(200, 40), offset=(-140, 40), anchor=TR, font_size=28, bold=True,
              pid="bullets"),
        button("PauseButton", "II", "#00000090", TR, (-60, 56), (84, 84), click=binding("ShowPauseDialogue"),
               pad="start", pid="pausebutton", font=34, active=False),
        button("PickUpButton", "LIFT", "#2f9e44e0", BR, (-120, -120), (150, 150), click=binding("pickUpButtonPressed"),
               key="P", pad="a", pid="pickup", active=False),
        button("SkipButton", "SKIP >>", "#000000a0", TR, (-120, 160), (200, 70), pid="skip", active=False,
               click={"target": "#skip", "component": "CutSceneSkipHandler", "op": "SkippButtonPressed"},
               key="Enter", pad="a", font=28),
    ] + robot + fps + [
        objective, pause, complete, failed, tutorial,
        image("fadeImage", "#000000", stretch=True, active=False, pid="fade"),
        loading("realLoading", "realloading"),
        loading("dummyLoading", "dummyloading"),
        loading("LoadingScreen", "loadingscreen", "Please wait..."),
    ]
    # The skip button carries its own handler, which swaps the cut scene's cast for the playable
    # one at once (the objects tools/content/make_levels.py writes).
    for c in children:
        if c.get("id") == "skip":
            c["components"].append(skip_handler())
    ids = lambda *names: ["#" + n for n in names]
    manager = {
        "type": "GpUiManager",
        "LoadingScreen": "#loadingscreen", "realLoading": "#realloading", "dummyLoading": "#dummyloading",
        "objectiveDialogue": "#objective", "levelCompleteDialogue": "#complete",
        "levelCompleteDialogue10Dialogue": "#complete10", "levelCompleteDia": "#completedia",
        "pauseDialogue": "#pause", "levelFailDialogue": "#failed", "tutorialEndDialogue": "#tutorialend",
        "coinField": "#coinfield", "coinField2": "#coinfield2", "coinText": "#cointext", "coinText2": "#cointext2",
        "reasonsOfLevelFail": ["#stamptime", "#stampdestroyed"],
        "rocketLauncherButton": "#rocket",
        "commonControls": ids("stick", "robotbuttons", "flycontrols", "healthbar", "timer", "pausebutton", "lookpad"),
        "shootingControls": ids("lockon", "lockonlabel", "counter", "weaponbuttons"),
        "rescueControls": ids("pickup"),
        "fpsControls": ids("stick", "fire", "zoom", "reload", "grenade", "switchgun", "walk", "sprint",
                           "healthpack", "healthbar", "timer", "pausebutton"),
        "AllButtons": ids("fly", "punch", "kick", "equip", "rocket", "bomb", "vehicle"),
        "healthBarFiller": "#healthfill", "timerFiller": "#timerfill", "criminalCount": "#criminals",
        "joyStickPosition": "#stickrest", "joystickBase": "#stickbase", "timeDecreaseAmount": 0.0035,
        "GlowImage": "#glow", "gunSprites": ["gun_rifle", "gun_smg", "gun_pistol"],
        "healthPackButton": "#healthpack", "healthPacksField": "#packs", "bulletsCountTextField": "#bullets",
        "fadeImage": "#fade", "fadeAmount": 0.05, "fadeDelay": 0.02, "touchOverlay": "#stickbase",
    }
    return {"name": "gpUiManager", "id": "hud", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "match": 0.5, "sortOrder": 5},
        manager, {"type": "LevelEndHandler"}], "children": children}


generated.emit("content/prefabs/Hud.prefab.json", {"object": hud()}, __file__)
generated.finish()
