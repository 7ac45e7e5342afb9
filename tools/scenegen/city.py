"""The city of the gameplay scene: a grid of square blocks between streets.

World axes: +X east, +Y up, +Z north; the ground's top is y = 0.
"""

from . import furniture, hotel
from .common import box_renderer, comp, flat, mix, obj, solid_box, unit, zone
from .layers import layer

# One character a block, north row first: a digit is the height class of the block's four
# buildings (storeys of 4 m times 2 to 4, varied per lot), T one tower over the whole
# block, W the lake, G the park, P an open plaza and H the Grand Hotel (hotel.py).
CITY_MAP = [
    "36T2G4",
    "528474",
    "2T5P63",
    "46HW52",
    "7P3524",
    "25T364",
]
BLOCK_PITCH = 60.0  # block plus one street
STREET_WIDTH = 12.0
SIDEWALK = 2.0
GROUND_SIZE = 440.0
LOT_GAP = 4.0
# Two districts by height: the old town's brick and stone under four storeys, and the
# offices' concrete, steel and glass above.
OLD_TOWN_COLOURS = ["#a0674f", "#b5a99a", "#8f5a46", "#c2b8a3", "#a39482", "#7a6a5f"]
OFFICE_COLOURS = ["#8c8c94", "#6f7d8c", "#94a3a8", "#5f6670", "#7d8a99", "#a9b3bd"]
OFFICE_FROM = 5  # height class from which a block is offices
GROUND_COLOUR = "#5a5a55"
STREET_COLOUR = "#2e2e33"
WATER_COLOUR = "#2f6fa8"
GRASS_COLOUR = "#4f8f3a"
PLAZA_COLOUR = "#9a968c"
PAVEMENT_COLOUR = "#85827b"

# Walls and roofs are where the grappling hook catches.
GRAPPLE = layer("grapple")

ROWS = len(CITY_MAP)
COLS = len(CITY_MAP[0])
CITY_HALF = ROWS * BLOCK_PITCH / 2  # from the centre to the middle of an outer street


def block_centre(row, col):
    """Centre of block (row, col); row 0 is the northern row."""
    x = -CITY_HALF + BLOCK_PITCH * (col + 0.5)
    z = CITY_HALF - BLOCK_PITCH * (row + 0.5)
    return x, z


def hotel_centre():
    """Where the Grand Hotel stands (x, z)."""
    for r, line in enumerate(CITY_MAP):
        if "H" in line:
            return block_centre(r, line.index("H"))
    raise ValueError("the city map has no Grand Hotel")


def street_line(i):
    """Centre line of the i-th street (0..ROWS), both directions use the same offsets."""
    return -CITY_HALF + BLOCK_PITCH * i


def ground(size, *, navigation=True, drawn=True):
    """The ground, `size` metres a side, its top at y = 0; walkable for the navigation mesh
    unless told otherwise. Undrawn, it is there to stand on alone."""
    box = solid_box("Ground", (0, -0.5, 0), (size, 1, size), GROUND_COLOUR,
                    walkable=navigation, obstacle=False)
    if not drawn:
        box["components"] = [c for c in box["components"] if c["type"] != "Renderer"]
    return box


def bare_ground():
    """Where the city's ground shows: each building block's yard and the land round the
    outer streets. One box under the whole city would be drawn under every road and
    pavement too, each pixel of it hidden yet still paid for by a software rasteriser."""
    parts = []
    inner = BLOCK_PITCH - STREET_WIDTH - 2 * SIDEWALK
    for r, line in enumerate(CITY_MAP):
        for c, kind in enumerate(line):
            if kind not in "WGP":  # those blocks are covered by their lake, lawn or plaza
                parts.append(flat(f"Yard{r + 1}{c + 1}", block_centre(r, c), (inner, inner),
                                  GROUND_COLOUR, y=0.005, thickness=0.01))
    edge = CITY_HALF + STREET_WIDTH / 2  # the outer streets' far kerbs
    band = GROUND_SIZE / 2 - edge
    middle = edge + band / 2
    for name, centre, size in [("North", (0, middle), (GROUND_SIZE, band)),
                               ("South", (0, -middle), (GROUND_SIZE, band)),
                               ("East", (middle, 0), (band, 2 * edge)),
                               ("West", (-middle, 0), (band, 2 * edge))]:
        parts.append(flat(f"Land{name}", centre, size, GROUND_COLOUR, y=0.005, thickness=0.01))
    return obj("BareGround", children=parts)


