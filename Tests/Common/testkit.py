# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""What the Python tests share: the build tree CTest names, the packer, a work folder per test,
and the module facts the tests check against (from the generated facts module).

CTest sets PYTHONPATH (this folder, the generated facts, the packer's, the board launcher's) and
BUILD_DIR.
"""
from __future__ import annotations

import os
import subprocess
import sys
import tempfile

from boardfacts import Guid, Module
from launcher import OVMF_CODE_FD as STOCK_CODE_FD

BUILD_DIR = os.environ.get("BUILD_DIR", "")
SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BOARD_BUILT = os.environ.get("BUILD_BOARD", "ON").upper() not in ("OFF", "0", "FALSE", "")
FFSPACK = os.path.join(SOURCE_DIR, "Tools", "FfsPack", "ffspack.py")

# The tests' own copy of the modules' facts, from the facts file: the build makes its copies
# from the module descriptions, and a slip there must show up as a difference here.
DRIVER_NAME = Module.DriverName
DRIVER_VERSION = Module.DriverVersion
DRIVER_GUID = Module.DriverFile
PLATFORM_GUID = Module.PlatformFile
PCD_PROTOCOL = Guid.Pcd
REGISTER_ACCESS_PROTOCOL = Guid.RegisterAccess
# The board's platform driver adds its structures to the firmware's SMBIOS table.
PLATFORM_PROTOCOLS = [PCD_PROTOCOL, Guid.FirmwareSmbios]
BOARD_SERVICES_PROTOCOL = Guid.BoardServices
# The tree's licence and its holder, as every file of ours names them.
LICENCE = "BSD-2-Clause-Patent"
LICENCE_HOLDER = "2026-2027 BoardServicesDxe developers"
# The platform modules shipped beside the driver: build folder, name, file GUID, needed protocols.
PLATFORM_MODULES = [("Platform/SmbiosEdit", Module.SmbiosEditName, Module.SmbiosEditFile,
                     [Guid.FirmwareSmbios]),
                    ("Platform/CleanupTrigger", Module.CleanupTriggerName,
                     Module.CleanupTriggerFile, [])]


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


def scratch(prefix: str = "scratch-") -> tempfile.TemporaryDirectory:
    """A fresh folder of the build tree for one test's files, removed with its context: a test
    writes nothing outside the build tree."""
    parent = os.path.join(BUILD_DIR, "Tests", "scratch")
    os.makedirs(parent, exist_ok=True)
    return tempfile.TemporaryDirectory(prefix=prefix, dir=parent)


def source(relative: str) -> str:
    with open(os.path.join(SOURCE_DIR, relative), encoding="utf-8") as f:
        return f.read()


def ffspack(*args: str) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, "-B", FFSPACK, *args], capture_output=True, text=True,
                          timeout=120)


def dxe_file_names(path: str) -> list[str]:
    """The name GUIDs of the files in the image's DXE volume, in volume order."""
    from fwlib import layout, volume
    lay = layout.locate(read(path))
    return [f.guid.upper() for f in volume.iter_files(lay.inner, lay.dxe)]
