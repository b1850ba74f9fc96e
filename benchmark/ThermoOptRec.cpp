/*
 * Prepares benchmark requests and ties the fields of a request record to the columns of the stored
 * table. One part works on single records: it fills in starting values, swaps one livestock code
 * and tells from an output name whether a row is finished. The other part describes columns: a
 * list pairs column names with member pointers, and two small helpers use a pair to read a value
 * or to ask whether the column is text. The field definitions name the same option columns again,
 * so an option that is added or renamed must be changed in the list and in the definitions alike.
 */
#include "ThermoOptRec.h"

#include "IniFile.h"

// Only the fields that differ from the initialisers in the struct, or are worth stating, are set
// here. The others, such as ReportType, State and Years, stay 0, empty or null until the caller
// fills them.
TThermoOptRec TThermoOptRec::farmWindowDefaults()
{
    TThermoOptRec r;
    r.Enterprise = 4;
    r.FarmOption = 1;
    r.ColumnHeading = 1;
    r.AverageColumn = 1;
    r.FmBusTypeList = QStringLiteral("0");
    r.CpHistCode = 125;
    r.CpIsOrganic = false;
    r.CpProfitabilty = QStringLiteral("0");
    r.CpProfitMeasure = 1;
    r.CpDefaultPrice = 0;
    r.CpTenureType = QStringLiteral("2");
    r.CpType = QStringLiteral("4");
    r.CpEntAcres = QStringLiteral("0");
    r.CpTillageSystem = QStringLiteral("0");
    r.CpRowWidth = QStringLiteral("0");
    r.CpGmoTech = QStringLiteral("0");
    // Several choices travel as one comma-separated text, so these fields are strings although
    // they hold numbers.
    r.CpOrganic = QStringLiteral("2, 3");
    r.CpManure = QStringLiteral("0");
    r.CpCoverCrop = QStringLiteral("2, 3");
    r.CpGrownAfterCC = QStringLiteral("2, 3");
    r.CpPrevCropCode = 0;
    r.CpSpSortsToInc = QStringLiteral("0");
    r.CpSpSortsToExc = QStringLiteral("0");
    // Together with LvCombinedCode 0 this code passes applyLivestockCodeRule unchanged; only the
    // pair 2420 and 5 is replaced.
    r.LvHistCode = 2420;
    r.LvCombinedCode = 0;
    r.LvPerUnitCode = 1;
    r.LvSize = QStringLiteral("0");
    r.LvProfitabilty = QStringLiteral("0");
    r.LvProfitMeasure = 1;
    r.LvGenderList = QStringLiteral("-1");
    r.LvShareList = QStringLiteral("0");
    r.LvContractCode = -1;
    r.LvSpSortsToInc = QStringLiteral("0");
    r.LvSpSortsToExc = QStringLiteral("0");
    return r;
}

// LvCombinedCode has no column in ThermoOptColumns, so a row stored with 2420 could not show
// whether the combined code was 0 or 5. Putting 101 into LvHistCode keeps the two requests apart.
// A second call changes nothing more, because 101 no longer meets the condition.
TThermoOptRec applyLivestockCodeRule(const TThermoOptRec &rec)
{
    TThermoOptRec copy = rec;
    if (copy.LvHistCode == 2420 && copy.LvCombinedCode == 5)
        copy.LvHistCode = 101;
    return copy;
}

// With id 13, "13.htm" and "013.htm" are finished, while "14.htm" and "13" are not. A name with
// several dots is cut at the first, so "13.a.htm" also counts for 13.
bool isFinishedRequest(const QVariant &filename, int id)
{
    // A row without a file name ends here; an empty text gets past this test but has no dot and
    // fails below.
    if (filename.isNull() || !filename.isValid())
        return false;
    const QString text = filename.toString();
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return false;
    // The integer rules of the family's string conversion ("013" is 13).
    const std::optional<int> number = IniFile::parseInteger(text.left(dot));
    // The number is read only when the parse gave one, so a name such as "abc.htm" answers false.
    return number && *number == id;
}

