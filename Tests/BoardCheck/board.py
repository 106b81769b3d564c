# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""A small board in dump form with its token values, and a runner for board-check on it.

The facts (token numbers, registers, item numbers) come from the generated facts module, not
from the driver's headers. Every JSON board-check prints is checked
against the schema shipped beside it; every file a run needs is written under the build tree and
removed after the run.
"""
import json
import os
import subprocess
import tempfile

import jsonschema
from boardfacts import Acpi, Setup, Token, Uplink

from dumps import ETHERNET, OTHER_MEMORY_CONTROLLER, PCI_BRIDGE, Function, dump, tokens
from schemacodes import DEFINITIONS, missing_from_enum

BOARD_CHECK = os.environ.get("BOARD_CHECK", "")
BUILD_DIR = os.environ.get("BUILD_DIR", "")
WORK = os.path.join(BUILD_DIR, "Tests", "BoardCheck")
SCHEMA_PATH = os.environ.get("BOARD_CHECK_SCHEMA", "")

CONFIG_BASE = Token.PcieConfigBase
LAN_LOCATOR = Token.LanBridgeLocator
BUS_SETS = Token.LanBusSets
VARIANT_FLAG = Token.BoardVariantFlag
# Resource locators and the setup items they hide, in the driver's table order.
SETUP_ROWS = tuple((row.Token, row.Item) for row in Setup.Rows)
ABSENT = Token.AbsentMarker

ECAM = 0xE0000000
LINK_STATUS = Uplink.LinkStatusRegister
ACPI_BASE, ACPI_CONTROL = Acpi.BaseRegister, Acpi.ControlRegister
ACPI_DECODE = Acpi.DecodeEnable  # in the control register
LAN_BARS = (0x60_0000_0000, 0x60_0040_0000)


_VALIDATOR = None


def schema_validator():
    """The shipped schema's validator: the schema itself checked once, on first use."""
    global _VALIDATOR
    if _VALIDATOR is None:
        with open(SCHEMA_PATH, encoding="utf-8") as f:
            schema = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schema)
        _VALIDATOR = jsonschema.Draft202012Validator(schema)
    return _VALIDATOR


def check_json(out):
    """board-check's JSON output, parsed and validated against the shipped schema."""
    validator = schema_validator()
    schema = validator.schema
    report = json.loads(out)
    # A finding code the schema does not know is named before the schema's own long error.
    mode = "after" if "after_flash" in report else "before"
    for member, kind in (("warnings", "warning"), ("notes", "note")):
        known = schema["$defs"][DEFINITIONS[mode, kind]]["properties"]["code"]["enum"]
        for finding in report.get(member, []):
            if finding.get("code") not in known:
                raise AssertionError(missing_from_enum(finding.get("code"), mode, kind))
    validator.validate(report)
    return report


class Folder:
    """A file given as a folder."""


class Sparse:
    """A file of size bytes, all zero but for pieces ({offset: bytes}), that takes no room on
    disk."""

    def __init__(self, size, pieces=None):
        self.size = size
        self.pieces = pieces or {}


# Root without its privileges: the kernel then shows 64 bytes of each function's configuration
# space, as to a user, and the files stay where they are (a user could not enter a clone in
# root's home).
DROP_ROOT = ["setpriv", "--inh-caps=-all", "--bounding-set=-all", "--"]


# The test boards' names (names.ids), given to every run that reads functions and names no list
# of its own; names=False leaves libpci its system list.
NAMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "names.ids")


