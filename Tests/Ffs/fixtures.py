"""Paths the build hands to the tests, and small helpers to run the packer."""
import os
import subprocess
import sys

TOOL_DIR = os.environ.get("FFSPACK_DIR", "")
BUILD_DIR = os.environ.get("FFS_BUILD_DIR", "")
SOURCE_DIR = os.environ.get("SOURCE_DIR", "")
FFSPACK = os.path.join(TOOL_DIR, "ffspack.py")
sys.path.insert(0, TOOL_DIR)

# The tests' own copy of the modules' facts: the build makes its copies from the module
# descriptions, and a slip there must show up as a difference here.
DRIVER_NAME = "BoardServicesDxe"
DRIVER_VERSION = "1.0"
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


def source(relative):
    with open(os.path.join(SOURCE_DIR, relative), encoding="utf-8") as f:
        return f.read()


def ffspack(*args):
    return subprocess.run([sys.executable, "-B", FFSPACK, *args], capture_output=True, text=True,
                          timeout=120)


def made_block(readme):
    """The lines between the README's two markers of the made block."""
    lines = readme.splitlines()
    begin = [i for i, l in enumerate(lines) if l.startswith("<!-- made from")]
    end = [i for i, l in enumerate(lines) if l == "<!-- end of the made block -->"]
    if len(begin) != 1 or len(end) != 1:
        raise AssertionError(f"README: markers of the made block found {len(begin)}, {len(end)}")
    return "\n".join(lines[begin[0] + 1:end[0]])
