#!/usr/bin/env python3
"""Prints, as JSON, every control a screen reader can focus in the windows of one process, with
the name it would say: what AT-SPI (the desktop's accessibility bus) tells of that process.

    focusable_names.py PID [SECONDS]

Waits up to SECONDS (default 20) for the process to show up on the bus with at least one window.
Each entry: {"window": title, "role": role, "name": name, "path": [role names from the window]}.
"""
import json
import sys
import time

import pyatspi


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        except Exception:
            continue
    return None


def walk(node, window, path, out, depth=0):
    if node is None or depth > 60:
        return
    role = node.getRoleName()
    here = path + [role]
    states = node.getState()
    # A combo box takes the focus through a button of its own that the bus does not show.
    focusable = states.contains(pyatspi.STATE_FOCUSABLE) or node.getRole() == pyatspi.ROLE_COMBO_BOX
    if focusable and states.contains(pyatspi.STATE_SHOWING):
        out.append({"window": window, "role": role, "name": node.name or "", "path": here})
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), window, here, out, depth + 1)


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    deadline = time.monotonic() + seconds
    app = application_of(pid)
    while app is None and time.monotonic() < deadline:
        time.sleep(0.2)
        app = application_of(pid)
    if app is None:
        print(json.dumps({"error": "process %d is not on the accessibility bus" % pid}))
        return 1
    out = []
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
            walk(window, window.name or "", [], out)
    print(json.dumps(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
