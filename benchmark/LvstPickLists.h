#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ClientDataSet;

// The record of an item of the livestock window's kind box, held by value
// in the item's data.
struct TLvstNameCbxRec
{
    QString sComboBoxDesc; // the list text
    int iLvstHistCode = 0; // 101 for the dairy with its replacements
    int iCombinedCode = 0;
    int iContractCode = 0; // 0 contractor, 1 contractee, other values none
    int iGenderType = 0;   // 0 females, 1 males, other values none
    bool bShared = false;
    QString sLvstName; // the name in the options database
    // The code the farm file keeps the kind's rows under: 2420 for the
    // combined dairy item, else iLvstHistCode. The enterprise box and the
    // farm's figures look the rows up by it.
    int iFarmHistCode = 0;
};

Q_DECLARE_METATYPE(TLvstNameCbxRec)

// One analysed livestock row of the farm file (the history client's
// cdsLvGeneric), as the livestock window's boxes read it.
struct LvstHistRow
{
    int year = 0;
    int livestockHistoricCode = 0;
    int combined = 0;
    int contractCode = 0;
    int genderType = 0;
    bool shared = false;
    QString generalDescription;
};

// The livestock window's first page: years, the kinds of a year, the
// enterprises of a kind; all over the rows read once.
namespace LvstPickLists {

// The dairy with its replacements: stored under 2420 with combined code 5,
// compared as its own kind 101.
inline constexpr int kDairyCode = 2420;
inline constexpr int kCombinedDairyCode = 101;
inline constexpr int kCombinedDairy = 5;

// The rows in the dataset's order.
std::vector<LvstHistRow> readRows(ClientDataSet &cdsLvGeneric);

// Every year once, in numeric order (the last is the latest).
QStringList years(const std::vector<LvstHistRow> &rows);

// The name of a kind in the options database by code and contract code;
// false when the options database does not offer it.
using LvstLookup = std::function<bool(int code, int contractCode, QString *name)>;

// "name; Contractor|Contractee; Females|Males; Shared" for the record.
QString MakeLvstComboBoxDesc(const TLvstNameCbxRec &rec);

// The kinds of a year with combined code 0, 4 or 5, each (code, combined,
// contract, gender, shared) once; kinds the options database does not
// offer are not listed.
std::vector<TLvstNameCbxRec> kinds(const std::vector<LvstHistRow> &rows, int year, const LvstLookup &lookup);

// "All", then the description of every row of the kind (by its farm-file
// code and combined code) that has one.
QStringList enterprises(const std::vector<LvstHistRow> &rows, int year, int farmHistCode, int combinedCode);

} // namespace LvstPickLists
