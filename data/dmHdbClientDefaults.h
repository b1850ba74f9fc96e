#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// The values a new row of a farm-history dataset starts with, beyond the
// generic defaults every client dataset gets (new key, numbers 0, Booleans
// False, dates cleared).
namespace HdbNewRecordDefaults {

struct FieldDefault
{
    QString field;
    QVariant value; // an invalid QVariant clears the field
};

struct DataSetDefaults
{
    QString dataSet; // client dataset name
    std::vector<FieldDefault> fields;
};

// Every dataset that has a handler, in the order the handlers are added
// (some set nothing; the machinery datasets have none).
const std::vector<DataSetDefaults> &all();

} // namespace HdbNewRecordDefaults