def city(keep_clear=()):
    """The city, with street furniture on every pavement except the plazas' (open for what
    drives out of them) and out of the circles (x, z, radius) of `keep_clear`."""
    children = [ground(GROUND_SIZE, drawn=False), bare_ground(), streets(), pavements(),
                street_furniture(keep_clear)]

    inner = BLOCK_PITCH - STREET_WIDTH - 2 * SIDEWALK
    lot = (inner - LOT_GAP) / 2
    blocks = []
    for r, line in enumerate(CITY_MAP):
        for c, kind in enumerate(line):
            x, z = block_centre(r, c)
            name = f"Block{r + 1}{c + 1}"
            parts = []
            if kind == "W":
                parts.append(flat("Lake", (x, z), (inner, inner), WATER_COLOUR, y=0.02))
                water = zone("WaterZone", (x, 1, z), (inner, 2, inner), "Water", id="water")
                # Cut out of the navigation mesh: walkers keep to its shore, and so does a
                # path across the city, which the water would end for the hero.
                water["components"].append(comp("NavMeshSource", kind="Obstacle"))
                parts.append(water)
            elif kind == "G":
                parts.append(flat("Lawn", (x, z), (inner, inner), GRASS_COLOUR, y=0.02))
                parts.append(zone("GrassZone", (x, 1, z), (inner, 2, inner), "Grass", id="grass"))
            elif kind == "P":
                parts.append(flat("Plaza", (x, z), (inner, inner), PLAZA_COLOUR, y=0.02))
            elif kind == "H":
                parts += hotel.hotel(x, z)
            elif kind == "T":
                h = 70 + 40 * unit(name, "tower")
                parts.append(solid_box("Tower", (x, h / 2, z), (inner - 4, h, inner - 4),
                                       OFFICE_COLOURS[mix(name) % len(OFFICE_COLOURS)],
                                       layer=GRAPPLE, surface="Glass"))
            else:
                storeys = int(kind)
                offices = storeys >= OFFICE_FROM
                palette = OFFICE_COLOURS if offices else OLD_TOWN_COLOURS
                for k, (dx, dz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
                    key = (name, k)
                    h = 4.0 * storeys * (2 + 2 * unit(*key, "h"))
                    w = lot - 3 * unit(*key, "w")
                    d = lot - 3 * unit(*key, "d")
                    cx = x + dx * (lot + LOT_GAP) / 2
                    cz = z + dz * (lot + LOT_GAP) / 2
                    colour = palette[mix(*key) % len(palette)]
                    style = ("Ribbons" if mix(*key, "style") % 3 else "Glass") if offices else "Bays"
                    parts.append(solid_box(f"Building{k + 1}", (cx, h / 2, cz), (w, h, d), colour,
                                           layer=GRAPPLE, surface=style))
            blocks.append(obj(name, children=parts))
    children.append(obj("Blocks", children=blocks))
    return obj("City", children=children)


def streets():
    """Road between every two crossroads, marked along its length and with a zebra crossing
    at each end; plain asphalt where roads meet."""
    parts = []
    road = BLOCK_PITCH - STREET_WIDTH
    for i in range(COLS + 1):
        for k in range(ROWS):
            middle = street_line(k) + BLOCK_PITCH / 2
            parts.append(flat(f"Avenue{i + 1}Road{k + 1}", (street_line(i), middle),
                              (STREET_WIDTH, road), STREET_COLOUR, surface="Road"))
    for j in range(ROWS + 1):
        for k in range(COLS):
            middle = street_line(k) + BLOCK_PITCH / 2
            parts.append(flat(f"Street{j + 1}Road{k + 1}", (middle, street_line(j)),
                              (road, STREET_WIDTH), STREET_COLOUR, surface="Road"))
    for i in range(COLS + 1):
        for j in range(ROWS + 1):
            parts.append(flat(f"Crossroads{i + 1}{j + 1}", (street_line(i), street_line(j)),
                              (STREET_WIDTH, STREET_WIDTH), STREET_COLOUR))
    return obj("Streets", children=parts)


def pavements():
    """A ring of paving round every block, from its kerbs to its lots."""
    parts = []
    outer = BLOCK_PITCH - STREET_WIDTH
    along = outer - SIDEWALK  # each strip takes one corner
    for r in range(ROWS):
        for c in range(COLS):
            x, z = block_centre(r, c)
            edge = outer / 2 - SIDEWALK / 2
            shift = SIDEWALK / 2
            for side, centre, size in [("North", (x - shift, z + edge), (along, SIDEWALK)),
                                       ("East", (x + edge, z + shift), (SIDEWALK, along)),
                                       ("South", (x + shift, z - edge), (along, SIDEWALK)),
                                       ("West", (x - edge, z - shift), (SIDEWALK, along))]:
                parts.append(flat(f"Pavement{r + 1}{c + 1}{side}", centre, size,
                                  PAVEMENT_COLOUR))
    return obj("Pavements", children=parts)


def street_furniture(keep_clear):
    half = (BLOCK_PITCH - STREET_WIDTH) / 2
    blocks = []
    for r, line in enumerate(CITY_MAP):
        for c, kind in enumerate(line):
            if kind == "P":
                continue
            x, z = block_centre(r, c)
            name = f"Block{r + 1}{c + 1}"
            blocks.append(obj(name, children=furniture.block_furniture(name, x, z, half,
                                                                       keep_clear)))
    return obj("StreetFurniture", children=blocks)


def problems():
    found = [f"city map row {row!r} is not {COLS} blocks wide"
             for row in CITY_MAP if len(row) != COLS]
    if sum(row.count("H") for row in CITY_MAP) != 1:
        found.append("the city map needs one Grand Hotel (H)")
    return found
