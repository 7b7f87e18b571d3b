#!/usr/bin/python3
# Reads the program "MDITest" as a screen reader does, over the
# accessibility bus: every object's role and name, each output pane's text
# and the line at its caret; then, once "LISTENING" is printed, waits for a
# line inserted into a pane that holds the text given as the argument.
import sys

import pyatspi
from gi.repository import GLib


def say(*words):
    print(*words, flush=True)


def find_application(name, seconds):
    for _ in range(seconds * 10):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                return application
        GLib.usleep(100000)
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for child in node:
        yield from walk(child, depth + 1)


def panes(application):
    return [node for node in walk(application) if node.name == "Conversation"]


def wait_for_channel(application, seconds):
    """Until the server window's pane holds the welcome and the channel's is
    open: a loaded machine connects and joins later than the window shows."""
    for _ in range(seconds * 10):
        found = panes(application)
        if len(found) >= 2 and any("Welcome to" in p.queryText().getText(0, -1) for p in found):
            return True
        GLib.usleep(100000)
    return False


def one_line(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n")


def main():
    expected = sys.argv[1]
    application = find_application("MDITest", 20)
    if application is None:
        say("NOAPP")
        return 1
    if not wait_for_channel(application, 30):
        say("NOCHANNEL")
    for node in walk(application):
        role = node.getRoleName()
        say("OBJ", role.replace(" ", "_"), one_line(node.name or ""))
        if node.name == "Conversation":
            text = node.queryText()
            say("PANE", one_line(text.getText(0, -1)))
            caret = text.caretOffset
            line = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)
            say("CARETLINE", one_line(line[0]))

    loop = GLib.MainLoop()

    def inserted(event):
        if event.source is not None and event.source.name == "Conversation":
            if expected in str(event.any_data):
                say("INSERTED", one_line(str(event.any_data)))
                pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(inserted, "object:text-changed:insert")
    GLib.timeout_add(15000, lambda: pyatspi.Registry.stop())
    GLib.timeout_add(200, lambda: say("LISTENING") and False)
    pyatspi.Registry.start()
    say("DONE")
    return 0


if __name__ == "__main__":
    sys.exit(main())
