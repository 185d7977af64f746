#!/usr/bin/env python3
"""Writes the start-up scenes (ConsentScene, SplashScene, GamePlay) into content/scenes, built from
the pieces in ui_parts. The scene files are only ever generated: change them here and run this
again (--check compares instead of writing)."""
import generated
from ui_parts import button_component, call, label, obj, rect


def panel(name, color, children=(), size=None, offset=(0, 0), active=True, extra=()):
    comps = [rect(stretch=True) if size is None else rect(size=size, offset=offset),
             {"type": "Image", "color": color}] + list(extra)
    return obj(name, comps, children, active=active)


def button(name, text, color, target, component, op, offset, size=(260, 90)):
    return obj(name, [rect(size=size, offset=offset), {"type": "Image", "color": color},
                      button_component(call(target, component, op))],
               [label("Label", text, size=size, font_size=30, bold=True)])


def canvas(name, children, sort=0, active=True):
    o = {"name": name, "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "match": 0.5,
                                       "sortOrder": sort}], "children": children}
    if not active:
        o["active"] = False
    return o


def write(name, objects):
    generated.emit(f"content/scenes/{name}.scene.json", {"name": name, "objects": objects}, __file__)


# The consent scene: the application's first scene.
write("ConsentScene", [
    {"name": "Consent", "components": [{
        "type": "InitScriptForInitScene", "selectedBrand": 0, "dialog": "/ConsentCanvas/Dialog",
        "bg": "/ConsentCanvas/Dialog", "okButton": "/ConsentCanvas/Dialog/YesButton",
        "privacyButton": "/ConsentCanvas/Dialog/PrivacyButton"}]},
    canvas("ConsentCanvas", [
        panel("Backdrop", "#0d1a2e"),
        label("Title", "STEEL WARDEN", size=(900, 100), offset=(0, -250), font_size=64, bold=True),
        panel("Dialog", "#1f3b5cf0", size=(860, 420), offset=(0, 40), children=[
            label("Heading", "Your privacy", size=(800, 60), offset=(0, -150), font_size=40, bold=True),
            label("Body", "We show adverts to keep the game free. May we use your data to make them fit you?",
                  size=(780, 120), offset=(0, -50), font_size=26),
            button("YesButton", "YES", "#2f9e44", "/Consent", "InitScriptForInitScene", "Yes", (-200, 110)),
            button("NoButton", "NO", "#c0392b", "/Consent", "InitScriptForInitScene", "No", (200, 110)),
            button("PrivacyButton", "Privacy policy", "#34495e", "/Consent", "InitScriptForInitScene",
                   "openPrivacyPolicy", (0, 20), size=(300, 60)),
        ]),
    ]),
])

# The splash scene: the movie, then the loading screen, then the main scene.
write("SplashScene", [
    {"name": "Splash", "components": [{"type": "SplashVideo", "sceneToLoad": "GamePlay",
                                       "loadingScreen": "/SplashCanvas/Loading"}]},
    canvas("SplashCanvas", [
        panel("Loading", "#000000", active=False, children=[
            label("Label", "Loading...", size=(600, 80), offset=(0, 0), font_size=40, bold=True)]),
    ]),
])


gameplay_env = {"name": "Environment", "active": False, "components": [{
    "type": "RenderEnvironment", "skybox": "SkyDay", "ambientSky": "#7d90ad", "ambientEquator": "#75746c",
    "ambientGround": "#4a423c", "fogMode": 1, "fogColor": "#cfe0ee", "fogStart": 40, "fogEnd": 230}],
    "children": [
        {"name": "Sun", "rotation": [48, 35, 0], "components": [
            {"type": "Light", "color": "#fff0d8", "intensity": 0.85, "shadows": True, "shadowStrength": 0.7,
             "shadowDistance": 40, "shadowResolution": 1024}]},
        {"prefab": "City", "name": "City"},  # written by make_city.py
    ]}

