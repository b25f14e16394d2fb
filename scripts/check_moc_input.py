#!/usr/bin/env python3
"""Keeps what moc reads readable without the include paths.

The build runs moc on each file alone (cmake/moc-alone.sh.in): it sees the file's own text and
none of the headers it includes, so it knows no macro defined elsewhere. A signal or slot under
"#if QT_CONFIG(thread)" or "#ifdef SOME_PROJECT_DEFINE" is then dropped from the meta-object without
a word (in a Qt Test class the test silently stops running), and a macro of ours in a class body
(one that declares slots, or that moc takes for part of the next declaration) misleads it the same
way. So in every file moc reads (one with Q_OBJECT, Q_GADGET or Q_NAMESPACE):
  - no preprocessor conditional or macro definition (#if, #ifdef, #ifndef, #elif, #else, #endif,
    #define, #undef); #include and #pragma once are fine;
  - in the body of a class moc reads, no macro but the ones moc itself knows. A macro is a word in
    capitals, whatever its spelling (DEPRECATED as much as STUDIO_DEPRECATED), or any word that a
    #define gives a meaning in the folders checked or in a system header they include (as the
    --compiler preprocesses them; Qt's are left to the capitals rule). Sources compile sixteen to
    a unit, so a macro any of them sees may reach every class.
Usage: check_moc_input.py [--compiler CXX] FOLDER… ; prints each offence as file:line and exits 1
when there is any."""
import os
import re
import subprocess
import sys

MOC_READS = re.compile(r"\bQ_(OBJECT|GADGET|GADGET_EXPORT|NAMESPACE|NAMESPACE_EXPORT)\b")
DIRECTIVE = re.compile(r"^[ \t]*#[ \t]*(\w+)", re.M)
DIRECTIVE_LINE = re.compile(r"^[ \t]*#[^\n]*", re.M)
ALLOWED_DIRECTIVES = {"include", "pragma"}
# The words moc reads in a class body itself (its keyword table), so they need no header.
MOC_KEYWORDS = {
    "Q_OBJECT", "Q_GADGET", "Q_GADGET_EXPORT", "Q_NAMESPACE", "Q_NAMESPACE_EXPORT", "Q_PROPERTY",
    "Q_PRIVATE_PROPERTY", "Q_ENUMS", "Q_ENUM", "Q_ENUM_NS", "Q_FLAGS", "Q_FLAG", "Q_FLAG_NS",
    "Q_DECLARE_FLAGS", "Q_DECLARE_INTERFACE", "Q_CLASSINFO", "Q_INTERFACES", "Q_SIGNALS", "Q_SLOTS",
    "Q_SIGNAL", "Q_SLOT", "Q_PRIVATE_SLOT", "Q_INVOKABLE", "Q_SCRIPTABLE", "Q_REVISION",
    "Q_MOC_INCLUDE", "Q_PLUGIN_METADATA", "Q_EMIT",
}
# A word in capitals that isn't a scope ("CSV::Row") or a member reached through one.
CAPITALS = re.compile(r"(?<![\w:])[A-Z][A-Z0-9_]+\b(?!\s*::)")
WORD = re.compile(r"(?<![\w:.>])[A-Za-z_]\w*\b(?!\s*::)")
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+([A-Za-z]\w*)", re.M)
SYSTEM_INCLUDE = re.compile(r"^[ \t]*#[ \t]*include[ \t]*<([^>]+)>", re.M)
CLASS_HEAD = re.compile(r"\b(class|struct)\s+\w+[^;{}()]*$")


def blank_comments_and_strings(text):
    """The text with comments and literals turned to spaces, lines kept where they were."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def matching(text, start, opening, closing):
    depth = 0
    for i in range(start, len(text)):
        if text[i] == opening:
            depth += 1
        elif text[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def top_level(text, start, end):
    """(offset, char) of the text between start and end outside nested braces and parentheses."""
    i = start
    while i < end:
        if text[i] in "{(":
            i = matching(text, i, text[i], "}" if text[i] == "{" else ")") + 1
            yield i - 1, " "
            continue
        yield i, text[i]
        i += 1


def class_bodies(text):
    """(start, end) of each class or struct body, nested ones too."""
    for match in re.finditer(r"\{", text):
        head_start = max(text.rfind(";", 0, match.start()), text.rfind("{", 0, match.start()),
                         text.rfind("}", 0, match.start()))
        if CLASS_HEAD.search(text[head_start + 1:match.start()]):
            yield match.start() + 1, matching(text, match.start(), "{", "}")


def offences(path, macros=frozenset()):
    """What in `path` moc would misread; `macros` are the words a #define elsewhere gives a meaning."""
    with open(path, encoding="utf-8") as f:
        raw = f.read()
    if not MOC_READS.search(raw):
        return []
    text = blank_comments_and_strings(raw)
    found = []

    def line_of(offset):
        return text.count("\n", 0, offset) + 1

    for match in DIRECTIVE.finditer(text):
        if match.group(1) not in ALLOWED_DIRECTIVES:
            found.append((line_of(match.start()), "#%s: moc reads this file alone and can't resolve a "
                          "conditional or a macro; keep it out of files with Q_OBJECT" % match.group(1)))
    # The directive lines are reported; their words aren't declarations.
    text = DIRECTIVE_LINE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    for start, end in class_bodies(text):
        outside = "".join(c for _, c in top_level(text, start, end))
        if not MOC_READS.search(outside):
            continue
        offsets = [o for o, _ in top_level(text, start, end)]
        hits = {m.start(): m.group(0) for m in CAPITALS.finditer(outside)}
        hits.update({m.start(): m.group(0) for m in WORD.finditer(outside) if m.group(0) in macros})
        for at, word in sorted(hits.items()):
            declaration = re.split(r"[;:{}]", outside[:at])[-1]
            # A value after "=" is copied, not read: a macro there is harmless.
            if word not in MOC_KEYWORDS and "=" not in declaration:
                found.append((line_of(offsets[at]), "%s: a macro moc can't see (it reads the "
                              "file without its includes) in a class it reads" % word))
    return sorted(found)


def source_files(folders):
    for folder in folders:
        for directory, _, files in sorted(os.walk(folder)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.join(directory, name)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def defined_words(sources, compiler=None):
    """The words a #define gives a meaning: in `sources`, and in the system headers they include
    as `compiler` preprocesses them (conditions and all). Qt's headers are left out: moc knows its
    own keywords, and Qt's other macros are in capitals."""
    words = set()
    headers = set()
    for path in sources:
        text = read(path)
        words.update(DEFINE.findall(text))
        headers.update(name for name in SYSTEM_INCLUDE.findall(text) if not name.startswith(("Q", "qt")))
    if compiler and headers:
        # A header that needs include paths the check doesn't pass is left out, not an error.
        probe = "".join("#if __has_include(<%s>)\n#include <%s>\n#endif\n" % (h, h) for h in sorted(headers))
        macros = subprocess.run([compiler, "-std=c++20", "-dM", "-E", "-x", "c++", "-"], input=probe,
                                capture_output=True, text=True, check=True).stdout
        words.update(name for name in DEFINE.findall(macros) if not name.startswith("_"))
    return words


def main(args):
    compiler, folders = None, []
    arguments = iter(args)
    for arg in arguments:
        if arg == "--compiler":
            compiler = next(arguments, None)
        else:
            folders.append(arg)
    sources = list(source_files(folders))
    macros = defined_words(sources, compiler)
    count = 0
    for path in sources:
        for line, message in offences(path, macros):
            print("%s:%d: %s" % (path, line, message))
            count += 1
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
