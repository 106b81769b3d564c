"""The files made from the module description, read the way their consumers read them and held
against the facts the tests keep for themselves."""
import json
import os
import re
import shutil
import unittest

from testkit import (BOARD_BUILT, DRIVER_GUID, DRIVER_NAME, DRIVER_VERSION, PCD_PROTOCOL,
                     PLATFORM_GUID, PLATFORM_PROTOCOLS, REGISTER_ACCESS_PROTOCOL, SOURCE_DIR,
                     built, built_path, ffspack, scratch)
import edk2form
from test_bundle import ARCHIVE, PACKAGE, RELEASE, unpack

PROTOCOLS = [PCD_PROTOCOL, REGISTER_ACCESS_PROTOCOL]
DESCRIPTION = "Driver/BoardServicesDxe.json"
# The modules whose INF and .depex the build writes beside their .efi: folder in the build tree,
# name, file GUID, version, needed protocols. The board's platform driver is built with the board.
MODULES = [("", DRIVER_NAME, DRIVER_GUID, DRIVER_VERSION, PROTOCOLS)]
if BOARD_BUILT:
    MODULES.append(("Board/PlatformDxe", "BoardPlatformDxe", PLATFORM_GUID, "1.0",
                    PLATFORM_PROTOCOLS))
# What the driver's INF lists beyond the binaries, as an EDK2 build reads it: the packages, and
# each protocol and GUID with its usage comment.
DRIVER_INF_INTERFACE = {
    "Packages": ["MdePkg/MdePkg.dec", f"{PACKAGE}/{PACKAGE}.dec"],
    "Protocols": [("gBoardServicesProtocolGuid", "## PRODUCES"),
                  ("gPcdProtocolGuid", "## CONSUMES"),
                  ("gBoardRegisterAccessProtocolGuid", "## CONSUMES"),
                  ("gBoardSetupItemHideProtocolGuid", "## NOTIFY"),
                  ("gBoardCleanupTriggerProtocolGuid", "## NOTIFY"),
                  ("gBoardSmbiosEditProtocolGuid", "## SOMETIMES_CONSUMES")],
    "Guids": [("gEfiEventReadyToBootGuid", "## CONSUMES ## Event")],
}
# The C names the INF may take from MdePkg's DEC rather than ours.
MDEPKG_NAMES = {"gPcdProtocolGuid", "gEfiEventReadyToBootGuid"}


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
        for folder, name, _, _, protocols in MODULES:
            with self.subTest(name):
                depex = built(os.path.join(folder, f"{name}.depex"))
                self.assertEqual(depex, edk2form.depex(protocols))
                self.assertEqual(len(depex), 18 * len(protocols))  # PUSH GUID, AND between, END
                ffs = built(f"{name}.ffs")
                size = int.from_bytes(ffs[24:27], "little")  # the first section, after the header
                self.assertEqual(ffs[27], edk2form.EFI_SECTION_DXE_DEPEX)
                self.assertEqual(ffs[28:24 + size], depex)
                built(os.path.join(folder, f"{name}.efi"))  # the INF names it beside them

    def test_inf_is_a_binary_module_of_the_driver(self):
        for folder, name, guid, version, _ in MODULES:
            with self.subTest(name):
                sections = read_inf(built(os.path.join(folder, f"{name}.inf")).decode("ascii"))
                self.assertEqual(list(sections)[:2], ["Defines", "Binaries.X64"])
                defines = {}
                for entry in sections["Defines"]:
                    key, equals, value = entry.partition("=")
                    self.assertTrue(equals, f"[Defines] entry without '=': {entry!r}")
                    defines[key.strip()] = value.strip()
                self.assertEqual(defines, {"INF_VERSION": "0x00010005", "BASE_NAME": name,
                                           "FILE_GUID": guid, "MODULE_TYPE": "DXE_DRIVER",
                                           "VERSION_STRING": version})
                binaries = [[field.strip() for field in entry.split("|")]
                            for entry in sections["Binaries.X64"]]
                self.assertEqual(binaries, [["PE32", f"{name}.efi", "*"],
                                            ["DXE_DEPEX", f"{name}.depex", "*"]])
                if name != DRIVER_NAME:
                    self.assertEqual(list(sections), ["Defines", "Binaries.X64"])

    def test_driver_inf_lists_the_packages_and_the_guids_with_their_usage(self):
        text = built(f"{DRIVER_NAME}.inf").decode("ascii")
        sections = read_inf(text)
        self.assertEqual(sections["Packages"], DRIVER_INF_INTERFACE["Packages"])
        for section in ("Protocols", "Guids"):
            self.assertEqual(sections[section], [n for n, _ in DRIVER_INF_INTERFACE[section]])
            for name, usage in DRIVER_INF_INTERFACE[section]:
                self.assertRegex(text, rf"\n  {name} +{re.escape(usage)}\n")

    def test_dec_declares_the_package_at_the_modules_version(self):
        _, files = unpack(built(ARCHIVE), RELEASE)
        dec = read_inf(files[f"{PACKAGE}/{PACKAGE}.dec"].decode("ascii"))
        defines = dict((k.strip(), v.strip()) for k, _, v in
                       (entry.partition("=") for entry in dec["Defines"]))
        self.assertEqual(set(defines), {"DEC_SPECIFICATION", "PACKAGE_NAME", "PACKAGE_GUID",
                                        "PACKAGE_VERSION"})
        self.assertEqual((defines["DEC_SPECIFICATION"], defines["PACKAGE_NAME"],
                          defines["PACKAGE_VERSION"]), ("0x00010005", PACKAGE, DRIVER_VERSION))
        self.assertRegex(defines["PACKAGE_GUID"], r"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
        self.assertEqual(dec["Includes"], ["Include"])

    def test_every_c_name_the_inf_lists_is_declared_in_a_package_it_names(self):
        _, files = unpack(built(ARCHIVE), RELEASE)
        dec = read_inf(files[f"{PACKAGE}/{PACKAGE}.dec"].decode("ascii"))
        declared = {entry.split("=")[0].strip() for entry in dec["Protocols"]} | MDEPKG_NAMES
        inf = read_inf(files[f"{PACKAGE}/{DRIVER_NAME}/{DRIVER_NAME}.inf"].decode("ascii"))
        for name in inf["Protocols"] + inf["Guids"]:
            self.assertIn(name, declared)
        self.assertTrue(MDEPKG_NAMES.isdisjoint(
            entry.split("=")[0].strip() for entry in dec["Protocols"]),
            "the DEC declares one of MdePkg's names again")

    def test_readme_table_holds_the_facts(self):
        _, files = unpack(built(ARCHIVE), RELEASE)
        readme = files[f"{PACKAGE}/README.md"].decode("utf-8")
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
    """A package template or a setup table the packer cannot read stops the release with
    file:line and what was expected, and writes nothing."""

    def test_each_fault_is_named_and_nothing_is_written(self):
        table = os.path.join(SOURCE_DIR, "Driver", "SetupItemTable.h")
        with open(table, encoding="utf-8") as f:
            good_table = f.read()
        start = "inline constexpr SetupItemRow SetupItemTable[] = {\n"
        line = good_table.splitlines().index(start.rstrip("\n")) + 2  # the first row's line
        cases = {  # what: (README text added, setup table text, what the message must say)
            "unknown placeholder": ("x\n@NO_SUCH_KEY@\n", good_table,
                                    "README.md:{end}: unknown placeholders ['NO_SUCH_KEY']"),
            "a row that is not {TOKEN, ITEM}": (
                "", good_table.replace(start, start + "    {51, 1445, 3},\n"),
                f"SetupItemTable.h:{line}: expected rows '{{TOKEN, ITEM}},'"),
            "the table lost": ("", good_table.replace(start, ""),
                               "SetupItemTable.h: expected one line"),
        }
        with scratch() as tmp:
            for what, (added, table_text, message) in cases.items():
                with self.subTest(what):
                    package = os.path.join(tmp, PACKAGE)
                    shutil.rmtree(package, ignore_errors=True)
                    shutil.copytree(os.path.join(SOURCE_DIR, PACKAGE), package)
                    readme = os.path.join(package, "README.md")
                    with open(readme, "a", encoding="utf-8") as f:
                        f.write(added)
                    with open(readme, encoding="utf-8") as f:
                        end = len(f.read().splitlines())
                    bad_table = os.path.join(tmp, "SetupItemTable.h")
                    with open(bad_table, "w", encoding="utf-8") as f:
                        f.write(table_text)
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
