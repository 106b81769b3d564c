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
PLATFORM_NAME = Module.PlatformName
PCD_PROTOCOL = Guid.Pcd
REGISTER_ACCESS_PROTOCOL = Guid.RegisterAccess
# The board's platform driver adds its structures to the firmware's SMBIOS table.
PLATFORM_PROTOCOLS = [PCD_PROTOCOL, Guid.FirmwareSmbios]
BOARD_SERVICES_PROTOCOL = Guid.BoardServices
# The tree's licence and its holder, as every file of ours names them.
LICENCE = "BSD-2-Clause-Patent"
LICENCE_HOLDER = "2026-2027 BoardServicesDxe developers"
# The platform modules shipped beside the driver: name, file GUID, needed protocols. The build
# writes each one's image in Platform/ and its other files in Modules/<name>/.
PLATFORM_MODULES = [(Module.SmbiosEditName, Module.SmbiosEditFile, [Guid.FirmwareSmbios]),
                    (Module.CleanupTriggerName, Module.CleanupTriggerFile, [])]


def module_output(name: str, ext: str) -> str:
    """Where the build writes a module's file, relative to the build folder: the driver's at the
    top, a shipped platform module's image in Platform/ and its other files in Modules/<name>/,
    the board's platform driver's in Board/PlatformDxe/ (its .ffs at the top)."""
    if name == DRIVER_NAME or (name == PLATFORM_NAME and ext == ".ffs"):
        return f"{name}{ext}"
    if name == PLATFORM_NAME:
        return f"Board/PlatformDxe/{name}{ext}"
    if ext in (".efi", ".debug", ".map"):
        return f"Platform/{name}{ext}"
    return f"Modules/{name}/{name}{ext}"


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
