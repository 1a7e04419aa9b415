#!/usr/bin/env python3
"""Checks the rectangles a game run logged, scene by scene: every text's drawn box lies in the
control it was fitted into ("SCENE: text NAME at x0,y0,x1,y1 in control x0,y0,x1,y1 size S") and
reads at the window's size (its "0", S pixels tall, is at least a sixtieth of the window's smaller
side), and every
button, resource counter and goal place ("SCENE: button NAME at ...", "SCENE: resource
button|counter NAME at ...", "SCENE: goal NAME at ...") lies in the W x H window without
overlapping another of its scene, but for a bar button and the counter it sits on; the goal places
lie in the scene's goal column ("SCENE: panel goal_column at ...") when it logs one, and the
areas of a scene ("SCENE: area NAME at ...": a level's board frame and its HUD bands) lie in the
window without overlapping one another; a level's "Tap to hurry" lies on its board, in the window,
under none of its HUD. The last line of each name in each visit of a scene ("SCENE: entered"
starts one; two scenes may share a name) counts. With --one SCENE every button and counter read
belongs to that one scene (lines of the several names one scene logs under, picked out by the
caller), each is printed, texts are not required and at least two rectangles are.
With --stack only the pop-ups' stacking is checked (below) and nothing else is required; with
--hud only a level's HUD each time it comes to rest (below), and at least one rest is required.
Pop-ups over pop-ups: a scene logs what is drawn beneath it once it is shown ("SCENE: drawn over
A, B (pop-up)", bottom first); a pop-up under the current one is hidden, so the list never holds
one marked "(pop-up)": drawn, it would show through around and under the one above.
The backs of a scene's resource counters ("SCENE: counter KIND part ... in panel ...") lie in the
window apart from one another, and an area a scene shows whole (the wheel of fortune, "SCENE: area
wheel at ...") lies under none of its buttons, counters and titles' pictures.
A text drawn on a picture (a title on its ribbon, "SCENE: text NAME on shape SHAPE at x0,y0,x1,y1",
the ribbon's face) lies where that picture shows, a tenth of its height from its edges, and no text is much smaller than its control's height unless it
nearly fills its width: the fitting rule grows it that far. The pop-ups' titles on ribbons of one
width are fitted into boxes of one height, and none reads larger than the pop-ups' title size for
the window. On the alchemy board each booster's countdown stands centred under its button.
A pop-up's buttons and the pieces on its panel ("SCENE: piece NAME at ...") that reach onto its
panel's face ("SCENE: panel mount at ...") stand inside it, off the rim; the players' strip
("SCENE: strip players at ...") keeps off the window's edge; the map's avatars at rest ("MapScene:
avatar WHO ring at ...") keep off the mounts and their stars; one run's close buttons are one size.
A level's counters stand off its boosters' column ("GameScene: area mount_down at ...") or on its
face, a fifth of their height from its buttons and the ring a tutorial lights; its tutorial panel
keeps off that column; the counts of one goal panel, and the captions of one comic, read at one size.
Usage: layout_check.py W H [--one SCENE | --stack | --hud] < log"""
import re
import sys

w, h = int(sys.argv[1]), int(sys.argv[2])
one = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--one" else None
stack_only = len(sys.argv) > 3 and sys.argv[3] == "--stack"
hud_only = len(sys.argv) > 3 and sys.argv[3] == "--hud"


def stacked_popups(lines):
    """The faults of the pop-ups' stacking: a pop-up drawn (and so still seen) under another."""
    faults = []
    for line in lines:
        m = re.match(r"^(\S+): drawn over (.*)$", line.rstrip("\n"))
        if not m:
            continue
        for under in m.group(2).split(", "):
            if under.endswith(" (pop-up)"):
                faults.append(f"{m.group(1)}: drawn over the pop-up {under[:-len(' (pop-up)')]}, which stays visible")
    return sorted(set(faults))


lines = sys.stdin.readlines()
stack_faults = stacked_popups(lines)
if stack_only:
    stacks = sum(1 for line in lines if re.match(r"^\S+: drawn over ", line))
    print(f"  {stacks} pop-up stacks")
    for b in stack_faults:
        print("  " + b)
    if not stacks:
        print("  no pop-up stack logged")
    sys.exit(1 if stack_faults or not stacks else 0)
num = r"(-?\d+),(-?\d+)[ ,](-?\d+),(-?\d+)"


def in_visits(log_lines):
    """Each line but a scene's "SCENE: entered", with the name of a scene's visit at that line
    ("SCENE#N", the N-th entry; two scenes may share a name)."""
    visits = {}
    for line in log_lines:
        m = re.match(r"^(\S+): entered$", line)
        if m:
            visits[m.group(1)] = visits.get(m.group(1), 0) + 1
            continue
        yield line, lambda scene: f"{scene}#{visits.get(scene, 0)}"


def level_visits(log_lines):
    """Each line with the number of the level's visit it falls in: "scene_gamescene: entered"
    starts one (and comes with its number), 0 before the first. A level logs under its scene's
    name and as "GameScene"."""
    visit = 0
    for line in log_lines:
        if line.startswith("scene_gamescene: entered"):
            visit += 1
        yield visit, line


def named_rects_by_visit(log_lines, kind):
    """{visit: {NAME: (x0, y0, x1, y1)}} from "GameScene: KIND NAME at x0,y0,x1,y1", the last line
    of each name in each visit of a level."""
    out = {}
    for visit, line in level_visits(log_lines):
        m = re.match(r"^GameScene: " + kind + r" (\S+) at " + num, line)
        if m:
            out.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
    return out


texts, held, rects, panels, areas = {}, {}, {}, {}, {}
for line, visit in in_visits(lines):
    m = re.match(r"^(\S+): text (\S+) at " + num + " in control " + num, line)
    if m:
        scene = visit(m.group(1))
        texts[(scene, m.group(2))] = [int(v) for v in m.groups()[2:]]
        held[(scene, m.group(2))] = line.rstrip("\n").endswith(" held")
        continue
    m = re.match(r"^(\S+): panel (\S+) at " + num, line)
    if m:
        scene = visit(m.group(1))
        panels.setdefault(scene, {})[m.group(2)] = tuple(int(v) for v in m.group(3, 4, 5, 6))
        continue
    m = re.match(r"^(\S+): area (\S+) at " + num, line)
    if m:
        scene = visit(m.group(1))
        areas.setdefault(scene, {})[m.group(2)] = tuple(int(v) for v in m.group(3, 4, 5, 6))
        continue
    m = re.match(r"^(\S+): ((?:resource )?(?:button|counter|goal) \S+) at " + num, line)
    if m:
        scene = one or visit(m.group(1))
        rects.setdefault(scene, {})[m.group(2)] = tuple(int(v) for v in m.group(3, 4, 5, 6))

own = {frozenset({"resource button diamonds", "resource counter diamonds"}),
       frozenset({"resource button add_life", "resource counter lives"})}
bad = []
for (scene, name), v in sorted(texts.items()):
    x0, y0, x1, y1, cx0, cy0, cx1, cy1 = v
    # Logged positions are rounded to whole pixels.
    if x0 < cx0 - 1 or y0 < cy0 - 1 or x1 > cx1 + 1 or y1 > cy1 + 1:
        bad.append(f"{scene}: text {name} at {x0},{y0},{x1},{y1} leaves its control {cx0},{cy0},{cx1},{cy1}")
for scene, named in sorted(rects.items()):
    for name, (x0, y0, x1, y1) in named.items():
        if one:
            print(f"  {name}: {x0},{y0} {x1},{y1}")
        if x0 < 0 or y0 < 0 or x1 > w or y1 > h:
            bad.append(f"{scene}: {name} at {x0},{y0},{x1},{y1} leaves the {w}x{h} window")
    names = sorted(named)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            if frozenset({a, b}) in own:
                continue
            ax0, ay0, ax1, ay1 = named[a]
            bx0, by0, bx1, by1 = named[b]
            if ax0 < bx1 and bx0 < ax1 and ay0 < by1 and by0 < ay1:
                bad.append(f"{scene}: {a} overlaps {b}")
for scene, named in sorted(areas.items()):
    names = sorted(named)
    for i, a in enumerate(names):
        ax0, ay0, ax1, ay1 = named[a]
        # Logged positions are rounded to whole pixels.
        if ax0 < -1 or ay0 < -1 or ax1 > w + 1 or ay1 > h + 1:
            bad.append(f"{scene}: area {a} at {ax0},{ay0},{ax1},{ay1} leaves the {w}x{h} window")
        for b in names[i + 1:]:
            bx0, by0, bx1, by1 = named[b]
            if ax0 < bx1 - 1 and bx0 < ax1 - 1 and ay0 < by1 - 1 and by0 < ay1 - 1:
                bad.append(f"{scene}: area {a} at {ax0},{ay0},{ax1},{ay1} overlaps area {b} at {bx0},{by0},{bx1},{by1}")


# ---- Texts readable at the window's size ----
# Each text logs, after its control, the height a "0" takes at the scale it is drawn at ("...
# in control x0,y0,x1,y1 size S", outline included). A text whose "0" is less than a sixtieth of
# the window's smaller side (13 px at 768 and 800, 17 at 1024, 18 at 1080) is too small to read.
READABLE_SHARE = 1 / 60


def text_sizes(log_lines):
    """The last logged size of each text in each visit of its scene ("SCENE#VISIT", NAME)."""
    sizes = {}
    for line, visit in in_visits(log_lines):
        m = re.match(r"^(\S+): text (\S+) at .* in control .* size (\d+)(?: held)?$", line)
        if m:
            sizes[(visit(m.group(1)), m.group(2))] = int(m.group(3))
    return sizes


