"""The first-person guns, their clips and the pool of things they throw, shared by the weapon range
(make_weapons.py) and the first-person player (make_fps_player.py), so both hold the same three
guns: an automatic rifle, a semi-automatic pistol and a shell-by-shell shotgun, their view models
built from primitives. Each place names its scene parts its own way: `ref(name)` turns a part's
name ("Rifle/Model", "ObjectPool", "Camera", ...) into that place's reference."""

GUN_CLIPS = "fp_gun"
GUN_POSE = "Pose"
CAMERA_CLIPS = "fp_camera"
# Object-pool slots of the templates below.
POOL_IMPACT, POOL_MARK, POOL_SHELL, POOL_GRENADE = 0, 1, 2, 3


def part(name, mesh, material, position, scale, rotation=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material], "castShadows": False}]}
    if rotation:
        o["rotation"] = rotation
    return o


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

# name, model, muzzle distance, ejection point, the weapon's own settings
GUN_TABLE = [
    ("Rifle", RIFLE, 0.56, [0.05, 0.04, 0.08],
     {"fireSnd": "fx/rifle_shot", "bulletsLeft": 30, "bulletsPerClip": 30, "bulletsToReload": 30, "ammo": 120,
      "damage": 12, "shotSpread": 0.015, "fireRate": 0.097, "weaponNumber": 1, "useRecoilIncrease": True,
      "useViewClimb": True, "viewClimbUp": 0.6, "viewClimbRight": 0.05, "viewClimbSide": 0.5,
      "offhandMeleeAttack": True, "meleeSnd": "fx/blow_swing"}),
    ("Pistol", PISTOL, 0.2, [0.04, 0.05, 0.08],
     {"fireSnd": "fx/pistol_shot", "bulletsLeft": 12, "bulletsPerClip": 12, "bulletsToReload": 12, "ammo": 60,
      "damage": 18, "semiAuto": True, "fireModeSelectable": True, "fireRate": 0.15, "shotSpread": 0.01,
      "PistolSprintAnim": True, "weaponNumber": 2, "reloadTime": 1.3, "kickUp": 5}),
    ("Shotgun", SHOTGUN, 0.56, [0.05, 0.04, 0.02],
     {"fireSnd": "fx/shotgun_shot", "bulletsLeft": 8, "bulletsPerClip": 8, "bulletsToReload": 1, "ammo": 32,
      "damage": 9, "projectileCount": 8, "shotSpread": 0.06, "semiAuto": True, "fireRate": 0.8,
      "reloadTime": 0.6, "weaponNumber": 3, "shellScale": [1.4, 1.4, 1.4], "reloadLastSnd": "fx/shell_insert",
      "reloadSnd": "fx/shell_insert", "kickUp": 9}),
]
GUN_NAMES = [g[0] for g in GUN_TABLE]


def gun(name, model, muzzle_z, eject, weapon, active, ref, layer=None):
    comps = [{"type": "AudioSource", "spatialBlend": 0} for _ in range(3)]
    settings = {
        "type": "WeaponBehavior",
        "cameraTransform": ref("Camera"),
        "playerObj": ref("Player"),
        "objectPool": ref("ObjectPool"),
        "weaponEffects": ref("Effects"),
        "weaponMesh": ref(f"{name}/Model"),
        "muzzleFlash": ref(f"{name}/MuzzleFlash"),
        "shellEjectPosition": ref(f"{name}/ShellEject"),
        "spawnShell": True,
        "shellRBPoolIndex": POOL_SHELL,
        "shellForce": 1.6,
        "shellDuration": 3,
        "noammoSnd": "fx/gun_empty",
        "readySnd": "fx/gun_ready",
        "reloadSnd": "fx/gun_reload",
        "reloadLastSnd": "fx/gun_reload",
        "tracerOffset": [0.16, -0.12, 0.3],
        "shadeWeapon": True,
    }
    if ref("Ammo"):
        settings["ammoDisplay"] = ref("Ammo")
    settings.update(weapon)
    comps.append(settings)
    o = {"name": name, "active": active, "position": [0.17, -0.17, 0.38], "components": comps,
         # The clips move the pose inside the model, which rolls as a whole; the gun object itself
         # keeps pointing where the shots go.
         "children": [{"name": "Model", "components": [
                          {"type": "Animation", "clipSet": GUN_CLIPS, "playAutomatically": False}],
                       "children": [{"name": GUN_POSE, "children": model}]},
                      {"name": "MuzzleFlash", "active": False, "position": [0, 0.02, muzzle_z],
                       "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["MuzzleFlashGlow"],
                                       "castShadows": False}],
                       "scale": [0.09, 0.09, 0.16]},
                      {"name": "ShellEject", "position": eject}]}
    return o


def guns(ref, position=None):
    """The three guns, the first drawn, as children of the view (or of the arms under it)."""
    out = []
    for i, (name, model, muzzle, eject, weapon) in enumerate(GUN_TABLE):
        g = gun(name, model, muzzle, eject, weapon, i == 0, ref)
        if position:
            g["position"] = position
        out.append(g)
    return out


def pool_templates(ref):
    """Inactive templates the pool copies: impact sparks, a bullet mark, a spent shell, a grenade
    (and the blast a grenade shows)."""
    return {"name": "PoolTemplates", "active": False, "children": [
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
        # Layer 12 never meets the player's own layer, so a throw leaves the hand cleanly.
        {"name": "Grenade", "layer": 12, "components": [
            {"type": "SphereCollider", "radius": 0.06},
            {"type": "Rigidbody", "mass": 0.4, "drag": 0.6, "angularDrag": 2},
            {"type": "Grenade", "fuseTime": 2, "blastRadius": 6, "blastDamage": 150, "blastForce": 10,
             "explosion": ref("PoolTemplates/GrenadeBlast")}],
         "children": [part("Body", "Sphere", "GunDark", [0, 0, 0], [0.1, 0.12, 0.1]),
                      part("Lever", "Box", "WeaponMetal", [0.03, 0.05, 0], [0.015, 0.06, 0.02])]},
        {"prefab": "Explosion", "name": "GrenadeBlast"},
    ]}


