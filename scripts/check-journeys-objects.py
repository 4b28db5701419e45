#!/usr/bin/env python3
"""What a journey's object may use and run at start (scripts/check-journeys.sh --objects).

  check-journeys-objects.py <object files...>

Fails when an object
  - uses a symbol that is neither the harness's, Qt's, the C++ and C runtime's, GoogleTest's nor
    the sanitizers' (a routine, class or variable of the program, however its header was reached);
  - uses a C library function that reaches another process or code by name, or runs code at the
    process's start or end, or ends it with a status of its own (REFUSED_C), or one of Qt's
    ways to do the same (REFUSED_QT);
  - runs code at start or exit (its .init_array/.ctors/.fini_array entries, and what they call,
    vtables of its own classes included) beyond registering its tests with GoogleTest, or has
    code the loader runs before anything else (.init, .fini or .preinit_array sections, a
    start-up routine with a rank of its own, an IFUNC resolver);
  - holds a system-call instruction of its own (syscall, sysenter, int 0x80): the C library's
    calls, which the rules above can see, are the only way to the kernel;
  - names /proc (the process's memory map, its descriptors, its environment) or a library's file
    in its texts (read-only data, in 8-bit or UTF-16 text).
"""
import os
import re
import shutil
import subprocess
import sys

OWN = ("jornada::", "testing::", "std::", "__gnu_cxx::", "__cxxabiv1::", "operator new", "operator delete",
       "__cxa_", "__gxx_", "_Unwind_", "__asan", "__ubsan", "__sanitizer", "__lsan")
BASIC = {"char", "int", "long", "short", "unsigned", "signed", "double", "float", "bool", "void", "const",
         "volatile", "wchar_t", "char8_t", "char16_t", "char32_t", "__int128", "decltype", "nullptr_t"}
# C functions that reach another process or code by name, start a program, or run code at
# the start or end of the process or end it with a status of the caller's choosing.
REFUSED_C = {
    "dlopen", "dlmopen", "dlsym", "dlvsym", "dladdr", "dladdr1", "dlinfo", "dl_iterate_phdr",
    "popen", "system", "execl", "execlp", "execle", "execv", "execvp", "execvpe", "execve", "execveat", "fexecve",
    "posix_spawn", "posix_spawnp", "fork", "vfork", "_Fork", "clone", "clone3",
    "ptrace", "process_vm_readv", "process_vm_writev", "syscall",
    "atexit", "at_quick_exit", "on_exit", "__cxa_thread_atexit", "__cxa_thread_atexit_impl", "pthread_atfork",
    "exit", "_exit", "_Exit", "quick_exit",
    # The process's own environment memory, written behind the harness's back.
    "environ", "__environ", "_environ",
}
# Qt's same: routines run when the application object is made or destroyed, and libraries
# loaded by name.
REFUSED_QT = ("qAddPreRoutine", "qAddPostRoutine", "qRemovePostRoutine", "QLibrary", "QPluginLoader")
# What registering a test runs at start: GoogleTest's registry, the C++ runtime's strings and
# allocation, the sanitizers' bookkeeping. GoogleTest's factories are made then but run later,
# in the test itself: their vtables are not followed.
INIT_OK = ("testing::", "std::", "__gnu_cxx::", "operator new", "operator delete", "__cxa_", "__gxx_", "_Unwind_",
           "__asan", "__ubsan", "__sanitizer", "__lsan", "__dso_handle", "__stack_chk_fail",
           "memcpy", "memmove", "memset", "strlen")
INIT_SECTIONS = re.compile(r"^\.(init_array|ctors|fini_array|dtors|preinit_array)(\.|$)")
# A routine's first line in a disassembly, and the names its instructions print.
LABEL = re.compile(r"^[0-9a-f]+ <(.+)>:$")
NAMED = re.compile(r"<([^<>+]+)(?:\+0x[0-9a-f]+)?>")
PC_RELATIVE = re.compile(r"R_X86_64_(PC|PLT|GOTPC|GOTPCREL|REX_GOTPCRELX|GOTPCRELX)")


def name_ok(n):
    if n.startswith(OWN):
        return True
    if re.match(r"Q[A-Za-z0-9_]*(::|<|\(|$)", n):
        return True
    if re.match(r"q[A-Za-z0-9_]*\(", n):
        return True
    return False


def types_ok(args):
    for t in re.findall(r"[A-Za-z_][A-Za-z0-9_]*(?:::[A-Za-z_][A-Za-z0-9_]*)*", args):
        if t in BASIC or name_ok(t) or t == "std":
            continue
        return False
    return True


def strip_prefixes(s):
    for p in ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "construction vtable for ",
              "guard variable for ", "non-virtual thunk to ", "virtual thunk to "):
        if s.startswith(p):
            return strip_prefixes(s[len(p):])
    return s


