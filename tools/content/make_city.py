#!/usr/bin/env python3
"""Writes the city: the street grid, buildings, landmarks, street furniture, lane and sidewalk
paths, traffic, people and weather, deterministic from a seed.

Outputs (all generated; rerun this script instead of editing them):
  content/city/landmarks.json       world positions of the places levels use (keys are stable)
  content/city/layout.json          roads, plates and buildings as numbers, for tests and tools
  content/models/CityTileXY.model.json  static geometry, one model per 100 m tile, one slot per atlas page
  content/models/CityLampPost.model.json  the street lights' post, drawn instanced
  content/materials/City*.material.json, content/textures/city_*.png
  content/prefabs/City.prefab.json  the whole city as one prefab (the GamePlay Environment uses it)
  content/scenes/City.scene.json    the city alone with a free camera

Conventions: metres, y up, yaw in degrees about y with 0 facing +z and 90 facing +x; traffic
keeps to the right. Road centre lines run at x, z in ROADS; each carriageway is two 4 m lanes
(lane centres 2 m either side of the centre line); sidewalks are raised plates 0.15 m high.
"""
import argparse
import json
import math
import pathlib
import random
import struct
import zlib

root = pathlib.Path(__file__).resolve().parents[2]
GENERATED = "written by tools/content/make_city.py; do not edit by hand"

HALF = 200.0          # the world is 400 m x 400 m, walled at +-HALF
ROADS = [-160.0, -80.0, 0.0, 80.0, 160.0]
LANE = 2.0            # lane centre offset from the road's centre line
CARRIAGE = 4.0        # half width of a carriageway
PLATE_H = 0.15        # sidewalk/plate height (the kerb)
BLOCK_PLATE = 36.0    # half size of a block's raised plate (to the kerb)
BLOCK_INNER = 32.0    # half size of a block's building land (inside its sidewalk)
WALK = 34.0           # half size of a block's sidewalk walking ring
PERIM_IN = 164.0      # the perimeter plate starts here (outside the ring road)
FLOOR = 3.5
TILE = 100.0
PLINTH = 0.9          # the concrete base of every wall, painted into the atlas's ground floor

BLOCK_CENTRES = [-120.0, -40.0, 40.0, 120.0]

# How far from the camera each kind of small thing the generator places is still drawn, in
# metres: past it a thing is a few pixels across and half lost in the fog, and dropping it saves
# its triangles and, for the lamps, the shadow map's share too.
DRAW_DISTANCE = {"lampPost": 110, "lampGlow": 200, "carLight": 170}

# Materials of the static tiles, by slot. Facades take the hue of their colour over a
# generated window pattern; everything else is flat colour. The ground's slabs, lawns and water
# lie flat and throw no shadow worth its cost: left out of the shadow map, they no longer cover
# the whole of it.
MATERIALS = [
    ("CityPaving", {"color": "#b3ada3", "castShadows": False}),
    ("CityKerb", {"color": "#d8d4cc"}),
    ("CityLine", {"color": "#f2f0e6", "castShadows": False}),
    ("CityGrass", {"color": "#6f9a4c", "castShadows": False}),
    ("CityFacadeSand", {"texture": "textures/city_facade.png", "repaint": True, "color": "#e0c89a"}),
    ("CityFacadeBrick", {"texture": "textures/city_facade.png", "repaint": True, "color": "#b8654a"}),
    ("CityFacadeTeal", {"texture": "textures/city_facade.png", "repaint": True, "color": "#6fa3a0"}),
    ("CityFacadeCream", {"texture": "textures/city_facade.png", "repaint": True, "color": "#ece3cf"}),
    ("CityFacadeGrey", {"texture": "textures/city_facade.png", "repaint": True, "color": "#9a9ea6"}),
    ("CityGlass", {"texture": "textures/city_glass.png", "repaint": True, "color": "#7fa6c8"}),
    ("CityRoof", {"color": "#5d5955"}),
    ("CityConcrete", {"color": "#c9c4bb"}),
    ("CityRed", {"color": "#c8342c"}),
    ("CityBlue", {"color": "#2c55a8"}),
    ("CityDark", {"color": "#34373c"}),
    ("CityLeaves", {"color": "#4f7f3a"}),
    ("CityWater", {"color": "#5d9cc4", "castShadows": False}),
    ("CityWhite", {"texture": "textures/city_facade.png", "repaint": True, "color": "#f4f4f0"}),
]
SLOT = {name: i for i, (name, _) in enumerate(MATERIALS)}
FACADES = ["CityFacadeSand", "CityFacadeBrick", "CityFacadeTeal", "CityFacadeCream", "CityFacadeGrey"]

# The static tiles draw all of the above from a few atlas pages, so a tile takes at most five calls
# (ground that throws no shadow, three pages, the office glass) instead of one per material. A
# page is one 64-pixel tile wide and stacks bands of the facade materials, one 64-pixel row per
# floor (walls repeat across, never up: a band is as tall as the tallest wall that uses it); the
# first page ends in a palette of the plain colours. Each material's colour is baked in as its
# repainting material would show it. A band's lowest row, the ground floor, carries the concrete
# plinth at its foot. No page is taller than 2048 pixels, the least an OpenGL ES 3.0 GPU takes.
ATLAS_ROW = 64
ATLAS_BAND_ROWS = 13  # floors: the tallest ordinary building has twelve and its roof
ATLAS_PAGES = [["CityFacadeSand", "CityFacadeBrick"], ["CityFacadeTeal", "CityFacadeCream"],
               ["CityFacadeGrey", "CityWhite"]]
ATLAS_BLOCK = 8  # the palette's colours are 8 x 8 pixel blocks, sampled at their centres
TILE_MATERIALS = ["CityAtlasGround"] + [f"CityAtlas{p}" for p in range(len(ATLAS_PAGES))] + ["CityGlass"]


# A street light's post, arm and head, facing +z from its foot; slots: CityDark, CityConcrete.
LAMP_POST = [
    {"mesh": "Box", "position": [0, 2.9, 0], "scale": [0.16, 5.8, 0.16], "slot": 0},
    {"mesh": "Box", "position": [0, 5.75, 0.6], "scale": [0.08, 0.08, 1.3], "slot": 0},
    {"mesh": "Box", "position": [0, 5.65, 1.2], "scale": [0.6, 0.16, 0.45], "slot": 1},
]


def r3(v):
    return [round(float(x), 3) for x in v]


