#!/usr/bin/env python3
"""Checks that the tree's includes and calls point one way.

    check-architecture.py --source DIR --build DIR [--known FILE]
    check-architecture.py --source DIR --docs FILE
    check-architecture.py --self-test [--compiler CXX]

With --build: every #include of every source file under DIR is judged by the
include rules below, and the components (a header and the source file of the
same path without its suffix; the game and the view as one) must not depend on
each other in a cycle, neither through their includes nor through their calls.
The calls are read with nm from the objects that the build's
compile_commands.json names: a reference from one object to a symbol that
another defines strongly is an edge (inline functions, templates and calls
through pointers are none). A call must also not point up a layer.

Each fault is one line on standard output. FILE of --known lists faults that
are known and being removed: one fault per line, as reported but without the
":LINE" after the file name (lines starting with '#' are comments). A listed fault does not
fail the check; a fault not listed does, and so does a listed one that no
longer occurs, so the list only shrinks.

With --docs: every name in backquotes in FILE that is a path of the tree (it
starts with a top folder of the tree, or is a file name with a source suffix)
must be a file or folder of the tree, and every one that looks like a function,
a type or a Type::member must occur in the sources.

--self-test plants faults in a small tree of its own (an upward include, an
include cycle, a call cycle, a call up a layer, a host header in the game, an
internal header outside the core, a known fault that is gone, names in a text
that do not exist) and fails unless the check reports exactly those.

Exit status: 0 when nothing fails, 1 when something does, 2 on bad use or when
the build is missing objects.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# ---- The rule tables ------------------------------------------------------------------
#
# Paths are relative to the source folder. In a pattern, '**' matches anything,
# '*' anything within one folder name, and '<name>' one folder name that a
# pattern of the same rule may use again ('<own>': the includer's own folder).

# Where a file belongs: the first pattern that matches names its layer.
LAYERS = [
    ("platform/include/**", "program API"),
    ("res/resource.h", "program API"),
    ("res/rcstyles.h", "program API"),
    ("res/shortcuts.h", "shortcuts"),
    ("res/**", "resources"),
    ("platform/core/attached.*", "core bottom"),
    ("platform/core/handles.h", "core bottom"),
    ("platform/core/services/**", "core services"),
    ("platform/core/windows/**", "core windows"),
    ("platform/core/controls/**", "core controls"),
    ("platform/core/lifecycle.*", "core top"),
    ("platform/core/**", "core"),
    ("globals/**", "globals"),
    ("game/**", "game"),
    ("view/**", "game"),
    ("scores/**", "scores"),
    ("app/**", "app"),
    ("platform/host/common/**", "host common"),
    ("platform/host/*/main.cpp", "host entry"),
    ("platform/host/**", "host"),
    ("platform/win32/**", "windows build"),
    ("tools/**", "tool"),
    ("bench/**", "benchmark"),
    ("fuzz/**", "fuzz target"),
    ("tests/**", "test"),
]

# The order of the layers for calls: a call goes to the same rank or a lower one.
# Within the core the families are ordered too; "core" (a file of the core in no
# family) is not ordered against the other parts of the core.
RANKS = {
    "program API": (0, None),
    "resources": (0, None),
    "core bottom": (1, 0),
    "core services": (1, 1),
    "core windows": (1, 2),
    "core controls": (1, 3),
    "core top": (1, 4),
    "core": (1, None),
    "globals": (2, None),
    "game": (3, None),
    "scores": (4, None),
    "app": (5, None),
    "host common": (6, None),
    "shortcuts": (6, None),
    "host": (7, None),
    "host entry": (8, None),
    "windows build": (8, None),
    "tool": (9, None),
    "benchmark": (9, None),
    "fuzz target": (9, None),
    "test": (9, None),
}

# Groups of files that count as one component: the members and helpers of the
# one Game, which call each other as the original does.
GROUPS = [
    ("game/**", "Game (game/, view/)"),
    ("view/**", "Game (game/, view/)"),
]

# Headers of the core that nothing outside the core includes.
INTERNAL = [
    "platform/core/attached.h",
    "platform/core/handles.h",
    "platform/core/**/*_state.h",
    "platform/core/internal.h",
    "platform/core/controls/ui_internal.h",
]

_API = ["platform/include/**", "res/resource.h", "res/rcstyles.h"]
_PROGRAM = _API + ["globals/**", "game/**", "view/**", "scores/**", "app/**", "res/embedded_resources.h"]
_OUTSIDE = _PROGRAM + [
    "res/shortcuts.h",
    "platform/core/platform.h",
    "platform/host/**",
    "tools/**",
]
_TESTING = ["platform/core/testing.h", "tests/support/**"]

# What a file of a layer may include of the tree. Includes within one file's own
# component are always allowed.
INCLUDES = {
    "program API": ["platform/include/**"],
    "resources": ["res/**"],
    "globals": _API + ["globals/**"],
    "game": _API + ["globals/**", "game/**", "view/**"],
    "scores": _API + ["globals/**", "game/**", "view/**", "scores/**"],
    "app": _API + ["globals/**", "game/**", "view/**", "scores/**", "app/**"],
    "core bottom": ["platform/include/**", "platform/core/**"],
    "core services": ["platform/include/**", "platform/core/**"],
    "core windows": ["platform/include/**", "platform/core/**"],
    "core controls": ["platform/include/**", "platform/core/**"],
    "core top": ["platform/include/**", "platform/core/**"],
    "core": ["platform/include/**", "platform/core/**"],
    "host common": ["platform/include/**", "platform/core/platform.h", "platform/host/common/**"],
    # The program's shortcuts: its menu's ids in the platform's form.
    "shortcuts": ["platform/include/**", "platform/core/platform.h", "res/resource.h"],
    "host": ["platform/include/**", "platform/core/platform.h", "platform/host/common/**",
             "platform/host/<own>/**"],
    "host entry": ["platform/include/**", "platform/core/platform.h", "platform/host/common/**",
                   "platform/host/<own>/**", "res/embedded_resources.h", "res/shortcuts.h"],
    # The system's <windows.h> through its own include folder, and the program.
    "windows build": _PROGRAM + ["platform/win32/**", "platform/core/platform.h"],
    "tool": _OUTSIDE,
    "benchmark": _OUTSIDE + _TESTING + ["bench/**"],
    "fuzz target": _OUTSIDE + _TESTING + ["fuzz/**"],
    "test": _OUTSIDE + _TESTING + ["tests/<own>/**"],
}

# Files that test one unit of the core from inside and include its header (those
# the testing header does not reach): file pattern -> headers.
UNIT_HEADERS = {
}

# The core's own test folders (tests/platform_<family>/) include the component
# headers of the family they test; the Windows build's tests its portable parts.
PART_TESTS = [
    ("tests/platform_<family>/**", "platform/core/<family>/**"),
    ("tests/windows/**", "platform/win32/**"),
]

# The system's headers of the host libraries and where they may be included. A
# header not named here is the C or C++ library's or the operating system's.
LIBRARY_HEADERS = [
    (["SDL.h", "SDL_*.h", "SDL2/**"], "SDL",
     ["platform/host/sdl/**", "tests/host_sdl/**", "tests/platform_sdl/**", "bench/program/bare_sdl.cpp"]),
    (["X11/**"], "X11", ["platform/host/sdl/**", "tests/**", "bench/peers/**"]),
    (["zlib.h"], "zlib", ["platform/host/headless/**", "platform/host/sdl/**", "tests/**"]),
    (["png.h"], "libpng", ["platform/host/headless/**", "tests/**"]),
    (["ft2build.h", "freetype/**"], "FreeType", ["platform/host/common/**", "tests/**"]),
    (["fontconfig/**"], "fontconfig", ["platform/host/common/**", "tests/**"]),
    (["gtest/**", "gmock/**"], "GoogleTest", ["tests/**"]),
    (["benchmark/**"], "Google Benchmark", ["bench/**"]),
]

# Layers whose system headers are the C and C++ standard library only: the game
# code, which builds against the handheld's API and the desktop's alike.
STANDARD_ONLY = {"program API", "globals", "game", "scores", "app"}

STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception
execution expected filesystem format forward_list fstream functional future initializer_list iomanip
ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
valarray variant vector version
assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
""".split())

SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".hpp", ".S")
SKIPPED_FOLDERS = re.compile(r"^(build[^/]*|\.[^/]*)$")
INCLUDE_DIRS = ["", "platform/include", "res"]          # after the includer's own folder
WIN32_INCLUDE_DIRS = ["platform/win32/include", ""]

# ---- Patterns ------------------------------------------------------------------------


def _pattern(glob, bound=None):
    """A compiled pattern; <name> captures one folder name, or is what bound says."""
    bound = bound or {}
    out = ""
    i = 0
    while i < len(glob):
        if glob.startswith("**", i):
            out += ".*"
            i += 2
        elif glob[i] == "*":
            out += "[^/]*"
            i += 1
        elif glob[i] == "<":
            end = glob.index(">", i)
            name = glob[i + 1:end]
            out += re.escape(bound[name]) if name in bound else "(?P<%s>[^/]+)" % name
            i = end + 1
        else:
            out += re.escape(glob[i])
            i += 1
    return re.compile(out + r"\Z")


_cache = {}


def match(glob, path, bound=None):
    key = (glob, tuple(sorted((bound or {}).items())))
    if key not in _cache:
        _cache[key] = _pattern(glob, bound)
    m = _cache[key].match(path)
    return m.groupdict() if m else None


def first(table, path):
    for glob, value in table:
        if match(glob, path) is not None:
            return value
    return None


