# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""board-check on small boards written as dumps: its prediction, its findings, bad input."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

from board import (ABSENT, ACPI_BASE, ACPI_CONTROL, ACPI_DECODE, BUS_SETS, CONFIG_BASE, ECAM,
                   LAN_BARS, LAN_LOCATOR, LINK_STATUS, SETUP_ROWS, VARIANT_FLAG, WORK, Board,
                   Folder, Sparse, check_json, run_board_check)
from boardfacts import Lan, Setup
from dumps import (HEADER_TYPE, ISA_BRIDGE, OTHER_BRIDGE, OTHER_PERIPHERAL, RAM_CONTROLLER, SATA,
                   SMBUS, VGA, Function, dump, tokens)
from sysfs import (SLOTS, TABLE, before_run, entry_point_3, interface_files, pci_files,
                   smbios_files, structure, tree)

HERE = os.path.dirname(os.path.abspath(__file__))
MAC_LOW, MAC_HIGH = Lan.MacLowOffset, Lan.MacHighOffset
DUMP_LIMIT = 64 << 20  # bytes, as --help and the README give it
TOKEN_FILE_LIMIT = 1 << 20
LINE_LIMIT = 1024  # both files
# Bytes of a report --after-flash reads: 16 for each byte of the 1 MiB table limit, and 1 MiB.
REPORT_LIMIT = 17 << 20


def where(board_json_function):
    return board_json_function["function"]["at"]