def unreadable_texts(log_lines, w, h):
    least = min(w, h) * READABLE_SHARE
    return [f"{scene}: text {name} is {size} px tall, less than {least:.0f} px at {w}x{h}"
            for (scene, name), size in sorted(text_sizes(log_lines).items()) if size < least]


bad += unreadable_texts(lines, w, h)
count = sum(len(n) for n in rects.values())
for scene, named in sorted(rects.items()):
    column = panels.get(scene, {}).get("goal_column")
    if not column:
        continue
    px0, py0, px1, py1 = column
    for name, (x0, y0, x1, y1) in named.items():
        if name.startswith("goal ") and (x0 < px0 - 1 or y0 < py0 - 1 or x1 > px1 + 1 or y1 > py1 + 1):
            bad.append(f"{scene}: {name} at {x0},{y0},{x1},{y1} leaves the goal column {px0},{py0},{px1},{py1}")


# ---- Counters and the HUD: their parts in their panels, the HUD off the board ----

def overlaps(a, b, slack=1):
    return a[0] < b[2] - slack and b[0] < a[2] - slack and a[1] < b[3] - slack and b[1] < a[3] - slack


def counter_parts_outside(lines):
    """Each drawn part of a resource counter ("SCENE: counter KIND part NAME at x0,y0,x1,y1 in
    panel x0,y0,x1,y1": its icon, digits and plus) lies on the counter's back, and a counter whose
    bar button a scene logs ("SCENE: resource button diamonds|add_life at") draws its plus. The last
    line of each part in each visit of a scene counts."""
    found, seen, buttons = [], {}, {}
    for line, visit in in_visits(lines):
        m = re.match(r"^(\S+): counter (\S+) part (\S+) at " + num + " in panel " + num, line)
        if m:
            scene = visit(m.group(1))
            v = [int(x) for x in m.groups()[3:]]
            seen.setdefault(scene, {})[(m.group(2), m.group(3))] = (v[:4], v[4:])
            continue
        m = re.match(r"^(\S+): resource button (diamonds|add_life) at ", line)
        if m:
            scene = visit(m.group(1))
            buttons.setdefault(scene, set()).add("lives" if m.group(2) == "add_life" else "diamonds")
    for scene, parts in sorted(seen.items()):
        for (kind, part), (r, p) in sorted(parts.items()):
            # Logged positions are rounded to whole pixels.
            if r[0] < p[0] - 1 or r[1] < p[1] - 1 or r[2] > p[2] + 1 or r[3] > p[3] + 1:
                found.append(f"{scene}: counter {kind}'s {part} at {','.join(map(str, r))} leaves its back "
                             f"{','.join(map(str, p))}")
    for scene, kinds in sorted(buttons.items()):
        for kind in sorted(kinds):
            if (kind, "plus") not in seen.get(scene, {}):
                found.append(f"{scene}: counter {kind} has a bar button but draws no plus of its own")
    return found


def counters_apart(lines, w, h):
    """In each visit of a scene, the backs of the resource counters it draws ("SCENE: counter KIND
    part NAME at ... in panel x0,y0,x1,y1", the last line of each kind) lie in the W x H window and
    apart from one another: the lives counter's heart never covers the diamonds counter's plus."""
    found, backs = [], {}
    for line, visit in in_visits(lines):
        m = re.match(r"^(\S+): counter (\S+) part \S+ at " + num + " in panel " + num, line)
        if m:
            backs.setdefault(visit(m.group(1)), {})[m.group(2)] = tuple(int(v) for v in m.groups()[6:])
    for scene, named in sorted(backs.items()):
        kinds = sorted(named)
        for i, a in enumerate(kinds):
            r = named[a]
            # Logged positions are rounded to whole pixels.
            if r[0] < -1 or r[1] < -1 or r[2] > w + 1 or r[3] > h + 1:
                found.append(f"{scene}: counter {a} at {','.join(map(str, r))} leaves the {w}x{h} window")
            for b in kinds[i + 1:]:
                if overlaps(r, named[b]):
                    found.append(f"{scene}: counter {a} at {','.join(map(str, r))} overlaps counter {b} at "
                                 f"{','.join(map(str, named[b]))}")
    return found


# The areas a scene shows whole, which nothing of the scene is drawn over: the wheel of fortune
# (its disc's box). A level's board has its own rule (hud_over_board).
SHOWN_WHOLE = ("wheel",)


def shown_whole_covered(lines):
    """In each visit of a scene, its areas named in SHOWN_WHOLE ("SCENE: area wheel at ...") are
    covered by none of its buttons ("SCENE: button NAME at ..."), the backs of its counters ("SCENE:
    counter KIND part ... in panel ...") and the pictures its texts stand on ("SCENE: text NAME on
    shape SHAPE at ...": a title's ribbon); the last line of each counts."""
    found, areas, over = [], {}, {}
    for line, visit in in_visits(lines):
        m = re.match(r"^(\S+): area (\S+) at " + num, line)
        if m and m.group(2) in SHOWN_WHOLE:
            areas.setdefault(visit(m.group(1)), {})[m.group(2)] = tuple(int(v) for v in m.groups()[2:])
            continue
        m = re.match(r"^(\S+): (button \S+) at " + num, line)
        if m:
            over.setdefault(visit(m.group(1)), {})[m.group(2)] = tuple(int(v) for v in m.groups()[2:])
            continue
        m = re.match(r"^(\S+): counter (\S+) part \S+ at " + num + " in panel " + num, line)
        if m:
            over.setdefault(visit(m.group(1)), {})["counter " + m.group(2)] = tuple(int(v) for v in m.groups()[6:])
            continue
        m = re.match(r"^(\S+): text \S+ on shape (\S+) at " + num, line)
        if m:
            over.setdefault(visit(m.group(1)), {})["picture " + m.group(2)] = tuple(int(v) for v in m.groups()[2:])
    for scene, named in sorted(areas.items()):
        for area, a in sorted(named.items()):
            for name, r in sorted(over.get(scene, {}).items()):
                if overlaps(r, a):
                    found.append(f"{scene}: {name} at {','.join(map(str, r))} lies over the {area} at "
                                 f"{','.join(map(str, a))}")
    return found


def hud_over_board(lines):
    """In each visit of a level ("scene_gamescene: entered"), no HUD control the level logs (its
    buttons, "GameScene: button NAME at", and the counters drawn over it, "scene_gamescene: counter
    KIND part ... in panel ...") covers the board's frame ("GameScene: area board at")."""
    found, board, hud = [], {}, {}
    for visit, line in level_visits(lines):
        m = re.match(r"^GameScene: area board at " + num, line)
        if m:
            board[visit] = tuple(int(v) for v in m.groups())
            continue
        m = re.match(r"^GameScene: (button \S+) at " + num, line)
        if m:
            hud.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^scene_gamescene: counter (\S+) part \S+ at " + num + " in panel " + num, line)
        if m:
            hud.setdefault(visit, {})["counter " + m.group(1)] = tuple(int(v) for v in m.groups()[5:])
    for v, named in sorted(hud.items()):
        if v not in board:
            continue
        for name, r in sorted(named.items()):
            if overlaps(r, board[v]):
                found.append(f"level #{v}: {name} at {','.join(map(str, r))} covers the board's frame "
                             f"{','.join(map(str, board[v]))}")
    return found


def hurry_line_faults(lines, w, h):
    """In each visit of a level ("scene_gamescene: entered"), the finale's "Tap to hurry" as drawn
    (its band, "GameScene: hurry line on screen at x0,y0,x1,y1", and its text, "scene_gamescene:
    text hurry at ...") lies in the W x H window and on the board's frame ("GameScene: area board
    at"), and under none of the HUD's buttons ("GameScene: button NAME at"), counters
    ("scene_gamescene: counter KIND part ... in panel ...") and bands ("GameScene: area mount_up",
    "mount_down"). The last line of each counts. Nothing flies over it: a bonus flight of the
    finale (logged after "Board: goal reached") drawn over the HUD ("BoardFlights: bonus flight
    through x0,y0,x1,y1 over the HUD", the box of its path's key points) must not cross the band."""
    found, board, hud, line = [], {}, {}, {}
    finale, flights = set(), {}
    for visit, text in level_visits(lines):
        if text.startswith("Board: goal reached"):
            finale.add(visit)
            continue
        m = re.match(r"^BoardFlights: bonus flight through " + num + " over the HUD", text)
        if m and visit in finale:
            flights.setdefault(visit, []).append(tuple(int(v) for v in m.groups()))
            continue
        m = re.match(r"^GameScene: area (\S+) at " + num, text)
        if m:
            r = tuple(int(v) for v in m.groups()[1:])
            if m.group(1) == "board":
                board[visit] = r
            else:
                hud.setdefault(visit, {})["area " + m.group(1)] = r
            continue
        m = re.match(r"^GameScene: (button \S+) at " + num, text)
        if m:
            hud.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^scene_gamescene: counter (\S+) part \S+ at " + num + " in panel " + num, text)
        if m:
            hud.setdefault(visit, {})["counter " + m.group(1)] = tuple(int(v) for v in m.groups()[5:])
            continue
        m = re.match(r"^GameScene: hurry line on screen at " + num, text)
        if m:
            line.setdefault(visit, {})["band"] = tuple(int(v) for v in m.groups())
            continue
        m = re.match(r"^scene_gamescene: text hurry at " + num, text)
        if m:
            line.setdefault(visit, {})["text"] = tuple(int(v) for v in m.groups())
    for v, parts in sorted(line.items()):
        for part, r in sorted(parts.items()):
            where = f"level #{v}: the hurry line's {part} at {','.join(map(str, r))}"
            # Logged positions are rounded to whole pixels.
            if r[0] < -1 or r[1] < -1 or r[2] > w + 1 or r[3] > h + 1:
                found.append(f"{where} leaves the {w}x{h} window")
            b = board.get(v)
            if b and (r[0] < b[0] - 1 or r[1] < b[1] - 1 or r[2] > b[2] + 1 or r[3] > b[3] + 1):
                found.append(f"{where} leaves the board's frame {','.join(map(str, b))}")
            for name, c in sorted(hud.get(v, {}).items()):
                if overlaps(r, c):
                    found.append(f"{where} lies under {name} at {','.join(map(str, c))}")
            for f in flights.get(v, []):
                if overlaps(r, f):
                    found.append(f"{where} lies under a bonus flight through {','.join(map(str, f))}")
    return found


