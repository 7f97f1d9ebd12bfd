#!/usr/bin/env python3
"""The traffic's looks: the twenty-six vehicle templates Game/Enemies/Enemy_A ... Enemy_Z, their
paints (Materials/Cars/...) and the soft ground shadow they share (Textures/Cars/Shadow.png).

Every vehicle is put together from the engine's primitives, each fitting the unit box and sized by
its object's scale. A model is described here in vehicle space: y up, the ground at y = 0, the
nose towards -z (the lane headings turn it onto its direction of travel), each part by the centre
and the size of the box it fills.

The model's root ("Mesh") is the lower body itself, so that its renderer holds the paint that the
game reads as the vehicle's colour; every other part hangs below it. A parent's uneven scale would
stretch its children, so each child's position and scale are divided by the body's here, which
stays exact because parts only ever turn by right angles about one axis.

Usage: vehiclegen.py [RESOURCE_DIR]   (default: the resources folder of this repository)
The output is committed; run this again after changing a model.
"""

import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", "..", "resources"))

# [SECTION] Materials

CARS = "Materials/Cars/"
SHADOW_TEXTURE = "Textures/Cars/Shadow"

# name: (shader, colour, glow)
MATERIALS = {
    # paints
    "Red": ("lit", (0.93, 0.17, 0.20), 0),
    "TaxiYellow": ("lit", (1.00, 0.77, 0.08), 0),
    "Blue": ("lit", (0.18, 0.45, 0.98), 0),
    "White": ("lit", (0.96, 0.96, 0.98), 0),
    "Navy": ("lit", (0.10, 0.17, 0.42), 0),
    "Mint": ("lit", (0.42, 0.92, 0.72), 0),
    "Orange": ("lit", (1.00, 0.50, 0.10), 0),
    "Purple": ("lit", (0.58, 0.24, 0.92), 0),
    "Pink": ("lit", (1.00, 0.58, 0.76), 0),
    "Olive": ("lit", (0.46, 0.58, 0.25), 0),
    "Sky": ("lit", (0.25, 0.68, 1.00), 0),
    "Black": ("lit", (0.12, 0.12, 0.15), 0),
    "Cherry": ("lit", (0.88, 0.08, 0.25), 0),
    "Amber": ("lit", (1.00, 0.66, 0.05), 0),
    "FireRed": ("lit", (0.90, 0.10, 0.07), 0),
    "Green": ("lit", (0.22, 0.72, 0.26), 0),
    "SchoolYellow": ("lit", (1.00, 0.72, 0.00), 0),
    "Turquoise": ("lit", (0.18, 0.80, 0.80), 0),
    "Cream": ("lit", (1.00, 0.94, 0.80), 0),
    "Lime": ("lit", (0.55, 0.85, 0.15), 0),
    "Coral": ("lit", (1.00, 0.42, 0.35), 0),
    "Teal": ("lit", (0.08, 0.58, 0.62), 0),
    "Brown": ("lit", (0.62, 0.40, 0.22), 0),
    "Royal": ("lit", (0.20, 0.30, 0.90), 0),
    "Silver": ("lit", (0.78, 0.80, 0.84), 0),
    "Steel": ("lit", (0.52, 0.55, 0.60), 0),
    "Leather": ("lit", (0.30, 0.18, 0.12), 0),
    "Skin": ("lit", (1.00, 0.78, 0.62), 0),
    # fittings
    "Glass": ("lit", (0.26, 0.40, 0.58), 0.2),
    "Tyre": ("lit", (0.13, 0.13, 0.15), 0),
    "Hub": ("lit", (0.85, 0.86, 0.90), 0),
    "Trim": ("lit", (0.24, 0.25, 0.28), 0),
    "HeadLight": ("lit", (1.00, 0.96, 0.78), 0.9),
    "TailLight": ("lit", (1.00, 0.12, 0.10), 0.6),
    "Indicator": ("lit", (1.00, 0.62, 0.10), 0.6),
    "SirenRed": ("lit", (1.00, 0.10, 0.12), 1.2),
    "SirenBlue": ("lit", (0.15, 0.35, 1.00), 1.2),
    "SignGlow": ("lit", (1.00, 0.95, 0.70), 0.7),
}


def material_files():
    out = {}
    for name, (shader, rgb, glow) in MATERIALS.items():
        m = {"shader": shader, "_MainColor": [rgb[0], rgb[1], rgb[2], 1]}
        if glow:
            m["_Glow"] = glow
        out[CARS + name] = m
    out[CARS + "Shadow"] = {"shader": "transparent", "_MainColor": [0.02, 0.03, 0.08, 0.6],
                            "_MainTex": SHADOW_TEXTURE}
    return out


# [SECTION] The shadow texture

def shadow_png(size=64):
    """A rounded rectangle fading out softly towards its edges, white with the fall-off in alpha
    (the material tints it)."""
    rows = []
    for j in range(size):
        row = bytearray([0])  # no filter
        for i in range(size):
            # distance outside a rounded rectangle, in units of half the picture
            u = abs((i + 0.5) / size * 2 - 1)
            v = abs((j + 0.5) / size * 2 - 1)
            inner, radius = 0.45, 0.55
            dx, dy = max(u - inner, 0), max(v - inner, 0)
            d = math.hypot(dx, dy) / radius  # 0 inside the core, 1 at the edge of the round
            t = min(max(1 - d, 0), 1)
            a = t * t * (3 - 2 * t)
            row += bytes([255, 255, 255, int(round(a * 255))])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# [SECTION] Building a model

MOTOR_CAR, MOTOR_TRUCK, MOTOR_BIKE = 12, 13, 14
# The shadow lies just above the road surface, which stands a few hundredths above the ground.
SHADOW_HEIGHT = 0.07
# Half-width of the stretch of lane around the centre in which a vehicle's motor is heard; the
# loudness falls to nothing at the same distance, so a vehicle fades in and out smoothly.
MOTOR_WINDOW = 20


def axis_map(rotation):
    """For a turn by right angles about one axis: the vehicle axis that each of the primitive's
    own axes ends up along."""
    turned = [i for i, a in enumerate(rotation) if a % 360]
    if not turned:
        return [0, 1, 2]
    if len(turned) > 1 or rotation[turned[0]] % 90:
        raise ValueError("parts turn by right angles about one axis only: %r" % (rotation,))
    if rotation[turned[0]] % 180 == 0:
        return [0, 1, 2]
    k = turned[0]
    others = [i for i in range(3) if i != k]
    m = [0, 1, 2]
    m[others[0]], m[others[1]] = others[1], others[0]
    return m


