# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""board.fd in its two configurations: the dispatcher starts both drivers, the board's components
come up at end of DXE, the driver answers them and entry 4, and the firmware goes on through its
own boot manager. The variant-set boot reaches the shell here; the variant-clear checks run on
that configuration's Linux boot (test_linux.py)."""
import os
import re
import unittest

from boardcase import SHELL_COMMANDS, BoardBootCase
from boardsmbios import BOARD_SMBIOS
from boardfacts import Board, Module, NamedPcd, Setup, Token
from prediction import PredictsTheDriver
from test_image_protection import PROTECTED, DriverPageChecks
from testkit import (SOURCE_DIR, DRIVER_GUID as BOARD_SERVICES_FILE, DRIVER_NAME,
                     PLATFORM_GUID as PLATFORM_FILE, dxe_file_names)

ECAM = 0xB0000000
PORTS = [f"{p.Bus:02x}:{p.Device:02x}.{p.Function:x}" for p in Board.LanPorts]
# What the board plants, by root port and function.
MAC = {(PORTS[i // 2], i % 2): ":".join(f"{m:012x}"[j:j + 2] for j in range(0, 12, 2))
       for i, m in enumerate(Board.PlantedMacs)}
# The firmware's shell reads the SMBIOS table the firmware publishes to the operating system.
SMBIOS_VIEWS = {handle: f"smbiosview -h 0x{handle}" for handle in BOARD_SMBIOS}


def absent_resources(column):
    """The rows whose resource locator on the board (the facts' column of that name) is 0 or the
    absent marker. The LAN row's locator comes from the configuration and names a bridge, so it
    is never absent."""
    return [row for row in Setup.Rows if row.Token != Token.LanBridgeLocator
            and getattr(row, column) in (0, Token.AbsentMarker)]


def summary(name):
    """How the board's account names a configuration: the facts' words for it and how many of the
    rows' resources are absent in it."""
    index = Board.Configurations.index(name)
    absent = len(absent_resources(Board.ConfigurationLocators[index]))
    return (f"({Board.ConfigurationMeanings[index]}; {absent} of {len(Setup.Rows) - 1} "
            "resources absent)")


def hidden_items(column, variant_flag):
    """The hide requests of a configuration, in the order they go out: each setup row whose
    resource locator on the board (the facts' column of that name) is 0 or the absent marker,
    then the variant's item. The LAN row's locator comes from the configuration and names a
    bridge, so it is never absent."""
    absent = [(Setup.Form, row.Item) for row in absent_resources(column)]
    variant = (Setup.Form, Setup.VariantSetItem) if variant_flag else (Setup.PlatformForm,
                                                                          Setup.VariantClearItem)
    return absent + [variant]


TOKEN_READ = re.compile(r"pcd: BoardServicesDxe read token (\d+) \(\d+-bit\): (0x[0-9a-f]+)")


class FirmwareChecks:
    """What every boot of board.fd must show in the board's lines, up to ready-to-boot, whether
    it goes on to the shell or into Linux (test_linux.py): LAN_PORT, HIDDEN, SMBIOS_CALLS and
    SMBIOS_LEFT say what its configuration does."""

    def token_space_lines(self):
        """The board's lines from its token space to the register-access protocol: board.fd's
        firmware holds nothing of the package's token space, so the board answers it."""
        return [r"pcd: the firmware's token database is wrapped: .*",
                r"pcd: BoardRegisterAccessDxe read token 107 \(64-bit\): 0xb0000000",
                r"platform: register-access protocol installed by BoardRegisterAccessDxe, the "
                r"board in front: 0x0"]

    def driver_start_lines(self):
        """The driver's start: the board gives it a base two functions low, so its fixed ACPI
        offsets reach the LPC bridge's registers, which the firmware already decodes."""
        return [r"acpi: before its start: base 0x0601, decode on",
                rf"pcd: BoardServicesDxe read token 107 \(64-bit\): {ECAM - 0x2000:#x}",
                r"dispatch: BoardServicesDxe published the board services protocol",
                r"acpi: after its start: base 0x0601, decode on"]

    def token_reads_summed(self):
        # No module but the bridge and the register-access module read the board's values.
        return "pcd: 0 reads of the package's token space by other modules"

    def test_dispatcher_starts_the_platform_driver_first_whatever_the_volume_order(self):
        files = dxe_file_names(self.image)
        self.assertLess(files.index(BOARD_SERVICES_FILE), files.index(PLATFORM_FILE))
        self.assertNotIn("dispatch: BoardServicesDxe was loaded before the platform driver",
                         self.board)
        self.assertLinesInOrder([
            r"platform: BoardPlatformDxe started by the dispatcher",
            r"platform: configuration space at 0xb0000000 \(q35 host bridge PCIEXBAR\)",
            *self.token_space_lines(),
            r"dispatch: BoardServicesPcdBridgeDxe loaded by the dispatcher at 0x[0-9a-f]+",
            r"dispatch: BoardServicesDxe loaded by the dispatcher at 0x[0-9a-f]+, "
            r"0x[0-9a-f]+ bytes",
            *self.driver_start_lines(),
            r"events: BoardServicesDxe created a ready-to-boot event \(TPL 8\)",
        ])

    def test_the_loaded_driver_carries_the_name_a_debug_log_gives_it(self):
        # Read from the image in memory, the way the DXE core reads it for its log line.
        loaded = self.index(r"dispatch: BoardServicesDxe loaded by the dispatcher at .*")
        self.assertEqual(self.board[loaded + 1],
                         f"dispatch: its CodeView entry names {DRIVER_NAME}.debug: "
                         f"a debug log calls it {DRIVER_NAME}.efi")

    def shared_numbers(self):
        return [line for line in self.lines("pcd") if re.fullmatch(
            r"pcd: the firmware's database holds token \d+ too \([148] bytes\): .*", line)]

    def test_board_values_reach_the_driver_only(self):
        self.assertIn("pcd: the numbered table is the PCD bridge's", self.board)
        reads = [line for line in self.lines("pcd")
                 if line.startswith("pcd: BoardServicesDxe read")]
        self.assertGreater(len(reads), 30)
        self.assertEqual([r for r in reads if "not the board's" in r], [])
        # Numbers both databases hold, read at widths the board answers too (7 and 51 in the
        # firmware we build on), still get the firmware's values when the driver is not asking.
        shared = self.shared_numbers()
        self.assertGreaterEqual(len(shared), 1, self.explain())
        for line in shared:
            self.assertTrue(line.endswith("from the firmware's database"), line)

    def test_components_come_up_at_end_of_dxe_then_entry_4_is_called(self):
        end_of_dxe = (rf"boot: end of DXE: PCI enumeration done "
                      rf"\(ACPI MCFG: configuration space at {ECAM:#x}\)")
        entry_4 = [r"lan: calling entry 4 \(uplink 17:00\.0 link status 0x11, speed code 1\)",
                   r"lan: entry 4 returned 0x0",
                   r"lan: bytes around the records untouched"]
        self.assertLinesInOrder([
            r"events: BoardServicesDxe created a ready-to-boot event .*",
            end_of_dxe,
            r"setup: setup-item protocol installed: 0x0",
            r"setup: hide form .*",
        ] + entry_4)
        # The board's setup and the shipped trigger both answer end of DXE, in either order;
        # the SMBIOS pass runs on the trigger, and entry 4 after both passes.
        self.assertLinesInOrder([
            r"events: BoardServicesDxe created a ready-to-boot event .*",
            r"smbios: clean-up trigger installed at end of DXE \(BoardCleanupTriggerDxe\)",
            *(re.escape(call) for call in self.SMBIOS_CALLS),
        ] + entry_4)
        self.assertEqual(sum(line.startswith("smbios: clean-up trigger installed")
                             for line in self.board), 1)
        planted = [line for line in self.lines("lan") if line.startswith("lan: planted")]
        self.assertEqual(len(planted), 4, self.explain())
        self.assertEqual([p for p in planted if "DID NOT READ BACK" in p], [])

    def test_lan_records_are_the_addresses_below_the_configured_port(self):
        bus = {}  # bus below each port, as enumeration numbered it
        for line in self.lines("lan"):
            m = re.fullmatch(r"lan: planted (\S+) in (\w\w):00\.(\d) \(below (\S+), .*", line)
            if m:
                self.assertEqual(m[1], MAC[(m[4], int(m[3]))])
                bus[m[4]] = m[2]
        below = bus[self.LAN_PORT]
        for record, function in (("LAN 0 (function 0 record, First + 3)", 0),
                                 ("LAN 1 (function 1 record, Second)", 1)):
            self.assertIn(f"lan: {record}: present 1, address {MAC[(self.LAN_PORT, function)]}, "
                          f"as planted in {below}:00.{function}", self.board)
        # The driver turned memory and bus mastering on where it read, and nowhere else.
        commands = [line for line in self.lines("lan") if line.startswith("lan: command registers")]
        self.assertEqual(len(commands), 4)
        for port in bus:
            before, after = [c for c in commands if f"below {port}:" in c]
            self.assertIn(f"{bus[port]}:00.0 0x0000, {bus[port]}:00.1 0x0000", before)
            want = "0x0006" if port == self.LAN_PORT else "0x0000"
            self.assertIn(f"{bus[port]}:00.0 {want}, {bus[port]}:00.1 {want}", after)

    def test_hide_requests_are_exactly_those_of_the_configuration(self):
        hides = [line for line in self.lines("setup") if line.startswith("setup: hide form")]
        self.assertEqual(hides, [f'setup: hide form "{form}" item {item}'
                                 for form, item in self.HIDDEN])

    def test_the_platform_side_is_the_shipped_modules(self):
        files = dxe_file_names(self.image)
        for name in (Module.SmbiosEditFile, Module.CleanupTriggerFile):
            self.assertIn(name, files)
        # The editing protocol is the shipped module's, over the firmware's table, before the
        # driver starts; the board only follows its calls.
        self.assertLinesInOrder([
            r"smbios: the board's structures added to it: .*",
            r"smbios: editing protocol installed over the firmware's table "
            r"\(BoardSmbiosEditDxe\); the board follows its calls: 0x0",
            r"dispatch: BoardServicesDxe published the board services protocol",
        ])

    def test_smbios_calls_are_exactly_those_of_the_variant(self):
        calls = [line for line in self.lines("smbios")
                 if line.startswith(("smbios: read", "smbios: delete"))]
        self.assertEqual(calls, self.SMBIOS_CALLS)

    def test_the_firmware_table_loses_exactly_what_the_driver_deleted(self):
        # The board's structures go into the firmware's own table, after the firmware's.
        self.assertLinesInOrder([
            r"platform: configuration space at .*",
            r"smbios: the firmware's table \(SMBIOS \d+\.\d+\) holds \d+ structures: .*",
            "smbios: the board's structures added to it: " + " ".join(BOARD_SMBIOS),
            *self.token_space_lines(),
            r"dispatch: BoardServicesPcdBridgeDxe loaded by the dispatcher at 0x[0-9a-f]+",
        ])
        first = re.fullmatch(r"smbios: the firmware's table \(SMBIOS [\d.]+\) holds (\d+) "
                             r"structures: ([0-9a-f ]+)", self.board[self.index(
                                 r"smbios: the firmware's table \(SMBIOS .*")])
        firmware = first[2].split()
        self.assertEqual(len(firmware), int(first[1]))
        self.assertTrue(firmware, "the firmware's own structures (QEMU's) are in its table")
        self.assertFalse(set(BOARD_SMBIOS) & set(firmware))

    def deleted_handles(self):
        return [re.fullmatch(r"smbios: delete handle 0x(\w+): removed", c)[1]
                for c in self.SMBIOS_CALLS if c.startswith("smbios: delete")]

    def test_boot_manager_signals_ready_to_boot_and_the_driver_closes_its_event_once(self):
        closes = [line for line in self.lines("events") if "event closed" in line]
        self.assertEqual(closes,
                         ["events: BoardServicesDxe's ready-to-boot event closed (close 1)"])
        signals = self.lines("boot")
        self.assertIn("boot: ready-to-boot signalled (1)", signals)
        # Closed by the boot manager's signal, before the boot option (the shell, the kernel) ran.
        text = self.boot.text
        self.assertLess(text.index("lan: bytes around the records"),
                        text.index("event closed (close 1)"))
        self.assertLess(text.index("event closed (close 1)"), text.index(self.OPTION_STARTED))


class FullBoardChecks(FirmwareChecks):
    """What every boot of board.fd that reaches the shell must show besides: the shell's replies,
    and the board's sums of the boot, which it prints after ready-to-boot."""
    COMMANDS = SHELL_COMMANDS + tuple(SMBIOS_VIEWS.values())

    def test_reaches_the_shell_with_the_driver_resident(self):
        self.assertReachedShell()
        self.assertEqual(len(self.handles_with_board_services()), 1)
        images = self.loaded_images()
        for name in ("BoardServicesDxe", "BoardPlatformDxe", Module.SmbiosEditName,
                     Module.CleanupTriggerName):
            self.assertIn(name, images)

    def test_the_board_sums_up_the_boot_at_the_shell(self):
        self.assertIn(self.token_reads_summed(), self.board)
        self.assertIn(f"setup: {len(self.HIDDEN)} hide request(s) in all", self.board)
        firmware_table = re.fullmatch(
            r"smbios: the firmware's table \(SMBIOS [\d.]+\) holds \d+ structures: ([0-9a-f ]+)",
            self.board[self.index(r"smbios: the firmware's table \(SMBIOS .*")])[1].split()
        left = [h for h in firmware_table + BOARD_SMBIOS if h not in self.deleted_handles()]
        slots, additional = self.SMBIOS_LEFT
        self.assertIn(f"smbios: the firmware's table holds {len(left)} structures: "
                      f"{' '.join(left)}; type 9: {slots}; type 40: {additional}",
                      self.lines("smbios"))
        self.assertRegex(self.lines("events")[-1],
                         r"events: BoardServicesDxe created 1 ready-to-boot event\(s\), "
                         r"closed 1 time\(s\) in [1-9]\d* ready-to-boot signal\(s\)")

    def test_the_published_table_shows_the_same(self):
        shown = {}  # type -> the board's handles the shell finds
        for handle, command in SMBIOS_VIEWS.items():
            found = re.search(rf"^Type=(\d+), Handle=0x{handle.lstrip('0')}\s*$",
                              self.boot.replies[command], re.M | re.I)
            if found:
                shown.setdefault(found[1], []).append(handle)
        self.assertEqual(tuple(" ".join(shown.get(t, ["none"])) for t in ("9", "40")),
                         self.SMBIOS_LEFT)
        self.assertFalse(set(shown) - {"9", "40"})


class VariantSetBoot(FullBoardChecks, DriverPageChecks, PredictsTheDriver, BoardBootCase):
    CONFIG = None  # no item: the board's default configuration
    EFI = "BoardServicesDxe.efi"
    PAGES = PROTECTED  # the DXE core protects the shipped image
    # Its locator names no bus set: selector 0, the locator's own low 16 bits name the bridge.
    BOARD_CHECK_NOTES = ("token-107-offset", "locator-selector-out-of-range")
    LAN_PORT = PORTS[0]
    HIDDEN = hidden_items("BoardSet", variant_flag=1)
    SMBIOS_CALLS = ["smbios: read type 9 instance 1: handle 0x0009",
                    "smbios: delete handle 0x0009: removed",
                    "smbios: read type 40 instance 1: handle 0x0028",
                    "smbios: delete handle 0x0028: removed"]
    SMBIOS_LEFT = ("000a", "none")  # types 9 and 40 left in the firmware's table

    def test_default_configuration_without_an_item(self):
        self.assertIn("platform: no opt/board/config item: configuration 'variant-set' "
                      + summary("variant-set"), self.board)

    def test_the_guides_dsc_excerpt_is_what_the_driver_read(self):
        # The integrator's guide sets every named PCD to this configuration's values.
        with open(os.path.join(SOURCE_DIR, "BoardServicesPkg", "README.md"),
                  encoding="utf-8") as f:
            guide = f.read()
        excerpt = re.findall(rf"^      {NamedPcd.TokenSpaceName}\.(\w+) *\|(\w+)$", guide, re.M)
        numbers = dict(zip(NamedPcd.Names, NamedPcd.Numbers)) | {
            f"{NamedPcd.SetupRowPrefix}{r.Item}": r.Token for r in Setup.Rows}
        excerpt = {numbers[name]: int(value, 0) for name, value in excerpt}
        # Every value the board holds for the driver (the token file it writes for board-check),
        # and every value the driver read.
        held = {int(m[1]): int(m[2], 16) for m in
                map(re.compile(r"tokens: (\d+) = (0x[0-9a-f]+)").fullmatch, self.board) if m}
        # The configuration base is the register-access module's: the driver's own read of it
        # is given two functions lower (Kit/LpcAcpi.h).
        self.assertIn(f"pcd: BoardRegisterAccessDxe read token {Token.PcieConfigBase} (64-bit): "
                      f"{excerpt[Token.PcieConfigBase]:#x}", self.board)
        self.assertEqual(held.pop(Token.PcieConfigBase), excerpt.pop(Token.PcieConfigBase) - 0x2000)
        self.assertEqual(excerpt, held)
        read = {int(m[1]): int(m[2], 16) for m in map(TOKEN_READ.fullmatch, self.board) if m}
        self.assertGreater(len(read), 28)
        read.pop(Token.PcieConfigBase)
        self.assertEqual({t: excerpt[t] for t in read}, read)


class VariantClearChecks(FirmwareChecks):
    """The variant-clear configuration, from its item: seen in its Linux boot (test_linux.py),
    where dmidecode reads the published table."""
    CONFIG = "variant-clear"
    LAN_PORT = PORTS[1]
    HIDDEN = hidden_items("BoardClear", variant_flag=0)
    SMBIOS_CALLS = []
    SMBIOS_LEFT = ("0009 000a", "0028")

    def test_configuration_chosen_by_the_item(self):
        self.assertIn("platform: configuration 'variant-clear' from opt/board/config "
                      + summary("variant-clear"), self.board)

    def test_lan_bridge_found_through_bus_set_1(self):
        self.assertIn("pcd: BoardServicesDxe read token 96 (32-bit): 0x120010", self.board)
        self.assertIn("pcd: BoardServicesDxe read token 111 (64-bit): 0x170000", self.board)


if __name__ == "__main__":
    unittest.main()
