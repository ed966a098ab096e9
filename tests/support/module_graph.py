#!/usr/bin/env python3
"""Reads the built libraries' symbols and the game libraries' includes, and
checks the module graph.

Every symbol a library takes must come from a library it links (directly or
through the libraries those link), from a system library it names, or from the
C and C++ runtime. Every header a game library includes from another room must
be of a library it links: an inline function or a field read leaves no symbol.
No two libraries may need each other, by symbol, by header or as declared, and
no two objects of one library either. Prints the graph it read.

Usage: module_graph.py MODULES          (the build's modules.txt)
       module_graph.py --self-test      (planted faults must be found)
"""
import collections
import os
import re
import subprocess
import sys

# What each system library a target may link is called at run time.
SYSTEM_SONAMES = {
    "SDL2::SDL2": ["libSDL2-2.0.so.0"],
    "OpenGL::OpenGL": ["libOpenGL.so.0"],
    "X11::X11": ["libX11.so.6"],
    "X11::Xss": ["libXss.so.1"],
    "PkgConfig::WaylandClient": ["libwayland-client.so.0"],
    "PNG::PNG": ["libpng16.so.16"],
    "ZLIB::ZLIB": ["libz.so.1"],
    "Freetype::Freetype": ["libfreetype.so.6"],
    "tomlplusplus::tomlplusplus": ["libtomlplusplus.so.3"],
    "PkgConfig::EBUR128": ["libebur128.so.1"],
    "Threads::Threads": [],  # in the C library since glibc 2.34
}
RUNTIME_SONAMES = ["libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1"]
# Defined by the linker, the start files or the static part of the C library.
LINKER_SYMBOLS = {"_GLOBAL_OFFSET_TABLE_", "__dso_handle", "_DYNAMIC", "__TMC_END__",
                  "atexit"}


def sonames_on_disk():
    out = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True).stdout
    paths = {}
    for line in out.splitlines():
        line = line.strip()
        if "=>" not in line or "x86-64" not in line and "64" not in line.split("(")[1]:
            continue
        name = line.split()[0]
        paths.setdefault(name, line.split("=>")[1].strip())
    return paths


def exported(soname, paths):
    path = paths.get(soname)
    if not path or not os.path.exists(path):
        return set()
    out = subprocess.run(["nm", "-D", "--defined-only", "-P", path],
                         capture_output=True, text=True).stdout
    return {line.split()[0].split("@")[0] for line in out.splitlines() if line.strip()}


def read_archive(path):
    """{object: (defined symbols, undefined symbols)} of one static library."""
    out = subprocess.run(["nm", "-A", "-P", path], capture_output=True, text=True, check=True).stdout
    objects = collections.defaultdict(lambda: (set(), set()))
    for line in out.splitlines():
        head, _, rest = line.partition(": ")
        obj = head[head.index("[") + 1:-1] if "[" in head else head
        fields = rest.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            objects[obj][1].add(name)
        elif kind in "TDBRVWCGSiu":  # defined and seen by other objects
            objects[obj][0].add(name)
    return objects


def cycles(edges):
    """Strongly connected components with more than one member."""
    index, low, stack, on, found, counter = {}, {}, [], set(), [], [0]
    nodes = set(edges) | {b for v in edges.values() for b in v}

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                found.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return found


def read_includes(folder, rooms):
    """{file: {room library it includes a header of}} of one game folder;
    rooms maps a folder of src/ to its library."""
    found = {}
    include = re.compile(r'^\s*#\s*include\s*"([^/"]+)/')
    for name in sorted(os.listdir(folder)):
        if not name.endswith((".h", ".cpp", ".def")):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for line in f:
                m = include.match(line)
                if m and m.group(1) in rooms:
                    found.setdefault(name, set()).add(rooms[m.group(1)])
    return found


def check(modules, archives, system_symbols, runtime, includes=None):
    """modules: {lib: (deps, system)}; archives: {lib: {obj: (defs, undefs)}};
    includes: {lib: {file: {library whose header it includes}}}.
    Returns (problems as (kind, text), library edges)."""
    includes = includes or {}
    problems = []
    owner = {}
    for lib, objs in archives.items():
        for obj, (defs, _) in objs.items():
            for s in defs:
                owner.setdefault(s, (lib, obj))

    def reach(lib):
        seen, todo = set(), [lib]
        while todo:
            for d in modules[todo.pop()][0]:
                if d not in seen:
                    seen.add(d)
                    todo.append(d)
        return seen

    lib_edges = collections.defaultdict(set)
    for lib, objs in sorted(archives.items()):
        allowed = reach(lib)
        from_system = set()
        for sysname in modules[lib][1]:
            from_system |= system_symbols.get(sysname, set())
        obj_edges = collections.defaultdict(set)
        for obj, (_, undefs) in sorted(objs.items()):
            for s in sorted(undefs):
                if s in owner:
                    other_lib, other_obj = owner[s]
                    if other_lib == lib:
                        if other_obj != obj:
                            obj_edges[obj].add(other_obj)
                        continue
                    lib_edges[lib].add(other_lib)
                    if other_lib not in allowed:
                        problems.append(("undeclared", f"{lib} ({obj}) takes {demangle(s)} from "
                                         f"{other_lib}, which it does not link"))
                elif s in from_system or s in runtime or s in LINKER_SYMBOLS:
                    continue
                else:
                    problems.append(("unknown", f"{lib} ({obj}) takes {demangle(s)} from no "
                                     "library it links"))
        for comp in cycles(obj_edges):
            problems.append(("file cycle", f"{lib}: files need each other: {' '.join(comp)}"))
        for file, others in sorted(includes.get(lib, {}).items()):
            for other_lib in sorted(others - {lib}):
                lib_edges[lib].add(other_lib)
                if other_lib not in allowed:
                    problems.append(("undeclared", f"{lib} ({file}) includes a header of "
                                     f"{other_lib}, which it does not link"))
    for comp in cycles(lib_edges):
        problems.append(("cycle", f"libraries need each other: {' '.join(comp)}"))
    for comp in cycles({lib: set(deps) for lib, (deps, _) in modules.items()}):
        problems.append(("link cycle", f"libraries link each other: {' '.join(comp)}"))
    return problems, lib_edges


