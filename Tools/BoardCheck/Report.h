// The prediction for a person (in the order the driver works) or, with
// --json, as one JSON object for scripts.
#pragma once
#include "BadInput.h"
#include "Prediction.h"

#include <ostream>

namespace BoardCheck {

void PrintText(const Prediction &P, const ConfigSpace &Space, std::ostream &Out);
void PrintJson(const Prediction &P, const ConfigSpace &Space, std::ostream &Out);
// Input refused: {"schema", "error": {"file", "line", "message"}}.
void PrintJsonError(const BadInput &Error, std::ostream &Out);

} // namespace BoardCheck
