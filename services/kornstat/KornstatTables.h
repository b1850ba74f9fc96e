#pragma once

#include "FieldDef.h"

#include <QString>
#include <QStringList>

// The two tables the benchmark program reads and writes, column by column,
// and the service's own tables. One place for the names so that the schema,
// the packets and the insert whitelist agree.
namespace KornstatTables {

inline constexpr char kUserQuery[] = "KornstatUserQuery";
inline constexpr char kResults[] = "ThermoChartResults";

inline constexpr char kProviderMatchingOptions[] = "dspvdrMatchingOptions";
inline constexpr char kProviderMyOptions[] = "dsprvdrMyOptions";
inline constexpr char kProviderPercentileResults[] = "dsprvdrPercentileResults";

// The value a line carries where a number is not available ("n/a").
inline constexpr double kNotAvailable = -2147483647.0;

// The 65 columns of KornstatUserQuery and the 41 of ThermoChartResults, in
// table order, typed as the packets carry them.
const FieldDefs &userQueryFields();
const FieldDefs &resultFields();

// Columns of KornstatUserQuery a client may insert: all but Id, RecGuid and
// the service's own StartTime, DoneTime and Filename.
const QStringList &insertableUserQueryColumns();

// Every CREATE statement of the service's database (idempotent).
QStringList schemaStatements();

} // namespace KornstatTables