// The entries hold member pointers and no values, so one list serves every record. RecDate,
// Filename, QueryDesc and the other fields that are not options are left out, as are
// LvCombinedCode and FarmYrToCompare.
const QList<ThermoOptColumn> &ThermoOptColumns()
{
    using R = TThermoOptRec;
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The column names are not always the field names: CropEnterpriseAcres, for instance, is
    // CpEntAcres.
    static const QList<ThermoOptColumn> columns = {
        {"Enterprise", &R::Enterprise},
        {"ReportType", &R::ReportType},
        {"FarmOption", &R::FarmOption},
        {"CropOption", &R::CropOption},
        {"LvstOption", &R::LvstOption},
        {"State", &R::State},
        {"GroupName", &R::GroupName},
        {"Region", &R::Region},
        {"County", &R::County},
        {"ColumnHeading", &R::ColumnHeading},
        {"AverageColumn", &R::AverageColumn},
        {"SpecialSortsToInclude", &R::SpSortsToInc},
        {"SpecialSortsToExclude", &R::SpSortsToExc},
        {"Years", &R::Years},
        {"FarmType", &R::FarmType},
        {"CropAcres", &R::CropAcres},
        {"GrossFarmIncome", &R::GrossFarmInc},
        {"NetFarmIncome", &R::NetFarmIncome},
        {"TotalFarmAssets", &R::TotalFmAssets},
        {"DebtToAssetRatio", &R::DebtToAssetRatio},
        {"AgeOfOperator", &R::AgeOfOperator},
        {"YearsFarming", &R::YearsFarming},
        {"FmBusTypeList", &R::FmBusTypeList},
        {"CropHistCode", &R::CpHistCode},
        {"CropIsOrganic", &R::CpIsOrganic},
        {"CropProfitabilty", &R::CpProfitabilty},
        {"CropProfitabiltyMeasure", &R::CpProfitMeasure},
        {"CropDefaultPrice", &R::CpDefaultPrice},
        {"CropTenureType", &R::CpTenureType},
        {"CropType", &R::CpType},
        {"CropEnterpriseAcres", &R::CpEntAcres},
        {"CropTillageSystem", &R::CpTillageSystem},
        {"CropRowWidth", &R::CpRowWidth},
        {"CropGmoTech", &R::CpGmoTech},
        {"CropOrganic", &R::CpOrganic},
        {"CropManure", &R::CpManure},
        {"CropCoverCrop", &R::CpCoverCrop},
        {"CropGrownAfterCC", &R::CpGrownAfterCC},
        {"CropPreviousCropCode", &R::CpPrevCropCode},
        {"CropSpecialSortsToInclude", &R::CpSpSortsToInc},
        {"CropSpecialSortsToExclude", &R::CpSpSortsToExc},
        {"LvstHistCode", &R::LvHistCode},
        {"LvstPerUnitCode", &R::LvPerUnitCode},
        {"LvstSize", &R::LvSize},
        {"LvstProfitabilty", &R::LvProfitabilty},
        {"LvstProfitabiltyMeasure", &R::LvProfitMeasure},
        {"LvstGenderList", &R::LvGenderList},
        {"LvstShareList", &R::LvShareList},
        {"LvstContractCode", &R::LvContractCode},
        {"LvstSpecialSortsToInclude", &R::LvSpSortsToInc},
        {"LvstSpecialSortsToExclude", &R::LvSpSortsToExc},
        {"PanelDataReport", &R::PanelDataReport, true},
        {"PanelDataYear", &R::PanelDataYear, true},
        {"ShowAllExpenses", &R::ShowAllExpenses},
    };
    return columns;
}

// The visitor is compiled once for each of the three pointer types and reads the member from rec.
// matchAsZero plays no part here: the panel columns give their real values, and code that compares
// rows has to look at the flag itself.
QVariant ThermoOptColumnValue(const TThermoOptRec &rec, const ThermoOptColumn &column)
{
    return std::visit(
        [&rec](auto member) -> QVariant {
            using T = std::decay_t<decltype(rec.*member)>;
            // CropIsOrganic is a SmallInt column, so true becomes the integer 1; without this
            // branch the variant would hold a Boolean.
            if constexpr (std::is_same_v<T, bool>)
                return (rec.*member) ? 1 : 0;
            else
                return QVariant(rec.*member);
        },
        column.field);
}

// The type of the member pointer decides, so no record is needed; int and bool columns both answer
// false.
bool ThermoOptColumnIsText(const ThermoOptColumn &column)
{
    return std::holds_alternative<QString TThermoOptRec::*>(column.field);
}

