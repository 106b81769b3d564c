# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""OVMF built from EDK2's source (OvmfPkgX64, GCC5) with the release's package added exactly as
its guide says, booted on the emulated board: the package folder from the release archive on
PACKAGES_PATH, the guide's own DSC and FDF lines (platformlines), and, for what emulates the
hardware, the board's platform driver as a binary INF of its own. The board's account on COM1 must
be what its own boots show (the same checks), and OVMF's DEBUG log must show every module of the
package loaded, each one the driver waits for before it.

The modules and the lines come from the release and its guide, never from a list kept here, so a
module that joins the package joins this build, and a guide that forgets its FDF line fails here.
The EDK2 workspace is built once per target and kept in the build tree; DEBUG and RELEASE share it.
"""
import dataclasses
import glob
import os
import re
import shutil
import subprocess
import sys
import tarfile
import time
import unittest
import uuid

import boardboot
import edk2source
import launcher
import platformlines
from boardfacts import Acpi, Module, NamedPcd, Setup
from testkit import (DRIVER_GUID, DRIVER_NAME, DRIVER_VERSION, SOURCE_DIR, built_path, scratch,
                     work_folder)

sys.path.insert(0, os.path.join(SOURCE_DIR, "Tests", "Board"))
from boardcase import BoardBootCase  # noqa: E402  (the board's own checks, from its folder)
from boardsmbios import BOARD_SMBIOS  # noqa: E402
from test_configurations import (FullBoardChecks, VariantClearChecks,  # noqa: E402
                                 VariantSetBoot, hidden_items)

PACKAGE = "BoardServicesPkg"
RELEASE = f"{DRIVER_NAME}-{DRIVER_VERSION}"
PLATFORM = "OvmfPkg/OvmfPkgX64"
BOARD_PLATFORM = "OvmfPkg/BoardOvmfPkgX64"  # the platform with the guide's lines, beside it
PACKAGES = os.path.join(edk2source.ROOT, "packages")  # on PACKAGES_PATH: the package, the fixture
# The emulated board's hardware stand-ins, planted addresses and setup-item recorder, as the
# binary module a platform build takes.
FIXTURE = "BoardFixtures/BoardPlatformDxe"
FIXTURE_FILES = "Board/PlatformDxe/BoardPlatformDxe"
TOOLCHAIN = "GCC5"
JOBS = str(min(8, os.cpu_count() or 1))
LOADING = re.compile(r"Loading driver at 0x[0-9A-Fa-f]+ EntryPoint=0x[0-9A-Fa-f]+ (\S+)\.efi")
DEPEX_BEFORE, DEPEX_PUSH, DEPEX_END = 0x00, 0x02, 0x08
PLATFORM_TOKEN = re.compile(r"pcd: the platform's token (\d+) \((\d+)-bit\): (0x[0-9a-f]+)")
# 0:1f.2 as the board shows it around the driver's start: identity, then registers 0x40 and 0x44.
DRIVER_FUNCTION = re.compile(r"acpi: 00:1f\.2 \((\w{4}):(\w{4}), class (\w\w)\w\w\) (before|after) "
                             r"its start: register 0x40 (0x\w{4}), register 0x44 (0x\w\w)")
STORAGE_CLASS = "01"  # PCI base class of a mass-storage controller
_GUID = re.compile(r"^\s*(\w+)\s*=\s*\{\s*0x(\w+),\s*0x(\w+),\s*0x(\w+),\s*\{([^}]*)\}\s*\}", re.M)


def _inf_values(text):
    return dict((k.strip(), v.strip()) for k, _, v in (
        line.split("#", 1)[0].partition("=") for line in text.splitlines()) if v.strip())


def dec_guids(text):
    """C name -> GUID of every GUID a DEC declares."""
    found = {}
    for name, a, b, c, rest in _GUID.findall(text):
        tail = bytes(int(x, 16) for x in rest.replace("0x", "").split(","))
        found[name] = str(uuid.UUID(bytes_le=int(a, 16).to_bytes(4, "little")
                                    + int(b, 16).to_bytes(2, "little")
                                    + int(c, 16).to_bytes(2, "little") + tail)).upper()
    return found


def depex_pushes(data):
    """The GUIDs a .depex pushes, and the GUID it is BEFORE when it is only that."""
    if len(data) == 18 and data[0] == DEPEX_BEFORE and data[17] == DEPEX_END:
        return [], str(uuid.UUID(bytes_le=data[1:17])).upper()
    pushed, at = [], 0
    while at < len(data) and data[at] == DEPEX_PUSH:
        pushed.append(str(uuid.UUID(bytes_le=data[at + 1:at + 17])).upper())
        at += 17 + (at > 0)  # an AND follows every push but the first
    return pushed, None


def dsc_values(blocks, unset=()):
    """{token number: value} of each named PCD the guide's DSC lines set, but those unset."""
    numbers = dict(zip(NamedPcd.Names, NamedPcd.Numbers)) | {
        f"{NamedPcd.SetupRowPrefix}{row.Item}": row.Token for row in Setup.Rows}
    values = {}
    for block in (b for b in blocks if b.file == "DSC"):
        for line in block.lines:
            m = re.fullmatch(rf"\s*{NamedPcd.TokenSpaceName}\.(\w+)\s*\|\s*(\w+)\s*", line)
            if m and m[1] not in numbers:
                raise AssertionError(f"{block.where}: {m[1]} is no named PCD of the facts")
            if m and m[1] not in unset:
                values[numbers[m[1]]] = int(m[2], 0)
    return values