class City:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.seed = seed
        self.parts = []        # (slot, position, scale, rotation or None, uv metres or None, primitive)
        self.colliders = []    # (name, centre, size)
        self.buildings = []    # {name, min, max, kind}
        self.plates = []       # {min, max} on x/z, top PLATE_H
        self.landmarks = {}
        self.props = []        # prefab instances: (prefab, position, yaw, name)
        self.lamps = []        # street light positions (for the night lights)

    # --- geometry helpers -------------------------------------------------------------------
    def box(self, material, centre, size, rotation=None, uv=None):
        self.parts.append((SLOT[material], r3(centre), r3(size), r3(rotation) if rotation else None, uv, "Box"))

    def flat(self, material, centre, width, depth):
        # Paint on the ground: only its top is ever seen, so two triangles instead of a box's twelve.
        self.parts.append((SLOT[material], r3(centre), r3((width / 10, 1, depth / 10)), None, None, "Plane"))

    def solid(self, name, centre, size):
        self.colliders.append((name, r3(centre), r3(size)))

    def plate(self, x0, z0, x1, z1, material="CityPaving", kerb=True):
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        self.box(material, (cx, PLATE_H / 2, cz), (x1 - x0, PLATE_H, z1 - z0))
        if kerb:
            k = 0.3
            self.box("CityKerb", (cx, PLATE_H / 2 + 0.01, z0 + k / 2), (x1 - x0, PLATE_H + 0.02, k))
            self.box("CityKerb", (cx, PLATE_H / 2 + 0.01, z1 - k / 2), (x1 - x0, PLATE_H + 0.02, k))
            self.box("CityKerb", (x0 + k / 2, PLATE_H / 2 + 0.01, cz), (k, PLATE_H + 0.02, z1 - z0))
            self.box("CityKerb", (x1 - k / 2, PLATE_H / 2 + 0.01, cz), (k, PLATE_H + 0.02, z1 - z0))
        self.plates.append({"min": r3((x0, z0)), "max": r3((x1, z1))})
        self.solid(f"Plate{len(self.plates)}", (cx, PLATE_H / 2, cz), (x1 - x0, PLATE_H, z1 - z0))

    def building(self, name, x0, z0, x1, z1, height, facade, kind="building", roof_extras=True, base=PLATE_H):
        w, d = x1 - x0, z1 - z0
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        uv = [6.0, 7.0] if facade == "CityGlass" else [3.0, FLOOR]
        self.box(facade, (cx, base + height / 2, cz), (w, height, d), uv=uv)
        self.box("CityRoof", (cx, base + height + 0.15, cz), (w + 0.3, 0.3, d + 0.3))
        if roof_extras and w > 8 and d > 8:
            # A stair house and a plant box make roofs read as roofs from above.
            sx, sz = self.rng.uniform(-w / 4, w / 4), self.rng.uniform(-d / 4, d / 4)
            self.box("CityConcrete", (cx + sx, base + height + 1.5, cz + sz), (3, 2.4, 3))
            self.box("CityDark", (cx - sx, base + height + 0.9, cz - sz), (2.2, 1.2, 1.6))
        top = base + height + 0.3
        self.solid(name, (cx, base + (height + 0.3) / 2, cz), (w, height + 0.3, d))
        self.buildings.append({"name": name, "kind": kind, "min": r3((x0, z0)), "max": r3((x1, z1)),
                               "top": round(top, 3)})
        return top

    def spot(self, key, position, yaw=0.0, **extra):
        entry = {"position": r3(position), "yaw": round(float(yaw), 1)}
        entry.update(extra)
        self.landmarks[key] = entry

    # --- the street grid ----------------------------------------------------------------------
    def streets(self):
        # Block plates (sidewalk all round), then the perimeter plates outside the ring road.
        for cx in BLOCK_CENTRES:
            for cz in BLOCK_CENTRES:
                self.plate(cx - BLOCK_PLATE, cz - BLOCK_PLATE, cx + BLOCK_PLATE, cz + BLOCK_PLATE)
        p, h = PERIM_IN, HALF
        self.plate(-h, p, h, h)
        self.plate(-h, -h, h, -p)
        self.plate(-h, -p, -p, p)
        self.plate(p, -p, h, p)
        # Dashed centre lines between junctions, and zebra crossings at every inner junction.
        for road in ROADS:
            for a, b in zip(ROADS, ROADS[1:]):
                start, end = a + CARRIAGE + 2, b - CARRIAGE - 2
                t = start
                while t + 3 <= end:
                    m = t + 1.5
                    self.flat("CityLine", (road, 0.022, m), 0.18, 3)
                    self.flat("CityLine", (m, 0.022, road), 3, 0.18)
                    t += 6
        crossings = []
        for x in ROADS[1:-1]:
            for z in ROADS[1:-1]:
                for dx, dz in ((0, 1), (0, -1), (1, 0), (-1, 0)):
                    px, pz = x + dx * 6.5, z + dz * 6.5
                    along_z = dx == 0  # crossing the road that runs along z
                    for k in range(-3, 4):
                        off = k * 1.1
                        if along_z:
                            self.flat("CityLine", (x + off, 0.023, pz), 0.55, 2.6)
                        else:
                            self.flat("CityLine", (px, 0.023, z + off), 2.6, 0.55)
                    crossings.append({"position": r3((px, 0, pz)), "yaw": 90.0 if along_z else 0.0})
        self.crossings = crossings

    # --- ordinary blocks: buildings along the four street sides round a courtyard --------------
    def ordinary_block(self, cx, cz, tag, open_side=None, skip=None):
        rng = self.rng
        x0, z0, x1, z1 = cx - BLOCK_INNER, cz - BLOCK_INNER, cx + BLOCK_INNER, cz + BLOCK_INNER
        n = 0

        def add(bx0, bz0, bx1, bz1):
            nonlocal n
            if skip and skip(bx0, bz0, bx1, bz1):
                return
            n += 1
            floors = rng.choice([3, 4, 4, 5, 6, 7, 8, 10, 12])
            self.building(f"{tag}_{n}", bx0, bz0, bx1, bz1, floors * FLOOR + 0.6, rng.choice(FACADES))

        def split(a, b):
            cuts, t = [a], a
            while b - t > 26:
                t += rng.uniform(13, 22)
                cuts.append(t)
            cuts.append(b)
            return list(zip(cuts, cuts[1:]))

        depth = lambda: rng.uniform(14, 20)
        if open_side != "south":
            d = depth()
            for a, b in split(x0, x1):
                add(a + 0.6, z0, b - 0.6, z0 + d)
        if open_side != "north":
            d = depth()
            for a, b in split(x0, x1):
                add(a + 0.6, z1 - d, b - 0.6, z1)
        # Sides between the north and south rows.
        inner0, inner1 = z0 + 21, z1 - 21
        if open_side != "west":
            d = depth()
            add(x0, inner0, x0 + d, inner1)
        if open_side != "east":
            d = depth()
            add(x1 - d, inner0, x1, inner1)

    def trees(self, cx, cz, count, spread):
        for _ in range(count):
            x, z = cx + self.rng.uniform(-spread, spread), cz + self.rng.uniform(-spread, spread)
            self.tree(x, z)

    def tree(self, x, z, base=PLATE_H):
        h = self.rng.uniform(3.2, 4.6)
        self.box("CityDark", (x, base + h / 2, z), (0.35, h, 0.35))
        s = self.rng.uniform(2.6, 3.6)
        self.box("CityLeaves", (x, base + h + s * 0.3, z), (s, s * 0.9, s), rotation=(0, self.rng.uniform(0, 90), 0))
        self.solid(f"Tree{len(self.colliders)}", (x, base + h / 2, z), (0.5, h, 0.5))

    # --- landmarks ----------------------------------------------------------------------------
    def police_station(self, cx, cz):
        # Faces the road east of it (x = cx + 40).
        front = cx + BLOCK_INNER
        self.building("PoliceStation", front - 24, cz - 20, front, cz + 20, 12.6, "CityFacadeGrey", kind="police")
        self.box("CityBlue", (front + 0.2, 9.0, cz), (0.4, 1.6, 22))
        self.box("CityWhite", (front + 0.45, 9.0, cz), (0.1, 0.8, 14))
        self.box("CityConcrete", (front + 1.5, 4.2, cz), (3, 0.3, 8))
        self.box("CityDark", (front + 0.05, PLATE_H + 1.4, cz), (0.1, 2.8, 3))
        self.spot("policeStation", (front + 2.5, PLATE_H, cz), 90)
        self.spot("policeParking", (front + 2, PLATE_H, cz - 26), 180)
        self.ordinary_block(cx, cz, "PoliceBlock", skip=lambda a, b, c, d: c > front - 24 and b < cz + 20 and d > cz - 20)

    def petrol_station(self, cx, cz):
        # Forecourt open to the road west of it (x = cx - 40); shop at the back.
        fx = cx - BLOCK_INNER
        cz0, cz1 = cz - 14, cz + 14
        cx0, cx1 = fx + 6, fx + 22
        self.box("CityWhite", ((cx0 + cx1) / 2, 5.6, cz), (cx1 - cx0, 0.7, cz1 - cz0))
        self.box("CityRed", ((cx0 + cx1) / 2, 5.6, cz), (cx1 - cx0 + 0.2, 0.3, cz1 - cz0 + 0.2))
        self.solid("PetrolCanopy", ((cx0 + cx1) / 2, 5.6, cz), (cx1 - cx0, 0.7, cz1 - cz0))
        for x in (cx0 + 2, cx1 - 2):
            for z in (cz0 + 2, cz1 - 2):
                self.box("CityConcrete", (x, PLATE_H + 2.7, z), (0.5, 5.4, 0.5))
                self.solid(f"CanopyColumn{len(self.colliders)}", (x, PLATE_H + 2.7, z), (0.5, 5.4, 0.5))
        pumps = []
        for x in (cx0 + 5, cx1 - 5):
            for z in (cz - 6, cz + 6):
                self.box("CityConcrete", (x, PLATE_H + 0.1, z), (1.4, 0.2, 3.0))
                self.box("CityRed", (x, PLATE_H + 1.0, z), (0.8, 1.6, 0.6))
                self.box("CityDark", (x, PLATE_H + 1.3, z), (0.82, 0.4, 0.4))
                self.solid(f"Pump{len(pumps) + 1}", (x, PLATE_H + 1.0, z), (0.8, 1.8, 0.6))
                pumps.append({"position": r3((x, PLATE_H, z)), "yaw": 90.0})
        self.building("PetrolShop", fx + 28, cz - 12, fx + 44, cz + 12, 4.6, "CityFacadeCream", kind="petrol",
                      roof_extras=False)
        self.box("CityRed", (fx + 27.8, 4.0, cz), (0.3, 0.9, 24))
        self.box("CityRed", (fx + 3, PLATE_H + 4, cz + 17), (0.5, 8, 0.5))
        self.box("CityRed", (fx + 3, PLATE_H + 8.6, cz + 17), (0.6, 2.2, 3.2))
        self.spot("petrolStation", (cx0 + 8, PLATE_H, cz), 270, pumps=pumps)
        self.spot("petrolStationEntry", (fx - LANE, 0, cz - 18), 0)
        self.ordinary_block(cx, cz, "PetrolBlock",
                            skip=lambda a, b, c, d: a < fx + 46 and b < cz + 22 and d > cz - 22)

    def museum(self, cx, cz):
        # Faces the road south of it (z = cz - 40), set back behind steps and columns.
        zf = cz - BLOCK_INNER + 8
        self.building("Museum", cx - 26, zf, cx + 26, zf + 30, 14.6, "CityFacadeCream", kind="museum")
        for k in range(5):
            self.box("CityConcrete", (cx, PLATE_H + 0.15 + k * 0.3, zf - 4 + k * 0.8), (30, 0.3 + k * 0.6, 1.6))
        self.solid("MuseumSteps", (cx, PLATE_H + 0.6, zf - 2.4), (30, 1.2, 4.8))
        for k in range(8):
            x = cx - 13 + k * (26 / 7)
            self.box("CityWhite", (x, PLATE_H + 1.2 + 6, zf - 1.2), (1.1, 12, 1.1))
            self.solid(f"MuseumColumn{k + 1}", (x, PLATE_H + 7.2, zf - 1.2), (1.1, 12, 1.1))
        self.box("CityConcrete", (cx, PLATE_H + 13.7, zf - 1.4), (30, 1.2, 3.4))
        self.box("CityConcrete", (cx, PLATE_H + 15.3, zf - 1.2), (24, 2.0, 3.0), rotation=(0, 0, 0))
        self.spot("museum", (cx, PLATE_H, zf - 7), 180)
        # No interiors: the doorway at the top of the steps.
        self.spot("museumInside", (cx, PLATE_H + 1.2, zf - 0.5), 180)
        self.trees(cx - 22, zf - 5, 2, 2)
        self.trees(cx + 22, zf - 5, 2, 2)
        self.ordinary_block(cx, cz, "MuseumBlock", open_side="south",
                            skip=lambda a, b, c, d: b < zf + 31 and c > cx - 27 and a < cx + 27)

    def office_block(self, cx, cz):
        # A glass tower on the road west of it (x = cx - 40).
        x0 = cx - BLOCK_INNER
        top = self.building("OfficeTower", x0, cz - 15, x0 + 30, cz + 15, 48.6, "CityGlass", kind="office")
        self.box("CityConcrete", (x0 - 1.5, PLATE_H + 4, cz), (3, 0.4, 10))
        self.box("CityDark", (x0 - 0.05, PLATE_H + 1.6, cz), (0.1, 3.2, 6))
        self.spot("officeBlock", (x0 - 3, PLATE_H, cz), 270)
        self.spot("officeLobby", (x0 - 1, PLATE_H, cz), 270)  # the doorway, under the canopy
        self.spot("officeRoof", (x0 + 15, top, cz), 0, top=round(top, 3))
        self.ordinary_block(cx, cz, "OfficeBlock", skip=lambda a, b, c, d: a < x0 + 31 and b < cz + 16 and d > cz - 16)

    def park(self, cx, cz):
        g = BLOCK_INNER
        self.box("CityGrass", (cx, PLATE_H + 0.02, cz), (2 * g, 0.04, 2 * g))
        for ang in (0, 90):
            self.box("CityPaving", (cx, PLATE_H + 0.05, cz), (2 * g, 0.04, 3.2), rotation=(0, ang, 0))
        self.box("CityConcrete", (cx, PLATE_H + 0.4, cz), (9, 0.8, 9), rotation=(0, 45, 0))
        self.box("CityWater", (cx, PLATE_H + 0.62, cz), (7.6, 0.4, 7.6), rotation=(0, 45, 0))
        self.box("CityConcrete", (cx, PLATE_H + 1.6, cz), (1.2, 2.4, 1.2))
        self.solid("Fountain", (cx, PLATE_H + 0.5, cz), (9, 1.0, 9))
        for qx in (-1, 1):
            for qz in (-1, 1):
                self.trees(cx + qx * 17, cz + qz * 17, 4, 9)
        for k, (dx, dz, yaw) in enumerate(((0, 9, 180), (0, -9, 0), (9, 0, 270), (-9, 0, 90))):
            self.props.append(("Bench", (cx + dx + (2.5 if dz else 0), PLATE_H, cz + dz + (2.5 if dx else 0)), yaw,
                               f"ParkBench{k + 1}"))
        self.spot("park", (cx, PLATE_H, cz - 8), 0)
        self.spot("parkFountain", (cx, PLATE_H, cz - 6.5), 0)
        # The bus stop: on the sidewalk of the road north of the park, facing the road.
        sz = cz + BLOCK_PLATE - 2
        self.box("CityDark", (cx - 2.8, PLATE_H + 1.3, sz - 0.6), (0.15, 2.6, 0.15))
        self.box("CityDark", (cx + 2.8, PLATE_H + 1.3, sz - 0.6), (0.15, 2.6, 0.15))
        self.box("CityBlue", (cx, PLATE_H + 2.7, sz - 0.2), (6.2, 0.15, 2.0))
        self.box("CityGlass", (cx, PLATE_H + 1.4, sz - 1.1), (5.6, 2.2, 0.08))
        self.box("CityRed", (cx + 3.6, PLATE_H + 1.8, sz + 0.6), (0.6, 0.6, 0.1))
        self.box("CityDark", (cx + 3.6, PLATE_H + 1.0, sz + 0.6), (0.1, 2.0, 0.1))
        self.solid("BusShelter", (cx, PLATE_H + 1.4, sz - 1.1), (5.6, 2.8, 0.3))
        self.spot("busStop", (cx, PLATE_H, sz), 0)
        self.spot("busStopLane", (cx, 0, cz + 40 - LANE), 90)

    def hospital(self, cx, cz):
        # Faces the road south of it (z = cz - 40); the ambulance bay is its westbound lane.
        zf = cz - BLOCK_INNER + 4
        self.building("Hospital", cx - 22, zf, cx + 22, zf + 26, 21.6, "CityWhite", kind="hospital")
        for r, s in ((0, (5.0, 1.4)), (1, (1.4, 5.0))):
            self.box("CityRed", (cx, PLATE_H + 17, zf - 0.25), (s[0], s[1], 0.3))
        self.box("CityConcrete", (cx, PLATE_H + 4.2, zf - 3), (12, 0.4, 6))
        for x in (cx - 5.5, cx + 5.5):
            self.box("CityConcrete", (x, PLATE_H + 2.0, zf - 5.6), (0.4, 4.0, 0.4))
            self.solid(f"HospitalPillar{len(self.colliders)}", (x, PLATE_H + 2.0, zf - 5.6), (0.4, 4.0, 0.4))
        self.box("CityDark", (cx, PLATE_H + 1.5, zf - 0.05), (5, 3.0, 0.1))
        self.spot("hospitalEntrance", (cx, PLATE_H, zf - 3), 180)
        self.spot("ambulanceStop", (cx, 0, cz - 40 + LANE), 270)
        self.ordinary_block(cx, cz, "HospitalBlock", open_side="south",
                            skip=lambda a, b, c, d: b < zf + 27 and c > cx - 23 and a < cx + 23)

    def roof_building(self, cx, cz):
        # A plain block whose flat roof is the roof-top fire's stage: no clutter on top.
        zf = cz + BLOCK_INNER
        top = self.building("RoofBuilding", cx - 15, zf - 30, cx + 15, zf, 18.0, "CityFacadeBrick", kind="roof",
                            roof_extras=False)
        self.spot("roofTop", (cx, top, zf - 15), 0, top=round(top, 3))
        self.spot("roofBuildingEntrance", (cx, PLATE_H, zf + 2), 0)
        self.ordinary_block(cx, cz, "RoofBlock", skip=lambda a, b, c, d: d > zf - 31 and c > cx - 16 and a < cx + 16)

    def arena(self, cx, cz):
        # An empty paved lot ringed by low barriers: room for robot battles.
        g = BLOCK_INNER
        for k in range(24):
            ang = 2 * math.pi * k / 24
            if k % 6 == 0:
                continue  # gaps to walk through
            x, z = cx + math.cos(ang) * (g - 2), cz + math.sin(ang) * (g - 2)
            self.box("CityConcrete", (x, PLATE_H + 0.5, z), (0.6, 1.0, 7.5), rotation=(0, -math.degrees(ang), 0))
        self.flat("CityLine", (cx, PLATE_H + 0.02, cz), 0.3, 40)
        self.flat("CityLine", (cx, PLATE_H + 0.02, cz), 40, 0.3)
        spawns = []
        for k in range(10):
            ang = 2 * math.pi * (k + 0.5) / 10
            spawns.append({"position": r3((cx + math.cos(ang) * 22, PLATE_H, cz + math.sin(ang) * 22)),
                           "yaw": round((math.degrees(math.atan2(-math.cos(ang), -math.sin(ang)))) % 360, 1)})
        self.spot("arena", (cx, PLATE_H, cz), 0, radius=26.0, spawns=spawns)

    def gathering(self, cx, cz):
        # A courtyard inside an ordinary block, open to the street on its east side.
        self.ordinary_block(cx, cz, "YardBlock", open_side="east")
        for k in range(3):
            self.props.append(("TrashBin", (cx + 6 + k * 1.4, PLATE_H, cz + 12), 0, f"YardBin{k + 1}"))
        self.props.append(("Van", (cx + 2, PLATE_H, cz - 6), 30, "YardVan"))
        self.spot("criminalsGathering", (cx + 4, PLATE_H, cz), 90)
        self.spot("alleyEntrance", (cx + BLOCK_INNER, PLATE_H, cz), 270)

    def perimeter(self):
        rng = self.rng
        p0, p1 = PERIM_IN + 5, HALF - 2
        n = 0
        for side in range(4):
            t = -HALF + 4
            while t < HALF - 12:
                w = rng.uniform(14, 28)
                a, b = t, min(t + w, HALF - 4)
                h = rng.choice([5, 6, 7, 8, 9, 11]) * FLOOR + 0.6
                n += 1
                if side == 0:
                    box = (a, p0, b, p1)
                elif side == 1:
                    box = (a, -p1, b, -p0)
                elif side == 2:
                    box = (-p1, a, -p0, b)
                else:
                    box = (p0, a, p1, b)
                x0, z0, x1, z1 = box
                # Corners are taken by the north and south rows.
                if side >= 2 and (z1 > PERIM_IN or z0 < -PERIM_IN):
                    t += w + 1.2
                    continue
                self.building(f"Edge{n}", x0, z0, x1, z1, h, rng.choice(FACADES), kind="edge")
                t += w + 1.2
        # Walls at the world's edge, high enough that flying does not leave the city.
        for name, c, s in (("WallNorth", (0, 100, HALF + 1), (2 * HALF + 4, 200, 2)),
                           ("WallSouth", (0, 100, -HALF - 1), (2 * HALF + 4, 200, 2)),
                           ("WallEast", (HALF + 1, 100, 0), (2, 200, 2 * HALF + 4)),
                           ("WallWest", (-HALF - 1, 100, 0), (2, 200, 2 * HALF + 4))):
            self.solid(name, c, s)
        self.solid("Ceiling", (0, 150, 0), (2 * HALF, 2, 2 * HALF))

    def lamp_post(self, x, z, yaw):
        # The post itself is a LAMP_POST model placed by its own renderer: all posts draw as one
        # instanced batch, and those past their draw distance drop out (inside a static tile
        # every post in the tile would be drawn whenever any of the tile is seen).
        self.solid(f"LampPost{len(self.lamps) + 1}", (x, PLATE_H + 2.9, z), (0.2, 5.8, 0.2))
        self.lamps.append(((x, PLATE_H, z), yaw))

    def furniture(self):
        # Street lights along every block's sidewalk, a bin near each corner, cones here and there.
        for cx in BLOCK_CENTRES:
            for cz in BLOCK_CENTRES:
                e = BLOCK_PLATE - 0.8
                for t in (-24, 0, 24):
                    for (x, z, yaw) in ((cx + t, cz + e, 0), (cx + t, cz - e, 180), (cx + e, cz + t, 90),
                                        (cx - e, cz + t, 270)):
                        self.lamp_post(x, z, yaw)
                for qx, qz in ((1, 1), (-1, -1)):
                    self.props.append(("TrashBin", (cx + qx * (BLOCK_PLATE - 1.2) + qx * -4, PLATE_H,
                                                    cz + qz * (BLOCK_PLATE - 1.2)), 0, f"Bin{len(self.props)}"))
        for k in range(6):
            x = ROADS[1] + 8 + k * 1.5
            self.props.append(("TrafficCone", (x, 0, ROADS[2] + LANE + 1.5), 0, f"Cone{k + 1}"))

    def generate(self):
        self.streets()
        kinds = {}
        for i, cx in enumerate(BLOCK_CENTRES):
            for j, cz in enumerate(BLOCK_CENTRES):
                kinds[(i, j)] = "ordinary"
        kinds[(0, 1)] = "police"
        kinds[(3, 1)] = "petrol"
        kinds[(1, 2)] = "museum"
        kinds[(2, 2)] = "office"
        kinds[(2, 1)] = "park"
        kinds[(2, 3)] = "hospital"
        kinds[(0, 3)] = "arena"
        kinds[(1, 0)] = "roof"
        kinds[(1, 1)] = "gathering"
        for (i, j), kind in sorted(kinds.items()):
            cx, cz = BLOCK_CENTRES[i], BLOCK_CENTRES[j]
            if kind == "ordinary":
                self.ordinary_block(cx, cz, f"Block{i}{j}")
            else:
                getattr(self, {"police": "police_station", "petrol": "petrol_station", "office": "office_block",
                               "roof": "roof_building"}.get(kind, kind))(cx, cz)
        self.perimeter()
        self.furniture()
        self.blocks = {f"{i}{j}": {"centre": [BLOCK_CENTRES[i], BLOCK_CENTRES[j]], "kind": k}
                       for (i, j), k in sorted(kinds.items())}

        self.spot("playerStart", (0, 0, -20), 0)
        self.landmarks["playerStarts"] = [
            {"position": r3((0, 0, -20)), "yaw": 0.0},
            {"position": [40.0, PLATE_H, -52.0], "yaw": 0.0},
            {"position": [-40.0, PLATE_H, 4.0], "yaw": 180.0},
            {"position": [-120.0, PLATE_H, 120.0], "yaw": 0.0},
        ]
        self.spot("centralJunction", (0, 0, 0), 0)
        self.landmarks["crossings"] = self.crossings
        self.spot("accidentCrossing", tuple(self.crossings[0]["position"]), self.crossings[0]["yaw"])