# ---- The HUD each time it comes to rest: at entry and after every resume ----

def hud_apart_after_resume(lines, w, h):
    """Each time a level comes in ("scene_gamescene: entered") or back from a pop-up over it
    ("scene_gamescene: resumed"), the HUD's controls as they then stand (its buttons, "GameScene:
    button NAME at", and the backs of the counters drawn over it, "scene_gamescene: counter KIND
    part ... in panel ...", the last line of each since the visit began) lie in the W x H window
    and apart from one another."""
    found, named = [], {}
    visit, resumes = 0, 0

    def check():
        if not named:
            return
        when = f"level #{visit} " + (f"after resume {resumes}" if resumes else "at entry")
        for name, r in sorted(named.items()):
            # Logged positions are rounded to whole pixels.
            if r[0] < -1 or r[1] < -1 or r[2] > w + 1 or r[3] > h + 1:
                found.append(f"{when}: {name} at {','.join(map(str, r))} leaves the {w}x{h} window")
        names = sorted(named)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                if overlaps(named[a], named[b]):
                    found.append(f"{when}: {a} at {','.join(map(str, named[a]))} overlaps {b} at "
                                 f"{','.join(map(str, named[b]))}")

    for entry, line in level_visits(lines):
        if entry != visit or line.startswith("scene_gamescene: resumed"):
            check()
            if entry != visit:
                visit, resumes, named = entry, 0, {}
            else:
                resumes += 1
            continue
        m = re.match(r"^GameScene: (button \S+) at " + num, line)
        if m:
            named[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^scene_gamescene: counter (\S+) part \S+ at " + num + " in panel " + num, line)
        if m:
            named["counter " + m.group(1)] = tuple(int(v) for v in m.groups()[5:])
    check()
    return found


def goal_columns_outside(lines, w, h):
    """The HUD's goal column ("SCENE: panel goal_column at ...", the alchemy board's) ends inside
    the W x H window; the last line in each visit of a scene counts."""
    columns = {}
    for line, visit in in_visits(lines):
        m = re.match(r"^(\S+): panel goal_column at " + num, line)
        if m:
            columns[visit(m.group(1))] = tuple(int(v) for v in m.groups()[1:])
    # Logged positions are rounded to whole pixels.
    return [f"{scene}: goal column at {','.join(map(str, r))} leaves the {w}x{h} window"
            for scene, r in sorted(columns.items()) if r[0] < -1 or r[1] < -1 or r[2] > w + 1 or r[3] > h + 1]


# ---- The level's intro centred over the board ----
# The intro's group (its heading, its goals' row and the fire character) stands over the board:
# their centres across lie within INTRO_SHARE of the board's width of the board's own (a few pixels
# the goals' row leaves, as its layout has).
INTRO_SHARE = 0.02


def intro_off_board(lines):
    """In each visit of a level ("scene_gamescene: entered"), the intro's heading as drawn
    ("scene_gamescene: text rect_ls_goal_header at ...") and the group as placed once it is in
    ("GameScene: intro heading at R goals at R character at X,Y board at R") against the board's
    frame (that line's board, else the last "GameScene: area board at ..." before it)."""
    found, board, pieces = [], {}, {}
    for visit, line in level_visits(lines):
        m = re.match(r"^GameScene: area board at " + num, line)
        if m:
            board[visit] = tuple(int(v) for v in m.groups())
            continue
        m = re.match(r"^scene_gamescene: text rect_ls_goal_header at " + num, line)
        if m:
            x0, _, x1, _ = (int(v) for v in m.groups())
            pieces.setdefault(visit, []).append(("heading", (x0 + x1) / 2, board.get(visit)))
            continue
        m = re.match(r"^GameScene: intro heading at " + num + " goals at " + num +
                     r" character at (-?\d+),(-?\d+) board at " + num, line)
        if m:
            v = [int(x) for x in m.groups()]
            b = tuple(v[10:14])
            board[visit] = b
            group = pieces.setdefault(visit, [])
            group.append(("placed heading", (v[0] + v[2]) / 2, b))
            if v[6] > v[4]:
                group.append(("goals", (v[4] + v[6]) / 2, b))
            group.append(("character", v[8], b))
    for v, group in sorted(pieces.items()):
        for name, centre, b in group:
            b = b or board.get(v)
            if not b:
                continue
            middle, room = (b[0] + b[2]) / 2, INTRO_SHARE * (b[2] - b[0])
            if abs(centre - middle) > max(room, 2):
                found.append(f"level #{v}: the intro's {name} centred at {centre:.0f}, the board's "
                             f"{','.join(map(str, b))} at {middle:.0f}: {centre - middle:+.0f} px across")
    return found


if hud_only:
    rests = sum(1 for line in lines if re.match(r"^scene_gamescene: (entered|resumed)$", line.rstrip("\n")))
    hud_faults = hud_apart_after_resume(lines, w, h)
    print(f"  {rests} HUD rests")
    for b in hud_faults:
        print("  " + b)
    if not rests:
        print("  no level entered or resumed")
    sys.exit(1 if hud_faults or not rests else 0)


# ---- The alchemy board's element names ----

def element_labels_overlapping(lines):
    """The names the alchemy board draws under its elements at rest ("SCENE: text label_... at ...
    in control ...": the base row's and the task's) keep clear of one another. The last line of
    each name in each visit of a scene counts."""
    found, boxes = [], {}
    for line, visit in in_visits(lines):
        m = re.match(r"^(\S+): text (label_\S+) at " + num + " in control ", line)
        if m:
            boxes.setdefault(visit(m.group(1)), {})[m.group(2)] = tuple(int(v) for v in m.groups()[2:])
    for scene, named in sorted(boxes.items()):
        names = sorted(named)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                if overlaps(named[a], named[b]):
                    found.append(f"{scene}: text {a} at {','.join(map(str, named[a]))} overlaps text {b} at "
                                 f"{','.join(map(str, named[b]))}")
    return found


def pills_overlapping(lines):
    """The boosters' badges as drawn ("GameScene: pill badgeN at x0,y0,x1,y1", each pill's pieces
    together) keep clear of one another; the last line of each in each visit of a level counts."""
    found, pills = [], {}
    for visit, line in level_visits(lines):
        m = re.match(r"^GameScene: pill (\S+) at " + num, line)
        if m:
            pills.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
    for v, named in sorted(pills.items()):
        names = sorted(named)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                if overlaps(named[a], named[b], 0):
                    found.append(f"level #{v}: pill {a} at {','.join(map(str, named[a]))} overlaps pill {b} at "
                                 f"{','.join(map(str, named[b]))}")
    return found


def badges_off_panel(lines):
    """Each booster badge's oval ("scene_gamescene: text badgeN at ... in control OVAL") lies on
    the action buttons' panel as drawn ("GameScene: panel actions at ..."); the last line of each
    counts."""
    panel, ovals = None, {}
    for line in lines:
        m = re.match(r"^GameScene: panel actions at " + num, line)
        if m:
            panel = tuple(int(v) for v in m.groups())
            continue
        m = re.match(r"^scene_gamescene: text (badge\d+) at .* in control " + num, line)
        if m:
            ovals[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
    if not panel:
        return []
    return [f"{name}'s oval {','.join(map(str, o))} leaves the action panel {','.join(map(str, panel))}"
            for name, o in sorted(ovals.items())
            if o[0] < panel[0] - 1 or o[1] < panel[1] - 1 or o[2] > panel[2] + 1 or o[3] > panel[3] + 1]


# ---- Texts on the pictures they stand on, and grown as the fitting rule grows them ----
# A text drawn on a picture (a title on its ribbon) logs where that picture shows ("SCENE: text
# NAME on shape SHAPE at x0,y0,x1,y1": the drawn quad cut to its visible pixels); its box lies in it.
# The fitting rule grows a text to its control's height unless the width stops it, or breaks it
# into lines: a text less than SMALL_SHARE of that height that leaves more than a fifth of the
# width free was not fitted there. A text held to a reference's size (" held" after its size: a
# count as large as "000", a clock as "00:00") is smaller by design, but not less than
# HELD_SMALL_SHARE of the height unless it takes half the width.
SMALL_SHARE = 0.5
# A text keeps a tenth of its height from the edges of the picture or panel it stands on.
EDGE_SHARE = 0.1
WIDTH_LIMITED_SHARE = 0.8
HELD_SMALL_SHARE = 0.3
HELD_WIDTH_SHARE = 0.5


def text_shapes(log_lines):
    """The last logged picture under each text in each visit of its scene: (SCENE#VISIT, NAME) ->
    (SHAPE, rectangle)."""
    shapes = {}
    for line, visit in in_visits(log_lines):
        m = re.match(r"^(\S+): text (\S+) on shape (\S+) at " + num, line)
        if m:
            shapes[(visit(m.group(1)), m.group(2))] = (m.group(3), [int(v) for v in m.groups()[3:]])
    return shapes


def texts_off_their_shapes(texts, shapes):
    found = []
    for key, (shape, (sx0, sy0, sx1, sy1)) in sorted(shapes.items()):
        if key not in texts:
            continue
        x0, y0, x1, y1 = texts[key][:4]
        # Logged positions are rounded to whole pixels.
        if x0 < sx0 - 1 or y0 < sy0 - 1 or x1 > sx1 + 1 or y1 > sy1 + 1:
            found.append(f"{key[0]}: text {key[1]} at {x0},{y0},{x1},{y1} leaves the picture {shape} it stands on, "
                         f"shown at {sx0},{sy0},{sx1},{sy1}")
            continue
        edge = min(x0 - sx0, y0 - sy0, sx1 - x1, sy1 - y1)
        if edge < EDGE_SHARE * (y1 - y0) - 1:
            found.append(f"{key[0]}: text {key[1]} at {x0},{y0},{x1},{y1} is {edge} px from the edge of the picture "
                         f"{shape} it stands on, shown at {sx0},{sy0},{sx1},{sy1}: less than a tenth of its height")
    return found


def texts_smaller_than_fitted(texts, held):
    found = []
    for key, v in sorted(texts.items()):
        x0, y0, x1, y1, cx0, cy0, cx1, cy1 = v
        if cy1 - cy0 <= 0 or cx1 - cx0 <= 0:
            continue
        tall, wide = (HELD_SMALL_SHARE, HELD_WIDTH_SHARE) if held.get(key) else (SMALL_SHARE, WIDTH_LIMITED_SHARE)
        if y1 - y0 < tall * (cy1 - cy0) and x1 - x0 < wide * (cx1 - cx0):
            found.append(f"{key[0]}: text {key[1]} is {y1 - y0} px tall by {x1 - x0} in its control "
                         f"{cx0},{cy0},{cx1},{cy1}: smaller than the fitting rule draws it")
    return found


# ---- One size for a tutorial's steps, prices at their captions' size, room inside panels ----

def entered_segments(log_lines):
    """The log cut at every "SCENE: entered" line: what one scene's showing logged."""
    segment = []
    for line in log_lines:
        if re.match(r"^\S+: entered$", line):
            if segment:
                yield segment
            segment = []
        else:
            segment.append(line)
    if segment:
        yield segment


def tutorial_sizes_differ(log_lines):
    """The steps of one tutorial ("tutorial: text panel at ... size S", logged once a step; a
    scene's entry starts another tutorial's lines) read at one size, give or take a pixel."""
    found = []
    for segment in entered_segments(log_lines):
        sizes = []
        for line in segment:
            m = re.match(r"^tutorial: text panel at .* size (\d+)(?: held)?$", line)
            if m:
                sizes.append(int(m.group(1)))
        if sizes and max(sizes) - min(sizes) > 1:
            found.append(f"tutorial: the steps of one panel read at sizes {', '.join(map(str, sizes))}")
    return found


def tutorial_text_under_character(log_lines):
    """A tutorial's text ("tutorial: text panel at x0,y0,x1,y1 ...", as drawn) stands clear of the
    characters ("tutorial: character body at x0,y0,x1,y1", each character whole, logged together
    when one has come to a place): a character drawn over the text hides its lines. The latest text
    and the latest characters in one scene's showing count, checked whenever either is logged; a
    frame logs its characters before its text box, panel and text, so characters just logged are
    checked once that frame's lines are through (against its text when it logged one)."""
    found = []

    def check(text, bodies):
        for body in bodies:
            if text and overlaps(text, body):
                msg = (f"tutorial: text at {','.join(map(str, text))} lies under the character at "
                       f"{','.join(map(str, body))}")
                if msg not in found:
                    found.append(msg)

    for segment in entered_segments(log_lines):
        text, bodies, after_body, pending = None, [], False, False
        for line in segment:
            m = re.match(r"^tutorial: character body at " + num + r"$", line)
            if m:
                if not after_body:
                    bodies = []
                bodies.append(tuple(int(v) for v in m.groups()))
                after_body, pending = True, True
                continue
            after_body = False
            m = re.match(r"^tutorial: text panel at " + num, line)
            if m:
                text = tuple(int(v) for v in m.groups())
                check(text, bodies)
                pending = False
            elif pending and not re.match(r"^tutorial: (text box|panel) at ", line):
                check(text, bodies)
                pending = False
        if pending:
            check(text, bodies)
    return found


# The tutorial's character speaks its panel's text: it stands by the panel, the gap between them
# no more than CHARACTER_GAP_SHARE of the character's height.
CHARACTER_GAP_SHARE = 1.0


def tutorial_character_apart(log_lines):
    """In one scene's showing, the tutorial's own character (the first "tutorial: character body
    at x0,y0,x1,y1" of a frame's characters) and its panel ("tutorial: panel at x0,y0,x1,y1") stand
    together. The latest of each count, checked whenever either is logged; a frame logs its
    characters before its text box and panel, so characters just logged are checked once that
    frame's lines are through."""
    found = []

    def check(body, panel):
        if not body or not panel:
            return
        gap = gap_between(body, panel)
        if gap > CHARACTER_GAP_SHARE * (body[3] - body[1]):
            msg = (f"tutorial: the character at {','.join(map(str, body))} stands {gap} px from its panel at "
                   f"{','.join(map(str, panel))}")
            if msg not in found:
                found.append(msg)

    for segment in entered_segments(log_lines):
        body, panel, after_body, pending = None, None, False, False
        for line in segment:
            m = re.match(r"^tutorial: character body at " + num + r"$", line)
            if m:
                if not after_body:
                    body = tuple(int(v) for v in m.groups())
                after_body, pending = True, True
                continue
            after_body = False
            m = re.match(r"^tutorial: panel at " + num + r"$", line)
            if m:
                panel = tuple(int(v) for v in m.groups())
                check(body, panel)
                pending = False
            elif pending and not re.match(r"^tutorial: text box at ", line):
                check(body, panel)
                pending = False
        if pending:
            check(body, panel)
    return found


# The pop-ups' titles read at one size: among the pop-ups whose title stands on a ribbon as wide
# as most ("SCENE: text rect_header on shape cmn_mount_ribbon at ...", its face, within
# TITLE_SHARE), each fits its title into a box ("SCENE: text rect_header at ... in control ...") as
# tall as most, give or take TITLE_SHARE (two pixels at least), once three such pop-ups have shown
# theirs. A pop-up with a ribbon of its own width (the shop's) is left out.
TITLE_SHARE = 0.06


def most(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def near(value, common):
    return abs(value - common) <= max(2, TITLE_SHARE * common)


def titles_of_another_size(log_lines):
    ribbons, boxes = {}, {}
    for line in log_lines:
        m = re.match(r"^(\S+): text rect_header on shape cmn_mount_ribbon at " + num, line)
        if m:
            ribbons[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^(\S+): text rect_header at " + num + " in control " + num, line)
        if m:
            boxes[m.group(1)] = tuple(int(v) for v in m.groups()[5:9])
    shown = [s for s in ribbons if s in boxes]
    if not shown:
        return []
    wide = most(ribbons[s][2] - ribbons[s][0] for s in shown)
    scenes = sorted(s for s in shown if near(ribbons[s][2] - ribbons[s][0], wide))
    if len(scenes) < 3:
        return []
    common = most(boxes[s][3] - boxes[s][1] for s in scenes)
    return [f"{s}: its title's box is {boxes[s][3] - boxes[s][1]} px tall, most pop-ups' {common}"
            for s in scenes if not near(boxes[s][3] - boxes[s][1], common)]


PRICE_SHARE = 0.5


def prices_below_captions(log_lines):
    """A price drawn on a button ("SCENE: text NAME at ... in control C size S", NAME holding
    "price", C inside the smallest logged button "SCENE: button NAME at ...") reads at least
    PRICE_SHARE of the size of that button's caption (the other texts whose controls lie in it).
    Buttons and texts are matched by place within one scene's showing: the scenes log them under
    different names."""
    found = []

    def inside(a, b):
        return a[0] >= b[0] - 1 and a[1] >= b[1] - 1 and a[2] <= b[2] + 1 and a[3] <= b[3] + 1

    for segment in entered_segments(log_lines):
        buttons, controls, sizes = {}, {}, {}
        for line in segment:
            m = re.match(r"^(\S+): button (\S+) at " + num, line)
            if m:
                buttons[(m.group(1), m.group(2))] = tuple(int(v) for v in m.groups()[2:])
                continue
            m = re.match(r"^(\S+): text (\S+) at " + num + " in control " + num + r" size (\d+)", line)
            if m:
                key = (m.group(1), m.group(2))
                controls[key] = tuple(int(v) for v in m.groups()[6:10])
                sizes[key] = int(m.group(11))
        for key, control in sorted(controls.items()):
            if "price" not in key[1]:
                continue
            holding = [b for b in buttons.items() if inside(control, b[1])]
            if not holding:
                continue
            (_, bname), b = min(holding, key=lambda item: (item[1][2] - item[1][0]) * (item[1][3] - item[1][1]))
            captions = [sizes[k] for k, c in controls.items() if k != key and "price" not in k[1] and inside(c, b)]
            if captions and sizes[key] < PRICE_SHARE * max(captions):
                found.append(f"{key[0]}: text {key[1]} is {sizes[key]} px beside its button {bname}'s caption of "
                             f"{max(captions)} px: less than half")
    return found


def texts_crowding_panels(log_lines):
    """The texts of a panel a scene logs as shown ("SCENE: shown at x0,y0,x1,y1", the notices'
    banner; "SCENE: text NAME at ...") keep EDGE_SHARE of their height from its edges and from one
    another."""
    found = []
    for segment in entered_segments(log_lines):
        panels, boxes = {}, {}
        for line in segment:
            m = re.match(r"^(\S+): shown at " + num, line)
            if m:
                panels[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
                continue
            m = re.match(r"^(\S+): text (\S+) at " + num + " in control ", line)
            if m:
                boxes.setdefault(m.group(1), {})[m.group(2)] = tuple(int(v) for v in m.groups()[2:])
        for scene, p in sorted(panels.items()):
            named = boxes.get(scene, {})
            for name, t in sorted(named.items()):
                room = EDGE_SHARE * (t[3] - t[1])
                edge = min(t[0] - p[0], t[1] - p[1], p[2] - t[2], p[3] - t[3])
                if edge < room:
                    found.append(f"{scene}: text {name} at {','.join(map(str, t))} is {edge} px from its panel's "
                                 f"edge {','.join(map(str, p))}, less than a tenth of its height")
            names = sorted(named)
            for i, a in enumerate(names):
                for b in names[i + 1:]:
                    ta, tb = named[a], named[b]
                    if ta[0] >= tb[2] or tb[0] >= ta[2]:
                        continue
                    gap = max(tb[1] - ta[3], ta[1] - tb[3])
                    room = EDGE_SHARE * max(ta[3] - ta[1], tb[3] - tb[1])
                    if gap < room:
                        found.append(f"{scene}: texts {a} and {b} are {gap} px apart in their panel, less than a "
                                     f"tenth of the taller one's height")
    return found


# ---- Texts and buttons on a pop-up's panel, off its rim ----
PANEL_TEXT_SHARE = 0.25
PANEL_BUTTON_SHARE = 0.1


def off_panel_faces(log_lines):
    """A pop-up that logs its panel's face ("SCENE: panel mount at x0,y0,x1,y1": the panel inside
    its rim) keeps the texts centred on it ("SCENE: text NAME at ...") a quarter of their height
    inside that face, and its buttons centred on it ("SCENE: button NAME at ...", all but the close
    button on the panel's corner) inside it but for a tenth of their height (a highlight's glow).
    The last line of each name in each visit of a scene counts."""
    found, faces, boxes, buttons = [], {}, {}, {}
    for line, visit in in_visits(log_lines):
        m = re.match(r"^(\S+): panel mount at " + num, line)
        if m:
            faces[visit(m.group(1))] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^(\S+): text (\S+) at " + num + " in control ", line)
        if m:
            boxes.setdefault(visit(m.group(1)), {})[m.group(2)] = tuple(int(v) for v in m.groups()[2:])
            continue
        m = re.match(r"^(\S+): button (.+?) at " + num, line)
        if m:
            buttons.setdefault(visit(m.group(1)), {})[m.group(2)] = tuple(int(v) for v in m.groups()[2:])

    def centred_on(r, f):
        cx, cy = (r[0] + r[2]) / 2, (r[1] + r[3]) / 2
        return f[0] <= cx <= f[2] and f[1] <= cy <= f[3]

    def room(r, f):
        return min(r[0] - f[0], r[1] - f[1], f[2] - r[2], f[3] - r[3])

    for scene, f in sorted(faces.items()):
        face = ",".join(map(str, f))
        for name, t in sorted(boxes.get(scene, {}).items()):
            if centred_on(t, f) and room(t, f) < PANEL_TEXT_SHARE * (t[3] - t[1]):
                found.append(f"{scene}: text {name} at {','.join(map(str, t))} is {room(t, f)} px from its panel's rim "
                             f"(face {face}), less than a quarter of its height")
        for name, b in sorted(buttons.get(scene, {}).items()):
            if name != "close" and centred_on(b, f) and room(b, f) < -PANEL_BUTTON_SHARE * (b[3] - b[1]):
                found.append(f"{scene}: button {name} at {','.join(map(str, b))} lies over its panel's rim (face {face})")
    return found


def goal_counts_on_rim(log_lines):
    """The counts over a level's goals ("scene_gamescene: text goalN at ...") stand on the goal
    column's face ("GameScene: panel goal_face at ...", the column inside its rim), a tenth of their
    height inside it; the last lines of each level's showing count."""
    found = []
    for segment in entered_segments(log_lines):
        face, counts = None, {}
        for line in segment:
            m = re.match(r"^GameScene: panel goal_face at " + num, line)
            if m:
                face = tuple(int(v) for v in m.groups())
                continue
            m = re.match(r"^scene_gamescene: text (goal\d+) at " + num + " in control ", line)
            if m:
                counts[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
        if not face:
            continue
        for name, t in sorted(counts.items()):
            cx, cy = (t[0] + t[2]) / 2, (t[1] + t[3]) / 2
            if not (face[0] <= cx <= face[2] and face[1] <= cy <= face[3]):
                found.append(f"level: text {name} at {','.join(map(str, t))} stands outside the goal column's face "
                             f"{','.join(map(str, face))}")
                continue
            edge = min(t[0] - face[0], t[1] - face[1], face[2] - t[2], face[3] - t[3])
            if edge < EDGE_SHARE * (t[3] - t[1]):
                found.append(f"level: text {name} at {','.join(map(str, t))} is {edge} px from the goal column's rim "
                             f"(face {','.join(map(str, face))}), less than a tenth of its height")
    return found



def goal_counts_over_marks(log_lines):
    """A goal's count ("scene_gamescene: text goalN at ...") keeps off the mark its own icon
    shows ("GameScene: goalN mark at ...", a daemon's tier in pips): a count over it hides it; the last
    lines of each level's showing count."""
    found = []
    for segment in entered_segments(log_lines):
        marks, counts = {}, {}
        for line in segment:
            m = re.match(r"^GameScene: (goal\d+) mark at " + num, line)
            if m:
                marks[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
                continue
            m = re.match(r"^scene_gamescene: text (goal\d+) at " + num + " in control ", line)
            if m:
                counts[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
        for name, t in sorted(counts.items()):
            mark = marks.get(name)
            if mark and t[0] < mark[2] and mark[0] < t[2] and t[1] < mark[3] and mark[1] < t[3]:
                found.append(f"level: text {name} at {','.join(map(str, t))} covers its icon's own digit at "
                             f"{','.join(map(str, mark))}")
    return found

# ---- The comics' captions whole in the window, a clock's hand off its digits ----
# A caption keeps CAPTION_MARGIN_SHARE of the window's width (and at least a tenth of its own height)
# from the window's edges.
CAPTION_MARGIN_SHARE = 0.02


def captions_outside_window(log_lines, w, h):
    """Each comics page shown ("comics: page N on screen") has its caption placed in that visit
    ("comics: text captionN at x0,y0,x1,y1 in control ..."), and each caption lies in the W x H
    window with a margin: a caption drawn into the picture and cut with it at the window's sides
    logs none."""
    found, captions, pages = [], {}, set()
    for line, visit in in_visits(log_lines):
        m = re.match(r"^comics: text caption(\d+) at " + num + " in control ", line)
        if m:
            captions[(visit("comics"), m.group(1))] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^comics: page (\d+) on screen", line)
        if m:
            pages.add((visit("comics"), m.group(1)))
    for scene, page in sorted(pages):
        if (scene, page) not in captions:
            found.append(f"{scene}: page {page} on screen without its caption placed")
    for (scene, page), r in sorted(captions.items()):
        room = max(CAPTION_MARGIN_SHARE * w, EDGE_SHARE * (r[3] - r[1]))
        edge = min(r[0], r[1], w - r[2], h - r[3])
        if edge < room - 1:
            found.append(f"{scene}: caption {page} at {','.join(map(str, r))} is {edge} px from the {w}x{h} window's "
                         f"edge, less than {room:.0f}")
    return found


def clock_hands_over_digits(log_lines):
    """In each visit of a level, a timed level's clock dial ("GameScene: clock dial at ...", the
    square its hand turns in) and the time's digits ("scene_gamescene: text rect_tp_text_moves at
    ...") keep apart: the hand never crosses the digits. The last line of each counts."""
    found, dials, digits = [], {}, {}
    for visit, line in level_visits(log_lines):
        m = re.match(r"^GameScene: clock dial at " + num, line)
        if m:
            dials[visit] = tuple(int(v) for v in m.groups())
            continue
        m = re.match(r"^scene_gamescene: text rect_tp_text_moves at " + num, line)
        if m:
            digits[visit] = tuple(int(v) for v in m.groups())
    for v, d in sorted(dials.items()):
        t = digits.get(v)
        if t and overlaps(d, t, 0):
            found.append(f"level #{v}: the clock's dial at {','.join(map(str, d))} lies over its digits at "
                         f"{','.join(map(str, t))}: the hand crosses them")
    return found


def counters_of_two_sizes(log_lines):
    """In each visit of a scene, the digits of its lives and diamonds counters ("SCENE: text
    counter_lives|counter_diamonds at ... size S", the last line of each) read at one size, give or
    take a pixel: four digits of diamonds no smaller than one of lives beside them."""
    found, sizes = [], {}
    for line, visit in in_visits(log_lines):
        m = re.match(r"^(\S+): text counter_(lives|diamonds) at .* size (\d+)(?: held)?$", line.rstrip("\n"))
        if m:
            sizes.setdefault(visit(m.group(1)), {})[m.group(2)] = int(m.group(3))
    for scene, kinds in sorted(sizes.items()):
        if len(kinds) == 2 and abs(kinds["lives"] - kinds["diamonds"]) > 1:
            found.append(f"{scene}: the lives read at {kinds['lives']} px, the diamonds at {kinds['diamonds']} px")
    return found


# Controls side by side keep at least CONTROL_GAP pixels between them: one a pixel or three from
# another reads as stuck to it (or drawn over it, as the logged rectangles round).
CONTROL_GAP = 4


def gap_between(a, b):
    """The pixels between two rectangles along the axis that parts them (negative when they overlap)."""
    return max(b[0] - a[2], a[0] - b[2], b[1] - a[3], a[1] - b[3])


def intro_goals_crowded(log_lines, w, h):
    """In each visit of a level, the level-start goals' backings ("GameScene: intro goal N at ...")
    lie in the W x H window at least CONTROL_GAP apart, and each goal's count ("scene_gamescene:
    text intro_goalN at ...") lies on its own backing: the goals read on backings of their own, not
    on the board and not over one another."""
    found, backs, counts = [], {}, {}
    for visit, line in level_visits(log_lines):
        m = re.match(r"^GameScene: intro goal (\d+) at " + num, line)
        if m:
            backs.setdefault(visit, {})[int(m.group(1))] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^scene_gamescene: text intro_goal(\d+) at " + num, line)
        if m:
            counts.setdefault(visit, {})[int(m.group(1))] = tuple(int(v) for v in m.groups()[1:])
    for v in sorted(set(backs) | set(counts)):
        named = backs.get(v, {})
        for n, t in sorted(counts.get(v, {}).items()):
            b = named.get(n)
            if not b:
                found.append(f"level #{v}: intro goal {n}'s count at {','.join(map(str, t))} has no backing of its own")
            elif t[0] < b[0] - 1 or t[1] < b[1] - 1 or t[2] > b[2] + 1 or t[3] > b[3] + 1:
                found.append(f"level #{v}: intro goal {n}'s count at {','.join(map(str, t))} leaves its backing "
                             f"{','.join(map(str, b))}")
        ns = sorted(named)
        for i, a in enumerate(ns):
            r = named[a]
            if r[0] < -1 or r[1] < -1 or r[2] > w + 1 or r[3] > h + 1:
                found.append(f"level #{v}: intro goal {a} at {','.join(map(str, r))} leaves the {w}x{h} window")
            for b in ns[i + 1:]:
                if gap_between(r, named[b]) < CONTROL_GAP:
                    found.append(f"level #{v}: intro goal {a} at {','.join(map(str, r))} is {gap_between(r, named[b])} px "
                                 f"from intro goal {b} at {','.join(map(str, named[b]))}")
    return found


# The alchemy board's action panel ("mount_down.png", 128 x 256): its rim ends 8 pixels in on every side.
PANEL_RIM_X, PANEL_RIM_Y = 8 / 128, 8 / 256


def pills_on_buttons_or_rims(log_lines):
    """On the alchemy board (a level that logs its action panel, "GameScene: panel actions at ..."),
    each booster's badge as drawn ("GameScene: pill badgeN at ...") stands CONTROL_GAP clear of every
    button of the level ("GameScene: button NAME at ...") and of the other badges, and CONTROL_GAP
    inside the panel's rim. The last line of each in each visit of a level counts."""
    found, panels = [], {}
    for visit, line in level_visits(log_lines):
        m = re.match(r"^GameScene: panel actions at " + num, line)
        if m:
            panels[visit] = tuple(int(v) for v in m.groups())
    pills, buttons = named_rects_by_visit(log_lines, "pill"), named_rects_by_visit(log_lines, "button")
    for v, p in sorted(panels.items()):
        rx, ry = (p[2] - p[0]) * PANEL_RIM_X, (p[3] - p[1]) * PANEL_RIM_Y
        face = (p[0] + rx, p[1] + ry, p[2] - rx, p[3] - ry)
        named = pills.get(v, {})
        names = sorted(named)
        for i, a in enumerate(names):
            r = named[a]
            edge = min(r[0] - face[0], r[1] - face[1], face[2] - r[2], face[3] - r[3])
            if edge < CONTROL_GAP - 1:
                found.append(f"level #{v}: pill {a} at {','.join(map(str, r))} is {edge:.0f} px inside the action panel's "
                             f"rim (face {','.join(f'{x:.0f}' for x in face)})")
            for name, b in sorted(buttons.get(v, {}).items()):
                if gap_between(r, b) < CONTROL_GAP:
                    found.append(f"level #{v}: pill {a} at {','.join(map(str, r))} is {gap_between(r, b)} px from button "
                                 f"{name} at {','.join(map(str, b))}")
            for b in names[i + 1:]:
                if gap_between(r, named[b]) < CONTROL_GAP:
                    found.append(f"level #{v}: pill {a} at {','.join(map(str, r))} is {gap_between(r, named[b])} px from "
                                 f"pill {b} at {','.join(map(str, named[b]))}")
    return found


# ---- A tutorial's panel clear of the HUD ----

def tutorial_panels_over_controls(log_lines):
    """In each visit of a level ("scene_gamescene: entered"), the tutorial's panel ("tutorial: panel
    at x0,y0,x1,y1", the picture as it stands, and the text on it, "tutorial: text panel at ...")
    covers none of the HUD's controls as they last stood in the visit: its buttons ("GameScene:
    button NAME at"), the backs of the counters over it ("scene_gamescene: counter KIND part ...
    in panel ..."), the goal column and the moves or time counter ("GameScene: panel goal_column
    at", "GameScene: panel moves_time at"). The panel keeps clear of what its step points at too,
    so no control is spared."""
    found, panels, controls = [], {}, {}
    for visit, line in level_visits(log_lines):
        m = re.match(r"^tutorial: (panel|text panel) at " + num, line)
        if m:
            panels.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^GameScene: (button \S+|panel goal_column|panel moves_time) at " + num, line)
        if m:
            controls.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^scene_gamescene: counter (\S+) part \S+ at " + num + " in panel " + num, line)
        if m:
            controls.setdefault(visit, {})["counter " + m.group(1)] = tuple(int(v) for v in m.groups()[5:])
    for v, named in sorted(panels.items()):
        for what, p in sorted(named.items()):
            for name, r in sorted(controls.get(v, {}).items()):
                if overlaps(p, r, 0):
                    found.append(f"level #{v}: the tutorial's {what} at {','.join(map(str, p))} covers {name} at "
                                 f"{','.join(map(str, r))}")
    return found


# ---- The pop-ups' titles at one size ----
# The titles on the pop-ups' ribbons ("SCENE: text rect_header on shape cmn_mount_ribbon at ..."),
# the last of each pop-up in the log, read at one size ("SCENE: text rect_header at B in control C
# size S"), give or take TITLE_SIZE_SLACK pixels: the size most of them take where their box leaves
# room across. A title that fills its control's width (TITLE_FILLED_SHARE of it) was shrunk to fit
# and may read smaller, never larger.
TITLE_SIZE_SLACK = 1
TITLE_FILLED_SHARE = 0.95


def title_sizes_differ(log_lines):
    ribbons, titles = set(), {}
    for line in log_lines:
        m = re.match(r"^(\S+): text rect_header on shape cmn_mount_ribbon at ", line)
        if m:
            ribbons.add(m.group(1))
            continue
        m = re.match(r"^(\S+): text rect_header at " + num + " in control " + num + r" size (\d+)", line)
        if m:
            v = [int(x) for x in m.groups()[1:]]
            titles[m.group(1)] = (v[:4], v[4:8], v[8])
    shown = {s: titles[s] for s in ribbons if s in titles}
    if len(shown) < 2:
        return []

    def filled(t):
        box, control, _ = t
        return box[2] - box[0] >= TITLE_FILLED_SHARE * (control[2] - control[0])

    roomy = [t[2] for t in shown.values() if not filled(t)]
    if not roomy:
        return []
    common = most(roomy)
    found = []
    for scene, t in sorted(shown.items()):
        size = t[2]
        if size > common + TITLE_SIZE_SLACK or (size < common - TITLE_SIZE_SLACK and not filled(t)):
            found.append(f"{scene}: its title reads at {size} px, the pop-ups' titles at {common} px"
                         + ("" if filled(t) else f" (its box {t[0][2] - t[0][0]} px wide in a control "
                                                 f"{t[1][2] - t[1][0]} px wide)"))
    return found


# ---- Controls apart by a margin ----
# The controls of a scene's visit (its buttons, "SCENE: button NAME at ...", the bar's buttons and
# counters, "SCENE: resource button|counter NAME at ...", the backs of the counters it draws, "SCENE:
# counter KIND part ... in panel ...", and the face of its title's ribbon, "SCENE: text rect_header
# on shape cmn_mount_ribbon at ...") keep CONTROL_GAP pixels from one another, but for a bar button
# and the counter it sits on. A scene logs under its own name and its class's ("scene_boosterinfo",
# "BoosterInfoScene"): both are one scene; a visit begins with "SCENE: entered".
SCENE_ALIASES = {"addmoney": "shop"}


def scene_family(name):
    n = name.lower()
    if n.startswith("scene_"):
        n = n[len("scene_"):]
    if n.endswith("scene") and len(n) > len("scene"):
        n = n[:-len("scene")]
    return SCENE_ALIASES.get(n, n)


def controls_crowded(log_lines):
    found, visits, controls = [], {}, {}
    counter_kind = {"add_life": "lives"}
    for line in log_lines:
        m = re.match(r"^(\S+): entered$", line.rstrip("\n"))
        if m:
            family = scene_family(m.group(1))
            visits[family] = visits.get(family, 0) + 1
            continue
        m = re.match(r"^(\S+): (button \S+|resource (?:button|counter) \S+) at " + num, line)
        name, r = None, None
        if m:
            name, r = m.group(2), tuple(int(v) for v in m.groups()[2:])
        else:
            m = re.match(r"^(\S+): counter (\S+) part \S+ at " + num + " in panel " + num, line)
            if m:
                name, r = "counter " + m.group(2), tuple(int(v) for v in m.groups()[6:])
            else:
                m = re.match(r"^(\S+): text rect_header on shape (\S+) at " + num, line)
                if m:
                    name, r = "title ribbon " + m.group(2), tuple(int(v) for v in m.groups()[2:])
        if not name:
            continue
        family = scene_family(m.group(1))
        controls.setdefault((family, visits.get(family, 0)), {})[name] = r

    def kind(name):
        # The counter a bar's part belongs to: its button, its counter and the counter's back are one.
        parts = name.split()
        if parts[0] == "resource" or parts[0] == "counter":
            return counter_kind.get(parts[-1], parts[-1])
        return None

    for (family, visit), named in sorted(controls.items()):
        # A counter logged as the bar's button, its counter and its back at one place is one control.
        seen, names = set(), []
        for name in sorted(named):
            if kind(name) and (kind(name), named[name]) in seen:
                continue
            seen.add((kind(name), named[name]))
            names.append(name)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                if kind(a) and kind(a) == kind(b):
                    continue
                ra, rb = named[a], named[b]
                gap = gap_between(ra, rb)
                if gap < CONTROL_GAP:
                    what = "overlaps" if gap < 0 else f"is {gap} px from"
                    found.append(f"{family} #{visit}: {a} at {','.join(map(str, ra))} {what} {b} at "
                                 f"{','.join(map(str, rb))}: less than {CONTROL_GAP} px apart")
    return found


# ---- Pop-ups and the map: off the panels' rims, off the window's edge, off the stars, one close size ----

def family_visits(log_lines):
    """Each line but a scene's "SCENE: entered", with the scene family it names and the number of
    that family's visit it falls in (a scene logs under its own name and its class's)."""
    visits = {}
    for line in log_lines:
        line = line.rstrip("\n")
        m = re.match(r"^(\S+): entered$", line)
        if m:
            family = scene_family(m.group(1))
            visits[family] = visits.get(family, 0) + 1
            continue
        m = re.match(r"^(\S+): ", line)
        if m:
            family = scene_family(m.group(1))
            yield family, visits.get(family, 0), line


def controls_on_panel_rims(log_lines):
    """In each visit of a pop-up that logs its panel's face ("SCENE: panel mount at x0,y0,x1,y1",
    the panel inside its rim), its buttons ("SCENE: button NAME at ...", but the close button on
    the panel's corner) and the pieces drawn on it ("SCENE: piece NAME at ...", a price's diamond)
    that reach onto the face lie CONTROL_GAP inside it: none stands on the rim or crosses it. The
    last line of each counts."""
    found, faces, items = [], {}, {}
    for family, visit, line in family_visits(log_lines):
        m = re.match(r"^\S+: panel mount at " + num, line)
        if m:
            faces[(family, visit)] = tuple(int(v) for v in m.groups())
            continue
        m = re.match(r"^\S+: ((?:button|piece) \S+) at " + num, line)
        if m and m.group(1) != "button close":
            items.setdefault((family, visit), {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
    for key, f in sorted(faces.items()):
        for name, r in sorted(items.get(key, {}).items()):
            if not overlaps(r, f, 0):
                continue
            # Logged positions are rounded to whole pixels.
            room = min(r[0] - f[0], r[1] - f[1], f[2] - r[2], f[3] - r[3])
            if room < CONTROL_GAP - 1:
                what = "crosses" if room < 0 else f"is {room} px inside"
                found.append(f"{key[0]} #{key[1]}: {name} at {','.join(map(str, r))} {what} its panel's rim "
                             f"(face {','.join(map(str, f))})")
    return found


# A strip along a window's side keeps as much room from that side as from the window's edges at its
# ends, STRIP_SIDE_SHARE of it at least (and CONTROL_GAP).
STRIP_SIDE_SHARE = 0.5


def strips_at_window_edge(log_lines, w, h):
    """A strip a scene logs ("SCENE: strip NAME at x0,y0,x1,y1", the players' strip beside the
    booster choice and the level's end) lies in the W x H window, and the window's edge it stands
    along (the nearer of the two by its long sides) is no closer to it than STRIP_SIDE_SHARE of the
    room at its ends. The last line of each in each visit counts."""
    found, strips = [], {}
    for family, visit, line in family_visits(log_lines):
        m = re.match(r"^\S+: strip (\S+) at " + num, line)
        if m:
            strips[(family, visit, m.group(1))] = tuple(int(v) for v in m.groups()[1:])
    for (family, visit, name), r in sorted(strips.items()):
        left, top, right, bottom = r[0], r[1], w - r[2], h - r[3]
        where = f"{family} #{visit}: strip {name} at {','.join(map(str, r))}"
        # Logged positions are rounded to whole pixels.
        if min(left, top, right, bottom) < -1:
            found.append(f"{where} leaves the {w}x{h} window")
            continue
        side, ends = (min(left, right), min(top, bottom)) if r[3] - r[1] >= r[2] - r[0] else \
            (min(top, bottom), min(left, right))
        least = max(CONTROL_GAP, STRIP_SIDE_SHARE * ends)
        if side < least - 1:
            found.append(f"{where} is {side} px from the window's edge along it, {ends} px at its ends")
    return found


def markers_over_stars(log_lines):
    """In each visit of the map, the avatars' rings as they rest ("MapScene: avatar WHO ring at
    x0,y0,x1,y1": the player's marker and the friends') keep CONTROL_GAP clear of the stars over
    every mount ("MapScene: stars LEVEL at ...") and of the mounts ("MapScene: mount LEVEL at
    ..."): a marker never hides a level's stars, nor a level. The last line of each counts."""
    found, rings, marks = [], {}, {}
    for family, visit, line in family_visits(log_lines):
        m = re.match(r"^MapScene: avatar (\S+) ring at " + num, line)
        if m:
            rings.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^MapScene: (stars|mount) (\S+) at " + num, line)
        if m:
            what = "the stars of " if m.group(1) == "stars" else "the mount of "
            marks.setdefault(visit, {})[what + m.group(2)] = tuple(int(v) for v in m.groups()[2:])
    for visit, named in sorted(rings.items()):
        for who, r in sorted(named.items()):
            for mark, s in sorted(marks.get(visit, {}).items()):
                # Logged positions are rounded to whole pixels.
                if gap_between(r, s) < CONTROL_GAP - 1:
                    found.append(f"map #{visit}: avatar {who}'s ring at {','.join(map(str, r))} lies over {mark} "
                                 f"at {','.join(map(str, s))}")
    return found


# Close buttons of one window shape are one size, give or take CLOSE_SIZE_SLACK pixels (rounding).
CLOSE_SIZE_SLACK = 2


def close_buttons_of_sizes(log_lines):
    """The pop-ups' close buttons ("SCENE: button close at x0,y0,x1,y1", the last of each scene in
    the log: one game run at one window shape) are one size: each as wide and as tall as most."""
    sizes = {}
    for family, _, line in family_visits(log_lines):
        m = re.match(r"^\S+: button close at " + num, line)
        if m:
            v = [int(x) for x in m.groups()]
            sizes[family] = (v[2] - v[0], v[3] - v[1])
    if len(sizes) < 2:
        return []
    common = (most(s[0] for s in sizes.values()), most(s[1] for s in sizes.values()))
    return [f"{family}: its close button is {s[0]}x{s[1]} px, most pop-ups' {common[0]}x{common[1]}"
            for family, s in sorted(sizes.items())
            if abs(s[0] - common[0]) > CLOSE_SIZE_SLACK or abs(s[1] - common[1]) > CLOSE_SIZE_SLACK]
# ---- The alchemy board's countdowns under their buttons ----
# On the alchemy board (a level that logs its action panel, "GameScene: panel actions at ..."),
# each booster's badge as drawn ("GameScene: pill badgeN at ...") stands centred under its button
# ("GameScene: button boosterN at ..."), within PILL_CENTRE_SLACK pixels across (both logged in
# whole pixels). The last line of each in each visit of a level counts.
PILL_CENTRE_SLACK = 1


def pills_off_their_buttons(log_lines):
    found = []
    alchemy = {visit for visit, line in level_visits(log_lines) if line.startswith("GameScene: panel actions at ")}
    pills, buttons = named_rects_by_visit(log_lines, "pill"), named_rects_by_visit(log_lines, "button")
    for v in sorted(alchemy):
        for name, p in sorted(pills.get(v, {}).items()):
            if not re.fullmatch(r"badge\d+", name):
                continue
            booster = name[len("badge"):]
            b = buttons.get(v, {}).get("booster" + booster)
            if not b:
                continue
            off = (p[0] + p[2]) / 2 - (b[0] + b[2]) / 2
            if abs(off) > PILL_CENTRE_SLACK:
                found.append(f"level #{v}: pill badge{booster} at {','.join(map(str, p))} stands {off:+.1f} px off the "
                             f"middle of its button booster{booster} at {','.join(map(str, b))}")
    return found


# ---- The pop-ups' titles at the window's title size ----
# A pop-up's title ("SCENE: text rect_header at ... size S", the last of each scene) reads no
# larger than the pop-ups' title size for the window: a "0" POPUP_TITLE_SHARE of its smaller side
# tall (the game's PopupTitleSize), give or take TITLE_SIZE_SLACK pixels.
POPUP_TITLE_SHARE = 0.039


def titles_above_popup_size(log_lines, w, h):
    titles = {}
    for line in log_lines:
        m = re.match(r"^(\S+): text rect_header at " + num + " in control " + num + r" size (\d+)", line)
        if m:
            titles[m.group(1)] = int(m.group(10))
    size = round(POPUP_TITLE_SHARE * min(w, h))
    return [f"{scene}: its title reads at {s} px, above the pop-ups' title size of {size} px at {w}x{h}"
            for scene, s in sorted(titles.items()) if s > size + TITLE_SIZE_SLACK]
# ---- A level's controls off the booster column's rim and off one another ----
# The booster column ("GameScene: area mount_down at ...", the panel the action buttons stand on
# as drawn) is "mount_down.png" (128 x 256), its rim 8 pixels in on every side as the alchemy
# panel's. A counter stands either off the column or on its face, CONTROL_GAP inside the rim; and
# COUNTER_BUTTON_SHARE of its height from every button (the ring a tutorial lights around one
# included, "GameScene: tutorial light at ...").
COUNTER_BUTTON_SHARE = 0.2


def column_face(c):
    rx, ry = (c[2] - c[0]) * PANEL_RIM_X, (c[3] - c[1]) * PANEL_RIM_Y
    return (c[0] + rx, c[1] + ry, c[2] - rx, c[3] - ry)


def level_hud_parts(log_lines):
    """Per visit of a level, the last place of its booster column, its buttons, the tutorial's light
    and panels, and the backs of the counters over it."""
    column, buttons, lights, panels, counters = {}, {}, {}, {}, {}
    for visit, line in level_visits(log_lines):
        m = re.match(r"^GameScene: area mount_down at " + num, line)
        if m:
            column[visit] = tuple(int(v) for v in m.groups())
            continue
        m = re.match(r"^GameScene: button (\S+) at " + num, line)
        if m:
            buttons.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^GameScene: tutorial light at " + num, line)
        if m:
            lights[visit] = tuple(int(v) for v in m.groups())
            continue
        m = re.match(r"^tutorial: (panel|text panel) at " + num, line)
        if m:
            panels.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            continue
        m = re.match(r"^scene_gamescene: counter (\S+) part \S+ at " + num + " in panel " + num, line)
        if m:
            counters.setdefault(visit, {})[m.group(1)] = tuple(int(v) for v in m.groups()[5:])
    return column, buttons, lights, panels, counters


def counters_on_column_rim(log_lines):
    """In each visit of a level, each counter's back stands off the booster column or on its face
    (CONTROL_GAP inside the rim), and COUNTER_BUTTON_SHARE of its height from every button of the
    level and from the ring a tutorial lights."""
    found = []
    column, buttons, lights, _, counters = level_hud_parts(log_lines)
    fmt = lambda r: ",".join(f"{x:.0f}" for x in r)
    for v, named in sorted(counters.items()):
        c = column.get(v)
        for kind, r in sorted(named.items()):
            if c and gap_between(r, c) < CONTROL_GAP:
                f = column_face(c)
                inside = min(r[0] - f[0], r[1] - f[1], f[2] - r[2], f[3] - r[3])
                if inside < CONTROL_GAP - 1:
                    found.append(f"level #{v}: counter {kind} at {fmt(r)} lies on the booster column's rim "
                                 f"(column {fmt(c)}, face {fmt(f)})")
            room = COUNTER_BUTTON_SHARE * (r[3] - r[1])
            near = dict(buttons.get(v, {}))
            if v in lights:
                near["tutorial light"] = lights[v]
            for name, b in sorted(near.items()):
                gap = gap_between(r, b)
                if gap < room:
                    what = "overlaps" if gap < 0 else f"is {gap} px from"
                    found.append(f"level #{v}: counter {kind} at {fmt(r)} {what} {name} at {fmt(b)}: less than "
                                 f"{room:.0f} px apart")
    return found


ALCHEMY_LINE = r"^GameScene: (panel actions|goal label\d+|alchemy) "


def tutorial_panels_over_column(log_lines):
    """In each visit of a match-3 level, the tutorial's panel and its text ("tutorial: panel at",
    "tutorial: text panel at") keep off the booster column ("GameScene: area mount_down at"), its
    rim included. The alchemy board's panel of actions (a level logging ALCHEMY_LINE) has its own."""
    found = []
    column, _, _, panels, _ = level_hud_parts(log_lines)
    alchemy = {v for v, line in level_visits(log_lines) if re.match(ALCHEMY_LINE, line)}
    for v, named in sorted(panels.items()):
        c = column.get(v)
        if not c or v in alchemy:
            continue
        for what, p in sorted(named.items()):
            if overlaps(p, c, 0):
                found.append(f"level #{v}: the tutorial's {what} at {','.join(map(str, p))} lies over the booster "
                             f"column at {','.join(map(str, c))}")
    return found


# ---- One size for the counts of one goal panel, and for a comic's captions ----
SIZE_SLACK = 1


def goal_counts_of_sizes(log_lines):
    """In each scene's showing (cut at "SCENE: entered"), the counts of one goal panel (the HUD's,
    "SCENE: text goalN at ... size S", or the intro's, "text intro_goalN") read at one size, give or
    take SIZE_SLACK: a long number shrinks every count of its panel, never itself alone. The alchemy
    board's goals are names, each fitted alone: a level that logs its board ("GameScene: panel
    actions", "GameScene: goal labelN", "GameScene: alchemy ...") is left out."""
    found = []
    for segment in entered_segments(log_lines):
        alchemy = any(re.match(ALCHEMY_LINE, line) for line in segment)
        sizes = {}
        for line in segment:
            m = re.match(r"^(\S+): text ((?:intro_)?goal)(\d+) at .* size (\d+)(?: held)?$", line.rstrip("\n"))
            if m and not (alchemy and m.group(1) == "scene_gamescene"):
                sizes.setdefault((m.group(1), m.group(2)), {})[m.group(3)] = int(m.group(4))
        for (scene, panel), named in sorted(sizes.items()):
            if max(named.values()) - min(named.values()) > SIZE_SLACK:
                listed = ", ".join(f"{panel}{n} {s} px" for n, s in sorted(named.items()))
                found.append(f"{scene}: the counts of one goal panel read at different sizes: {listed}")
    return found


def caption_sizes_differ(log_lines):
    """The captions of one comic ("comics: text captionN at ... size S", each visit of the comics)
    read at one size, give or take SIZE_SLACK."""
    found, sizes = [], {}
    for line, visit in in_visits(log_lines):
        m = re.match(r"^comics: text caption(\d+) at .* size (\d+)(?: held)?$", line.rstrip("\n"))
        if m:
            sizes.setdefault(visit("comics"), {})[m.group(1)] = int(m.group(2))
    for scene, named in sorted(sizes.items()):
        if max(named.values()) - min(named.values()) > SIZE_SLACK:
            listed = ", ".join(f"caption {n} {s} px" for n, s in sorted(named.items(), key=lambda i: int(i[0])))
            found.append(f"{scene}: the captions of one comic read at different sizes: {listed}")
    return found


shapes = text_shapes(lines)
bad += texts_off_their_shapes(texts, shapes)
bad += texts_smaller_than_fitted(texts, held)
if not one:
    bad += element_labels_overlapping(lines)
    bad += badges_off_panel(lines)
    bad += pills_overlapping(lines)
    bad += counter_parts_outside(lines)
    bad += hud_over_board(lines)
    bad += hurry_line_faults(lines, w, h)
    bad += counters_apart(lines, w, h)
    bad += shown_whole_covered(lines)
    bad += hud_apart_after_resume(lines, w, h)
    bad += intro_off_board(lines)
    bad += goal_columns_outside(lines, w, h)
    bad += tutorial_sizes_differ(lines)
    bad += tutorial_text_under_character(lines)
    bad += tutorial_character_apart(lines)
    bad += prices_below_captions(lines)
    bad += titles_of_another_size(lines)
    bad += texts_crowding_panels(lines)
    bad += off_panel_faces(lines)
    bad += goal_counts_on_rim(lines)
    bad += goal_counts_over_marks(lines)
    bad += captions_outside_window(lines, w, h)
    bad += clock_hands_over_digits(lines)
    bad += counters_of_two_sizes(lines)
    bad += intro_goals_crowded(lines, w, h)
    bad += pills_on_buttons_or_rims(lines)
    bad += tutorial_panels_over_controls(lines)
    bad += title_sizes_differ(lines)
    bad += controls_crowded(lines)
    bad += controls_on_panel_rims(lines)
    bad += strips_at_window_edge(lines, w, h)
    bad += markers_over_stars(lines)
    bad += close_buttons_of_sizes(lines)
    bad += pills_off_their_buttons(lines)
    bad += titles_above_popup_size(lines, w, h)
    bad += counters_on_column_rim(lines)
    bad += tutorial_panels_over_column(lines)
    bad += goal_counts_of_sizes(lines)
    bad += caption_sizes_differ(lines)
if one:
    if count < 2:
        bad.append(f"only {count} rectangles logged")
else:
    print(f"  {len(texts)} texts, {count} buttons and counters in {len(rects)} scenes")
    if not texts:
        bad.append("no text placement logged")
bad += stack_faults
for b in bad:
    print("  " + b)
sys.exit(1 if bad else 0)
