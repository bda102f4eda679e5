#!/usr/bin/python3
"""Checks the macOS bundle's Info.plist and icon set made by the build.

Usage: check_bundle_files.py MACOS_DIR BUNDLE_ID VERSION BUILD_NUMBER
The property list is read with plistlib, the icon set is listed with icns2png
(icnsutils), both independent of what wrote them.
"""
import os
import plistlib
import re
import struct
import subprocess
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def check_info_plist(path, bundle_id, version, build):
    with open(path, "rb") as f:
        info = plistlib.load(f)
    name = "Zembra Downloader"
    expected = {
        "CFBundleDevelopmentRegion": "en",
        "CFBundleDisplayName": name,
        "CFBundleExecutable": name,
        "CFBundleIconFile": "ZembraDownloader",
        "CFBundleIdentifier": bundle_id,
        "CFBundleInfoDictionaryVersion": "6.0",
        "CFBundleLocalizations": ["en", "de", "es", "fr", "fr-CA", "it", "ja", "pt"],
        "CFBundleName": name,
        "CFBundlePackageType": "APPL",
        "CFBundleShortVersionString": version,
        "CFBundleVersion": build,
        "CFBundleURLTypes": [
            {"CFBundleURLName": bundle_id, "CFBundleTypeRole": "Viewer", "CFBundleURLSchemes": ["zmb"]}
        ],
        "LSApplicationCategoryType": "public.app-category.music",
        "LSMinimumSystemVersion": "11.0",
        "NSHighResolutionCapable": True,
        "NSPrincipalClass": "NSApplication",
        "NSSupportsAutomaticGraphicsSwitching": True,
    }
    for key, value in expected.items():
        check(key in info, f"Info.plist: {key} is missing")
        if key in info:
            check(info[key] == value and type(info[key]) is type(value),
                  f"Info.plist: {key} is {info[key]!r}, expected {value!r}")
    for key in info.keys() - expected.keys():
        check(False, f"Info.plist: unexpected key {key}")
    # The App Store and Launch Services read these as period-separated integers.
    check(re.fullmatch(r"\d+(\.\d+){0,2}", version) is not None,
          f"CFBundleShortVersionString {version!r} is not one to three integers")
    check(re.fullmatch(r"\d+(\.\d+){0,2}", build) is not None,
          f"CFBundleVersion {build!r} is not one to three integers")
    return info


def check_icon_set(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data[:4] == b"icns", "the icon set does not start with 'icns'")
    check(struct.unpack(">I", data[4:8])[0] == len(data), "the icon set's length is not its file's")
    listing = subprocess.run(["icns2png", "-l", path], capture_output=True, text=True, check=True).stdout
    icons = {}
    masks = set()
    for kind, width, height, depth, what in re.findall(r"'(\w{4})' (\d+)x(\d+) (\d+)-bit (icon|mask)", listing):
        if width != height:
            check(False, f"icon element {kind} is not square")
        if what == "icon":
            icons[int(width)] = int(depth)
        else:
            masks.add(int(width))
    sizes = [16, 32, 48, 128, 256, 512, 1024]
    check(sorted(icons) == sizes, f"icon sizes {sorted(icons)}, expected {sizes}")
    check(all(depth == 32 for depth in icons.values()), f"icon depths {icons}")
    # The older slots keep their transparency in a separate mask.
    check(masks == {16, 32, 48, 128}, f"masks for {sorted(masks)}, expected 16, 32, 48 and 128")


def main():
    folder, bundle_id, version, build = sys.argv[1:5]
    info = check_info_plist(os.path.join(folder, "Info.plist"), bundle_id, version, build)
    icon = os.path.join(folder, info.get("CFBundleIconFile", "") + ".icns")
    check(os.path.isfile(icon), f"{icon} named by CFBundleIconFile is missing")
    if os.path.isfile(icon):
        check_icon_set(icon)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("Info.plist and icon set are as the bundle needs them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
