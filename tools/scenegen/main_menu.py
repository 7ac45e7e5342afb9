"""The main menu "MainMenu" (build index 1): play, missions, the store links and the other
apps, the options screen, the privacy consent (shown until the player accepts it) and the exit dialog that the
back key opens."""

from . import frontend, options, promotion, ui
from .common import comp, obj, ref, scene_path

NAME = "MainMenu"
MENU = frontend.caller("mainMenu", "MainMenu")
PRIVACY = frontend.caller("privacyPolicy", "PrivacyPolicy")
MARKETING = frontend.caller("marketing", "Marketing")

# The menu: (object name, label, rect, bindings).
BUTTONS = [
    ("PlayButton", "Play", ("center", 0, 190, 520, 110), MENU("toVehicleSelection")),
    ("LevelsButton", "Missions", ("center", 0, 60, 520, 110), MENU("toLevelSelection")),
    ("RateButton", "Rate Us", ("center", 0, -70, 520, 110), MENU("RateUs")),
    ("MoreAppsButton", "More Apps", ("center", 0, -200, 520, 110), MENU("MoreApps")),
    ("OptionsButton", options.OPEN_LABEL, ("center", 0, -330, 520, 110), options.call("toggleOptions", True)),
    ("PrivacyButton", "Privacy", ("bottom-left", 40, 40, 260, 90),
     PRIVACY("togglePrivacyPanel", True)),
    ("ExitButton", "Exit", ("top-right", -40, -40, 200, 100), MENU("toggleExitScreen", True)),
    ("OurGamesButton", "Our Games", ("top-left", 40, -40, 260, 100), promotion.opener_bindings()),
]

# The developer's other apps: (object name, label, colour, icon sprite, store package), in
# the order of marketingLink 1, 2, 3.
APPS = [
    ("TurboLaneButton", "Turbo\nLane", "#2980b9", "icon-turbo-lane", "com.embercity.turbolane"),
    ("TilePopButton", "Tile\nPop", "#27ae60", "icon-tile-pop", "com.embercity.tilepop"),
    ("SkyHopButton", "Sky\nHop", "#8e44ad", "icon-sky-hop", "com.embercity.skyhop"),
]
APP_SIZE = 150


def app_box(i):
    # Right to left from the bottom-right corner, the first app nearest the corner's left.
    return ("bottom-right", -40 - (len(APPS) - 1 - i) * (APP_SIZE + 20), 40, APP_SIZE, APP_SIZE)


# Shown at the first start and, until the player accepts, whenever the menu opens.
PRIVACY_PANEL = {
    "name": "PrivacyPanel", "field": "privacyPanel", "title": "Your Privacy", "active": True,
    "window": ("center", 0, 0, 1300, 660), "title_rect": ("center", 0, 220, 1200, 100),
    "texts": [("Message", "We use data from your device to show ads\nand to improve the game. "
               "Do you accept our privacy policy?", ("center", 0, 60, 1150, 160), None)],
    "buttons": [
        ("AcceptButton", "Accept", ("center", -340, -150, 300, 110), "acceptPolicy", None),
        ("DeclineButton", "Decline", ("center", 0, -150, 300, 110), "declinePolicy", None),
        ("PolicyButton", "Read Policy", ("center", 340, -150, 300, 110), "visitWebsite", None),
    ]}

# Opened by the back key too; the back key leaves it open.
EXIT_PANEL = {
    "name": "ExitPanel", "field": "exitPanel", "title": "Quit the game?",
    "buttons": [
        ("YesButton", "Yes", ("center", -160, -120, 260, 110), "YesExit", None),
        ("NoButton", "No", ("center", 160, -120, 260, 110), "NoResumePlay", None),
    ]}


def apps():
    return [ui.button(name, text, app_box(i), MARKETING("marketingLink", i + 1), id=f"app{i + 1}",
                      colour=colour, size=34)
            for i, (name, text, colour, _, _) in enumerate(APPS)]


def scene():
    children = [ui.background(), ui.skyline(), ui.title("EMBER CITY", ("top", 0, -70, 1400, 170), 130)]
    children += [ui.button(name, text, box, on_click) for name, text, box, on_click in BUTTONS]
    children.append(ui.label("More games", 32, "AppsTitle",
                             ("bottom-right", -40, 40 + APP_SIZE + 10, 3 * APP_SIZE + 40, 50)))
    children += apps()
    children.append(ui.panel(PRIVACY_PANEL, PRIVACY))
    children.append(ui.panel(EXIT_PANEL, MENU))
    children.append(promotion.panel())
    children.append(options.panel())
    children.append(ui.loading_panel("loadingPanel"))
    return {"name": NAME, "objects": [
        frontend.music(),
        frontend.click_sound(),
        obj("MainMenu", id="mainMenu",
            components=[comp("MainMenu", btnSound=ref(frontend.CLICK_ID), exitPanel=ref("exitPanel"),
                             loadingPanel=ref("loadingPanel"))]),
        obj("PrivacyPolicy", id="privacyPolicy",
            components=[comp("PrivacyPolicy", privacyPanel=ref("privacyPanel"))]),
        obj("Marketing", id="marketing",
            components=[comp("Marketing", buttons=[ref(f"app{i + 1}") for i in range(len(APPS))],
                             icons=[a[3] for a in APPS], links=[a[4] for a in APPS])]),
        options.menu(frontend.CLICK_ID),
        promotion.manager(),
        promotion.cross_promotion(),
        frontend.canvas(children),
    ]}


def problems():
    groups = [("MainMenu", [(b[0], b[2]) for b in BUTTONS] +
               [(a[0], app_box(i)) for i, a in enumerate(APPS)])]
    groups += [(p["name"], frontend.panel_buttons(p)) for p in (PRIVACY_PANEL, EXIT_PANEL)]
    groups.append((promotion.PANEL["name"], promotion.buttons()))
    return ui.layout_problems(groups)


def files():
    return {scene_path(NAME): scene()}
