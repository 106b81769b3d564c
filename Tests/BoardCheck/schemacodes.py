# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The schema's four enums of finding codes, and the one line that names a code missing from one:
the codes' own test and the fixture tests say it in the same words."""

SCHEMA = "BoardCheck/board-check.schema.json"
# (before or after the flash, warning or note): the schema's definition of that kind.
DEFINITIONS = {("before", "warning"): "warning", ("before", "note"): "note",
               ("after", "warning"): "after_warning", ("after", "note"): "after_note"}


def missing_from_enum(code: str, mode: str, kind: str) -> str:
    return (f"{code}: a {kind} ({mode} the flash) missing from the enum of "
            f"$defs/{DEFINITIONS[mode, kind]} in {SCHEMA}")