def pool(ref):
    slots = {POOL_IMPACT: "Impact", POOL_MARK: "Mark", POOL_SHELL: "Shell", POOL_GRENADE: "Grenade"}
    return {"name": "ObjectPool", "components": [{"type": "ObjectPool", "templates": [
        ref(f"PoolTemplates/{slots[i]}") for i in range(len(slots))]}]}


def effects(ref):
    return {"name": "Effects", "components": [
        {"type": "WeaponEffects", "pool": ref("ObjectPool"), "defaultImpactIndex": POOL_IMPACT,
         "defaultMarkIndex": POOL_MARK, "tracer": ref("Effects")},
        {"type": "LineTracer", "width": 0.012, "fadeTime": 0.07, "startColor": [1, 0.95, 0.7, 0.9],
         "endColor": [1, 0.8, 0.4, 0.2]}]}


# ---- Clips ------------------------------------------------------------------------------------
# Gun clips move the gun's pose, relative to where it rests in the hands; camera clips move the arms under the view, so the look keeps
# the camera's own turn. Angles in degrees (a positive pitch tips the muzzle down).

def _track(keys):
    """keys: [(time, position, rotation)] -> a track with both channels."""
    return {"position": [[t, p] for t, p, _ in keys], "rotation": [[t, r] for t, _, r in keys]}


Z = [0, 0, 0]
GUN_CLIP_KEYS = {
    "Ready": ("once", [(0, [0, -0.22, -0.05], [45, 0, -25]), (0.35, [0, -0.02, 0], [5, 0, -3]), (0.5, Z, Z)]),
    "Fire": ("once", [(0, Z, Z), (0.03, [0, 0.006, -0.045], [-4, 0, 0]), (0.12, Z, Z)]),
    "Reload": ("once", [(0, Z, Z), (0.25, [-0.02, -0.09, 0], [28, 0, 35]), (0.6, [-0.02, -0.11, 0], [30, 0, 38]),
                        (0.75, [-0.02, -0.08, 0], [26, 0, 33]), (1.2, [-0.02, -0.09, 0], [28, 0, 35]),
                        (1.5, Z, Z)]),
    "Neutral": ("once", [(0, Z, Z), (0.2, Z, Z)]),
    "Pull": ("clamp", [(0, Z, Z), (0.4, [0, -0.02, -0.06], [-3, 0, 0])]),
    "Melee": ("once", [(0, Z, Z), (0.12, [-0.12, 0.03, 0.1], [-10, -30, -20]), (0.3, Z, Z)]),
    "RifleSprinting": ("clamp", [(0, Z, Z), (0.5, [-0.09, -0.06, -0.02], [12, -50, 12])]),
    "PistolSprinting": ("clamp", [(0, Z, Z), (0.5, [0, -0.12, -0.04], [40, 0, 0])]),
}
ARMS = "Arms"
CAMERA_CLIP_KEYS = {
    "CameraReloadMP5": [(0, Z, Z), (0.3, [0, -0.02, 0], [4, 0, 4]), (1.2, [0, -0.02, 0], [4, 0, 4]), (1.5, Z, Z)],
    "CameraReloadAK47": [(0, Z, Z), (0.3, [0, -0.025, 0], [5, 0, 5]), (1.2, [0, -0.025, 0], [5, 0, 5]),
                         (1.5, Z, Z)],
    "CameraReloadPistol": [(0, Z, Z), (0.25, [0, -0.015, 0], [3, 0, 2]), (1.0, [0, -0.015, 0], [3, 0, 2]),
                           (1.25, Z, Z)],
    "CameraReloadSingle": [(0, Z, Z), (0.15, [0, -0.01, 0], [2, 0, 2]), (0.5, Z, Z)],
    "CameraSwitch": [(0, Z, Z), (0.15, [0, -0.04, 0], [8, 0, 0]), (0.4, Z, Z)],
    "CameraMeleeSwingLeft": [(0, Z, Z), (0.12, [0.03, 0, 0], [0, 6, -4]), (0.4, Z, Z)],
    "CameraMeleeSwingRight": [(0, Z, Z), (0.12, [-0.03, 0, 0], [0, -6, 4]), (0.4, Z, Z)],
}


def clip_files():
    """(path, document) of every clip file and the two clip sets."""
    files = []
    gun_set, cam_set = {}, {}
    for name, (wrap, keys) in GUN_CLIP_KEYS.items():
        path = f"anim/clips/fp_gun_{name.lower()}.clip.json"
        files.append((path, {"relative": True, "interpolation": "smooth", "wrap": wrap,
                             "length": keys[-1][0], "tracks": {GUN_POSE: _track(keys)}}))
        gun_set[name] = {"clip": path}
    for name, keys in CAMERA_CLIP_KEYS.items():
        path = f"anim/clips/fp_cam_{name[len('Camera'):].lower()}.clip.json"
        files.append((path, {"relative": True, "interpolation": "smooth", "wrap": "once",
                             "length": keys[-1][0], "tracks": {ARMS: _track(keys)}}))
        cam_set[name] = {"clip": path}
    files.append((f"anim/{GUN_CLIPS}.clipset.json", {"clips": gun_set}))
    files.append((f"anim/{CAMERA_CLIPS}.clipset.json", {"clips": cam_set}))
    return files
