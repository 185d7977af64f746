#!/usr/bin/env python3
"""The first-person player the robot hands over to (dual levels, the first-person test scene): the
rigid-body walker, the switcher holding the three guns of weapons_content.py and a stock of
grenades, the input reader and the player; the camera with its control, sights, look, touch relay
and crosshair switch; primitive arms holding the guns; the officer's body seen only as a shadow;
the player's own screen (pain, death fade, look pad, crosshair, hit marker); and the object pool
and weapon effects the guns use."""
import generated
import weapons_content as wc

# Parts the guns name, and the id each carries in this prefab.
IDS = {"Camera": "cam", "Player": "player", "ObjectPool": "objectpool", "Effects": "effects"}
_wanted = set()


def ref(name):
    if name == "Ammo":
        return None  # the HUD's bullet counter shows the rounds, through the coordinator
    ident = IDS.get(name) or name.replace("/", "_").lower()
    _wanted.add((name, ident))
    return "#" + ident


def mark_ids(obj, path=""):
    """Gives the objects the guns refer to the ids their references use."""
    here = f"{path}/{obj['name']}" if path else obj.get("name", "")
    for name, ident in _wanted:
        if name == here and "id" not in obj:
            obj["id"] = ident
    for child in obj.get("children", []):
        mark_ids(child, here)


def renderer(mesh, material, **extra):
    r = {"type": "MeshRenderer", "mesh": mesh, "materials": [material], "castShadows": False}
    r.update(extra)
    return r


def limb(name, mesh, material, position, scale, rotation=None):
    o = {"name": name, "position": position, "scale": scale, "components": [renderer(mesh, material)]}
    if rotation:
        o["rotation"] = rotation
    return o


def overlay(name, ident, image, anchors=((0, 0), (1, 1)), size=(0, 0), active=True, extra=None):
    o = {"name": name, "id": ident, "components": [
        {"type": "UiRect", "anchorMin": list(anchors[0]), "anchorMax": list(anchors[1]), "size": list(size)}]
        + ([dict(type="Image", **image)] if image else []) + (extra or [])}
    if not active:
        o["active"] = False
    return o


CENTRE = ((0.5, 0.5), (0.5, 0.5))
GUNS = wc.guns(ref, position=[-0.05, 0.03, 0.05])
for g in GUNS:
    g["layer"] = 11
ARMS = {"name": wc.ARMS, "id": "arms", "layer": 11, "components": [
    renderer("Sphere", "FpsSkin", shadowsOnly=True)],
    "children": [
        limb("RightForearm", "Capsule", "FpsSleeve", [0.02, -0.06, -0.12], [0.07, 0.16, 0.07], [80, 0, 0]),
        limb("RightHand", "Sphere", "FpsSkin", [0, -0.02, 0.05], [0.07, 0.06, 0.09]),
        limb("LeftForearm", "Capsule", "FpsSleeve", [-0.12, -0.08, 0.08], [0.07, 0.16, 0.07], [80, -25, 0]),
        limb("LeftHand", "Sphere", "FpsSkin", [-0.04, -0.03, 0.24], [0.07, 0.06, 0.09])] + GUNS}

CAMERA = {"name": "FPSCamera", "id": "cam", "layer": 11, "position": [0, 1.65, 0], "components": [
    {"type": "Camera", "fieldOfView": 65, "nearClipPlane": 0.05, "farClipPlane": 400},
    {"type": "FpsCameraControl", "walker": "#player"},
    {"type": "IronSights", "zoomMode": 2, "defaultFov": 65, "zoomFov": 38},
    {"type": "SmoothMouseLook", "playerObj": "#player"},
    {"type": "TouchScriptNavy", "inputControl": "#player"},
    {"type": "ChangeCrossHair", "fpsPlayer": "#player"},
    # The view's reload, switch and swing clips move the arms, not the camera the look turns.
    {"type": "Animation", "clipSet": wc.CAMERA_CLIPS, "playAutomatically": False}],
    "children": [{"name": "WeaponPivot", "id": "pivot", "layer": 11, "position": [0.22, -0.2, 0.35],
                  "components": [{"type": "WeaponPivot", "walker": "#player"}], "children": [ARMS]}]}

