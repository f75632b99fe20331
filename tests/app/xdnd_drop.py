#!/usr/bin/python3
"""Drops files on an X window the way a file manager does (the XDND protocol),
so a test can drag files onto a program's window.

usage: xdnd_drop.py TITLE_PART X Y FILE...
TITLE_PART picks the top-level window whose name contains it; X, Y are root
coordinates of the drop point. Exits 0 once the target has finished the drop.
"""
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, protocol

XDND_VERSION = 5


def find_window(root, part):
    stack = [root]
    while stack:
        window = stack.pop()
        try:
            name = window.get_full_property(display_.intern_atom("_NET_WM_NAME"), 0)
            text = name.value.decode("utf-8", "replace") if name else (window.get_wm_name() or "")
        except Exception:
            text = ""
        if part in str(text):
            return window
        try:
            stack.extend(window.query_tree().children)
        except Exception:
            pass
    return None


def aware_window(window):
    # XdndAware may sit on the named window or on one of its ancestors.
    aware = display_.intern_atom("XdndAware")
    while window is not None:
        if window.get_full_property(aware, X.AnyPropertyType):
            return window
        parent = window.query_tree().parent
        window = parent if parent and parent.id != 0 else None
    return None


def send(target, source, name, data):
    event = protocol.event.ClientMessage(window=target, client_type=display_.intern_atom(name),
                                         data=(32, [source.id] + data))
    target.send_event(event, event_mask=0)
    display_.flush()


def main():
    global display_
    part, x, y, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    display_ = display.Display()
    root = display_.screen().root
    named = find_window(root, part)
    if named is None:
        sys.exit("no window named like " + part)
    target = aware_window(named)
    if target is None:
        sys.exit("the window takes no drops")

    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    selection = display_.intern_atom("XdndSelection")
    uri_list = display_.intern_atom("text/uri-list")
    copy = display_.intern_atom("XdndActionCopy")
    source.set_selection_owner(selection, X.CurrentTime)
    payload = "".join("file://" + urllib.parse.quote(f) + "\r\n" for f in files).encode()

    send(target, source, "XdndEnter", [XDND_VERSION << 24, uri_list, 0, 0])
    send(target, source, "XdndPosition", [0, (x << 16) | y, X.CurrentTime, copy])
    dropped = False
    deadline = time.time() + 15
    while time.time() < deadline:
        while display_.pending_events():
            event = display_.next_event()
            if event.type == X.SelectionRequest:
                prop = event.property or event.target
                event.requestor.change_property(prop, uri_list, 8, payload)
                notify = protocol.event.SelectionNotify(time=event.time, requestor=event.requestor,
                                                         selection=event.selection, target=event.target,
                                                         property=prop)
                event.requestor.send_event(notify)
                display_.flush()
            elif event.type == X.ClientMessage:
                kind = display_.get_atom_name(event.client_type)
                if kind == "XdndStatus" and not dropped:
                    if not event.data[1][1] & 1:
                        sys.exit("the window refused the drop")
                    send(target, source, "XdndDrop", [0, X.CurrentTime, 0, 0])
                    dropped = True
                elif kind == "XdndFinished":
                    return
        time.sleep(0.02)
    sys.exit("the drop did not finish")


if __name__ == "__main__":
    main()
