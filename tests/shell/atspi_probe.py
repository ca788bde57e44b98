#!/usr/bin/python3
"""Reads a running program's accessibility tree over AT-SPI, for the accessibility test.

usage: atspi_probe.py PID walk              one line per object: role<TAB>name<TAB>states<TAB>actions
       atspi_probe.py PID focused           role<TAB>name of the objects that have the focus, pages'
                                            own objects left out
       atspi_probe.py PID press ROLE NAME   does the first action of the first such object
       atspi_probe.py PID find ROLE TEXT    exit 0 when an object of that role is named TEXT,
                                            web content included
Page content is walked only by find: a page's tree can be large. Every walk is bounded.
"""
import sys

import pyatspi

MAX_OBJECTS = 20000
PAGE_ROLES = {"document web", "document frame"}


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(root, into_pages):
    seen = 0
    stack = [root]
    while stack and seen < MAX_OBJECTS:
        node = stack.pop()
        if node is None:
            continue
        seen += 1
        yield node
        try:
            role = node.getRoleName()
            if role in PAGE_ROLES and not into_pages:
                continue
            children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        except Exception:
            continue
        stack.extend(reversed(children))


def describe(node):
    try:
        states = node.getState().getStates()
        state_names = ",".join(sorted(pyatspi.stateToString(s) for s in states))
    except Exception:
        state_names = ""
    actions = ""
    try:
        action = node.queryAction()
        actions = ",".join(action.getName(i) for i in range(action.nActions))
    except Exception:
        pass
    name = (node.name or "").replace("\t", " ").replace("\n", " ")
    return "\t".join([node.getRoleName(), name, state_names, actions])


def main():
    pid = int(sys.argv[1])
    command = sys.argv[2]
    app = application(pid)
    if app is None:
        return 3
    if command == "walk":
        for node in walk(app, into_pages=False):
            print(describe(node))
        return 0
    if command == "focused":
        for node in walk(app, into_pages=False):
            try:
                role = node.getRoleName()
                if role in PAGE_ROLES or role == "filler":
                    continue
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    print(role + "\t" + (node.name or ""))
            except Exception:
                continue
        return 0
    role, name = sys.argv[3], sys.argv[4]
    into_pages = command == "find"
    for node in walk(app, into_pages):
        try:
            if node.getRoleName() != role or (node.name or "") != name:
                continue
        except Exception:
            continue
        if command == "find":
            return 0
        if command == "press":
            node.queryAction().doAction(0)
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
