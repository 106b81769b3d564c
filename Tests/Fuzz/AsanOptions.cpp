// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Sanitizer defaults for the fuzz targets. Freed memory stays in quarantine
// so a use after free is caught; one input frees far less than 16 MiB, and
// the default 256 MiB only makes each run touch fresh pages.
extern "C" const char *__asan_default_options() { return "quarantine_size_mb=16"; }