def run_board_check(args, files, prefix=None, as_user=False, schema=True, names=True):
    """board-check with args, after writing files ({file name: text or bytes}) into a fresh
    folder of the build tree (in a subfolder named by the bytes prefix, if given; a name may
    hold subfolders); an argument "@name" stands for the path of file name, and ">PATH" (">&-":
    closed) sends standard output there instead of capturing it. as_user: with a user's
    privileges (root's dropped). schema: hold --json output to the schema (False only for reports
    of many thousand structures, which the validator takes half a minute over). names: give
    a run that reads functions the test boards' names (NAMES). (exit status,
    stdout, stderr, {name: path}); the folder is gone afterwards."""
    reads_functions = "--dump" in args or "--live" in args
    if names and reads_functions and not {"--pci-ids", "--after-flash"} & set(args):
        args = ["--pci-ids", NAMES, *args]
    redirect = [a[1:] for a in args if a.startswith(">")]
    args = [a for a in args if not a.startswith(">")]
    with tempfile.TemporaryDirectory(dir=WORK, prefix="run-") as folder:
        if prefix is not None:  # a folder name of raw bytes, e.g. not UTF-8
            folder = os.fsdecode(os.path.join(os.fsencode(folder), prefix))
            os.mkdir(folder)
        paths = {name: os.path.join(folder, name) for name in files}
        for name, content in files.items():
            os.makedirs(os.path.dirname(paths[name]), exist_ok=True)
            if isinstance(content, Folder):
                os.mkdir(paths[name])
                continue
            if hasattr(content, "make"):  # a special file (sysfs.py): made by itself
                content.make(paths[name])
                continue
            with open(paths[name], "wb") as f:
                if isinstance(content, Sparse):
                    f.truncate(content.size)  # no blocks written
                    for at, piece in content.pieces.items():
                        f.seek(at)
                        f.write(piece)
                else:
                    f.write(content.encode() if isinstance(content, str) else content)
        runner = [BOARD_CHECK]
        if as_user and os.geteuid() == 0:
            runner = DROP_ROOT + runner
        for a in args:  # a file the arguments name but that is not written: a missing one
            if a.startswith("@"):
                paths.setdefault(a[1:], os.path.join(folder, a[1:]))
        command = [paths[a[1:]] if a.startswith("@") else a for a in args]
        if redirect:
            with open(os.devnull if redirect[0] == "&-" else redirect[0], "wb") as target:
                result = subprocess.run(
                    [*runner, *command], stdout=target, stderr=subprocess.PIPE, timeout=60,
                    preexec_fn=(lambda: os.close(1)) if redirect[0] == "&-" else None)
        else:
            result = subprocess.run([*runner, *command], capture_output=True, timeout=60)
    out = (result.stdout or b"").decode("utf-8")  # strictly: JSON output is UTF-8 throughout
    if "--json" in args and not redirect and schema:
        check_json(out)
    return result.returncode, out, result.stderr.decode("utf-8", "replace"), paths


class Board:
    """An ordinary board: ACPI decoding off at 00:1f.2 (a PMC, class 0580), the uplink at speed
    code 1, locator selector 1 byte 2 (bus 0x01) over bridge 00:1c.0, so bridge 01:1c.0 with
    buses 2-4, and the LAN device (Ethernet, class 0200) on bus 3 (bus 4 empty)."""

    def __init__(self):
        self.functions = {
            "pmc": Function(0, 0x1F, 2, 0xA0A48086, class_code=OTHER_MEMORY_CONTROLLER)
            .set(ACPI_BASE, 2, 0).set(ACPI_CONTROL, 1, 0x21),
            "uplink": Function(0x17, 0, 0, 0x09A28086, class_code=PCI_BRIDGE)
            .set(LINK_STATUS, 1, 0x11),
            "bridge": Function(1, 0x1C, 0, 0x7A388086).bridge(2, 4),
            "lan0": Function(3, 0, 0, 0x15338086, size=4096, class_code=ETHERNET)
            .memory_bar64(LAN_BARS[0]),
            "lan1": Function(3, 0, 1, 0x15338086, class_code=ETHERNET).memory_bar64(LAN_BARS[1]),
        }
        self.tokens = {CONFIG_BASE: ECAM, LAN_LOCATOR: 0x001200E0, BUS_SETS[0]: 0x013000,
                       BUS_SETS[1]: 0, BUS_SETS[2]: 0, BUS_SETS[3]: 0, VARIANT_FLAG: 1}
        for token, _ in SETUP_ROWS:
            self.tokens.setdefault(token, 1)
        self.extra_dump = ""  # more dump text, after the functions

    def move(self, name, bus, device, function):
        old = self.functions[name]
        new = Function(bus, device, function, 0)
        new.bytes = old.bytes
        self.functions[name] = new
        return new

    def dump_text(self):
        return dump(self.functions.values()) + self.extra_dump

    def token_text(self):
        return tokens(self.tokens)

    def run(self, *options, dump_text=None, token_text=None, names=True):
        """board-check on this board: (exit status, stdout, stderr, dump path, tokens path)."""
        files = {"board.dump": dump_text if dump_text is not None else self.dump_text(),
                 "board.tokens": token_text if token_text is not None else self.token_text()}
        status, out, err, paths = run_board_check(
            ["--tokens", "@board.tokens", "--dump", "@board.dump", *options], files, names=names)
        return status, out, err, paths["board.dump"], paths["board.tokens"]

    def predict(self, *options, **texts):
        """The JSON prediction and the exit status (which must not be 2)."""
        status, out, err, _, _ = self.run("--json", "--ecam-base", hex(ECAM), *options, **texts)
        if status == 2:
            raise AssertionError(f"board-check refused the board: {err}")
        return json.loads(out), status
