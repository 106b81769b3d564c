// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// printf-style formatting into a std::string, for the report's lines: never cut.
#pragma once
#include <string>

namespace BoardCheck {

std::string TextFormat(const char *Text, ...) __attribute__((format(printf, 1, 2)));

} // namespace BoardCheck
