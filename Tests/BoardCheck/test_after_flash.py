"""board-check before and after the flash on sysfs-shaped folders: what the system shows before
(--live --sysfs-root), then --after-flash on the same board as it boots with the driver."""
import json
import unittest

from board import ACPI_BASE, ACPI_CONTROL, ACPI_DECODE, VARIANT_FLAG, Board, run_board_check
from boardfacts import Acpi
from sysfs import (DELETED, MACS, SLOTS, TABLE, before_run, entry_point_2, entry_point_3,
                   interface_files, pci_files, smbios_files, structure, tree)

# The board's ACPI block as the driver leaves it: base 0x0500 (bit 0 reads as 1), decode on.
ACPI_AFTER = ((ACPI_BASE, 2, Acpi.DefaultIoBase | 1), (ACPI_CONTROL, 1, 0x21 | ACPI_DECODE))


def after_flash(before, board, structures, interfaces=(), *options):
    """board-check --after-flash before on board as it boots with the driver: the SMBIOS table
    holding structures, the interfaces ((location, name, mac, assign type)) bound."""
    files = {"before.json": before, **tree("sys", {**pci_files(board),
                                                   **smbios_files(structures)})}
    for interface in interfaces:
        files.update(tree("sys", interface_files(*interface)))
    return run_board_check(["--after-flash", "@before.json", "--sysfs-root", "@sys", *options],
                           files)


def flashed(board):
    """board as the driver leaves its ACPI block."""
    for register, width, value in ACPI_AFTER:
        board.functions["pmc"].set(register, width, value)
    return board


def without(structures, positions):
    return tuple(s for i, s in enumerate(structures) if i not in positions)


BOTH = (("03:00.0", "eth0", MACS["03:00.0"]), ("03:00.1", "eth1", MACS["03:00.1"]))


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
        clear = Board()
        clear.tokens[VARIANT_FLAG] = 0
        cls.clear = before_run(clear)[0]

    # (case, before: "set" or "clear", the table after, interfaces, change to the board after,
    #  warnings expected, notes expected)
    CASES = (
        ("variant set, as predicted", "set", without(TABLE, DELETED), BOTH, None, (), ()),
        ("variant clear, as predicted", "clear", TABLE, BOTH, None, (), ()),
        ("set before, clear after: nothing deleted", "set", TABLE, BOTH, None,
         ("smbios-not-removed", "smbios-not-removed"), ()),
        ("clear before, set after: two structures gone", "clear", without(TABLE, DELETED), BOTH,
         None, ("smbios-missing", "smbios-missing"), ()),
        ("the second slot deleted instead of the first", "set", without(TABLE, (2, 3)), BOTH,
         None, ("smbios-missing", "smbios-not-removed"), ()),
        ("a slot the system did not show before", "clear",
         TABLE[:-1] + (structure(SLOTS, 0x0030, b"\x01", ("SLOT9",)), TABLE[-1]), BOTH, None,
         ("smbios-unexpected",), ()),
        ("the same structures under new handles", "clear",
         tuple(s[:2] + bytes([s[2] + 0x40]) + s[3:] if s[0] != 127 else s for s in TABLE),
         BOTH, None, (), ()),
        ("an interface with another permanent address", "set", without(TABLE, DELETED),
         (BOTH[0], ("03:00.1", "eth1", bytes.fromhex("525400123456"))), None,
         ("lan-address-differs",), ()),
        ("an address set by software is not compared", "set", without(TABLE, DELETED),
         (BOTH[0], ("03:00.1", "eth1", bytes.fromhex("525400123456"), 3)), None, (),
         ("lan-address-not-permanent",)),
        ("no interface bound to function 1", "set", without(TABLE, DELETED), BOTH[:1], None, (),
         ("lan-no-interface",)),
        ("ACPI decode left off", "set", without(TABLE, DELETED), BOTH,
         lambda b: b.functions["pmc"].set(ACPI_CONTROL, 1, 0x21), ("acpi-decode-differs",), ()),
        ("ACPI block at another base", "set", without(TABLE, DELETED), BOTH,
         lambda b: b.functions["pmc"].set(ACPI_BASE, 2, 0x0601), ("acpi-decode-differs",), ()),
    )

    def test_each_pair_confirmed_or_found_out(self):
        for case, before, table, interfaces, change, warnings, notes in self.CASES:
            with self.subTest(case):
                board = flashed(Board())
                if change:
                    change(board)
                status, out, err, _ = after_flash(getattr(self, before), board, table,
                                                  interfaces, "--json")
                p = json.loads(out)
                self.assertEqual(tuple(w["code"] for w in p["warnings"]), warnings, err)
                self.assertEqual(tuple(n["code"] for n in p["notes"]), notes)
                self.assertEqual((status, p["exit"]), (1, 1) if warnings else (0, 0))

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
            {"function": "03:00.0", "interface": None, "predicted": "02:a0:c9:00:00:01",
             "address": None, "addr_assign_type": None, "matches": None},
            {"function": "03:00.1", "interface": "eth1", "predicted": "02:a0:c9:00:00:02",
             "address": "02:a0:c9:00:00:02", "addr_assign_type": 0, "matches": True}])
        status, text, _, _ = after_flash(self.set, flashed(Board()), TABLE, BOTH[1:])
        self.assertEqual(status, 1)
        self.assertIn('type 9 instance 1, handle 0x0009 "SLOT1": STILL THERE', text)
        self.assertIn('03:00.1: "eth1" 02:a0:c9:00:00:02 (permanent): the driver\'s address', text)
        self.assertTrue(text.endswith("result: 2 warnings, exit 1\n"), text)


if __name__ == "__main__":
    unittest.main()
