#!/usr/bin/env python3
"""Cases for scripts/check_moc_input.py on small made-up files."""
import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import check_moc_input  # noqa: E402

TEST_CLASS = """#pragma once
#include <QObject>
#include "ui/gui/Theme.h"

// A comment may say #ifdef or FOO_BAR(x) freely.
class %s : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    enum class Kind { ONE_KIND, TWO_KIND };
    Q_ENUM(Kind)
    QString name() const { return QStringLiteral("#if X"); }
    void setName(const QString& n) { Q_EMIT nameChanged(); m_seconds = Q_INT64_C(1) + n.size(); }
Q_SIGNALS:
    void nameChanged();
private Q_SLOTS:
%s
private:
    qint64 m_seconds = Q_INT64_C(0);
};
"""


def run(files, compiler=None):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            status = check_moc_input.main((["--compiler", compiler] if compiler else []) + [root])
        lines = [line.replace(root + os.sep, "") for line in output.getvalue().splitlines()]
        return status, [line.split(": ")[0] + ": " + line.split(": ")[1] for line in lines]


class CheckMocInput(unittest.TestCase):
    def test_cases(self):
        slot = "    void runs();\n"
        cases = [
            # (what, files, expected "file:line: what" beginnings; none means the files pass)
            ("what moc knows passes", {"a/Plain.h": TEST_CLASS % ("Plain", slot)}, []),
            ("a slot under a conditional from an include",
             {"a/Threads.h": TEST_CLASS % ("Threads", "#if QT_CONFIG(thread)\n" + slot + "#endif\n")},
             ["a/Threads.h:17: #if", "a/Threads.h:19: #endif"]),
            ("a slot under a project define",
             {"a/Defined.cpp": TEST_CLASS % ("Defined", "#ifdef TAMREL_TEST_WIDGETS\n" + slot + "#else\n"
                                                        + slot + "#endif\n")},
             ["a/Defined.cpp:17: #ifdef", "a/Defined.cpp:19: #else", "a/Defined.cpp:21: #endif"]),
            ("a macro defined in the file moc reads",
             {"a/Macro.h": "#define SLOT_NAME runs\n" + TEST_CLASS % ("Macro", slot)},
             ["a/Macro.h:1: #define"]),
            ("slots declared through a macro from another header",
             {"a/Declared.h": TEST_CLASS % ("Declared", "    TAMREL_CASES(runs)\n" + slot)},
             ["a/Declared.h:17: TAMREL_CASES"]),
            ("a macro before a declaration moc reads",
             {"a/Export.h": TEST_CLASS % ("Export", "    STUDIO_DEPRECATED void runs();\n")},
             ["a/Export.h:17: STUDIO_DEPRECATED"]),
            ("a macro in capitals without an underscore",
             {"a/Bare.h": TEST_CLASS % ("Bare", "    DEPRECATED void runs();\n")},
             ["a/Bare.h:17: DEPRECATED"]),
            ("slots declared through a macro in capitals",
             {"a/Slots.h": TEST_CLASS.replace("private Q_SLOTS:", "TAMRELSLOTS:") % ("Slots", slot)},
             ["a/Slots.h:16: TAMRELSLOTS"]),
            ("a word another file of ours defines, whatever its spelling",
             {"a/Words.h": "#pragma once\n#define tamrelSlots public\n#define probeName runs\n",
              "b/Lower.h": TEST_CLASS.replace("private Q_SLOTS:", "tamrelSlots:") % ("Lower", "    void probeName();\n")},
             ["b/Lower.h:16: tamrelSlots", "b/Lower.h:17: probeName"]),
            ("capitals that name a scope or sit after a value are no macro",
             {"a/Scoped.h": TEST_CLASS % ("Scoped", "    void runs(CSV::Row row);\n    CSV::Row rows() const;\n"
                                                    "    int limit = MAX;\n")},
             []),
            ("a file moc doesn't read may hold conditionals",
             {"a/Helpers.h": "#pragma once\n#ifdef TAMREL_TEST_WIDGETS\nclass Helpers {\n    FOO_BAR(x)\n};\n"
                             "#endif\n"},
             []),
            ("a macro in a plain class beside a moc class",
             {"a/Pair.h": TEST_CLASS % ("Pair", slot) + "struct Plain {\n    FOO_BAR(x)\n};\n"},
             []),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                status, lines = run(files)
                self.assertEqual(lines, expected)
                self.assertEqual(status, 1 if expected else 0)

    def test_system_macros(self):
        # <sys/sysmacros.h> defines major() and minor(); a source of ours including it reaches every
        # class of its unity unit, one moc reads among them.
        compiler = os.environ.get("CXX") or shutil.which("c++")
        self.assertTrue(compiler)
        files = {"a/Device.cpp": "#include <sys/sysmacros.h>\n#include <cstdio>\n",
                 "a/Disk.h": TEST_CLASS % ("Disk", "    int minor() const;\n    int size() const;\n")}
        status, lines = run(files, compiler)
        self.assertEqual(lines, ["a/Disk.h:17: minor"])
        self.assertEqual(status, 1)
        # Without the header the word is a name like any other.
        del files["a/Device.cpp"]
        self.assertEqual(run(files, compiler), (0, []))


if __name__ == "__main__":
    unittest.main()
