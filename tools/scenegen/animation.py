"""Builders of animation controllers (assets/animations/NAME.json; the format is described
at the top of src/engine/animation/AnimationLoader.h), and the camera flights of the intro
cut-scenes."""

import math
import posixpath

from .common import ASSETS, num, vec


def controller_path(name, root=ASSETS):
    return posixpath.join(root, "animations", name + ".json")


def key(time, value, ease=None):
    k = {"time": num(time), "value": value}
    if ease is not None:
        k["ease"] = ease
    return k


def curve(prop, keys, *, path=None, component=None, ease=None):
    c = {}
    if path:
        c["path"] = path
    if component:
        c["component"] = component
    c["property"] = prop
    if ease is not None:
        c["ease"] = ease
    c["keys"] = keys
    return c


def clip(curves, *, loop=False, length=None):
    c = {"loop": loop}
    if length is not None:
        c["length"] = num(length)
    c["curves"] = curves
    return c


def to(state, *, when=None, exit_time=None, duration=None):
    """A transition to `state` on conditions {"parameter": ..., ...} and/or an exit time."""
    t = {"to": state}
    if when:
        t["conditions"] = when
    if exit_time is not None:
        t["exitTime"] = num(exit_time)
    if duration is not None:
        t["duration"] = num(duration)
    return t


def is_(parameter, value=True):
    return {"parameter": parameter, "is": value}


def state(clip_name=None, transitions=None):
    s = {}
    if clip_name:
        s["clip"] = clip_name
    if transitions:
        s["transitions"] = transitions
    return s


def controller(*, parameters, clips, states, default):
    return {"parameters": parameters, "clips": clips, "states": states, "defaultState": default}


# --------------------------------------------------------------------------------------
# Intro flights: a camera that circles in on what the hero is about to face, always looking
# at it. Angles follow the engine's Euler convention: yaw about +Y from +Z (north), pitch
# about +X, positive looking down.

FLIGHT_KEYS = 12


def look_angles(eye, target):
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return pitch, yaw


def flight(focus, start_bearing, *, seconds, sweep, radius, height):
    """Position and rotation curves of a circling approach to `focus` (x, y, z): from
    radius[0], height[0] at `start_bearing` degrees to radius[1], height[1], `sweep`
    degrees round, over `seconds`, eased at both ends."""
    positions, rotations = [], []
    last_yaw = None
    for i in range(FLIGHT_KEYS):
        u = i / (FLIGHT_KEYS - 1)
        s = u * u * (3 - 2 * u)  # smooth start and stop
        bearing = math.radians(start_bearing + sweep * s)
        r = radius[0] + (radius[1] - radius[0]) * s
        h = height[0] + (height[1] - height[0]) * s
        eye = (focus[0] + r * math.sin(bearing), focus[1] + h, focus[2] + r * math.cos(bearing))
        pitch, yaw = look_angles(eye, focus)
        if last_yaw is not None:  # keys are eased angle by angle: never the long way round
            while yaw - last_yaw > 180:
                yaw -= 360
            while yaw - last_yaw < -180:
                yaw += 360
        last_yaw = yaw
        t = seconds * u
        positions.append(key(t, vec(*eye)))
        rotations.append(key(t, vec(pitch, yaw, 0)))
    return [curve("position", positions), curve("rotation", rotations)]