def layer_of(path):
    return first(LAYERS, path)


def owner_of(path):
    """The includer's own folder for '<own>': the folder named where the layer's pattern has '*'."""
    parts = path.split("/")
    if path.startswith("platform/host/") and len(parts) > 3:
        return parts[2]
    if path.startswith("tests/") and len(parts) > 2:
        return parts[1]
    return ""


def component_of(path):
    group = first(GROUPS, path)
    if group:
        return group
    stem, _ = os.path.splitext(path)
    return stem


# ---- Includes ------------------------------------------------------------------------

INCLUDE_LINE = re.compile(r'^\s*#\s*include(_next)?\s*([<"])([^>"]+)[>"]')


def source_files(root):
    found = []
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not (rel_folder == "." and SKIPPED_FOLDERS.match(d))
                         and not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                rel = os.path.normpath(os.path.join(rel_folder, name))
                found.append(rel)
    return found


def includes_of(root, path):
    """(line number, '<' or '"', the name, whether include_next) of each include."""
    out = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, text in enumerate(f, 1):
            m = INCLUDE_LINE.match(text)
            if m:
                out.append((number, m.group(2), m.group(3), bool(m.group(1))))
    return out


def resolve(files, includer, quote, name, is_next):
    """The tree's file an include reaches, or None for a system header."""
    if is_next:
        return None
    dirs = WIN32_INCLUDE_DIRS if includer.startswith("platform/win32/") else INCLUDE_DIRS
    candidates = []
    if quote == '"':
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(includer), name)))
    candidates += [os.path.normpath(os.path.join(d, name)) for d in dirs]
    for c in candidates:
        if c in files:
            return c
    return None


