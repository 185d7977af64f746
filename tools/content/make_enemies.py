#!/usr/bin/env python3
"""Writes the enemies' prefabs and the fight scene "Arena":

- melee enemies (criminals, officers, a civilian) whose body object carries the enemy's mind,
  health, clips, capsule and the hero kit's motion, with the children the game relies on: child
  0 the visual body, 1 the ground probe's pivot, 8 the attack zone, 10 the blow receiver (the
  others are marker slots);
- shooter enemies (tag "Enemy", layer 13) with the kit's damage, sight and gun, and the muzzle
  flash, tracer and shot sound;
- an enemy robot (the mech in its enemy skin) that fights like a shooter, tagged "Robot" for
  traffic with its hull tagged "Enemy" for the robot's weapons;
- content/scenes/Arena.scene.json: the robot in a city block with ten melee enemies and five
  shooters, the scene the enemy benchmark measures.

    make_enemies.py [--check]"""
import json
import math
import pathlib

import generated

ROOT = pathlib.Path(__file__).resolve().parents[2]

MELEE = {
    # prefab name: (visual prefab, clip set, human)
    "EnemyCriminalMale": ("CriminalMale", "person_male"),
    "EnemyCriminalFemale": ("CriminalFemale", "person_female"),
    "EnemyOfficerMale": ("OfficerMale", "person_male"),
    "EnemyOfficerFemale": ("OfficerFemale", "person_female"),
    "EnemyCivilianMale": ("CivilianMale", "person_male"),
}
SHOOTERS = {
    "ShooterCriminal": "CriminalMale",
    "ShooterOfficer": "OfficerMale",
}
SLOTS = ["Head", "Chest", "Hand.L", "Hand.R", "Foot.L", "Foot.R"]  # children 2-7
CAPSULE = {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}


def visual(name):
    look = json.loads((ROOT / f"content/prefabs/{name}.prefab.json").read_text())["object"]
    # An enemy is drawn at any distance, however far a bystander of the same look fades out.
    def keep_drawn(o):
        for c in o.get("components", []):
            c.pop("drawDistance", None)
        for child in o.get("children", []):
            keep_drawn(child)
    keep_drawn(look)
    return look


def melee(name, model, clips):
    look = visual(model)
    anim = [c for c in look["components"] if c["type"] == "Animation"][0]
    others = [c for c in look["components"] if c["type"] != "Animation"]
    body = look["children"]
    assert len(body) == 1, f"{model}: the melee layout expects one visual child"
    pivot = {"name": "PivotForFood", "id": "pivot", "position": [0, 0.5, 0]}
    slots = [{"name": s, "position": [0, 1.0, 0]} for s in SLOTS]
    attack_zone = {"name": "AttackZone", "layer": 2, "position": [0, 0.9, 0], "components": [
        {"type": "SphereCollider", "radius": 15, "isTrigger": True},
        {"type": "ActivateAttack", "parent_": "#character"}]}
    # Child 9 is free: an alert zone there (ActivateAlert) would send the enemy running along its
    # path even after the attack zone set it on the robot, so these enemies attack straight away.
    back = {"name": "Back", "position": [0, 1.0, -0.2]}
    receiver = {"name": "BlowReceiver", "position": [0, 0.9, 0], "components": [
        {"type": "BoxCollider", "size": [1.1, 1.8, 1.1], "isTrigger": True},
        {"type": "Hit", "parent_": "#character", "rb": "#character", "pivot": "#pivot", "totalCountsToDie": 2,
         "forceAmount": 16000}]}
    character = {
        "name": "Character", "id": "character",
        "components": [
            dict(anim, clip="idle"),
            *others,
            CAPSULE,
            {"type": "Rigidbody", "mass": 70, "isKinematic": True},
            {"type": "HeroController", "readInput": False, "canFly": False, "walkSpeed": 3.8,
             "acceleration": 30, "turnSpeed": 900},
            {"type": "EnemyAI", "animation_": "#character", "motion": "#character", "currentState": 0,
             "idlePrefix": "idle", "noOfIdleAnimations": 2, "walkPrefix": "walk", "noOfWalkAnimations": 2,
             "runPrefix": "run", "noOfRunAnimations": 2, "attackPrefix": "attack", "noOfAttackAnimations": 2,
             "hitPrefix": "hit", "noOfHitAnimations": 1, "deathPrefix": "death", "noOfDeathAnimations": 2,
             "walkSpeed": 1.4, "runSpeed": 4, "attackSpeed": 3.8, "attackForce": 2, "attackDistance": 1.9,
             "isHuman": True, "pivotForFood": "#pivot", "debugLog": True},
            {"type": "EnemyHealth"},
        ],
        "children": body + [pivot] + slots + [attack_zone, back, receiver],
    }
    assert character["children"][8]["name"] == "AttackZone" and character["children"][10]["name"] == "BlowReceiver"
    return {"object": {"name": name, "children": [character]}}


