"""What the front-end scenes share beyond the interface pieces of ui.py: the music that
outlives scene changes, the button click, and bindings to a screen's components."""

from . import ui
from .common import comp, obj, ref

MUSIC = "menu-music"
CLICK = "button-click"
CLICK_ID = "btnSound"


def music():
    """The background music. The copy in the first scene of a run survives every scene
    change; copies in scenes visited later remove themselves."""
    return obj("Music", tag="Music", components=[comp("BgSoundController"),
                                                 comp("AudioSource", clip=MUSIC, loop=True,
                                                      playOnAwake=True)])


def click_sound():
    """The source of the buttons' click, the `btnSound` of a screen's components."""
    return obj("ButtonSound", id=CLICK_ID,
               components=[comp("AudioSource", clip=CLICK, playOnAwake=False)])


def caller(target_id, component):
    """call(method, argument) -> the click bindings of a button that calls `component` on
    the object `target_id`; no method, no bindings."""
    def call(method, argument=None):
        return [ui.binding(ref(target_id), component, method, argument)] if method else []
    return call


def hide(target_id):
    """Bindings that hide an object (a message panel without an operation of its own)."""
    return [ui.binding(ref(target_id), "GameObject", "SetActive", False)]


def canvas(children, components=()):
    return obj("Canvas", id="canvas", components=[comp("Canvas"), *components],
               children=children)


def panel_buttons(row):
    """(name, rect) of a panel row's buttons, for the layout check."""
    return [(b[0], b[2]) for b in row["buttons"]]


def files():
    """What every front-end scene uses: the loading panel's bar."""
    from . import animation as anim
    return {anim.controller_path(ui.LOADING_BAR): ui.loading_bar_controller()}
