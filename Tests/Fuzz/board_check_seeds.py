# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The seed corpus of the board-check targets, made from board-check's own test fixtures
(Tests/BoardCheck: the ordinary board, its dump and token file, its SMBIOS tables behind both
entry points, its report before the flash), so the seeds follow the fixtures.

  board_check_seeds.py OUT     writes OUT/{dump,tokens,smbios,report}/seed-*

The SMBIOS target takes the entry point's length as its first byte, then the entry point, then
the table (FuzzBoardCheckSmbios.cpp). The report is board-check's own (BOARD_CHECK, --live on
the board's sysfs-shaped folder), with the paths of its run made relative to the run's folder,
so that every build fuzzes from the same seeds wherever it lives.
"""
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "BoardCheck"))
from board import VARIANT_FLAG, Board  # noqa: E402
from dumps import Function, dump  # noqa: E402
from sysfs import TABLE, before_run, entry_point_2, entry_point_3, smbios_files, structure  # noqa: E402,E501


def smbios_seed(structures, entry_point):
    files = smbios_files(structures, entry_point)
    point = files["firmware/dmi/tables/smbios_entry_point"]
    return bytes([len(point)]) + point + files["firmware/dmi/tables/DMI"]


def seeds():
    board = Board()
    flagged = Board()
    flagged.tokens[VARIANT_FLAG] = 1
    wide = Function(0, 0x1F, 7, 0x12348086, size=4096, title="Extended")
    yield "dump/board", board.dump_text().encode()
    yield "dump/domain-and-extended", dump([wide], domain=0x10).encode()
    yield "tokens/board", board.token_text().encode()
    yield "smbios/table-3", smbios_seed(TABLE, entry_point_3)
    yield "smbios/table-2", smbios_seed(TABLE, entry_point_2)
    yield "smbios/no-strings", smbios_seed((structure(9, 0x0100), structure(127, 0x0101)),
                                           entry_point_3)
    for name, b in (("report/board", board), ("report/variant-set", flagged)):
        yield name, relative(before_run(b)[0]).encode()


def relative(report):
    """The report with the folder its run wrote its files in taken out of its paths."""
    folder = os.path.dirname(json.loads(report)["input"]["tokens"])
    text = report.replace(json.dumps(folder + "/", ensure_ascii=False)[1:-1], "")
    if folder in text:
        raise SystemExit(f"board_check_seeds.py: {folder} is still in the report")
    return text


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: board_check_seeds.py OUT")
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    for name, data in seeds():
        folder, seed = name.split("/")
        os.makedirs(os.path.join(out, folder), exist_ok=True)
        with open(os.path.join(out, folder, "seed-" + seed), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
