"""The launch scene "Splash" (build index 0): the game's name while the music starts and
the ad controller comes up; it hands over to the main menu after three seconds."""

from . import animation as anim
from . import frontend, promotion, ui
from .common import comp, obj, scene_path

NAME = "Splash"
HAND_OVER = 3.0  # seconds: SplashPanel's wait
CONTROLLER = "SplashIntro"
BAR = ("bottom", 0, 140, 900, 16)


def scene():
    canvas = frontend.canvas(
        [ui.background("#14161c"),
         ui.title("EMBER CITY", ("center", 0, 90, 1600, 200), 150),
         ui.label("A fire-powered hero. A city in flames.", 48, "Subtitle",
                  ("center", 0, -60, 1400, 80)),
         obj("ProgressBack", components=[ui.rect(BAR), comp("Image", color="#2a2e38",
                                                           raycastTarget=False)]),
         obj("Progress", components=[ui.rect(BAR), comp("Image", color=ui.BUTTON_COLOUR,
                                                       fillMethod="Horizontal", fillAmount=0,
                                                       raycastTarget=False)])],
        components=[comp("SplashPanel"), comp("Animator", controller=CONTROLLER)])
    return {"name": NAME, "objects": [
        frontend.music(),
        # The ad network controller and the cross-promotion live from here to the end of
        # the run; small banner 1 sits at the bottom (position code 1).
        obj("AdController", components=[comp("AdCalls", _bannerType="Banner", _bannerPosition1=1,
                                             _bannerPosition2=0, TestAds=False,
                                             TwoBanners=False)]),
        promotion.manager(),
        canvas,
    ]}


def controllers():
    """The title fades in, the line under it follows, the bar fills until the hand-over."""
    def alpha(path, start, end):
        keys = [anim.key(0, 0)] + ([anim.key(start, 0)] if start > 0 else []) + [anim.key(end, 1)]
        return anim.curve("color.a", keys, path=path, component="Text")
    fill = anim.curve("fillAmount", [anim.key(0, 0), anim.key(HAND_OVER, 1)], path="Progress",
                      component="Image")
    intro = anim.clip([alpha("Title", 0, 0.8), alpha("Subtitle", 0.6, 1.4), fill])
    return {CONTROLLER: anim.controller(parameters={}, clips={"Intro": intro},
                                        states={"Intro": anim.state("Intro")}, default="Intro")}


def files():
    out = {scene_path(NAME): scene()}
    for name, data in controllers().items():
        out[anim.controller_path(name)] = data
    return out
