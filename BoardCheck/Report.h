// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The prediction for a person (in the order the driver works) or, with
// --json, as one JSON object for scripts.
#pragma once
#include "BadInput.h"
#include "OsView.h"
#include "Prediction.h"

#include <ostream>

namespace BoardCheck {

// Os: what the system showed, on a live run.
void PrintText(const Prediction &P, const ConfigSpace &Space, std::ostream &Out,
               const OsView *Os = nullptr);
void PrintJson(const Prediction &P, const ConfigSpace &Space, std::ostream &Out,
               const OsView *Os = nullptr);
// Input refused: {"schema", "error": {"file", "line", "message"}}.
void PrintJsonError(const BadInput &Error, std::ostream &Out);

// {code, message, function}, and a heading with a line for each, for every report.
std::string FindingJson(const Finding &F);
void PrintFindings(const char *Heading, const std::vector<Finding> &Findings, std::ostream &Out);

} // namespace BoardCheck
