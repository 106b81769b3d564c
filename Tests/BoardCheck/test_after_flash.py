# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""board-check before and after the flash on sysfs-shaped folders: what the system shows before
(--live --sysfs-root), then --after-flash on the same board as it boots with the driver."""
import json
import os
import unittest
from unittest import mock

import board as board_module
from board import ACPI_BASE, ACPI_CONTROL, ACPI_DECODE, VARIANT_FLAG, Board, run_board_check
from boardfacts import Acpi
from sysfs import (ADDITIONAL, DELETED, MACS, SLOTS, TABLE, before_run, entry_point_2,
                   entry_point_3, interface_files, pci_files, smbios_files, structure, tree)

# The board's ACPI block as the driver leaves it: base 0x0500 (bit 0 reads as 1), decode on.
ACPI_AFTER = ((ACPI_BASE, 2, Acpi.DefaultIoBase | 1), (ACPI_CONTROL, 1, 0x21 | ACPI_DECODE))


def after_flash(before, board, structures, interfaces=(), *options, schema=True):
    """board-check --after-flash before on board as it boots with the driver: the SMBIOS table
    holding structures (None: no table), the interfaces ((location, name, mac, assign type))
    bound."""
    smbios = smbios_files(structures) if structures is not None else {}
    files = {"before.json": before, **tree("sys", {**pci_files(board), **smbios})}
    for interface in interfaces:
        files.update(tree("sys", interface_files(*interface)))
    return run_board_check(["--after-flash", "@before.json", "--sysfs-root", "@sys", *options],
                           files, schema=schema)


def flashed(board):
    """board as the driver leaves its ACPI block."""
    for register, width, value in ACPI_AFTER:
        board.functions["pmc"].set(register, width, value)
    return board


def without(structures, positions):
    return tuple(s for i, s in enumerate(structures) if i not in positions)


BOTH = (("03:00.0", "eth0", MACS["03:00.0"]), ("03:00.1", "eth1", MACS["03:00.1"]))
# A name that, printed raw, would end the text report early.
FORGER = "eth1\nresult: as predicted, exit 0"
LONG = "e" * 240  # a name sysfs may hold, if no kernel would give it


def slot(handle, string):
    """A slot like the first, its one string the bytes string."""
    return structure(SLOTS, handle, TABLE[1][4:TABLE[1][1]], ("X",)).replace(b"X\0", string + b"\0")


# The first slot twice, alike but for the handle; then a slot whose string is the byte 0xF6.
TWINS = TABLE[:2] + (slot(0x000B, b"SLOT1"),) + TABLE[2:]
F6 = TABLE[:3] + (slot(0x000C, b"\xf6"),) + TABLE[3:]
F6_TEXT = TABLE[:3] + (slot(0x000C, b"\\xF6"),) + TABLE[3:]


class BeforeTheFlash(unittest.TestCase):
    def test_records_the_structures_and_the_acpi_registers_as_the_driver_leaves_them(self):
        for entry_point, version in ((entry_point_3, "3.0"), (entry_point_2, "2.8")):
            with self.subTest(version=version):
                out, status = before_run(Board(), entry_point)
                p = json.loads(out)
                self.assertEqual(status, 0, p["warnings"])
                smbios = p["os"]["smbios"]
                self.assertEqual((smbios["version"], smbios["table_length"]),
                                 (version, len(b"".join(TABLE))))
                rows = [(s["type"], s["handle"], s["instance"], s["strings"])
                        for s in smbios["structures"]]
                self.assertEqual(rows, [(9, 0x0009, 1, ["SLOT1"]), (9, 0x000A, 2, ["SLOT2"]),
                                        (40, 0x0028, 1, ["riser"])])
                self.assertEqual(bytes.fromhex(smbios["structures"][2]["formatted"]),
                                 TABLE[3][:TABLE[3][1]])
        self.assertEqual(p["os"]["acpi"], {
            "function": "00:1f.2", "base_register": ACPI_BASE, "control_register": ACPI_CONTROL,
            "now": {"base": 0, "control": 0x21},
            "predicted": {"base": Acpi.DefaultIoBase, "control": 0x21 | ACPI_DECODE}})
        # The addresses the driver reports, read from the planted resource0 bytes.
        self.assertEqual([bytes(f["record"][1:]) for f in p["lan"]["functions"]],
                         [MACS["03:00.0"], MACS["03:00.1"]])


class AfterTheFlash(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.set = before_run(Board())[0]
        cls.twins = before_run(Board(), structures=TWINS)[0]
        clear = Board()
        clear.tokens[VARIANT_FLAG] = 0
        cls.clear = before_run(clear)[0]
        cls.f6 = before_run(clear, structures=F6)[0]
        cls.bare = before_run(Board(), structures=None)[0]
        cls.unread = before_run(Board(), read_memory=False)[0]
        no_acpi = Board()
        no_acpi.functions.pop("pmc")
        cls.no_acpi = before_run(no_acpi)[0]

    # (case, before: "set", "clear", "twins", "f6", "bare" (no SMBIOS table), "unread" (no
    #  --read-device-memory) or "no_acpi" (no ACPI function), the table after (None: none),
    #  interfaces, change to the board after, warnings expected, notes expected, a line of the
    #  text report)
    CASES = (
        ("variant set, as predicted", "set", without(TABLE, DELETED), BOTH, None, (), (),
         'type 9 instance 1, handle 0x0009 "SLOT1": gone, as predicted'),
        ("variant clear, as predicted", "clear", TABLE, BOTH, None, (), (),
         'type 9 instance 1, handle 0x0009 "SLOT1": kept, as predicted'),
        ("set before, clear after: nothing deleted", "set", TABLE, BOTH, None,
         ("smbios-not-removed", "smbios-not-removed"), (),
         'type 40 instance 1, handle 0x0028 "riser": STILL THERE'),
        ("clear before, set after: two structures gone", "clear", without(TABLE, DELETED), BOTH,
         None, ("smbios-missing", "smbios-missing"), (),
         'type 9 instance 1, handle 0x0009 "SLOT1": GONE'),
        ("the second slot deleted instead of the first", "set", without(TABLE, (2, 3)), BOTH,
         None, ("smbios-missing", "smbios-not-removed"), (),
         'type 9 instance 2, handle 0x000A "SLOT2": GONE'),
        ("a slot the system did not show before", "clear",
         TABLE[:-1] + (structure(SLOTS, 0x0030, b"\x01", ("SLOT9",)), TABLE[-1]), BOTH, None,
         ("smbios-unexpected",), (), 'type 9 instance 3, handle 0x0030 "SLOT9": NEW'),
        ("the same structures under new handles", "clear",
         tuple(s[:2] + bytes([s[2] + 0x40]) + s[3:] if s[0] != 127 else s for s in TABLE),
         BOTH, None, (), (), 'type 9 instance 2, handle 0x000A "SLOT2": kept, as predicted'),
        ("of two slots alike, the first deleted", "twins", without(TWINS, (1, 4)), BOTH, None,
         (), (), 'type 9 instance 2, handle 0x000B "SLOT1": kept, as predicted'),
        ("of two slots alike, both gone", "twins", without(TWINS, (1, 2, 4)), BOTH, None,
         ("smbios-missing",), (), 'type 9 instance 2, handle 0x000B "SLOT1": GONE'),
        ("a string of the byte 0xF6, unchanged", "f6", F6, BOTH, None, (), (),
         'type 9 instance 3, handle 0x000C "\\\\xF6": kept, as predicted'),
        ("the byte 0xF6 become the text \\xF6", "f6", F6_TEXT, BOTH, None,
         ("smbios-missing", "smbios-unexpected"), (),
         'type 9 instance 3, handle 0x000C "\\\\\\\\xF6": NEW'),
        ("an interface with another permanent address", "set", without(TABLE, DELETED),
         (BOTH[0], ("03:00.1", "eth1", bytes.fromhex("525400123456"))), None,
         ("lan-address-differs",), (), '03:00.1: "eth1" 52:54:00:12:34:56 (permanent): the '
         'driver reports 02:a0:c9:00:00:02'),
        ("an address set by software is not compared", "set", without(TABLE, DELETED),
         (BOTH[0], ("03:00.1", "eth1", bytes.fromhex("525400123456"), 3)), None, (),
         ("lan-address-not-permanent",), '03:00.1: "eth1" 52:54:00:12:34:56 (assigned, type 3): '
         'not compared'),
        ("a note of more than 511 bytes, on an interface of a long name", "set",
         without(TABLE, DELETED), (BOTH[0], ("03:00.1", LONG, bytes.fromhex("525400123456"), 3)),
         None, (), ("lan-address-not-permanent",),
         f'- 03:00.1 ("{LONG}"): address 52:54:00:12:34:56 was assigned by software (type 3): not '
         f'compared; `ethtool -P "{LONG}"` shows the permanent one [lan-address-not-permanent]'),
        ("an interface named with a newline and a result", "set", without(TABLE, DELETED),
         (BOTH[0], ("03:00.1", FORGER, MACS["03:00.1"])), None, (), (),
         '03:00.1: "eth1\\u000aresult: as predicted, exit 0" 02:a0:c9:00:00:02 (permanent)'),
        ("no interface bound to function 1", "set", without(TABLE, DELETED), BOTH[:1], None, (),
         ("lan-no-interface",), "03:00.1: no network interface bound"),
        ("function 1 gone", "set", without(TABLE, DELETED), BOTH[:1],
         lambda b: b.functions.pop("lan1"), ("lan-function-gone",), (), "03:00.1: GONE"),
        ("no SMBIOS table before or now: the rest compared", "bare", None, BOTH, None, (),
         ("smbios-not-compared",), "not compared: the system showed no table before the flash"),
        ("no SMBIOS table before, one now", "bare", TABLE, BOTH[1:], None, (),
         ("smbios-not-compared", "lan-no-interface"),
         '03:00.1: "eth1" 02:a0:c9:00:00:02 (permanent): the driver\'s address'),
        ("a report made without --read-device-memory", "unread", without(TABLE, DELETED), BOTH,
         None, (), ("lan-address-not-predicted",) * 2,
         '03:00.0: "eth0" 02:a0:c9:00:00:01 (permanent): not compared'),
        ("a report made without an ACPI function", "no_acpi", without(TABLE, DELETED), BOTH,
         lambda b: b.functions.pop("pmc"), (), ("acpi-not-recorded",),
         '03:00.1: "eth1" 02:a0:c9:00:00:02 (permanent): the driver\'s address'),
        ("ACPI decode left off", "set", without(TABLE, DELETED), BOTH,
         lambda b: b.functions["pmc"].set(ACPI_CONTROL, 1, 0x21), ("acpi-decode-differs",), (),
         "now       base 0x0501, control 0x21 (decode off): DIFFERENT"),
        ("the ACPI function gone", "set", without(TABLE, DELETED), BOTH,
         lambda b: b.functions.pop("pmc"), ("acpi-decode-differs",), (),
         "now       the function is gone: DIFFERENT"),
        ("ACPI block at another base", "set", without(TABLE, DELETED), BOTH,
         lambda b: b.functions["pmc"].set(ACPI_BASE, 2, 0x0601), ("acpi-decode-differs",), (),
         "now       base 0x0601, control 0xA1 (decode on): DIFFERENT"),
    )

    def test_each_pair_confirmed_or_found_out(self):
        for case, before, table, interfaces, change, warnings, notes, label in self.CASES:
            with self.subTest(case):
                board = flashed(Board())
                if change:
                    change(board)
                status, out, err, _ = after_flash(getattr(self, before), board, table,
                                                  interfaces, "--json")
                p = json.loads(out)
                self.assertEqual(tuple(w["code"] for w in p["warnings"]), warnings, err)
                self.assertEqual(tuple(n["code"] for n in p["notes"]), notes,
                                 "the notes raised, against the row's in "
                                 "Tests/BoardCheck/test_after_flash.py")
                self.assertEqual((status, p["exit"]), (1, 1) if warnings else (0, 0))
                status, text, _, _ = after_flash(getattr(self, before), board, table,
                                                 interfaces)
                self.assertTrue(any(line.startswith("  " + label) for line in text.splitlines()),
                                text)
                count = len(warnings)
                result = (f"{count} warning{'s' * (count > 1)}, exit 1" if warnings
                          else "as predicted, exit 0")
                # The last line, and the only one that starts with `result:`.
                self.assertEqual([line for line in text.splitlines() if line.startswith("result")],
                                 [f"result: {result}"])
                self.assertTrue(text.endswith(f"\nresult: {result}\n"))

    def test_says_what_it_compared(self):
        status, out, _, _ = after_flash(self.set, flashed(Board()), TABLE, BOTH[1:], "--json")
        check = json.loads(out)["after_flash"]
        smbios = check["smbios"]
        self.assertTrue(smbios["cleanup_runs"])
        self.assertEqual([(s["type"], s["instance"], s["gone"]) for s in smbios["deleted"]],
                         [(9, 1, False), (40, 1, False)])
        self.assertEqual([(s["type"], s["instance"], s["present"]) for s in smbios["kept"]],
                         [(9, 2, True)])
        self.assertEqual(check["acpi"]["now"], {"base": Acpi.DefaultIoBase | 1,
                                                "control": 0x21 | ACPI_DECODE})
        self.assertTrue(check["acpi"]["as_predicted"])
        self.assertEqual(check["lan"], [
            {"function": "03:00.0", "present": True, "interface": None,
             "predicted": "02:a0:c9:00:00:01", "address": None, "addr_assign_type": None,
             "matches": None},
            {"function": "03:00.1", "present": True, "interface": "eth1",
             "predicted": "02:a0:c9:00:00:02",
             "address": "02:a0:c9:00:00:02", "addr_assign_type": 0, "matches": True}])
        status, text, _, _ = after_flash(self.set, flashed(Board()), TABLE, BOTH[1:])
        self.assertEqual(status, 1)
        self.assertIn('type 9 instance 1, handle 0x0009 "SLOT1": STILL THERE', text)
        self.assertIn('03:00.1: "eth1" 02:a0:c9:00:00:02 (permanent): the driver\'s address', text)
        self.assertTrue(text.endswith("result: 2 warnings, exit 1\n"), text)


class ReportsItWrites(unittest.TestCase):
    # The field build, as shipped: the sanitized one takes some 20 s over these tables.
    @mock.patch.object(board_module, "BOARD_CHECK", os.path.join(board_module.BUILD_DIR,
                                                                 "board-check"))
    def test_a_report_it_writes_reads_back_on_the_same_system(self):
        # As many type 40 structures as an instance counts (each a header and two zeros: a report
        # of some 90 bytes a structure, far past 1 MiB), then one more; each table then ends.
        for count in (0xFFFF, 0x10000):
            with self.subTest(count=count):
                table = (*(structure(ADDITIONAL, h) for h in range(count)),
                         structure(127, 0xFFFF))
                board = Board()
                files = {"board.tokens": board.token_text(),
                         **tree("sys", {**pci_files(board, MACS), **smbios_files(table)})}
                live = ["--tokens", "@board.tokens", "--live", "--sysfs-root", "@sys", "--json"]
                status, out, err, paths = run_board_check(live, files, schema=False)
                if count > 0xFFFF:
                    self.assertEqual(status, 2)
                    self.assertIn(f"{paths['sys']}/firmware/dmi/tables/DMI: offset "
                                  f"0x{6 * 0xFFFF:x} (structure 65536): type 40: a 65,536th "
                                  "structure of one type", err)
                    continue
                self.assertEqual(status, 0, err)
                self.assertGreater(len(out), 1 << 20)
                flashed(board)
                status, check, err, _ = after_flash(out, board, table[1:], (), "--json",
                                                    schema=False)
                smbios = json.loads(check)["after_flash"]["smbios"]
                self.assertEqual(status, 0, err)
                self.assertEqual(smbios["kept"][-1]["instance"], 0xFFFF)
                self.assertEqual([s["instance"] for s in smbios["deleted"]], [1])


    def test_a_report_nested_as_deep_as_the_limit_is_read_then_held_to_the_schema(self):
        report = json.loads(before_run(Board())[0])
        report["x"] = json.loads("[" * 32 + "]" * 32)  # the root at depth 0: its deepest, 32
        status, _, err, _ = after_flash(json.dumps(report), flashed(Board()),
                                        without(TABLE, DELETED), BOTH)
        # Read to its end (one deeper is refused as nesting), then refused for the member only.
        self.assertEqual(status, 2, err)
        self.assertIn('`the document`: expected no member "x": the members here are `schema`',
                      err)


def changed(report, path, value=None, drop=False):
    """A copy of report with the member at path (keys and indexes) set to value, or dropped."""
    copy = json.loads(json.dumps(report))
    *parents, last = path
    target = copy
    for key in parents:
        target = target[key]
    if drop:
        del target[last]
    else:
        target[last] = value
    return copy


class ReaderAndSchema(unittest.TestCase):
    """The report --after-flash reads and the schema board-check ships, fed the same documents:
    a rule of one member is both's; a rule between members, or of a report the check cannot use,
    is the reader's alone, since a schema cannot say it."""

    @classmethod
    def setUpClass(cls):
        cls.report = json.loads(before_run(Board())[0])

    def test_refuse_the_same_documents(self):
        r = self.report
        structure = ("os", "smbios", "structures", 0)
        record = ("lan", "functions", 0, "record")
        top = 2 ** 64 - 1
        # (case, document, the schema allows it, the reader takes it)
        rows = (
            ("as written", r, True, True),
            ("a member the report has not", changed(r, ("x",), 1), False, False),
            ("a structure member misspelt beside the right one", changed(r, (*structure,
             "handel"), 9), False, False),
            ("a structure member misspelt instead", changed(changed(r, (*structure, "handel"),
             9), (*structure, "handle"), drop=True), False, False),
            ("a member name with a backslash", changed(r, (*structure, "han\\dle"), 9), False,
             False),
            ("a LAN function's member misspelt", changed(r, ("lan", "functions", 1, "presnt"),
             True), False, False),
            ("a member the check does not use, gone", changed(r, ("setup_items",), drop=True),
             False, False),
            ("a member the check does not use, as text", changed(r, ("uplink", "speed_code"),
             "1"), False, False),
            ("a number of 64 bits", changed(r, ("uplink", "link_status"), top), True, True),
            ("a number past 64 bits", changed(r, ("uplink", "link_status"), top + 1), False,
             False),
            ("a record byte of 255", changed(r, (*record, 6), 255), True, True),
            ("a record byte of 256", changed(r, (*record, 6), 256), False, False),
            ("a presence byte of 1", changed(r, (*record, 0), 1), True, True),
            ("a presence byte of 2", changed(r, (*record, 0), 2), False, False),
            ("a read of instance 255", changed(r, ("smbios_cleanup", "reads", 1, "instance"),
             255), True, True),
            ("a read of instance 256", changed(r, ("smbios_cleanup", "reads", 1, "instance"),
             256), False, False),
            ("a structure of type 1", changed(changed(r, (*structure, "type"), 1),
             (*structure, "formatted"), "01" + r["os"]["smbios"]["structures"][0][
                 "formatted"][2:]), False, False),
            ("a location in upper case", changed(r, ("lan", "bridge", "at"), "01:1C.0"), False,
             False),
            ("a finding code the tool has not", changed(r, ("notes",), [
                {"code": "made-up", "message": "", "function": None}]), False, False),
            ("a finding code of 400,001 characters", changed(r, ("notes",), [
                {"code": "a-" * 200000 + "a", "message": "", "function": None}]), False, False),
            ("exit 3", changed(r, ("exit",), 3), False, False),
            ("no SMBIOS table", changed(r, ("os", "smbios"), None), True, True),
            # The reader's alone: between members, or a report it cannot compare with.
            ("exit 2: the run was incomplete", changed(r, ("exit",), 2), True, False),
            ("made from a dump (no `os`)", changed(r, ("os",), drop=True), True, False),
            ("the first structure counted as instance 2", changed(r, (*structure, "instance"),
             2), True, False),
            ("a formatted area of another handle", changed(r, (*structure, "formatted"),
             "090b0a00" + r["os"]["smbios"]["structures"][0]["formatted"][8:]), True, False),
            ("a formatted area one byte longer than its length byte", changed(
                r, (*structure, "formatted"), r["os"]["smbios"]["structures"][0]["formatted"]
                + "00"), True, False),
            ("two structures of one handle", changed(changed(
                r, ("os", "smbios", "structures", 1, "handle"), 9),
                ("os", "smbios", "structures", 1, "formatted"), "090d0900" + r["os"]["smbios"][
                    "structures"][1]["formatted"][8:]), True, False),
            ("the same structure read twice", changed(r, ("smbios_cleanup", "reads", 1),
             r["smbios_cleanup"]["reads"][0]), True, False),
            ("the cleanup runs with nothing read", changed(r, ("smbios_cleanup", "reads"), []),
             True, False),
            ("a control register not 4 past the base", changed(r, ("os", "acpi",
             "control_register"), 72), True, False),
            ("a LAN function twice", changed(r, ("lan", "functions", 1, "function", "at"),
             "03:00.0"), True, False),
        )
        validator = board_module.schema_validator()
        for case, document, allowed, taken in rows:
            with self.subTest(case):
                self.assertEqual(validator.is_valid(document), allowed)
                status, _, err, paths = after_flash(json.dumps(document, indent=1),
                                                    flashed(Board()), without(TABLE, DELETED),
                                                    BOTH)
                refused = status == 2 and f"board-check: {paths['before.json']}:" in err
                self.assertEqual(not refused, taken, err)


if __name__ == "__main__":
    unittest.main()
