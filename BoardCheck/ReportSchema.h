// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A document held to the schema board-check ships (board-check.schema.json,
// built in), so that what the reader takes and what the schema allows are
// one set of rules: a member the schema does not name, a type, a range, a
// pattern. Only the keywords that schema uses are known.
#pragma once
#include "JsonRead.h"

namespace BoardCheck {

// Throws BadInput naming File, the line of the first value that breaks a rule
// of the schema's $defs/Definition, its path and the rule.
void CheckSchema(const std::string &File, const JsonValue &Document, const std::string &Definition);

} // namespace BoardCheck