write("GamePlay", [
    # First, so that it draws the adverts the scene's first wakes ask for.
    {"prefab": "HouseAds"},
    {"name": "GameManager", "components": [{
        "type": "GameManager",
        "vantor1": ["Mech1Lower", "Mech1Upper"],
        "vantor2": ["Mech2Lower", "Mech2Upper"],
        "vantor3": ["Mech3Lower", "Mech3Upper"],
        "myVantor": "/character", "mainMenu": "/MainMenu",
        "ssDetails": ["/LevelSelection", "/LevelSelectionCamera"],
        "levelHandler": "/levelHandler", "gpManager": "/gpManager", "gpUiManager": "/gpUiManager",
        "Environment": "/Environment", "character": "/character", "npcManager": "/npcManager",
        "mainCam": "/mainCam", "dailyAwardDialogue": "/DailyAward"}]},
    {"name": "DataMaster", "components": [{"type": "DataMaster"}]},
    # The player's left-handed layout mirrors the HUD before it first shows.
    {"name": "HudLayout", "components": [{"type": "LeftHandedLayout", "target": "/gpUiManager"}]},
    {"prefab": "SoundManager"},
    # The front-end screens: tools/content/make_frontend.py.
    {"prefab": "MainMenu", "active": False},
    {"prefab": "LevelSelection"},
    {"prefab": "RobotSelection"},
    # The city behind the menu, seen from a pivot that turns slowly over the streets.
    {"name": "MenuCameraPivot", "position": [0, 0, 0], "components": [{"type": "Turntable", "degreesPerSecond": 3}],
     "children": [{"name": "MenuCamera", "active": False, "position": [0, 95, -215], "rotation": [24, 0, 0],
                   "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 500}]}]},
    {"name": "LevelSelectionCamera", "active": False, "position": [-150, 90, -150], "rotation": [28, 45, 0],
     "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 400}]},
    gameplay_env,
    {"prefab": "LevelHandler", "name": "levelHandler", "active": False,  # tools/content/make_levels.py
     "components": [{"type": "LevelHandler", "skipButton": "/gpUiManager/SkipButton"}]},
    # The robot's follow camera; the lens under it carries the shake, which adds to the following.
    {"name": "mainCam", "active": False, "position": [3, 6.5, -15], "rotation": [14, -8, 0],
     "components": [{"type": "HeroCamera", "target": "/character", "distance": 9, "flyDistance": 13, "height": 2.6,
                     "pitch": 12, "yaw": 160}],
     "children": [{"name": "MainCamera", "tag": "MainCamera", "components": [
         {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 400},
         {"type": "CameraShake"}]},
         # Where the launcher's rockets and bombs fly: at the camera's usual tilt, the ground some 30 m
         # ahead of the robot, so a shot from the shoulder comes down through a standing man on the way.
         {"prefab": "AimPoint", "name": "AimPoint", "position": [0, 4.3, 38.8]}]},
    {"name": "npcManager", "active": False, "components": [{"type": "EnemyManager"}]},
    {"prefab": "Hud", "name": "gpUiManager", "active": False,  # tools/content/make_hud.py
     "components": [{"type": "GpUiManager", "levelSelection": "/LevelSelection"}]},
    {"name": "gpManager", "active": False, "components": [{
        "type": "GamePlayManager", "skipButton": "/gpUiManager/SkipButton", "myPlayer": "/character",
        "myPlayerCam": "/mainCam", "gpUiManager": "/gpUiManager", "levelHandler": "/levelHandler",
        "robotDeathScene": "/RobotDeathScene", "dustParticles": "/LandingDust",
        "miniGunFireHandler": "/character/MinigunAim.L", "miniGunFireHandler2": "/character/MinigunAim.R",
        "rocketLauncherHandler": "/character/LauncherMount/Launcher", "personSwitchingHandler": "/gpManager",
        "robotBattleHandler": "/levelHandler/Level17", "prisonEscapeHandler": "/levelHandler/Level16",
        "playerObj": "/FPSPlayer"},
        # The levels' lying figures are the missions' content (tools/content/level_scenes.py).
        {"type": "PersonSwitchingHandler", "level1LyingPerson": "/levelHandler/Level1/l1hurt",
         "level4LyingPerson": "/levelHandler/Level3/l3woman", "level6LyingPerson": "/levelHandler/Level6/l6hurt",
         "level7LyingPerson": "/levelHandler/Level7/l7hurt", "level8LyingPerson": "/levelHandler/Level9/l9hurt",
         "personInHand": "/character/CarriedPerson"}]},
    {"prefab": "LandingDust", "name": "LandingDust"},
    {"name": "RobotDeathScene", "active": False, "children": [
        {"name": "Wreck", "position": [0, 0.4, 0], "scale": [1.6, 0.8, 1.2], "components": [
            {"type": "MeshRenderer", "mesh": "Box", "materials": ["Mech1Lower"]}]}]},
    # The person the robot hands over to on the levels with an engine-switch spot; it moves with
    # the HUD's stick and looks with its own look pad.
    {"prefab": "FirstPersonPlayer", "name": "FPSPlayer", "active": False,
     "components": [{"type": "InputControl", "joystickValue": "/gpUiManager/MoveStick"},
                    {"type": "PlayerWeapons", "sunLight": "/Environment/Sun"}]},
    {"name": "NPC Manager", "components": [{"type": "NpcRegistry"}]},
    {"prefab": "PlayerRobot", "name": "character", "tag": "Player", "layer": 11, "active": False,
     "rotation": [0, 160, 0], "components": [{"type": "HeroCtrl", "cam": "/mainCam"}]},
    {"name": "DailyAward", "active": False, "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "match": 0.5, "sortOrder": 10},
        {"type": "DailyAwardHandler"}],
     "children": [
        panel("Shade", "#000000a0"),
        panel("Dialog", "#2b3f63f5", size=(700, 380), children=[
            label("Heading", "DAILY REWARD", size=(640, 70), offset=(0, -120), font_size=48, bold=True),
            label("Body", "50 coins for coming back today", size=(640, 60), offset=(0, -30), font_size=30),
            button("ClaimButton", "CLAIM", "#e0a030", "/DailyAward", "DailyAwardHandler", "ClaimAwardClicked",
                   (0, 100)),
        ]),
    ]},
])

generated.finish()
