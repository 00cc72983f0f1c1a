#!/usr/bin/python3
"""The workbench as a screen reader sees it, through the AT-SPI bus.

Started by atspi-test.sh inside its own D-Bus session under Xvfb: starts the workbench
on multiply.s, shows the Memory and Devices docks and the Connection window through
their menu items, and walks every window's tree: each interactive object must have a
name and a known role. Then Compile and RUN are pressed through the bus; the run's end
must be heard as an announcement, the listing's arrow must be said in words and the
register grid's cell must read "R3 1234".
Exit 0 on success, 1 on a failure (each one printed), 77 when the bus cannot be used.
"""

import os
import subprocess
import sys
import time

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as e:  # the packages of scripts/deps.sh are missing
    print(f"SKIP: no AT-SPI bindings for Python ({e})")
    sys.exit(77)

INTERACTIVE = {
    "push button", "toggle button", "check box", "radio button", "combo box",
    "menu item", "check menu item", "radio menu item", "menu", "text", "entry",
    "spin button", "slider", "page tab", "list item", "table cell", "password text",
    "list", "table", "tree", "tree table", "scroll bar",
}
# A combo box's popup list and its line edit read as the combo box itself.
UNNAMED_INSIDE = {"combo box"}
UNNAMED = set()
# A table of hundreds of cells (the memory view) is read from its first cells; the
# rest are made by the same code.
CELLS_READ = 60

failures = []
heard = []