class OrdinaryBoard(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        board = Board()
        # Two resources gone, one by each absent value: the third row and the last.
        cls.absent_rows = (Setup.Rows[2], Setup.Rows[-1])
        board.tokens[cls.absent_rows[0].Token] = 0
        board.tokens[cls.absent_rows[1].Token] = ABSENT
        cls.board = board
        cls.p, cls.status = board.predict()
        # The text run names the functions from the system's list, as in the field.
        cls.text = board.run("--ecam-base", hex(ECAM), names=False)[1]

    def test_predicts_each_step_of_the_driver(self):
        p = self.p
        self.assertEqual(self.status, 0, p["warnings"])
        self.assertEqual((p["warnings"], p["notes"]), ([], []))
        self.assertEqual(p["input"]["ecam_base"], ECAM)
        startup = p["startup"]
        self.assertEqual(startup["token_107"], ECAM)
        self.assertFalse(startup["acpi_decode_on"])
        self.assertEqual([(w["at"], w["register"], w["width"], w["value"]) for w in startup["writes"]],
                         [("00:1f.2", 0x40, 16, 0x0500), ("00:1f.2", 0x44, 8, 0xA1)])
        self.assertEqual((p["uplink"]["speed_code"], p["uplink"]["reset"]), (1, False))

        lan = p["lan"]
        self.assertEqual(lan["locator"], {"value": 0x001200E0, "bridge": "00:1c.0", "index": 2,
                                          "selector": 1})
        self.assertEqual(lan["bus_set"], {"token": BUS_SETS[0], "value": 0x013000, "byte": 2,
                                          "bus": 1, "alternate": False, "device_swap": None})
        self.assertEqual((lan["bridge"]["at"], lan["bridge"]["present"]), ("01:1c.0", True))
        # Named from the list given with --pci-ids (names.ids), not the system's.
        self.assertEqual(lan["bridge"]["name"], "Fixture vendor Fixture root port")
        self.assertEqual((lan["secondary"], lan["subordinate"]), (2, 4))
        self.assertTrue(lan["records_only"])
        self.assertEqual([(x["bus"], x["value"]) for x in lan["probes"]], [(4, 0xFF), (3, 0x86)])
        self.assertEqual(lan["bus"], 3)
        self.assertEqual([where(f) for f in lan["functions"]], ["03:00.0", "03:00.1"])
        for f, base in zip(lan["functions"], LAN_BARS):
            self.assertTrue(f["present"])
            self.assertEqual((f["command"], f["command_written"]), (0, 6))
            self.assertEqual([(m["address"], m["length"], m["read"]) for m in f["device_memory"]],
                             [(base + MAC_LOW, 4, False), (base + MAC_HIGH, 2, False)])
            self.assertEqual(f["record"][0], 1)

        self.assertEqual([(h["form"], h["item"]) for h in p["setup_items"]["hidden"]],
                         [(Setup.Form, row.Item) for row in self.absent_rows]
                         + [(Setup.Form, Setup.VariantSetItem)])
        self.assertEqual(p["smbios_cleanup"],
                         {"evaluated": True, "runs": True,
                          "reads": [{"type": 9, "instance": 1}, {"type": 40, "instance": 1}]})

    def test_text_report_follows_the_driver(self):
        headings = ["start-up", "uplink 17:00.0", "LAN query", "setup items", "SMBIOS clean-up"]
        at = [self.text.find("\n" + h) for h in headings]
        self.assertNotIn(-1, at, self.text)
        self.assertEqual(at, sorted(at), self.text)
        self.assertIn("0x0500 (16-bit) to 00:1f.2 register 0x40", self.text)
        self.assertIn("command 0x0000: would write 0x0006 (reported, not performed)", self.text)
        self.assertIn("bus chosen: 0x03", self.text)
        self.assertTrue(self.text.endswith("exit 0\n"), self.text)

    def test_json_has_every_member_with_its_type(self):
        members = {"schema": int, "input": dict, "startup": dict, "uplink": dict, "lan": dict,
                   "setup_items": dict, "smbios_cleanup": dict, "missing_tokens": list,
                   "warnings": list, "notes": list, "exit": int}
        self.assertEqual({k: type(v) for k, v in self.p.items()}, members)
        self.assertEqual(self.p["schema"], 1)
        lan = {"evaluated": bool, "called": bool, "locator": dict, "bus_set": dict,
               "bridge": dict, "secondary": int, "subordinate": int, "probes": list, "bus": int,
               "functions": list, "records_only": bool}
        self.assertEqual({k: type(v) for k, v in self.p["lan"].items()}, lan)
        function = {"function": dict, "present": bool, "command": int, "command_written": int,
                    "bar0": int, "bar1": int, "device_memory": list, "record": list}
        self.assertEqual({k: type(v) for k, v in self.p["lan"]["functions"][0].items()}, function)

    def test_every_form_of_lspci_output_reads_as_the_same_board(self):
        text = self.board.dump_text()
        header = "03:00.1 "
        at_the_limit = text.replace(header + "Device", header + "x" * (LINE_LIMIT - len(header)))
        far_corner = Function(5, 0x1F, 7, 0x12345678, class_code=SATA).text()
        # (form, dump text, token text (None: the usual))
        forms = (("CR LF line ends", text.replace("\n", "\r\n"), None),
                 ("domain 0000 in every header", dump(self.board.functions.values(), domain=0),
                  None),
                 ("upper-case hex", text.upper(), None),
                 ("headers without a description", "\n".join(
                     line.split(" ")[0] if "." in line else line for line in text.split("\n")),
                  None),
                 ("no blank line between functions", text.replace("\n\n", "\n"), None),
                 ("a header line at the line limit", at_the_limit, None),
                 ("device 1f, function 7 beside the board", text + "\n" + far_corner, None),
                 ("a token line at the line limit", text,
                  self.board.token_text() + "#" + "x" * (LINE_LIMIT - 1) + "\n"))
        def but_input(p):
            return {k: v for k, v in p.items() if k != "input"}

        for form, dump_text, token_text in forms:
            with self.subTest(form):
                p, status = self.board.predict(dump_text=dump_text, token_text=token_text)
                self.assertEqual(but_input(p), but_input(self.p))


    def test_reads_what_lspci_writes_and_reads(self):
        """Debian's lspci is the peer: it writes the verbose dump from the board's, and reads the
        dump with a function in a 5-digit domain (as behind an Intel VMD)."""
        lspci = shutil.which("lspci") or shutil.which("lspci", path="/usr/bin:/usr/sbin")
        self.assertTrue(lspci, "lspci is missing: scripts/install-deps.sh installs pciutils")

        def peer(text, *options):
            with tempfile.NamedTemporaryFile("w", dir=WORK, suffix=".dump") as f:
                f.write(text)
                f.flush()
                return subprocess.run([lspci, "-F", f.name, *options], capture_output=True,
                                      text=True, check=True).stdout
        text = self.board.dump_text()
        verbose = peer(text, "-vvvxxxx")
        self.assertIn("\n\tControl: I/O- Mem-", verbose)  # decoded lines between header and rows
        p, _ = self.board.predict(dump_text=verbose)
        self.assertEqual({k: v for k, v in p.items() if k != "input"},
                         {k: v for k, v in self.p.items() if k != "input"})
        # A decoded line anywhere else is not lspci's: refused as before.
        rows = text.replace("\n10: ", "\n\tControl: I/O-\n10: ", 1)
        status, _, err, paths = run_board_check(["--tokens", "@t", "--dump", "@d"],
                                                {"t": self.board.token_text(), "d": rows})
        self.assertEqual(status, 2)
        self.assertIn(f"{paths['d']}:{line_of(rows, chr(9))}: expected row 0x10", err)

        # Forty of them: a note longer than any fixed buffer it might be cut to.
        vmd = text + "".join("\n" + Function(0xE0, d, f, 0x467F8086, class_code=SATA).text(0x10000)
                             for d in range(20) for f in range(2))
        self.assertIn("10000:e0:13.1 ", peer(vmd, "-xxx"))
        p, status = self.board.predict(dump_text=vmd)
        self.assertEqual(status, 0)
        notes = {n["code"]: n["message"] for n in p["notes"]}
        # The first 16 named, in the dump's order, the rest counted: one line still.
        names = notes["functions-outside-domain-0"].split(": ", 1)[1].split(", ")
        every = [f"10000:e0:{d:02x}.{f}" for d in range(20) for f in range(2)]
        self.assertEqual(names, every[:15] + [every[15] + " and 24 more"])
        # Sixteen are all named.
        p, status = self.board.predict(dump_text=text + "".join(
            "\n" + Function(0xE0, d, f, 0x467F8086, class_code=SATA).text(0x10000)
            for d in range(8) for f in range(2)))
        notes = {n["code"]: n["message"] for n in p["notes"]}
        self.assertTrue(notes["functions-outside-domain-0"].endswith(", 10000:e0:07.1"), notes)

    def test_reads_lspci_output_as_lspci_dash_f_reads_it(self):
        """Two forms of real lspci output libpci's dump reader passes over: pciutils' own test
        file whose decoded lines are indented with blanks (lspci/cap-rcec: pciutils' tests/cap-rcec
        as of its commit e12bd01e, GPL-2.0-or-later), and what this machine's lspci writes with
        2>&1 when libpci cannot read a function (its `pcilib: ` lines come first)."""
        lspci = shutil.which("lspci") or shutil.which("lspci", path="/usr/bin:/usr/sbin")
        self.assertTrue(lspci, "lspci is missing: scripts/install-deps.sh installs pciutils")
        with open(os.path.join(HERE, "lspci", "cap-rcec"), encoding="ascii") as f:
            blanks = f.read()
        self.assertIn("\n        Capabilities: [40] Express", blanks)
        text = self.board.dump_text() + "\n" + blanks
        with tempfile.NamedTemporaryFile("w", dir=WORK, suffix=".dump") as f:
            f.write(text)
            f.flush()
            seen = subprocess.run([lspci, "-F", f.name, "-n"], capture_output=True, text=True,
                                  check=True).stdout
        self.assertIn("6a:00.4 0807: 8086:0b23", seen)
        p, status = self.board.predict(dump_text=text)
        self.assertEqual((status, {k: v for k, v in p.items() if k != "input"}),
                         (0, {k: v for k, v in self.p.items() if k != "input"}))

        # The board's functions in a sysfs-shaped folder, and one whose config libpci cannot open.
        with tempfile.TemporaryDirectory(dir=WORK) as root:
            files = pci_files(self.board)
            lost = "bus/pci/devices/0000:00:01.0"
            files.update({f"{lost}/{name}": files[f"bus/pci/devices/0000:00:1f.2/{name}"]
                          for name in ("vendor", "device", "class", "irq", "resource")})
            for path, content in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "wb") as f:
                    f.write(content)
            mixed = subprocess.run(
                [lspci, "-A", "linux-sysfs", "-O", f"sysfs.path={root}/bus/pci", "-xxx"],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=True).stdout
        self.assertTrue(mixed.startswith("pcilib: Cannot open "), mixed[:200])
        # The function lspci could not show has a header and no rows: refused, as any such.
        status, _, err, paths = run_board_check(["--tokens", "@t", "--dump", "@d"],
                                                {"t": self.board.token_text(), "d": mixed})
        self.assertEqual(status, 2, err)
        self.assertIn(f"{paths['d']}:{line_of(mixed, 'WARNING')}: expected row 0x00 of 00:01.0",
                      err)
        # Without it, the board as ever, the diagnostics passed over wherever they stand; lspci
        # reads the same functions from it.
        shown = "".join(line for line in mixed.splitlines(keepends=True)
                        if not line.startswith(("00:01.0 ", "WARNING: ")))
        with tempfile.NamedTemporaryFile("w", dir=WORK, suffix=".dump") as f:
            f.write(shown)
            f.flush()
            listed = subprocess.run([lspci, "-F", f.name, "-n"], capture_output=True, text=True,
                                    check=True).stdout
        locations = (function.location for function in self.board.functions.values())
        self.assertEqual([line.split()[0] for line in listed.splitlines()],
                         sorted(f"{b:02x}:{d:02x}.{fn}" for b, d, fn in locations))
        diagnostic = mixed.splitlines()[0] + "\n"
        amid = shown.replace("\n10: ", "\n" + diagnostic + "10: ", 1)
        for form, dump_text in (("first", shown), ("among the rows", amid)):
            with self.subTest(form):
                p, status = self.board.predict(dump_text=dump_text)
                self.assertEqual((status, {k: v for k, v in p.items() if k != "input"}),
                                 (0, {k: v for k, v in self.p.items() if k != "input"}))
        # Indented like a decoded line but after the first row: not lspci's, refused as before.
        late = self.board.dump_text().replace("\n10: ", "\n    Control: I/O-\n10: ", 1)
        status, _, err, paths = run_board_check(["--tokens", "@t", "--dump", "@d"],
                                                {"t": self.board.token_text(), "d": late})
        self.assertEqual(status, 2)
        self.assertIn(f"{paths['d']}:{line_of(late, '    Control')}: expected row 0x10", err)