def include_fault(includer, target):
    """Why `includer` may not include the tree's `target`, or None."""
    if component_of(includer) == component_of(target):
        return None
    layer = layer_of(includer)
    inside_core = includer.startswith("platform/core/")
    if not inside_core and any(match(g, target) is not None for g in INTERNAL):
        return "%s is internal to the core" % target
    if layer is None:
        return None
    bound = {"own": owner_of(includer)}
    for glob in INCLUDES.get(layer, []):
        if match(glob, target, bound) is not None:
            return None
    for glob, headers in UNIT_HEADERS.items():
        if match(glob, includer) is not None and target in headers:
            return None
    for tests, part in PART_TESTS:
        bound = match(tests, includer)
        if bound is not None and match(part, target, bound) is not None:
            return None
    return "%s may not include %s" % (_who(layer), _what(target))


def _who(layer):
    return {"test": "a test", "tool": "a tool", "benchmark": "a benchmark", "fuzz target": "a fuzz target",
            "host": "a host", "host entry": "a host's entry", "host common": "the hosts' common code",
            "windows build": "the Windows build", "resources": "the resources",
            "shortcuts": "the program's shortcuts"}.get(layer, layer)


def _what(target):
    layer = layer_of(target)
    if layer is not None and layer.startswith("core"):
        return "the core's inner headers"
    if layer in ("host", "host entry"):
        return "platform/host/%s" % (owner_of(target) + "/" if owner_of(target) else "")
    if layer == "test":
        return "tests/%s/" % owner_of(target)
    return {"resources": "the program's resources", "shortcuts": "the program's shortcuts",
            "windows build": "platform/win32/",
            "tool": "tools/", "benchmark": "bench/", "fuzz target": "fuzz/", None: target}.get(layer, layer)


def system_fault(includer, name):
    layer = layer_of(includer)
    for globs, library, allowed in LIBRARY_HEADERS:
        if any(match(g, name) is not None for g in globs):
            if any(match(a, includer) is not None for a in allowed):
                return None
            return "%s is a host header (%s)" % (("<%s>" % name), library)
    if layer in STANDARD_ONLY and name not in STANDARD_HEADERS:
        return "<%s> is a host header in %s" % (name, layer)
    return None


def check_includes(root):
    files = set(source_files(root))
    faults = []         # (key, shown line)
    edges = {}          # component -> {component: first "file:line"}
    for path in sorted(files):
        for number, quote, name, is_next in includes_of(root, path):
            target = resolve(files, path, quote, name, is_next)
            if target is None:
                if quote == '"' and not is_next:
                    why = "no such file in the tree"
                    faults.append(("%s: includes \"%s\": %s" % (path, name, why),
                                   "%s:%d: includes \"%s\": %s" % (path, number, name, why)))
                    continue
                why = system_fault(path, name)
                if why:
                    faults.append(("%s: includes <%s>: %s" % (path, name, why),
                                   "%s:%d: includes <%s>: %s" % (path, number, name, why)))
                continue
            why = include_fault(path, target)
            if why:
                faults.append(("%s: includes %s: %s" % (path, target, why),
                               "%s:%d: includes %s: %s" % (path, number, target, why)))
            a, b = component_of(path), component_of(target)
            if a != b:
                edges.setdefault(a, {}).setdefault(b, "%s:%d" % (path, number))
    for group in cycles(edges):
        key = "include cycle: " + ", ".join(group)
        faults.append((key, key + "\n" + describe(group, edges)))
    return faults


# ---- Calls ---------------------------------------------------------------------------

CALL_SOURCES = ["platform/**", "globals/**", "game/**", "view/**", "scores/**", "app/**", "res/**",
                "tools/**"]
STRONG = set("TDBRGS")


