#!/usr/bin/env python3
"""Prints the edges between module folders and libraries, and any cycle.

Two graphs are read from the tree:
  include edges  a non-test source of folder A has `#include "B/..."`, where B
                 is another folder under src/ (src/hrw/ddsp counts as a folder
                 of its own);
  link edges     a module library A names library B in its CMake link list
                 (qls_module_folder's DEPS, qls_module's DEPS, or
                 target_link_libraries(A ...)).
Test programs, test-support libraries and outside libraries are left out.

The README's Layout section lists the layers from the platform up, one line
each (`- \`mw\`: ...`, `- \`genlib\`, \`h\`: ...`).  With --check every
include and link edge must go from a module to one on an earlier line.

    qls_layers.py [ROOT]           print both graphs' edges and cycles
    qls_layers.py --check [ROOT]   also check the edges against the layers;
                                   exit 1 on a cycle or an edge going up
    qls_layers.py --selftest       check the checker on a small tree
"""

import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".inc")
LAYER_HEADING = "Layers, from the platform up"
LAYER_LINE = re.compile(r"^- ((?:`[\w/]+`(?:, )?)+):")


# --- Reading the tree -----------------------------------------------------------------------


def module_folders(src):
    """Folders under src/ that are modules (a CMakeLists.txt or headers);
    a sub-folder with its own CMakeLists.txt (hrw/ddsp) is one too."""
    folders = []
    for name in sorted(os.listdir(src)):
        path = os.path.join(src, name)
        if not os.path.isdir(path):
            continue
        folders.append(name)
        for sub in sorted(os.listdir(path)):
            if sub != "tests" and os.path.isfile(os.path.join(path, sub, "CMakeLists.txt")):
                folders.append(name + "/" + sub)
    return folders


def folder_of_path(rel, folders):
    """The module folder a path relative to src/ belongs to (deepest first)."""
    best = None
    for f in folders:
        if rel == f or rel.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best


def is_test_path(rel):
    return "/tests/" in "/" + rel + "/"


def include_edges(src, folders):
    """{(from_folder, to_folder): [files]} over non-test sources."""
    edges = {}
    for f in folders:
        top = os.path.join(src, f)
        for dirpath, dirnames, filenames in os.walk(top):
            rel_dir = os.path.relpath(dirpath, src)
            # a nested module folder is walked on its own
            dirnames[:] = [d for d in sorted(dirnames)
                           if d != "tests" and (rel_dir + "/" + d) not in folders]
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                for inc in INCLUDE.findall(text):
                    to = folder_of_path(inc, folders) if "/" in inc else None
                    if to is None or to == f:
                        continue
                    edges.setdefault((f, to), []).append(os.path.relpath(path, src))
    return edges