def refused(s):
    """Why an undefined symbol (demangled) may not be used; None when it may."""
    base = strip_prefixes(s)
    if "(" not in base and "::" not in base and "<" not in base:
        c = base.split("@")[0]
        return "reaches another process or code by name, or the process's start or end" if c in REFUSED_C else None
    if base.startswith(REFUSED_QT):
        return "runs code at the application's start or end, or loads a library by name"
    if name_ok(base):
        return None
    m = re.match(r"operator[^(]*\((.*)\)", base)
    if m and types_ok(m.group(1)):
        return None
    return "journeys use the harness, Qt and the runtime only"


def run(args):
    # Only the output read back (the tool's complaints go to the test's log): one plain read of
    # a pipe, not a poll of two in small pieces.
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, text=True, errors="replace").stdout


# The disassembler: LLVM's reads an object of thousands of COMDAT sections in a tenth of GNU's
# time and lists the same instructions, immediates in hex as GNU's (int $0x80); GNU's where
# LLVM's is not installed. KRAVELO_JOURNEY_OBJDUMP names one ("objdump" for GNU's).
def disassembler():
    chosen = os.environ.get("KRAVELO_JOURNEY_OBJDUMP")
    if not chosen:
        chosen = next((t for t in ("llvm-objdump", "llvm-objdump-14") if shutil.which(t)), "objdump")
    if "llvm" in os.path.basename(chosen):
        return [chosen, "-d", "--no-show-raw-insn", "--print-imm-hex"]
    return [chosen, "-d", "--no-show-raw-insn", "-w"]


DISASSEMBLER = disassembler()


def demangle(names):
    names = list(names)
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", check=True, capture_output=True, text=True).stdout
    return dict(zip(names, out.split("\n")))


SECTION_LINE = re.compile(r"\s*\[\s*(\d+)\]\s+(\S+)\s+(\S+)")
RELOC_SECTION = re.compile(r"Relocation section '\.rela?([^']*)'")
OFFSET = re.compile(r"^[0-9a-f]{8,}$")
TARGET_ADDEND = re.compile(r"(\S+)\s*([+-])\s*([0-9a-f]+)$")


def elf(obj):
    """Sections by index, symbols, and relocations by the section they apply to."""
    sections = {}
    for line in run(["readelf", "-SW", obj]).splitlines():
        m = SECTION_LINE.match(line)
        if m:
            sections[int(m.group(1))] = m.group(2)
    symbols = []  # (name, section name, value, size, type)
    # Routines at one place under several names (a constructor's C1 and C2): a disassembler
    # labels the place with one of them, and GNU's and LLVM's choose differently.
    places = {}  # (section index, value) -> names
    for line in run(["readelf", "-sW", obj]).splitlines():
        p = line.split()
        if len(p) >= 8 and p[0].endswith(":") and p[6].isdigit():
            symbols.append((p[7], sections.get(int(p[6]), ""), int(p[1], 16), int(p[2], 0), p[3]))
            if p[3] in ("FUNC", "IFUNC", "GNU_IFUNC"):
                places.setdefault((int(p[6]), int(p[1], 16)), []).append(p[7])
        elif len(p) == 7 and p[0].endswith(":") and p[6].isdigit() and p[3] == "SECTION":
            symbols.append((sections.get(int(p[6]), ""), sections.get(int(p[6]), ""), 0, 0, "SECTION"))
    relocs = {}  # applied section -> [(offset, type, target, addend)]
    current = None
    for line in run(["readelf", "-rW", obj]).splitlines():
        m = RELOC_SECTION.match(line)
        if m:
            current = relocs.setdefault(m.group(1), [])
            continue
        p = line.split()
        if current is None or len(p) < 4 or not OFFSET.match(p[0]):
            continue
        rest = line.split(None, 4)[4] if len(p) >= 5 else ""
        m = TARGET_ADDEND.match(rest.strip())
        if m:
            target, addend = m.group(1), int(m.group(3), 16) * (1 if m.group(2) == "+" else -1)
        else:
            target, addend = rest.strip(), 0
        current.append((int(p[0], 16), p[2], target, addend))
    aliases = {n: tuple(ns) for ns in places.values() for n in ns}
    return sections, symbols, relocs, aliases


def calls(disassembly, aliases):
    """Calls and addresses the assembler settled itself (a local function in the same section
    carries no relocation), read from the disassembly: routine -> what it names. Every name of
    a place reaches every name of what it names, whichever the disassembler printed."""
    direct = {}
    current = None
    for line in disassembly.splitlines():
        m = LABEL.match(line) if line.endswith(">:") else None
        if m:
            current = direct.setdefault(m.group(1), set())
        elif current is not None and line.startswith(" ") and "<" in line:
            current.update(NAMED.findall(line))
    merged = {}
    for label, targets in direct.items():
        wide = set()
        for t in targets:
            wide.update(aliases.get(t, (t,)))
        for n in aliases.get(label, (label,)):
            merged.setdefault(n, set()).update(wide)
    return merged