def demangle(symbol):
    out = subprocess.run(["c++filt", symbol], capture_output=True, text=True).stdout.strip()
    return out or symbol


def self_test():
    """A checker that lets a planted fault through, or finds it only by
    accident through another rule, must fail here."""
    modules = {"low": ([], []), "high": (["low"], []), "side": ([], [])}
    good = {
        "low": {"a.o": ({"low_a"}, {"low_b", "malloc"}), "b.o": ({"low_b"}, set())},
        "high": {"h.o": ({"high_h"}, {"low_a"})},
        "side": {"s.o": ({"side_s"}, set())},
    }
    good_includes = {"high": {"h.cpp": {"low", "high"}}}
    both_ways = {**modules, "low": (["high"], [])}
    # name: (what is found, modules, archives, includes)
    planted = {
        "undeclared use": ("undeclared", modules,
                           {**good, "side": {"s.o": ({"side_s"}, {"low_a"})}}, good_includes),
        "library cycle declared both ways": (
            "cycle", both_ways,
            {**good, "low": {**good["low"], "c.o": ({"low_c"}, {"high_h"})}}, good_includes),
        "link cycle with no symbol": ("link cycle", both_ways, good, good_includes),
        "file cycle": ("file cycle", modules,
                       {**good, "low": {"a.o": ({"low_a"}, {"low_b"}),
                                        "b.o": ({"low_b"}, {"low_a"})}}, good_includes),
        "unknown library": ("unknown", modules,
                            {**good, "high": {"h.o": ({"high_h"}, {"SDL_Init"})}}, good_includes),
        "header of a library not linked": (
            "undeclared", modules, good, {**good_includes, "side": {"s.h": {"low"}}}),
        "header cycle declared both ways": (
            "cycle", both_ways, good, {**good_includes, "low": {"a.h": {"high"}}}),
    }
    runtime = {"malloc"}
    ok = True
    problems, _ = check(modules, good, {}, runtime, good_includes)
    if problems:
        print("FAIL: the clean graph is refused:", problems)
        ok = False
    for name, (kind, mods, archives, includes) in planted.items():
        problems, _ = check(mods, archives, {}, runtime, includes)
        texts = [text for k, text in problems if k == kind]
        if not texts:
            print(f"FAIL: a planted {name} is not found as {kind}: {problems}")
            ok = False
        else:
            print(f"planted {name}: {texts[0]}")
    return ok


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 0 if self_test() else 1
    modules = {}
    paths = {}
    folders = {}  # the game libraries' source folders
    with open(sys.argv[1]) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            name, archive, deps, system, folder = line.split("|")
            modules[name] = ([d for d in deps.split(",") if d], [s for s in system.split(",") if s])
            paths[name] = archive
            if folder:
                folders[name] = folder
    on_disk = sonames_on_disk()
    runtime = set()
    for soname in RUNTIME_SONAMES:
        runtime |= exported(soname, on_disk)
    system_symbols = {}
    for sysname in {s for _, system in modules.values() for s in system}:
        if sysname not in SYSTEM_SONAMES:
            print(f"FAIL: no shared library known for {sysname}")
            return 1
        system_symbols[sysname] = set()
        for soname in SYSTEM_SONAMES[sysname]:
            system_symbols[sysname] |= exported(soname, on_disk)
    archives = {name: read_archive(path) for name, path in paths.items()}
    rooms = {os.path.basename(folder): name for name, folder in folders.items()}
    # The game sees the platform through its public headers, all of one library.
    if "kelvorin_platform" in modules:
        rooms["platform"] = "kelvorin_platform"
    includes = {name: read_includes(folder, rooms) for name, folder in folders.items()}
    problems, edges = check(modules, archives, system_symbols, runtime, includes)
    print("The module graph, as the symbols show it:")
    for lib in modules:
        used = sorted(edges.get(lib, ()))
        print(f"  {lib} -> {', '.join(used) if used else '(nothing of ours)'}")
    for _, p in problems:
        print("FAIL:", p)
    if not problems:
        print(f"PASS: {len(modules)} libraries, no undeclared use or include, no cycle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