def objects_of(root, build):
    """(source relative to root, object path) of every compiled source that the calls are read from."""
    path = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(path):
        raise SystemExit("check-architecture: %s is missing (configure the build first)" % path)
    with open(path) as f:
        entries = json.load(f)
    root = os.path.realpath(root)
    seen = {}
    for e in entries:
        source = os.path.relpath(os.path.realpath(os.path.join(e["directory"], e["file"])), root)
        if source.startswith("..") or not any(match(g, source) is not None for g in CALL_SOURCES):
            continue
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        if "-o" not in args:
            continue
        obj = os.path.join(e["directory"], args[args.index("-o") + 1])
        seen.setdefault(source, obj)
    missing = [o for o in seen.values() if not os.path.isfile(o)]
    if missing:
        raise SystemExit("check-architecture: %d objects are not built yet, e.g. %s (build first)"
                         % (len(missing), missing[0]))
    return sorted(seen.items())


def symbols(obj):
    """The object's strong definitions and its undefined references (mangled names)."""
    out = subprocess.run(["nm", "-P", obj], capture_output=True, text=True, check=True).stdout
    defined, used = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            used.add(name)
        elif kind in STRONG:
            defined.add(name)
    return defined, used


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout
    return dict(zip(names, out.splitlines()))


def check_calls(root, build):
    objects = objects_of(root, build)
    defined_by = {}
    uses = {}
    for source, obj in objects:
        defined, used = symbols(obj)
        for name in defined:
            defined_by.setdefault(name, set()).add(source)
        uses[source] = used
    edges = {}   # component -> {component: [mangled symbols]}
    files = {}   # (component, component) -> the first source pair
    for source, used in uses.items():
        a = component_of(source)
        for name in sorted(used):
            for target in sorted(defined_by.get(name, ())):
                b = component_of(target)
                if a != b:
                    edges.setdefault(a, {}).setdefault(b, []).append(name)
                    files.setdefault((a, b), (source, target))
    names = demangle(sorted({n for targets in edges.values() for syms in targets.values() for n in syms}))
    shown = {a: {b: ", ".join(short(names.get(s, s)) for s in syms[:3]) + (", ..." if len(syms) > 3 else "")
                 for b, syms in targets.items()} for a, targets in edges.items()}
    faults = []
    for group in cycles(edges):
        key = "call cycle: " + ", ".join(group)
        faults.append((key, key + "\n" + describe(group, shown)))
    for a in sorted(edges):
        for b in sorted(edges[a]):
            la, lb = layer_of(files[(a, b)][0]), layer_of(files[(a, b)][1])
            if calls_up(la, lb):
                key = "call up: %s (%s) -> %s (%s)" % (a, la, b, lb)
                faults.append((key, key + ": " + shown[a][b]))
    return faults


def short(name):
    """A demangled name without its parameter list, for the report."""
    depth = 0
    for i, c in enumerate(name):
        if c == "(" and depth == 0 and i > 0:
            return name[:i]
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
    return name


def calls_up(caller, callee):
    if caller is None or callee is None:
        return False
    (a, a_minor), (b, b_minor) = RANKS[caller], RANKS[callee]
    if a != b:
        return b > a
    if a_minor is None or b_minor is None:
        return False
    return b_minor > a_minor


# ---- Cycles --------------------------------------------------------------------------