def strip_cmake_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def cmake_calls(text, command):
    """Argument lists of every call of `command` in a CMake file."""
    calls = []
    for m in re.finditer(r"\b" + command + r"\s*\(", text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        calls.append(text[m.end():i - 1].split())
    return calls


def libraries(src, folders):
    """{library: folder} for the module libraries defined under src/."""
    libs = {}
    for f in folders:
        cm = os.path.join(src, f, "CMakeLists.txt")
        if not os.path.isfile(cm):
            continue
        with open(cm, encoding="utf-8") as fh:
            text = strip_cmake_comments(fh.read())
        for cmd in ("qls_module_folder", "qls_module"):
            for args in cmake_calls(text, cmd):
                if args:
                    libs[args[0]] = f
    return libs


def deps_of_call(args):
    """The names after DEPS up to the next keyword."""
    deps, on = [], False
    for a in args[1:]:
        if a in ("DEPS",):
            on = True
        elif a in ("SOURCES", "TEST_DEPS"):
            on = False
        elif on:
            deps.append(a)
    return deps


def link_edges(src, folders, libs):
    """{(from_library, to_library): [CMakeLists files]} between module libraries."""
    edges = {}

    def add(a, b, where):
        if a in libs and b in libs and a != b:
            edges.setdefault((a, b), []).append(where)

    for f in folders:
        cm = os.path.join(src, f, "CMakeLists.txt")
        if not os.path.isfile(cm):
            continue
        with open(cm, encoding="utf-8") as fh:
            text = strip_cmake_comments(fh.read())
        where = os.path.relpath(cm, src)
        for cmd in ("qls_module_folder", "qls_module"):
            for args in cmake_calls(text, cmd):
                for d in deps_of_call(args):
                    add(args[0], d, where)
        for args in cmake_calls(text, "target_link_libraries"):
            if args:
                for d in args[1:]:
                    add(args[0], d, where)
    return edges


def multiplicity(src, folders):
    """CMake files that still set LINK_INTERFACE_MULTIPLICITY."""
    found = []
    for f in folders:
        cm = os.path.join(src, f, "CMakeLists.txt")
        if os.path.isfile(cm):
            with open(cm, encoding="utf-8") as fh:
                if "LINK_INTERFACE_MULTIPLICITY" in strip_cmake_comments(fh.read()):
                    found.append(os.path.relpath(cm, src))
    return found


def readme_layers(readme):
    """[[module, ...], ...] from the README's layer list, bottom first."""
    if not os.path.isfile(readme):
        return []
    layers, inside = [], False
    with open(readme, encoding="utf-8") as fh:
        for line in fh:
            if LAYER_HEADING in line:
                inside = True
                continue
            if not inside:
                continue
            m = LAYER_LINE.match(line)
            if m:
                layers.append(re.findall(r"`([\w/]+)`", m.group(1)))
            elif layers and not line.startswith("  ") and line.strip():
                break
    return layers


# --- Graphs ---------------------------------------------------------------------------------


def cycles(nodes, edges):
    """Strongly connected components with more than one node (Tarjan)."""
    succ = {n: sorted({b for (a, b) in edges if a == n}) for n in nodes}
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in succ.get(v, []):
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
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for n in sorted(nodes):
        if n not in index:
            visit(n)
    return sorted(out)


def layer_of(layers):
    return {m: i for i, line in enumerate(layers) for m in line}


def upward(edges, rank, name_of=lambda x: x):
    """Edges that do not go to an earlier layer line (or name a module the
    layer list does not have)."""
    bad = []
    for (a, b) in sorted(edges):
        ra, rb = rank.get(name_of(a)), rank.get(name_of(b))
        if ra is None or rb is None or rb >= ra:
            bad.append((a, b))
    return bad


# --- Report ---------------------------------------------------------------------------------


def report(root, check, out=sys.stdout):
    src = os.path.join(root, "src")
    folders = module_folders(src)
    libs = libraries(src, folders)
    inc = include_edges(src, folders)
    lnk = link_edges(src, folders, libs)
    failures = 0

    out.write("Include edges (non-test sources):\n")
    for (a, b), files in sorted(inc.items()):
        out.write(f"  {a} -> {b}  ({len(files)}: {', '.join(sorted(set(files))[:4])}"
                  f"{' ...' if len(set(files)) > 4 else ''})\n")
    out.write("Link edges (CMake link lists):\n")
    for (a, b), files in sorted(lnk.items()):
        out.write(f"  {a} -> {b}  ({', '.join(sorted(set(files)))})\n")

    for title, nodes, edges in (("folders", folders, inc), ("libraries", list(libs), lnk)):
        found = cycles(nodes, edges)
        for comp in found:
            out.write(f"Cycle between {title}: {' '.join(comp)}\n")
        failures += len(found)
    for cm in multiplicity(src, folders):
        out.write(f"{cm}: sets LINK_INTERFACE_MULTIPLICITY\n")
        failures += 1

    if check:
        layers = readme_layers(os.path.join(root, "README.md"))
        if not layers:
            out.write("README.md: no layer list found\n")
            return 1
        rank = layer_of(layers)
        for f in folders:
            if f not in rank and os.listdir(os.path.join(src, f)) and f != "confedit":
                out.write(f"src/{f}: not in the README's layer list\n")
                failures += 1
        for (a, b) in upward(inc, rank):
            out.write(f"Include goes up or across: {a} -> {b} ({', '.join(sorted(set(inc[(a, b)])))})\n")
            failures += 1
        for (a, b) in upward(lnk, rank, lambda lib: libs[lib]):
            out.write(f"Link goes up or across: {a} -> {b}\n")
            failures += 1
    out.write(f"{failures} finding(s)\n")
    return 1 if failures else 0


# --- Self test ------------------------------------------------------------------------------


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)