class Layouts(unittest.TestCase):
    def test_alternate_layout_takes_byte_3_and_swaps_only_below_4(self):
        # Locator: bridge 00:02.0, byte index 1, selector 2 (token 90). Bus set: flag bit 56,
        # bus 0x05 in byte 3 and a decoy 0x09 in byte 1.
        for field, bridge, swap in ((2, "05:00.0", {"from": 2, "to": 0}), (4, "05:02.0", None)):
            with self.subTest(bits_48_55=field):
                board = Board()
                board.tokens[LAN_LOCATOR] = 0x00210010
                board.tokens[BUS_SETS[1]] = 1 << 56 | field << 48 | 0x05 << 24 | 0x09 << 8
                bus, device, function = int(bridge[:2], 16), int(bridge[3:5], 16), 0
                board.move("bridge", bus, device, function).bridge(6, 6)
                board.move("lan0", 6, 0, 0)
                board.move("lan1", 6, 0, 1)
                p, status = board.predict()
                self.assertEqual(p["lan"]["bridge"]["at"], bridge)
                self.assertEqual(p["lan"]["locator"],
                                 {"value": 0x00210010, "bridge": "00:02.0", "index": 1,
                                  "selector": 2})
                bus_set = p["lan"]["bus_set"]
                self.assertEqual((bus_set["token"], bus_set["byte"], bus_set["bus"]),
                                 (BUS_SETS[1], 3, 0x05))
                self.assertTrue(bus_set["alternate"])
                self.assertEqual(bus_set["device_swap"], swap)
                self.assertEqual(p["lan"]["bus"], 6)
                self.assertEqual(status, 0, p["warnings"])

    def test_link_speed_code_2_resets_the_platform_on_entry_4(self):
        for status_byte, speed, reset in ((0x12, 2, True), (0x22, 2, True), (0x11, 1, False),
                                          (0x13, 3, False), (0x02 | 0xF0, 2, True)):
            with self.subTest(link_status=hex(status_byte)):
                board = Board()
                board.functions["uplink"].set(LINK_STATUS, 1, status_byte)
                p, _ = board.predict()
                self.assertEqual((p["uplink"]["link_status"], p["uplink"]["speed_code"]),
                                 (status_byte, speed))
                self.assertEqual(p["uplink"]["reset"], reset)
                writes = p["uplink"]["port_writes"]
                self.assertEqual(writes, [{"port": 0xCF9, "value": 0x06}] if reset else [])
                self.assertEqual(p["lan"]["bus"], 3)  # the call carries on after the write

    def test_base_whole_functions_off_reaches_their_registers(self):
        # A board that keeps its ACPI registers at 00:1f.0 gives a base 0x2000 below the real one;
        # one at 00:1f.3, 0x1000 above.
        for offset, at, said in ((-0x2000, "00:1f.0", "- 0x2000"), (0x1000, "00:1f.3", "+ 0x1000")):
            with self.subTest(at=at):
                board = Board()
                board.tokens[CONFIG_BASE] = 0xB0000000 + offset
                bus, device, function = int(at[:2], 16), int(at[3:5], 16), int(at[6])
                board.functions["lpc"] = Function(bus, device, function, 0x29188086,
                                                  class_code=ISA_BRIDGE).set(ACPI_CONTROL, 1,
                                                                             ACPI_DECODE)
                status, out, err, _, _ = board.run("--json", "--ecam-base", "0xB0000000")
                p = json.loads(out)
                self.assertEqual((p["input"]["ecam_base"], p["startup"]["token_107"]),
                                 (0xB0000000, 0xB0000000 + offset))
                self.assertEqual(p["startup"]["acpi_control"]["at"], at)
                self.assertTrue(p["startup"]["acpi_decode_on"])
                self.assertEqual(p["startup"]["writes"], [])
                self.assertEqual(p["warnings"], [])
                self.assertEqual([n["code"] for n in p["notes"]], ["token-107-offset"])
                self.assertIn(f"configuration base {said}: the ACPI registers are those of {at}",
                              p["notes"][0]["message"])
                self.assertEqual(status, 0)


def without(board, name):
    del board.functions[name]


def bridge_on_bus_0(board):
    """The bridge where the locator's own low 16 bits put it, 00:1c.0, over the same buses."""
    board.move("bridge", 0, 0x1C, 0).bridge(2, 4)


