"""The opening scenes and the fighting of the wave levels (11-14, 16, 17), which have no timer.

Each of them ends its opening shot by switching on a group that holds its wave script: a
RobotBattleHandler whose own opening is empty, so the first wave comes as the objective shows and
every wave wiped out brings the next (the coordinator asks the script of the level in play).
Levels 16 and 17 are battle scripts themselves, with their own opening.

scene(n, handler, marks) returns (component, children) for level n's record, like
level_scenes.scene."""
import math

from level_scenes import actor, crowd, fire, group, path, rig, v, wheels, yaw_to

LEVELS = {11, 12, 13, 14, 16, 17}

# The wave sizes: two to four enemies (the maximum is exclusive).
WAVE_MIN, WAVE_MAX = 2, 5


def ring(at, radius, count, start=0.0, arc=360.0):
    """Points on a circle (or an arc of it, in degrees from +z towards +x) round a place."""
    step = arc / count if arc >= 360 else arc / max(count - 1, 1)
    return [v(at, radius * math.sin(math.radians(start + i * step)), 0, radius * math.cos(math.radians(start + i * step)))
            for i in range(count)]


def spawn_points(n, at, points, origin=(0, 0, 0)):
    """Spawn points facing the place; `origin` is where their parent stands (world space)."""
    return group(f"l{n}spawns", [{"name": f"Spawn{i}", "id": f"l{n}sp{i}",
                                  "position": v(p, -origin[0], -origin[1], -origin[2]),
                                  "rotation": [0, yaw_to(p, at), 0]} for i, p in enumerate(points)])


def battle(n, template, count, **fields):
    """A RobotBattleHandler's fields: the first wave avoids point 0, and the arrays hold the
    largest wave."""
    comp = {"type": "RobotBattleHandler", "enemyTemplate": f"prefab:{template}",
            "spawnPositions": [f"#l{n}sp{i}" for i in range(count)], "minimumEnemiesToSpawn": WAVE_MIN,
            "maximumEnemiesToSpawn": WAVE_MAX, "lastSpawnPosition": [0] * (WAVE_MAX - 1),
            "newPositions": [0] * (WAVE_MAX - 1), "cutScene": None, "group2ActiveTime": 0, "cutSceneLength": 0,
            "group2Objects": [], "liveEnvironment": None, "traffic": None}
    comp.update(fields)
    return comp


def waves(n, at, points, template, origin=(0, 0, 0)):
    """The wave script of a mission level, with its spawn points, as one object to switch on
    under a parent standing at `origin`."""
    return group(f"l{n}waves", [spawn_points(n, at, points, origin)], active=True) | {
        "components": [battle(n, template, len(points))]}


