#!/usr/bin/env python3
"""The weapon range: a first-person camera holding the three guns of the first-person levels
(weapons_content.py), the object pool with impact, mark, shell and grenade templates, the weapon effects, a
breakable row of targets, a wall for bullet marks and the ammunition texts. Keyboard play through
WeaponRangeControls (G fire, R reload, 1-3 draw, B fire mode, V blow, Q sprint). It also writes
the guns' and the view's clips."""
import generated
import weapons_content as wc

CAM = "/Player/MainCamera"
PARTS = {"Camera": CAM, "Player": "/Player", "ObjectPool": "/ObjectPool", "Effects": "/Effects", "Ammo": "/Hud"}


def ref(name):
    if name in PARTS:
        return PARTS[name]
    if name.split("/")[0] in wc.GUN_NAMES:
        return f"{CAM}/{name}"
    return f"/{name}"


GUNS = wc.guns(ref)
part = wc.part


def solid(name, position, scale, material, layer=0, extra=None, tag=None):
    o = {"name": name, "position": position, "scale": scale, "layer": layer,
         "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": [material]},
                        {"type": "BoxCollider", "size": [1, 1, 1]}] + (extra or [])}
    if tag:
        o["tag"] = tag
    return o


def text(name, offset, size, font_size):
    return {"name": name, "components": [
        {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "size": size, "offset": offset},
        {"type": "Text", "text": "", "font": "digits", "fontSize": font_size, "outlineWidth": 2, "align": "right"}]}


scene = {
    "name": "WeaponRange",
    "objects": [
        {"name": "Environment", "components": [{"type": "RenderEnvironment", "skybox": "SkyDay",
                                                "ambientSky": "#7d90ad", "ambientEquator": "#75746c",
                                                "ambientGround": "#4a423c", "fogMode": 1, "fogColor": "#cfe0ee",
                                                "fogStart": 40, "fogEnd": 230}]},
        {"name": "Sun", "rotation": [48, 35, 0], "components": [
            {"type": "Light", "color": "#fff0d8", "intensity": 0.85, "shadows": True, "shadowStrength": 0.7,
             "shadowDistance": 60}]},
        {"prefab": "SoundManager"},
        {"name": "Ground", "scale": [10, 1, 10], "components": [
            {"type": "MeshRenderer", "mesh": "Plane", "materials": ["Sidewalk"], "castShadows": False},
            {"type": "BoxCollider", "size": [10, 0.2, 10], "center": [0, -0.1, 0]}]},
        solid("Wall", [0, 2, 16], [14, 4, 0.6], "BuildingBrick"),
        solid("Target1", [-2.2, 1.2, 9], [0.8, 1.6, 0.3], "CityRed", 1,
              [{"type": "DamageableProp", "hitPoints": 100}]),
        solid("Target2", [0, 1.2, 9], [0.8, 1.6, 0.3], "CityRed", 1, [{"type": "DamageableProp", "hitPoints": 100}]),
        solid("Target3", [2.2, 1.2, 9], [0.8, 1.6, 0.3], "CityRed", 1,
              [{"type": "DamageableProp", "hitPoints": 100}]),
        solid("Barrel", [3.6, 0.6, 11], [0.7, 1.2, 0.7], "ConeOrange", 0,
              [{"type": "DamageableProp", "hitPoints": 40, "explosive": True}]),
        wc.pool_templates(ref),
        wc.pool(ref),
        wc.effects(ref),
        {"name": "Player", "layer": 11, "children": [
            {"name": "MainCamera", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [
                {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.03, "farClipPlane": 300},
                {"type": "AudioListener"}],
             "children": GUNS}]},
        {"name": "Controls", "components": [{"type": "WeaponRangeControls", "guns": [
            f"{CAM}/Rifle", f"{CAM}/Pistol", f"{CAM}/Shotgun"]}]},
        {"name": "Hud", "components": [
            {"type": "Canvas", "referenceResolution": [1280, 720], "match": 0.5},
            {"type": "AmmoDisplay", "bulletsText": "/Hud/Bullets", "reserveText": "/Hud/Reserve"}],
         "children": [text("Bullets", [-150, 30], [160, 70], 64), text("Reserve", [-40, 36], [100, 50], 36)]},
    ],
}

generated.emit("content/scenes/WeaponRange.scene.json", scene, __file__)
for path, doc in wc.clip_files():
    generated.emit(f"content/{path}", doc, __file__)
generated.finish()
