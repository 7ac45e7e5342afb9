"""Interface pieces: rectangles, labels, buttons, modal panels, and the layout check that
refuses a button under another button of the same screen.

Rectangles are (anchor, x, y, width, height): the anchor names the corner or edge of the
parent the rectangle is pinned to (also its pivot); x, y move it from there in reference
pixels. The interface is laid out at the 1920x1080 reference size, origin bottom-left.
"""

from .common import comp, obj

ANCHORS = {
    "bottom-left": (0, 0), "bottom": (0.5, 0), "bottom-right": (1, 0),
    "left": (0, 0.5), "center": (0.5, 0.5), "right": (1, 0.5),
    "top-left": (0, 1), "top": (0.5, 1), "top-right": (1, 1),
}
SCREEN = (1920, 1080)
PANEL_DIM = [0, 0, 0, 0.6]
WINDOW_COLOUR = "#20242c"
BUTTON_COLOUR = "#e67e22"
TEXT_COLOUR = "#ffffff"
# A modal panel's window and title; its buttons sit below the title.
WINDOW_RECT = ("center", 0, 0, 1000, 560)
TITLE_RECT = ("center", 0, 170, 900, 100)


def rect(box):
    anchor, x, y, w, h = box
    a = list(ANCHORS[anchor])
    return comp("RectTransform", anchorMin=a, anchorMax=a, pivot=a, anchoredPosition=[x, y],
                sizeDelta=[w, h])


def stretch():
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=[0, 0], sizeDelta=[0, 0])


def label(text, size=40, name="Label", box=None, id=None, alignment="MiddleCenter",
          colour=TEXT_COLOUR):
    return obj(name, id=id, components=[box and rect(box) or stretch(),
                                        comp("Text", text=text, fontSize=size,
                                             alignment=alignment, color=colour)])


def binding(target, component, method, argument=None):
    """One click handler: `method` of the `component` on the object `target` refers to."""
    b = {"target": target, "component": component, "method": method}
    if argument is not None:
        b["argument"] = argument
    return b


def button(name, text, box, on_click, *, id=None, active=None, navigable=True, cancel=False,
           colour=BUTTON_COLOUR, size=40, children=()):
    """A labelled button; `on_click` is a list of bindings (empty: nothing is called).
    `navigable` False keeps the keyboard's focus off it (controls with keys of their own);
    `cancel` makes the back key click it."""
    flags = {}
    if not navigable:
        flags["navigable"] = False
    if cancel:
        flags["cancel"] = True
    return obj(name, id=id, active=active,
               components=[rect(box), comp("Image", color=colour),
                           comp("Button", onClick=on_click, **flags)],
               children=[label(text, size), *children])


def panel(row, call):
    """A hidden modal panel from its table row: "name", "field" (its id), "title", optional
    "texts" (name, text, rect, id), "buttons" (name, label, rect, method, argument[, id]),
    "cancel" (the name of the button the back key clicks), "window" (its rect) and "active".
    `call(method, argument)` gives a button's bindings."""
    children = [obj("Window", components=[rect(row.get("window", WINDOW_RECT)),
                                          comp("Image", color=WINDOW_COLOUR)]),
                label(row["title"], 64, "Title", row.get("title_rect", TITLE_RECT))]
    for name, text, r, field in row.get("texts", []):
        children.append(label(text, 40, name, r, id=field))
    for b in row["buttons"]:
        name, text, r, method, argument = b[:5]
        children.append(button(name, text, r, call(method, argument),
                               id=b[5] if len(b) > 5 else None,
                               cancel=name == row.get("cancel")))
    return obj(row["name"], id=row["field"], active=row.get("active", False),
               components=[stretch(), comp("Image", color=PANEL_DIM)], children=children)


def screen_rect(box, parent=(0, 0) + SCREEN):
    anchor, x, y, w, h = box
    ax, ay = ANCHORS[anchor]
    px, py, pw, ph = parent
    pivot_x = px + pw * ax + x
    pivot_y = py + ph * ay + y
    return (pivot_x - w * ax, pivot_y - h * ay, w, h)


def overlap(a, b):
    return (a[0] <= b[0] + b[2] and b[0] <= a[0] + a[2]
            and a[1] <= b[1] + b[3] and b[1] <= a[1] + a[3])