def selftest():
    import io
    failures = 0

    def expect(what, cond):
        nonlocal failures
        if not cond:
            failures += 1
            print("FAIL:", what)

    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        write(os.path.join(src, "lo/CMakeLists.txt"), "qls_module_folder(lo)\n")
        write(os.path.join(src, "lo/lo.h"), "#include \"lo/lo_a.h\"\n")
        write(os.path.join(src, "mid/CMakeLists.txt"),
              "qls_module_folder(mid DEPS lo # hi\n  TEST_DEPS hi)\n")
        write(os.path.join(src, "mid/mid.cpp"), "#include \"lo/lo.h\"\n#include <hi/x.h>\n")
        write(os.path.join(src, "mid/tests/mid_test.cpp"), "#include \"hi/hi.h\"\n")
        write(os.path.join(src, "hi/CMakeLists.txt"),
              "qls_module_folder(hi DEPS mid lo)\nadd_subdirectory(sub)\n")
        write(os.path.join(src, "hi/hi.cpp"), "#include \"mid/mid.h\"\n")
        write(os.path.join(src, "hi/sub/CMakeLists.txt"), "qls_module_folder(hisub DEPS hi)\n")
        write(os.path.join(src, "hi/sub/s.cpp"), "#include \"hi/hi.h\"\n")
        readme = ("# T\n\n## Layout\n\nLayers, from the platform up:\n\n"
                  "- `lo`: bottom\n- `mid`: middle\n  more words\n- `hi`: top\n- `hi/sub`: display\n\nEnd.\n")
        write(os.path.join(root, "README.md"), readme)

        out = io.StringIO()
        expect("a layered tree passes", report(root, True, out) == 0)
        text = out.getvalue()
        expect("include edge listed", "mid -> lo" in text)
        expect("nested folder is a node", "hi/sub -> hi " in text and "hisub -> hi " in text)
        expect("test sources and <> includes ignored", "mid -> hi" not in text)
        expect("comment and TEST_DEPS ignored in links", "Link edges" in text and "  mid -> hi " not in text)

        # A lower module reaching up closes a cycle and goes up a layer.
        write(os.path.join(src, "lo/lo.cpp"), "#include \"mid/mid.h\"\n")
        write(os.path.join(src, "lo/CMakeLists.txt"),
              "qls_module_folder(lo)\ntarget_link_libraries(lo PUBLIC mid)\n"
              "set_property(TARGET lo PROPERTY LINK_INTERFACE_MULTIPLICITY 2)\n")
        out = io.StringIO()
        expect("an upward edge fails", report(root, True, out) == 1)
        text = out.getvalue()
        expect("folder cycle named", "Cycle between folders: lo mid" in text)
        expect("library cycle named", "Cycle between libraries: lo mid" in text)
        expect("upward include named", "Include goes up or across: lo -> mid (lo/lo.cpp)" in text)
        expect("upward link named", "Link goes up or across: lo -> mid" in text)
        expect("multiplicity named", "lo/CMakeLists.txt: sets LINK_INTERFACE_MULTIPLICITY" in text)

        # A folder missing from the README's list is reported.
        write(os.path.join(src, "new/CMakeLists.txt"), "qls_module_folder(new DEPS lo)\n")
        out = io.StringIO()
        report(root, True, out)
        expect("unlisted folder named", "src/new: not in the README's layer list" in out.getvalue())
        expect("layers parsed", readme_layers(os.path.join(root, "README.md"))
               == [["lo"], ["mid"], ["hi"], ["hi/sub"]])

    print("selftest:", "ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


def main(argv):
    args = argv[1:]
    if args == ["--selftest"]:
        return selftest()
    check = "--check" in args
    rest = [a for a in args if a != "--check"]
    root = rest[0] if rest else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    return report(os.path.abspath(root), check)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