def gun(muzzle_at, flash_scale=0.4):
    return [
        {"name": "Gun", "id": "gun", "position": muzzle_at, "components": [
            {"type": "MeshRenderer", "mesh": "Box", "materials": ["WeaponMetal"]},
            {"type": "AudioSource", "volume": 0.7, "spatialBlend": 1, "minDistance": 6},
            {"type": "NPCAttack", "muzzle": "#muzzle", "muzzleFlash": "#flash", "tracer": "#tracer",
             "audioSource": "#gun", "damage": 0.6, "inaccuracy": 3, "fireRate": 0.14, "burstShots": 4,
             "burstPause": 2.2, "range": 60, "firesnd": "fx/minigun_loop"}],
         "scale": [0.08, 0.08, 0.6]},
        {"name": "Muzzle", "id": "muzzle", "position": [muzzle_at[0], muzzle_at[1], muzzle_at[2] + 0.4]},
        {"name": "MuzzleFlash", "id": "flash", "active": False,
         "position": [muzzle_at[0], muzzle_at[1], muzzle_at[2] + 0.45], "scale": [flash_scale] * 3,
         "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["ExhaustGlow"], "castShadows": False}]},
        {"name": "Tracer", "id": "tracer", "components": [
            {"type": "LineTracer", "width": 0.12, "fadeTime": 0.15}]},
    ]


def shooter(name, model):
    return {"object": {
        "name": name, "tag": "Enemy", "layer": 13,
        "components": [
            CAPSULE,
            {"type": "Rigidbody", "mass": 70, "isKinematic": True},
            {"type": "CharacterDamage", "hitPoints": 100, "maximumHitPoints": 100, "removeBodyTime": 5,
             "anim": "#model"},
            {"type": "NpcAI", "weapon": "#gun", "anim": "#model", "idleClip": "idle", "walkClip": "walk",
             "aimClip": "idle2", "sightRange": 45, "fieldOfView": 160},
        ],
        "children": [{"prefab": model, "name": "Model", "id": "model", "layer": 13}] + gun([0.25, 1.35, 0.3]),
    }}


def enemy_robot():
    return {"object": {
        "name": "EnemyRobotFighter", "tag": "Robot",
        "components": [
            {"type": "Rigidbody", "mass": 400, "isKinematic": True},
            {"type": "CharacterDamage", "hitPoints": 600, "maximumHitPoints": 600, "removeBodyTime": 6,
             "anim": "#model", "fallForce": 2},
            {"type": "NpcAI", "weapon": "#gun", "anim": "#model", "aimClip": "idle", "walkClip": "idle",
             "sightRange": 60, "aimHeight": 2, "eyes": "#eyes"},
        ],
        "children": [
            {"name": "Hull", "tag": "Enemy", "layer": 13, "components": [
                {"type": "CapsuleCollider", "radius": 0.9, "height": 3.8, "center": [0, 1.9, 0]}]},
            {"prefab": "EnemyRobot", "name": "Model", "id": "model"},
            {"name": "Eyes", "id": "eyes", "position": [0, 3.2, 0.4]},
        ] + gun([0.9, 2.2, 0.9], 0.5),
    }}


def arena():
    objects = [
        {"name": "Environment", "components": [{"type": "RenderEnvironment", "skybox": "SkyDay",
            "ambientSky": "#7d90ad", "ambientEquator": "#75746c", "ambientGround": "#4a423c", "fogMode": 1,
            "fogColor": "#cfe0ee", "fogStart": 50, "fogEnd": 240}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "color": "#fff0d8",
            "intensity": 0.9, "shadows": True, "shadowStrength": 0.7, "shadowDistance": 70}]},
        {"prefab": "SoundManager"},
        {"name": "EnemyManager", "components": [{"type": "EnemyManager"}]},
        # The level's coordinator with the robot alone: kills, hits and damage, no HUD.
        {"name": "gpManager", "components": [{"type": "GamePlayManager", "myPlayer": "/Robot"}]},
        {"name": "Ground", "scale": [16, 1, 16], "components": [
            {"type": "MeshRenderer", "mesh": "Plane", "materials": ["Sidewalk"], "castShadows": False},
            {"type": "BoxCollider", "size": [10, 0.2, 10], "center": [0, -0.1, 0]}]},
        {"name": "RoadNS", "position": [0, 0.01, 0], "scale": [1.2, 1, 16], "components": [
            {"type": "MeshRenderer", "mesh": "Plane", "materials": ["Road"], "castShadows": False}]},
        {"name": "RoadEW", "position": [0, 0.015, 0], "scale": [16, 1, 1.2], "components": [
            {"type": "MeshRenderer", "mesh": "Plane", "materials": ["Road"], "castShadows": False}]},
    ]
    # The block: four buildings round the crossing, their corners where the fight goes round.
    for i, (x, z, h, mat) in enumerate([(-22, -22, 14, "BuildingSand"), (22, -22, 18, "BuildingTeal"),
                                         (-22, 22, 16, "BuildingBrick"), (22, 22, 12, "BuildingCream")]):
        objects.append({"name": f"Building{i}", "position": [x, h / 2, z], "scale": [22, h, 22], "components": [
            {"type": "MeshRenderer", "mesh": "Box", "materials": [mat]}, {"type": "BoxCollider", "size": [1, 1, 1]}]})
    kinds = list(MELEE)
    for i in range(10):
        a = 2 * math.pi * i / 10 + 0.3
        r = 11 + 3 * (i % 3)
        objects.append({"prefab": kinds[i % len(kinds)], "name": f"Melee{i}",
                        "position": [round(r * math.sin(a), 2), 0, round(r * math.cos(a), 2)],
                        "rotation": [0, round(math.degrees(a) + 180, 1), 0]})
    for i, (x, z) in enumerate([(0, 20), (-7, 21), (7, 21), (-20, 2), (20, 4)]):
        yaw = math.degrees(math.atan2(-x, -z))
        objects.append({"prefab": list(SHOOTERS)[i % 2], "name": f"Shooter{i}", "position": [x, 0, z],
                        "rotation": [0, round(yaw, 1), 0]})
    objects += [
        {"prefab": "AimPoint", "name": "AimPoint", "position": [0, 1.3, 20]},
        {"prefab": "LandingDust", "name": "LandingDust"},
        {"prefab": "PlayerRobot", "name": "Robot", "position": [0, 0, 0],
         "components": [{"type": "HeroCtrl", "cam": "/CameraRig/MainCamera"}]},
        {"name": "CameraRig", "components": [{"type": "HeroCamera", "target": "/Robot", "distance": 11,
            "flyDistance": 14, "height": 3.2, "pitch": 16, "yaw": 20}], "children": [
            {"name": "MainCamera", "tag": "MainCamera", "components": [
                {"type": "Camera", "fieldOfView": 58, "nearClipPlane": 0.3, "farClipPlane": 300},
                {"type": "CameraShake"}, {"type": "AudioListener"}]}]},
        {"name": "Controls", "components": [{"type": "RobotTestControls", "robot": "/Robot",
            "dustParticles": "/LandingDust"}]},
    ]
    return {"name": "Arena", "objects": objects}


for name, (model, clips) in MELEE.items():
    generated.emit(f"content/prefabs/{name}.prefab.json", melee(name, model, clips), __file__)
for name, model in SHOOTERS.items():
    generated.emit(f"content/prefabs/{name}.prefab.json", shooter(name, model), __file__)
generated.emit("content/prefabs/EnemyRobotFighter.prefab.json", enemy_robot(), __file__)
generated.emit("content/scenes/Arena.scene.json", arena(), __file__)
generated.finish()
