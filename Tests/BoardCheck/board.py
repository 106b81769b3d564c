"""A small board in dump form with its token values, and a runner for board-check on it.

The facts (token numbers, registers, item numbers) are written here, from the driver's
description, not taken from the driver's headers.
"""
import json
import os
import subprocess
import tempfile

from dumps import Function, dump, tokens

BOARD_CHECK = os.environ.get("BOARD_CHECK", "")

CONFIG_BASE = 107
LAN_LOCATOR = 96
BUS_SETS = (111, 90, 7, 48)
VARIANT_FLAG = 131
# Resource locators and the setup items they hide, in the driver's table order.
SETUP_ROWS = ((51, 1445), (91, 1447), (112, 1449), (77, 1451), (29, 1453), (94, 1455),
              (81, 1457), (14, 1459), (122, 1461), (132, 1463), (82, 1465), (96, 1475),
              (187, 1478), (267, 1480), (266, 1482), (194, 1497), (241, 1499), (225, 1501),
              (249, 1503), (197, 1505), (218, 1507), (189, 1509), (211, 1511), (271, 1513),
              (177, 1515), (168, 1517), (214, 1519), (264, 1495))
ABSENT = 0x88888888

ECAM = 0xE0000000
LINK_STATUS = 0xA2
LAN_BARS = (0x60_0000_0000, 0x60_0040_0000)


class Board:
    """An ordinary board: ACPI decoding off at 00:1f.2, the uplink at speed code 1, locator
    selector 1 byte 2 (bus 0x01) over bridge 00:1c.0, so bridge 01:1c.0 with buses 2-4, and
    the LAN device on bus 3 (bus 4 empty)."""

    def __init__(self):
        self.functions = {
            "pmc": Function(0, 0x1F, 2, 0xA0A48086).set(0x40, 2, 0).set(0x44, 1, 0x21),
            "uplink": Function(0x17, 0, 0, 0x09A28086).set(LINK_STATUS, 1, 0x11),
            "bridge": Function(1, 0x1C, 0, 0x7A388086).bridge(2, 4),
            "lan0": Function(3, 0, 0, 0x15338086, size=4096).memory_bar64(LAN_BARS[0]),
            "lan1": Function(3, 0, 1, 0x15338086).memory_bar64(LAN_BARS[1]),
        }
        self.tokens = {CONFIG_BASE: ECAM, LAN_LOCATOR: 0x001200E0, BUS_SETS[0]: 0x013000,
                       BUS_SETS[1]: 0, BUS_SETS[2]: 0, BUS_SETS[3]: 0, VARIANT_FLAG: 1}
        for token, _ in SETUP_ROWS:
            self.tokens.setdefault(token, 1)

    def move(self, name, bus, device, function):
        old = self.functions[name]
        new = Function(bus, device, function, 0)
        new.bytes = old.bytes
        self.functions[name] = new
        return new

    def run(self, *options, dump_text=None, token_text=None):
        """board-check on this board: (exit status, stdout, stderr, dump path, tokens path)."""
        folder = tempfile.mkdtemp(prefix="board-check-test-")
        dump_path = os.path.join(folder, "board.dump")
        tokens_path = os.path.join(folder, "board.tokens")
        with open(dump_path, "w") as f:
            f.write(dump_text if dump_text is not None else dump(self.functions.values()))
        with open(tokens_path, "w") as f:
            f.write(token_text if token_text is not None else tokens(self.tokens))
        result = subprocess.run([BOARD_CHECK, "--tokens", tokens_path, "--dump", dump_path,
                                 *options], capture_output=True, text=True, timeout=60)
        return result.returncode, result.stdout, result.stderr, dump_path, tokens_path

    def predict(self, *options):
        """The JSON prediction and the exit status (which must not be 2)."""
        status, out, err, _, _ = self.run("--json", "--ecam-base", hex(ECAM), *options)
        if status == 2:
            raise AssertionError(f"board-check refused the board: {err}")
        return json.loads(out), status
