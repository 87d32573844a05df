#!/usr/bin/env python3
"""scripts/check_layers.py over the fixture trees in layers/: it reports exactly the lines
that end in "// finding", as "file:line: message", and fails just when there are any."""
import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "check_layers.py")
FIXTURES = os.path.join(HERE, "layers")
MARK = "// finding"
FINDING = re.compile(r"^(\S+:\d+): \S")


def run_check(*args, cwd=None):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True,
                          cwd=cwd, check=False)


def marked_lines(tree):
    marked = set()
    for folder, _, files in os.walk(tree):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    if line.rstrip().endswith(MARK):
                        marked.add(f"{os.path.relpath(path, tree)}:{number}")
    return marked


class CheckLayersTest(unittest.TestCase):
    def test_reports_exactly_the_marked_includes(self):
        for tree in ("clean", "upward", "third_party"):
            with self.subTest(tree=tree):
                root = os.path.join(FIXTURES, tree)
                result = run_check(root)
                lines = result.stdout.splitlines()
                for line in lines:
                    self.assertRegex(line, FINDING)
                reported = {FINDING.match(line).group(1) for line in lines}
                marked = marked_lines(root)
                self.assertEqual(reported, marked, result.stdout)
                self.assertEqual(result.returncode, 1 if marked else 0, result.stderr)

    def test_the_repository_passes_and_its_fixtures_are_skipped(self):
        result = run_check(cwd=FIXTURES)  # no argument: the repository around the script
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
