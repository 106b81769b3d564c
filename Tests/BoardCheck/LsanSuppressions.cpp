// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Leaks the sanitized board-check may report without failing, built into it so that no
// option names a file: the runs work from any folder and as any user.
//
// libpci keeps the udev context it opens to name live devices: not board-check's to free.
extern "C" const char *__lsan_default_suppressions() { return "leak:udev_new\n"; }
