#!/usr/bin/env python3
"""Writes content/prefabs/LevelHandler.prefab.json: the level set-up and its eighteen level records
(child n is level n: 0 the tutorial, 1-10 the story levels, 11-17 the extra battle levels), each
with its start and picking points and its mission spots placed at the city's landmarks.

    make_levels.py [--landmarks FILE]   (default content/city/landmarks.json)

Without a landmarks file the records use the placeholder positions below. Which level is which
mission lives in LEVELS; the mission scripts hang on the record's object."""
import argparse
import json

import generated
import level_scenes
import math
import pathlib

root = pathlib.Path(__file__).resolve().parents[2]

# Where each landmark stands when the city's own table is not there: [x, y, z], yaw degrees.
PLACEHOLDERS = {
    "playerStart": ([0, 0, -20], 0), "accidentCrossing": ([0, 0, 40], 0), "hospitalEntrance": ([40, 0.15, 89], 180),
    "criminalsGathering": ([-36, 0.15, -40], 90), "alleyEntrance": ([-8, 0.15, -40], 270),
    "park": ([40, 0.15, -48], 0), "parkFountain": ([40, 0.15, -40], 0), "policeStation": ([-85.5, 0.15, -40], 90),
    "busStop": ([40, 0.15, -6], 0), "centralJunction": ([0, 0, 0], 0), "petrolStation": ([102, 0.15, -40], 270),
    "petrolStationEntry": ([90, 0.15, -40], 270), "museum": ([-40, 0.15, 9], 180),
    "museumInside": ([-40, 0.15, 22], 180), "officeLobby": ([13, 0.15, 40], 270), "officeBlock": ([5, 0.15, 40], 270),
    "roofTop": ([-40, 18.45, -103], 0), "roofBuildingEntrance": ([-40, 0.15, -86], 0),
    "ambulanceStop": ([40, 0, 82], 270), "arena": ([-120, 0.15, 120], 0), "policeParking": ([-128, 0.15, -66], 90),
}

# The level assignment: (mission, handler, kind, criminals, scene landmark, pick-up landmark,
# final-spot landmark, objective). Kind: S shooting, R rescue, D dual, T tutorial (no flags).
LEVELS = [
    ("Training", "TutorialHandler", "T", 0, "centralJunction", None, None,
     "Learn to walk, look around, fly and land."),
    ("Car accident", "CarAccident", "R", 0, "accidentCrossing", "accidentCrossing", "hospitalEntrance",
     "A car has crashed at the crossing. Lift the injured driver and fly him to the hospital."),
    ("Drug dealers", "DrugDealing", "S", 5, "criminalsGathering", None, None,
     "Drug dealers are trading behind the block. Take down all 5 of them before time runs out."),
    ("Harassed woman", "FemaleTeasing", "R", 0, "park", "parkFountain", "policeStation",
     "A woman is being harassed in the park. Get her out and bring her to the police station."),
    ("Bus bomb", "BusBlast", "S", 4, "busStop", None, None,
     "Bombers have taken the bus stop. Stop all 4 of them before the bus blows."),
    ("Car theft", "CarTheft", "S", 3, "policeParking", None, None,
     "Thieves are stealing cars from the police car park. Catch all 3."),
    ("Petrol-pump blast", "petrolPumpBlastHandler", "R", 0, "petrolStation", "petrolStationEntry",
     "hospitalEntrance", "A pump has exploded at the petrol station. Carry the hurt attendant to the hospital."),
    # The victim lies at the foot of the museum steps, where a robot on foot can reach him.
    ("Gas blast", "gasBlast", "R", 0, "museum", "museum", "hospitalEntrance",
     "A gas pipe burst near the museum. Pull the victim out and fly him to the hospital."),
    ("Office robbery", "OfficeRobbery", "S", 6, "officeLobby", None, None,
     "Robbers hold the office lobby. Take down all 6 before they get away."),
    ("Person hit by a car", "PersonHitHandler", "D", 3, "centralJunction", "centralJunction", "hospitalEntrance",
     "A hit-and-run at the junction. Beat the 3 thugs in the getaway gang and carry the victim to the hospital."),
    ("Beating an innocent", "BeatingAnInnocent", "S", 5, "alleyEntrance", None, None,
     "A gang is beating a man in the alley. Stop all 5 of them."),
    ("Roof-top fire", "RoofTopFireHandler", "S", 0, "roofBuildingEntrance", None, None,
     "Fire on the roof and raiders in the smoke. Hold out against the waves."),
    ("Robot invasion", "RobotInvasion", "S", 0, "centralJunction", None, None,
     "Enemy robots are marching on the city centre. Destroy every wave."),
    ("Street fight", "StreetFight", "S", 0, "criminalsGathering", None, None,
     "Two gangs are fighting in the street. Clear them out, wave after wave."),
    ("Museum heist", "HiestHandler", "S", 0, "museum", None, None,
     "Thieves are raiding the museum. Keep them from getting out."),
    ("Double rescue", "TriosLevelHandler", "D", 0, "park", "parkFountain", "hospitalEntrance",
     "Criminals shot two people in the park. Hand the first to the ambulance, then fly the second to the hospital."),
    ("Prison escape", "RobotBattleHandler", "S", 0, "policeStation", None, None,
     "Prisoners have broken out of the police station. Round up every wave."),
    ("Robot battle", "RobotBattleHandler", "S", 0, "arena", None, None,
     "The arena is full of enemy robots. Survive the endless waves."),
]