def pump(seconds, until=lambda: False):
    """Lets the bus's events come in for up to seconds, or until until() holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.02)
    return until()


def on_event(event):
    try:
        source = event.source
        role = source.getRoleName()
        name = source.name or ""
    except Exception:  # an object gone by the time the event is read
        return
    if role in ("notification", "alert"):
        heard.append((event.type, role, name))


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def walk(node, path, visit, depth=0):
    if node is None or depth > 40:
        return
    visit(node, path)
    try:
        count = node.childCount
    except Exception:
        return
    if role_of(node) in ("table", "tree table", "list") and count > CELLS_READ:
        count = CELLS_READ
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, path + [f"{role_of(child)} '{(child.name or '') if child else ''}'"],
             visit, depth + 1)


def tree_size(root):
    """The objects of root's whole tree, every cell of every table included, and the
    seconds one walk over them takes."""
    start = time.monotonic()
    count = 0
    stack = [root]
    while stack:
        node = stack.pop()
        count += 1
        try:
            n = node.childCount
        except Exception:
            continue
        for i in range(n):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            if child is not None:
                stack.append(child)
    return count, time.monotonic() - start


def find(root, pred):
    found = []
    walk(root, [], lambda n, p: found.append(n) if pred(n) else None)
    return found


def press(node):
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("press", "toggle", "click", "activate"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    action.doAction(0)


def the_app(seconds=10):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []

    def look():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and (app.name or "").lower() == "brimsel":
                found.append(app)
                return True
        return False

    pump(seconds, look)
    return found[0] if found else None


def acts(node):
    """Whether the user can act on node: it takes the focus or has an action."""
    try:
        if node.getState().contains(pyatspi.STATE_FOCUSABLE):
            return True
        return node.queryAction().nActions > 0
    except NotImplementedError:
        return False
    except Exception:
        return False


def check_names(app):
    checked = 0

    def visit(node, path):
        nonlocal checked
        role = role_of(node)
        try:
            parent_role = role_of(node.parent)
        except Exception:
            parent_role = "?"
        if parent_role in UNNAMED_INSIDE or role in UNNAMED:
            return
        if role not in INTERACTIVE and not acts(node):
            return
        if role in ("unknown", "?"):
            failures.append("unknown role: " + " > ".join(path))
        checked += 1
        if not (node.name or "").strip():
            failures.append(f"no name: {role} at " + " > ".join(path))

    walk(app, [], visit)
    return checked


def check_rows_in_view(main_frame):
    """The disassembly, shown, exposes the cells of the rows in view; every other row is
    still reached through the table by row and column."""
    tables = find(main_frame, lambda n: role_of(n) == "table" and n.name == "Disassembly")
    if not tables:
        failures.append("no table named Disassembly")
        return
    table = tables[0]
    grid = table.queryTable()
    rows, columns, shown = grid.nRows, grid.nColumns, table.childCount
    print(f"Disassembly: {shown} cells in view of {rows} rows x {columns} columns")
    if not 0 < shown < rows:
        failures.append(f"the Disassembly exposes {shown} cells of {rows} rows")
        return
    last = grid.getAccessibleAt(rows - 1, 3)
    if last is None or not (last.name or "").strip():
        failures.append("the Disassembly's last row is not reached by row and column")
    first = table.getChildAtIndex(0)
    if first is None or first.getIndexInParent() != 0 or not (first.name or "").strip():
        failures.append("the Disassembly's first cell in view does not read as its first child")


def press_returns_before_dialog(main_frame, app):
    """A screen reader's press on Compile for an untitled text returns at once; the Save As
    dialog opens after it, and its Cancel closes it."""
    def control(role_test, name):
        hits = []
        pump(5, lambda: hits.extend(find(main_frame, lambda n: role_test(role_of(n))
                                         and n.name == name)) or hits)
        if not hits:
            failures.append(f"no {name!r} to press")
        return hits[0] if hits else None

    edit = control(lambda r: r in ("check box", "push button", "toggle button"), "Edit mode")
    if edit is None:
        return
    press(edit)
    new_item = control(lambda r: r.endswith("menu item"), "New")
    if new_item is None:
        return
    pump(5, lambda: new_item.getState().contains(pyatspi.STATE_ENABLED))
    press(new_item)
    compile_button = []
    pump(5, lambda: compile_button.extend(find(
        main_frame, lambda n: role_of(n) in ("check box", "push button", "toggle button")
        and n.name == "Compile")) or compile_button)
    if not compile_button:
        failures.append("no Compile button after New")
        return
    start = time.monotonic()
    try:
        press(compile_button[0])
    except Exception as e:  # the reader's call timed out while the dialog was open
        failures.append(f"pressing Compile did not return: {e}")
    took = time.monotonic() - start
    print(f"Compile on an untitled text returned in {took:.2f} s")
    if took > 2:
        failures.append(f"pressing Compile took {took:.1f} s to return")
    dialogs = []
    pump(10, lambda: dialogs.extend(find(app, lambda n: role_of(n) in ("dialog", "frame")
                                          and n.name == "Save As")) or dialogs)
    if not dialogs:
        failures.append("Compile on an untitled text opened no Save As dialog")
        return
    cancel = find(dialogs[0], lambda n: role_of(n) == "push button" and n.name == "Cancel")
    if not cancel:
        failures.append("the Save As dialog has no Cancel button")
        return
    press(cancel[0])
    if not pump(5, lambda: not find(app, lambda n: role_of(n) in ("dialog", "frame")
                                    and n.name == "Save As")):
        failures.append("Cancel did not close the Save As dialog")


def main():
    program, source = sys.argv[1], sys.argv[2]
    pyatspi.Registry.registerEventListener(
        on_event, "object:property-change:accessible-name", "object:state-changed:showing")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               QT_ACCESSIBILITY="1")
    app_process = subprocess.Popen([program, source], env=env)
    try:
        app = the_app()
        if app is None:
            print("FAIL: the workbench did not appear on the accessibility bus")
            return 1
        frames = find(app, lambda n: role_of(n) == "frame")
        main_frame = next((f for f in frames if "multiply" in (f.name or "")), None)
        if main_frame is None:
            print("FAIL: no main window titled after multiply.s among", [f.name for f in frames])
            return 1

        def item(name):
            hits = find(main_frame, lambda n: role_of(n).endswith("menu item") and n.name == name)
            if not hits:
                failures.append(f"no menu item {name!r}")
            return hits[0] if hits else None

        size, seconds = tree_size(app)
        print(f"tree with the docks closed: {size} objects, walked in {seconds:.1f} s")
        # A hidden view exposes no cells (the disassembly alone had 20,465).
        for name in ("Disassembly", "Memory bytes"):
            for table in find(main_frame, lambda n: role_of(n) == "table" and n.name == name):
                if table.childCount != 0:
                    failures.append(f"the hidden {name} exposes {table.childCount} cells")
        for name in ("Memory", "Devices", "Connect"):
            if (it := item(name)) is not None:
                press(it)
        pump(1.0)
        size, seconds = tree_size(app)
        print(f"tree with Memory, Devices and Connection open: {size} objects, "
              f"walked in {seconds:.1f} s")
        check_rows_in_view(main_frame)
        checked = check_names(app)
        print(f"checked {checked} interactive objects")

        compile_button = find(main_frame, lambda n: role_of(n) in ("check box", "push button",
                                                                   "toggle button")
                              and n.name == "Compile")
        if not compile_button:
            failures.append("no Compile button among " + str(
                [(role_of(n), n.name) for n in find(main_frame, lambda n: "button" in role_of(n))]))
            return report()
        press(compile_button[0])
        run = find(main_frame, lambda n: role_of(n).endswith("button") and n.name == "RUN")
        enabled = pump(5, lambda: run and run[0].getState().contains(pyatspi.STATE_ENABLED))
        if not enabled:
            failures.append("RUN is not enabled after Compile")
            return report()
        heard.clear()
        press(run[0])
        if not pump(10, lambda: any(n.startswith("Halted") for _, _, n in heard)):
            failures.append(f"the run's end was not heard; heard: {heard}")
        else:
            print("heard:", [h for h in heard if h[2].startswith("Halted")])
        listing = find(main_frame, lambda n: role_of(n) == "list" and n.name == "Listing")
        lines = [listing[0].getChildAtIndex(i).name or ""
                 for i in range(listing[0].childCount)] if listing else []
        if not lines or not all(lines):
            failures.append(f"the listing's lines are not all readable: {lines}")
        elif not any(line.startswith("next instruction: ") for line in lines):
            failures.append(f"no listing line says 'next instruction': {lines}")
        else:
            print("listing:", next(line for line in lines if "next instruction" in line))
        registers = find(main_frame, lambda n: role_of(n) == "table" and n.name == "Registers")
        if not registers:
            failures.append("no table named Registers")
        else:
            cells = [registers[0].getChildAtIndex(i).name
                     for i in range(registers[0].childCount)]
            if "R3 1234" not in cells:
                failures.append(f"no cell reads 'R3 1234' after the run: {cells}")
            else:
                print("read: R3 1234")
        press_returns_before_dialog(main_frame, app)
        return report()
    finally:
        app_process.terminate()
        try:
            app_process.wait(5)
        except subprocess.TimeoutExpired:
            app_process.kill()


def report():
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
