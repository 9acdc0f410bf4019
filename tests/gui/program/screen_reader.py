#!/usr/bin/python3
"""A screen reader's look at relaycard, through AT-SPI as any client has it.

Reads the tree of the running program, ticks "Relais 1" and "Relais 3" and
presses "Send Byte zur Relaiskarte" through the accessible action interface,
and checks what a reader then hears: both windows are frames named by their
captions, every lamp is a read-only check box named as it is drawn and
checked while lit, each lamp that changes says so, the strip's
description is the frame in words, the panel's focusable parts are
read-only and read as what they show, and the status line answers the
press. Prints the tree as it reads at the end.

usage: screen_reader.py APPLICATION_NAME
Exit status 0 when all holds, 1 with the reason otherwise.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

FORM = "Form1"
PANEL = "Relay card (simulated)"
OUTPUTS = [f"P{bit}" for bit in range(7, -1, -1)]
RELAYS = [f"Relay {relay}" for relay in (1, 2, 3)]
SENT = 0x05  # relays 1 and 3
FRAME_IN_WORDS = "start, address 0x38 write, acknowledged, data 0x05, acknowledged, stop"
# The panel's parts, in Tab order, as they read once 0x05 has been sent.
PARTS = ["outputs 0x05: P0 and P2 on", "relays 1 and 3 on", "last byte 0x05, 1 frame",
         "last frame: " + FRAME_IN_WORDS]
ANSWER = "relays 1 and 3 on, acknowledged"
WAIT_S = 20


class Failed(Exception):
    pass


def pump_until(done, seconds, what):
    """Runs the client's main loop until done() is true; Failed after seconds,
    saying what(), or what itself when it is a string."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while not done():
        if time.monotonic() > deadline:
            raise Failed(f"after {seconds} s: {what() if callable(what) else what}")
        if not context.iteration(False):
            time.sleep(0.02)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def states(node):
    held = node.getState()
    return {name for name, state in (("checked", pyatspi.STATE_CHECKED), ("read-only", pyatspi.STATE_READ_ONLY),
                                     ("focusable", pyatspi.STATE_FOCUSABLE)) if held.contains(state)}


def print_tree(node, depth=0):
    line = f"{'  ' * depth}{node.getRoleName()}: {node.name!r}"
    if node.description:
        line += f" description={node.description!r}"
    held = sorted(states(node))
    if held:
        line += " " + " ".join(held)
    print(line)
    for child in children(node):
        print_tree(child, depth + 1)


def find_application(name):
    found = []

    def look():
        try:
            for app in children(pyatspi.Registry.getDesktop(0)):
                if app is not None and app.name == name:
                    frames = {window.name for window in children(app)}
                    # The panel opens once the main window is up, its lamps with it.
                    if {FORM, PANEL} <= frames and find(app, PANEL, "Last frame on the bus", pyatspi.ROLE_FILLER):
                        found.append(app)
                        return True
        except GLib.Error:
            pass  # a program still registering, or one just gone: asked again
        return False

    pump_until(look, WAIT_S, f"no application {name!r} with the windows {FORM!r} and {PANEL!r} on the bus")
    return found[0]


def find(app, window_name, name, role):
    for window in children(app):
        if window.name == window_name:
            for node in walk(window):
                if node.name == name and node.getRole() == role:
                    return node
    return None


def need(app, window_name, name, role):
    node = find(app, window_name, name, role)
    if node is None:
        raise Failed(f"no {role.value_nick} {name!r} in {window_name!r}")
    return node


def act(node, action):
    """Does the named action, as a reader's command does; no mouse."""
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        raise Failed(f"{node.name!r} offers {names}, not {action!r}")
    if not actions.doAction(names.index(action)):
        raise Failed(f"{node.name!r} refused {action!r}")


def lit(node):
    return "checked" in states(node)