# --- paths: traffic lanes and sidewalk walks ---------------------------------------------------
def block_lane_loop(cx, cz, chamfer=2.5):
    """Clockwise seen from above round a block, on the lanes next to it (keeping right)."""
    h = BLOCK_PLATE + LANE  # 38
    c = chamfer
    # North side eastwards, east side southwards, south side westwards, west side northwards.
    return [(cx - h + c, cz + h), (cx + h - c, cz + h), (cx + h, cz + h - c), (cx + h, cz - h + c),
            (cx + h - c, cz - h), (cx - h + c, cz - h), (cx - h, cz - h + c), (cx - h, cz + h - c)]


def ring_lane_loop(chamfer=6.0):
    """Anticlockwise round the whole city on the ring road's outer lanes."""
    h = ROADS[-1] + LANE  # 162
    c = chamfer
    return [(h - c, h), (-h + c, h), (-h, h - c), (-h, -h + c), (-h + c, -h), (h - c, -h), (h, -h + c), (h, h - c)]


def walk_loop(cx, cz, reverse=False):
    w = WALK
    pts = [(cx - w, cz + w), (cx + w, cz + w), (cx + w, cz - w), (cx - w, cz - w)]
    return list(reversed(pts)) if reverse else pts


def loop_length(pts):
    return sum(math.dist(a, b) for a, b in zip(pts, pts[1:] + pts[:1]))