def initialisers(obj, disassembly, parsed):
    """The names of what the object's start and exit code reaches beyond registering tests."""
    sections, symbols, relocs, aliases = parsed
    defined = {}  # name -> (section, value, size, type)
    by_section = {}
    for name, sec, value, size, typ in symbols:
        if typ in ("FUNC", "OBJECT") and sec:
            defined[name] = (sec, value, size, typ)
            by_section.setdefault(sec, []).append((value, size, name))
    section_names = {s for s in sections.values()}

    def at(sec, off):
        for value, size, name in by_section.get(sec, []):
            if value <= off < value + max(size, 1):
                return name
        return None

    def resolve(typ, target, addend):
        if target in section_names or target == "":
            off = addend + (4 if PC_RELATIVE.match(typ) else 0)
            # Nothing named there: literals and the compiler's own tables.
            return at(target, off)
        return target

    direct = calls(disassembly, aliases)

    roots = []
    for sec, entries in relocs.items():
        if INIT_SECTIONS.match(sec):
            roots += [resolve(t, tg, a) for _, t, tg, a in entries]
    names = demangle({n for n, *_ in symbols} | set(roots) | {tg for es in relocs.values() for _, _, tg, _ in es})
    reached, bad, todo = set(), [], list(roots)
    while todo:
        s = todo.pop()
        if s in reached:
            continue
        reached.add(s)
        d = names.get(s, s)
        if s.startswith((".rodata", ".LC", ".bss", ".data.rel.ro.local")) or s in (".bss", ".data"):
            continue  # literals and the registration's own variables
        if s not in defined:
            if not d.startswith(INIT_OK):
                bad.append(d)
            continue
        sec, value, size, typ = defined[s]
        if typ == "OBJECT":
            # A variable the start code touches: a table of its own classes' functions is followed,
            # GoogleTest's factories and plain data are not.
            if not d.startswith("vtable for ") or d.startswith("vtable for testing::"):
                continue
        elif d.startswith(INIT_OK) and not d.startswith(("__cxa_", "__asan", "__ubsan", "__sanitizer", "__lsan")):
            continue
        for off, t, tg, a in relocs.get(sec, []):
            if value <= off < value + max(size, 1):
                r = resolve(t, tg, a)
                if r and r != s:
                    todo.append(r)
        todo += [t for t in direct.get(s, ()) if t != s and t in defined]
        # A parameterised suite's generators are handed to GoogleTest at start and run by it
        # when it lists the tests, as the tests' bodies are.
        todo = [t for t in todo if not re.search(r"gtest_\w*(EvalGenerator_|EvalGenerateName_)", t or "")]
    return sorted(set(bad))


# Sections the loader runs before main() or after exit with no test registration in them, and
# start-up lists with a rank (constructor(priority)), which run before the harness's own: only
# the sanitizers' rank (99), whose entries the compiler makes and names, is let through.
LOADER_SECTIONS = re.compile(r"^\.(init|fini|preinit_array)(\.|$)")
RANKED = re.compile(r"^\.(init_array|ctors|fini_array|dtors)\.(\d+)$")
SANITIZER_RANK = re.compile(r"^(_GLOBAL_)?_sub_[ID]_00099_")
SYSCALL_INSN = re.compile(r"\t(syscall|sysenter|sysexit|sysret[lq]?|int\s+\$0x80)\b")
# The process's own state under /proc (its memory map among it) and libraries' files.
REFUSED_TEXT = re.compile(r"/proc(/|$)|\blib[A-Za-z0-9_+-]*\.so(\.[0-9]+)*\b|\.so\.[0-9]|(^|[^A-Za-z0-9])(usr/)?lib(32|64|x32)?/[a-z0-9_-]+-linux-gnu")


