# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The files made from the module description, read the way their consumers read them and held
against the facts the tests keep for themselves."""
import json
import os
import re
import shutil
import unittest

from testkit import (BOARD_BUILT, DRIVER_GUID, DRIVER_NAME, DRIVER_VERSION, PCD_PROTOCOL,
                     PLATFORM_GUID, PLATFORM_MODULES, PLATFORM_NAME, PLATFORM_PROTOCOLS,
                     REGISTER_ACCESS_PROTOCOL, SOURCE_DIR, built, built_path, ffspack,
                     module_output, scratch)
from boardfacts import Module
import edk2form
from test_bundle import ARCHIVE, PACKAGE, RELEASE, unpack

PROTOCOLS = [PCD_PROTOCOL, REGISTER_ACCESS_PROTOCOL]
DESCRIPTION = "Driver/BoardServicesDxe.json"
# The modules whose INF, .depex and .ffs the build writes (module_output says where): name, file
# GUID, version, needed protocols. The board's platform driver is built with the board.
MODULES = [(DRIVER_NAME, DRIVER_GUID, DRIVER_VERSION, PROTOCOLS)] + [
    (name, guid, DRIVER_VERSION, needs) for name, guid, needs in PLATFORM_MODULES]
if BOARD_BUILT:
    MODULES.append((PLATFORM_NAME, PLATFORM_GUID, "1.0", PLATFORM_PROTOCOLS))
# What each shipped module's INF lists beyond the binaries, as an EDK2 build reads it: the
# packages, and each protocol and GUID with its usage comment.
PACKAGES = ["MdePkg/MdePkg.dec", f"{PACKAGE}/{PACKAGE}.dec"]
DRIVER_INF_INTERFACE = {
    "Packages": PACKAGES,
    "Protocols": [("gBoardServicesProtocolGuid", "## PRODUCES"),
                  ("gPcdProtocolGuid", "## CONSUMES"),
                  ("gBoardRegisterAccessProtocolGuid", "## CONSUMES"),
                  ("gBoardSetupItemHideProtocolGuid", "## NOTIFY"),
                  ("gBoardCleanupTriggerProtocolGuid", "## NOTIFY"),
                  ("gBoardSmbiosEditProtocolGuid", "## SOMETIMES_CONSUMES")],
    "Guids": [("gEfiEventReadyToBootGuid", "## CONSUMES ## Event")],
}
INF_INTERFACES = {
    DRIVER_NAME: DRIVER_INF_INTERFACE,
    Module.SmbiosEditName: {"Packages": PACKAGES,
                            "Protocols": [("gBoardSmbiosEditProtocolGuid", "## PRODUCES"),
                                          ("gEfiSmbiosProtocolGuid", "## CONSUMES")]},
    Module.CleanupTriggerName: {
        "Packages": PACKAGES,
        "Protocols": [("gBoardCleanupTriggerProtocolGuid", "## PRODUCES")],
        "Guids": [("gEfiEndOfDxeEventGroupGuid", "## CONSUMES ## Event")]},
}
# The section of an INF or a DEC that names the extra UNI file.
EXTRA_FILES = 'UserExtensions.TianoCore."ExtraFiles"'
# The C names the INFs may take from MdePkg's DEC rather than ours.
MDEPKG_NAMES = {"gPcdProtocolGuid", "gEfiEventReadyToBootGuid", "gEfiSmbiosProtocolGuid",
                "gEfiEndOfDxeEventGroupGuid"}


def read_inf(text):
    """[section] -> its entries, as EDK2's INF parser reads them: '#' starts a comment, blank lines
    do not count, and every entry belongs to the section header above it."""
    found = {}
    entries = None
    for n, line in enumerate(text.splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("["):
            if not line.endswith("]"):
                raise AssertionError(f"line {n}: unclosed section header {line!r}")
            entries = found.setdefault(line[1:-1].strip(), [])
        elif entries is None:
            raise AssertionError(f"line {n}: {line!r} before any section")
        else:
            entries.append(line)
    return found


def table_rows(markdown):
    """(left cell, right cell) of every two-column table row, header and rule rows left out."""
    rows = re.findall(r"^\| ([^|]+) \| (.+) \|$", markdown, re.M)
    return [(k, v) for k, v in rows if k.strip() and not set(k) <= {"-", " "}]


class MadeFilesTest(unittest.TestCase):
    def test_depex_is_the_expression_and_the_ffs_section_body(self):
        for name, _, _, protocols in MODULES:
            with self.subTest(name):
                depex = built(module_output(name, ".depex"))
                self.assertEqual(depex, edk2form.depex(protocols))
                # PUSH GUID, AND between, END; needing nothing is TRUE END.
                self.assertEqual(len(depex), 18 * len(protocols) if protocols else 2)
                ffs = built(module_output(name, ".ffs"))
                size = int.from_bytes(ffs[24:27], "little")  # the first section, after the header
                self.assertEqual(ffs[27], edk2form.EFI_SECTION_DXE_DEPEX)
                self.assertEqual(ffs[28:24 + size], depex)
                built(module_output(name, ".efi"))

    def test_inf_is_a_binary_module_of_the_driver(self):
        for name, guid, version, _ in MODULES:
            with self.subTest(name):
                sections = read_inf(built(module_output(name, ".inf")).decode("ascii"))
                self.assertEqual(list(sections)[:2], ["Defines", "Binaries.X64"])
                defines = {}
                for entry in sections["Defines"]:
                    key, equals, value = entry.partition("=")
                    self.assertTrue(equals, f"[Defines] entry without '=': {entry!r}")
                    defines[key.strip()] = value.strip()
                self.assertEqual(defines, {"INF_VERSION": "0x00010005", "BASE_NAME": name,
                                           "MODULE_UNI_FILE": f"{name}.uni",
                                           "FILE_GUID": guid, "MODULE_TYPE": "DXE_DRIVER",
                                           "VERSION_STRING": version})
                binaries = [[field.strip() for field in entry.split("|")]
                            for entry in sections["Binaries.X64"]]
                self.assertEqual(binaries, [["PE32", f"{name}.efi", "*"],
                                            ["DXE_DEPEX", f"{name}.depex", "*"]])
                self.assertEqual(sections[EXTRA_FILES], [f"{name}Extra.uni"])
                if name not in INF_INTERFACES and list(sections) != ["Defines", "Binaries.X64",
                                                                      EXTRA_FILES]:
                    self.fail(f"{name}.inf has the sections {list(sections)}: a shipped module's "
                              "interface belongs in INF_INTERFACES of Tests/Ffs/test_module.py")
                for uni in (f"{name}.uni", f"{name}Extra.uni"):  # the files it names, beside it
                    built(os.path.join(os.path.dirname(module_output(name, ".inf")), uni))

    def test_shipped_infs_list_the_packages_and_the_guids_with_their_usage(self):
        for name, _, _, _ in MODULES:
            if name not in INF_INTERFACES:
                continue  # the board's own, never shipped
            with self.subTest(name):
                text = built(module_output(name, ".inf")).decode("ascii")
                text = text.replace("\r\n", "\n")
                sections = read_inf(text)
                interface = INF_INTERFACES[name]
                self.assertEqual([s for s in list(sections)[2:] if s != EXTRA_FILES],
                                 list(interface))
                self.assertEqual(sections["Packages"], interface["Packages"])
                for section in set(interface) - {"Packages"}:
                    self.assertEqual(sections[section], [n for n, _ in interface[section]])
                    for entry, usage in interface[section]:
                        self.assertRegex(text, rf"\n  {entry} +{re.escape(usage)}\n")

    def test_dec_declares_the_package_at_the_modules_version(self):
        _, files = unpack(built(ARCHIVE), RELEASE)
        dec = read_inf(files[f"{PACKAGE}/{PACKAGE}.dec"].decode("ascii"))
        defines = dict((k.strip(), v.strip()) for k, _, v in
                       (entry.partition("=") for entry in dec["Defines"]))
        self.assertEqual(set(defines), {"DEC_SPECIFICATION", "PACKAGE_NAME", "PACKAGE_UNI_FILE",
                                        "PACKAGE_GUID", "PACKAGE_VERSION"})
        self.assertEqual((defines["DEC_SPECIFICATION"], defines["PACKAGE_NAME"],
                          defines["PACKAGE_VERSION"]), ("0x00010005", PACKAGE, DRIVER_VERSION))
        self.assertRegex(defines["PACKAGE_GUID"], r"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
        self.assertEqual(dec["Includes"], ["Include"])

    def test_every_c_name_the_inf_lists_is_declared_in_a_package_it_names(self):
        _, files = unpack(built(ARCHIVE), RELEASE)
        dec = read_inf(files[f"{PACKAGE}/{PACKAGE}.dec"].decode("ascii"))
        declared = {entry.split("=")[0].strip() for entry in dec["Protocols"]} | MDEPKG_NAMES
        for module in INF_INTERFACES:
            inf = read_inf(files[f"{PACKAGE}/{module}/{module}.inf"].decode("ascii"))
            for name in inf["Protocols"] + inf.get("Guids", []):
                self.assertIn(name, declared, module)
        self.assertTrue(MDEPKG_NAMES.isdisjoint(
            entry.split("=")[0].strip() for entry in dec["Protocols"]),
            "the DEC declares one of MdePkg's names again")

    def test_readme_table_holds_the_facts(self):
        _, files = unpack(built(ARCHIVE), RELEASE)
        readme = files[f"{PACKAGE}/README.md"].decode("utf-8").replace("\r\n", "\n")
        module_part = readme[readme.index("\n## The module\n") + 1:].split("\n## ")[0]
        rows = table_rows(module_part)
        expression = " ".join([f"PUSH {{{PCD_PROTOCOL}}}", f"PUSH {{{REGISTER_ACCESS_PROTOCOL}}}",
                               "AND", "END"])
        self.assertEqual(rows, [
            ("name", f"`{DRIVER_NAME}`"),
            ("version", f"`{DRIVER_VERSION}`"),
            ("module type", "`DXE_DRIVER` (firmware file type 0x07)"),
            ("file GUID", f"`{DRIVER_GUID}`"),
            ("needs", f"the configuration database (PCD) protocol `{{{PCD_PROTOCOL}}}`"),
            ("needs", f"the register-access protocol `{{{REGISTER_ACCESS_PROTOCOL}}}`"),
            ("dependency expression", f"`{expression}` (36 bytes)"),
        ])


class DescriptionErrorsTest(unittest.TestCase):
    """A description the packer cannot trust stops the build with its reason, and writes nothing."""

    GOOD = {"name": "X", "type": "DXE_DRIVER", "file_guid": DRIVER_GUID, "version": "2.10",
            "depends_on": [{"protocol": "p", "guid": PCD_PROTOCOL}]}

    def test_each_fault_is_named(self):
        def changed(**fields):
            return json.dumps({**self.GOOD, **fields})
        without_version = json.dumps({k: v for k, v in self.GOOD.items() if k != "version"})
        cases = {  # what: (description text, what the message must say)
            "not JSON": ('{"name": "X",', "not JSON"),
            "a key missing": (without_version, "expected the keys"),
            "an unknown key": (changed(extra=1), "expected the keys"),
            "file GUID cut short": (changed(file_guid=DRIVER_GUID[:-1]), "file_guid: not a GUID"),
            "name with a space": (changed(name="Board Services"), "not an identifier"),
            "unknown module type": (changed(type="PEIM"), "type 'PEIM'"),
            "version not numbers": (changed(version="1.0-rc"), "not dotted numbers"),
            "dependency without its GUID": (changed(depends_on=[{"protocol": "p"}]),
                                            "depends_on[0]: expected a protocol"),
            "dependency GUID malformed": (
                changed(depends_on=[{"protocol": "p", "guid": "11B34006"}]),
                "depends_on[0]: not a GUID"),
            "package not a DEC of its folder": (changed(packages=["MdePkg/Other.dec"]),
                                                "packages: expected a list of Pkg/Pkg.dec"),
            "protocol's C name not gNameGuid": (
                changed(protocols=[{"name": "BoardServicesProtocol", "usage": ["PRODUCES"]}]),
                "protocols[0]: 'BoardServicesProtocol' is not a GUID's C name"),
            "usage word unknown": (
                changed(protocols=[{"name": "gXGuid", "usage": ["USES"]}]),
                "protocols[0]: usage ['USES']"),
            "a protocol given a GUID's kind": (
                changed(protocols=[{"name": "gXGuid", "usage": ["CONSUMES", "Event"]}]),
                "protocols[0]: usage ['CONSUMES', 'Event']"),
            "a GUID's kind unknown": (
                changed(guids=[{"name": "gXGuid", "usage": ["CONSUMES", "Hob"]}]),
                "guids[0]: usage ['CONSUMES', 'Hob']"),
        }
        with scratch() as tmp:
            description = os.path.join(tmp, "module.json")
            out = os.path.join(tmp, "out.depex")
            for what, (content, message) in cases.items():
                with self.subTest(what):
                    with open(description, "w") as f:
                        f.write(content)
                    run = ffspack("depex", "--module", description, "-o", out)
                    self.assertEqual(run.returncode, 1)
                    self.assertIn(message, run.stderr)
                    self.assertFalse(os.path.exists(out))
            with open(description, "w") as f:
                f.write(changed())
            self.assertEqual(ffspack("depex", "--module", description, "-o", out).returncode, 0)


class PackageErrorsTest(unittest.TestCase):
    """A package file, a template or a setup table the packer cannot ship stops the release with
    file:line and what was expected, and writes nothing. EDK2's checkers would refuse the package
    files below, so the build refuses them first."""

    def test_each_fault_is_named_and_nothing_is_written(self):
        table = os.path.join(SOURCE_DIR, "Driver", "SetupItemTable.h")
        with open(table, encoding="utf-8") as f:
            good_table = f.read()
        start = "inline constexpr SetupItemRow SetupItemTable[] = {\n"
        line = good_table.splitlines().index(start.rstrip("\n")) + 2  # the first row's line
        header = "Include/Protocol/BoardServices.h"
        guard = "#ifndef BOARD_SERVICES_PROTOCOL_H_\n#define BOARD_SERVICES_PROTOCOL_H_\n"
        dec = f"{PACKAGE}.dec"
        pcd = ("[PcdsDynamicEx]\n  ## The help.\n  gSpaceGuid.PcdX|0|UINT32|0x1\n")
        cases = {  # what: (package file, its edit, setup table text, what the message must say)
            "unknown placeholder": ("README.md", lambda t: t + "x\n@NO_SUCH_KEY@\n", good_table,
                                    "README.md:{end}: unknown placeholders ['NO_SUCH_KEY']"),
            "a row that is not {TOKEN, ITEM}": (
                "README.md", str, good_table.replace(start, start + "    {1, 2, 3},\n"),
                f"SetupItemTable.h:{line}: expected rows '{{TOKEN, ITEM}},'"),
            "the table lost": ("README.md", str, good_table.replace(start, ""),
                               "SetupItemTable.h: expected one line"),
            "a carriage return in the tree": ("README.md", lambda t: t + "x\r\n", good_table,
                                              "README.md:{end}: a carriage return"),
            "a tab": (header, lambda t: t + "\tint x;\n", good_table, "BoardServices.h:{end}: a tab"),
            "a blank at a line's end": (dec, lambda t: t + "# x \n", good_table,
                                        f"{dec}:{{end}}: a blank at the end of the line"),
            "no line ending at the end": (dec, lambda t: t + "# x", good_table,
                                          f"{dec}:{{end}}: expected a line ending at the end"),
            "a header without the copyright": (
                header, lambda t: t.replace("  Copyright (c)", "  Written"), good_table,
                "the file header ends without 'Copyright (c) 2026 - 2027"),
            "a header without a file header": (
                header, lambda t: "\n" + t, good_table,
                "BoardServices.h:1: expected EDK2's file header, opening with '/** @file'"),
            "a guard instead of #pragma once": (
                header, lambda t: t.replace("#pragma once\n", guard) + "#endif\n", good_table,
                "expected '#pragma once' after the file header"),
            "a PCD without its prompt": (dec, lambda t: t + pcd, good_table,
                                         f"{dec}:{{end}}: expected a '## help' comment and one "
                                         "'# @Prompt' line above gSpaceGuid.PcdX"),
            "a file of no known kind": ("notes.txt", lambda t: "notes\n", good_table,
                                        "notes.txt: a package file must be text"),
        }
        with scratch() as tmp:
            for what, (name, edit, table_text, message) in cases.items():
                with self.subTest(what):
                    package = os.path.join(tmp, PACKAGE)
                    shutil.rmtree(package, ignore_errors=True)
                    shutil.copytree(os.path.join(SOURCE_DIR, PACKAGE), package)
                    path = os.path.join(package, name)
                    text = ""
                    if os.path.exists(path):
                        with open(path, encoding="utf-8", newline="") as f:
                            text = f.read()
                    edited = edit(text)
                    with open(path, "w", encoding="utf-8", newline="") as f:
                        f.write(edited)
                    end = edited.count("\n") + (not edited.endswith("\n"))  # the last line
                    bad_table = os.path.join(tmp, "SetupItemTable.h")
                    with open(bad_table, "w", encoding="utf-8") as f:
                        f.write(table_text)
                    # The variant's items are read from the driver's source beside its table.
                    shutil.copy(os.path.join(SOURCE_DIR, "Driver", "SetupItems.cpp"), tmp)
                    out = os.path.join(tmp, "out.tar.gz")
                    run = ffspack("bundle", "--package", package, "--setup-table", bad_table,
                                  "-o", out, "--module", os.path.join(SOURCE_DIR, DESCRIPTION),
                                  *(built_path(f"{DRIVER_NAME}{e}")
                                    for e in (".efi", ".ffs", ".depex", ".inf")))
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertIn(message.replace("{end}", str(end)), run.stderr)
                    self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
