#pragma once

#include "TlSetupSchemaDdl.h"

#include <QStringList>

#include <vector>

// The tables of the setup database TlSetup.MST: every table and column the
// setup modules read, with the key column first.
namespace TlSetupSchema {

const std::vector<TlTableSpec> &tables();
// The table's spec, or nullptr (names compared without case).
const TlTableSpec *table(const QString &name);
QStringList createStatements();
// The version of the setup database these tables describe (TlGeneral.Version).
constexpr int CurrentVersion = 1;

} // namespace TlSetupSchema
