#pragma once

#include <QString>

#include <vector>

// The client datasets of the master-list modules and the query behind each,
// shared by the server (which makes one provider per dataset) and the client
// (which makes the datasets and opens the "load" ones in this order).
namespace MSTFileDataSets {

struct DataSetDef
{
    QString name;     // client dataset, e.g. "cdsBusinessType"
    QString provider; // the server's provider, e.g. "dspBusinessType"
    QString table;    // empty for the free-SQL dataset
    QString where;    // condition of the query; empty for none
    QString order;    // order of the query; empty for none
    bool loadData;    // opened by LoadData (in list order)
};

// Every top-level client dataset: first the ones LoadData opens, in the
// order it opens them, then the ones opened on demand.
const std::vector<DataSetDef> &all();
// The query text of a dataset: "select * from <table> [where ...] [order by ...]".
QString selectSql(const DataSetDef &def);

// The nested field maps of the XML transforms.
inline const QString XMLFieldMapsField = QStringLiteral("sdsXMLFieldMaps");
inline const QString XMLFieldMapsSql =
    QStringLiteral("select * from XMLFieldMaps where XMLTransforms_Guid = :XMLTransforms_Guid");

} // namespace MSTFileDataSets