def point_at(pts, dist):
    dist %= loop_length(pts)
    for a, b in zip(pts, pts[1:] + pts[:1]):
        seg = math.dist(a, b)
        if dist <= seg:
            t = dist / seg if seg else 0
            p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            return p, math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
        dist -= seg
    return pts[0], 0.0


# --- files ----------------------------------------------------------------------------------
def png(path, w, h, pixel):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def facade_pixel(x, y):
    # One bay of one floor, 64 x 64: wall, a window with a frame and a sill. Bright wall, dark
    # glass: a repainting material keeps the contrast and takes the hue.
    wall = (200, 200, 196, 255)
    if 12 <= x < 52 and 12 <= y < 44:
        if x in (12, 13, 50, 51) or y in (12, 13, 42, 43) or x in (31, 32):
            return (235, 235, 235, 255)
        shade = 60 + (y - 12) // 4 * 3
        return (shade, shade + 10, shade + 22, 255)
    if 44 <= y < 47 and 10 <= x < 54:
        return (235, 235, 232, 255)
    if y >= 60:
        return (170, 170, 166, 255)
    return wall


def glass_pixel(x, y):
    if x < 3 or y < 3:
        return (200, 205, 210, 255)
    g = 110 + (x + y) // 3
    return (g // 2, g // 2 + 20, g, 255)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def repainted(colour, pixel):
    # The lit shader's repaint: the texture's luminance, brightened, times the colour.
    r, g, b, a = pixel
    k = min((0.299 * r + 0.587 * g + 0.114 * b) / 255 * 1.8, 1.0)
    return tuple(int(round(c * k)) for c in colour) + (a,)


def page_rows(page):
    return len(ATLAS_PAGES[page]) * ATLAS_BAND_ROWS + (1 if page == 0 else 0)


def atlas_layout():
    """Page and band of each facade material: (page, first row); palette block of every material."""
    bands = {name: (p, k * ATLAS_BAND_ROWS) for p, names in enumerate(ATLAS_PAGES) for k, name in enumerate(names)}
    per_row = ATLAS_ROW // ATLAS_BLOCK
    palette = {name: (k % per_row, k // per_row) for k, (name, _) in enumerate(MATERIALS)}
    return bands, palette


def atlas_pixel_source(page):
    bands, palette = atlas_layout()
    colours = dict(MATERIALS)
    plinth = round((PLATE_H + PLINTH) / FLOOR * ATLAS_ROW)
    band_of_row = {}
    for name, (p, first) in bands.items():
        if p == page:
            for r in range(first, first + ATLAS_BAND_ROWS):
                band_of_row[r] = (hex_rgb(colours[name]["color"]), plinth if r == first + ATLAS_BAND_ROWS - 1 else 0)
    concrete = hex_rgb(colours["CityConcrete"]["color"]) + (255,)
    by_block = {xy: hex_rgb(colours[name]["color"]) + (255,) for name, xy in palette.items()}

    def pixel(x, y):
        row, inside = y // ATLAS_ROW, y % ATLAS_ROW
        if row in band_of_row:
            colour, plinth = band_of_row[row]
            if inside == ATLAS_ROW - plinth:
                return tuple(int(c * 0.8) for c in concrete[:3]) + (255,)  # a lip of shade on the plinth's top
            if inside > ATLAS_ROW - plinth:
                return concrete
            return repainted(colour, facade_pixel(x, inside))
        return by_block.get((x // ATLAS_BLOCK, inside // ATLAS_BLOCK), (255, 0, 255, 255))
    return pixel


def atlas_part(part, material, uv, casts):
    """Points a tile part at its place in the atlas: a wall at its band, anything else at its colour."""
    bands, palette = atlas_layout()
    if uv and material == "CityGlass":
        part["slot"], part["uv"] = TILE_MATERIALS.index("CityGlass"), uv
    elif uv and material in bands:
        page, first = bands[material]
        rows = page_rows(page)
        top = part["position"][1] + part["scale"][1] / 2
        assert top <= ATLAS_BAND_ROWS * uv[1], f"a {top} m wall is taller than its atlas band"
        part["slot"] = TILE_MATERIALS.index(f"CityAtlas{page}")
        part["uv"] = [uv[0], round(uv[1] * rows, 3)]
        part["uvOffset"] = [0, round((first + ATLAS_BAND_ROWS) / rows, 6)]
    else:
        bx, by = palette[material]
        rows = page_rows(0)
        part["slot"] = TILE_MATERIALS.index("CityAtlas0" if casts else "CityAtlasGround")
        part["texel"] = [round((bx + 0.5) * ATLAS_BLOCK / ATLAS_ROW, 6),
                         round(((rows - 1) * ATLAS_ROW + (by + 0.5) * ATLAS_BLOCK) / (rows * ATLAS_ROW), 6)]
    return part


def write_json(path, doc, indent=None):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=indent, separators=(",", ":") if indent is None else None) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=1307)
    ap.add_argument("--out", type=pathlib.Path, default=root / "content")
    args = ap.parse_args()
    out = args.out
    city = City(args.seed)
    city.generate()

    png(out / "textures/city_facade.png", 64, 64, facade_pixel)
    png(out / "textures/city_glass.png", 32, 32, glass_pixel)
    for page in range(len(ATLAS_PAGES)):
        assert page_rows(page) * ATLAS_ROW <= 2048
        png(out / f"textures/city_atlas{page}.png", ATLAS_ROW, ATLAS_ROW * page_rows(page), atlas_pixel_source(page))
    for name, doc in MATERIALS:
        write_json(out / f"materials/{name}.material.json", doc)
    extra_materials = {
        "CityAtlasGround": {"texture": "textures/city_atlas0.png", "castShadows": False},
        **{f"CityAtlas{p}": {"texture": f"textures/city_atlas{p}.png"} for p in range(len(ATLAS_PAGES))},
        "CityLampGlow": {"shader": "unlit", "color": "#fff1c2"},
        "CityLampOff": {"color": "#d9d4c0"},
        "CityHeadlight": {"shader": "unlit", "color": "#fffbe8"},
        "CityTaillight": {"shader": "unlit", "color": "#ff3020"},
        "CityRain": {"shader": "unlit", "color": "#c8d4e6aa", "transparent": True},
        "SkyCloudy": {"shader": "skyGradient", "skyTop": "#8fa3bb", "skyHorizon": "#d5dbe1", "skyBottom": "#a0a4a6",
                      "horizonSharpness": 1.6},
        "SkyNight": {"shader": "skyGradient", "skyTop": "#050a1c", "skyHorizon": "#1c2640", "skyBottom": "#0c0f16",
                     "horizonSharpness": 2.2},
        "SkyRain": {"shader": "skyGradient", "skyTop": "#4f5863", "skyHorizon": "#8a929a", "skyBottom": "#5a5e62",
                    "horizonSharpness": 1.4},
        "SkyThickClouds": {"shader": "skyGradient", "skyTop": "#5f6670", "skyHorizon": "#a9adb0",
                           "skyBottom": "#76797b", "horizonSharpness": 1.2},
    }
    for name, doc in extra_materials.items():
        write_json(out / f"materials/{name}.material.json", doc)

    # Static geometry in 100 m tiles: each tile is one model whose submeshes are its atlas
    # materials, so a tile draws in a call or two per page and is culled as a whole. What never
    # moves casts no sun shadow: the map is kept for the robot, people and cars.
    tiles = {}
    for slot, pos, scale, rot, uv, primitive in city.parts:
        tx = min(int(2 * HALF // TILE) - 1, max(0, int((pos[0] + HALF) // TILE)))
        tz = min(int(2 * HALF // TILE) - 1, max(0, int((pos[2] + HALF) // TILE)))
        material, props = MATERIALS[slot]
        part = {"mesh": primitive, "position": pos, "scale": scale}
        if rot:
            part["rotation"] = rot
        tiles.setdefault((tx, tz), []).append(atlas_part(part, material, uv, props.get("castShadows", True)))
    tile_objects = []
    for (tx, tz), parts in sorted(tiles.items()):
        name = f"CityTile{tx}{tz}"
        write_json(out / f"models/{name}.model.json", {"generated": GENERATED, "parts": parts})
        tile_objects.append({"name": name, "components": [
            {"type": "MeshRenderer", "mesh": name, "materials": TILE_MATERIALS, "castShadows": False}]})

    colliders = [{"name": n, "position": c, "components": [{"type": "BoxCollider", "size": s}]}
                 for n, c, s in city.colliders]
    colliders.append({"name": "GroundCollider", "position": [0, -0.5, 0],
                      "components": [{"type": "BoxCollider", "size": [2 * HALF + 40, 1, 2 * HALF + 40]}]})

    write_json(out / "models/CityLampPost.model.json", {"generated": GENERATED, "parts": LAMP_POST})
    lamp_posts, lamp_lights = [], []
    for k, ((x, y, z), yaw) in enumerate(city.lamps):
        # The lamp's head hangs over the road: 1.2 m out from the pole, 5.6 m up. The light and
        # its glow are night objects switched on by the weather.
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        lamp_posts.append({"name": f"LampPost{k + 1}", "position": r3((x, y, z)), "rotation": [0, round(yaw, 1), 0],
                           "components": [{"type": "MeshRenderer", "mesh": "CityLampPost",
                                           "materials": ["CityDark", "CityConcrete"],
                                           "drawDistance": DRAW_DISTANCE["lampPost"]}]})
        lamp_lights.append({"name": f"LampLight{k + 1}", "position": r3((x + fx * 1.2, y + 5.6, z + fz * 1.2)),
                            "components": [{"type": "Light", "kind": 1, "color": "#ffd9a0", "intensity": 1.6,
                                            "range": 14, "shadows": False}],
                            "children": [{"name": "Glow", "position": [0, -0.12, 0], "scale": [0.55, 0.12, 0.4],
                                          "components": [{"type": "MeshRenderer", "mesh": "Box",
                                                          "materials": ["CityLampGlow"], "castShadows": False,
                                                          "drawDistance": DRAW_DISTANCE["lampGlow"]}]}]})
    props = [{"prefab": p, "name": n, "position": r3(pos), "rotation": [0, yaw, 0]} for p, pos, yaw, n in city.props]

    # Paths and what moves on them.
    lane_loops = {f"Lane{i}{j}": block_lane_loop(cx, cz) for i, cx in enumerate(BLOCK_CENTRES)
                  for j, cz in enumerate(BLOCK_CENTRES)}
    lane_loops["LaneRing"] = ring_lane_loop()
    walk_loops = {f"Walk{i}{j}": walk_loop(cx, cz, reverse=(i + j) % 2 == 1) for i, cx in enumerate(BLOCK_CENTRES)
                  for j, cz in enumerate(BLOCK_CENTRES)}
    path_objects = []
    for name, pts in list(lane_loops.items()):
        path_objects.append({"name": name, "components": [
            {"type": "WaypointPath", "loop": True, "points": [r3((x, 0, z)) for x, z in pts]}]})
    for name, pts in walk_loops.items():
        path_objects.append({"name": name, "components": [
            {"type": "WaypointPath", "loop": True, "points": [r3((x, PLATE_H, z)) for x, z in pts]}]})

    car_prefabs = ["CarRed", "CarWhite", "Van", "CarRed", "CarWhite"]
    rng = random.Random(args.seed + 1)
    cars, car_lights = [], []
    traffic_plan = [("LaneRing", k * loop_length(lane_loops["LaneRing"]) / 6) for k in range(6)]
    for key in ("Lane00", "Lane11", "Lane22", "Lane33", "Lane03", "Lane30", "Lane12", "Lane21", "Lane31", "Lane13"):
        traffic_plan.append((key, rng.uniform(0, loop_length(lane_loops[key]))))
    for k, (lane, offset) in enumerate(traffic_plan):
        pts = lane_loops[lane]
        (x, z), yaw = point_at(pts, offset)
        name = f"Car{k + 1}"
        prefab = car_prefabs[k % len(car_prefabs)]
        car_lights.append(f"/Environment/City/Traffic/{name}/Lights")
        base = f"/Environment/City/Traffic/{name}"
        wheels = [f"{base}/Model/Wheel.{w}" for w in ("FL", "FR", "RL", "RR")]
        lamp = lambda n, pos, mat, sx: {"name": n, "position": pos, "scale": [sx, 0.16, 0.06], "components": [
            {"type": "MeshRenderer", "mesh": "Box", "materials": [mat], "castShadows": False,
             "drawDistance": DRAW_DISTANCE["carLight"]}]}
        cars.append({"name": name, "position": r3((x, 0, z)), "rotation": [0, round(yaw, 1), 0], "components": [
            {"type": "WaypointFollower", "path": f"/Environment/City/Paths/{lane}", "speed": 8.5, "turnSpeed": 240,
             "startDistance": round(offset, 2), "playOnStart": True},
            {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.9, 1.5, 4.2]}], "children": [
            {"prefab": prefab, "name": "Model"},
            {"name": "StopZone", "position": [0, 1.0, 4.2], "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [2.2, 2.0, 4.0]},
                {"type": "TrafficController", "car": base, "wheelAnims": wheels}]},
            {"name": "Lights", "active": False, "children": [
                {"name": "Beam", "position": [0, 0.9, 2.3], "rotation": [12, 0, 0], "components": [
                    {"type": "Light", "kind": 2, "color": "#fff4d6", "intensity": 2.2, "range": 22, "spotAngle": 50,
                     "shadows": False}]},
                lamp("HeadL", [-0.6, 0.75, 2.05], "CityHeadlight", 0.3),
                lamp("HeadR", [0.6, 0.75, 2.05], "CityHeadlight", 0.3),
                lamp("TailL", [-0.6, 0.8, -2.15], "CityTaillight", 0.3),
                lamp("TailR", [0.6, 0.8, -2.15], "CityTaillight", 0.3)]}]})
    people_prefabs = ["CivilianMale", "CivilianFemale", "CivilianMale2", "CivilianFemale2"]
    people = []
    walk_keys = sorted(walk_loops)
    for k in range(24):
        key = walk_keys[(k * 7) % len(walk_keys)]
        pts = walk_loops[key]
        offset = rng.uniform(0, loop_length(pts))
        (x, z), yaw = point_at(pts, offset)
        side = rng.uniform(-1.2, 1.2)
        name = f"Person{k + 1}"
        people.append({"prefab": people_prefabs[k % 4], "name": name, "tag": "Civilian",
                       "position": r3((x, PLATE_H, z)), "rotation": [0, round(yaw, 1), 0],
                       "components": [{"type": "Animation", "clip": "walk"},
                                      {"type": "WaypointFollower", "path": f"/Environment/City/Paths/{key}",
                                       "speed": round(rng.uniform(1.1, 1.5), 2), "turnSpeed": 300,
                                       "startDistance": round(offset, 2), "sideOffset": round(side, 2),
                                       "playOnStart": True}]})

    weather = {"name": "Weather", "components": [{
        "type": "WeatherSystem", "Rain": "/Environment/City/Weather/Rain", "sun": "/Environment/Sun",
        "weathers": [
            {"weatherType": 0, "skybox": "SkyDay", "skyGradient": "#8aa0c0", "equatorGradient": "#7d7b72",
             "groundGradient": "#4e463f", "fogColor": "#cfe0ee"},
            {"weatherType": 1, "skybox": "SkyCloudy", "skyGradient": "#8e98a6", "equatorGradient": "#7f8184",
             "groundGradient": "#55524e", "fogColor": "#c9d0d6", "sunIntensity": 0.45},
            {"weatherType": 2, "skybox": "SkyNight", "skyGradient": "#1a2240", "equatorGradient": "#141826",
             "groundGradient": "#0b0c10", "fogColor": "#141a2a", "sunIntensity": 0.08,
             "turnOn": ["/Environment/City/StreetLights"] + car_lights},
            {"weatherType": 3, "skybox": "SkyRain", "skyGradient": "#5f6873", "equatorGradient": "#575b60",
             "groundGradient": "#35373a", "fogColor": "#80878f", "sunIntensity": 0.25},
            {"weatherType": 4, "skybox": "SkyThickClouds", "skyGradient": "#6d747d", "equatorGradient": "#66686b",
             "groundGradient": "#413f3c", "fogColor": "#a4a8ab", "sunIntensity": 0.3},
        ]}], "children": [
        {"name": "Rain", "active": False, "rotation": [90, 0, 0], "components": [
            {"type": "FollowCamera", "offset": [0, 9, 6]},
            {"type": "ParticleEmitter", "rate": 1800, "lifetime": 0.9, "lifetimeRandom": 0.2, "speed": 16,
             "speedRandom": 0.1, "spread": 3, "boxSize": [36, 36, 1], "startSize": 0.04, "endSize": 0.04, "stretch": 0.05,
             "startColor": "#dfe8f5c0", "endColor": "#dfe8f580", "maxParticles": 2000}]}]}

    city_object = {"name": "City", "components": [
        {"type": "TrafficHandler", "trafficCars": [f"/Environment/City/Traffic/{c['name']}" for c in cars],
         "civilians": [f"/Environment/City/People/{p['name']}" for p in people]}],
        "children": [
            {"name": "Ground", "position": [0, 0, 0], "scale": [44, 1, 44], "components": [
                {"type": "MeshRenderer", "mesh": "Plane", "materials": ["Road"], "castShadows": False}]},
            {"name": "Tiles", "children": tile_objects},
            {"name": "Colliders", "children": colliders},
            {"name": "LampPosts", "children": lamp_posts},
            {"name": "StreetLights", "active": False, "children": lamp_lights},
            {"name": "Props", "children": props},
            {"name": "Paths", "children": path_objects},
            {"name": "Traffic", "children": cars},
            {"name": "People", "children": people},
            weather,
        ]}
    write_json(out / "prefabs/City.prefab.json", {"generated": GENERATED, "object": city_object}, indent=1)

    layout = {"generated": GENERATED, "seed": args.seed, "half": HALF, "roads": ROADS, "laneOffset": LANE,
              "carriageHalfWidth": CARRIAGE, "plateHeight": PLATE_H, "blocks": city.blocks, "plates": city.plates,
              "buildings": city.buildings,
              "lanes": {k: [r3(p) for p in v] for k, v in lane_loops.items()},
              "walks": {k: [r3(p) for p in v] for k, v in walk_loops.items()}}
    write_json(out / "city/layout.json", layout, indent=1)
    lm = {"generated": GENERATED,
          "conventions": "metres; y up; yaw in degrees about y, 0 faces +z, 90 faces +x; traffic keeps right; "
                         "sidewalks and plates are 0.15 m high; roads run along x and z at 'roads'",
          "roads": ROADS, "laneOffset": LANE, "plateHeight": PLATE_H, "worldHalfSize": HALF}
    lm.update(city.landmarks)
    write_json(out / "city/landmarks.json", lm, indent=1)

    write_json(out / "scenes/City.scene.json", {"generated": GENERATED, "name": "City", "objects": [
        {"name": "Environment", "components": [
            {"type": "RenderEnvironment", "skybox": "SkyDay", "ambientSky": "#8aa0c0", "ambientEquator": "#7d7b72",
             "ambientGround": "#4e463f", "fogMode": 1, "fogColor": "#cfe0ee", "fogStart": 60, "fogEnd": 260}],
         "children": [
             {"name": "Sun", "rotation": [48, 35, 0], "components": [
                 {"type": "Light", "color": "#fff0d8", "intensity": 0.85, "shadows": True, "shadowStrength": 0.7,
                  "shadowDistance": 40, "shadowResolution": 1024}]},
             {"prefab": "City", "name": "City", "components": [{"type": "TrafficHandler", "cleanUpAfter": -1}]}]},
        {"name": "FreeCamera", "tag": "MainCamera", "position": [-20, 14, -60], "rotation": [14, 30, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 420},
                        {"type": "FreeCamera"}]},
    ]}, indent=1)
    print(f"city: {len(city.parts)} boxes in {len(tiles)} tiles, {len(city.buildings)} buildings, "
          f"{len(colliders)} colliders, {len(city.lamps)} lamps, {len(cars)} cars, {len(people)} people")


if __name__ == "__main__":
    main()
