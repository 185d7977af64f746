#!/usr/bin/env python3
"""Writes the front-end screens of the main scene as prefabs: MainMenu (menu, about, exit panel,
settings, rating prompt, promotion banner), LevelSelection (two pages of level cards), RobotSelection
(the shop's stand with the three robots on a turntable, and its panel) and HouseAds (the desktop
build's own adverts). Laid out for a landscape phone at the 1280x720 reference. Only ever generated:
change them here and run this again (--check compares instead of writing)."""
import generated
import ui_parts
from ui_parts import button_component, call, image, obj, rect

STORY_LEVELS = 10
EXTRA_LEVELS = 7
ROBOT_PRICES = [0, 500, 1000]
ROBOT_NAMES = ["WARDEN", "VANGUARD", "TITAN"]
ROBOT_SKINS = [["Mech1Lower", "Mech1Upper"], ["Mech2Lower", "Mech2Upper"], ["Mech3Lower", "Mech3Upper"]]
RATINGS = {"stamina": [0.5, 0.7, 0.9], "health": [0.55, 0.75, 0.95], "energy": [0.45, 0.7, 0.85],
           "power": [0.5, 0.8, 1.0]}
# The shop's stand stands far below the streets, so its camera sees the robots and nothing else.
STAGE = [0, -400, 0]


def label(*args, **kw):
    # A front-end label never takes a touch meant for the card or button beneath it.
    return ui_parts.label(*args, raycast=False, children=(), **kw)


def button(name, text, color, click, offset=(0, 0), size=(280, 84), anchor=(0.5, 0.5), font=30, pid=None,
           active=True, children=(), down=None, up=None, key=None, label_pid=None):
    kids = [label("Label", text, size=(size[0] - 12, min(size[1] - 8, 60)), font_size=font, bold=True, pid=label_pid)]
    return obj(name, [rect(anchor, size, offset), {"type": "Image", "color": color},
                      button_component(click, down, up, key)], kids + list(children), active=active, pid=pid)


def canvas_components(sort):
    return [{"type": "Canvas", "referenceResolution": [1280, 720], "match": 0.5, "sortOrder": sort}]