class Vehicle:
    def __init__(self, letter, title, sound, shadow="keep"):
        self.letter = letter
        self.title = title
        self.sound = sound
        self.shadow = shadow  # "centre", "tail" (0.3 behind) or "keep" (under the footprint)
        self.parts = []  # (name, mesh, material, centre, size, rotation)

    def add(self, name, mesh, material, centre, size, rotation=(0, 0, 0)):
        if material not in MATERIALS:
            raise ValueError("%s: unknown material %s" % (self.letter, material))
        if any(p[0] == name for p in self.parts):
            raise ValueError("%s: two parts named %s" % (self.letter, name))
        self.parts.append((name, mesh, material, tuple(centre), tuple(size), tuple(rotation)))

    def box(self, name, material, centre, size):
        self.add(name, "box", material, centre, size)

    def pair(self, name, mesh, material, centre, size, rotation=(0, 0, 0)):
        """The same part on the left (-x) and the right (+x)."""
        x, y, z = centre
        self.add(name + "L", mesh, material, (-x, y, z), size, rotation)
        self.add(name + "R", mesh, material, (x, y, z), size, rotation)

    def wheel(self, name, x, z, radius, width=0.3, hub="Hub", hub_size=0.55):
        for side, sx in (("L", -x), ("R", x)):
            self.add(name + side, "cylinder", "Tyre", (sx, radius, z),
                     (width, 2 * radius, 2 * radius), (0, 0, 90))
            self.add(name + side + "Hub", "cylinder", hub, (sx, radius, z),
                     (width + 0.02, 2 * radius * hub_size, 2 * radius * hub_size), (0, 0, 90))

    def bounds(self, parts=None):
        lo = [math.inf] * 3
        hi = [-math.inf] * 3
        for (_, _, _, c, s, _) in (parts or self.parts):
            for i in range(3):
                lo[i] = min(lo[i], c[i] - s[i] / 2)
                hi[i] = max(hi[i], c[i] + s[i] / 2)
        return lo, hi

    def template(self):
        body = self.parts[0]
        if body[0] != "Body" or body[1] != "box" or any(body[5]):
            raise ValueError("%s: the first part is the body, an unturned box" % self.letter)
        _, _, paint, bc, bs, _ = body
        lo, hi = self.bounds()
        footprint_z = (lo[2] + hi[2]) / 2
        shadow_z = {"centre": 0.0, "tail": 0.3, "keep": footprint_z}[self.shadow]
        if self.shadow != "keep" and abs(footprint_z - shadow_z) > 0.06:
            raise ValueError("%s: the set-up puts the shadow at z = %g, the model sits at %g" %
                             (self.letter, shadow_z, footprint_z))

        children = []
        for (name, mesh, material, c, s, rot) in self.parts[1:]:
            axes = axis_map(rot)
            local = {"name": name,
                     "position": [r4((c[i] - bc[i]) / bs[i]) for i in range(3)]}
            if any(rot):
                local["rotation"] = list(rot)
            # A turned part's own axis i lies along the body's axis axes[i].
            scale = [s[axes[i]] / bs[axes[i]] for i in range(3)]
            if mesh == "capsule":  # its round is half as wide as the unit box
                scale[0] *= 2
                scale[2] *= 2
            local["scale"] = [r4(v) for v in scale]
            local["components"] = [renderer(mesh, material)]
            children.append(local)

        # The trigger is the body's volume: wheels, mirrors and lights stand proud of it a little.
        solid = [p for p in self.parts if p[1] != "cylinder" or p[0].startswith(("Drum", "Tank"))]
        slo, shi = self.bounds(solid)
        lo_y = min(slo[1], 0.1)
        size = [r4(shi[0] - slo[0]), r4(shi[1] - lo_y), r4(shi[2] - slo[2])]
        centre = [r4((shi[0] + slo[0]) / 2), r4((shi[1] + lo_y) / 2), r4((shi[2] + slo[2]) / 2)]

        width, length = hi[0] - lo[0], hi[2] - lo[2]
        return {
            "name": "Enemy_" + self.letter,
            "tag": "Enemy",
            "layer": "Enemy",
            "components": [
                {"type": "clEnemy_" + self.letter, "pMesh": "@Mesh", "pShadow": "@Shadow",
                 "pEngineSound": {"pID": self.sound, "pDistance": MOTOR_WINDOW, "pIdx": -1}},
                {"type": "BoxCollider", "center": centre, "size": size, "trigger": True},
            ],
            "children": [
                {"name": "Mesh", "position": [r4(v) for v in bc], "scale": [r4(v) for v in bs],
                 "components": [renderer("box", paint)], "children": children},
                {"name": "Shadow", "position": [0, 0, r4(shadow_z)],
                 "children": [{"name": "Blob",
                               "position": [0, SHADOW_HEIGHT, r4(footprint_z - shadow_z)],
                               "rotation": [90, 0, 0],
                               "scale": [r4(width + 1.1), r4(length + 1.1), 1],
                               "components": [renderer("quad", "Shadow")]}]},
            ],
        }


