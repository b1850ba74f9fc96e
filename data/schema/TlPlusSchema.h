#pragma once

#include "TlSetupSchemaDdl.h"

#include <QStringList>

#include <vector>

// The tables of the local file database TlPlus.SET. A file-action row owns
// its local copies of permissions, borrower (with location), user,
// organisation (with document types) and credit analysis (with versions and
// their contents): deleting the action row deletes them with it.
namespace TlPlusSchema {

const std::vector<TlTableSpec> &tables();
const TlTableSpec *table(const QString &name);
QStringList createStatements();
// The schema version the tables above describe; a new file records it.
constexpr int CurrentVersion = 1;

} // namespace TlPlusSchema