class Findings(unittest.TestCase):
    # (case, change to the ordinary board, "warnings" or "notes" (None: nothing found), code,
    #  the function it concerns, a fragment of its message, what else the prediction says)
    CASES = (
        ("index out of range", lambda b: b.tokens.update({LAN_LOCATOR: 0x001600E0}),
         "warnings", "locator-index-out-of-range", None, "byte index 6 is outside 0-5",
         lambda p: p["lan"]["bus_set"] is None),
        ("bridge missing", lambda b: without(b, "bridge"), "warnings", "bridge-absent", "01:1c.0",
         "bridge 01:1c.0 does not answer",
         lambda p: p["lan"]["bus"] == 0xFF and not any(f["present"] for f in p["lan"]["functions"])),
        ("no device", lambda b: (without(b, "lan0"), without(b, "lan1")), "warnings",
         "lan-device-absent", None, "no device below the bridge",
         lambda p: p["lan"]["probes"][-1]["value"] == 0xFF),
        # Buses 3-3: nothing is probed, so bus 3 is read with only function 1 there.
        ("function 0 absent", lambda b: (without(b, "lan0"), b.functions["bridge"].bridge(3, 3)),
         "warnings", "lan-function-absent", "03:00.0", "function 0 (03:00.0) absent",
         lambda p: p["lan"]["functions"][0]["record"] == [0] * 7),
        ("I/O BAR0", lambda b: b.functions["lan0"].set(0x10, 4, 0xE001), "warnings",
         "lan-bar0-io", "03:00.0", "03:00.0: BAR0 (0x0000E001) is an I/O BAR",
         lambda p: p["lan"]["functions"][0]["device_memory"] == []),
        ("unassigned BAR0", lambda b: b.functions["lan1"].set(0x10, 4, 0).set(0x14, 4, 0),
         "warnings", "lan-bar0-unassigned", "03:00.1", "03:00.1: BAR0 (0x00000000) is unassigned",
         lambda p: p["lan"]["functions"][1]["device_memory"] == []),
        ("base outside the space", lambda b: b.tokens.update({CONFIG_BASE: 0x1000000}),
         "warnings", "token-107-off-space", None,
         "token 107 (0x1000000) does not point at the configuration space",
         lambda p: p["startup"]["acpi_control"]["at"] is None),
        ("ACPI registers on a SATA controller",
         lambda b: b.functions["pmc"].set(0x0A, 2, SATA), "warnings", "acpi-function-not-pm",
         "00:1f.2", "class 0106, SATA controller) is not a power-management function or an "
         "LPC/ISA bridge: the driver would write 0x0500 into its register 0x40 and 0xA1 into its "
         "register 0x44", lambda p: len(p["startup"]["writes"]) == 2),
        ("LAN bridge with a type-0 header", lambda b: b.functions["bridge"].set(HEADER_TYPE, 1, 0),
         "warnings", "bridge-not-a-bridge", "01:1c.0",
         "has a type-0 header: bytes 0x19 and 0x1A, read as its secondary and subordinate bus "
         "(0x02, 0x04), are not bus numbers", lambda p: p["lan"]["bus"] == 3),
        ("LAN function 1 a display controller", lambda b: b.functions["lan1"].set(0x0A, 2, VGA),
         "warnings", "lan-function-not-network", "03:00.1",
         "class 0300, VGA compatible controller) is not a network controller: the driver would "
         "write 0x0006 to its command register", lambda p: p["lan"]["functions"][1]["present"]),
        # The two documented ways to a bridge on bus 0 are notes: the exit status stays 0.
        ("selector out of range",
         lambda b: (b.tokens.update({LAN_LOCATOR: 0x005200E0}), bridge_on_bus_0(b)), "notes",
         "locator-selector-out-of-range", None, "selector 5 is outside 1-4",
         lambda p: p["lan"]["bridge"]["at"] == "00:1c.0" and p["lan"]["bus"] == 3),
        ("chosen byte zero",
         lambda b: (b.tokens.update({BUS_SETS[0]: 0x00FFFF}), bridge_on_bus_0(b)), "notes",
         "bus-set-byte-zero", None, "chosen byte (token 111, byte 2) is zero",
         lambda p: p["lan"]["bridge"]["at"] == "00:1c.0" and p["lan"]["bus"] == 3),
        ("ACPI control read from a SATA controller, decode on",
         lambda b: b.functions["pmc"].set(0x0A, 2, SATA).set(ACPI_CONTROL, 1, 0xA1), "notes",
         "acpi-function-not-pm-read-only", "00:1f.2",
         "the driver reads its register 0x44 as the ACPI control register (0xA1, decode on) and "
         "writes nothing", lambda p: p["startup"]["writes"] == []),
        ("a token number the driver never reads", lambda b: b.tokens.update({1111: 5}), "notes",
         "tokens-unused", None, "never reads: 1111 (line", lambda p: True),
        ("ACPI registers on an LPC bridge", lambda b: b.functions["pmc"].set(0x0A, 2, ISA_BRIDGE),
         None, None, None, None, lambda p: len(p["startup"]["writes"]) == 2),
        # Token 107 off by less than a function: the registers of 00:1f.2 that are hit.
        ("token 107 0x40 low", lambda b: b.tokens.update({CONFIG_BASE: ECAM - 0x40}), "warnings",
         "acpi-registers-misplaced", "00:1f.2",
         f"registers 0x{ACPI_BASE - 0x40:02X} and 0x{ACPI_CONTROL - 0x40:02X}, not "
         f"0x{ACPI_BASE:02X} and 0x{ACPI_CONTROL:02X}: the driver reads register 0x04 as the ACPI "
         "control register (0x00, decode taken as off) and would write 0x0500 into register 0x00 "
         "and 0x80 into register 0x04",
         lambda p: p["startup"]["acpi_control"]["register"] == ACPI_CONTROL - 0x40),
        ("token 107 one byte high", lambda b: b.tokens.update({CONFIG_BASE: ECAM + 1}), "warnings",
         "acpi-registers-misplaced", "00:1f.2",
         f"registers 0x{ACPI_BASE + 1:02X} and 0x{ACPI_CONTROL + 1:02X}, not 0x{ACPI_BASE:02X} and "
         f"0x{ACPI_CONTROL:02X}: the driver reads register 0x{ACPI_CONTROL + 1:02X} as the ACPI "
         "control register (0x00, decode taken as off) and would write 0x0500 into register "
         f"0x{ACPI_BASE + 1:02X} and 0x80 into register 0x{ACPI_CONTROL + 1:02X}",
         lambda p: [w["register"] for w in p["startup"]["writes"]] == [ACPI_BASE + 1,
                                                                       ACPI_CONTROL + 1]),
        ("bridge buses reversed", lambda b: b.functions["bridge"].bridge(5, 3), "warnings",
         "bridge-buses-reversed", "01:1c.0", "bridge 01:1c.0: its secondary bus 0x05 is above its "
         "subordinate bus 0x03: the driver probes no bus and reads the LAN functions on the "
         "subordinate bus, 0x03", lambda p: p["lan"]["probes"] == [] and p["lan"]["bus"] == 3),
        ("a function outside domain 0", lambda b: setattr(b, "extra_dump", "\n" + Function(
            0, 0x1F, 2, 0x12345678, class_code=SATA).text(domain=1)), "notes",
         "functions-outside-domain-0", None, "are left out: 0001:00:1f.2",
         lambda p: p["startup"]["acpi_control"]["at"] == "00:1f.2"),
        # The classes the ACPI registers may or may not sit in, beside the ones above.
        ("ACPI registers on an SMBus controller",
         lambda b: b.functions["pmc"].set(0x0A, 2, SMBUS), "warnings", "acpi-function-not-pm",
         "00:1f.2", "class 0C05", lambda p: len(p["startup"]["writes"]) == 2),
        ("ACPI registers on a RAM controller",
         lambda b: b.functions["pmc"].set(0x0A, 2, RAM_CONTROLLER), "warnings",
         "acpi-function-not-pm", "00:1f.2", "class 0500", lambda p: True),
        ("ACPI registers on a function with a bridge header",
         lambda b: b.functions["pmc"].set(0x0A, 2, OTHER_BRIDGE).set(HEADER_TYPE, 1, 1), "warnings",
         "acpi-function-not-pm", "00:1f.2", "class 0680, ", lambda p: True),
        ("ACPI registers on another bridge", lambda b: b.functions["pmc"].set(0x0A, 2, OTHER_BRIDGE),
         None, None, None, None, lambda p: True),
        ("ACPI registers on another system peripheral",
         lambda b: b.functions["pmc"].set(0x0A, 2, OTHER_PERIPHERAL), None, None, None, None,
         lambda p: True),
        ("ACPI registers in a multi-function device",
         lambda b: b.functions["pmc"].set(HEADER_TYPE, 1, 0x80), None, None, None, None,
         lambda p: True),
    )

    def test_each_finding_with_its_code_and_exit_status(self):
        for case, change, kind, code, function, fragment, check in self.CASES:
            with self.subTest(case):
                board = Board()
                change(board)
                p, status = board.predict()
                self.assertEqual((status, p["exit"]), (1, 1) if kind == "warnings" else (0, 0),
                                 p["warnings"])
                self.assertTrue(check(p), p)
                if kind is None:
                    self.assertEqual((p["warnings"], p["notes"]), ([], []))
                    continue
                if kind == "notes":
                    self.assertEqual(p["warnings"], [])
                found = [f for f in p[kind] if f["code"] == code]
                self.assertEqual(len(found), 1, p[kind])
                self.assertEqual(found[0]["function"], function)
                self.assertIn(fragment, found[0]["message"])
                text = board.run("--ecam-base", hex(ECAM))[1]
                said = [line for line in text.splitlines() if line.endswith(f" [{code}]")]
                self.assertEqual(len(said), 1, text)
                self.assertIn(fragment, said[0])


