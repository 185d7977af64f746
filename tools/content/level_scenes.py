"""The opening scene of every level: its mission script's component, the cut-scene camera rig,
the actors with their clips and paths, vehicles, particles, and what the script switches on at
the end (the person to rescue, the pick-up spot, the real criminals).

scene(n, handler, marks, pick_id) returns (component, children) for level n's record;
make_levels.py hangs them on the record. Waits are chosen so each scene reads at a glance and
lasts 6 to 11 s of game time."""
import math

# Every path and rig point is written in world space: the record objects stand at the origin.

# The scripts that switch the pick-up spot on themselves at the end of their scene.
SCRIPTED = {"CarAccident", "petrolPumpBlastHandler", "gasBlast", "PersonHitHandler", "TriosLevelHandler"}

# The missions whose first pick-up leads to a drop-off zone at this landmark, not to the final spot.
DROP_OFF = {"TriosLevelHandler": "ambulanceStop"}


def spot(name, pid, handler, pos, glow, active, extra=None):
    """A glowing ring with a tall marker over a trigger box that runs `handler` (child 1, the
    marker, is what the handlers hide when the robot arrives)."""
    comp = {"type": handler}
    comp.update(extra or {})
    return {"name": name, "id": pid, "active": active, "position": [round(c, 3) for c in pos], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [4, 5, 4], "center": [0, 2.5, 0]}, comp],
        "children": [
            {"name": "Ring", "scale": [4.2, 0.04, 4.2], "components": [
                {"type": "MeshRenderer", "mesh": "Cylinder", "materials": [glow], "castShadows": False}]},
            {"name": "Marker", "position": [0, 7, 0], "scale": [1.4, 14, 1.4], "components": [
                {"type": "MeshRenderer", "mesh": "Cylinder", "materials": [glow], "castShadows": False}]},
        ]}


def v(p, dx=0.0, dy=0.0, dz=0.0):
    return [round(p[0] + dx, 3), round(p[1] + dy, 3), round(p[2] + dz, 3)]


def yaw_to(a, b):
    return round(math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])), 1)


def path(pid, points, loop=False):
    return {"name": pid, "id": pid, "components": [{"type": "WaypointPath", "points": points, "loop": loop}]}


