# SPDX-License-Identifier: MIT
"""The folder of about 100,000 entries that the memory checks run over.

500 folders of 200 small files (100,500 entries), every table within the
format's limits. Written once under the scratch folder and reused.
"""
import os


def make_many_entries(scratch):
    many = os.path.join(scratch, "many")
    if not os.path.exists(os.path.join(many, "done")):
        for d in range(500):
            sub = os.path.join(many, f"folder{d:03}")
            os.makedirs(sub, exist_ok=True)
            for f in range(200):
                with open(os.path.join(sub, f"file{f:03}.bin"), "wb") as out:
                    out.write(b"x" * (f % 17))
        open(os.path.join(many, "done"), "w").close()
    return many
