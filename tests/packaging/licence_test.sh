#!/bin/sh
# SPDX-License-Identifier: MIT
# The project is MIT licensed everywhere it says so: the LICENSE file, the
# Debian copyright file (machine-readable), the AppStream metainfo and an
# SPDX line in every source file.
# usage: licence_test.sh <source dir>
set -u
SOURCE=$1
. "$(dirname "$0")/failures.sh"

L=$SOURCE/LICENSE
if [ -f "$L" ]; then
  [ "$(head -n 1 "$L")" = "MIT License" ] || fail "LICENSE does not start with 'MIT License'"
  grep -Eq '^Copyright \(c\) [0-9]{4}(-[0-9]{4})? The Tolvar developers$' "$L" ||
    fail "LICENSE names no copyright of The Tolvar developers"
  grep -q 'Permission is hereby granted, free of charge' "$L" || fail "LICENSE holds no MIT text"
else
  fail "no LICENSE file"
fi

# python3-debian reads DEP-5 strictly: a malformed file raises.
/usr/bin/python3 - "$SOURCE/packaging/copyright" <<'CODE' || fail "packaging/copyright"
import sys
from debian.copyright import Copyright
with open(sys.argv[1], encoding="utf-8") as f:
    c = Copyright(f, strict=True)
whole = c.find_files_paragraph("builder/main.cpp")
if whole is None or whole.files != ("*",):
    sys.exit("no 'Files: *' paragraph")
if whole.license.synopsis != "MIT":
    sys.exit("'Files: *' is not under MIT: %s" % whole.license.synopsis)
if "The Tolvar developers" not in whole.copyright:
    sys.exit("'Files: *' names no copyright of The Tolvar developers")
text = whole.license.text or "".join(
    p.license.text for p in c.all_license_paragraphs() if p.license.synopsis == "MIT")
if "Permission is hereby granted, free of charge" not in text:
    sys.exit("no MIT licence text")
CODE

grep -q '<project_license>MIT</project_license>' "$SOURCE/packaging/org.tolvar.tolvargui.metainfo.xml" ||
  fail "metainfo has no project_license MIT"

sh "$SOURCE/packaging/spdx-headers.sh" --check "$SOURCE" || fail "source files without an SPDX line"

finish "MIT licence stated everywhere"