def loader_code(obj, disassembly, parsed):
    """What of the object the loader runs unseen by the start-up rules, or reaches the kernel
    directly, or names the process's own state or a library's file."""
    sections, symbols, relocs, _ = parsed
    bad = []
    at = {}
    for name, sec, value, size, typ in symbols:
        if typ == "FUNC":
            at[(sec, value)] = name
    for sec in sorted(set(sections.values())):
        if LOADER_SECTIONS.match(sec):
            bad.append("has a %s section (code the loader runs before main or after exit)" % sec)
        m = RANKED.match(sec)
        if m:
            for _, t, tg, a in relocs.get(sec, []):
                target = tg if not tg.startswith(".") else at.get((tg, a), tg)
                if int(m.group(2)) != 99 or not SANITIZER_RANK.match(target):
                    bad.append("has a ranked start-up routine %s in %s (it would run before the harness's own)" % (target, sec))
    for name, sec, value, size, typ in symbols:
        if typ in ("IFUNC", "GNU_IFUNC"):
            bad.append("has an IFUNC symbol %s (a resolver the loader runs before main)" % name)
    for sec, entries in relocs.items():
        if any(t == "R_X86_64_IRELATIVE" for _, t, _, _ in entries):
            bad.append("has an IRELATIVE relocation in %s (a resolver the loader runs before main)" % sec)
    current = None
    for line in disassembly.splitlines() if SYSCALL_INSN.search(disassembly) else ():
        m = LABEL.match(line)
        if m:
            current = m.group(1)
        elif SYSCALL_INSN.search(line):
            insn = SYSCALL_INSN.search(line).group(1)
            bad.append("holds a system-call instruction (%s in %s)" % (re.sub(r"\s+", " ", insn), current))
    # The texts of its read-only and initialised data, as the bytes stand and as UTF-16.
    offsets = {}
    for line in run(["readelf", "-SW", obj]).splitlines():
        m = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+(\S+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+([0-9a-f]+)", line)
        if m and m.group(2) == "PROGBITS" and re.match(r"^\.(rodata|data)", m.group(1)):
            offsets[m.group(1)] = (int(m.group(3), 16), int(m.group(4), 16))
    with open(obj, "rb") as f:
        raw = f.read()
    seen = set()
    for sec, (off, size) in offsets.items():
        data = raw[off:off + size]
        texts = [data.decode("latin-1")] + [data[k:].decode("utf-16-le", errors="replace") for k in (0, 1)]
        for t in texts:
            for piece in re.split(r"[\x00-\x1f\ufffd]+", t):
                m = REFUSED_TEXT.search(piece)
                if m and piece not in seen:
                    seen.add(piece)
                    bad.append("names %r in its texts (%s: the process's own state or a library's file)" % (piece[:60], sec))
    return bad


def first_name(mangled):
    """The outermost name of a C++ symbol (Programa in Programa::Entrada), or None."""
    m = re.match(r"_Z(?:N[rVK]*)?(?:L)?(\d+)", mangled)
    if not m:
        return None
    n = int(m.group(1))
    return mangled[m.end():m.end() + n]


def executable(exe, prog):
    """The program's own routines (outside Qt, the C++ runtime, GoogleTest and unnamed
    namespaces) that the journeys' executable holds too."""
    def routines(f):
        r = set()
        for line in run(["nm", "--defined-only", f]).splitlines():
            p = line.split()
            if len(p) == 3 and p[1] in ("t", "T") and p[2].startswith("_Z"):
                n = first_name(p[2])
                if n and not re.match(r"^(Q|q|testing$|jornada$|__|_GLOBAL__N)", n):
                    r.add(p[2])
        return r
    comuns = sorted(routines(exe) & routines(prog))
    nome = lambda f: f.rsplit("/", 1)[-1]
    if comuns:
        print("journey check: %s holds %d routines of %s, among them:" % (nome(exe), len(comuns), nome(prog)))
        for c in list(demangle(comuns[:10]).values()):
            print("  " + c)
        return 1
    print("journey check: %s holds no routine of %s" % (nome(exe), nome(prog)))
    return 0


def main(objs):
    if not objs:
        print("journey check: no object files")
        return 1
    bad = []
    for o in objs:
        und = [l.split()[-1] for l in run(["nm", "--undefined-only", o]).splitlines() if l.strip()]
        names = demangle(und)
        for u in und:
            why = refused(names.get(u, u))
            if why:
                bad.append("journey check: %s uses %s (%s)" % (o.rsplit("/", 1)[-1], names.get(u, u), why))
        disassembly = run(DISASSEMBLER + [o])
        parsed = elf(o)
        for why in loader_code(o, disassembly, parsed):
            bad.append("journey check: %s %s" % (o.rsplit("/", 1)[-1], why))
        for s in initialisers(o, disassembly, parsed):
            bad.append("journey check: %s runs %s at start or exit (a journey registers its tests and nothing else there)"
                       % (o.rsplit("/", 1)[-1], s))
    for b in bad:
        print(b)
    if not bad:
        print("journey check: %d objects, no symbol of the program, no start-up code but test registration, no system call "
              "of their own, nothing of /proc or of a library's file" % len(objs))
    return 1 if bad else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--executable"]:
        sys.exit(executable(sys.argv[2], sys.argv[3]))
    sys.exit(main(sys.argv[1:]))