def r4(v):
    v = round(v, 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def renderer(mesh, material):
    return {"type": "MeshRenderer", "mesh": mesh, "materials": [CARS + material]}


# [SECTION] Families of models

def car(v, paint, length=3.9, width=1.8, z=0.0, clearance=0.26, body_h=0.56, cabin_h=0.52,
        cabin_len=1.7, cabin_z=0.15, cabin_w=0.84, front_glass=0.6, rear_glass=0.5, radius=0.34,
        wheelbase=None, roof=None, pillar=True, grille="Trim", lights=True):
    """A car: lower body, a glass-house with sloped screens, four wheels, lights and bumpers."""
    L, W = length, width
    top = clearance + body_h
    front, back = z - L / 2, z + L / 2
    wb = wheelbase if wheelbase is not None else L - 1.35
    v.box("Body", paint, (0, clearance + body_h / 2, z), (W, body_h, L))
    cw = W * cabin_w
    cz = z + cabin_z
    v.box("Cabin", roof or paint, (0, top + cabin_h / 2, cz), (cw, cabin_h, cabin_len))
    screen_y = top + cabin_h / 2
    cabin_front, cabin_back = cz - cabin_len / 2, cz + cabin_len / 2
    v.add("Windscreen", "wedge", "Glass", (0, screen_y, cabin_front - front_glass / 2),
          (cw, cabin_h, front_glass))
    v.add("RearScreen", "wedge", "Glass", (0, screen_y, cabin_back + rear_glass / 2),
          (cw, cabin_h, rear_glass), (0, 180, 0))
    window_y = top + cabin_h * 0.44
    v.box("SideGlass", "Glass", (0, window_y, cz), (cw + 0.03, cabin_h * 0.6, cabin_len * 0.9))
    if pillar:
        v.box("Pillar", roof or paint, (0, window_y, cz + cabin_len * 0.08),
              (cw + 0.05, cabin_h * 0.62, 0.09))
    v.pair("Mirror", "box", paint, (cw / 2 + 0.08, top + 0.08, cabin_front - front_glass * 0.5),
           (0.16, 0.1, 0.1))
    if lights:
        v.pair("HeadLight", "box", "HeadLight",
               (W / 2 - 0.3, clearance + body_h * 0.62, front - 0.01), (0.34, 0.14, 0.06))
        v.pair("TailLight", "box", "TailLight",
               (W / 2 - 0.25, clearance + body_h * 0.66, back + 0.01), (0.3, 0.14, 0.06))
    if grille:
        v.box("Grille", grille, (0, clearance + body_h * 0.5, front - 0.01),
              (W * 0.36, body_h * 0.3, 0.05))
    v.box("FrontBumper", "Trim", (0, clearance + 0.07, front + 0.05), (W + 0.04, 0.16, 0.2))
    v.box("RearBumper", "Trim", (0, clearance + 0.07, back - 0.05), (W + 0.04, 0.16, 0.2))
    v.wheel("WheelFront", W / 2 - 0.13, z - wb / 2, radius)
    v.wheel("WheelRear", W / 2 - 0.13, z + wb / 2, radius)
    return top


def cab(v, paint, front, width=2.1, length=1.9, clearance=0.45, height=1.75, radius=0.48,
        glass_h=0.55, lights=True):
    """The cab of a lorry, nose at z = front; it is the model's body, what it pulls hangs on it."""
    W = width
    back = front + length
    zc = (front + back) / 2
    v.box("Body", paint, (0, clearance + height / 2, zc), (W, height, length))
    top = clearance + height
    glass_y = top - glass_h / 2 - 0.12
    v.box("CabScreen", "Glass", (0, glass_y, front - 0.015), (W * 0.86, glass_h, 0.05))
    v.box("CabSideGlass", "Glass", (0, glass_y, front + length * 0.32),
          (W + 0.03, glass_h, length * 0.42))
    v.box("CabRoof", paint, (0, top + 0.06, zc + 0.05), (W * 0.92, 0.12, length * 0.8))
    if lights:
        v.pair("HeadLight", "box", "HeadLight", (W / 2 - 0.28, clearance + 0.35, front - 0.015),
               (0.34, 0.2, 0.06))
        v.pair("Indicator", "box", "Indicator", (W / 2 - 0.08, clearance + 0.35, front - 0.015),
               (0.12, 0.2, 0.06))
    v.box("Grille", "Trim", (0, clearance + 0.42, front - 0.02), (W * 0.42, 0.4, 0.05))
    v.box("FrontBumper", "Trim", (0, clearance + 0.06, front + 0.06), (W + 0.06, 0.24, 0.24))
    v.pair("Mirror", "box", "Trim", (W / 2 + 0.12, top - 0.45, front + 0.15), (0.08, 0.4, 0.12))
    v.wheel("WheelFront", W / 2 - 0.16, front + 0.9, radius, width=0.36)
    return top


def chassis(v, front, back, width=1.7, clearance=0.45):
    v.box("Chassis", "Trim", (0, clearance - 0.05, (front + back) / 2), (width, 0.28, back - front))


def rear_lights(v, back, width, y=0.7):
    v.pair("TailLight", "box", "TailLight", (width / 2 - 0.2, y, back + 0.01), (0.26, 0.2, 0.06))


def roof_bar(v, y, z, width=1.2, colours=("SirenRed", "SirenBlue")):
    """A light bar across the roof: red on the left, blue on the right, white between."""
    v.box("LightBarBase", "Trim", (0, y + 0.04, z), (width, 0.08, 0.34))
    v.box("SirenL", colours[0], (-width / 4 - 0.05, y + 0.16, z), (width / 2 - 0.14, 0.16, 0.28))
    v.box("SirenR", colours[1], (width / 4 + 0.05, y + 0.16, z), (width / 2 - 0.14, 0.16, 0.28))
    v.box("SirenMid", "White", (0, y + 0.15, z), (0.16, 0.14, 0.26))


# [SECTION] The twenty-six kinds

def build():
    out = []

    # A: a red hatchback, short and tall-roofed
    v = Vehicle("A", "hatchback", MOTOR_CAR, "centre")
    car(v, "Red", length=3.5, cabin_len=1.55, cabin_z=0.3, rear_glass=0.2, front_glass=0.55,
        radius=0.33)
    v.box("Spoiler", "Red", (0, 1.37, 1.33), (1.4, 0.06, 0.28))
    out.append(v)

    # B: a taxi with a lit roof sign and a checker band along its sides
    v = Vehicle("B", "taxi", MOTOR_CAR)
    top = car(v, "TaxiYellow", length=4.1, cabin_len=1.8)
    v.box("Sign", "SignGlow", (0, top + 0.52 + 0.11, 0.15), (0.7, 0.22, 0.34))
    v.box("SignBase", "Black", (0, top + 0.52 + 0.02, 0.15), (0.76, 0.04, 0.4))
    for k in range(8):
        v.box("Checker%d" % k, "Black" if k % 2 == 0 else "White",
              (0, 0.26 + 0.56 * 0.8, -1.4 + k * 0.4), (1.82, 0.1, 0.4))
    out.append(v)

    # C: a blue family saloon with a long boot
    v = Vehicle("C", "saloon", MOTOR_CAR)
    car(v, "Blue", length=4.3, cabin_len=1.75, cabin_z=0.05, rear_glass=0.55)
    v.box("Stripe", "White", (0, 0.26 + 0.56 * 0.72, 0), (1.82, 0.07, 3.6))
    out.append(v)

    # D: a police car, white with a navy bonnet, boot and doors, and a light bar
    v = Vehicle("D", "police car", MOTOR_CAR)
    top = car(v, "White", length=4.1, cabin_len=1.8)
    v.box("Bonnet", "Navy", (0, top + 0.005, -1.4), (1.81, 0.02, 1.2))
    v.box("Boot", "Navy", (0, top + 0.005, 1.65), (1.81, 0.02, 0.75))
    v.box("DoorBand", "Navy", (0, 0.26 + 0.28, 0.1), (1.82, 0.3, 1.9))
    roof_bar(v, top + 0.52, 0.2)
    out.append(v)

    # E: a mint city car with a white roof, round headlamps and a spare wheel on its tail
    v = Vehicle("E", "city car", MOTOR_CAR, "centre")
    car(v, "Mint", length=3.0, width=1.65, cabin_len=1.3, cabin_z=0.2, cabin_h=0.6,
        front_glass=0.45, rear_glass=0.12, radius=0.32, wheelbase=1.9, roof="White",
        lights=False, grille=None)
    v.pair("HeadLight", "cylinder", "HeadLight", (0.5, 0.58, -1.51), (0.3, 0.3, 0.06), (90, 0, 0))
    v.pair("TailLight", "box", "TailLight", (0.6, 0.6, 1.51), (0.22, 0.16, 0.06))
    v.box("Grille", "White", (0, 0.48, -1.51), (0.5, 0.16, 0.05))
    out.append(v)

    # F: an ambulance, a tall white van with red bands, crosses and a light bar
    v = Vehicle("F", "ambulance", MOTOR_TRUCK)
    v.box("Body", "White", (0, 1.3, 0.25), (2.1, 2.0, 3.7))
    v.box("Bonnet", "White", (0, 0.75, -2.05), (2.0, 0.9, 0.9))
    v.add("Screen", "wedge", "Glass", (0, 1.55, -1.78), (1.9, 0.7, 0.36))
    v.box("SideGlass", "Glass", (0, 1.65, -1.25), (2.13, 0.55, 0.7))
    v.box("Band", "Red", (0, 1.0, -0.2), (2.12, 0.2, 4.6))
    v.box("CrossV", "Red", (0, 1.55, 0.9), (2.14, 0.8, 0.26))
    v.box("CrossH", "Red", (0, 1.55, 0.9), (2.14, 0.26, 0.8))
    v.box("RoofCross", "Red", (0, 2.31, 0.6), (0.8, 0.02, 0.26))
    roof_bar(v, 2.3, -1.35, width=1.5)
    v.pair("HeadLight", "box", "HeadLight", (0.72, 0.85, -2.51), (0.34, 0.16, 0.06))
    v.box("Grille", "Trim", (0, 0.75, -2.51), (0.8, 0.24, 0.05))
    v.box("FrontBumper", "Trim", (0, 0.36, -2.45), (2.14, 0.18, 0.2))
    v.box("RearBumper", "Trim", (0, 0.36, 2.1), (2.14, 0.18, 0.2))
    v.box("RearDoorLine", "Trim", (0, 1.35, 2.105), (0.05, 1.6, 0.02))
    rear_lights(v, 2.1, 2.1, y=0.9)
    v.wheel("WheelFront", 0.92, -1.55, 0.4, width=0.32)
    v.wheel("WheelRear", 0.92, 1.25, 0.4, width=0.32)
    out.append(v)

    # G: an orange pickup with an open load bed and a roll bar
    v = Vehicle("G", "pickup", MOTOR_CAR)
    v.box("Body", "Orange", (0, 0.68, -0.2), (1.9, 0.66, 4.6))
    v.box("Cabin", "Orange", (0, 1.29, -0.45), (1.7, 0.56, 1.25))
    v.add("Windscreen", "wedge", "Glass", (0, 1.29, -1.35), (1.7, 0.56, 0.55))
    v.box("BackGlass", "Glass", (0, 1.34, 0.18), (1.4, 0.36, 0.02))
    v.box("SideGlass", "Glass", (0, 1.26, -0.45), (1.73, 0.34, 1.1))
    v.box("BedFloor", "Trim", (0, 1.015, 1.15), (1.7, 0.03, 1.8))
    v.box("Tailgate", "Orange", (0, 1.12, 2.08), (1.9, 0.24, 0.06))
    v.pair("BedWall", "box", "Orange", (0.92, 1.12, 1.1), (0.06, 0.24, 1.9))
    v.box("RollBar", "Trim", (0, 1.25, 0.3), (1.8, 0.08, 0.08))
    v.pair("RollPost", "box", "Trim", (0.86, 1.15, 0.3), (0.08, 0.26, 0.08))
    v.pair("HeadLight", "box", "HeadLight", (0.62, 0.82, -2.51), (0.36, 0.16, 0.06))
    v.box("Grille", "Trim", (0, 0.78, -2.51), (0.7, 0.24, 0.05))
    v.pair("TailLight", "box", "TailLight", (0.82, 0.9, 2.11), (0.16, 0.26, 0.06))
    v.box("FrontBumper", "Hub", (0, 0.42, -2.45), (1.96, 0.18, 0.2))
    v.box("RearBumper", "Hub", (0, 0.42, 2.05), (1.96, 0.18, 0.2))
    v.pair("Mirror", "box", "Orange", (0.95, 1.2, -1.1), (0.16, 0.12, 0.1))
    v.wheel("WheelFront", 0.85, -1.45, 0.4, width=0.34)
    v.wheel("WheelRear", 0.85, 1.35, 0.4, width=0.34)
    out.append(v)

    # H: a low purple sports car with a rear wing and twin stripes
    v = Vehicle("H", "sports car", MOTOR_CAR)
    top = car(v, "Purple", length=4.2, width=1.9, clearance=0.2, body_h=0.44, cabin_h=0.4,
              cabin_len=1.1, cabin_z=0.35, front_glass=0.8, rear_glass=0.6, radius=0.33,
              pillar=False)
    v.add("Nose", "wedge", "Purple", (0, top + 0.04, -1.6), (1.9, 0.08, 1.0))
    v.box("WingTop", "Black", (0, top + 0.42, 1.85), (1.8, 0.06, 0.36))
    v.pair("WingPost", "box", "Black", (0.6, top + 0.2, 1.85), (0.08, 0.38, 0.12))
    v.pair("Stripe", "box", "White", (0.22, top + 0.005, -0.9), (0.18, 0.02, 2.2))
    out.append(v)

    # I: an ice-cream van, pink with a serving hatch and a giant cone on its roof
    v = Vehicle("I", "ice-cream van", MOTOR_CAR)
    v.box("Body", "Pink", (0, 1.3, 0.35), (2.0, 1.9, 3.4))
    v.box("Bonnet", "Pink", (0, 0.7, -1.75), (1.95, 0.75, 0.8))
    v.add("Screen", "wedge", "Glass", (0, 1.43, -1.525), (1.8, 0.7, 0.35))
    v.box("SideGlass", "Glass", (0, 1.62, -1.0), (2.03, 0.5, 0.6))
    v.box("Hatch", "Glass", (0, 1.45, 0.7), (2.03, 0.7, 1.6))
    v.box("Awning", "White", (0, 1.9, 0.7), (2.3, 0.06, 1.7))
    v.box("Counter", "White", (0, 1.08, 0.7), (2.12, 0.08, 1.6))
    v.box("Skirt", "White", (0, 0.5, 0.35), (2.02, 0.16, 3.42))
    v.add("Cone", "cone", "Amber", (0, 2.65, 0.6), (0.7, 0.8, 0.7), (180, 0, 0))
    v.add("Scoop", "sphere", "White", (0, 3.15, 0.6), (0.8, 0.7, 0.8))
    v.add("Cherry", "sphere", "Cherry", (0, 3.55, 0.6), (0.22, 0.22, 0.22))
    v.pair("HeadLight", "box", "HeadLight", (0.65, 0.8, -2.16), (0.3, 0.16, 0.06))
    v.box("FrontBumper", "Hub", (0, 0.4, -2.12), (2.04, 0.16, 0.18))
    v.box("RearBumper", "Hub", (0, 0.4, 2.05), (2.04, 0.16, 0.18))
    rear_lights(v, 2.05, 2.0, y=0.9)
    v.wheel("WheelFront", 0.9, -1.4, 0.38, width=0.3)
    v.wheel("WheelRear", 0.9, 1.25, 0.38, width=0.3)
    out.append(v)

    # J: an olive off-roader: boxy, high, a roof rack and a spare wheel on the tailgate
    v = Vehicle("J", "off-roader", MOTOR_CAR)
    top = car(v, "Olive", length=4.0, width=1.9, clearance=0.42, body_h=0.6, cabin_h=0.62,
              cabin_len=2.2, cabin_z=0.45, cabin_w=0.9, front_glass=0.3, rear_glass=0.05,
              radius=0.45, wheelbase=2.5)
    for k in range(3):
        v.box("RackBar%d" % k, "Trim", (0, top + 0.66, -0.35 + k * 0.8), (1.62, 0.06, 0.08))
    v.pair("RackRail", "box", "Trim", (0.78, top + 0.71, 0.45), (0.06, 0.1, 2.0))
    v.box("Luggage", "Amber", (0, top + 0.84, 0.7), (1.1, 0.3, 0.9))
    v.add("Spare", "cylinder", "Tyre", (0, top + 0.1, 2.1), (0.8, 0.8, 0.26), (90, 0, 0))
    v.add("SpareHub", "cylinder", "Olive", (0, top + 0.1, 2.1), (0.42, 0.42, 0.28), (90, 0, 0))
    out.append(v)

    # K: a delivery lorry, a sky-blue cab with a tall white box
    v = Vehicle("K", "box lorry", MOTOR_TRUCK)
    cab(v, "Sky", -3.0, width=2.2, length=1.8)
    chassis(v, -1.3, 2.9)
    v.box("Box", "White", (0, 1.75, 0.85), (2.3, 2.3, 4.2))
    v.box("BoxBand", "Sky", (0, 1.2, 0.85), (2.32, 0.3, 4.22))
    v.box("BoxTop", "Silver", (0, 2.92, 0.85), (2.32, 0.04, 4.22))
    v.box("RearFrame", "Trim", (0, 1.75, 2.96), (2.3, 2.3, 0.02))
    v.box("RearDoors", "Silver", (0, 1.75, 2.97), (2.1, 2.1, 0.02))
    rear_lights(v, 2.97, 2.3, y=0.55)
    v.wheel("WheelRear", 0.95, 2.0, 0.48, width=0.4)
    v.wheel("WheelMid", 0.95, 1.0, 0.48, width=0.4)
    out.append(v)

    # L: a long black limousine with chrome trim and extra windows
    v = Vehicle("L", "limousine", MOTOR_CAR)
    top = car(v, "Black", length=5.8, width=1.9, cabin_len=3.5, cabin_z=0.25, cabin_h=0.48,
              front_glass=0.65, rear_glass=0.5, wheelbase=4.2)
    v.box("Chrome", "Hub", (0, 0.26 + 0.3, 0.1), (1.93, 0.05, 5.4))
    v.box("PillarMid", "Black", (0, top + 0.48 * 0.44, -0.55), (1.65, 0.3, 0.09))
    v.box("PillarBack", "Black", (0, top + 0.48 * 0.44, 1.2), (1.65, 0.3, 0.09))
    v.pair("Flag", "box", "Hub", (0.75, 0.95, -2.7), (0.04, 0.2, 0.04))
    out.append(v)

    # M: a red motorbike with its rider
    v = Vehicle("M", "motorbike", MOTOR_BIKE)
    v.box("Body", "Cherry", (0, 0.75, -0.05), (0.44, 0.36, 1.0))
    v.add("Tank", "capsule", "Cherry", (0, 0.98, -0.25), (0.46, 0.3, 0.6), (90, 0, 0))
    v.box("Seat", "Black", (0, 0.98, 0.35), (0.36, 0.1, 0.7))
    v.box("Engine", "Steel", (0, 0.5, -0.05), (0.36, 0.3, 0.5))
    v.add("Exhaust", "cylinder", "Hub", (0.26, 0.48, 0.45), (0.12, 0.12, 0.7), (90, 0, 0))
    v.add("FrontFork", "box", "Hub", (0, 0.72, -0.78), (0.08, 0.7, 0.08))
    v.add("Bars", "box", "Black", (0, 1.12, -0.68), (0.8, 0.06, 0.06))
    v.add("HeadLight", "cylinder", "HeadLight", (0, 0.98, -0.82), (0.22, 0.22, 0.08), (90, 0, 0))
    v.box("TailLight", "TailLight", (0, 0.96, 0.72), (0.2, 0.08, 0.06))
    v.add("FrontTyre", "cylinder", "Tyre", (0, 0.36, -0.85), (0.16, 0.72, 0.72), (0, 0, 90))
    v.add("FrontHub", "cylinder", "Hub", (0, 0.36, -0.85), (0.18, 0.32, 0.32), (0, 0, 90))
    v.add("RearTyre", "cylinder", "Tyre", (0, 0.36, 0.65), (0.2, 0.72, 0.72), (0, 0, 90))
    v.add("RearHub", "cylinder", "Hub", (0, 0.36, 0.65), (0.22, 0.32, 0.32), (0, 0, 90))
    # the rider leans forward over the tank
    v.add("Torso", "capsule", "Black", (0, 1.4, 0.12), (0.5, 0.8, 0.36))
    v.pair("Leg", "box", "Navy", (0.2, 0.95, 0.0), (0.14, 0.16, 0.6))
    v.pair("Arm", "box", "Black", (0.24, 1.3, -0.3), (0.1, 0.1, 0.6))
    v.add("Helmet", "sphere", "White", (0, 1.9, -0.05), (0.4, 0.4, 0.42))
    v.box("Visor", "Glass", (0, 1.9, -0.24), (0.3, 0.14, 0.06))
    out.append(v)

    # N: a sky-blue scooter with a round front, a top box and a rider
    v = Vehicle("N", "scooter", MOTOR_BIKE, "centre")
    v.box("Body", "Sky", (0, 0.6, 0.3), (0.5, 0.42, 0.9))
    v.box("Floor", "Trim", (0, 0.42, -0.3), (0.46, 0.08, 0.5))
    v.box("Apron", "Sky", (0, 0.8, -0.6), (0.52, 0.8, 0.18))
    v.box("Stem", "Sky", (0, 1.2, -0.6), (0.14, 0.4, 0.12))
    v.box("Bars", "Hub", (0, 1.38, -0.58), (0.7, 0.06, 0.06))
    v.add("HeadLight", "cylinder", "HeadLight", (0, 1.25, -0.68), (0.18, 0.18, 0.06), (90, 0, 0))
    v.box("Seat", "Leather", (0, 0.87, 0.3), (0.4, 0.12, 0.7))
    v.box("TopBox", "White", (0, 1.02, 0.72), (0.42, 0.32, 0.34))
    v.box("TailLight", "TailLight", (0, 0.78, 0.76), (0.18, 0.06, 0.06))
    v.add("FrontTyre", "cylinder", "Tyre", (0, 0.26, -0.62), (0.14, 0.52, 0.52), (0, 0, 90))
    v.add("FrontHub", "cylinder", "Hub", (0, 0.26, -0.62), (0.16, 0.24, 0.24), (0, 0, 90))
    v.add("RearTyre", "cylinder", "Tyre", (0, 0.26, 0.52), (0.16, 0.52, 0.52), (0, 0, 90))
    v.add("RearHub", "cylinder", "Hub", (0, 0.26, 0.52), (0.18, 0.24, 0.24), (0, 0, 90))
    v.add("Torso", "capsule", "Orange", (0, 1.3, 0.2), (0.44, 0.74, 0.3))
    v.pair("Leg", "box", "Navy", (0.15, 0.62, -0.2), (0.12, 0.34, 0.12))
    v.pair("Thigh", "box", "Navy", (0.15, 0.92, 0.0), (0.13, 0.13, 0.42))
    v.pair("Arm", "box", "Orange", (0.22, 1.3, -0.2), (0.09, 0.09, 0.5))
    v.add("Helmet", "sphere", "Red", (0, 1.78, 0.18), (0.38, 0.38, 0.4))
    v.box("Visor", "Glass", (0, 1.78, 0.0), (0.28, 0.12, 0.06))
    out.append(v)

    # O: a cement mixer with a striped drum
    v = Vehicle("O", "cement mixer", MOTOR_TRUCK)
    cab(v, "Amber", -3.1, width=2.2, length=1.8)
    chassis(v, -1.3, 3.0)
    v.add("Drum", "cylinder", "White", (0, 2.0, 0.9), (1.9, 1.9, 3.2), (90, 0, 0))
    for k, zz in enumerate((0.0, 0.9, 1.8)):
        v.add("DrumBand%d" % k, "cylinder", "Orange", (0, 2.0, zz), (1.94, 1.94, 0.3), (90, 0, 0))
    v.add("DrumFront", "cone", "White", (0, 2.0, -0.95), (1.9, 0.5, 1.9), (-90, 0, 0))
    v.add("Chute", "wedge", "Steel", (0, 1.55, 2.85), (0.5, 0.4, 0.5))
    v.box("Frame", "Trim", (0, 1.0, 0.9), (1.6, 0.3, 3.4))
    rear_lights(v, 3.01, 2.1, y=0.55)
    v.wheel("WheelRear", 0.95, 2.3, 0.48, width=0.4)
    v.wheel("WheelMid", 0.95, 1.3, 0.48, width=0.4)
    out.append(v)

    # P: a fire engine with a ladder, lockers and light bar
    v = Vehicle("P", "fire engine", MOTOR_TRUCK, "centre")
    cab(v, "FireRed", -3.4, width=2.3, length=2.2)
    v.box("Lockers", "FireRed", (0, 1.35, 1.1), (2.3, 1.8, 4.6))
    v.box("LockerLine", "Silver", (0, 1.35, 1.1), (2.32, 1.3, 0.05))
    v.box("Stripe", "White", (0, 0.95, 0), (2.34, 0.16, 6.8))
    v.box("Stripe2", "Amber", (0, 0.78, 0), (2.34, 0.1, 6.8))
    v.pair("LadderRail", "box", "Silver", (0.42, 2.5, 0.4), (0.08, 0.12, 5.8))
    for k in range(10):
        v.box("Rung%d" % k, "Silver", (0, 2.5, -2.2 + k * 0.58), (0.84, 0.06, 0.06))
    v.box("LadderMount", "Trim", (0, 2.34, 2.6), (1.0, 0.2, 0.5))
    roof_bar(v, 2.33, -2.7, width=1.8)
    v.add("Reel", "cylinder", "Silver", (0, 1.0, 3.42), (0.6, 0.6, 0.05), (90, 0, 0))
    rear_lights(v, 3.41, 2.3, y=0.7)
    v.wheel("WheelRear", 1.0, 2.1, 0.48, width=0.42)
    out.append(v)

    # Q: a dump truck with a tipper bed
    v = Vehicle("Q", "dump truck", MOTOR_TRUCK)
    cab(v, "Amber", -3.0, width=2.3, length=1.7)
    chassis(v, -1.3, 2.8)
    v.box("BedFloor", "Steel", (0, 1.15, 0.8), (2.3, 0.16, 4.0))
    v.pair("BedSide", "box", "Steel", (1.11, 1.7, 0.8), (0.08, 1.0, 4.0))
    v.box("BedFront", "Steel", (0, 1.9, -1.16), (2.3, 1.4, 0.08))
    v.box("BedBack", "Steel", (0, 1.7, 2.76), (2.3, 1.0, 0.08))
    v.add("Load", "box", "Brown", (0, 1.85, 0.9), (2.12, 0.5, 3.6))
    v.add("LoadTop", "sphere", "Brown", (0, 2.15, 0.9), (1.9, 0.6, 3.0))
    v.box("Canopy", "Steel", (0, 2.64, -1.3), (2.3, 0.08, 0.5))
    rear_lights(v, 2.81, 2.3, y=0.6)
    v.wheel("WheelRear", 1.0, 2.0, 0.5, width=0.44)
    v.wheel("WheelMid", 1.0, 0.9, 0.5, width=0.44)
    out.append(v)

    # R: a green farm tractor with big rear wheels, a cab frame and an exhaust stack
    v = Vehicle("R", "tractor", MOTOR_TRUCK)
    v.box("Body", "Green", (0, 1.0, -0.75), (0.95, 0.75, 1.8))
    v.box("Grille", "Trim", (0, 1.0, -1.66), (0.8, 0.6, 0.04))
    v.pair("HeadLight", "box", "HeadLight", (0.3, 1.2, -1.68), (0.18, 0.12, 0.04))
    v.box("Base", "Green", (0, 0.95, 0.55), (1.1, 0.6, 1.1))
    v.box("Seat", "Black", (0, 1.4, 0.75), (0.6, 0.3, 0.5))
    v.box("CabRoof", "Green", (0, 2.55, 0.6), (1.6, 0.1, 1.4))
    for sx in (-0.7, 0.7):
        for sz in (0.05, 1.15):
            v.box("Post%s%s" % ("L" if sx < 0 else "R", "F" if sz < 0.5 else "B"), "Trim",
                  (sx, 1.9, sz), (0.08, 1.2, 0.08))
    v.box("CabGlass", "Glass", (0, 1.9, 0.05), (1.4, 1.1, 0.03))
    v.add("Stack", "cylinder", "Black", (0.3, 1.7, -1.2), (0.12, 0.8, 0.12))
    v.add("StackCap", "cylinder", "Hub", (0.3, 2.12, -1.2), (0.16, 0.06, 0.16))
    v.pair("Fender", "box", "Green", (0.88, 1.55, 0.75), (0.5, 0.08, 1.3))
    v.box("Hitch", "Trim", (0, 0.6, 1.3), (0.4, 0.2, 0.3))
    v.pair("TailLight", "box", "TailLight", (0.35, 1.0, 1.12), (0.16, 0.12, 0.04))
    v.wheel("WheelBig", 0.88, 0.75, 0.75, width=0.5, hub="Amber", hub_size=0.6)
    v.wheel("WheelSmall", 0.62, -1.2, 0.42, width=0.3, hub="Amber", hub_size=0.6)
    out.append(v)

    # S: a school bus: yellow, a short bonnet, black rub strips and a row of windows
    v = Vehicle("S", "school bus", MOTOR_TRUCK, "centre")
    v.box("Body", "SchoolYellow", (0, 1.65, 0.45), (2.3, 2.3, 7.3))
    v.box("Bonnet", "SchoolYellow", (0, 1.0, -3.6), (2.0, 1.0, 1.0))
    v.box("Grille", "Trim", (0, 1.0, -4.11), (1.2, 0.7, 0.04))
    v.pair("HeadLight", "box", "HeadLight", (0.78, 1.1, -4.11), (0.24, 0.24, 0.05))
    v.box("Screen", "Glass", (0, 2.25, -3.21), (2.1, 0.75, 0.04))
    v.box("Windows", "Glass", (0, 2.2, 0.6), (2.33, 0.65, 6.4))
    for k in range(8):
        v.box("Frame%d" % k, "SchoolYellow", (0, 2.2, -2.55 + k * 0.82), (2.35, 0.66, 0.08))
    v.box("Rub1", "Black", (0, 1.3, 0.45), (2.33, 0.08, 7.3))
    v.box("Rub2", "Black", (0, 1.0, 0.45), (2.33, 0.08, 7.3))
    v.box("Roof", "White", (0, 2.83, 0.45), (2.2, 0.06, 7.2))
    v.pair("RoofLight", "box", "Indicator", (0.7, 2.72, -3.2), (0.2, 0.14, 0.05))
    v.box("StopArm", "Red", (-1.2, 1.8, -2.8), (0.04, 0.4, 0.4))
    v.box("FrontBumper", "Black", (0, 0.5, -4.05), (2.3, 0.2, 0.2))
    v.box("RearBumper", "Black", (0, 0.6, 4.12), (2.34, 0.2, 0.16))
    v.box("RearDoor", "Glass", (0, 2.1, 4.11), (0.8, 0.9, 0.02))
    rear_lights(v, 4.11, 2.3, y=1.0)
    v.wheel("WheelFront", 1.0, -3.0, 0.5, width=0.4)
    v.wheel("WheelRear", 1.0, 2.6, 0.5, width=0.4)
    out.append(v)

    # T: a fuel tanker, red cab and a silver tank with a hazard band
    v = Vehicle("T", "tanker", MOTOR_TRUCK, "centre")
    cab(v, "Red", -3.6, width=2.2, length=1.9)
    chassis(v, -1.7, 3.6)
    v.add("Tank", "cylinder", "Silver", (0, 1.75, 0.95), (2.1, 1.9, 5.0), (90, 0, 0))
    v.add("TankBand", "cylinder", "Amber", (0, 1.75, 0.95), (2.14, 1.94, 0.5), (90, 0, 0))
    v.add("TankEndF", "sphere", "Silver", (0, 1.75, -1.55), (2.1, 1.9, 0.6))
    v.add("TankEndB", "sphere", "Silver", (0, 1.75, 3.45), (2.1, 1.9, 0.6))
    v.box("Walkway", "Trim", (0, 2.72, 0.95), (0.5, 0.06, 4.4))
    for k in range(3):
        v.add("Hatch%d" % k, "cylinder", "Steel", (0, 2.75, -0.2 + k * 1.2), (0.4, 0.1, 0.4))
    rear_lights(v, 3.61, 2.2, y=0.6)
    v.wheel("WheelRear", 1.0, 2.8, 0.48, width=0.4)
    v.wheel("WheelMid", 1.0, 1.8, 0.48, width=0.4)
    out.append(v)

    # U: a camper van, turquoise below and cream above, with a roof box
    v = Vehicle("U", "camper van", MOTOR_CAR)
    v.box("Body", "Turquoise", (0, 0.85, 0.0), (2.0, 1.0, 4.4))
    v.box("Upper", "Cream", (0, 1.75, 0.15), (2.0, 0.8, 4.1))
    v.add("Screen", "wedge", "Glass", (0, 1.75, -2.05), (1.85, 0.8, 0.3))
    v.box("NoseV", "Cream", (0, 0.95, -2.22), (0.9, 0.9, 0.06))
    v.box("SideGlass", "Glass", (0, 1.75, 0.0), (2.03, 0.5, 3.4))
    for k in range(3):
        v.box("Frame%d" % k, "Cream", (0, 1.75, -0.85 + k * 1.0), (2.05, 0.52, 0.1))
    v.box("RoofBox", "White", (0, 2.3, 0.5), (1.5, 0.3, 2.4))
    v.pair("HeadLight", "cylinder", "HeadLight", (0.65, 0.95, -2.21), (0.26, 0.26, 0.05),
           (90, 0, 0))
    v.box("FrontBumper", "Hub", (0, 0.45, -2.2), (2.04, 0.16, 0.16))
    v.box("RearBumper", "Hub", (0, 0.45, 2.2), (2.04, 0.16, 0.16))
    v.add("Spare", "cylinder", "Tyre", (0, 1.2, 2.28), (0.66, 0.66, 0.16), (90, 0, 0))
    rear_lights(v, 2.21, 2.0, y=0.8)
    v.wheel("WheelFront", 0.9, -1.4, 0.38, width=0.3)
    v.wheel("WheelRear", 0.9, 1.45, 0.38, width=0.3)
    out.append(v)

    # V: a city bus, lime and white, with a window band, doors and a route sign
    v = Vehicle("V", "city bus", MOTOR_TRUCK)
    v.box("Body", "Lime", (0, 1.2, 0.0), (2.4, 1.5, 8.6))
    v.box("Upper", "White", (0, 2.45, 0.0), (2.4, 1.0, 8.6))
    v.box("Windows", "Glass", (0, 2.3, 0.3), (2.43, 0.8, 7.6))
    v.box("Screen", "Glass", (0, 2.0, -4.31), (2.2, 1.5, 0.04))
    v.box("RouteSign", "SignGlow", (0, 2.75, -4.32), (1.6, 0.26, 0.04))
    for k in range(6):
        v.box("Frame%d" % k, "White", (0, 2.3, -2.6 + k * 1.3), (2.45, 0.82, 0.1))
    v.pair("Door", "box", "Glass", (1.21, 1.55, -3.4), (0.02, 1.8, 0.9))
    v.box("RoofUnit", "Silver", (0, 3.05, 1.5), (1.6, 0.2, 2.6))
    v.box("RearGlass", "Glass", (0, 2.4, 4.31), (2.0, 0.7, 0.02))
    v.pair("HeadLight", "box", "HeadLight", (0.85, 0.85, -4.31), (0.36, 0.18, 0.04))
    v.box("FrontBumper", "Trim", (0, 0.55, -4.28), (2.42, 0.22, 0.1))
    v.box("RearBumper", "Trim", (0, 0.55, 4.28), (2.42, 0.22, 0.1))
    rear_lights(v, 4.31, 2.4, y=1.0)
    v.wheel("WheelFront", 1.05, -2.9, 0.5, width=0.4)
    v.wheel("WheelRear", 1.05, 2.5, 0.5, width=0.4)
    out.append(v)

    # W: a tow truck, coral cab, a flat deck and a crane boom with its hook at the back
    v = Vehicle("W", "tow truck", MOTOR_TRUCK, "tail")
    cab(v, "Coral", -2.7, width=2.1, length=1.8)
    chassis(v, -1.0, 3.3)
    roof_bar(v, 2.32, -1.9, width=1.5, colours=("Indicator", "Indicator"))
    v.box("Deck", "Steel", (0, 1.0, 1.15), (2.1, 0.16, 4.2))
    v.box("Boom", "Amber", (0, 2.0, 2.25), (0.3, 0.3, 2.3))
    v.box("BoomPost", "Amber", (0, 1.45, 1.3), (0.4, 0.9, 0.4))
    v.box("Cable", "Black", (0, 1.6, 3.3), (0.04, 0.6, 0.04))
    v.add("Hook", "torus", "Hub", (0, 1.25, 3.3), (0.3, 0.3, 0.08), (90, 0, 0))
    v.pair("DeckRail", "box", "Trim", (1.0, 1.2, 1.6), (0.06, 0.24, 3.2))
    rear_lights(v, 3.26, 2.1, y=0.85)
    v.wheel("WheelRear", 0.95, 2.4, 0.48, width=0.4)
    out.append(v)

    # X: a teal estate car with roof rails and a long glass-house
    v = Vehicle("X", "estate", MOTOR_CAR)
    top = car(v, "Teal", length=4.4, cabin_len=2.45, cabin_z=0.45, rear_glass=0.1, front_glass=0.6)
    v.pair("RoofRail", "box", "Hub", (0.68, top + 0.56, 0.45), (0.06, 0.06, 2.3))
    v.box("PillarC", "Teal", (0, top + 0.52 * 0.44, 1.2), (1.56, 0.33, 0.1))
    out.append(v)

    # Y: a brown parcel van with a tall body and a stripe
    v = Vehicle("Y", "parcel van", MOTOR_CAR)
    v.box("Body", "Brown", (0, 1.45, 0.4), (2.1, 2.2, 3.8))
    v.box("Bonnet", "Brown", (0, 0.75, -1.95), (2.0, 0.8, 0.9))
    v.add("Screen", "wedge", "Glass", (0, 1.6, -1.675), (1.9, 0.9, 0.35))
    v.box("SideGlass", "Glass", (0, 1.8, -1.1), (2.13, 0.6, 0.6))
    v.box("Stripe", "Amber", (0, 1.4, 0.7), (2.12, 0.22, 3.2))
    v.box("RoofLip", "Brown", (0, 2.58, 0.4), (2.14, 0.06, 3.84))
    v.pair("HeadLight", "box", "HeadLight", (0.68, 0.85, -2.41), (0.32, 0.16, 0.05))
    v.box("Grille", "Trim", (0, 0.75, -2.41), (0.8, 0.24, 0.05))
    v.box("FrontBumper", "Trim", (0, 0.4, -2.35), (2.14, 0.18, 0.2))
    v.box("RearBumper", "Trim", (0, 0.4, 2.3), (2.14, 0.18, 0.2))
    v.box("RearDoorLine", "Trim", (0, 1.45, 2.305), (0.05, 1.9, 0.02))
    v.pair("RearGlass", "box", "Glass", (0.5, 1.95, 2.31), (0.7, 0.5, 0.02))
    rear_lights(v, 2.3, 2.1, y=0.8)
    v.wheel("WheelFront", 0.92, -1.5, 0.4, width=0.32)
    v.wheel("WheelRear", 0.92, 1.5, 0.4, width=0.32)
    out.append(v)

    # Z: an articulated lorry: a royal-blue cab with a wind deflector and a long striped trailer
    v = Vehicle("Z", "articulated lorry", MOTOR_TRUCK, "tail")
    cab(v, "Royal", -4.4, width=2.3, length=1.9, height=1.9)
    v.add("Deflector", "wedge", "Royal", (0, 2.7, -3.5), (2.1, 0.6, 1.0))
    chassis(v, -2.5, 5.0)
    v.box("Trailer", "Silver", (0, 2.05, 1.4), (2.4, 2.7, 7.2))
    v.box("TrailerBand", "Red", (0, 1.3, 1.4), (2.42, 0.25, 7.22))
    v.box("TrailerBand2", "Royal", (0, 1.05, 1.4), (2.42, 0.12, 7.22))
    v.box("TrailerTop", "White", (0, 3.41, 1.4), (2.42, 0.02, 7.22))
    v.box("RearDoors", "Steel", (0, 2.05, 5.01), (2.2, 2.5, 0.02))
    v.box("Fifth", "Trim", (0, 0.75, -1.8), (1.4, 0.2, 1.0))
    v.box("SideGuard", "Trim", (0, 0.55, 1.5), (2.3, 0.2, 2.6))
    rear_lights(v, 5.02, 2.4, y=0.7)
    v.wheel("WheelDrive", 1.0, -1.6, 0.5, width=0.44)
    v.wheel("WheelTrailerA", 1.0, 3.4, 0.5, width=0.44)
    v.wheel("WheelTrailerB", 1.0, 4.45, 0.5, width=0.44)
    out.append(v)

    letters = [x.letter for x in out]
    assert letters == [chr(ord("A") + k) for k in range(26)], letters
    return out


# [SECTION] Writing

def write(path, text, binary=False):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb" if binary else "w") as f:
        f.write(text)


def dump(doc, indent=0):
    """JSON with one key a line and short lists and records kept on one line, for readable diffs."""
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
    write(SHADOW_TEXTURE + ".png", shadow_png(), binary=True)
    for v in build():
        write("Game/Enemies/Enemy_%s.json" % v.letter, dump(v.template()) + "\n")
    print("wrote 26 vehicles and %d materials under %s" % (len(MATERIALS) + 1, ROOT))


if __name__ == "__main__":
    main()
