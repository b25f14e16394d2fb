#!/usr/bin/env python3
"""Cases for scripts/check_layers.py on small made-up source trees."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import check_layers  # noqa: E402


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write("".join(f'#include "{i}"\n' for i in includes))
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            status = check_layers.main(root)
        return status, output.getvalue()


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, files, expected lines; none means the tree passes)
            ("downward includes pass",
             {"clients/gui/A.cpp": ["clients/core/B.h", "projects/gui/C.h", "nav/gui/Page.h",
                                    "ui/gui/Theme.h", "store/core/Store.h", "model/core/Client.h"],
              "projects/gui/C.h": ["clients/core/B.h"], "store/gui/Bin.cpp": ["ui/gui/Theme.h"],
              "app/gui/Screens.cpp": ["clients/gui/A.h"], "app/main.cpp": ["app/gui/Screens.h"]},
             []),
            ("the store includes an operation above it",
             {"store/core/Store.cpp": ["invoicing/core/Recurring.h"]},
             ['store/core/Store.cpp:1: #include "invoicing/core/Recurring.h": store is below invoicing']),
            ("a screen includes the program's top",
             {"quotes/gui/Q.h": ["app/gui/RecordPageView.h"]},
             ['quotes/gui/Q.h:1: #include "app/gui/RecordPageView.h": quotes is below app']),
            ("the kit includes navigation",
             {"ui/gui/K.cpp": ["model/core/Fmt.h", "nav/core/Route.h"]},
             ['ui/gui/K.cpp:2: #include "nav/core/Route.h": ui is below nav']),
            ("a core file includes a gui header",
             {"tasks/core/T.cpp": ["tasks/gui/TaskEditor.h"]},
             ['tasks/core/T.cpp:1: #include "tasks/gui/TaskEditor.h": a core file includes a gui header']),
            ("two subsystems round a circle",
             {"clients/gui/A.cpp": ["projects/gui/B.h"], "projects/gui/B.cpp": ["expenses/gui/C.h"],
              "expenses/gui/C.cpp": ["clients/gui/A.h"]},
             ["circle: clients/gui -> projects/gui -> expenses/gui -> clients/gui",
              '    expenses/gui/C.cpp:1: #include "clients/gui/A.h"']),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                status, output = run(files)
                self.assertEqual(status, 1 if expected else 0, output)
                for line in expected:
                    self.assertIn(line + "\n", output)


if __name__ == "__main__":
    unittest.main()
