#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes a drives folder for the console emulator (game folders written by
make_game_folder, layout files, a disc in D) and, if asked, adds a profile
pointing at the emulator to a TolvarGUI configuration file and makes it the
active connection."""
import argparse
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

GAMES = [
    # folder, title, title ID, generated files, folders, seed
    ("Demo", "Tolvar Demo", "4D530004", 40, 6, 1),
    ("Racer", "Night Racer", "41560017", 120, 12, 2),
    ("Puzzle", "Puzzle Box", "54430003", 15, 2, 3),
]
PROFILE = "Emulated Xbox"


def make_drives(root, maker):
    for drive in "CDEFGXYZ":
        os.makedirs(os.path.join(root, drive), exist_ok=True)
    os.makedirs(os.path.join(root, "E", "Layouts"), exist_ok=True)
    for folder, title, title_id, files, folders, seed in GAMES:
        target = os.path.join(root, "F", "Games", folder)
        if os.path.exists(target):
            continue
        layout = os.path.join(root, "E", "Layouts", folder + ".lyt")
        subprocess.run([maker, target, "--title", title, "--title-id", title_id,
                        "--files", str(files), "--folders", str(folders), "--seed", str(seed),
                        "--max-size", "262144", "--layout", layout], check=True)
    disc = os.path.join(root, "D")
    if not os.listdir(disc):
        subprocess.run([maker, disc, "--title", "Disc In Drive", "--title-id", "4D530099",
                        "--files", "10", "--folders", "2"], check=True)


def add_profile(config, port, user, password, discovery_port):
    tree = ET.parse(config, ET.XMLParser(target=ET.TreeBuilder(insert_comments=True)))
    ftp = tree.getroot().find("ftp")
    if ftp is None:
        sys.exit(config + ": no <ftp> element")
    for old in [c for c in ftp.findall("connection") if c.get("name") == PROFILE]:
        ftp.remove(old)
    profile = ET.SubElement(ftp, "connection", name=PROFILE)
    for tag, text in (("ipaddress", "127.0.0.1"), ("port", str(port)), ("userid", user),
                      ("password", password), ("layoutfolder", "E:\\Layouts")):
        ET.SubElement(profile, tag).text = text
    for tag, on in (("passivemode", "1"), ("boostmode", "1"), ("downloadicons", "1"),
                    ("verifymd5", "0"), ("autodetectonfail", "0")):
        ET.SubElement(profile, tag, enabled=on)
    profile.find("autodetectonfail").set("nickname", "Xbox")
    ET.SubElement(ET.SubElement(profile, "gamefolders"), "folder").text = "F:\\Games"
    shortcuts = ET.SubElement(profile, "shortcuts")
    ET.SubElement(shortcuts, "shortcut", name="Tolvar Demo").text = \
        "F:\\Games\\Demo\\default.xbe"
    if discovery_port:
        # Discovery asks the emulator on this machine, not the whole network.
        discovery = ftp.find("discovery")
        if discovery is None:
            discovery = ET.SubElement(ftp, "discovery")
        discovery.attrib.update(address="127.0.0.1", port=str(discovery_port), localport="0")
    active = ftp.find("activeconnection")
    if active is None:
        active = ET.Element("activeconnection")
        ftp.insert(0, active)
    active.set("name", PROFILE)
    ET.indent(tree, space="\t")
    tree.write(config, encoding="windows-1252", xml_declaration=True)


def main(argv):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("root", help="drives folder to create or complete")
    p.add_argument("--make-game-folder", required=True, metavar="PROGRAM",
                   help="the built make_game_folder (build/bin/make_game_folder)")
    p.add_argument("--config", help="TolvarGUI.xml to receive the '%s' profile" % PROFILE)
    p.add_argument("--port", type=int, default=2121, help="the emulator's FTP port (default 2121)")
    p.add_argument("--discovery-port", type=int, default=0,
                   help="the emulator's discovery (UDP) port; the configuration's discovery "
                        "then asks 127.0.0.1 there")
    p.add_argument("--user", default="xbox")
    p.add_argument("--password", default="xbox")
    args = p.parse_args(argv)
    make_drives(args.root, args.make_game_folder)
    if args.config:
        add_profile(args.config, args.port, args.user, args.password, args.discovery_port)
    print("drives in %s%s" % (args.root, "; profile '%s' in %s" % (PROFILE, args.config)
                              if args.config else ""))


if __name__ == "__main__":
    main(sys.argv[1:])
