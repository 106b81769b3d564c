"""Paths the build hands to the tests, and small helpers to run the packer."""
import os
import subprocess
import sys

TOOL_DIR = os.environ.get("FFSPACK_DIR", "")
BUILD_DIR = os.environ.get("FFS_BUILD_DIR", "")
FFSPACK = os.path.join(TOOL_DIR, "ffspack.py")
sys.path.insert(0, TOOL_DIR)

DRIVER_GUID = "727E67C6-0846-4EBF-BE56-D446E305C957"
PLATFORM_GUID = "0DEE646E-B386-4D6E-951E-768B8B2FFF5A"
PCD_PROTOCOL = "11B34006-D85B-4D0A-A290-D5A571310EF7"
REGISTER_ACCESS_PROTOCOL = "FD480A76-B134-4EF7-ADFE-B0E054639807"


def built(name):
    path = os.path.join(BUILD_DIR, name)
    if not os.path.exists(path):
        raise AssertionError(f"{path} is missing: build first (FFS_BUILD_DIR names the build)")
    with open(path, "rb") as f:
        return f.read()


def ffspack(*args):
    return subprocess.run([sys.executable, "-B", FFSPACK, *args], capture_output=True, text=True,
                          timeout=120)