BODY = {"name": "Body", "id": "body", "layer": 11, "components": [
    {"type": "VisibleBody", "objectWithAnims": "#bodymodel", "shadowSkinnedMesh": "#bodymesh",
     "fpSkinnedMesh": "#arms", "weaponMesh": "#bodygun", "player": "#player", "cameraControl": "#cam",
     "modelStandScale": 1, "modelCrouchScale": 0.85, "tpMeshScale": 1, "modelUpFP": 0, "modelUpCrouchFP": 0,
     "modelUp": 0, "modelUpCrouch": 0, "modelUpRun": 0, "modelPitch": 0, "modelPitchRun": -8}],
    "children": [{"name": "BodyModel", "id": "bodymodel", "layer": 11, "components": [
        {"type": "Animation", "clipSet": "fps_body", "clip": "idle2"},
        {"type": "VertexAnimModel", "model": "assets/models/people/male2.md2"}],
        "children": [
            {"name": "Mesh", "id": "bodymesh", "layer": 11, "position": [0, 1.04, 0], "scale": [0.036, 0.036, 0.036],
             "components": [{"type": "SkinnedMeshRenderer"},
                            {"type": "MeshRenderer", "mesh": "PersonStandIn", "materials": ["OfficerMale"],
                             "shadowsOnly": True}],
             "children": [{"name": "Head", "layer": 11, "position": [0.7, 9, -3.6], "components": [
                 {"type": "VertexAnimModel", "model": "assets/models/people/male_head1.md2"},
                 {"type": "SkinnedMeshRenderer"},
                 {"type": "MeshRenderer", "mesh": "HeadStandIn", "materials": ["PersonMaleHead1"],
                  "shadowsOnly": True}]}]},
            {"name": "BodyGun", "id": "bodygun", "layer": 11, "position": [0.25, 1.1, 0.35], "scale": [0.05, 0.08, 0.6],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["WeaponMetal"],
                             "shadowsOnly": True}]}]}]}

SCREEN = {"name": "FPSScreen", "id": "screen", "components": [
    {"type": "Canvas", "referenceResolution": [1280, 720], "match": 0.5, "sortOrder": 4}],
    "children": [
        overlay("Pain", "pain", {"color": "#38000070", "sprite": "textures/pain_vignette.png", "raycastTarget": False},
                active=False),
        overlay("DeathFade", "deathfade", {"color": "#00000000", "raycastTarget": False}, active=False),
        overlay("LookPad", "lookpad", None, anchors=((0.42, 0), (1, 1)),
                extra=[{"type": "DragArea"}, {"type": "OvFPSTouchesHandler"}]),
        overlay("Crosshair", "crosshair", {"color": "#ffffff40", "sprite": "textures/reticle_aim.png",
                                           "raycastTarget": False}, anchors=CENTRE, size=(58, 58)),
        overlay("HitMarker", "hitmarker", {"color": "#ffffffff", "sprite": "textures/reticle_hit.png",
                                           "raycastTarget": False}, anchors=CENTRE, size=(58, 58), active=False)]}

PLAYER = {"name": "FPSPlayer", "id": "player", "tag": "Player", "layer": 11, "components": [
    {"type": "Rigidbody", "mass": 70},
    {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
    {"type": "FpsWalker", "view": "#cam"},
    {"type": "PlayerWeapons", "weaponOrder": [ref(n) for n in wc.GUN_NAMES], "grenades": 3,
     "objectPool": ref("ObjectPool"), "grenadePoolIndex": wc.POOL_GRENADE, "throwFrom": "#cam"},
    {"type": "InputControl"},
    {"type": "FPSPlayer", "painFadeObj": "#pain", "levelLoadFadeObj": "#deathfade", "crosshair": "#crosshair",
     "hitmarker": "#hitmarker", "painTexture": "textures/pain_vignette.png",
     "aimingReticle": "textures/reticle_aim.png", "enemyAimingReticle": "textures/reticle_enemy.png",
     "hitmarkerReticle": "textures/reticle_hit.png", "pickupReticle": "textures/reticle_pickup.png",
     "removePrefabRoot": False},
    {"type": "AudioSource"},
    {"type": "AudioSource"}],
    "children": [CAMERA, BODY, SCREEN, wc.pool_templates(ref), wc.pool(ref), wc.effects(ref)]}

# Part names count from the player's children (and from each gun, wherever it hangs).
for child in PLAYER["children"] + GUNS:
    mark_ids(child)


def ids_in(o):
    found = {o["id"]} if "id" in o else set()
    for c in o.get("children", []):
        found |= ids_in(c)
    return found


unknown = sorted({ident for _, ident in _wanted} - ids_in(PLAYER))
if unknown:
    raise SystemExit(f"make_fps_player.py: references to parts that carry no id: {unknown}")

generated.emit("content/prefabs/FirstPersonPlayer.prefab.json", {"object": PLAYER}, __file__)
generated.finish()