def without_pcds(blocks, unset):
    """The guide's blocks with the DSC lines of the unset PCDs left out."""
    names = re.compile(rf"\s*{NamedPcd.TokenSpaceName}\.({'|'.join(unset) or '$^'})\s*\|")
    left = set(unset) - {names.match(line)[1] for b in blocks if b.file == "DSC"
                         for line in b.lines if names.match(line)}
    if left:
        raise AssertionError(f"the guide's DSC lines set no {' '.join(sorted(left))}")
    return [dataclasses.replace(b, lines=[line for line in b.lines if not names.match(line)])
            if b.file == "DSC" else b for b in blocks]


def package_modules(package):
    """(BASE_NAME, FILE_GUID, INF text, .depex) of each module the package ships."""
    modules = []
    for inf in sorted(glob.glob(os.path.join(package, "*", "*.inf"))):
        with open(inf, encoding="utf-8") as f:
            text = f.read()
        values = _inf_values(text)
        with open(os.path.join(os.path.dirname(inf), f"{values['BASE_NAME']}.depex"), "rb") as f:
            modules.append((values["BASE_NAME"], values["FILE_GUID"].upper(), text, f.read()))
    return modules


def waited_for(package):
    """The modules the driver cannot start before: each that is BEFORE it, or produces a protocol
    its dependency expression pushes."""
    with open(os.path.join(package, f"{PACKAGE}.dec"), encoding="utf-8") as f:
        guids = dec_guids(f.read())
    modules = package_modules(package)
    driver = next(m for m in modules if m[1] == DRIVER_GUID.upper())
    needed, _ = depex_pushes(driver[3])
    names = []
    for name, _, text, depex in modules:
        produced = {guids.get(n) for n in re.findall(r"^\s*(\w+)\s+## (?:SOMETIMES_)?PRODUCES",
                                                      text, re.M)}
        if name != DRIVER_NAME and (depex_pushes(depex)[1] == DRIVER_GUID.upper()
                                    or produced & set(needed)):
            names.append(name)
    return names


