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


def label(text, size=40, name="Label", box=None, id=None, alignment="MiddleCenter"):
    return obj(name, id=id, components=[box and rect(box) or stretch(),
                                        comp("Text", text=text, fontSize=size,
                                             alignment=alignment, color=TEXT_COLOUR)])


def binding(target, component, method, argument=None):
    """One click handler: `method` of the `component` on the object `target` refers to."""
    b = {"target": target, "component": component, "method": method}
    if argument is not None:
        b["argument"] = argument
    return b


def button(name, text, box, on_click, *, id=None, active=None):
    """A labelled button; `on_click` is a list of bindings (empty: nothing is called)."""
    return obj(name, id=id, active=active,
               components=[rect(box), comp("Image", color=BUTTON_COLOUR),
                           comp("Button", onClick=on_click)],
               children=[label(text)])


def panel(row, call):
    """A hidden modal panel from its table row: "name", "field" (its id), "title", optional
    "texts" (name, text, rect, id) and "buttons" (name, label, rect, method, argument[, id]).
    `call(method, argument)` gives a button's bindings."""
    children = [obj("Window", components=[rect(WINDOW_RECT), comp("Image", color=WINDOW_COLOUR)]),
                label(row["title"], 64, "Title", TITLE_RECT)]
    for name, text, r, field in row.get("texts", []):
        children.append(label(text, 40, name, r, id=field))
    for b in row["buttons"]:
        name, text, r, method, argument = b[:5]
        children.append(button(name, text, r, call(method, argument),
                               id=b[5] if len(b) > 5 else None))
    return obj(row["name"], id=row["field"], active=False,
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