def scene(n, handler, marks):
    P = lambda name: marks[name][0]  # noqa: E731
    kids, comp = [], {"type": handler}

    if handler == "RoofTopFireHandler":
        # The fire burns on the roof of a plain block; the raiders come up on the roof round it,
        # where the robot has to fly to fight them.
        at = P("roofTop")
        kids += rig(n, at, 6, (-22, 2, -22), (20, 6, -18), height=8)
        kids.append(fire(f"l{n}fire", v(at, 0, 0, 0), scale=2))
        kids.append(fire(f"l{n}fire2", v(at, 6, 0, 4), scale=1.2))
        kids.append({"name": "RoofPoint", "id": f"l{n}point", "active": False, "position": v(at),
                     "children": [waves(n, at, ring(at, 9, 6, 30), "EnemyCriminalMale", at)]})
        comp.update({"cutSceneCam": f"#l{n}cam", "pickingPoint": f"#l{n}point", "delay": 6})
    elif handler == "RobotInvasion":
        # Two robots march in from either side; a second column shows up behind them. When the
        # shot ends the columns are gone and the fighting robots come in waves round the junction.
        at = P("centralJunction")
        kids += rig(n, at, 7.5, (-20, 4, -20), (16, 6, -18), height=6)
        march = actor(f"l{n}r1", "EnemyRobot", v(at, -30, 0, 1.5), 90, walk=[v(at, -6, 0, 1.5)], speed=4,
                      clip="idle")
        march += actor(f"l{n}r2", "EnemyRobot", v(at, 30, 0, -1.5), 270, walk=[v(at, 6, 0, -1.5)], speed=4,
                       clip="idle")
        column = []
        for i in range(3):
            column += actor(f"l{n}g{i}", "EnemyRobot", v(at, -4 + 4 * i, 0, 34), 180, clip="walk",
                            walk=[v(at, -4 + 4 * i, 0, 16)])
            column[-2]["components"][0]["playOnStart"] = True
        kids.append(group(f"l{n}march", march + [group(f"l{n}group2", column, active=False)]))
        kids.append({"name": "FirstPoint", "id": f"l{n}point", "active": False, "position": v(at),
                     "children": [waves(n, at, ring(at, 16, 6, 45), "EnemyRobotFighter", at)]})
        comp.update({"cutSceneCam": f"#l{n}cam", "cutScene": f"#l{n}march", "firstPoint": f"#l{n}point",
                     "robotGroup2": f"#l{n}group2", "robot1": f"#l{n}r1m", "robot2": f"#l{n}r2m",
                     "robotSpline1": f"#l{n}r1", "robotSpline2": f"#l{n}r2", "group2ActiveTime": 1.5,
                     "activeWalk": 1, "cutSceneEndTime": 5})
    elif handler == "StreetFight":
        # A gang stands talking; a car pulls up (its arrival clip calls StopCar1), the rival gang
        # appears through a fade, one of the first gang strikes (GotoHit), his mate falls and two
        # run off. Then both gangs come at the robot, wave after wave.
        at = P("criminalsGathering")
        kids += rig(n, at, 11, (10, 0, -9), (9, 2, 9))  # inside the yard, past the parked van
        stand = crowd(n, "s", "CriminalMale", at, 4, radius=1.6, clip="Talking2")
        for i in (2, 3):  # the two who run off when the fight starts
            o = stand[i]
            stand[i] = o | {"components": [{"type": "WaypointFollower", "path": f"#l{n}run{i}", "speed": 4.5,
                                            "turnSpeed": 720}]}
            stand.append(path(f"l{n}run{i}", [o["position"], v(at, 6 * (i - 2.5) * 2, 0, -14), v(at, 0, 0, -26)]))
        rivals = crowd(n, "r", "CriminalMale", v(at, 0, 0, 4.5), 3, radius=1.4, clip="idle")
        stand.append(group(f"l{n}dummies", rivals, active=False))
        kids.append(group(f"l{n}standing", stand))
        # In from the street through the alley, 32 m in the 2.5 s before the clip's StopCar1.
        car = actor(f"l{n}car", "CarWhite", v(at, 36, 0, 6), 270, walk=[v(at, 4, 0, 6)], speed=12.8)
        car[-2]["components"][0]["playOnStart"] = True
        kids += car
        kids.append(group(f"l{n}real", [waves(n, at, ring(at, 10, 6, 0), "EnemyCriminalMale")], active=False))
        # The director clip: its events are the cut scene's beats (the car stops after 2.5 s).
        comp.update({"cutSceneCam": f"#l{n}cam", "dummyCriminals": f"#l{n}dummies",
                     "standingCriminals": f"#l{n}standing", "realCriminals": f"#l{n}real",
                     "criminal1": f"#l{n}s0", "criminal2": f"#l{n}s1", "criminal3": f"#l{n}s2",
                     "criminal4": f"#l{n}s3", "wheelCar1": wheels(n, f"l{n}car"),
                     "fadeImage": "/gpUiManager/fadeImage", "fadeAmount": 0.08, "fadeDelay": 0.03})
        return [comp, {"type": "Animation", "clipSet": "streetfight_cut", "clip": "StreetFight"}], kids
    elif handler == "HiestHandler":
        # Thieves stand on the museum steps with their loot; then they come at the robot in waves
        # on the square in front.
        at = P("museum")
        kids += rig(n, at, 6, (-12, 0, -12), (12, 2, -10))
        kids.append(group(f"l{n}dummies", crowd(n, "d", "CriminalMale", v(at, 0, 0, 1), 4, clip="Talking2")))
        front = [v(at, x, 0, z) for x, z in ((-12, -4), (-6, -8), (0, -10), (6, -8), (12, -4), (0, -4))]
        kids.append(group(f"l{n}real", [waves(n, at, front, "EnemyCriminalMale")], active=False))
        comp.update({"cutSceneCam": f"#l{n}cam", "dummyCriminals": f"#l{n}dummies", "realCriminals": f"#l{n}real",
                     "delayTime": 6})
    elif handler == "RobotBattleHandler":
        if n == 17:
            at = P("arena")
            spawns = [s["position"] for s in marks["arena"][2].get("spawns", [])] or ring(at, 20, 8)
            template, g2 = "EnemyRobotFighter", "EnemyRobot"
        else:
            # The prisoners break out of the police station's front, on its east side.
            at = P("policeStation")
            spawns = ring(at, 11, 6, 0, 180)
            template, g2 = "EnemyCriminalMale", "CriminalMale"
        # The battle's camera rig is part of its scene: switching the scene off ends the shot. At
        # the police station it glides along the street, facing the station's front.
        shot = ((-24, 4, -24), (20, 6, -20)) if n == 17 else ((18, 2, -16), (16, 4, 14))
        kids.append(group(f"l{n}cut", rig(n, at, 6, *shot, height=8)))
        kids.append(spawn_points(n, at, spawns))
        kids += actor(f"l{n}g2", g2, v(at, 0, 0, 6), 180, active=False, clip="idle")
        comp = battle(n, template, len(spawns), cutScene=f"#l{n}cut", group2ActiveTime=2, cutSceneLength=4,
                      group2Objects=[f"#l{n}g2"])
    else:
        return None, []
    return comp, kids
