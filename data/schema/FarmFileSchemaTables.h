#pragma once

#include "TlSetupSchemaDdl.h"

#include <vector>

namespace FarmFileSchema {

// The column lists of the 34 history tables (generated from the family's
// field lists; kept apart because of their size).
const std::vector<TlTableSpec> &historyTableSpecs();

} // namespace FarmFileSchema