def inside_screen(r):
    return r[0] >= 0 and r[1] >= 0 and r[0] + r[2] <= SCREEN[0] and r[1] + r[3] <= SCREEN[1]


def layout_problems(groups, same_place=frozenset()):
    """`groups`: (screen name, [(button name, rect)]), the buttons one screen shows
    together. Buttons named in `same_place` show one at a time and may share a place."""
    problems = []
    for group, buttons in groups:
        rects = [(n, screen_rect(s)) for n, s in buttons]
        for n, r in rects:
            if not inside_screen(r):
                problems.append(f"{group}/{n} reaches off the screen")
        for i, (n1, r1) in enumerate(rects):
            for n2, r2 in rects[i + 1:]:
                if overlap(r1, r2) and not {n1, n2} <= same_place:
                    problems.append(f"{group}/{n1} overlaps {group}/{n2}")
    return problems


# --------------------------------------------------------------------------------------
# Pieces of the front-end screens.

SCREEN_COLOUR = "#1b1f27"
TITLE_COLOUR = BUTTON_COLOUR
TITLE_BOX = ("top", 0, -60, 1400, 130)
BACK_BOX = ("top-left", 40, -40, 220, 100)
LOADING_BAR = "LoadingBar"  # its animation controller
LOADING_FILL = 3.0  # seconds for the bar to fill: a delayed scene change's wait
LOADING_BAR_BOX = ("center", 0, -60, 900, 16)


def background(colour=SCREEN_COLOUR):
    """A full-screen backdrop that takes no clicks."""
    return obj("Background", components=[stretch(), comp("Image", color=colour,
                                                         raycastTarget=False)])


def title(text, box=TITLE_BOX, size=96):
    return label(text, size, "Title", box, colour=TITLE_COLOUR)


def loading_panel(id):
    """The loading screen of a delayed scene change: black, "Loading..." over a bar that
    fills in the time the change takes."""
    return obj("LoadingPanel", id=id, active=False,
               components=[stretch(), comp("Image", color="#000000"),
                           comp("Animator", controller=LOADING_BAR, unscaledTime=True)],
               children=[label("Loading...", 72, "Text", ("center", 0, 60, 800, 120)),
                         obj("BarBack", components=[rect(LOADING_BAR_BOX),
                                                    comp("Image", color="#2a2e38",
                                                         raycastTarget=False)]),
                         obj("Bar", components=[rect(LOADING_BAR_BOX),
                                                comp("Image", color=BUTTON_COLOUR,
                                                     fillMethod="Horizontal", fillAmount=0,
                                                     raycastTarget=False)])])


def loading_bar_controller():
    """The loading bar fills from the moment the panel shows, in real time."""
    from . import animation as anim
    fill = anim.curve("fillAmount", [anim.key(0, 0), anim.key(LOADING_FILL, 1)], path="Bar",
                      component="Image")
    return anim.controller(parameters={}, clips={"Fill": anim.clip([fill], loop=True)},
                           states={"Filling": anim.state("Fill")}, default="Filling")


def skyline(colour="#14171d", glow=(0.9, 0.45, 0.13)):
    """The city's roofs along the bottom of a menu, dark against an ember glow."""
    r, g, b = glow
    bands = [obj(f"Glow{i + 1}", components=[rect(("bottom", 0, 0, 1920, h)),
                                             comp("Image", color=[r, g, b, 0.035],
                                                  raycastTarget=False)])
             for i, h in enumerate(range(660, 100, -70))]
    roofs = []
    x = 0
    for i, (w, h) in enumerate([(150, 260), (110, 380), (180, 300), (90, 470), (160, 340),
                                (130, 230), (200, 420), (120, 310), (170, 520), (100, 280),
                                (150, 360), (120, 440), (190, 270), (150, 390)]):
        windows = [obj(f"Window{k + 1}",
                       components=[rect(("bottom-left", 20 + (k % 2) * (w - 60), h - 60 - (k // 2) * 70,
                                         20, 26)),
                                   comp("Image", color=[1, 0.75, 0.35, 0.5], raycastTarget=False)])
                   for k in range(4) if (i * 7 + k * 3) % 5 < 2]
        roofs.append(obj(f"Roof{i + 1}", components=[rect(("bottom-left", x, 0, w, h)),
                                                     comp("Image", color=colour,
                                                          raycastTarget=False)],
                         children=windows))
        x += w
    return obj("Skyline", components=[stretch()], children=bands + roofs)