def volume_files(image, guids):
    """{file GUID: [(section kind, body bytes)]} of the image's files of those GUIDs, as EDK2's
    volumes hold them, read by the independent parser (UEFIExtract) from the whole flash."""
    found = {}
    with scratch("edk2-volume-") as tmp:
        path = os.path.join(tmp, "code.fd")
        shutil.copy(image, path)
        subprocess.run([shutil.which("UEFIExtract") or "UEFIExtract", path, "all"],
                       capture_output=True, check=True, timeout=120)
        for folder, subfolders, files in os.walk(path + ".dump"):
            if "info.txt" not in files:
                continue
            with open(os.path.join(folder, "info.txt"), encoding="utf-8", errors="replace") as f:
                guid = re.search(r"^File GUID: (\S+)$", f.read(), re.M)
            if guid and guid[1].upper() in guids:
                sections = []
                for sub in sorted(subfolders, key=lambda d: int(d.split(" ", 1)[0])):
                    with open(os.path.join(folder, sub, "body.bin"), "rb") as f:
                        sections.append((sub.split(" ", 1)[1], f.read()))
                found.setdefault(guid[1].upper(), []).append(sections)
    return found


class Workspace:
    """The EDK2 tree with the release's package and the fixture on PACKAGES_PATH, and the platform
    files with the guide's lines; made once per run of the tests."""
    made = None

    @classmethod
    def get(cls):
        if cls.made is None:
            cls.made = cls()
        return cls.made

    def __init__(self):
        self.source = edk2source.ensure()
        shutil.rmtree(PACKAGES, ignore_errors=True)
        os.makedirs(PACKAGES)
        with tarfile.open(built_path(f"{RELEASE}.tar.gz")) as tar:
            tar.extractall(PACKAGES, members=[m for m in tar.getmembers()
                                              if m.name.startswith(f"{RELEASE}/{PACKAGE}")])
        os.rename(os.path.join(PACKAGES, RELEASE, PACKAGE), os.path.join(PACKAGES, PACKAGE))
        os.rmdir(os.path.join(PACKAGES, RELEASE))
        self.package = os.path.join(PACKAGES, PACKAGE)
        fixture = os.path.join(PACKAGES, FIXTURE)
        os.makedirs(fixture)
        for path in glob.glob(built_path(FIXTURE_FILES + ".inf")[:-4] + "*"):
            if path.endswith((".efi", ".inf", ".uni")):
                shutil.copy(path, fixture)
        # The released register-access module waits for PI's PCD protocol alone (board.fd packs
        # it after the board), so here the driver may be dispatched before the board's own
        # dependencies are met; the board goes right before the bridge, which is right before
        # the driver, so that it watches the driver from its load.
        bridge = next(guid for name, guid, _, _ in package_modules(self.package)
                      if name == Module.BridgeName)
        with open(os.path.join(fixture, f"{os.path.basename(FIXTURE)}.depex"), "wb") as f:
            f.write(bytes([DEPEX_BEFORE]) + uuid.UUID(bridge).bytes_le + bytes([DEPEX_END]))
        with open(os.path.join(self.package, "README.md"), encoding="utf-8") as f:
            self.blocks = platformlines.read(f.read(), f"{PACKAGE}/README.md")
        self.check_guide_names_every_module()
        name = os.path.basename(FIXTURE)
        fixture_block = platformlines.Block("FDF", "[FV.DXEFV]", [f"INF {FIXTURE}/{name}.inf"],
                                            "the fixture")
        self.write_platform("fdf", self.blocks + [fixture_block])
        self.built = {}

    def write_platform(self, kind, blocks):
        with open(os.path.join(self.source, f"{PLATFORM}.{kind}"), encoding="utf-8") as f:
            text = f.read()
        if kind == "dsc":
            text, count = re.subn(rf"(FLASH_DEFINITION\s*=\s*){PLATFORM}\.fdf",
                                  rf"\g<1>{BOARD_PLATFORM}.fdf", text)
            if count != 1:
                raise AssertionError(f"{PLATFORM}.dsc: expected one FLASH_DEFINITION")
        with open(os.path.join(self.source, f"{BOARD_PLATFORM}.{kind}"), "w",
                  encoding="utf-8") as f:
            f.write(platformlines.add(text, blocks, kind.upper()))

    def check_guide_names_every_module(self):
        named = platformlines.fdf_infs(self.blocks)
        for inf in glob.glob(os.path.join(self.package, "*", "*.inf")):
            relative = os.path.relpath(inf, PACKAGES).replace(os.sep, "/")
            if relative not in named:
                raise AssertionError(f"{PACKAGE}/README.md: no FDF line of the guide names "
                                     f"{relative}; a platform following it leaves the module out")

    def build(self, target, unset=()):
        """OVMF_CODE.fd of target, with the guide's DSC lines but those of the unset PCDs, with
        the build's time and output. The same workspace builds each: another DSC is an
        incremental build."""
        if (target, unset) not in self.built:
            self.write_platform("dsc", without_pcds(self.blocks, unset))
            command = (". ./edksetup.sh >/dev/null && build -a X64 -t " + TOOLCHAIN
                       + f" -p {BOARD_PLATFORM}.dsc -b {target} -n {JOBS}")
            env = edk2source.environment(PACKAGES_PATH=os.pathsep.join([self.source, PACKAGES]))
            start = time.monotonic()
            run = subprocess.run(["bash", "-c", command], cwd=self.source, env=env,
                                 capture_output=True, text=True, timeout=3000)
            seconds = time.monotonic() - start
            if run.returncode:
                raise AssertionError(f"OVMF {target} build failed:\n{run.stdout[-5000:]}"
                                     f"{run.stderr[-3000:]}")
            fd = os.path.join(self.source, "Build", "OvmfX64", f"{target}_{TOOLCHAIN}", "FV",
                              "OVMF_CODE.fd")
            self.built[(target, unset)] = (fd, seconds, run.stdout + run.stderr)
        return self.built[(target, unset)]


