# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The board's own SMBIOS structures, as the board adds them to the firmware's table: two type 9
slots, then a type 40 record about the first slot (handle, type, the string dmidecode shows), from
the facts."""
from boardfacts import Board

BOARD_STRUCTURES = tuple((f"{h:04x}", t, text) for h, t, text in
                         zip(Board.SmbiosHandles, Board.SmbiosTypes, Board.SmbiosStrings))
BOARD_SMBIOS = [handle for handle, _, _ in BOARD_STRUCTURES]