def check(app):
    windows = children(app)
    roles = [(window.getRoleName(), window.name) for window in windows]
    if sorted(roles) != sorted([("frame", FORM), ("frame", PANEL)]):
        raise Failed(f"the top-level windows read as {roles}, not two frames {FORM!r} and {PANEL!r}")

    lamps = {name: need(app, PANEL, name, pyatspi.ROLE_CHECK_BOX) for name in OUTPUTS + RELAYS}
    for name, lamp in lamps.items():
        if "read-only" not in states(lamp) or "focusable" in states(lamp):
            raise Failed(f"lamp {name!r} reads as {sorted(states(lamp))}: a lamp is read-only and takes no focus")
    strip = need(app, PANEL, "Last frame on the bus", pyatspi.ROLE_FILLER)
    if strip.description != "no frame on the bus yet":
        raise Failed(f"before any frame the strip reads {strip.description!r}")

    expected = {f"P{bit}": bool(SENT >> bit & 1) for bit in range(8)}
    expected.update({f"Relay {relay}": bool(SENT >> (relay - 1) & 1) for relay in (1, 2, 3)})
    # What a reader that follows the panel hears: the lamps that change, and the strip.
    heard_lamps = {}
    heard_strip = []

    def on_event(event):
        if event.type.startswith("object:state-changed:checked") and event.source.name in lamps:
            heard_lamps[event.source.name] = bool(event.detail1)
        elif event.type.startswith("object:property-change:accessible-description") and event.source.name == strip.name:
            heard_strip.append(event.source.description)

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:checked",
                                           "object:property-change:accessible-description")
    # A lamp that is to change: it changes only if it is not yet as the byte has it.
    changing = {name for name, on in expected.items() if lit(lamps[name]) != on}

    boxes = [need(app, FORM, f"Relais {relay}", pyatspi.ROLE_CHECK_BOX) for relay in (1, 2, 3)]
    for box in (boxes[0], boxes[2]):
        act(box, "Toggle")
    pump_until(lambda: lit(boxes[0]) and lit(boxes[2]), WAIT_S, "Relais 1 and Relais 3 do not read as ticked")
    if lit(boxes[1]):
        raise Failed("Relais 2 reads as ticked; nobody ticked it")
    act(need(app, FORM, "Send Byte zur Relaiskarte", pyatspi.ROLE_PUSH_BUTTON), "Press")

    pump_until(lambda: changing <= heard_lamps.keys() and heard_strip, WAIT_S,
               lambda: f"heard the lamps {heard_lamps} and the strip {heard_strip}; "
               f"expected state changes of {sorted(changing)} and a new description of the strip")
    for name, on in expected.items():
        if lit(lamps[name]) != on:
            raise Failed(f"lamp {name!r} reads {'lit' if lit(lamps[name]) else 'dark'} after 0x{SENT:02X} was sent")
        if name in heard_lamps and heard_lamps[name] != on:
            raise Failed(f"lamp {name!r} was told as {'lit' if heard_lamps[name] else 'dark'}")
    if strip.description != FRAME_IN_WORDS:
        raise Failed(f"the strip reads {strip.description!r}, not {FRAME_IN_WORDS!r}")
    told = ", ".join(f"{name} {'lit' if on else 'dark'}" for name, on in sorted(heard_lamps.items()))
    print(f"lamps told as changed: {told}")

    # The parts a user reaches by Tab, and the status line's answer to the press.
    panel = next(window for window in children(app) if window.name == PANEL)
    parts = [node for node in walk(panel) if node.getRole() == pyatspi.ROLE_FILLER and "focusable" in states(node)]
    if [part.name for part in parts] != PARTS:
        raise Failed(f"the panel's focusable parts read {[part.name for part in parts]}, not {PARTS}")
    for part in parts:
        if "read-only" not in states(part):
            raise Failed(f"the part {part.name!r} is not read-only")
    notices = [node for node in walk(panel) if node.getRole() == pyatspi.ROLE_NOTIFICATION]
    if len(notices) != 1 or notices[0].parent.getRole() != pyatspi.ROLE_STATUS_BAR:
        raise Failed(f"the panel has {len(notices)} notifications, not one in its status bar")
    pump_until(lambda: notices[0].name == ANSWER, WAIT_S,
               lambda: f"the status line says {notices[0].name!r}, not {ANSWER!r}")
    print(f"the panel's parts read {PARTS}; its status line says {ANSWER!r}")


def main():
    app = find_application(sys.argv[1])
    try:
        check(app)
    finally:
        print("--- the tree as it reads at the end")
        print_tree(app)
    print("a screen reader reads both frames, every lamp and the strip, and hears them change")


if __name__ == "__main__":
    try:
        main()
    except Failed as failure:
        print(f"FAILED: {failure}")
        sys.exit(1)