class Edk2OvmfBoot(FullBoardChecks, BoardBootCase):
    """One target's build and boot; the board's account is checked as in its own default boot,
    but that the configuration is the platform's DSC lines, which the board leaves standing."""
    TARGET = None
    UNSET = ()  # named PCDs whose DSC lines are left out
    LAN_PORT = VariantSetBoot.LAN_PORT
    HIDDEN = VariantSetBoot.HIDDEN
    SMBIOS_CALLS = VariantSetBoot.SMBIOS_CALLS
    SMBIOS_LEFT = VariantSetBoot.SMBIOS_LEFT

    @classmethod
    def setUpClass(cls):
        workspace = Workspace.get()
        cls.package = workspace.package
        cls.dsc = dsc_values(workspace.blocks, cls.UNSET)
        cls.image, seconds, cls.build_output = workspace.build(cls.TARGET, cls.UNSET)
        work = work_folder(f"Edk2.{cls.__name__}")
        debug_log = os.path.join(work, "debug.log")
        plan = launcher.BootPlan(work=work, code=cls.image, extra=[
            "-debugcon", f"file:{launcher.option_value(debug_log)}",
            "-global", "isa-debugcon.iobase=0x402"])
        with launcher.launch(plan) as machine:
            cls.boot = boardboot.follow(machine, cls.COMMANDS, "shell", timeout=300)
        cls.board = cls.boot.board_lines()
        with open(debug_log, encoding="latin-1") as f:
            cls.debug = f.read().replace("\r", "")
        unset = f", without {' '.join(cls.UNSET)}" if cls.UNSET else ""
        print(f"OVMF {cls.TARGET} ({TOOLCHAIN}, -n {JOBS}{unset}): built in {seconds:.0f} s, "
              f"shell after {cls.boot.shell_seconds or 0:.1f} s, boot {cls.boot.seconds:.1f} s")
        for line in cls.board:
            if line.startswith(("pcd: the platform's database", "acpi: ")):
                print(line)

    # The firmware's database holds the package's token space (the DSC lines): the board answers
    # nothing of it, and the register-access module, started before the board, reads its base
    # there itself.
    def token_space_lines(self):
        return [r"pcd: the firmware's database holds the package's token space: the platform's "
                r"values stand",
                r"pcd: the platform's database holds \d+ tokens of the space"]

    # With the real configuration base, the driver's fixed ACPI offsets land on 0:1f.2, on q35
    # the SATA controller: the LPC bridge's ACPI block stays as the firmware set it.
    def driver_start_lines(self):
        return [r"acpi: before its start: base 0x0601, decode on",
                r"acpi: 00:1f\.2 .* before its start: .*",
                r"dispatch: BoardServicesDxe published the board services protocol",
                r"acpi: after its start: base 0x0601, decode on",
                r"acpi: 00:1f\.2 .* after its start: .*"]

    def token_reads_summed(self):
        return "pcd: the platform's database answered the driver's reads, uncounted"

    def test_board_values_reach_the_driver_only(self):
        pcd = self.lines("pcd")
        self.assertEqual([line for line in pcd if "wrapped" in line or " read token " in line],
                         [])
        listed = {int(m[1]): (int(m[2]), int(m[3], 16))
                  for m in map(PLATFORM_TOKEN.fullmatch, pcd) if m}
        self.assertIn(f"pcd: the platform's database holds {len(listed)} tokens of the space", pcd)
        widths = dict(zip(NamedPcd.Numbers, NamedPcd.Widths))
        want = {token: (widths.get(token, 32), value) for token, value in self.dsc.items()}
        for name in self.UNSET:
            at = NamedPcd.Names.index(name)
            # A DynamicEx PCD the DSC leaves out is still in the database, at the DEC's default.
            want[NamedPcd.Numbers[at]] = (NamedPcd.Widths[at], NamedPcd.Defaults[at])
        self.assertEqual(listed, want)
        # Every other module reads the platform's own database for the same numbers.
        self.assertIn("pcd: the numbered table is the PCD bridge's", self.board)
        shared = self.shared_numbers()
        self.assertGreaterEqual(len(shared), 1, self.explain())
        for line in shared:
            self.assertTrue(line.endswith("from the firmware's database"), line)

    # This volume's dispatch order differs from board.fd's where the released modules' dependency
    # expressions allow it: the driver starts before OVMF's SMBIOS platform driver (QEMU's
    # structures) and before the SMBIOS editing module. Its SMBIOS pass runs at end of DXE, when
    # both are in; these checks hold the parts of the board's that do not depend on that order.
    def test_the_firmware_table_loses_exactly_what_the_driver_deleted(self):
        self.assertLinesInOrder([
            r"platform: configuration space at .*",
            r"smbios: the firmware's table \(SMBIOS \d+\.\d+\) holds 0 structures:",
            "smbios: the board's structures added to it: " + " ".join(BOARD_SMBIOS),
            *self.token_space_lines(),
            r"dispatch: BoardServicesPcdBridgeDxe loaded by the dispatcher at 0x[0-9a-f]+",
        ])

    def test_the_platform_side_is_the_shipped_modules(self):
        self.assertLinesInOrder([
            r"smbios: the board's structures added to it: .*",
            r"dispatch: BoardServicesDxe published the board services protocol",
            r"smbios: editing protocol installed over the firmware's table "
            r"\(BoardSmbiosEditDxe\); the board follows its calls: 0x0",
            r"boot: end of DXE: .*",
            r"smbios: clean-up trigger installed at end of DXE \(BoardCleanupTriggerDxe\)",
        ])

    def test_the_board_sums_up_the_boot_at_the_shell(self):
        self.assertIn(self.token_reads_summed(), self.board)
        self.assertIn(f"setup: {len(self.HIDDEN)} hide request(s) in all", self.board)
        m = re.fullmatch(r"smbios: the firmware's table holds (\d+) structures: ([0-9a-f ]+); "
                         r"type 9: (.*); type 40: (.*)",
                         self.board[self.index(r"smbios: the firmware's table holds .*")])
        left = m[2].split()
        self.assertEqual(len(left), int(m[1]))
        self.assertEqual((m[3], m[4]), self.SMBIOS_LEFT)
        self.assertEqual([h for h in left if h in BOARD_SMBIOS],
                         [h for h in BOARD_SMBIOS if h not in self.deleted_handles()])
        self.assertTrue(set(left) - set(BOARD_SMBIOS), "QEMU's structures are in the table")
        self.assertRegex(self.lines("events")[-1],
                         r"events: BoardServicesDxe created 1 ready-to-boot event\(s\), "
                         r"closed 1 time\(s\) in [1-9]\d* ready-to-boot signal\(s\)")

    def test_the_driver_writes_its_acpi_registers_into_00_1f_2(self):
        found = {m[4]: m for m in map(DRIVER_FUNCTION.fullmatch, self.lines("acpi")) if m}
        self.assertEqual(sorted(found), ["after", "before"], self.explain())
        before, after = found["before"], found["after"]
        self.assertEqual(before[3], STORAGE_CLASS, "on q35 0:1f.2 is the SATA controller")
        self.assertEqual((int(before[5], 16), int(before[6], 16)), (0, 0))
        self.assertEqual((int(after[5], 16), int(after[6], 16)),
                         (Acpi.DefaultIoBase, Acpi.DecodeEnable))

    def test_the_dxe_volume_holds_each_module_as_the_release_ships_it(self):
        modules = package_modules(self.package)
        files = volume_files(self.image, {guid for _, guid, _, _ in modules})
        for name, guid, _, depex in modules:
            with self.subTest(name):
                self.assertEqual(len(files.get(guid, [])), 1, f"{name}'s file in the volume")
                sections = dict(files[guid][0])
                self.assertEqual(list(sections), ["DXE dependency section", "PE32 image section",
                                                  "UI section", "Version section"])
                self.assertEqual(sections["DXE dependency section"], depex)
                with open(os.path.join(self.package, name, f"{name}.efi"), "rb") as f:
                    self.assertEqual(sections["PE32 image section"], f.read())
                self.assertEqual(sections["UI section"], f"{name}\0".encode("utf-16-le"))

    def test_edk2_took_the_package_without_a_word_about_it(self):
        said = [line for line in self.build_output.splitlines()
                if PACKAGE in line and re.search(r"warning|error", line, re.I)]
        self.assertEqual(said, [])


