#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Every option a program's usage text names appears in its manual page, so
# the pages cannot fall behind the programs again.
# usage: manual_options_test.py <bin folder> <folder of the manual pages>
import re
import subprocess
import sys

BIN, PAGES = sys.argv[1], sys.argv[2]

# An option in the usage text: a dash (or two) and a letter, at a line's
# start or after a blank or a bracket: "-pad", "[-o OutputPath]", "--help".
USAGE_OPTION = re.compile(r"(?:^|(?<=[\s\[(]))(--?[A-Za-z][A-Za-z0-9]*)", re.MULTILINE)

failures = []
for program in ("ironloom", "unloom", "TolvarGUI"):
    usage = subprocess.run([f"{BIN}/{program}", "--help"], capture_output=True, text=True,
                           check=True).stdout
    options = sorted(set(USAGE_OPTION.findall(usage)))
    if len(options) < 2:
        failures.append(f"{program}: too few options read from its usage text: {options}")
    with open(f"{PAGES}/{program}.1", encoding="utf-8") as f:
        page = f.read()
    # In roff a dash is written "\-"; the option stands as a word of its own.
    for option in options:
        written = re.escape(option.replace("-", "\\-"))
        if not re.search(r"(?<![A-Za-z0-9])" + written + r"(?![A-Za-z0-9])", page):
            failures.append(f"{program}.1 does not describe {option}")
    print(f"{program}: {' '.join(options)}")

# The desktop program's page names its argument and the files it uses.
with open(f"{PAGES}/TolvarGUI.1", encoding="utf-8") as f:
    page = f.read()
for needed in (".I LayoutFile", ".SH FILES", "/usr/share/tolvar/guide", "mimeapps.list"):
    if needed not in page:
        failures.append(f"TolvarGUI.1 lacks {needed}")

for failure in failures:
    print("FAIL: " + failure, file=sys.stderr)
sys.exit(1 if failures else 0)