def cycles(edges):
    """The strongly connected groups of two or more components, each sorted, in order."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]
    nodes = sorted(set(edges) | {b for t in edges.values() for b in t})

    def visit(v):
        # Iterative Tarjan: (node, iterator over its successors).
        work = [(v, iter(sorted(edges.get(v, {}))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, successors = work[-1]
            advanced = False
            for w in successors:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges.get(w, {})))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    group.append(w)
                    if w == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))

    for v in nodes:
        if v not in index:
            visit(v)
    return sorted(groups)


def describe(group, edges):
    members = set(group)
    lines = []
    for a in group:
        for b in sorted(edges.get(a, {})):
            if b in members:
                lines.append("    %s -> %s (%s)" % (a, b, edges[a][b]))
    return "\n".join(lines)


# ---- The known faults ----------------------------------------------------------------


def read_known(path):
    known = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                known.append(line)
    return known


def judge(faults, known, known_path):
    """Prints the faults; the exit status."""
    found = {}
    for key, shown in faults:
        found.setdefault(key, shown)
    listed = set(known)
    failed = False
    new = [k for k in sorted(found) if k not in listed]
    for key in new:
        print(found[key])
        failed = True
    gone = [k for k in known if k not in found]
    for key in gone:
        print("no longer occurs (delete it from %s): %s" % (known_path, key))
        failed = True
    still = len([k for k in found if k in listed])
    if still:
        print("check-architecture: %d known fault(s) of %s still occur" % (still, known_path))
    if failed:
        print("check-architecture: %d new fault(s), %d listed fault(s) gone" % (len(new), len(gone)))
    return 1 if failed else 0


# ---- The architecture text -----------------------------------------------------------

INLINE_CODE = re.compile(r"`([^`\n]+)`")
IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_~][A-Za-z0-9_]*)*(\(\))?$")
PATH_SUFFIXES = (".cpp", ".h", ".c", ".S", ".py", ".sh", ".cmake", ".txt", ".md", ".rc", ".json")


def check_docs(root, text_path):
    full = os.path.join(root, text_path)
    with open(full, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    sources = {}
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            sources[path] = f.read()
    every = "\n".join(sources.values())
    basenames = {os.path.basename(p) for p in all_files(root)}
    top = set(os.listdir(root))
    faults = []
    for number, line in enumerate(text.splitlines(), 1):
        for token in INLINE_CODE.findall(line):
            token = token.strip()
            if " " in token:
                continue
            # A path of the tree starts with one of its top folders; a bare file name
            # has a source suffix. Other paths (the data folder's) are not the tree's.
            if ("/" in token and token.split("/", 1)[0] in top) or ("/" not in token and token.endswith(PATH_SUFFIXES)):
                name = token.rstrip("/")
                exists = os.path.exists(os.path.join(root, name)) if "/" in token else name in basenames
                if not exists:
                    key = "%s: names %s, which is not in the tree" % (text_path, token)
                    faults.append((key, "%s:%d: names %s, which is not in the tree" % (text_path, number, token)))
            elif IDENTIFIER.match(token):
                name = token[:-2] if token.endswith("()") else token
                if not names_exist(name, every, sources):
                    key = "%s: names %s, which no source file has" % (text_path, token)
                    faults.append((key, "%s:%d: names %s, which no source file has" % (text_path, number, token)))
    return faults


def all_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = [d for d in dirs if not d.startswith(".") and not (rel == "." and SKIPPED_FOLDERS.match(d))]
        yield from files


def names_exist(name, every, sources):
    if "::" not in name:
        return re.search(r"\b%s\b" % re.escape(name), every) is not None
    if re.search(re.escape(name) + r"\b", every):
        return True
    # A member declared in its type's own body.
    owner, member = name.rsplit("::", 1)
    owner = owner.rsplit("::", 1)[-1]
    declares = re.compile(r"\b(class|struct|namespace|enum class|enum)\s+%s\b" % re.escape(owner))
    member_word = re.compile(r"\b%s\b" % re.escape(member))
    return any(declares.search(s) and member_word.search(s) for s in sources.values())


# ---- The self-test -------------------------------------------------------------------

SELF_TEST_TREE = {
    # An upward include: the score layer includes the app.
    "app/y.h": "#pragma once\nint y();\n",
    "scores/x.cpp": '#include "app/y.h"\nint x() { return y(); }\n',
    "app/y.cpp": '#include "app/y.h"\nint y() { return 1; }\n',
    # Two components of the core that call each other (no include between them).
    "platform/core/a.cpp": "int b_value();\nint a_value() { return b_value() + 1; }\n",
    "platform/core/b.cpp": "int a_value();\nint b_value() { return 2; }\nint b_twice() { return 2 * a_value(); }\n",
    # A header pair that includes each other.
    "platform/core/c.h": '#pragma once\n#include "platform/core/d.h"\n',
    "platform/core/d.h": '#pragma once\n#include "platform/core/c.h"\n',
    # The game and the view call and include each other: one component, no fault.
    "game/g.h": "#pragma once\nint g();\n",
    "game/g.cpp": '#include "game/g.h"\n#include "view/v.h"\n#include <windows.h>\n#include <cstdint>\n'
                  "int g() { return v() - 1; }\n",
    "view/v.h": "#pragma once\nint v();\nint v2();\n",
    "view/v.cpp": '#include "view/v.h"\n#include "game/g.h"\nint v() { return 3; }\nint v2() { return g(); }\n',
    "platform/include/windows.h": "#pragma once\n",
    # The game code with a host header; a tool with an internal header of the core.
    "game/h.cpp": "#include <SDL.h>\n",
    "platform/core/handles.h": "#pragma once\n",
    "tools/t.cpp": '#include "platform/core/handles.h"\n',
    # The program, a host and tests against the core's headers; the Windows build with
    # the system's headers and the program's.
    "platform/core/platform.h": "#pragma once\n",
    "platform/core/services/dib.h": "#pragma once\n",
    "platform/core/windows/window_state.h": "#pragma once\n",
    "app/n.cpp": '#include "platform/core/platform.h"\n',
    "platform/host/sdl/s.cpp": '#include "platform/core/platform.h"\n#include "platform/core/services/dib.h"\n'
                               "#include <SDL.h>\n",
    "platform/host/headless/q.cpp": "#include <SDL.h>\n",
    "tests/platform_services/dib_test.cpp": '#include "platform/core/services/dib.h"\n',
    "tests/platform_windows/w_test.cpp": '#include "platform/core/windows/window_state.h"\n',
    "tests/e2e/e_test.cpp": '#include "platform/core/services/dib.h"\n#include "platform/core/platform.h"\n',
    "platform/win32/e.cpp": '#include <shellapi.h>\n#include "app/y.h"\n',
    # The core calling up into the app.
    "platform/core/k.cpp": "int m();\nint k() { return m(); }\n",
    "app/m.cpp": "int m() { return 4; }\n",
    # A text naming what is there and what is not.
    "docs/architecture.md": "The score layer (`scores/x.cpp`) asks the app (`y()`, `Game::Paint`)\n"
                            "through `app/y.h`; `app/z.h`, `w.cpp` and `missing_function` do not\n"
                            "exist, `v.cpp` does, `make test` is a command and `Windows/Tanrokv1.hsc`\n"
                            "a file of the data folder. `game/` and `platform/core/` are folders.\n",
    "game/game.h": "#pragma once\nclass Game { public: void Paint(); };\n",
}

# The files whose calls the self-test compiles (the others are read for their includes).
SELF_TEST_COMPILED = ["scores/x.cpp", "app/y.cpp", "platform/core/a.cpp", "platform/core/b.cpp", "game/g.cpp",
                      "view/v.cpp", "platform/core/k.cpp", "app/m.cpp"]

SELF_TEST_FAULTS = {
    "scores/x.cpp: includes app/y.h: scores may not include app",
    "include cycle: platform/core/c, platform/core/d",
    "call cycle: platform/core/a, platform/core/b",
    "call up: platform/core/k (core) -> app/m (app)",
    "call up: scores/x (scores) -> app/y (app)",
    "game/h.cpp: includes <SDL.h>: <SDL.h> is a host header (SDL)",
    "tools/t.cpp: includes platform/core/handles.h: platform/core/handles.h is internal to the core",
    "app/n.cpp: includes platform/core/platform.h: app may not include the core's inner headers",
    "platform/host/sdl/s.cpp: includes platform/core/services/dib.h: a host may not include the core's inner headers",
    "platform/host/headless/q.cpp: includes <SDL.h>: <SDL.h> is a host header (SDL)",
    "tests/platform_windows/w_test.cpp: includes platform/core/windows/window_state.h: "
    "platform/core/windows/window_state.h is internal to the core",
    "tests/e2e/e_test.cpp: includes platform/core/services/dib.h: a test may not include the core's inner headers",
}

SELF_TEST_DOCS = {
    "docs/architecture.md: names app/z.h, which is not in the tree",
    "docs/architecture.md: names w.cpp, which is not in the tree",
    "docs/architecture.md: names missing_function, which no source file has",
}


def self_test(compiler):
    failures = []
    with tempfile.TemporaryDirectory(prefix="tanrok-architecture-") as tmp:
        root = os.path.join(tmp, "src")
        build = os.path.join(tmp, "build")
        os.makedirs(build)
        for path, text in SELF_TEST_TREE.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        entries = []
        for path in SELF_TEST_COMPILED:
            obj = path.replace("/", "_") + ".o"
            command = [compiler, "-std=c++20", "-I", root, "-I", os.path.join(root, "platform/include"),
                       "-c", os.path.join(root, path), "-o", obj]
            subprocess.run(command, cwd=build, check=True)
            entries.append({"directory": build, "command": shlex.join(command), "file": os.path.join(root, path)})
        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump(entries, f)

        faults = check_includes(root) + check_calls(root, build)
        got = {key for key, _ in faults}
        if got != SELF_TEST_FAULTS:
            failures.append("the planted faults: missed %s, reported besides %s"
                            % (sorted(SELF_TEST_FAULTS - got), sorted(got - SELF_TEST_FAULTS)))

        # The known list: all listed passes; one left out fails; one too many fails.
        def status_with(listed):
            known = os.path.join(tmp, "known.txt")
            with open(known, "w") as f:
                f.write("# planted\n" + "".join(k + "\n" for k in listed))
            with open(os.devnull, "w") as quiet:
                saved, sys.stdout = sys.stdout, quiet
                try:
                    return judge(faults, read_known(known), known)
                finally:
                    sys.stdout = saved

        every = sorted(SELF_TEST_FAULTS)
        for listed, want, what in [
            (every, 0, "every fault listed"),
            (every[1:], 1, "a fault not listed"),
            (every + ["scores/gone.cpp: includes app/y.h: scores may not include app"], 1, "a listed fault gone"),
            ([], 1, "nothing listed"),
        ]:
            status = status_with(listed)
            if status != want:
                failures.append("%s: status %d, not %d" % (what, status, want))

        docs = {key for key, _ in check_docs(root, "docs/architecture.md")}
        if docs != SELF_TEST_DOCS:
            failures.append("the text's names: missed %s, reported besides %s"
                            % (sorted(SELF_TEST_DOCS - docs), sorted(docs - SELF_TEST_DOCS)))
    for f in failures:
        print("self-test: " + f)
    if not failures:
        print("self-test: every planted fault found, nothing else")
    return 1 if failures else 0


# ---- Main ----------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description="Checks that includes and calls point one way.")
    parser.add_argument("--source", help="the source folder")
    parser.add_argument("--build", help="a build folder with compile_commands.json, built")
    parser.add_argument("--known", help="the list of known faults")
    parser.add_argument("--docs", help="an architecture text to check the names of (relative to --source)")
    parser.add_argument("--self-test", action="store_true", help="find planted faults in a tree of its own")
    parser.add_argument("--compiler", default="c++", help="the C++ compiler of the self-test (default c++)")
    args = parser.parse_args()
    if args.self_test:
        return self_test(args.compiler)
    if not args.source or not (args.build or args.docs):
        parser.print_usage(sys.stderr)
        return 2
    faults = []
    if args.docs:
        faults += check_docs(args.source, args.docs)
    if args.build:
        faults += check_includes(args.source) + check_calls(args.source, args.build)
    known = read_known(args.known) if args.known else []
    return judge(faults, known, args.known or "(no list)")


if __name__ == "__main__":
    sys.exit(main())
