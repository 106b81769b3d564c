# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The board's own SMBIOS structures, as the board adds them to the firmware's table: two type 9
slots, then a type 40 record about the first slot (handle, type, the string dmidecode shows)."""
BOARD_STRUCTURES = (("0009", 9, "SLOT1"), ("000a", 9, "SLOT2"), ("0028", 40, "riser"))
BOARD_SMBIOS = [handle for handle, _, _ in BOARD_STRUCTURES]
