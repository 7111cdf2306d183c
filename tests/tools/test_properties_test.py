#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The tests as CTest registers them: every GoogleTest case runs headless
and is told where the programs under test live, each case is registered
once, and the label "slow" sits on a few named cases only, so that
`ctest -LE slow` leaves out just those.

    test_properties_test.py CTEST BUILD_DIR BIN_DIR
"""
import json
import subprocess
import sys
import unittest

CTEST, BUILD_DIR, BIN_DIR = sys.argv[1:4]
# A heavy case and a quick one beside it in the same executable.
SLOW = "DigestTest.DigestsFilesOfFourGibibytesAndMoreWhole"
QUICK = "DigestTest.RecordsHoldMd5sumDigestsInWalkOrder"


def registered():
    listing = subprocess.run([CTEST, "--show-only=json-v1"], cwd=BUILD_DIR, capture_output=True,
                             text=True, check=True)
    tests = json.loads(listing.stdout)["tests"]
    return [(t["name"], {p["name"]: p["value"] for p in t.get("properties", [])}) for t in tests]


def labels(properties):
    return properties.get("LABELS", [])


class TestProperties(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tests = registered()
        # gtest_discover_tests marks each case it adds with this property.
        cls.cases = [(n, p) for n, p in cls.tests if "SKIP_REGULAR_EXPRESSION" in p]

    def test_each_case_runs_headless_and_knows_the_programs(self):
        self.assertTrue(self.cases)
        for name, properties in self.cases:
            with self.subTest(name):
                self.assertIn("QT_QPA_PLATFORM=offscreen", properties.get("ENVIRONMENT", []))
                self.assertIn(f"TOLVAR_BIN_DIR=set:{BIN_DIR}",
                              properties.get("ENVIRONMENT_MODIFICATION", []))

    def test_each_case_is_registered_once(self):
        names = [name for name, _ in self.tests]
        self.assertEqual(sorted({n for n in names if names.count(n) > 1}), [])

    def test_slow_marks_the_named_cases_only(self):
        by_name = dict(self.tests)
        if SLOW not in by_name:
            self.skipTest("the digest tests are not built")
        self.assertIn("slow", labels(by_name[SLOW]))
        self.assertNotIn("slow", labels(by_name[QUICK]))
        slow = [name for name, properties in self.tests if "slow" in labels(properties)]
        self.assertLess(len(slow), len(self.tests) / 20, slow)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
