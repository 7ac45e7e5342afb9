"""The game's object layers, named once: scene data and templates use these names, the
engine knows only the numbers (0..31). A collider meets the layers of its `contactLayers`
mask, and two colliders pair only when each one's mask holds the other's layer."""

LAYERS = {
    "default": 0,        # the city and everything not named below
    "ignoreRaycast": 2,  # the engine's own: rays skip it unless their mask names it
    "player": 8,         # the hero, and a vehicle while he drives it
    "enemies": 9,        # the enemies' bodies: gunmen, punks, monsters, machines
    "people": 10,        # townspeople
    "grapple": 11,       # building walls and roofs: the grappling hook's surfaces
    "furniture": 12,     # street lamps, trees, benches and signs by the kerb
}


def layer(name):
    return LAYERS[name]


def _signed(bits):
    """Masks are 32-bit signed integers in scene data."""
    return bits - (1 << 32) if bits >= 1 << 31 else bits


def mask(*names):
    """The mask of the named layers."""
    bits = 0
    for n in names:
        bits |= 1 << LAYERS[n]
    return _signed(bits)


def all_but(*names):
    """Every layer except the named ones."""
    return _signed(0xFFFFFFFF & ~mask(*names))
