"""What the Python tests share: the build tree CTest names, the packer, a work folder per test,
and the facts the tests check against, written here once on the test side.

CTest sets PYTHONPATH (this folder, the packer's, the board launcher's) and BUILD_DIR.
"""
from __future__ import annotations

import os
import subprocess
import sys

from launcher import OVMF_CODE_FD as STOCK_CODE_FD

BUILD_DIR = os.environ.get("BUILD_DIR", "")
BOARD_BUILT = os.environ.get("BUILD_BOARD", "ON").upper() not in ("OFF", "0", "FALSE", "")
FFSPACK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Tools", "FfsPack",
                       "ffspack.py")

# Firmware files and protocols, as the driver's description and the board's give them.
DRIVER_GUID = "727E67C6-0846-4EBF-BE56-D446E305C957"
PLATFORM_GUID = "0DEE646E-B386-4D6E-951E-768B8B2FFF5A"
PCD_PROTOCOL = "11B34006-D85B-4D0A-A290-D5A571310EF7"
REGISTER_ACCESS_PROTOCOL = "FD480A76-B134-4EF7-ADFE-B0E054639807"
BOARD_SERVICES_PROTOCOL = "6B588D7C-C72E-4A78-8858-77E1DA8FC7F7"


def read(path: str) -> bytes:
    with open(path, "rb") as f:
        return f.read()


def built_path(name: str) -> str:
    path = os.path.join(BUILD_DIR, name)
    if not os.path.exists(path):
        raise AssertionError(f"{path} is missing: build first (BUILD_DIR names the build)")
    return path


def built(name: str) -> bytes:
    return read(built_path(name))


def work_folder(name: str) -> str:
    """A folder of the build tree for one test's boot; left in place for a look afterwards."""
    return os.path.join(BUILD_DIR, "Tests", "boots", name)


def ffspack(*args: str) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, "-B", FFSPACK, *args], capture_output=True, text=True,
                          timeout=120)


def dxe_file_names(path: str) -> list[str]:
    """The name GUIDs of the files in the image's DXE volume, in volume order."""
    from fwlib import layout, volume
    lay = layout.locate(read(path))
    return [f.guid.upper() for f in volume.iter_files(lay.inner, lay.dxe)]
