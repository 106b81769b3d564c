"""The files made from the module description, read the way their consumers read them and held
against the facts the tests keep for themselves."""
import json
import os
import re
import unittest

from testkit import (BOARD_BUILT, DRIVER_GUID, DRIVER_NAME, DRIVER_VERSION, PCD_PROTOCOL,
                     PLATFORM_GUID, PLATFORM_PROTOCOLS, REGISTER_ACCESS_PROTOCOL, SOURCE_DIR,
                     built, ffspack, made_block, scratch, source)
import edk2form

PROTOCOLS = [PCD_PROTOCOL, REGISTER_ACCESS_PROTOCOL]
DESCRIPTION = "Driver/BoardServicesDxe.json"
# The modules whose INF and .depex the build writes beside their .efi: folder in the build tree,
# name, file GUID, version, needed protocols. The board's platform driver is built with the board.
MODULES = [("", DRIVER_NAME, DRIVER_GUID, DRIVER_VERSION, PROTOCOLS)]
if BOARD_BUILT:
    MODULES.append(("Board/PlatformDxe", "BoardPlatformDxe", PLATFORM_GUID, "1.0",
                    PLATFORM_PROTOCOLS))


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
                self.assertEqual(list(sections), ["Defines", "Binaries.X64"])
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

    def test_readme_table_holds_the_facts(self):
        module_part = made_block(source("BoardServicesPkg/README.md")).split("\n### ")[0]
        self.assertTrue(module_part.startswith("### The module\n"), module_part[:80])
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

    def test_readme_block_is_what_the_build_makes_now(self):
        from fwlib import integration, module
        description = os.path.join(SOURCE_DIR, DESCRIPTION)
        made = integration.text(module.load(description), integration.template_for(description))
        self.assertEqual(made_block(source("BoardServicesPkg/README.md")), made.rstrip(),
                         "README is stale: build the target integration-readme")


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

    def test_readme_without_its_markers_is_refused_and_left_as_it_was(self):
        with scratch() as tmp:
            readme = os.path.join(tmp, "README.md")
            text = "# Title\n\n<!-- end of the made block -->\n"  # the opening marker lost
            with open(readme, "w") as f:
                f.write(text)
            run = ffspack("readme", "--module", os.path.join(SOURCE_DIR, DESCRIPTION),
                          readme)
            self.assertEqual(run.returncode, 1)
            self.assertIn("markers", run.stderr)
            with open(readme) as f:
                self.assertEqual(f.read(), text)
            self.assertEqual(os.listdir(tmp), ["README.md"])


if __name__ == "__main__":
    unittest.main()