// The 65 columns are ten that identify and track the request, the 54 options and QueryDesc. Match
// them with ThermoOptColumns by name and not by position: CropPreviousCropCode follows the crop
// special sorts here but precedes them there. RecGuid has no field in TThermoOptRec.
FieldDefs kornstatUserQueryFieldDefs()
{
    const auto small = [](const char *name) {
        return FieldDef(QString::fromLatin1(name), FieldType::SmallInt);
    };
    // These texts are defined with a size of 50; the longer lists, such as State or Years, use
    // memo below.
    const auto str = [](const char *name) {
        return FieldDef(QString::fromLatin1(name), FieldType::String, 50);
    };
    const auto memo = [](const char *name) { return FieldDef(QString::fromLatin1(name), FieldType::Memo); };
    const auto when = [](const char *name) {
        return FieldDef(QString::fromLatin1(name), FieldType::DateTime);
    };
    FieldDef id(QStringLiteral("Id"), FieldType::Integer);
    id.inKey = true;
    return {id,
            str("RecGuid"),
            when("RecDate"),
            str("UserName"),
            str("IP"),
            small("PossibleError"),
            small("RunComplete"),
            when("StartTime"),
            when("DoneTime"),
            str("Filename"),
            small("Enterprise"),
            small("ReportType"),
            small("FarmOption"),
            small("CropOption"),
            small("LvstOption"),
            memo("State"),
            memo("GroupName"),
            memo("Region"),
            memo("County"),
            small("ColumnHeading"),
            small("AverageColumn"),
            memo("SpecialSortsToInclude"),
            memo("SpecialSortsToExclude"),
            memo("Years"),
            str("FarmType"),
            str("CropAcres"),
            str("GrossFarmIncome"),
            str("NetFarmIncome"),
            str("TotalFarmAssets"),
            str("DebtToAssetRatio"),
            str("AgeOfOperator"),
            str("YearsFarming"),
            str("FmBusTypeList"),
            small("CropHistCode"),
            small("CropIsOrganic"),
            str("CropProfitabilty"),
            small("CropProfitabiltyMeasure"),
            small("CropDefaultPrice"),
            str("CropTenureType"),
            str("CropType"),
            str("CropEnterpriseAcres"),
            str("CropTillageSystem"),
            str("CropRowWidth"),
            str("CropGmoTech"),
            str("CropOrganic"),
            str("CropManure"),
            str("CropCoverCrop"),
            str("CropGrownAfterCC"),
            memo("CropSpecialSortsToInclude"),
            memo("CropSpecialSortsToExclude"),
            small("CropPreviousCropCode"),
            small("LvstHistCode"),
            small("LvstPerUnitCode"),
            str("LvstSize"),
            str("LvstProfitabilty"),
            small("LvstProfitabiltyMeasure"),
            str("LvstGenderList"),
            str("LvstShareList"),
            small("LvstContractCode"),
            memo("LvstSpecialSortsToInclude"),
            memo("LvstSpecialSortsToExclude"),
            small("PanelDataReport"),
            small("PanelDataYear"),
            small("ShowAllExpenses"),
            memo("QueryDesc")};
}

// Eleven single columns and three groups of ten make 41. FillThermoGridFromResults finds them by
// name, so a spelling changed here must be changed there too.
FieldDefs ThermoChartResultsFieldDefs()
{
    const auto integer = [](const QString &name) { return FieldDef(name, FieldType::Integer); };
    const auto real = [](const QString &name) { return FieldDef(name, FieldType::Float); };
    FieldDef id(QStringLiteral("ID"), FieldType::Integer);
    id.inKey = true;
    FieldDefs defs{id,
                   integer(QStringLiteral("ReportID")),
                   integer(QStringLiteral("LineNumber")),
                   FieldDef(QStringLiteral("LineTitle"), FieldType::String, 40),
                   integer(QStringLiteral("LineVariableCode")),
                   integer(QStringLiteral("SectionNumber")),
                   integer(QStringLiteral("DecimalPoints")),
                   real(QStringLiteral("FarmValue")),
                   integer(QStringLiteral("FarmDecile")),
                   real(QStringLiteral("GroupValue")),
                   integer(QStringLiteral("GroupCount"))};
    // Gives DecileValue01 to DecileValue10, then the ten left and the ten right values. The number
    // is padded to two digits because the grid's lookup builds its names the same way; a name it
    // cannot find reads as 0 there.
    for (const char *prefix : {"DecileValue", "LeftValue", "RightValue"}) {
        for (int k = 1; k <= 10; ++k)
            defs.push_back(
                real(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k, 2, 10, QLatin1Char('0'))));
    }
    return defs;
}
