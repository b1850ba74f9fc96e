#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ClientDataSet;

// The records of the crop window's first-page boxes, held by value in the
// items' data.
struct TCropNameCbxRec
{
    int iCropHistCode = 0;
    bool bIsOrganic = false;
    QString sCropName; // the list text
    QString sCropUnit; // the crop's unit description; held, not shown
};

struct TCropTenureCbxRec
{
    int iCropTenureCode = 0;
    QString sCropTenureSet; // the tenure codes in parentheses: "(1)", "(1, 2)"
    QString sCropTenureName;
};

Q_DECLARE_METATYPE(TCropNameCbxRec)
Q_DECLARE_METATYPE(TCropTenureCbxRec)

// One analysed crop row of the farm file (the history client's
// cdsCpGeneric), as the crop window's cascade reads it.
struct CropHistRow
{
    int year = 0;
    int cropHistCode = 0;
    bool isOrganic = false;
    int tenureCode = 0;
    QString generalDescription;
};

// The crop window's cascade: years, the crops of a year, the tenures of a
// crop, the fields of a tenure; all over the rows read once.
namespace CropPickLists {

// The rows in the dataset's order (year, crop, organic first, tenure, type).
std::vector<CropHistRow> readRows(ClientDataSet &cdsCpGeneric);

// Every year once, in first-occurrence order.
QStringList years(const std::vector<CropHistRow> &rows);

// The name and unit of a crop in the options database; false when the
// options database does not offer the crop.
using CropLookup = std::function<bool(int code, bool isOrganic, QString *name, QString *unit)>;

// The crops of a year, each (code, organic) pair once; crops the options
// database does not offer are not listed.
std::vector<TCropNameCbxRec> crops(const std::vector<CropHistRow> &rows, int year, const CropLookup &lookup);

// The tenures of a crop: owned, cash rented and share rented as they first
// occur, then "Owned & Cash Rented" when both of the first two occurred.
std::vector<TCropTenureCbxRec> tenures(const std::vector<CropHistRow> &rows, int year, int cropCode,
                                       bool isOrganic);

// The codes of a tenure set's text.
QList<int> tenureCodes(const QString &set);

// "All", then the description of every row of the tenure set (one per row)
// unless the set is the combined one.
QStringList fields(const std::vector<CropHistRow> &rows, int year, int cropCode, bool isOrganic,
                   const QString &tenureSet);

} // namespace CropPickLists