def dist(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def rig(n, focus, seconds, start, end, height=5.0):
    """A camera that glides from `start` to `end` (offsets from `focus`) over `seconds`, always
    looking at the focus: a moving shot of the scene."""
    a, b = v(focus, start[0], height + start[1], start[2]), v(focus, end[0], height + end[1], end[2])
    mid = v([(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2])
    points = [a, mid, b]
    speed = max(dist(points) / max(seconds, 0.5), 0.3)
    return [
        path(f"l{n}campath", points),
        {"name": "CutSceneFocus", "id": f"l{n}focus", "position": v(focus, dy=1.2)},
        {"name": "CutSceneCam", "id": f"l{n}cam", "position": a, "components": [
            {"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.3, "farClipPlane": 400, "depth": 2},
            {"type": "WaypointFollower", "path": f"#l{n}campath", "speed": round(speed, 3), "turnSpeed": 0,
             "playOnStart": True},
            {"type": "LookAtTargetController", "Target": f"#l{n}focus", "smooth": False}]},
    ]


def actor(pid, prefab, pos, yaw, active=True, walk=None, speed=1.4, clip=None):
    """A person or vehicle; with `walk` (world points) it follows them when its script starts it."""
    model = {"prefab": prefab, "name": "Model", "id": pid + "m"}  # "#<pid>m": the model's clips
    if clip:
        model["components"] = [{"type": "Animation", "clip": clip}]
    o = {"name": pid, "id": pid, "active": active, "position": v(pos), "rotation": [0, yaw, 0],
         "children": [model]}
    extra = []
    if walk:
        extra.append(path(pid + "path", [v(pos)] + walk))
        o["components"] = [{"type": "WaypointFollower", "path": f"#{pid}path", "speed": speed, "turnSpeed": 540}]
    return [o] + extra


def group(pid, children, active=True):
    return {"name": pid, "id": pid, "active": active, "children": children}


def fire(pid, pos, active=True, scale=1.0):
    return {"name": pid, "id": pid, "active": active, "position": v(pos), "components": [
        {"type": "ParticleEmitter", "burst": 0, "rate": round(40 * scale), "lifetime": 1.1, "lifetimeRandom": 0.4,
         "speed": 2.5 * scale, "speedRandom": 0.5, "spread": 25, "gravity": -1.5, "startSize": 0.9 * scale,
         "endSize": 0.2, "startColor": [1, 0.55, 0.1, 1], "endColor": [0.9, 0.15, 0.05, 0], "additive": True}],
        "children": [{"name": "Smoke", "position": [0, 1.5 * scale, 0], "components": [
            {"type": "ParticleEmitter", "burst": 0, "rate": round(12 * scale), "lifetime": 3, "speed": 2,
             "spread": 20, "gravity": -0.6, "startSize": 1.2 * scale, "endSize": 4 * scale,
             "startColor": [0.25, 0.24, 0.23, 0.7], "endColor": [0.3, 0.3, 0.3, 0], "additive": False}]}]}


def blast(pid, pos):
    return {"prefab": "Explosion", "name": pid, "id": pid, "active": False, "position": v(pos)}


def wheels(n, pid):
    return [f"/levelHandler/Level{n}/{pid}/Model/Wheel.{w}" for w in ("FL", "FR", "RL", "RR")]


def crowd(n, tag, prefab, centre, count, radius=2.5, clip="idle", active=True):
    people = []
    for i in range(count):
        a = 2 * math.pi * i / max(count, 1)
        pos = v(centre, radius * math.sin(a), 0, radius * math.cos(a))
        people += actor(f"l{n}{tag}{i}", prefab, pos, yaw_to(pos, centre), clip=clip)
    return people


# The playable criminals fight hand to hand, men and women; on the levels below the first few
# of the gang carry guns instead.
MELEE = ["EnemyCriminalMale", "EnemyCriminalMale", "EnemyCriminalFemale"]
# Level 8's lobby is close quarters: a second gunman there leaves the robot barely standing.
GUNMEN = {2: 2, 8: 1}


def criminals(n, tag, centre, count, radius=2.5, at=None):
    """`count` real criminals standing where crowd() puts its dummies (or at the points `at`),
    facing the middle."""
    spots = at or [v(centre, radius * math.sin(2 * math.pi * i / count), 0, radius * math.cos(2 * math.pi * i / count))
                   for i in range(count)]
    armed = GUNMEN.get(n, 0)
    return [{"prefab": "ShooterCriminal" if i < armed else MELEE[(i - armed) % len(MELEE)],
             "name": f"l{n}{tag}{i}", "position": v(pos), "rotation": [0, yaw_to(pos, centre), 0]}
            for i, pos in enumerate(spots)]


def scene(n, handler, marks, pick_id):
    """The mission content of level n. `pick_id` is the id of the record's pick-up spot (or None)."""
    import wave_scenes  # the wave levels' scenes, built on the helpers above

    if n in wave_scenes.LEVELS:
        return wave_scenes.scene(n, handler, marks)
    P = lambda name: marks[name][0]  # noqa: E731
    spot_ref = f"#{pick_id}" if pick_id else None
    kids, comp = [], {"type": handler}

    if handler == "CarAccident":
        at = P("accidentCrossing")
        # The couple crosses the road on the crossing; the car comes up the lane as the woman
        # reaches it, 8.5 s into the scene (1 + thankTime + startMoveTime + blastTime).
        kids += rig(n, at, 10, (-14, 0, -16), (12, 2, -10))
        kids += actor(f"l{n}man", "CivilianMale", v(at, -5, 0.15, 0.8), 90, walk=[v(at, 8, 0.15, 0.8)], speed=1.6,
                      clip="idle")
        kids += actor(f"l{n}woman", "CivilianFemale", v(at, -5, 0.15, -0.6), 90, walk=[v(at, 8, 0.15, -0.6)],
                      speed=1.55, clip="idle")
        kids += actor(f"l{n}car", "CarRed", v(at, 2, 0, -60), 0, walk=[v(at, 2, 0, 40)], speed=round(60 / 8.5, 3))
        kids[-2]["components"][0]["playOnStart"] = True
        kids += actor(f"l{n}hurt", "InjuredPerson", v(at, 0, 0.15, 0), 90, active=False)
        comp.update({"cutSceneCam": f"#l{n}cam", "man": f"#l{n}man", "female": f"#l{n}woman",
                     "inPainFemale": f"#l{n}hurt", "pickingSpot": spot_ref, "thankTime": 1.5, "startMoveTime": 1.5,
                     "blastTime": 4.5, "cutSceneEndTime": 1.2})
    elif handler == "petrolPumpBlastHandler":
        at, pump = P("petrolStationEntry"), marks["petrolStation"][0]
        pump = v(pump, -3, 0, -6)
        kids += rig(n, v(pump, -6, 0, -6), 10, (-18, 2, -10), (-8, 4, 10))
        kids += actor(f"l{n}man", "CivilianMale", v(pump, -2, 0, 1), 0, walk=[v(at, 2, 0.15, 6)], clip="idle")
        kids += actor(f"l{n}woman", "CivilianFemale", v(pump, -2.5, 0, 0), 0, walk=[v(at, 0, 0.15, 4)],
                      speed=1.2, clip="idle")
        kids += actor(f"l{n}car", "CarWhite", v(pump, 2.5, 0, 0), 0)
        kids += actor(f"l{n}wreck", "CarRed", v(pump, 2.5, 0, 0), 35, active=False)
        kids.append(blast(f"l{n}blast", v(pump, 1.5, 0.5, 0)))
        kids.append(fire(f"l{n}fire", v(pump, 1.5, 0.2, 0), active=False, scale=1.6))
        kids += actor(f"l{n}hurt", "InjuredPerson", v(at, 0, 0.15, 0), 0, active=False)
        comp.update({"cutSceneCam": f"#l{n}cam", "man": f"#l{n}man", "female": f"#l{n}woman",
                     "inPainFemale": f"#l{n}hurt", "pickingSpot": spot_ref, "explosionParticles": f"#l{n}blast",
                     "repairedCar": f"#l{n}car", "damagedCar": f"#l{n}wreck", "gestureTime": 1, "thankTime": 1.5,
                     "startMoveTime": 1.5, "blastTime": 3, "cutSceneEndTime": 1.2})
    elif handler == "FemaleTeasing":
        at = P("parkFountain")
        kids += rig(n, at, 5, (-9, 0, -10), (8, 1, -8), height=3.5)
        kids += actor(f"l{n}woman", "CivilianFemale", v(at, 0, 0, 1), 180, clip="panic")
        kids += actor(f"l{n}crim", "CriminalMale", v(at, -1.2, 0, -0.6), 60, clip="love")
        kids += actor(f"l{n}crim2", "CriminalMale", v(at, 1.2, 0, -0.4), 300, clip="love")
        comp.update({"cutSceneCam": f"#l{n}cam", "crim": f"#l{n}crimm", "crim2": f"#l{n}crim2m", "delay": 4.5})
    elif handler == "gasBlast":
        at = P("museum")
        kids += rig(n, at, 10.8, (-12, 0, -14), (10, 3, -12))
        kids += actor(f"l{n}man", "CivilianMale", v(at, 1, 0, -2), 180, clip="panic")
        kids += actor(f"l{n}hurt", "InjuredPerson", v(at, 0, 0, 0), 0, active=False)
        kids.append(fire(f"l{n}leak", v(at, 2.5, 0, 1.5), scale=1.3))
        comp.update({"cutSceneCam": f"#l{n}cam", "man": f"#l{n}man", "man_inPain": f"#l{n}hurt",
                     "pickingSpot": spot_ref})
    elif handler == "PersonHitHandler":
        at = P("centralJunction")
        kids += rig(n, at, 9, (-15, 0, -12), (12, 2, -14))
        kids += actor(f"l{n}walker", "CivilianMale", v(at, -6.5, 0.15, -4), 90, walk=[v(at, 0, 0, -4)],
                      clip="Walk")
        kids += actor(f"l{n}car", "CarRed", v(at, -1.5, 0, -40), 0, walk=[v(at, -1.5, 0, 60)], speed=14)
        kids[-2]["components"][0]["playOnStart"] = True
        kids += actor(f"l{n}hurt", "InjuredPerson", v(at, 0, 0, -4), 0, active=False)
        # The ambulance sent for the victim breaks down short of the junction.
        amb = v(at, 1.5, 0, 40)
        kids += actor(f"l{n}amb", "Ambulance", amb, 180, walk=[v(at, 1.5, 0, 12)], speed=6)
        kids[-2]["components"][0]["playOnStart"] = True
        kids += actor(f"l{n}ambStuck", "Ambulance", v(at, 1.5, 0, 14), 180, active=False)
        kids += actor(f"l{n}driver", "CivilianMale", v(at, 4, 0.15, 14), 200, active=False, clip="Talking2")
        kids.append(fire(f"l{n}ambSmoke", v(at, 1.5, 1.2, 12.5), active=False, scale=0.5))
        kids.append({"name": "Ambulance", "id": f"l{n}ambScript", "components": [
            {"type": "AmbulanceHandler", "cutSceneCam": None, "patient": f"#l{n}ambSmoke",
             "ambulanceDriver": f"#l{n}driver", "pickingSpot": spot_ref, "ambulance": f"#l{n}amb",
             "dummyAmbulance": f"#l{n}ambStuck"}]})
        comp.update({"cutSceneCam": f"#l{n}cam", "walkingPerson": f"#l{n}walker", "pickingSpot": spot_ref,
                     "wheelAnims": wheels(n, f"l{n}car"), "walkingDelay": 1, "hitDelay": 2.5,
                     "realInjuredPerson": f"#l{n}hurt", "trafficCar": f"#l{n}real"})
        # The handler switches its traffic car off when it is made and on after the scene: the
        # driver's gang, left behind on the corner the robot comes from, between it and the victim.
        gang = v(at, -9, 0, 0)
        kids.append(group(f"l{n}real", criminals(n, "r", gang, 3, at=[v(gang, 0, 0.15, -5), v(gang, 2, 0.15, 5),
                                                                    v(gang, 4, 0.15, -6)]), active=False))
    elif handler in ("DrugDealing", "OfficeRobbery", "CarTheft", "HiestHandler"):
        place = {"DrugDealing": "criminalsGathering", "OfficeRobbery": "officeLobby", "CarTheft": "policeParking",
                 "HiestHandler": "museum"}[handler]
        at = P(place)
        count = {"DrugDealing": 5, "OfficeRobbery": 6, "CarTheft": 3, "HiestHandler": 4}[handler]
        kids += rig(n, at, 6, (-12, 0, -12), (12, 2, -10))
        kids.append(group(f"l{n}dummies", crowd(n, "d", "CriminalMale", at, count, clip="Talking2")))
        reals = criminals(n, "r", at, count) if handler != "HiestHandler" else []
        kids.append(group(f"l{n}real", reals, active=False))
        comp.update({"cutSceneCam": f"#l{n}cam", "dummyCriminals": f"#l{n}dummies", "realCriminals": f"#l{n}real"})
        if handler == "CarTheft":
            kids += actor(f"l{n}car", "CarWhite", v(at, 4, 0, 0), 90)
            comp["delayTime"] = 6
        if handler == "HiestHandler":
            comp["delayTime"] = 6
    elif handler == "BusBlast":
        at = P("busStop")
        # The bombers watch from across the pavement; they belong to the shot, so they leave with
        # the camera and the real ones take their places.
        gang = v(at, 0, 0, -8)
        kids.append(group(f"l{n}cut", rig(n, at, 8, (-16, 0, -10), (12, 3, -14)) + [
            group(f"l{n}dummies", crowd(n, "d", "CriminalMale", gang, 4, clip="Talking2"))]))
        kids.append(group(f"l{n}real", criminals(n, "r", gang, 4), active=False))
        kids += actor(f"l{n}bus", "Bus", v(marks["busStopLane"][0], 0, 0, 0), 90)
        kids += actor(f"l{n}driver", "CivilianMale", v(at, -3, 0, 1), 90, clip="idle")
        kids.append(blast(f"l{n}blast", v(marks["busStopLane"][0], 0, 1.5, 0)))
        kids.append(fire(f"l{n}after", v(marks["busStopLane"][0], 0, 1.0, 0), active=False, scale=2))
        # A shooting level has no pick-up: what the script shows at the end is the gang.
        comp.update({"cutSceneCam": f"#l{n}cut", "explosionParticles": f"#l{n}blast", "afterexplosion": f"#l{n}after",
                     "driver": f"#l{n}driver", "pickingSpot": f"#l{n}real", "gestureTime": 2, "cutSceneEndTime": 3})
    elif handler == "BeatingAnInnocent":
        at = P("alleyEntrance")
        kids += rig(n, at, 8, (-10, 0, -9), (9, 1, -9), height=3)
        kids += actor(f"l{n}c1", "CriminalMale", v(at, -1, 0, 0), 90, clip="idle")
        kids += actor(f"l{n}victim", "CivilianMale", v(at, 0.4, 0, 0), 270, clip="idle")
        # The three who join the beating at black leave together at the end of the scene.
        gang = [v(at, 1.8, 0, 1), v(at, 1.8, 0, -1), v(at, -1.5, 0, 1.5)]
        kids.append(group(f"l{n}dummies",
                          actor(f"l{n}c3", "CriminalMale", gang[0], 240, active=False, clip="attack") +
                          actor(f"l{n}c4", "CriminalMale", gang[1], 300, active=False, clip="attack1") +
                          actor(f"l{n}c5", "CriminalFemale", gang[2], 120, active=False, clip="Talking2")))
        # The real gang: the first attacker, the three, and a lookout at the mouth of the alley.
        kids.append(group(f"l{n}real", criminals(n, "r", v(at, 0.4, 0, 0), 5,
                                                 at=[v(at, -1, 0, 0)] + gang + [v(at, -4, 0, -2.5)]), active=False))
        comp.update({"cutSceneCam": f"#l{n}cam", "dummyCriminals": f"#l{n}dummies", "rescueObjs": f"#l{n}real",
                     "criminal1": f"#l{n}c1m", "criminal2": f"#l{n}victimm", "criminal3": f"#l{n}c3",
                     "criminal4": f"#l{n}c4", "criminal5": f"#l{n}c5", "fadeImage": "/gpUiManager/fadeImage",
                     "punchTime": 1.5, "kickTime": 1.5, "endTime": 2})
    elif handler == "TriosLevelHandler":
        at = P("parkFountain")
        kids += rig(n, at, 6, (-12, 0, -12), (12, 2, -10))
        kids.append(group(f"l{n}dummies", crowd(n, "d", "CriminalMale", v(at, 0, 0, -4), 3, clip="idle")))
        kids.append(group(f"l{n}civs", crowd(n, "c", "CivilianFemale", at, 2, radius=1, clip="panic")))
        kids += actor(f"l{n}hurt", "InjuredPerson", v(at, 0, 0, 0), 0, active=False)
        # The second victim lies where the second pick-up spot puts the robot, as the first does.
        second = v(marks["park"][0], 0, 0, -4)
        kids += actor(f"l{n}hurt2", "InjuredPerson", second, 0, active=False)
        kids.append(spot("PickUpSpot", f"l{n}pickspot2", "PickUpHandler", second, "SpotGlowGreen", False,
                         {"finalSpot": f"#l{n}final"}))
        # The first person is handed to the ambulance; the drop's fade brings in the director
        # clip, whose events start the second rescue (fade, victim, pick-up place moved) once the
        # drop's own fade has cleared the overlay they share.
        kids.append(spot("DropZone", f"l{n}drop", "DropPerson", P(DROP_OFF[handler]), "SpotGlowGold", False,
                         {"nextObj": f"#l{n}second", "lastPoint": f"#l{n}hurt",
                          "fadeImage": "/gpUiManager/fadeImage"}))
        kids.append({"name": "SecondRescue", "id": f"l{n}second", "active": False, "components": [
            {"type": "Animation", "clipSet": "trios_cut", "clip": "SecondRescue"}]})
        kids.append(group(f"l{n}real", [], active=False))
        comp.update({"cutSceneCam": f"#l{n}cam", "dummyCriminals": f"#l{n}dummies", "dummyCivilians": f"#l{n}civs",
                     "pickingPosition1": spot_ref, "realCivilian": f"#l{n}hurt", "realCriminals": f"#l{n}real",
                     "pickingPosition2": f"#l{n}pickspot2", "realCivilian2": f"#l{n}hurt2", "delayTime": 6,
                     "blackImage": "/gpUiManager/fadeImage"})
    else:
        return None, []
    return comp, kids