def slider(name, pid, handler_op, offset, value=0.5, min_value=0.0, max_value=1.0):
    fill = obj("Fill", [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "size": [0, 0]},
                        {"type": "Image", "color": "#e0a030", "raycastTarget": False}], pid=f"{pid}fill")
    handle = obj("Handle", [{"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [28, 48]},
                            {"type": "Image", "color": "#ffffff", "raycastTarget": False}], pid=f"{pid}handle")
    return obj(name, [rect(size=(360, 36), offset=offset), {"type": "Image", "color": "#0b1626"},
                      {"type": "Slider", "value": value, "minValue": min_value, "maxValue": max_value,
                       "fillRect": f"#{pid}fill", "handleRect": f"#{pid}handle",
                       "onValueChanged": call("#settings", "SettingsHandler", handler_op)}],
               [fill, handle], pid=pid)


def setting_row(title, y, control):
    return [label(title.replace(" ", "") + "Title", title, size=(300, 40), offset=(-330, y), font_size=26), control]


MENU = "#menu"
M = "MainMenuHandler"


def settings_dialog():
    s = "#settings"
    toggle = lambda name, op, pid, x, y: button(name, "", "#34495e", call(s, "SettingsHandler", op), offset=(x, y),
                                                size=(330, 50), font=24, label_pid=pid + "text")
    rows = []
    rows += setting_row("Music", -160, slider("MusicSlider", "music", "MusicSliderValueChanged", (90, -160), 0.4))
    rows += setting_row("Effects", -108, slider("EffectsSlider", "effects", "SoundSliderValueChanged", (90, -108), 0.8))
    rows += setting_row("Render scale", -56, slider("RenderScaleSlider", "scale", "RenderScaleChanged", (90, -56), 1.0,
                                                    0.5, 1.0))
    rows += setting_row("Look speed", -4, slider("LookSensitivitySlider", "look", "LookSensitivityChanged", (90, -4),
                                                 1.0, 0.25, 3.0))
    rows += [toggle("ShadowsButton", "ShadowsClicked", "shadows", -180, 56),
             toggle("FrameCapButton", "FrameCapClicked", "framecap", 180, 56),
             toggle("LookInvertButton", "LookInvertClicked", "invert", -180, 114),
             toggle("LeftHandedButton", "LeftHandedClicked", "lefthanded", 180, 114),
             toggle("ConsentButton", "ConsentClicked", "consent", -180, 172),
             button("SettingsRateButton", "RATE US", "#2f9e44", call(s, "SettingsHandler", "RateUsClicked"),
                    offset=(180, 172), size=(330, 50), font=26)]
    return obj("SettingsDialog", [rect(stretch=True), {"type": "Image", "color": "#000000b0"},
                                  {"type": "SettingsHandler", "musicSlider": "#music", "soundSlider": "#effects",
                                   "renderScaleSlider": "#scale", "lookSensitivitySlider": "#look",
                                   "shadowsText": "#shadowstext", "frameCapText": "#framecaptext",
                                   "lookInvertText": "#inverttext", "leftHandedText": "#lefthandedtext",
                                   "consentText": "#consenttext"}],
               [image("Panel", "#1f3b5cf5", size=(900, 540), offset=(0, -40), children=[
                   label("Heading", "SETTINGS", size=(600, 56), offset=(0, -228), font_size=42, bold=True)] + rows + [
                   button("SettingsBackButton", "BACK", "#c0392b", call(s, "SettingsHandler", "BackButtonClicked"),
                          offset=(0, 232), size=(220, 50), font=26)])],
               active=False, pid="settings")


def main_menu():
    buttons = [
        button("PlayButton", "PLAY", "#2f9e44", call(MENU, M, "PlayButtonClicked"), offset=(0, -40), size=(340, 96),
               font=40),
        button("RobotsButton", "ROBOTS", "#e0a030", call(MENU, M, "RobotsButtonClicked"), offset=(0, 70)),
        button("SettingsButton", "SETTINGS", "#34495e", call(MENU, M, "SettingsClicked"), offset=(-300, 170)),
        button("RateButton", "RATE", "#8e44ad", call(MENU, M, "RateButtonClicked"), offset=(0, 170)),
        button("AboutButton", "ABOUT", "#34495e", call(MENU, M, "AboutUsClicked"), offset=(300, 170)),
        button("TrainingButton", "TRAINING", "#1c7ed6", call(MENU, M, "TutorialClicked"), anchor=(0, 0),
               offset=(130, 60), size=(220, 70), font=28),
        button("ExitButton", "EXIT", "#c0392b", call(MENU, M, "ExitButtonClick"), anchor=(1, 0), offset=(-110, 60),
               size=(180, 70), font=28),
    ]
    about = image("AboutDialog", "#000000b0", stretch=True, active=False, pid="about", children=[
        image("Panel", "#1f3b5cf5", size=(760, 420), children=[
            label("Heading", "ABOUT", size=(600, 60), offset=(0, -150), font_size=44, bold=True),
            label("Body", "Steel Warden: command the city's guardian robot. Rescue the injured, stop the criminals, "
                          "and keep the streets safe.", size=(660, 160), offset=(0, -20), font_size=28, wrap=True),
            button("AboutCloseButton", "OK", "#2f9e44", call(MENU, M, "AboutUsClosed"), offset=(0, 140),
                   size=(200, 64))])])
    exit_panel = image("ExitPanel", "#000000b0", stretch=True, active=False, pid="exit", children=[
        image("Panel", "#1f3b5cf5", size=(640, 300), children=[
            label("Heading", "Leave the city?", size=(560, 60), offset=(0, -70), font_size=40, bold=True),
            button("ExitYesButton", "YES", "#c0392b", call(MENU, M, "onYesBtn"), offset=(-140, 70), size=(220, 70)),
            button("ExitNoButton", "NO", "#2f9e44", call(MENU, M, "onNoBtn"), offset=(140, 70), size=(220, 70))])])
    prompt = image("RateUsPrompt", "#000000b0", stretch=True, active=False, pid="rateus",
                   extra={}, children=[
        image("Panel", "#1f3b5cf5", size=(700, 360), children=[
            label("Heading", "Enjoying Steel Warden?", size=(640, 60), offset=(0, -120), font_size=38, bold=True),
            button("RateNowButton", "RATE NOW", "#2f9e44", call("#rateus", "RateUsHandler", "RateUsClicked"),
                   offset=(-160, 0), size=(280, 70)),
            button("DislikeButton", "NOT REALLY", "#c0392b", call(MENU, "RateUsDialogHandler", "Dislike"),
                   offset=(160, 0), size=(280, 70)),
            button("NotNowButton", "NOT NOW", "#34495e", call("#rateus", "RateUsHandler", "NotNowClicked"),
                   offset=(-160, 110), size=(280, 60), font=26),
            button("NeverButton", "NEVER", "#34495e", call("#rateus", "RateUsHandler", "NeverClicked"),
                   offset=(160, 110), size=(280, 60), font=26)])])
    prompt["components"].append({"type": "RateUsHandler"})
    promo = obj("PromoBanner", [rect((0, 1), (150, 150), (100, -100)), {"type": "Image", "color": "#ffffff00"},
                                {"type": "Button", "onClick": call("#promo", "CustomCrossPromo", "onClick")},
                                {"type": "CustomCrossPromo", "ApplicationPackage": "com.steelwarden.game",
                                 "is3DGame": True}], pid="promo")
    return obj("MainMenu", canvas_components(1) + [
        {"type": "MainMenuHandler", "cameraobj": "/MenuCameraPivot/MenuCamera", "ExitPanel": "#exit", "aboutUsDialogue": "#about",
         "settingsDialogue": "#settings", "levelSelection": "/LevelSelection",
         "levelSelectionCam": "/LevelSelectionCamera", "robotSelection": "/RobotSelection", "city": "/Environment"},
        {"type": "RateUsDialogHandler", "_rateUsDialog": "#rateus"},
        {"type": "BannerLoaderOnMainMenu"}],
        [label("Title", "STEEL WARDEN", size=(1000, 120), offset=(0, -230), font_size=84, bold=True),
         label("Tagline", "Guardian of the city", size=(700, 50), offset=(0, -160), font_size=30, color="#ffe9b0"),
         promo] + buttons + [about, exit_panel, settings_dialog(), prompt],
        pid="menu")


def level_card(n, x, y):
    story = n <= STORY_LEVELS
    click = call("#levels", "LevelSelectionScript", "LevelCardClicked", n)
    card = button(f"LevelCard{n}", "", "#2d6a4f" if story else "#7b2cbf", click, offset=(x, y), size=(200, 150),
                  font=28)
    card["id"] = f"card{n}"
    card["children"] = [
        obj("Lock", [rect(size=(200, 150)), {"type": "Image", "color": "#000000c0"},
                     {"type": "Button", "onClick": call("#levels", "LevelSelectionScript", "LockClicked")}],
            [label("LockLabel", "LOCKED", size=(190, 30), offset=(0, 16), font_size=22, bold=True,
                   color="#ffcf5a")]),
        button("WatchVideo", "VIDEO", "#e0a030", call("#levels", "LevelSelectionScript", "watchVideoToPlay", n),
               offset=(0, 50), size=(150, 40), font=22),
        label("Number", str(n), size=(190, 56), offset=(0, -20), font_size=48, bold=True),
        label("Kind", "STORY" if story else "BATTLE", size=(190, 26), offset=(0, -58), font_size=18,
              color="#ffffffc0"),
    ]
    return card


def level_selection():
    simple = [level_card(n, -460 + 230 * ((n - 1) % 5), -45 + 180 * ((n - 1) // 5)) for n in range(1, STORY_LEVELS + 1)]
    extra = [level_card(n, -345 + 230 * ((n - 11) % 4), -45 + 180 * ((n - 11) // 4))
             for n in range(STORY_LEVELS + 1, STORY_LEVELS + EXTRA_LEVELS + 1)]
    L = "LevelSelectionScript"
    return obj("LevelSelection", canvas_components(1) + [
        {"type": "LevelSelectionScript", "levelCards": [f"#card{n}" for n in range(1, STORY_LEVELS + EXTRA_LEVELS + 1)],
         "simpleLevels": "#simple", "contractLevels": "#contracts", "tickImage": "#tick"},
        {"type": "showHIdeBanner"}],
        [image("Backdrop", "#0d1a2ea0", stretch=True),
         label("Title", "SELECT A LEVEL", size=(900, 80), offset=(0, -225), font_size=54, bold=True),
         obj("SimpleLevels", [rect(stretch=True)], [
             label("PageTitle", "STORY LEVELS", size=(600, 44), offset=(0, -168), font_size=32, color="#ffe9b0"),
             button("NextPageButton", "EXTRA >", "#7b2cbf", None, anchor=(1, 1), offset=(-120, -60), size=(200, 70),
                    down=call("#levels", L, "ContractsButtonDown"), up=call("#levels", L, "ContractsButtonUp"),
                    children=[image("Tick", "#ffffff60", size=(200, 70), active=False, pid="tick", raycast=False)])]
             + simple, pid="simple"),
         obj("ContractLevels", [rect(stretch=True)], [
             label("PageTitle", "EXTRA LEVELS", size=(600, 44), offset=(0, -168), font_size=32, color="#e0c3ff"),
             button("PreviousPageButton", "< STORY", "#2d6a4f", call("#levels", L, "BackToSimpleLevelsPressed"),
                    anchor=(1, 1), offset=(-120, -60), size=(200, 70))] + extra, active=False, pid="contracts"),
         button("BackButton", "BACK", "#c0392b", [call("#levels", L, "backButtonPressed"),
                                                  call("#levels", L, "ReturnToMainMenu")],
                anchor=(0, 1), offset=(110, -60), size=(180, 70), key="Escape")],
        active=False, pid="levels")


def robot_model(i):
    return {"name": f"Robot{i + 1}", "active": i == 0, "position": [0, 0, 0], "scale": [0.45, 0.45, 0.45],
            "components": [
                {"type": "SkinnedModel", "model": "assets/models/mech/mech.iqm"},
                {"type": "Animator", "controller": "baseC", "clipSet": "mech"},
                {"type": "SkinnedMeshRenderer"},
                {"type": "MeshRenderer", "mesh": "MechStandIn", "materials": ROBOT_SKINS[i]}],
            "id": f"robot{i}"}


def robot_selection():
    R = "RobotSelectionHandler"
    h = "#shop"
    bars = []
    for k, (name, values) in enumerate(RATINGS.items()):
        y = -70 + 55 * k
        bars += [label(f"{name.capitalize()}Title", name.upper(), size=(180, 40), offset=(-120, y), font_size=24),
                 image(f"{name.capitalize()}Bar", "#0b1626", size=(220, 26), offset=(90, y), raycast=False, children=[
                     obj(f"{name.capitalize()}Fill", [rect(size=(220, 26)),
                                                     {"type": "Image", "color": "#e0a030", "fillMethod": "horizontal",
                                                      "fillAmount": values[0], "raycastTarget": False}],
                         pid=f"{name}fill")])]
    dialog = lambda name, pid, title, children: image(name, "#000000b0", stretch=True, active=False, pid=pid, children=[
        image("Panel", "#1f3b5cf5", size=(640, 320), children=[
            label("Heading", title, size=(580, 60), offset=(0, -90), font_size=34, bold=True, wrap=True)] + children)])
    panel = obj("RobotCanvas", canvas_components(2), [
        label("Title", "CHOOSE YOUR ROBOT", size=(900, 90), offset=(0, -300), font_size=56, bold=True),
        image("CoinsPanel", "#00000080", size=(260, 70), anchor=(1, 0), offset=(-150, 50), children=[
            label("CoinsTitle", "COINS", size=(100, 40), offset=(-70, 0), font_size=22, color="#ffcf5a"),
            label("TotalCoins", "0", size=(150, 50), offset=(50, 0), font_size=34, bold=True, pid="coins")]),
        image("DetailsPanel", "#1f3b5cd0", size=(420, 400), anchor=(1, 0.5), offset=(-250, 40), children=[
            label("RobotName", "", size=(380, 50), offset=(0, -170), font_size=36, bold=True, pid="robotname"),
            image("RobotDetails", "#00000000", size=(380, 60), offset=(0, -120), pid="details", raycast=False,
                  children=[label("PriceTitle", "PRICE", size=(120, 40), offset=(-100, 0), font_size=24,
                                  color="#ffcf5a"),
                            label("Cost", "0", size=(200, 50), offset=(60, 0), font_size=34, bold=True, pid="cost")]),
        ] + bars + [
            button("BuyButton", "BUY", "#e0a030", call(h, R, "BuyClicked"), offset=(-95, 170), size=(170, 70),
                   pid="buy"),
            button("SelectButton", "SELECT", "#2f9e44", [call(h, R, "SelectClicked"), call(h, R, "CloseClicked")],
                   offset=(95, 170), size=(170, 70), pid="select"),
            image("SelectedImage", "#2f9e44", size=(24, 24), offset=(185, 135), pid="selected", raycast=False)]),
        button("WatchVideoButton", "+100 COINS (VIDEO)", "#8e44ad", call(h, R, "watchVideoToGetCoins", False),
               anchor=(1, 0), offset=(-250, 125), size=(360, 56), font=24, pid="video"),
        button("PreviousRobotButton", "<", "#34495e", call(h, R, "ArrowClicked", True), anchor=(0, 0.5),
               offset=(90, 20), size=(100, 120), font=60, pid="left"),
        button("NextRobotButton", ">", "#34495e", call(h, R, "ArrowClicked", False), anchor=(0.5, 0.5),
               offset=(-40, 20), size=(100, 120), font=60, pid="right"),
        image("Lock2", "#000000a0", size=(160, 60), offset=(-360, 200), active=False, pid="lock1", raycast=False,
              children=[label("Label", "LOCKED", size=(150, 50), font_size=28, bold=True, color="#ffcf5a")]),
        image("Lock3", "#000000a0", size=(160, 60), offset=(-360, 200), active=False, pid="lock2", raycast=False,
              children=[label("Label", "LOCKED", size=(150, 50), font_size=28, bold=True, color="#ffcf5a")]),
        button("RobotsBackButton", "BACK", "#c0392b", call(h, R, "ReturnToMainMenu"), anchor=(0, 0),
               offset=(110, 60), size=(180, 70), key="Escape"),
        dialog("ConfirmationDialog", "confirm", "Buy this robot?", [
            button("ConfirmYesButton", "YES", "#2f9e44", call(h, R, "YesClicked"), offset=(-140, 70), size=(220, 70)),
            button("ConfirmNoButton", "NO", "#c0392b", call(h, R, "NoClicked"), offset=(140, 70), size=(220, 70))]),
        dialog("PurchaseSuccessfulDialog", "success", "Robot bought!", [
            button("SuccessOkButton", "OK", "#2f9e44", call(h, R, "OkButtonClicked", False), offset=(0, 70),
                   size=(220, 70))]),
        dialog("NotEnoughCoinsDialog", "notenough", "Not enough coins. Watch a video for 100 coins?", [
            button("DialogWatchVideoButton", "WATCH", "#8e44ad", call(h, R, "watchVideoToGetCoins", True),
                   offset=(-140, 80), size=(220, 70)),
            button("NotEnoughOkButton", "OK", "#34495e", call(h, R, "OkButtonClicked", True), offset=(140, 80),
                   size=(220, 70))]),
    ])
    stage = obj("RobotStage", [], [
        obj("StageCamera", [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.3, "farClipPlane": 60,
                             "depth": 5, "clearFlags": 1, "backgroundColor": "#1b2433"}],
            position=[0, 1.9, -9.5], rotation=[4, 0, 0]),
        obj("StageLight", [{"type": "Light", "color": "#fff3e0", "intensity": 1.0}], rotation=[35, 30, 0]),
        obj("Floor", [{"type": "MeshRenderer", "mesh": "Plane", "materials": ["Sidewalk"], "castShadows": False}],
            position=[-1.6, 0, 0], scale=[0.35, 1, 0.35]),
        obj("Turntable", [{"type": "Turntable", "degreesPerSecond": 25}], [robot_model(i) for i in range(3)],
            position=[-1.6, 0, 0], rotation=[0, 200, 0]),
    ], position=STAGE)
    handler = {"type": R, "robotSprites": [f"#robot{i}" for i in range(3)], "locks": ["#lock1", "#lock2"],
               "robotDetails": "#details", "stamina": "#staminafill", "health": "#healthfill",
               "energy": "#energyfill", "power": "#powerfill",
               "staminaDetails": RATINGS["stamina"], "healthDetails": RATINGS["health"],
               "energyDetails": RATINGS["energy"], "powerDetails": RATINGS["power"], "costDetails": ROBOT_PRICES,
               "cost": "#cost", "totalCoinsText": "#coins", "selectButton": "#select", "selectedImage": "#selected",
               "buyButton": "#buy", "watchVideoButton": "#video", "rightArrow": "#right", "leftArrow": "#left",
               "confirmationDialogue": "#confirm", "purchaseSuccessfulDialogue": "#success",
               "notEnoughCoinsDialogue": "#notenough", "simpleLevelsFromRobotSelection": "/LevelSelection",
               "robotNames": ROBOT_NAMES, "robotName": "#robotname"}
    return obj("RobotSelection", [handler], [stage, panel], active=False, pid="shop")


def house_ads():
    H = "HouseAdOverlay"
    banner = lambda name, pid, anchor, y: image(name, "#101820e8", size=(728, 90), anchor=anchor, offset=(0, y),
                                                active=False, pid=pid, raycast=False, children=[
        label("Label", "STEEL WARDEN  -  new robots in the shop!", size=(700, 60), font_size=28, bold=True,
              color="#ffcf5a")])
    return obj("HouseAds", canvas_components(50) + [
        {"type": H, "interstitialPanel": "#interstitial", "interstitialClose": "#interstitialclose",
         "videoPanel": "#videoad", "videoClose": "#videoclose", "bannerTop": "#bannertop",
         "bannerBottom": "#bannerbottom", "interstitialTitle": "#adtitle", "countdownText": "#countdown"}], [
        banner("BannerBottom", "bannerbottom", (0.5, 1), -45),
        banner("BannerTop", "bannertop", (0.5, 0), 45),
        image("InterstitialAd", "#0b1626f8", stretch=True, active=False, pid="interstitial", children=[
            label("AdTitle", "Advert", size=(800, 60), offset=(0, -200), font_size=30, color="#ffffff90", pid="adtitle"),
            label("AdHeadline", "STEEL WARDEN", size=(900, 110), offset=(0, -80), font_size=80, bold=True,
                  color="#e0a030"),
            label("AdBody", "Three robots. One city. Be its guardian.", size=(900, 60), offset=(0, 20), font_size=36),
            button("CloseAdButton", "X", "#c0392b", call("#houseads", H, "CloseInterstitial"), anchor=(1, 0),
                   offset=(-60, 60), size=(80, 80), font=40, pid="interstitialclose", active=False, key="Escape")]),
        image("VideoAd", "#000000f8", stretch=True, active=False, pid="videoad", children=[
            label("VideoHeadline", "REWARDED VIDEO", size=(900, 90), offset=(0, -60), font_size=64, bold=True,
                  color="#8e44ad"),
            label("Countdown", "", size=(600, 60), offset=(0, 40), font_size=40, pid="countdown"),
            button("CloseVideoButton", "X", "#c0392b", call("#houseads", H, "CloseVideo"), anchor=(1, 0),
                   offset=(-60, 60), size=(80, 80), font=40, pid="videoclose")]),
    ], pid="houseads")


TUTORIAL_TEXTS = [
    "Drag the stick on the left to walk. Follow the glowing rings.",
    "Drag on the right half of the screen to look around.",
    "Now press FLY to take off.",
    "Steer with the stick while you fly.",
    "You are flying! Use the stick to steer.",
    "Fly to the gold beacon.",
    "Well done! Press FLY again to land.",
]
# The tutorial's route, in the city's coordinates (its level record stands at the origin): from the
# start on the road west of the central junction, east through three rings, then a flight north.
TUTORIAL_START = ([-14, 0, 0], 90)
WALK_POINTS = [[0, 0, 0], [14, 0, 0], [28, 0, 0]]
FLIGHT_TARGET = [28, 0, 70]


def ring(name, pid, pos, glow, size, active, point):
    comp = {"type": "TutorialWalkPoint", "tutorialHandler": "#tutorial"}
    comp.update(point)
    return obj(name, [{"type": "BoxCollider", "isTrigger": True, "size": size, "center": [0, size[1] / 2, 0]}, comp],
               [obj("Ring", [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": [glow], "castShadows": False}],
                    scale=[size[0], 0.04, size[2]]),
                obj("Marker", [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": [glow], "castShadows": False}],
                    position=[0, 6, 0], scale=[0.8, 12, 0.8])],
               active=active, pid=pid, position=pos)


def tutorial():
    T = "TutorialHandler"
    walk = []
    for i, pos in enumerate(WALK_POINTS):
        last = i == len(WALK_POINTS) - 1
        point = {} if last else {"ischeckpoints": True, "nextPoint": f"#walk{i + 1}"}
        walk.append(ring(f"WalkPoint{i + 1}", f"walk{i}", pos, "SpotGlowGreen", [5, 6, 5], i == 0, point))
    hud = canvas_components(6)
    panel = obj("TutorialCanvas", hud, [
        image("TutorialHeading", "#0b1626d0", size=(760, 110), anchor=(0.5, 0), offset=(0, 150), active=False,
              pid="heading", raycast=False, children=[
                  label("Title", "TRAINING", size=(300, 34), offset=(0, -36), font_size=24, color="#ffcf5a", bold=True),
                  label("TutorialText", "", size=(720, 60), offset=(0, 14), font_size=28, pid="lessontext", wrap=True)]),
        image("LookHint", "#ffffff30", size=(640, 720), anchor=(1, 0.5), offset=(-320, 0), active=False, pid="lookhint",
              raycast=False, children=[label("Label", "DRAG HERE TO LOOK", size=(600, 60), font_size=36, bold=True)]),
        image("LookArrows", "#00000000", size=(400, 80), anchor=(1, 0.5), offset=(-320, 80), active=False,
              pid="lookarrows", raycast=False, children=[label("Label", "<  <  <     >  >  >", size=(400, 70),
                                                                  font_size=44, bold=True, color="#ffcf5a")]),
        image("PointerToFly", "#00000000", size=(220, 70), anchor=(1, 1), offset=(-420, -200), active=False,
              pid="pointer", raycast=False, children=[label("Label", "FLY  >>", size=(220, 60), font_size=40, bold=True,
                                                            color="#ffcf5a")]),
        image("MapData", "#0b1626c0", size=(420, 50), anchor=(0.5, 0), offset=(0, 235), active=False, pid="mapdata",
              raycast=False, children=[label("Label", "Beacon: straight ahead, north", size=(400, 50), font_size=26,
                                             color="#ffcf5a")]),
        button("TutorialFlyButton", "FLY", "#1c7ed6e0",
               [call("#tutorial", T, "FlyButtonClicked"), call("/gpUiManager", "GpUiManager", "flyButtonPressed")],
               anchor=(1, 1), offset=(-260, -200), size=(150, 150), font=34, pid="tutorialfly", active=False, key="F"),
        image("TutorialFade", "#00000000", stretch=True, active=False, pid="tutorialfade", raycast=False),
    ])
    start, yaw = TUTORIAL_START
    return obj("Tutorial", [{
        "type": T, "tutorialTexts": TUTORIAL_TEXTS, "joyStickButton": "/gpUiManager/MoveStick",
        "FlyButton": "#tutorialfly", "touchDetails": ["#lookhint", "#lookarrows"], "tutorialTextField": "#lessontext",
        "tutorialHeading": "#heading", "StartPosition": "#tutorialstart", "blackImage": "#tutorialfade",
        "fadeDelay": 0.02, "fadeAmount": 0.05, "myPlayer": "/character", "pointerToFly": "#pointer",
        "playerPoint": "#walkroute", "mapData": "#mapdata", "secondPosition": "#flighttarget",
        "joyStick": "/gpUiManager/MoveStick"}], [
        panel,
        obj("StartPosition", pid="tutorialstart", position=start, rotation=[0, yaw, 0]),
        obj("WalkRoute", [], walk, pid="walkroute"),
        ring("FlightTarget", "flighttarget", FLIGHT_TARGET, "SpotGlowGold", [12, 40, 12], False,
             {"isLevelComplete": True}),
    ], pid="tutorial")


for name, root in (("MainMenu", main_menu()), ("Tutorial", tutorial()), ("LevelSelection", level_selection()),
                   ("RobotSelection", robot_selection()), ("HouseAds", house_ads())):
    generated.emit(f"content/prefabs/{name}.prefab.json", {"object": root}, __file__)

generated.finish()
