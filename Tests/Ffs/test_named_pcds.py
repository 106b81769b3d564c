# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The package's named PCDs as the release ships them, read the way EDK2 reads a DEC and an INF,
held against the facts: the token space, one DynamicEx PCD per token the driver reads (named,
numbered, sized and defaulted as the facts say), the INFs of the modules that read them, the
bridge's dependency expression and the guide's table and DSC excerpt."""
import re
import unittest
import uuid

from boardfacts import Module, NamedPcd, Setup, Token
from testkit import DRIVER_GUID, built
from test_bundle import ARCHIVE, PACKAGE, RELEASE, unpack
from test_module import read_inf
import edk2form

TYPES = {8: "UINT8", 32: "UINT32", 64: "UINT64"}
# The protocols the shipped modules take from MdePkg's DEC.
MDEPKG_PROTOCOLS = {"gPcdProtocolGuid", "gEfiPcdProtocolGuid", "gEfiLoadedImageProtocolGuid"}


def expected_pcds():
    """(name, number, type, default) of every named PCD, in the DEC's order: the named seven, then
    one per setup row but the LAN locator's."""
    pcds = [(n, number, TYPES[w], d) for n, number, w, d in
            zip(NamedPcd.Names, NamedPcd.Numbers, NamedPcd.Widths, NamedPcd.Defaults)]
    pcds += [(f"{NamedPcd.SetupRowPrefix}{r.Item}", r.Token, "UINT32",
              NamedPcd.ResourceLocatorDefault)
             for r in Setup.Rows if r.Token != Token.LanBridgeLocator]
    return pcds


def dec_guid(text):
    h = text.replace("-", "")
    parts = [h[0:8], h[8:12], h[12:16]] + [h[i:i + 2] for i in range(16, 32, 2)]
    return [int(p, 16) for p in parts]


class NamedPcdTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        _, cls.files = unpack(built(ARCHIVE), RELEASE)
        cls.dec_text = cls.files[f"{PACKAGE}/{PACKAGE}.dec"].decode("ascii")
        cls.dec = read_inf(cls.dec_text)

    def inf(self, module):
        return read_inf(self.files[f"{PACKAGE}/{module}/{module}.inf"].decode("ascii"))

    def dec_pcds(self):
        found = []
        for entry in self.dec["PcdsDynamicEx"]:
            name, default, kind, number = (f.strip() for f in entry.split("|"))
            space, _, pcd = name.partition(".")
            self.assertEqual(space, NamedPcd.TokenSpaceName, entry)
            found.append((pcd, int(number, 16), kind, int(default, 0)))
        return found

    def test_the_token_space_is_the_facts_guid(self):
        (entry,) = self.dec["Guids"]
        name, _, value = entry.partition("=")
        self.assertEqual(name.strip(), NamedPcd.TokenSpaceName)
        self.assertEqual([int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", value)],
                         dec_guid(NamedPcd.TokenSpace))

    def test_one_pcd_per_token_the_driver_reads_as_the_facts_give_it(self):
        self.assertEqual(self.dec_pcds(), expected_pcds())
        numbers = [p[1] for p in expected_pcds()]
        self.assertEqual(len(set(numbers)), len(numbers), "two PCDs share a token number")

    def test_every_pcd_carries_its_description_and_prompt(self):
        for name, *_ in expected_pcds():
            with self.subTest(name):
                self.assertRegex(self.dec_text,
                                 rf"\n  ## [^\n]+\n  # @Prompt [^\n]+\n  "
                                 rf"{NamedPcd.TokenSpaceName}\.{name}\|")

    def test_the_modules_list_what_they_read(self):
        every = [f"{NamedPcd.TokenSpaceName}.{p[0]}" for p in expected_pcds()]
        self.assertEqual(self.inf(Module.BridgeName)["PcdEx"], every)
        self.assertEqual(self.inf(Module.RegisterAccessName)["PcdEx"],
                         [f"{NamedPcd.TokenSpaceName}.PcdPcieConfigBase"])
        self.assertNotIn("PcdEx", self.inf(Module.DriverName))  # it reads by number only

    def test_the_shipped_modules_infs_name_their_files_and_declared_guids(self):
        declared = {e.split("=")[0].strip() for e in self.dec["Protocols"]} | MDEPKG_PROTOCOLS
        for name, guid in ((Module.BridgeName, Module.BridgeFile),
                           (Module.RegisterAccessName, Module.RegisterAccessFile)):
            with self.subTest(name):
                inf = self.inf(name)
                defines = {k.strip(): v.strip() for k, _, v in
                           (e.partition("=") for e in inf["Defines"])}
                self.assertEqual((defines["BASE_NAME"], defines["FILE_GUID"],
                                  defines["MODULE_TYPE"]), (name, guid, "DXE_DRIVER"))
                self.assertEqual([[f.strip() for f in e.split("|")] for e in inf["Binaries.X64"]],
                                 [["PE32", f"{name}.efi", "*"],
                                  ["DXE_DEPEX", f"{name}.depex", "*"]])
                self.assertEqual(inf["Packages"], ["MdePkg/MdePkg.dec", f"{PACKAGE}/{PACKAGE}.dec"])
                self.assertTrue(set(inf["Protocols"]) <= declared, inf["Protocols"])

    def test_the_bridge_is_dispatched_right_before_the_driver(self):
        depex = self.files[f"{PACKAGE}/{Module.BridgeName}/{Module.BridgeName}.depex"]
        self.assertEqual(depex, bytes([0x00]) + uuid.UUID(DRIVER_GUID).bytes_le + bytes([0x08]))
        access = self.files[f"{PACKAGE}/{Module.RegisterAccessName}/"
                            f"{Module.RegisterAccessName}.depex"]
        self.assertEqual(access, edk2form.depex([NamedPcd.PiPcd]))

    def test_the_guide_tables_and_dsc_excerpt_name_every_pcd(self):
        readme = self.files[f"{PACKAGE}/README.md"].decode("utf-8").replace("\r\n", "\n")
        rows = re.findall(r"^\| `(Pcd\w+)` \| (\d+) \| (UINT\d+) \| (\w+) \|$", readme, re.M)
        self.assertEqual([(n, int(t), k, int(d, 0)) for n, t, k, d in rows], expected_pcds())
        excerpt = [n for n, _ in re.findall(rf"^      {NamedPcd.TokenSpaceName}\.(\w+) *\|(\w+)$",
                                            readme, re.M)]
        wanted = [p[0] for p in expected_pcds()]
        if excerpt != wanted:
            lacking = [n for n in wanted if n not in excerpt]
            extra = [n for n in excerpt if n not in wanted]
            how = "; ".join(([f"lacks {', '.join(lacking)}"] if lacking else [])
                            + ([f"has {', '.join(extra)} besides"] if extra else [])) or \
                "has them in another order"
            self.fail(f"BoardServicesPkg/README.md: the DSC excerpt ([PcdsDynamicExDefault]) "
                      f"{how}: one line per PCD of the DEC, in its order, a setup row's with the "
                      "row's BoardSet locator")


if __name__ == "__main__":
    unittest.main()
