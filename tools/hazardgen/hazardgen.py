#!/usr/bin/env python3
"""The turrets' and the shot's looks: the templates Game/Hazards/Hazard_A ... Hazard_D and
Game/Projectiles/Projectile_A, and their materials under Materials/Hazards/.

A turret is put together from the engine's primitives in turret space: y up, the ground at y = 0,
the muzzle pointing along +z (a heading of 0 faces +z). Every part is a child of "Mesh", which
sits 0.42 below the turret's root because the routes run at that height. The shot leaves from
2 above the ground at the turret's centre, so each head holds its barrel at about that height.
The whole turret turns towards the ball while it aims, head and barrel with it.

Usage: hazardgen.py [RESOURCE_DIR]   (default: the resources folder of this repository)
The output is committed; run this again after changing a model.
"""

import json
import os
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", "..", "resources"))

HAZARDS = "Materials/Hazards/"
SHADOW_TEXTURE = "Textures/Cars/Shadow"  # the vehicles' soft blob serves the turrets too
ROUTE_HEIGHT = 0.42
# A wedge slopes down towards -z; turned half round it slopes towards the muzzle.
FRONT = (0, 180, 0)
SHADOW_HEIGHT = 0.07  # just above the road surface

# [SECTION] Materials

# name: (shader, colour with alpha, glow)
MATERIALS = {
    # armour
    "Olive": ("lit", (0.36, 0.42, 0.20, 1), 0),
    "Crimson": ("lit", (0.70, 0.08, 0.10, 1), 0),
    "Gunmetal": ("lit", (0.22, 0.24, 0.28, 1), 0),
    "Navy": ("lit", (0.14, 0.22, 0.42, 1), 0),
    "Armour": ("lit", (0.40, 0.42, 0.46, 1), 0),
    # fittings
    "Barrel": ("lit", (0.10, 0.10, 0.12, 1), 0),
    "Tread": ("lit", (0.09, 0.09, 0.10, 1), 0),
    "Tyre": ("lit", (0.12, 0.12, 0.14, 1), 0),
    "Hub": ("lit", (0.70, 0.71, 0.74, 1), 0),
    "Warning": ("lit", (1.00, 0.80, 0.05, 1), 0.25),
    "WarningBlack": ("lit", (0.05, 0.05, 0.06, 1), 0),
    "Beacon": ("lit", (1.00, 0.15, 0.08, 1), 1.4),
    "Sensor": ("lit", (0.20, 0.95, 1.00, 1), 1.0),
    "Muzzle": ("lit", (1.00, 0.45, 0.10, 1), 1.5),
    # the shot
    "ShotCore": ("unlit", (1.00, 0.97, 0.80, 1), 0),
    "ShotGlow": ("additive", (1.00, 0.35, 0.08, 0.75), 0),
    "ShotHalo": ("additive", (1.00, 0.15, 0.05, 0.35), 0),
}


def material_files():
    out = {}
    for name, (shader, rgba, glow) in MATERIALS.items():
        m = {"shader": shader, "_MainColor": list(rgba)}
        if glow:
            m["_Glow"] = glow
        out[HAZARDS + name] = m
    out[HAZARDS + "Shadow"] = {"shader": "transparent", "_MainColor": [0.02, 0.03, 0.08, 0.6],
                               "_MainTex": SHADOW_TEXTURE}
    out[HAZARDS + "ShotShadow"] = {"shader": "transparent",
                                   "_MainColor": [0.02, 0.03, 0.08, 0.45],
                                   "_MainTex": SHADOW_TEXTURE}
    return out


# [SECTION] Building a turret

