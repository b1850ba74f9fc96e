#pragma once

#include <QString>

#include <vector>

// The queries of the setup database, shared by its server (which makes one
// provider per entry, named "dsp" + the client dataset's name without its
// "cds") and its client (which makes one client dataset per entry).
namespace TlSetFileQueries {

struct Query
{
    const char *dataSet; // client dataset, e.g. "cdsCrop"
    const char *table;
    const char *where; // "" for none
    const char *order; // "" for none
};

// A detail query nested in its master's rows as the field `field`: the rows
// of `table` whose linkField equals the master row's column of that name.
struct Detail
{
    const char *masterProvider; // provider or nested field of the master
    const char *field;          // nested field name, e.g. "sdsCropDist"
    const char *table;
    const char *linkField; // e.g. "CropDistMain_Guid"
    const char *order;
    const char *dataSet; // the client dataset that shows it; "" when none
};

const std::vector<Query> &queries();
const std::vector<Detail> &details();

// "dspCrop" for "cdsCrop".
inline QString providerFor(const QString &dataSet)
{
    return QStringLiteral("dsp") + dataSet.mid(3);
}

QString selectText(const char *table, const char *where, const char *order);
// "select * from <table> where <linkField> = :<linkField> [order by <order>]".
QString selectText(const Detail &detail);

} // namespace TlSetFileQueries