class IncompleteTokens(unittest.TestCase):
    def test_missing_tokens_leave_their_steps_unevaluated_and_exit_2(self):
        # ({token left out: the passes that read it}, the steps followed to their end: start-up,
        #  LAN query, setup items, SMBIOS clean-up); the first token is the first read.
        setup, cleanup = "setup-item pass", "SMBIOS clean-up pass"
        every_resource = {t: {setup} for t, _ in SETUP_ROWS}  # the locator among them
        for missing, evaluated in (
                ({CONFIG_BASE: {"start-up"}}, (False, False, False, False)),
                ({LAN_LOCATOR: {setup, "LAN query"}}, (True, False, False, True)),
                ({VARIANT_FLAG: {setup, cleanup}}, (True, True, False, False)),
                # Every pass's: all named in one run, each with the passes it stops.
                ({CONFIG_BASE: {"start-up"}, **every_resource,
                  LAN_LOCATOR: {setup, "LAN query"}}, (False,) * 4)):
            token = next(iter(missing))
            with self.subTest(missing=list(missing)):
                board = Board()
                for gone in missing:
                    del board.tokens[gone]
                status, out, err, _, tokens_path = board.run("--json", "--ecam-base", hex(ECAM))
                p = json.loads(out)
                self.assertEqual((status, p["exit"]), (2, 2))
                self.assertIn(f"{tokens_path}: incomplete: ", err)
                for gone in missing:
                    self.assertIn(f" {gone} (", err)
                self.assertEqual({(m["token"], m["stops"]) for m in p["missing_tokens"]},
                                 {(t, stops) for t, passes in missing.items() for stops in passes})
                self.assertEqual((p["startup"]["evaluated"], p["lan"]["evaluated"],
                                  p["setup_items"]["evaluated"],
                                  p["smbios_cleanup"]["evaluated"]), evaluated)
                status, text, _, _, _ = board.run("--ecam-base", hex(ECAM))
                self.assertEqual(status, 2)
                self.assertEqual(text.count("  not evaluated"), evaluated.count(False), text)
                self.assertIn("LAN query (entry 4)", text)
                self.assertEqual("none hidden" in text or "does not run" in text, False, text)
                self.assertIn(f"result: incomplete (not given: {token} (", text)


def line_of(text, prefix, occurrence=1):
    lines = [i + 1 for i, line in enumerate(text.splitlines()) if line.startswith(prefix)]
    return lines[occurrence - 1]


def member_line(text, key):
    """The line of a JSON text (one member a line) where member key first shows."""
    return next(i + 1 for i, line in enumerate(text.splitlines())
                if line.lstrip().startswith(f'"{key}"'))


def line_with(text, fragment, occurrence=1, below=0):
    """The line of text where fragment shows for the occurrence-th time, or the line below
    lines under it."""
    found = [i + 1 for i, line in enumerate(text.splitlines()) if fragment in line]
    return found[occurrence - 1] + below


def lines(text):
    return len(text.splitlines())


def replace_line(text, line, new):
    """text with its line'th line (from 1) replaced by new (None: removed)."""
    all_lines = text.split("\n")
    all_lines[line - 1:line] = [] if new is None else [new]
    return "\n".join(all_lines)