GLOW = {"final": "SpotGlowGold", "pick": "SpotGlowGreen", "switch": "SpotGlowBlue"}


def landmarks(path):
    table = {k: (p, y, {}) for k, (p, y) in PLACEHOLDERS.items()}
    if path.exists():
        data = json.loads(path.read_text())
        for name, v in data.items():
            if isinstance(v, dict) and "position" in v:
                table[name] = (v["position"], v.get("yaw", 0), v)
    return table


def on_road(pos, roads, back=14.0):
    """A start point on the road nearest to a place, a little way along it."""
    x, y, z = pos
    rx = min(roads, key=lambda r: abs(r - x))
    rz = min(roads, key=lambda r: abs(r - z))
    if abs(rx - x) < abs(rz - z):
        return [rx, 0.0, z - back], 0.0  # run along z, facing +z towards the place
    return [x - back, 0.0, rz], 90.0


def point(name, pos, yaw, pid):
    return {"name": name, "id": pid, "position": [round(c, 3) for c in pos], "rotation": [0, yaw, 0]}


STORY_LEVELS = 10  # the levels after these are the extra battle levels, which announce their own counts
ENEMY_PREFABS = {"EnemyCriminalMale", "EnemyCriminalFemale", "EnemyOfficerMale", "EnemyOfficerFemale",
                 "EnemyCivilianMale", "ShooterCriminal", "ShooterOfficer", "EnemyRobotFighter"}


def enemies(objects):
    """How many enemy prefabs stand among `objects` and their children."""
    return sum((o.get("prefab") in ENEMY_PREFABS) + enemies(o.get("children", [])) for o in objects)


def record(n, entry, marks, roads):
    mission, handler, kind, criminals, place, pick, final, objective = entry
    where, yaw = marks[place][:2]
    start, start_yaw = on_road(where, roads)
    children = [point("StartPoint", start, start_yaw, f"l{n}start")]
    model = {"type": "LevelModel", "isShootingLevel": kind == "S", "isRescueLevel": kind == "R",
             "isDualLevel": kind == "D", "objectiveText": objective, "criminalCount": criminals,
             "startPosition": f"#l{n}start", "pickingPosition": None}
    if pick:
        ppos, pyaw = marks[pick][:2]
        children.append(point("PickPoint", ppos, pyaw, f"l{n}pick"))
        model["pickingPosition"] = f"#l{n}pick"
        fpos = marks[final][0]
        # A mission script shows the pick-up spot when its opening scene is over.
        first_stop = f"#l{n}drop" if handler in level_scenes.DROP_OFF else f"#l{n}final"
        children.append(level_scenes.spot("PickUpSpot", f"l{n}pickspot", "PickUpHandler", ppos, GLOW["pick"],
                                          handler not in level_scenes.SCRIPTED, {"finalSpot": first_stop}))
        children.append(level_scenes.spot("FinalSpot", f"l{n}final", "FinalSpotHandler", fpos, GLOW["final"], False))
    components = [model]
    script, content = level_scenes.scene(n, handler, marks, f"l{n}pickspot" if pick else None)
    if kind in "SD" and n <= STORY_LEVELS:
        # The level is won on kills: as many real criminals as the record announces.
        real = enemies(content or [])
        assert real == criminals, f"level {n}: {real} real criminals in its content, the record says {criminals}"
    if script:
        components += script if isinstance(script, list) else [script]
        children += content
    if kind == "T":
        children.append({"prefab": "Tutorial"})  # the lesson: tools/content/make_frontend.py
    if kind == "D":
        # A dual level offers first person: the robot can step out at the engine-switch spot on
        # the pavement beside its start. Not on the road: the ways to the mission run along
        # it, and a walk there would switch the robot out on its way.
        side = [7, 0, 0] if start_yaw == 0 else [0, 0, 7]
        at = [start[i] + side[i] for i in range(3)]
        children.append(level_scenes.spot("SwitchSpot", f"l{n}switch", "SwitchEnginesHandler", at, GLOW["switch"], True))
    return {"name": f"Level{n}", "id": f"l{n}", "active": False, "components": components, "children": children,
            "_mission": mission, "_handler": handler}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--landmarks", default=str(root / "content/city/landmarks.json"))
    ap.add_argument("--check", action="store_true", help="compare with the committed file instead of writing")
    args = ap.parse_args()
    path = pathlib.Path(args.landmarks)
    marks = landmarks(path)
    roads = [-160.0, -80.0, 0.0, 80.0, 160.0]
    if path.exists():
        roads = json.loads(path.read_text()).get("roads", roads)
    records = [record(n, e, marks, roads) for n, e in enumerate(LEVELS)]
    table = [f"{n:2d}  {r.pop('_mission'):22s} {r.pop('_handler')}" for n, r in enumerate(records)]
    prefab = {"object": {"name": "levelHandler", "components": [{"type": "LevelHandler"}], "children": records}}
    generated.emit("content/prefabs/LevelHandler.prefab.json", prefab, __file__)
    if not args.check:
        print(f"{len(records)} records, landmarks from {path if path.exists() else 'placeholders'}")
        print("\n".join(table))
    generated.finish()


main()
