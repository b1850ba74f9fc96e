/*
 * Turns a compact text table into a list of starting field values for each client dataset. Each
 * table entry names a dataset and its "Field=value" items; build() splits the items and
 * parseValue() gives each right-hand side its type. all() does this work on its first call and
 * hands the same constant list to later callers, so the order of the table is the order they see.
 */
#include "dmHdbClientDefaults.h"

#include "OleDate.h"

#include <QStringList>

namespace HdbNewRecordDefaults {

namespace {

// "Field=value" items: integers, false, '' (empty text), null (cleared) and
// date (the zero date of the family's date-times, 1899-12-30).
struct DefaultsText
{
    const char *dataSet;
    // Split at each comma with no quoting, so a value cannot itself contain a comma. Blanks around
    // names and values are trimmed away.
    const char *fields;
};

// Adjacent string pieces are joined by the compiler, so a piece that is continued must end with
// its own ", ". An entry with empty text still yields its dataset, with an empty field list.
const DefaultsText Texts[] = {
    {"cdsHdbMainData",
     "TenantId=null, OrganizationId=null, TlSourceId=null, C_N_I_YearId=null, AnalystName='', "
     "ClientFirstLastName='', ClientAddrCityState='', FbmFarmId=0, TlSourceDateModified=date, "
     "AnalysisType=0, "
     "Year=0, State=0, County=0, LoadInPlaceraLumo=false"},
    {"cdsFm_Genin",
     "EnterpriseAnalysis=0, AnalysisCccTreatment=0, RendexBsValuationMethod=0, BegBsValuationMethod=0, "
     "EndBsValuationMethod=0, TypeOfBusiness=0, AgeOfOperator1=0, YearsFarmedOperator1=0, "
     "YearBornOperator1=0, "
     "YearBornOperator2=0, YearBornOperator3=0, YearBornOperator4=0, YearBornOperator5=0, "
     "YearStartedFarmingOper1=0, YearStartedFarmingOper2=0, YearStartedFarmingOper3=0, "
     "YearStartedFarmingOper4=0, YearStartedFarmingOper5=0, BegBalanceSheetDate=date, "
     "EndBalanceSheetDate=date, DateModified=date, SpecialSortList=''"},
    {"cdsFm_BegBs", "BalanceSheet_Guid=null, BsValuationMethod=0"},
    {"cdsFm_EndBs", "BalanceSheet_Guid=null, BsValuationMethod=0"},
    {"cdsFm_FmInc", "HistoricCode=0, TypeOfSale=0, SaleUnitCode=0"},
    {"cdsFm_FmExp", "HistoricCode=0, TypeOfExpense=0"},
    {"cdsFm_Nf_IE", "HistoricCode=0, IncomeOrExpense=0"},
    {"cdsFm_HHold", "NumberOfFamilyMembers=0, ExpenseDetailExists=0"},
    {"cdsFm_CapAd", ""},
    {"cdsFm_PrfLq", "CostOrMarketSolvency=0, NAICSCode=111900"},
    {"cdsFm_Stmts", ""},
    {"cdsFm_Guide", ""},
    {"cdsFm_CpTrendInfo", "HistoricCode=0, CropType=0, CropUnitCode=0"},
    {"cdsFm_LvTrendInfo",
     "HistoricCode=0, GenderType=-1, ContractCode=-1, Shared=false, SaleUnitDesc='', UnitPriceDesc=''"},
    {"cdsCp_Genin",
     "DeleteEnterprise=0, CropHistoricCode=0, CropTenureCode=0, CropType=0, DuplicateCount=0, "
     "EnterpriseAnalysis=0, CropUnitCode=0, ShareOfProduction=0, RenterOrLandlord=0, "
     "ShareOfOtherProduction=0, ShareOfMiscIncome=0, CombinedWithCoverCrop=0, GeneralDescription='', "
     "SpecialSortList='', PreviousCrop=-1, TillageSystem=-1, RowWidth=-1, GmoTechnology=-1, "
     "OrganicTransition=-1, Manure=-1, CoverCrop=-1, GrownAfterCoverCrop=-1, CombinedGroupGuid=null"},
    {"cdsCp_DirEx", "ExpenseHistoricCode=0, ExpenseSharePercentage=100"},
    {"cdsCp_OvhEx", "ExpenseHistoricCode=0"},
    {"cdsCp_Direx_Flat", ""},
    {"cdsCp_Ovhex_Flat", ""},
    {"cdsLv_Genin",
     "DeleteEnterprise=0, LivestockHistoricCode=0, DuplicateCount=0, Combined=0, EnterpriseAnalysis=0, "
     "NonOffspringHistoricCode=0, MainOffspringHistoricCode=0, ProductCode1=0, ProductCode2=0, "
     "ProductCode3=0, GenderType=-1, ContractCode=-1, GeneralDescription='', SpecialSortList=''"},
    {"cdsLv_DirEx", "ExpenseHistoricCode=0"},
    {"cdsLv_OvhEx", "ExpenseHistoricCode=0"},
    {"cdsLv_FdExp", "FeedCode=0"},
    {"cdsLv_Oth_I", "ItemHistoricCode=0"},
    {"cdsLv_Oth_O", "ItemHistoricCode=0, ProductCode=0, SalesUnitCode=0"},
    {"cdsVa_Genin", "DeleteEnterprise=0, VaddHistoricCode=0, DuplicateCount=0, CropEntHistoricCode=0, "
                    "LvstEntHistoricCode=0, "
                    "GeneralDescription='', UnitDescription=''"},
    {"cdsVa_DirEx", "ExpenseHistoricCode=0"},
    {"cdsVa_OvhEx", "ExpenseHistoricCode=0"},
    {"cdsC_N_I_Info", "RatioValutationMethod=0, StatementType=0, MonthsInPeriod=12"},
};

// The special words are matched exactly, including case. Everything else is read as an integer,
// and toInt() answers 0 for text that is not one, so a new kind of value needs its own branch
// before the last line.
QVariant parseValue(const QString &text)
{
    if (text == u"null")
        return QVariant();
    // This QVariant is valid and holds a string, so the field is set to empty text. The invalid
    // QVariant of null clears the field instead.
    if (text == u"''")
        return QString();
    if (text == u"false")
        return false;
    if (text == u"date")
        return OleDate::toDateTime(0.0);
    return text.toInt();
}

std::vector<DataSetDefaults> build()
{
    std::vector<DataSetDefaults> out;
    for (const DefaultsText &t : Texts) {
        DataSetDefaults d;
        d.dataSet = QLatin1String(t.dataSet);
        // Skipping empty parts makes an empty text give no items; otherwise it would give one item
        // with an empty field name.
        const QStringList items = QString::fromLatin1(t.fields).split(u',', Qt::SkipEmptyParts);
        for (const QString &item : items) {
            const QString field = item.section(u'=', 0, 0).trimmed();
            // "GenderType=-1" becomes the field GenderType with the integer -1. Section 1 runs to
            // the end of the item, so a second '=' would stay in the value.
            d.fields.push_back({field, parseValue(item.section(u'=', 1).trimmed())});
        }
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace

const std::vector<DataSetDefaults> &all()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<DataSetDefaults> defaults = build();
    return defaults;
}

} // namespace HdbNewRecordDefaults
