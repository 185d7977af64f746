#!/usr/bin/env python3
"""The weapon range: a first-person camera holding the three guns of the first-person levels (an
automatic rifle, a semi-automatic pistol and a shell-by-shell shotgun, their view models built
from primitives), the object pool with impact, mark and shell templates, the weapon effects, a
breakable row of targets, a wall for bullet marks and the ammunition texts. Keyboard play through
WeaponRangeControls (G fire, R reload, 1-3 draw, B fire mode, V blow, Q sprint)."""
import generated

CAM = "/Player/MainCamera"


def part(name, mesh, material, position, scale, rotation=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material], "castShadows": False}]}
    if rotation:
        o["rotation"] = rotation
    return o


def gun(name, model, muzzle_z, eject, weapon, active):
    comps = [{"type": "AudioSource", "spatialBlend": 0} for _ in range(3)]
    settings = {
        "type": "WeaponBehavior",
        "cameraTransform": CAM,
        "playerObj": "/Player",
        "objectPool": "/ObjectPool",
        "weaponEffects": "/Effects",
        "ammoDisplay": "/Hud",
        "weaponMesh": f"{CAM}/{name}/Model",
        "muzzleFlash": f"{CAM}/{name}/MuzzleFlash",
        "shellEjectPosition": f"{CAM}/{name}/ShellEject",
        "spawnShell": True,
        "shellRBPoolIndex": 2,
        "shellForce": 1.6,
        "shellDuration": 3,
        "noammoSnd": "fx/gun_empty",
        "reloadSnd": "fx/gun_reload",
        "reloadLastSnd": "fx/gun_reload",
        "tracerOffset": [0.16, -0.12, 0.3],
    }
    settings.update(weapon)
    comps.append(settings)
    return {"name": name, "active": active, "position": [0.17, -0.17, 0.38], "components": comps,
            "children": [{"name": "Model", "children": model},
                         {"name": "MuzzleFlash", "active": False, "position": [0, 0.02, muzzle_z],
                          "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["MuzzleFlashGlow"],
                                          "castShadows": False}],
                          "scale": [0.09, 0.09, 0.16]},
                         {"name": "ShellEject", "position": eject}]}


RIFLE = [part("Body", "Box", "GunDark", [0, 0, 0.05], [0.06, 0.09, 0.42]),
         part("Barrel", "Cylinder", "WeaponMetal", [0, 0.02, 0.38], [0.025, 0.16, 0.025], [90, 0, 0]),
         part("Magazine", "Box", "GunDark", [0, -0.1, 0.1], [0.04, 0.14, 0.07], [-12, 0, 0]),
         part("Stock", "Box", "GunGrip", [0, -0.02, -0.24], [0.05, 0.1, 0.18]),
         part("Sight", "Box", "WeaponMetal", [0, 0.06, 0.02], [0.02, 0.03, 0.08])]
PISTOL = [part("Slide", "Box", "WeaponMetal", [0, 0.02, 0.08], [0.045, 0.05, 0.2]),
          part("Grip", "Box", "GunDark", [0, -0.07, 0.0], [0.04, 0.13, 0.06], [-15, 0, 0])]
SHOTGUN = [part("Receiver", "Box", "GunDark", [0, 0, 0.0], [0.065, 0.08, 0.26]),
           part("Barrel", "Cylinder", "WeaponMetal", [0, 0.025, 0.33], [0.035, 0.22, 0.035], [90, 0, 0]),
           part("Pump", "Cylinder", "GunGrip", [0, -0.025, 0.28], [0.045, 0.08, 0.045], [90, 0, 0]),
           part("Stock", "Box", "GunGrip", [0, -0.03, -0.24], [0.055, 0.1, 0.22])]

GUNS = [
    gun("Rifle", RIFLE, 0.56, [0.05, 0.04, 0.08],
        {"fireSnd": "fx/rifle_shot", "bulletsLeft": 30, "bulletsPerClip": 30, "bulletsToReload": 30, "ammo": 120,
         "damage": 12, "shotSpread": 0.015, "fireRate": 0.097, "weaponNumber": 1, "useRecoilIncrease": True,
         "offhandMeleeAttack": True, "meleeSnd": "fx/blow_swing"},
        True),
    gun("Pistol", PISTOL, 0.2, [0.04, 0.05, 0.08],
        {"fireSnd": "fx/pistol_shot", "bulletsLeft": 12, "bulletsPerClip": 12, "bulletsToReload": 12, "ammo": 60,
         "damage": 18, "semiAuto": True, "fireModeSelectable": True, "fireRate": 0.15, "shotSpread": 0.01,
         "PistolSprintAnim": True, "weaponNumber": 2, "reloadTime": 1.3},
        False),
    gun("Shotgun", SHOTGUN, 0.56, [0.05, 0.04, 0.02],
        {"fireSnd": "fx/shotgun_shot", "bulletsLeft": 8, "bulletsPerClip": 8, "bulletsToReload": 1, "ammo": 32,
         "damage": 9, "projectileCount": 8, "shotSpread": 0.06, "semiAuto": True, "fireRate": 0.8,
         "reloadTime": 0.6, "weaponNumber": 3, "shellScale": [1.4, 1.4, 1.4]},
        False),
]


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
        {"name": "PoolTemplates", "active": False, "children": [
            {"name": "Impact", "components": [
                {"type": "ParticleEmitter", "burst": 14, "rate": 0, "lifetime": 0.35, "lifetimeRandom": 0.3,
                 "speed": 3.5, "speedRandom": 0.5, "spread": 50, "gravity": 6, "startSize": 0.06, "endSize": 0.02,
                 "startColor": [1, 0.85, 0.5, 1], "endColor": [0.6, 0.55, 0.5, 0], "additive": True}]},
            {"name": "Mark", "children": [part("Hole", "Box", "BulletMark", [0, 0, 0], [0.07, 0.07, 0.004])]},
            {"name": "Shell", "layer": 11, "components": [
                {"type": "BoxCollider", "size": [0.014, 0.014, 0.032]},
                {"type": "Rigidbody", "mass": 0.01},
                {"type": "ShellEjection"}],
             "children": [part("Case", "Cylinder", "ShellBrass", [0, 0, 0], [0.014, 0.016, 0.014], [90, 0, 0])]},
        ]},
        {"name": "ObjectPool", "components": [{"type": "ObjectPool", "templates": [
            "/PoolTemplates/Impact", "/PoolTemplates/Mark", "/PoolTemplates/Shell"]}]},
        {"name": "Effects", "components": [
            {"type": "WeaponEffects", "pool": "/ObjectPool", "defaultImpactIndex": 0, "defaultMarkIndex": 1,
             "tracer": "/Effects"},
            {"type": "LineTracer", "width": 0.012, "fadeTime": 0.07, "startColor": [1, 0.95, 0.7, 0.9],
             "endColor": [1, 0.8, 0.4, 0.2]}]},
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
generated.finish()