class BadInput(unittest.TestCase):
    def test_each_bad_input_is_refused_by_file_and_line(self):
        board = Board()
        good = board.dump_text()
        good_tokens = board.token_text()
        row_20 = line_of(good, "20: ", 1)
        lan1 = line_of(good, "03:00.1")
        truncated = Board()
        truncated.functions["lan1"].bytes = truncated.functions["lan1"].bytes[:0x40]
        truncated_dump = truncated.dump_text()
        half = Board()
        half.functions["lan1"].bytes = half.functions["lan1"].bytes[:0x80]
        half_dump = half.dump_text()
        twice = good + board.functions["uplink"].text()
        longer = Board()
        longer.functions["lan1"].bytes = longer.functions["lan1"].bytes + bytearray(0x10)
        long_dump = longer.dump_text()
        row_1000 = line_of(good, "ff0: ") + 1
        past_4k = replace_line(good, row_1000 - 1, good.split("\n")[row_1000 - 2] + "\n1000:" +
                               " 00" * 16)
        cut = "\n".join(good.split("\n")[:lan1 + 9]) + "\n"  # at a line boundary, mid-function
        named = "PcdPcieConfigBase = 0x1\nPcdBoardVariantFlag = 1\nPcdLanBridgeLocator = 0x00120000\n"
        last = lines(good_tokens) + 1
        live = (os.path.isdir("/sys/bus/pci/devices") and os.listdir("/sys/bus/pci/devices")
                and (os.geteuid() != 0 or shutil.which("setpriv")))
        # (case, files ({name: content}) replacing the good ones, arguments (None: the usual),
        #  the file named (a name above, or a path), line (None: the whole file), message)
        dump_cases = (
            ("not a hex byte", {"board.dump": good.replace("20: 00 00", "20: 00 zz", 1)}, None,
             "board.dump", row_20, "expected 16 hex bytes (two digits each, one blank between) in "
             "row 0x20, found ` zz 00"),
            ("a row of 15 bytes",
             {"board.dump": replace_line(good, row_20, "20: " + "00 " * 14 + "00")}, None,
             "board.dump", row_20, "expected 16 hex bytes in row 0x20, found 15"),
            ("a row of 17 bytes", {"board.dump": replace_line(good, row_20, "20:" + " 00" * 17)},
             None, "board.dump", row_20, "expected 16 hex bytes in row 0x20, found more"),
            ("a row left out", {"board.dump": replace_line(good, row_20, None)}, None, "board.dump",
             row_20, "expected row 0x20 of 00:1f.2 (`20: ` and 16 hex bytes), found `30: "),
            ("a 1-digit bus", {"board.dump": good.replace("03:00.1", "3:00.1")}, None,
             "board.dump", lan1, "expected a 2-digit bus in the function header, found `3:00.1"),
            ("a 3-digit bus", {"board.dump": good.replace("03:00.1", "100:00.1")}, None,
             "board.dump", lan1, "expected a 2-digit bus in the function header, found `100:00.1"),
            ("device 20", {"board.dump": good.replace("03:00.1", "03:20.1")}, None, "board.dump",
             lan1, "expected a 2-digit device from 00 to 1f in the function header"),
            ("function 8", {"board.dump": good.replace("03:00.1", "03:00.8")}, None, "board.dump",
             lan1, "expected a function from 0 to 7 in the function header"),
            ("a 3-digit domain", {"board.dump": good.replace("03:00.1", "000:03:00.1")}, None,
             "board.dump", lan1, "expected a domain as lspci prints it (4 hex digits, more "
             "without a leading zero) in the function header, found `000:03:00.1"),
            ("a header that is neither", {"board.dump": good.replace("03:00.1 Device", "lan 1")},
             None, "board.dump", lan1, "expected a function header (`BB:DD.F` or `DDDD:BB:DD.F`, "
             "then its description), found `lan 1`"),
            ("rows before any header", {"board.dump": "00: " + "00 " * 15 + "00\n" + good}, None,
             "board.dump", 1, "expected a function header (`BB:DD.F` or `DDDD:BB:DD.F`, then its "
             "description) before its rows"),
            ("cut at a line boundary", {"board.dump": cut}, None, "board.dump", lines(cut),
             "expected row 0x90 of 03:00.1 (`90: ` and 16 hex bytes), found the end of the file"),
            ("a function of 0x80 bytes", {"board.dump": half_dump}, None, "board.dump",
             line_of(half_dump, "03:00.1") + 9,
             "expected row 0x80 of 03:00.1 (`80: ` and 16 hex bytes), found a blank line"),
            ("64 bytes: lspci as a user", {"board.dump": truncated_dump}, None, "board.dump",
             line_of(truncated_dump, "03:00.1"), "03:00.1: configuration space truncated (64 "
             "bytes readable; `lspci -xxx` gives 256, `-xxxx` 4096, both run as root)"),
            ("the same function twice", {"board.dump": twice}, None, "board.dump",
             line_of(twice, "17:00.0", 2), "0000:17:00.0 is given a second time (first at line "
             f"{line_of(twice, '17:00.0')})"),
            ("no function of segment 0", {"board.dump": dump(board.functions.values(), domain=1)},
             None, "board.dump", None, "no function of segment 0 in it"),
            ("a 5-digit domain with a leading zero",
             {"board.dump": good.replace("03:00.1", "00000:03:00.1")}, None, "board.dump", lan1,
             "expected a domain as lspci prints it (4 hex digits, more without a leading zero)"),
            ("a function of 0x110 bytes", {"board.dump": long_dump}, None, "board.dump",
             line_of(long_dump, "03:00.1") + 18,
             "expected row 0x110 of 03:00.1 (`110: ` and 16 hex bytes), found a blank line"),
            ("a row past 0x1000", {"board.dump": past_4k}, None, "board.dump", row_1000,
             "expected a blank line or the next function header: 03:00.0 ends after 0x1000 bytes"),
            ("a line one byte too long",
             {"board.dump": good + "\n00:00.0 " + "x" * (LINE_LIMIT - 7) + "\n"}, None,
             "board.dump", lines(good) + 2, f"line longer than {LINE_LIMIT} bytes, the limit for a "
             "dump"),
            # At the size limit, the file is read: its first line is then too long.
            ("exactly the size limit", {"board.dump": Sparse(DUMP_LIMIT)}, None, "board.dump", 1,
             f"line longer than {LINE_LIMIT} bytes"),
            ("larger than the limit", {"board.dump": Sparse(DUMP_LIMIT + 1)}, None, "board.dump",
             None, "larger than 64 MiB, the limit for a dump"),
            ("a folder as the dump", {"board.dump": Folder()}, None, "board.dump", None,
             "a directory: expected a dump as a regular file"),
            ("/dev/zero as the dump", {},
             ["--tokens", "@board.tokens", "--dump", "/dev/zero"], "/dev/zero", None,
             "a device: expected a dump as a regular file"),
            ("a missing dump", {}, ["--tokens", "@board.tokens", "--dump", "@gone.dump"],
             "gone.dump", None, "cannot be read: No such file or directory"),
        )
        token_cases = (
            ("unknown token name", {"board.tokens": good_tokens + "PcdLanBusSet = 4\n"}, None,
             "board.tokens", last, "unknown token `PcdLanBusSet`"),
            ("8-bit token too wide",
             {"board.tokens": good_tokens.replace("131 = 0x1", "131 = 0x100")}, None,
             "board.tokens", line_of(good_tokens, "131 ="), "too wide for token 131"),
            ("32-bit token too wide",
             {"board.tokens": good_tokens.replace("96 = 0x1200E0", "96 = 0x1001200E0")}, None,
             "board.tokens", line_of(good_tokens, "96 ="), "too wide for token 96"),
            ("token given twice", {"board.tokens": good_tokens + "PcdBoardVariantFlag = 0\n"},
             None, "board.tokens", last,
             f"token 131 given again (first at line {line_of(good_tokens, '131 =')})"),
            ("not a number", {"board.tokens": named.replace("0x1\n", "0x1g\n")}, None,
             "board.tokens", 1, "`0x1g` is not a decimal or 0x-hex number"),
            ("no `=`", {"board.tokens": good_tokens + "131 0\n"}, None, "board.tokens", last,
             "expected `token = value`"),
            ("a NUL in a value", {"board.tokens": good_tokens + "131 = 0\x001\n"}, None,
             "board.tokens", last, "control character 0x00 at column 8"),
            ("an escape in a comment", {"board.tokens": good_tokens + "# \x1b[2J\n"}, None,
             "board.tokens", last, "control character 0x1B at column 3"),
            ("a 20-digit token number",
             {"board.tokens": good_tokens + "99999999999999999999 = 1\n"}, None, "board.tokens",
             last, "token number `99999999999999999999` is too long for any token"),
            ("a folder as the token file", {"board.tokens": Folder()}, None, "board.tokens", None,
             "a directory: expected a token file as a regular file"),
            ("a token line one byte too long",
             {"board.tokens": good_tokens + "#" + "x" * LINE_LIMIT + "\n"}, None, "board.tokens",
             last, f"line longer than {LINE_LIMIT} bytes, the limit for a token file"),
            ("a token file at the size limit", {"board.tokens": Sparse(TOKEN_FILE_LIMIT)}, None,
             "board.tokens", 1, f"line longer than {LINE_LIMIT} bytes, the limit for a token file"),
            ("a token file past the size limit", {"board.tokens": Sparse(TOKEN_FILE_LIMIT + 1)},
             None, "board.tokens", None, "larger than 1 MiB, the limit for a token file"),
        )
        usual = ["--tokens", "@board.tokens", "--dump", "@board.dump"]
        ecam = "--ecam-base"
        # Refused before any file is read: the tool itself is named.
        option_cases = tuple(
            (f"{ecam} `{value}`", {}, usual + [ecam, value], "board-check", None,
             f"{ecam}: `{value}` is not {what}")
            for value, what in (("-1", "a decimal or 0x-hex number"),
                                ("+0xE0000000", "a decimal or 0x-hex number"),
                                (" 0xE0000000", "a decimal or 0x-hex number"),
                                ("0x", "a decimal or 0x-hex number"),
                                ("0x10000000000000000", "a decimal or 0x-hex number"),
                                ("99999999999999999999", "a decimal or 0x-hex number"),
                                ("0xE0000001", "aligned to 1 MiB"),
                                ("0xE0080000", "aligned to 1 MiB"))) + tuple(
            (f"{option} twice", {}, usual + twice_given, "board-check", None, f"{option} given twice")
            for option, twice_given in (("--dump", ["--dump", "@board.dump"]),
                                        ("--tokens", ["--tokens", "@board.tokens"]),
                                        (ecam, [ecam, hex(ECAM), ecam, hex(ECAM)]),
                                        ("--read-device-memory", ["--read-device-memory"] * 2)))
        # The report lost on its way out.
        output_cases = (
            ("the report to a full device", {}, usual + [ecam, hex(ECAM), ">/dev/full"],
             "standard output", None, "the report could not be written: No space left on device"),
            ("standard output closed", {}, usual + [ecam, hex(ECAM), ">&-"], "standard output",
             None, "closed: the report cannot be written"),
        )
        # The first function's config file, the first one board-check reads.
        first_config = (f"/sys/bus/pci/devices/{sorted(os.listdir('/sys/bus/pci/devices'))[0]}"
                        "/config" if live else "")
        live_cases = (
            # Told before the token file is read, which is not even there.
            ("--live as a user", {}, ["--tokens", "@gone.tokens", "--live"], first_config, None,
             "bytes of configuration space are readable: run it as root"),
        )
        # The SMBIOS table the system shows, before the flash (a sysfs-shaped folder).
        live = ["--tokens", "@board.tokens", "--live", "--sysfs-root", "@sys"]
        dmi, entry = "sys/firmware/dmi/tables/DMI", "sys/firmware/dmi/tables/smbios_entry_point"

        def system(*structures, entry_point=entry_point_3):
            return tree("sys", {**pci_files(board), **smbios_files(structures, entry_point)})
        short_header = b"\x09\x03\x09\x00\0\0"
        unended = structure(SLOTS, 0x0009, b"\x01", ("SLOT1",))[:-2]
        table = b"".join(TABLE)
        bad_sum = bytearray(entry_point_3(len(table)))
        bad_sum[5] ^= 1
        smbios_cases = (
            ("SMBIOS: a formatted area of 3 bytes", system(TABLE[0], short_header), live, dmi,
             None, f"offset 0x{len(TABLE[0]):x} (structure 2): formatted area of 3 bytes: "
             "expected at least the 4 of its header"),
            ("SMBIOS: strings without their end", system(TABLE[0], unended), live, dmi, None,
             f"offset 0x{len(TABLE[0]):x} (structure 2): type 9: the string set has no "
             "terminator before the table's end"),
            ("SMBIOS: an entry point that does not sum to zero",
             system(*TABLE, entry_point=bytes(bad_sum)), live, entry, None,
             "the entry point's checksum does not sum to zero"),
            # Read no further than the entry point announces, as dmidecode reads it.
            ("SMBIOS: a structure cut by the length its entry point announces",
             system(*TABLE, entry_point=entry_point_3(len(table) - 1)), live, dmi, None,
             f"offset 0x{len(table) - len(TABLE[-1]):x} (structure {len(TABLE)}): type 127: the "
             "string set has no terminator before the table's end"),
        )
        # The report made before the flash, read back by --after-flash.
        before = json.loads(before_run(Board())[0])
        after = ["--after-flash", "@before.json"]

        def report(change=None, drop=None):
            """The report, changed (change(report)) or without the member drop, one member a
            line."""
            copy = json.loads(json.dumps(before))
            if change:
                change(copy)
            copy.pop(drop, None)
            return json.dumps(copy, indent=1)

        def set_member(path, value):
            def change(r):
                *parents, last = path
                for key in parents:
                    r = r[key]
                r[last] = value
            return change
        pretty = report()

        def same_handle(r):
            """The second slot under the first one's handle, its formatted area agreeing."""
            second = r["os"]["smbios"]["structures"][1]
            second["handle"] = 9
            second["formatted"] = second["formatted"][:4] + "0900" + second["formatted"][8:]
        # Cut after a member, where the next member's name is expected.
        cut = pretty[:pretty.index(',\n', pretty.index('"lan"')) + 2]
        formatted = report(set_member(("os", "smbios", "structures", 0, "formatted"),
                                      "280b280001060900050101"))
        bad_address = {"before.json": pretty, **system(*TABLE),
                       **tree("sys", interface_files("03:00.0", "eth0", b"\1\2\3\4\5"))}
        report_cases = (
            ("before: schema 2", {"before.json": report(set_member(("schema",), 2))}, after,
             "before.json", member_line(pretty, "schema"), "`schema`: expected schema 1 (this board-check's), found 2"),
            ("before: a refusal", {"before.json": '{"schema": 1, "error": {}}'}, after,
             "before.json", 1, "the run before the flash refused its input"),
            ("before: incomplete", {"before.json": report(set_member(("exit",), 2))}, after,
             "before.json", member_line(pretty, "exit"),
             "`exit`: the run before the flash was incomplete (exit 2)"),
            ("before: made from a dump", {"before.json": report(drop="os")}, after,
             "before.json", 1, "expected a member `os`: make the report before the flash with "
             "--live"),
            ("before: a record of 6 bytes",
             {"before.json": report(set_member(("lan", "functions", 0, "record"), [1] * 6))},
             after, "before.json", member_line(pretty, "record"),
             "`lan.functions[0].record`: expected 7 bytes"),
            ("before: a handle as text",
             {"before.json": report(set_member(("os", "smbios", "structures", 0, "handle"),
                                               "9"))}, after, "before.json",
             member_line(pretty, "handle"),
             "`os.smbios.structures[0].handle`: expected a number, found a string"),
            ("before: a formatted area of another structure", {"before.json": formatted}, after,
             "before.json", member_line(pretty, "formatted"),
             "`os.smbios.structures[0].formatted`: expected a formatted area whose header "
             "(type, length, handle) agrees with the members beside it"),
            ("before: a fraction", {"before.json": pretty.replace('"exit": 0', '"exit": 0.5')},
             after, "before.json", member_line(pretty, "exit"),
             "expected a non-negative integer without leading zeros, fraction or exponent"),
            ("before: a member twice", {"before.json": pretty[:-2] + ',\n "exit": 0\n}'},
             after, "before.json", lines(pretty), "member `exit` given a second time"),
            ("before: cut short", {"before.json": cut}, after, "before.json", lines(cut),
             "expected a member name in quotes"),
            ("before: larger than the limit", {"before.json": Sparse(REPORT_LIMIT + 1)}, after,
             "before.json", None, "larger than 17 MiB, the limit for a board-check report"),
            ("before: a member twice, far from its first",
             {"before.json": pretty[:-2] + ',\n "schema": 1\n}'}, after, "before.json",
             lines(pretty), "member `schema` given a second time"),
            ("before: nested one deeper than 32",
             {"before.json": pretty[:-2] + ',\n "x": ' + "[" * 33 + "]" * 33 + "\n}"}, after,
             "before.json", lines(pretty), "nesting deeper than 32"),
            ("before: a string not UTF-8",
             {"before.json": pretty.encode().replace(b'"SLOT1"', b'"SLOT\xf6"')}, after,
             "before.json", line_with(pretty, '"SLOT1"'), "expected valid UTF-8 inside a string"),
        ) + tuple(
            (f"before: {case}", {"before.json": report(change)}, after, "before.json",
             line_with(report(change), *where), message)
            for case, change, where, message in (
                ("instance 0", set_member(("os", "smbios", "structures", 0, "instance"), 0),
                 ('"instance": 0,',), "`os.smbios.structures[0].instance`: expected instance 1: "
                 "the structures of a type count from 1 in table order"),
                ("the same instance twice",
                 set_member(("os", "smbios", "structures", 1, "instance"), 1),
                 ('"instance": 1,', 2), "`os.smbios.structures[1].instance`: expected instance 2"),
                ("the same handle twice", same_handle, ('"handle": 9,', 2),
                 "`os.smbios.structures[1].handle`: handle 0x0009 given a second time"),
                ("a type 1 structure", set_member(("os", "smbios", "structures", 0, "type"), 1),
                 ('"type": 1,',), "`os.smbios.structures[0].type`: expected type 9 or 40 (the "
                 "types the driver deletes from), found 1"),
                ("a type 1 read", set_member(("smbios_cleanup", "reads", 0, "type"), 1),
                 ('"type": 1,',), "`smbios_cleanup.reads[0].type`: expected type 9 or 40"),
                ("a read of instance 0", set_member(("smbios_cleanup", "reads", 0, "instance"), 0),
                 ('"instance": 0',), "`smbios_cleanup.reads[0].instance`: expected an instance "
                 "from 1"),
                ("the same read twice",
                 lambda r: r["smbios_cleanup"]["reads"].append(r["smbios_cleanup"]["reads"][0]),
                 ('"reads"', 1, 9), "`smbios_cleanup.reads[2]`: expected each structure read once"),
                ("a control register not base + 4",
                 set_member(("os", "acpi", "control_register"), ACPI_BASE + 5),
                 ('"control_register"',), f"`os.acpi.control_register`: expected "
                 f"{ACPI_BASE + 4}: the control register follows the base register by 4"),
                ("the same LAN function twice",
                 set_member(("lan", "functions", 1, "function", "at"), "03:00.0"),
                 ('"at": "03:00.0"', 2), "`lan.functions[1].function.at`: expected each LAN "
                 "function once"),
                ("a presence byte as text",
                 set_member(("lan", "functions", 0, "record", 0), "one"), ('"one"',),
                 "`lan.functions[0].record[0]`: expected a number, found a string"),
                ("a presence byte of 2", set_member(("lan", "functions", 0, "record", 0), 2),
                 ('"record"', 1, 1), "`lan.functions[0].record[0]`: expected a number of at most "
                 "1, found 2"),
                ("a NUL in a string",
                 set_member(("os", "smbios", "structures", 0, "strings", 0), "SLOT\0"),
                 ("\\u0000",), "expected no NUL character inside a string"),
                ("a byte spelled as the report never does",
                 set_member(("os", "smbios", "structures", 0, "strings", 0), "caf\\xC3\\xA9"),
                 ("caf",), "expected a string as board-check writes one"))) + (
            ("after: an interface address of 5 bytes", bad_address,
             after + ["--sysfs-root", "@sys"],
             "sys/bus/pci/devices/0000:03:00.0/net/eth0/address", 1,
             "expected a 6-byte Ethernet address (`xx:xx:xx:xx:xx:xx`), found `01:02:03:04:05"),
        ) + tuple(
            # Each option of the run before the flash, refused beside --after-flash.
            (f"--after-flash with {' '.join(extra)}", {"before.json": pretty}, after + extra,
             "board-check", None, "--after-flash takes only --sysfs-root and --json")
            for extra in (["--pci-ids", "/usr/share/misc/pci.ids"], ["--tokens", "@board.tokens"],
                          ["--dump", "@board.dump"], ["--live"], [ecam, hex(ECAM)],
                          ["--read-device-memory"])) + tuple(
            # A check whose report is lost exits 2, never 0 or 1.
            (f"after: {case}", {"before.json": pretty, **system(*TABLE)},
             after + ["--sysfs-root", "@sys", target], "standard output", None, message)
            for case, target, message in (
                ("the report to a full device", ">/dev/full",
                 "the report could not be written: No space left on device"),
                ("standard output closed", ">&-", "closed: the report cannot be written")))
        for case, files, args, named_file, line, message in (
                dump_cases + token_cases + option_cases + output_cases + live_cases +
                smbios_cases + report_cases):
            with self.subTest(case):
                if case.startswith("--live") and not live:
                    self.skipTest("needs PCI functions in sysfs (and setpriv, as root)")
                files = {"board.dump": good, "board.tokens": good_tokens, **files}
                args = args or ["--tokens", "@board.tokens", "--dump", "@board.dump"]
                for json_wanted in (False, True):
                    status, out, err, paths = run_board_check(
                        args + ["--json"] * json_wanted, files, as_user="--live" in args)
                    path = paths.get(named_file, named_file)
                    self.assertEqual(status, 2, err)
                    shown = "" if path == "board-check" else f"{path}{'' if line is None else f':{line}'}: "
                    self.assertIn(f"board-check: {shown}", err)
                    self.assertIn(message, err)
                    if json_wanted and not any(a.startswith(">") for a in args):
                        refusal = json.loads(out)  # checked against the schema as it was read
                        self.assertEqual(set(refusal), {"schema", "error"})
                        error = refusal["error"]
                        self.assertEqual((error["file"], error["line"]), (path, line))
                        self.assertIn(message, error["message"])
                    else:
                        self.assertEqual(out, "")

    def test_json_strings_stay_utf8_whatever_the_path(self):
        board = Board()
        # (folder name as bytes, what the JSON says of it)
        # A byte that does not start or continue a valid sequence (overlong forms, surrogates,
        # past U+10FFFF, cut short) shows as \xNN; control characters are JSON escapes.
        for name, shown in ((b"caf\xe9", "caf\\xE9"), ("café".encode(), "café"),
                            (b"\xc2\x80", "\u0080"), (b"\xc1\xbf", "\\xC1\\xBF"),
                            (b"\xe0\xa0\x80", "\u0800"), (b"\xe0\x9f\xbf", "\\xE0\\x9F\\xBF"),
                            (b"\xed\x9f\xbf", "\ud7ff"), (b"\xed\xa0\x80", "\\xED\\xA0\\x80"),
                            (b"\xf0\x90\x80\x80", "\U00010000"),
                            (b"\xf0\x8f\xbf\xbf", "\\xF0\\x8F\\xBF\\xBF"),
                            (b"\xf4\x8f\xbf\xbf", "\U0010ffff"),
                            (b"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"), (b"cut\xc3", "cut\\xC3"),
                            (b"tab\there\x1f\x7f new\nline", "tab\there\x1f\x7f new\nline")):
            with self.subTest(folder=name):
                args = ["--tokens", "@board.tokens", "--dump", "@board.dump", "--json"]
                files = {"board.dump": board.dump_text(), "board.tokens": board.token_text()}
                _, out, _, _ = run_board_check(args + ["--ecam-base", hex(ECAM)], files,
                                               prefix=name)
                self.assertIn(f"/{shown}/board.tokens", check_json(out)["input"]["tokens"])
                # The text report quotes both paths: its first line stays one line.
                _, text, _, _ = run_board_check(args[:-1] + ["--ecam-base", hex(ECAM)], files,
                                                prefix=name)
                self.assertRegex(text.split("\n")[0],
                                 r'^board-check: tokens from ".*/board\.tokens"; configuration '
                                 r'space from "dump .*/board\.dump" \(\d+ functions\)$')
                files["board.dump"] = "garbage\n"
                status, out, _, _ = run_board_check(args, files, prefix=name)
                self.assertEqual(status, 2)
                self.assertTrue(check_json(out)["error"]["file"].endswith(f"/{shown}/board.dump"))

    def test_names_of_the_three_named_tokens_are_accepted(self):
        board = Board()
        for token, name in ((CONFIG_BASE, "PcdPcieConfigBase"), (LAN_LOCATOR, "PcdLanBridgeLocator"),
                            (VARIANT_FLAG, "PcdBoardVariantFlag")):
            text = tokens(board.tokens, {token: name})
            status, out, err, _, _ = board.run("--ecam-base", hex(ECAM), token_text=text)
            self.assertEqual(status, 0, err + out)


if __name__ == "__main__":
    unittest.main()
