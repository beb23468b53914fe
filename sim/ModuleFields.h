#pragma once
// The modules and inputs of a line file: their fields, the defaults of what is left out
// (scales by module type and sensor, setpoints at 20 % and 80 % of the scale) and the checks.

#include "FieldReader.h"
#include "LineConfig.h"

namespace zelt::sim::fields {

// One input of a module of the given type (3: FENO, with sensor and range).
InputConfig readInput(FieldReader &r, const QJsonObject &o, int type);
// One module with its six inputs; the reader's place is extended by slot and input.
ModuleConfig readModule(FieldReader &r, const QJsonObject &o);

} // namespace zelt::sim::fields