def r4(v):
    v = round(v, 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def renderer(mesh, material):
    if material not in MATERIALS and material not in ("Shadow", "ShotShadow"):
        raise ValueError("unknown material " + material)
    return {"type": "MeshRenderer", "mesh": mesh, "materials": [HAZARDS + material]}


class Turret:
    def __init__(self, letter, title):
        self.letter = letter
        self.title = title
        self.parts = []
        self.lo = [1e9, 1e9]  # footprint in x, z
        self.hi = [-1e9, -1e9]

    def add(self, name, mesh, material, centre, scale, rotation=(0, 0, 0)):
        if any(p["name"] == name for p in self.parts):
            raise ValueError("%s: two parts named %s" % (self.letter, name))
        part = {"name": name, "position": [r4(centre[0]), r4(centre[1] - ROUTE_HEIGHT),
                                           r4(centre[2])]}
        if any(rotation):
            part["rotation"] = list(rotation)
        part["scale"] = [r4(s) for s in scale]
        part["components"] = [renderer(mesh, material)]
        self.parts.append(part)
        # Only parts near the ground make the footprint the shadow covers.
        if centre[1] < 1.2:
            ex = max(scale[0], scale[1]) if rotation[2] else scale[0]
            ez = max(scale[2], scale[1]) if rotation[0] else scale[2]
            self.lo = [min(self.lo[0], centre[0] - ex / 2), min(self.lo[1], centre[2] - ez / 2)]
            self.hi = [max(self.hi[0], centre[0] + ex / 2), max(self.hi[1], centre[2] + ez / 2)]

    def box(self, name, material, centre, size):
        self.add(name, "box", material, centre, size)

    def pair(self, name, mesh, material, centre, scale, rotation=(0, 0, 0)):
        x, y, z = centre
        self.add(name + "L", mesh, material, (-x, y, z), scale, rotation)
        self.add(name + "R", mesh, material, (x, y, z), scale, rotation)

    def wheel(self, name, x, z, radius, width):
        # A cylinder stands along y: laid on its side it rolls about x.
        self.pair(name, "cylinder", "Tyre", (x, radius, z), (2 * radius, width, 2 * radius),
                  (0, 0, 90))
        self.pair(name + "Hub", "cylinder", "Hub", (x + 0.01, radius, z),
                  (radius, width + 0.04, radius), (0, 0, 90))

    def tread(self, x, length, height=0.72, width=0.6, wheels=4):
        """A track on each side: the belt, its rounded ends and the road wheels showing outside."""
        y = height / 2 + 0.02
        self.pair("Tread", "box", "Tread", (x, y, 0), (width, height, length - height))
        for end, z in (("Front", -(length - height) / 2), ("Back", (length - height) / 2)):
            self.pair("Tread" + end, "cylinder", "Tread", (x, y, z), (height, width, height),
                      (0, 0, 90))
        step = (length - height) / (wheels - 1)
        for k in range(wheels):
            z = -(length - height) / 2 + k * step
            self.pair("RoadWheel%d" % k, "cylinder", "Hub", (x + 0.02, y, z),
                      (height * 0.62, width + 0.02, height * 0.62), (0, 0, 90))

    def stripes(self, name, x, y, z0, z1, height, count):
        """Hazard stripes down a side plate: a yellow band with black bars slanted across it."""
        length = z1 - z0
        self.pair(name, "box", "Warning", (x, y, (z0 + z1) / 2), (0.04, height, length))
        step = length / count
        for k in range(count):
            z = z0 + (k + 0.5) * step
            self.pair("%sBar%d" % (name, k), "box", "WarningBlack", (x + 0.015, y, z),
                      (0.04, height * 1.05, step * 0.42), (45, 0, 0))

    def band(self, name, y, z, width, height, count):
        """Hazard stripes across the front or the back plate."""
        self.box(name, "Warning", (0, y, z), (width, height, 0.04))
        step = width / count
        for k in range(count):
            x = -width / 2 + (k + 0.5) * step
            self.add("%sBar%d" % (name, k), "box", "WarningBlack",
                     (x, y, z + (0.015 if z > 0 else -0.015)),
                     (step * 0.42, height * 1.05, 0.04), (0, 0, 45))

    def barrel(self, name, x, y, z0, length, radius, brake=True):
        """A gun barrel from z0 forwards, with a muzzle brake and the glowing bore at its tip."""
        self.add(name, "cylinder", "Barrel", (x, y, z0 + length / 2),
                 (2 * radius, length, 2 * radius), (90, 0, 0))
        tip = z0 + length
        if brake:
            self.add(name + "Brake", "cylinder", "Barrel", (x, y, tip - 0.12),
                     (3.2 * radius, 0.3, 3.2 * radius), (90, 0, 0))
        self.add(name + "Bore", "cylinder", "Muzzle", (x, y, tip + 0.005),
                 (1.3 * radius, 0.02, 1.3 * radius), (90, 0, 0))

    def template(self):
        width = self.hi[0] - self.lo[0]
        length = self.hi[1] - self.lo[1]
        cz = (self.hi[1] + self.lo[1]) / 2
        return {
            "name": "Hazard_" + self.letter,
            "tag": "Hazard",
            "layer": "Enemy",
            "components": [{"type": "clHazard_" + self.letter}],
            "children": [
                {"name": "Mesh", "children": self.parts},
                {"name": "Shadow",
                 "position": [0, r4(SHADOW_HEIGHT - ROUTE_HEIGHT), r4(cz)],
                 "rotation": [90, 0, 0], "scale": [r4(width + 1.2), r4(length + 1.2), 1],
                 "components": [renderer("quad", "Shadow")]},
            ],
        }


# [SECTION] The four kinds

def build():
    out = []

    # A: a wheeled scout in olive drab, a square head with one long gun
    t = Turret("A", "wheeled scout")
    t.box("Hull", "Olive", (0, 0.85, 0), (2.0, 0.7, 2.9))
    t.add("Glacis", "wedge", "Olive", (0, 1.35, 1.05), (1.9, 0.3, 0.8), FRONT)
    t.box("Deck", "Olive", (0, 1.35, -0.4), (1.9, 0.3, 2.0))
    t.wheel("WheelFront", 1.08, 0.95, 0.46, 0.36)
    t.wheel("WheelRear", 1.08, -0.95, 0.46, 0.36)
    t.pair("Fender", "box", "Olive", (1.08, 1.0, 0), (0.42, 0.08, 3.0))
    t.stripes("Stripe", 1.02, 0.85, -1.2, 1.2, 0.34, 6)
    t.band("Band", 0.75, 1.47, 1.7, 0.3, 5)
    t.add("Ring", "cylinder", "Armour", (0, 1.55, -0.1), (1.4, 0.12, 1.4))
    t.box("Head", "Olive", (0, 1.9, -0.15), (1.3, 0.62, 1.5))
    t.add("HeadFront", "wedge", "Olive", (0, 1.9, 0.8), (1.3, 0.62, 0.4), FRONT)
    t.box("Mantlet", "Armour", (0, 2.0, 1.05), (0.5, 0.4, 0.2))
    t.barrel("Gun", 0, 2.0, 1.1, 1.6, 0.11)
    t.add("Beacon", "cylinder", "Beacon", (0.4, 2.33, -0.55), (0.22, 0.16, 0.22))
    t.add("Hatch", "cylinder", "Armour", (-0.3, 2.24, -0.5), (0.5, 0.06, 0.5))
    out.append(t)

    # B: a crimson crawler on treads, a domed head with twin guns
    t = Turret("B", "twin-gun crawler")
    t.tread(1.05, 3.0)
    t.box("Hull", "Crimson", (0, 0.85, 0), (1.55, 0.75, 2.8))
    t.pair("Skirt", "box", "Crimson", (1.05, 0.9, 0), (0.66, 0.18, 3.0))
    t.band("Band", 0.85, 1.42, 1.5, 0.34, 5)
    t.band("BandBack", 0.85, -1.42, 1.5, 0.34, 5)
    t.add("Ring", "cylinder", "Armour", (0, 1.3, 0), (1.5, 0.12, 1.5))
    t.add("Dome", "sphere", "Crimson", (0, 1.75, 0), (1.5, 1.2, 1.5))
    t.add("DomeCollar", "cylinder", "Armour", (0, 1.45, 0), (1.6, 0.16, 1.6))
    t.box("GunMount", "Armour", (0, 2.0, 0.7), (0.9, 0.34, 0.4))
    t.barrel("GunL", -0.24, 2.0, 0.8, 1.5, 0.09)
    t.barrel("GunR", 0.24, 2.0, 0.8, 1.5, 0.09)
    t.add("Eye", "sphere", "Sensor", (0, 2.28, 0.55), (0.22, 0.22, 0.22))
    t.add("Beacon", "cylinder", "Beacon", (0, 2.4, -0.2), (0.24, 0.16, 0.24))
    out.append(t)

    # C: a six-wheeled lancer in gunmetal and orange warning paint, a drum head, one very long gun
    t = Turret("C", "six-wheeled lancer")
    t.box("Hull", "Gunmetal", (0, 0.9, 0), (2.1, 0.7, 3.4))
    t.add("Nose", "wedge", "Gunmetal", (0, 0.9, 1.95), (2.1, 0.7, 0.5), FRONT)
    for k, z in enumerate((-1.15, 0.0, 1.15)):
        t.wheel("Wheel%d" % k, 1.12, z, 0.42, 0.34)
    t.stripes("Stripe", 1.07, 0.95, -1.5, 1.5, 0.4, 7)
    t.band("Band", 0.9, -1.72, 1.9, 0.36, 6)
    t.add("Drum", "cylinder", "Gunmetal", (0, 1.82, -0.2), (1.5, 0.75, 1.5))
    t.add("DrumTop", "cylinder", "Warning", (0, 2.22, -0.2), (1.2, 0.06, 1.2))
    t.add("DrumBand", "cylinder", "Warning", (0, 1.82, -0.2), (1.53, 0.14, 1.53))
    t.box("Cradle", "Armour", (0, 2.0, 0.6), (0.55, 0.42, 0.5))
    t.barrel("Gun", 0, 2.0, 0.8, 2.3, 0.1)
    t.add("GunSleeve", "cylinder", "Armour", (0, 2.0, 1.3), (0.3, 0.6, 0.3), (90, 0, 0))
    t.add("Mast", "cylinder", "Armour", (-0.5, 2.55, -0.6), (0.06, 0.6, 0.06))
    t.add("MastEye", "sphere", "Sensor", (-0.5, 2.88, -0.6), (0.18, 0.18, 0.18))
    t.add("Beacon", "cylinder", "Beacon", (0.45, 2.32, -0.6), (0.22, 0.16, 0.22))
    out.append(t)

    # D: a heavy navy bastion on wide treads, a slab head with a short thick cannon
    t = Turret("D", "heavy bastion")
    t.tread(1.2, 3.3, height=0.8, width=0.7, wheels=5)
    t.box("Hull", "Navy", (0, 0.95, -0.1), (1.8, 0.8, 2.9))
    t.add("Glacis", "wedge", "Navy", (0, 0.95, 1.6), (1.8, 0.8, 0.5), FRONT)
    t.stripes("Skirt", 1.57, 0.95, -1.55, 1.55, 0.36, 7)
    t.pair("SkirtPlate", "box", "Navy", (1.56, 0.95, 0), (0.04, 0.62, 3.2))
    t.add("Ring", "cylinder", "Armour", (0, 1.42, -0.2), (1.7, 0.12, 1.7))
    t.box("Head", "Navy", (0, 1.85, -0.3), (1.7, 0.72, 1.7))
    t.add("HeadFront", "wedge", "Navy", (0, 1.85, 0.75), (1.7, 0.72, 0.4), FRONT)
    t.band("Band", 1.85, -1.16, 1.7, 0.3, 6)
    t.box("Mantlet", "Armour", (0, 2.0, 0.95), (0.8, 0.5, 0.25))
    t.barrel("Gun", 0, 2.0, 1.0, 1.2, 0.17)
    t.pair("SmokePod", "cylinder", "Armour", (0.75, 2.15, 0.35), (0.2, 0.4, 0.2), (90, 0, 0))
    t.add("Beacon", "cylinder", "Beacon", (-0.5, 2.29, -0.7), (0.24, 0.16, 0.24))
    t.add("BeaconR", "cylinder", "Beacon", (0.5, 2.29, -0.7), (0.24, 0.16, 0.24))
    out.append(t)

    assert [x.letter for x in out] == ["A", "B", "C", "D"]
    return out


# [SECTION] The shot

def projectile():
    """A hot bolt: a white core in an orange glow and a red halo, trailing sparks that stay behind
    in the world as it flies, and a small shadow on the ground under it."""
    return {
        "name": "Projectile_A",
        "tag": "Projectile",
        "components": [
            {"type": "clProjectile_A", "pShadow": "@Shadow"},
            {"type": "SphereCollider", "radius": 0.35, "trigger": True},
        ],
        "children": [
            {"name": "Core", "scale": [0.36, 0.36, 0.7],
             "components": [renderer("sphere", "ShotCore")]},
            {"name": "Glow", "scale": [0.7, 0.7, 1.1],
             "components": [renderer("sphere", "ShotGlow")]},
            {"name": "Halo", "scale": [1.1, 1.1, 1.6],
             "components": [renderer("sphere", "ShotHalo")]},
            {"name": "Trail", "components": [
                {"type": "ParticleSystem", "duration": 1, "looping": True, "rate": 90,
                 "lifetime": [0.12, 0.25], "speed": [0.2, 0.8], "startSize": [0.25, 0.45],
                 "endSize": 0.2, "startColor": [1, 0.75, 0.3, 1],
                 "startColor2": [1, 0.3, 0.08, 1], "shape": "sphere", "radius": 0.12,
                 "maxParticles": 64, "additive": True}]},
            # The flight lays the shadow at -0.17 whatever the shot's turn; the blob sits on the
            # road surface above that.
            {"name": "Shadow", "children": [
                {"name": "Blob", "position": [0, r4(0.17 + SHADOW_HEIGHT), 0],
                 "rotation": [90, 0, 0], "scale": [0.9, 0.9, 1],
                 "components": [renderer("quad", "ShotShadow")]}]},
        ],
    }


# [SECTION] Writing

def write(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def dump(doc, indent=0):
    """JSON with short lists and records kept on one line, for readable diffs."""
    pad = "  " * indent
    inline = json.dumps(doc)
    if not isinstance(doc, (dict, list)) or len(inline) + len(pad) <= 96:
        return inline
    if isinstance(doc, list):
        items = [pad + "  " + dump(x, indent + 1) for x in doc]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    items = [pad + "  " + json.dumps(k) + ": " + dump(x, indent + 1) for k, x in doc.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


def main():
    for path, doc in material_files().items():
        write(path + ".json", json.dumps(doc) + "\n")
    for t in build():
        write("Game/Hazards/Hazard_%s.json" % t.letter, dump(t.template()) + "\n")
    write("Game/Projectiles/Projectile_A.json", dump(projectile()) + "\n")
    print("wrote 4 turrets, 1 shot and %d materials under %s" % (len(MATERIALS) + 2, ROOT))


if __name__ == "__main__":
    main()
