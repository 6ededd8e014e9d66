#!/usr/bin/env python3
"""Fails when the includes of src/ go round in a circle.

Two levels are checked:
  modules  a header and its source file are one module (src/framework/wnd.h and
           wnd.cpp are "framework/wnd"); no module may reach itself again through
           the quoted includes of its files. The two login windows are one module
           here: the page window is made by the skin window and, by design, drives
           its owner's move flag (CLoginActiveDlg::m_pOwner is a CLoginDlg*).
  areas    the folders of src/ (framework, skin, browser, dialogs, login, game, app, ...),
           each an area of its own: the login and game windows reach the application
           only through the interfaces they declare (CLoginServices, CGameSession).
The tests of an area (tests/windows/<area>, beside src) may include only that area
and the areas it includes itself, so the framework's tests stay on the framework. The
login and game windows' tests also run them under the real application object (the one
that implements the interfaces they call), so theirs may reach the application too.

Usage: include-graph.py [SRC_DIR]       check the tree (default: src beside this tool)
       include-graph.py --self-test     check that the checker finds planted circles
Prints every circle found and exits 1 when there is one.
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")

# Areas that count as one in the area check: none.
AREA_GROUPS: dict = {}

# Areas the tests of an area may reach besides its own reach.
TEST_EXTRA_AREAS = {"login": {"app"}, "game": {"app"}}

# Modules that count as one in the module check.
MODULE_GROUPS = {"login/login_dlg": "login/login windows", "login/login_active_dlg": "login/login windows"}

PENDING_MODULES: set = set()


def module_of(path):
    module = os.path.splitext(path)[0].replace(os.sep, "/")
    return MODULE_GROUPS.get(module, module)


def area_of(module):
    area = module.split("/", 1)[0] if "/" in module else module
    return AREA_GROUPS.get(area, area)


def read_graph(src):
    """Module -> set of modules its files include (only includes that name a file under src)."""
    files = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                files[os.path.relpath(path, src).replace(os.sep, "/")] = path
    graph = {}
    for rel, path in files.items():
        module = module_of(rel)
        targets = graph.setdefault(module, set())
        with open(path, encoding="utf-8", errors="replace") as f:
            for included in INCLUDE.findall(f.read()):
                if included in files and module_of(included) != module:
                    targets.add(module_of(included))
    return graph


def circles(graph):
    """The strongly connected components with more than one member (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def one_path(graph, members):
    """A readable circle through the component: a -> b -> ... -> a."""
    inside = set(members)
    start = members[0]
    path, seen = [start], {start}
    while True:
        nexts = sorted(n for n in graph.get(path[-1], ()) if n in inside)
        if start in nexts and len(path) > 1:
            return path + [start]
        unseen = [n for n in nexts if n not in seen]
        if not unseen:
            return path + [start]
        path.append(unseen[0])
        seen.add(unseen[0])


def check(src):
    graph = read_graph(src)
    failures = []
    for members in circles(graph):
        if set(members) <= PENDING_MODULES:
            print("pending (known, being removed): " + " -> ".join(one_path(graph, members)))
            continue
        failures.append("module circle: " + " -> ".join(one_path(graph, members)))
    areas = {}
    for module, targets in graph.items():
        edges = areas.setdefault(area_of(module), set())
        edges.update(area_of(t) for t in targets if area_of(t) != area_of(module))
    for members in circles(areas):
        failures.append("area circle: " + " -> ".join(one_path(areas, members)))
    failures += test_area_failures(src, areas)
    for failure in failures:
        print(failure)
    if not failures:
        print(f"no include circles among {len(graph)} modules in {len(areas)} areas")
    return 1 if failures else 0


def reachable(areas, start):
    seen, todo = {start}, [start]
    while todo:
        for nxt in areas.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def test_area_failures(src, areas):
    tests = os.path.join(src, "..", "tests", "windows")
    failures = []
    if not os.path.isdir(tests):
        return failures
    src_areas = {name for name in os.listdir(src) if os.path.isdir(os.path.join(src, name))}
    for name in sorted(os.listdir(tests)):
        if name not in src_areas:
            continue
        allowed = set()
        for start in {area_of(name)} | TEST_EXTRA_AREAS.get(name, set()):
            allowed |= reachable(areas, start)
        for folder, _, names in os.walk(os.path.join(tests, name)):
            for file in sorted(n for n in names if n.endswith(SOURCE_SUFFIXES)):
                with open(os.path.join(folder, file), encoding="utf-8", errors="replace") as f:
                    for included in INCLUDE.findall(f.read()):
                        top = included.split("/", 1)[0]
                        if "/" in included and top in src_areas and area_of(top) not in allowed:
                            failures.append(f"tests/windows/{name}/{file} reaches above its area: {included}")
    return failures


def self_test():
    cases = [
        ("clean", {"a/x.h": "", "a/x.cpp": '#include "a/x.h"\n#include "b/y.h"', "b/y.h": ""}, 0),
        ("header and source of two modules", {
            "a/x.h": "", "a/x.cpp": '#include "a/y.h"', "a/y.h": "", "a/y.cpp": '#include "a/x.h"'}, 1),
        ("two areas", {"a/x.h": '#include "b/y.h"', "b/y.h": "", "b/z.cpp": '#include "a/x.h"'}, 1),
    ]
    bad = 0
    for name, tree, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in tree.items():
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(text + "\n")
            print(f"-- {name}")
            if check(root) != expected:
                print(f"self-test '{name}': expected exit {expected}")
                bad = 1
    return bad


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else default))
