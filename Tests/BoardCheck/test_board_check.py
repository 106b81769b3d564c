"""board-check on small boards written as dumps: its prediction, its warnings, bad input."""
import json
import re
import unittest

from board import (ABSENT, BUS_SETS, CONFIG_BASE, ECAM, LAN_BARS, LAN_LOCATOR, LINK_STATUS,
                   VARIANT_FLAG, Board)
from dumps import Function, dump, tokens

MAC_LOW, MAC_HIGH = 0x1E4440, 0x1E44C0


def where(board_json_function):
    return board_json_function["function"]["at"]


class OrdinaryBoard(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        board = Board()
        board.tokens[112] = 0
        board.tokens[264] = ABSENT
        cls.p, cls.status = board.predict()
        cls.text = board.run("--ecam-base", hex(ECAM))[1]

    def test_predicts_each_step_of_the_driver(self):
        p = self.p
        self.assertEqual(self.status, 0, p["warnings"])
        self.assertEqual(p["warnings"], [])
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
        self.assertEqual(lan["bridge"]["at"], "01:1c.0")
        self.assertEqual((lan["secondary"], lan["subordinate"]), (2, 4))
        self.assertEqual([(x["bus"], x["value"]) for x in lan["probes"]], [(4, 0xFF), (3, 0x86)])
        self.assertEqual(lan["bus"], 3)
        self.assertEqual([where(f) for f in lan["functions"]], ["03:00.0", "03:00.1"])
        for f, base in zip(lan["functions"], LAN_BARS):
            self.assertTrue(f["present"])
            self.assertEqual((f["command"], f["command_written"]), (0, 6))
            self.assertEqual([(m["address"], m["length"], m["read"]) for m in f["device_memory"]],
                             [(base + MAC_LOW, 4, False), (base + MAC_HIGH, 2, False)])
            self.assertEqual(f["record"][0], 1)

        self.assertEqual([(h["form"], h["item"]) for h in p["hidden"]],
                         [("Setup", 1449), ("Setup", 1495), ("Setup", 1445)])
        self.assertEqual(p["smbios_cleanup"],
                         {"runs": True, "reads": [{"type": 9, "instance": 1},
                                                  {"type": 40, "instance": 1}]})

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
        schema = {"input": dict, "startup": dict, "uplink": dict, "lan": dict, "hidden": list,
                  "smbios_cleanup": dict, "missing_tokens": list, "warnings": list,
                  "notes": list, "exit": int}
        self.assertEqual(set(self.p), set(schema))
        for key, kind in schema.items():
            self.assertIsInstance(self.p[key], kind, key)
        lan = {"called": bool, "locator": dict, "bus_set": dict, "bridge": dict, "secondary": int,
               "subordinate": int, "probes": list, "bus": int, "functions": list,
               "records_only": bool}
        self.assertEqual({k: type(v) for k, v in self.p["lan"].items()}, lan)
        function = {"function": dict, "present": bool, "command": int, "command_written": int,
                    "bar0": int, "bar1": int, "device_memory": list, "record": list}
        self.assertEqual({k: type(v) for k, v in self.p["lan"]["functions"][0].items()}, function)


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
        for status_byte, reset in ((0x12, True), (0x22, True), (0x11, False), (0x13, False),
                                   (0x02 | 0xF0, True)):
            with self.subTest(link_status=hex(status_byte)):
                board = Board()
                board.functions["uplink"].set(LINK_STATUS, 1, status_byte)
                p, _ = board.predict()
                self.assertEqual(p["uplink"]["reset"], reset)
                writes = p["uplink"]["port_writes"]
                self.assertEqual(writes, {"port": 0xCF9, "value": 0x06} if reset else None)
                self.assertEqual(p["lan"]["bus"], 3)  # the call carries on after the write

    def test_base_two_functions_low_reaches_the_registers_at_1f_0(self):
        # A board that keeps its ACPI registers at 00:1f.0 gives a base 0x2000 below the real one.
        board = Board()
        board.tokens[CONFIG_BASE] = 0xB0000000 - 0x2000
        board.functions["lpc"] = Function(0, 0x1F, 0, 0x29188086).set(0x44, 1, 0x80)
        status, out, err, _, _ = board.run("--json", "--ecam-base", "0xB0000000")
        p = json.loads(out)
        self.assertEqual(p["startup"]["acpi_control"]["at"], "00:1f.0")
        self.assertTrue(p["startup"]["acpi_decode_on"])
        self.assertEqual(p["startup"]["writes"], [])
        self.assertEqual(p["warnings"], [])
        self.assertEqual(status, 0)


def without(board, name):
    del board.functions[name]


class Warnings(unittest.TestCase):
    # (case, change to the ordinary board, warning expected, what else the prediction says)
    CASES = (
        ("selector out of range", lambda b: b.tokens.update({LAN_LOCATOR: 0x005200E0}),
         r"selector 5 is outside 1-4", lambda p: p["lan"]["bridge"]["at"] == "00:1c.0"),
        ("index out of range", lambda b: b.tokens.update({LAN_LOCATOR: 0x001600E0}),
         r"byte index 6 is outside 0-5", lambda p: p["lan"]["bus_set"] is None),
        ("chosen byte zero", lambda b: b.tokens.update({BUS_SETS[0]: 0x00FFFF}),
         r"chosen byte \(token 111, byte 2\) is zero", lambda p: p["lan"]["bridge"]["at"] == "00:1c.0"),
        ("bridge missing", lambda b: without(b, "bridge"), r"bridge 01:1c.0 does not answer",
         lambda p: p["lan"]["bus"] == 0xFF and not any(f["present"] for f in p["lan"]["functions"])),
        ("no device", lambda b: (without(b, "lan0"), without(b, "lan1")),
         r"no device below the bridge", lambda p: p["lan"]["probes"][-1]["value"] == 0xFF),
        # Buses 3-3: nothing is probed, so bus 3 is read with only function 1 there.
        ("function 0 absent", lambda b: (without(b, "lan0"), b.functions["bridge"].bridge(3, 3)),
         r"function 0 \(03:00.0\) absent",
         lambda p: p["lan"]["functions"][0]["record"] == [0] * 7),
        ("I/O BAR0", lambda b: b.functions["lan0"].set(0x10, 4, 0xE001),
         r"03:00.0: BAR0 \(0x0000E001\) is an I/O BAR",
         lambda p: p["lan"]["functions"][0]["device_memory"] == []),
        ("unassigned BAR0", lambda b: b.functions["lan1"].set(0x10, 4, 0).set(0x14, 4, 0),
         r"03:00.1: BAR0 \(0x00000000\) is unassigned",
         lambda p: p["lan"]["functions"][1]["device_memory"] == []),
        ("base outside the space", lambda b: b.tokens.update({CONFIG_BASE: 0x1000000}),
         r"token 107 \(0x1000000\) does not point at the configuration space",
         lambda p: p["startup"]["acpi_control"]["at"] is None),
        ("token missing", lambda b: b.tokens.pop(VARIANT_FLAG),
         r"token 131 \(8-bit\) is read by the driver but not given",
         lambda p: {"token": 131, "width": 8, "stops": "setup-item pass"} in p["missing_tokens"]
         and p["smbios_cleanup"]["runs"] is False),
    )

    def test_each_finding_warns_and_exits_1(self):
        for case, change, warning, check in self.CASES:
            with self.subTest(case):
                board = Board()
                change(board)
                p, status = board.predict()
                self.assertEqual(status, 1)
                self.assertEqual(p["exit"], 1)
                self.assertTrue(any(re.search(warning, w) for w in p["warnings"]), p["warnings"])
                self.assertTrue(check(p), p)


def line_of(text, prefix, occurrence=1):
    lines = [i + 1 for i, line in enumerate(text.splitlines()) if line.startswith(prefix)]
    return lines[occurrence - 1]


class BadInput(unittest.TestCase):
    def test_each_bad_input_names_its_file_and_line(self):
        board = Board()
        good_dump = dump(board.functions.values())
        good_tokens = tokens(board.tokens)

        malformed = good_dump.replace("20: 00 00", "20: 00 zz", 1)
        truncated = Board()
        truncated.functions["lan1"].bytes = truncated.functions["lan1"].bytes[:0x40]
        truncated_dump = dump(truncated.functions.values())
        twice = good_dump + board.functions["uplink"].text()
        named = "PcdPcieConfigBase = 0x1\nPcdBoardVariantFlag = 1\nPcdLanBridgeLocator = 0x00120000\n"
        # (case, dump text, token text, which file, line, message)
        cases = (
            ("malformed dump line", malformed, good_tokens, "dump",
             line_of(malformed, "20: 00 zz"), "Malformed line"),
            ("truncated configuration space", truncated_dump, good_tokens, "dump",
             line_of(truncated_dump, "03:00.1"), "03:00.1: configuration space truncated"),
            ("same function twice", twice, good_tokens, "dump", line_of(twice, "17:00.0", 2),
             "0000:17:00.0 is given a second time"),
            ("unknown token name", good_dump, good_tokens + "PcdLanBusSet = 4\n", "tokens",
             len(good_tokens.splitlines()) + 1, "unknown token `PcdLanBusSet`"),
            ("8-bit token too wide", good_dump, good_tokens.replace("131 = 0x1", "131 = 0x100"),
             "tokens", line_of(good_tokens, "131 ="), "too wide for token 131"),
            ("32-bit token too wide", good_dump,
             good_tokens.replace("96 = 0x1200E0", "96 = 0x1001200E0"), "tokens",
             line_of(good_tokens, "96 ="), "too wide for token 96"),
            ("token given twice", good_dump, good_tokens + "PcdBoardVariantFlag = 0\n", "tokens",
             len(good_tokens.splitlines()) + 1, "token 131 given again"),
            ("not a number", good_dump, named.replace("0x1\n", "0x1g\n"), "tokens", 1,
             "`0x1g` is not a decimal or 0x-hex number"),
            ("no `=`", good_dump, good_tokens + "131 0\n", "tokens",
             len(good_tokens.splitlines()) + 1, "expected `token = value`"),
        )
        for case, dump_text, token_text, which, line, message in cases:
            with self.subTest(case):
                status, out, err, dump_path, tokens_path = board.run(
                    dump_text=dump_text, token_text=token_text)
                self.assertEqual(status, 2, err)
                self.assertEqual(out, "")
                path = dump_path if which == "dump" else tokens_path
                self.assertIn(f"{path}:{line}: ", err)
                self.assertIn(message, err)

    def test_a_token_number_the_driver_never_reads_is_noted_not_refused(self):
        board = Board()
        board.tokens[1111] = 5  # a slip for 111
        p, status = board.predict()
        self.assertEqual(status, 0, p["warnings"])
        self.assertTrue(any("never reads: 1111 (line" in n for n in p["notes"]), p["notes"])

    def test_names_of_the_three_named_tokens_are_accepted(self):
        board = Board()
        for token, name in ((CONFIG_BASE, "PcdPcieConfigBase"), (LAN_LOCATOR, "PcdLanBridgeLocator"),
                            (VARIANT_FLAG, "PcdBoardVariantFlag")):
            text = tokens(board.tokens, {token: name})
            status, out, err, _, _ = board.run("--ecam-base", hex(ECAM), token_text=text)
            self.assertEqual(status, 0, err + out)


if __name__ == "__main__":
    unittest.main()
