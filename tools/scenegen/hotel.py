"""The Grand Hotel, block "H" of the city map: a tall cream building with a row of lit
windows on every storey, "HOTEL" in gold letters on a red board high on its front (the
south side), a gold canopy and a red carpet at its door, and a flat roof the hero can stand
on, with a helipad and a stair house. Its walls and roof are grapple surfaces; the robot
gorillas of mission 14 stand guard on the roof (GORILLA_POSTS).

World axes as in city.py: +X east, +Z north, the ground's top at y = 0."""

from .common import comp, obj, solid_box
from .layers import layer

WIDTH = 30.0   # east to west
DEPTH = 30.0   # north to south
HEIGHT = 36.0  # the roof's top
STOREY = 4.0
CREAM, GOLD, GLASS, BOARD, DARK = "#d8c6a0", "#d4a72c", "#5b7fa3", "#7a1020", "#2b2f36"
LETTERS_COLOUR = "#ffd24a"
# Where the gorillas stand, from the hotel's centre (x, z) and the way they face, degrees:
# far enough from the front edge that a hero climbing over it is not seen at once, near
# enough to be locked onto from there.
GORILLA_POSTS = [(-10.0, 4.0, 180), (0.0, 8.0, 180), (10.0, 4.0, 180)]

# Block letters of the board: strokes (x0, y0, x1, y1) in a letter W wide and H high.
_W, _H, _S = 2.2, 3.0, 0.55
LETTERS = {
    "H": [(0, 0, _S, _H), (_W - _S, 0, _W, _H), (0, _H / 2 - _S / 2, _W, _H / 2 + _S / 2)],
    "O": [(0, 0, _S, _H), (_W - _S, 0, _W, _H), (0, 0, _W, _S), (0, _H - _S, _W, _H)],
    "T": [(0, _H - _S, _W, _H), (_W / 2 - _S / 2, 0, _W / 2 + _S / 2, _H)],
    "E": [(0, 0, _S, _H), (0, _H - _S, _W, _H), (0, _H / 2 - _S / 2, _W * 0.8, _H / 2 + _S / 2),
          (0, 0, _W, _S)],
    "L": [(0, 0, _S, _H), (0, 0, _W, _S)],
}
LETTER_PITCH = 3.0


def panel(name, centre, size, colour, emission=None, shape="Box"):
    """A drawn part with nothing to collide with."""
    fields = {"shape": shape, "color": colour}
    if emission:
        fields["properties"] = {"floats": {"_Emission": emission}}
    return obj(name, pos=centre, scale=size, components=[comp("Renderer", **fields)])


def windows(cx, cz):
    """A strip of glass round every storey above the lobby."""
    parts = []
    storeys = int(HEIGHT // STOREY)
    for k in range(1, storeys):
        y = k * STOREY + STOREY / 2
        for side, (dx, dz, w, d) in {
            "S": (0, -DEPTH / 2 - 0.05, WIDTH - 3, 0.1), "N": (0, DEPTH / 2 + 0.05, WIDTH - 3, 0.1),
            "W": (-WIDTH / 2 - 0.05, 0, 0.1, DEPTH - 3), "E": (WIDTH / 2 + 0.05, 0, 0.1, DEPTH - 3),
        }.items():
            parts.append(panel(f"Windows{side}{k}", (cx + dx, y, cz + dz), (w, 1.8, d), GLASS,
                               emission=0.2))
    return parts


def sign(cx, cz):
    """HOTEL in gold on a red board near the top of the front."""
    front = cz - DEPTH / 2
    y0 = HEIGHT - 6.5
    word = "HOTEL"
    left = cx - (len(word) - 1) * LETTER_PITCH / 2 - _W / 2
    parts = [panel("SignBoard", (cx, y0 + _H / 2, front - 0.15),
                   (len(word) * LETTER_PITCH + 1.2, _H + 1.2, 0.2), BOARD, emission=0.2)]
    for i, letter in enumerate(word):
        for j, (x0, y_0, x1, y1) in enumerate(LETTERS[letter]):
            x = left + i * LETTER_PITCH + (x0 + x1) / 2
            parts.append(panel(f"Letter{i + 1}{letter}{j + 1}", (x, y0 + (y_0 + y1) / 2, front - 0.3),
                               (x1 - x0, y1 - y_0, 0.15), LETTERS_COLOUR, emission=1))
    return parts


def doorstep(cx, cz):
    """Where the canopy ends, in front of the doors."""
    return cx, cz - DEPTH / 2 - 4.0


def entrance(cx, cz):
    front = cz - DEPTH / 2
    return [
        panel("Doors", (cx, 1.6, front - 0.05), (8, 3.2, 0.1), DARK),
        panel("Canopy", (cx, 4.2, front - 2.0), (10, 0.4, 4), GOLD, emission=0.15),
        panel("PostW", (cx - 4.6, 2.0, front - 3.7), (0.25, 4.0, 0.25), GOLD, shape="Cylinder"),
        panel("PostE", (cx + 4.6, 2.0, front - 3.7), (0.25, 4.0, 0.25), GOLD, shape="Cylinder"),
        panel("Carpet", (cx, 0.03, front - 3.5), (3, 0.02, 7), "#b3122e"),
    ]


def cornice(cx, cz):
    """A gold band round the top, flush with the roof so that nothing stands on it."""
    y, t, out = HEIGHT - 0.4, 0.8, 0.4
    return [
        panel("CorniceS", (cx, y, cz - DEPTH / 2 - out / 2), (WIDTH + 2 * out, t, out), GOLD),
        panel("CorniceN", (cx, y, cz + DEPTH / 2 + out / 2), (WIDTH + 2 * out, t, out), GOLD),
        panel("CorniceW", (cx - WIDTH / 2 - out / 2, y, cz), (out, t, DEPTH), GOLD),
        panel("CorniceE", (cx + WIDTH / 2 + out / 2, y, cz), (out, t, DEPTH), GOLD),
    ]


def roof(cx, cz):
    """A helipad in front and a stair house at the back, which is solid."""
    pad_x, pad_z = cx, cz - 6
    y = HEIGHT + 0.02
    parts = [panel("Helipad", (pad_x, y, pad_z), (9, 0.04, 9), "#3c3f45", shape="Cylinder")]
    for j, (x0, z0, x1, z1) in enumerate([(-1.5, -2, -0.9, 2), (0.9, -2, 1.5, 2),
                                          (-1.5, -0.3, 1.5, 0.3)]):
        parts.append(panel(f"HelipadH{j + 1}", (pad_x + (x0 + x1) / 2, y + 0.02,
                                                pad_z + (z0 + z1) / 2),
                           (x1 - x0, 0.02, z1 - z0), "#f2f2f2"))
    parts.append(solid_box("StairHouse", (cx, HEIGHT + 1.5, cz + 13), (7, 3, 4), CREAM,
                           obstacle=False, layer=layer("grapple")))
    parts.append(panel("Antenna", (cx + 2.5, HEIGHT + 5, cz + 13), (0.15, 4, 0.15), DARK,
                       shape="Cylinder"))
    return parts


def hotel(cx, cz):
    """The hotel's parts, centred on (cx, cz)."""
    body = solid_box("GrandHotel", (cx, HEIGHT / 2, cz), (WIDTH, HEIGHT, DEPTH), CREAM,
                     layer=layer("grapple"))
    return [body, *windows(cx, cz), *entrance(cx, cz), *sign(cx, cz), *cornice(cx, cz),
            *roof(cx, cz)]