class DebugBuild(Edk2OvmfBoot):
    TARGET = "DEBUG"

    def test_every_module_of_the_package_loads_and_those_the_driver_needs_first(self):
        loaded = LOADING.findall(self.debug)
        modules = [m[0] for m in package_modules(self.package)]
        for name in modules:
            self.assertEqual(loaded.count(name), 1, f"{name} in the DEBUG log's loads")
        for name in waited_for(self.package):
            self.assertLess(loaded.index(name), loaded.index(DRIVER_NAME), name)
        self.assertIn(os.path.basename(FIXTURE), loaded)

    def test_the_debug_log_holds_no_assertion(self):
        self.assertNotIn("ASSERT", self.debug)


class ReleaseBuild(Edk2OvmfBoot):
    TARGET = "RELEASE"


class UnsetPcdBuild(DebugBuild):
    """The guide's DSC lines without the variant flag: the driver takes the DEC's default."""
    UNSET = ("PcdBoardVariantFlag",)
    _DEFAULT = NamedPcd.Defaults[NamedPcd.Names.index(UNSET[0])]
    HIDDEN = hidden_items("BoardSet", variant_flag=_DEFAULT)
    SMBIOS_CALLS = VariantClearChecks.SMBIOS_CALLS if not _DEFAULT else VariantSetBoot.SMBIOS_CALLS
    SMBIOS_LEFT = VariantClearChecks.SMBIOS_LEFT if not _DEFAULT else VariantSetBoot.SMBIOS_LEFT


del Edk2OvmfBoot  # only its targets run

if __name__ == "__main__":
    unittest.main()
