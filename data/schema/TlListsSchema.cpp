/*
 * Describes the tables of the master lists as compact text and creates them in a database. On
 * first use buildTables parses the text into Table and Column values, which tables() then keeps
 * for the rest of the run; lookups and SQL generation read that shared list. createStatements puts
 * the tables ahead of the indexes that refer to them, and createSchema runs the statements in one
 * transaction. A change to the schema is therefore a change to the texts, and a new type word also
 * needs a branch in parseColumn and, for a new Kind, a case in columnType.
 */
#include "TlListsSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace TlListsSchema {

namespace {

// One table in a compact form: "Name type, Name type, ...", key first.
// Types: guid, int, int16, word, float, bcd, text<n>, memo, bool, blob, datetime.
struct TableText
{
    // Goes unchanged into the SQL. The index statements spell table names out again, so a renamed
    // table has to be renamed there as well.
    const char *name;
    // The compiler joins the adjacent literals without adding anything between them, so a literal
    // that breaks off inside an entry needs its trailing blank: "Description " followed by
    // "text40" works, while without the blank the two would fuse into one word.
    const char *columns;
};

// The tables of TlLists.MST. Tables that the family flags no key for carry
// their <Table>_Guid column as the key, placed first.
const TableText TableTexts[] = {
    {"TlMasterLists",
     "TlMasterLists_GUID guid, Version int, VersionSetup int, VersionFile int, VersionSetupData int, "
     "VersionFileData int, VersionPlacera int, VersionTlPlacera int, VersionFileComm int, "
     "VersionFileDataComm int, "
     "VersionFileConsumer int, VersionFiledDataConsumer int, VersionTlPlusLocalDb int, ErrorFileURL text100, "
     "SendFileURL text100, FLO_MW blob, FLO_MW_COMM blob"},
    {"LoanCalcPaymentFrequency", "LoanCalcPaymentFrequency_GUID guid, Frequency int, Description text20"},
    {"GovtCropLoanOrIncome", "GovtCropLoanOrIncome_Guid guid, LoanOrIncome int, Description text20"},
    {"MonthTable", "MonthTable_Guid guid, BegMonth int, EndMonth int, MonthName text30"},
    {"GovtCropLoanLiqOptions", "GovtCropLoanLiqOptions_GUID guid, LiquidationOption int, FullName text12, "
                               "ShortName text10, Active bool"},
    {"YesOrNo", "YesOrNo_Guid guid, DisplayOrder int, HistoricCode int, Description text20, YesOrNo bool, "
                "GrainWasForfeited bool"},
    {"BusinessType", "BusinessType_Guid guid, BusinessTypeCode int, Description text25, IndividualTax bool, "
                     "PartnershipTax bool, "
                     "CorporateTax bool"},
    {"FamilyLivingDetail", "FamilyLivingDetail_Guid guid, HistoricCode int, DisplayOrder int, Description "
                           "text40, ShortName text12, "
                           "AllowDetail bool, UseInAN bool, UseInAP bool, UseInFLO bool, UseInLRB bool"},
    {"UpdateScripts", "UpdateScripts_Guid guid, ScriptType int, VersionBegin int, VersionEnd int, "
                      "ScriptOrder int, Script memo"},
    {"BreedFinish", "BreedFinish_Guid guid, BreedFinishFlag int, Description text25"},
    {"TaxAccountingMethod", "TaxAccountingMethod_Guid guid, AccountingMethod int, Description text20"},
    {"CornBarley", "CornBarley_Guid guid, UnitCode int, ConvFactor float, UnitWeight float, Description "
                   "text25, UnitName text6, "
                   "BarleyEquivalent bool"},
    {"RiskRatingVars",
     "RiskRatingVars_GUID guid, HistoricCode int, BSAccountCode int, AssetValueMethod int, RatioSource int, "
     "DecimalPlaces int, FileType int, AvgType int, VarName text40, InputListTitle text50, "
     "DisplayDescription text50, Abbreviation text50, IsIncreasing bool, UseInRiskRating bool, UseInLoanDoc "
     "bool, "
     "UseInScorecard bool"},
    {"RiskRatingVarSource", "RiskRatingVarSource_Guid guid, RatioSource int, RatioSourceDescription text30"},
    {"CropType", "CropType_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"LandTenure",
     "LandTenure_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"TillageSystem",
     "TillageSystem_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"RowWidth", "RowWidth_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"RoundupReady",
     "RoundupReady_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"Bt", "Bt_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"OrganicSystem",
     "OrganicSystem_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"Manure", "Manure_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"LookupHDBReportType", "LookupHDBReportType_Guid guid, ReportType int, Description text20"},
    {"HDBReportVars",
     "HDBReportVars_GUID guid, DisplayOrder int, ReportType int, HistoricCode int, BSAccountCode int, "
     "AssetValueMethod int, LvstProductCode int, DatasetCode int, DecimalPlaces int, DataType int, "
     "SummaryType int, "
     "DivisorCode int, HdbGraphAxisLabel int, DBFieldName text50, InputListTitle text80, DisplayDescription "
     "text80, "
     "VarName text40, ColTitle1 text10, ColTitle2 text10, ColTitle3 text10, IsPercent bool, ShowZero bool, "
     "UseInPlaceraGrid bool, SortAscending bool, DefaultItem bool, DivideMe bool, UseInHdbGraphs bool, "
     "IsDollars bool, FormulaVars memo, FormulaText memo"},
    {"RenterLandlord",
     "RenterLandlord_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"AnSpecialSorts",
     "ANSpecialSorts_GUID guid, DisplayOrder int, HistoricCode int, Category text10, FullName text25, "
     "ShortName text12, Active bool, Include bool"},
    {"LivestockGender",
     "LivestockGender_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"ContractLivestock",
     "ContractLivestock_Guid guid, DisplayOrder int, HistoricCode int, Description text25, Active bool"},
    {"FSAOperationType", "FSAOperationType_Guid guid, HistoricCode int, Description text25"},
    {"FSAMaritalStatus", "FSAMaritalStatus_Guid guid, HistoricCode int, Description text15"},
    {"FSALoanType", "FSALoanType_Guid guid, HistoricCode int, Description text10"},
    {"FSAIntRateType", "FSAIntRateType_Guid guid, HistoricCode int, Description text12"},
    {"ValueAddedEnt",
     "ValueAddedEnt_Guid guid, DisplayOrder int, HistoricCode int, Category int, Description text25, "
     "ShortDesc text12, Active bool"},
    // The list is selected on Active although the family declares no such
    // field for it: the column has to be there.
    {"DocSection", "DocSection_Guid guid, SectionCode int, Description text45, Active bool"},
    {"DocLoanRequestColumn", "DocLoanRequestColumn_Guid guid, ColumnType int, SectionCode int, Description "
                             "text20, DBFieldName text50"},
    {"DocLoanRequestJustify", "DocLoanRequestJustify_Guid guid, Alignment int, Description text15"},
    {"DocAttachmentSection", "DocAttachmentSection_Guid guid, SectionCode int, Description text30"},
    {"tFRB_G",
     "tFRB_G_Guid guid, StmtCnt int, DllrSales int, DllrAssets int, PubYear int16, Unqualified int16, "
     "Reviewed int16, Compiled int16, TaxRtrn int16, Other int16, SalesarDH int16, SalesarDM int16, "
     "SalesarDL int16, CosinvDH int16, CosinvDM int16, CosinvDL int16, CosapDH int16, CosapDM int16, "
     "CosapDL int16, QuickCnt int16, EbitintCnt int16, CflowcdebtCnt int16, PbttnwCnt int16, DdasalesCnt "
     "int16, "
     "OffcompsalesCnt int16, Sector word, Region word, SizeCd word, Artrade float, Inv float, Aocurra float, "
     "Totcurra float, Fixeda float, Intang float, Aononcurra float, Totala float, Notespy float, Currmat "
     "float, "
     "Aptrade float, Aptax float, Aocurrl float, Totcurrl float, Ltd float, Deftax float, Aononcurrl float, "
     "Netwrth float, Totallnw float, Sales float, Grproft float, Opexp float, Opproft float, Aoexp float, "
     "Proftbtax float, CurrH float, CurrM float, CurrL float, QuickH float, QuickM float, QuickL float, "
     "SalesarH float, SalesarM float, SalesarL float, CosinvH float, CosinvM float, CosinvL float, CosapH "
     "float, "
     "CosapM float, CosapL float, SaleswcapH float, SaleswcapM float, SaleswcapL float, EbitintH float, "
     "EbitintM float, EbitintL float, CflowcdebtH float, CflowcdebtM float, CflowcdebtL float, FixedwrthH "
     "float, "
     "FixedwrthM float, FixedwrthL float, DebtwrthH float, DebtwrthM float, DebtwrthL float, PbttnwH float, "
     "PbttnwM float, PbttnwL float, PbttotassH float, PbttotassM float, PbttotassL float, SalesfixedH float, "
     "SalesfixedM float, SalesfixedL float, SalestotassH float, SalestotassM float, SalestotassL float, "
     "DdasalesH float, DdasalesM float, DdasalesL float, OffcompsalesH float, OffcompsalesM float, "
     "OffcompsalesL float, Cash bcd, IndCd text7, Sectionn text1"},
    {"tIndus", "tIndus_Guid guid, Sector word, IndCd text7, Naics text6, IndTitle text120, IndDescr memo"},
    {"tSector", "tSector_Guid guid, Sector word, Title text90, ShortTitle text36, Abbr text10"},
    {"FSAForms", "FSAForms_GUID guid, FormName text20, Description text50, FormData blob"},
    {"NoAnswerYesNo", "NoAnswerYesNo_Guid guid, DisplayOrder int, HistoricCode int, Description text20"},
    {"UpdateData", "UpdateData_Guid guid, ScriptType int, VersionBegin int, VersionEnd int, UpdateOrder int, "
                   "TableName text100, "
                   "LookupFieldName text50, EmptyTable bool, ReplaceExistingRecords bool, CSVData memo"},
    {"LivestockProductType", "LivestockProductType_Guid guid, HistoricCode int, Description text15"},
    {"XMLTransforms",
     "XMLTransforms_Guid guid, Version int, Description text25, XMLTransformData memo, XMLSchema memo"},
    {"LookupFLOCOPType", "LookupFLOCOPType_Guid guid, HistoricCode int, Description text25"},
    {"ImportCategories", "ImportCategories_Guid guid, HistoricCode int, Description text40, Active bool"},
    {"ImportPurchSaleCodes",
     "ImportPurchSaleCodes_Guid guid, HistoricCode int, Description text40, Active bool"},
    {"ImportFamLivingDet", "FamilyLivingDetail_Guid guid, HistoricCode int, DisplayOrder int, Description "
                           "text40, ShortName text12, "
                           "AllowDetail bool, UseInAN bool, UseInAP bool, UseInFLO bool, UseInLRB bool"},
    {"Q_CategoryTypes", "Q_CaterotyTypes_Guid guid, DisplayOrder int, HistoricCode int, Description text30"},
    {"Q_ClassActionTypes",
     "Q_ClassActionTypes_Guid guid, DisplayOrder int, HistoricCode int, Description text30"},
    // The family declares no fields for these three lists; these are ours.
    {"Q_MemoUsageList", "Q_MemoUsageList_Guid guid, DisplayOrder int, HistoricCode int, Description text50"},
    {"Q_DefAcctMatchData",
     "Q_DefAcctMatchData_Guid guid, AccountDesc text50, HistoricCode int, CategoryCode int"},
    {"ZipCodes",
     "ZipCodes_Guid guid, ZipCode text10, CountyFipsCode int, StateFipsCode int, CityName text40"},
    {"TaxStatementType", "TaxStatementType_Guid guid, TypeCode int, DisplayOrder int, Description text20"},
    {"TaxActivityCodes",
     "TaxActivityCodes_Guid guid, NAICSCode int, TypeOfFarmByIncome int, Description text40"},
    {"LookupBSAssetValueMethod",
     "LookupBSAssetValueMethod_Guid guid, DisplayOrder int, AssetValueMethod int, Description text20"},
    {"TaxBusinessActivityCodes", "TaxBusinessActivityCodes_Guid guid, NAICSCode int, Description text120"},
    {"XMLFieldMaps",
     "XMLFieldMaps_Guid guid, XMLDatasetName text50, XMLFieldName text50, DBFieldName text50, "
     "XMLTransforms_Guid guid"},
    {"CREPropertyType", "CREPropertyType_Guid guid, DisplayOrder int, HistoricCode int, Description text30"},
    {"CRERentStatus", "CRERentStatus_Guid guid, DisplayOrder int, HistoricCode int, Description text25"},
    {"CRERentUnit", "CRERentUnit_Guid guid, DisplayOrder int, HistoricCode int, Description text20"},
    {"ScorecardApproval",
     "ScorecardApproval_Guid guid, DisplayOrder int, HistoricCode int, Description text50"},
    {"TlFileContentTypes", "TlFileContentTypes_Guid guid, ContentType int, Description text40"},
    {"FLOPlanType",
     "FLOPlanType_Guid guid, DisplayOrder int, HistoricCode int, Description text40, Active bool"},
    {"Kornstat_Groups",
     "Kornstat_Groups_Guid guid, DisplayOrder int, GroupCode int, Description text150, Active bool, "
     "Tlplus_TenantId guid, Tlplus_OrganizationId guid"},
    {"ImportLoanAction", "ImportLoanAction_Guid guid, HistoricCode int, Description text25"},
    {"MktCh_Enterprise", "MktCh_Enterprise_Guid guid, DisplayOrder int, HistoricCode int, EnterpriseType "
                         "int, Description text25, "
                         "ShortDesc text12, Active bool"},
    {"MktCh_EntType",
     "MktCh_EntType_Guid guid, DisplayOrder int, HistoricCode int, Description text40, Active bool"},
    {"LaborCategory",
     "LaborCategory_Guid guid, DisplayOrder int, HistoricCode int, Description text35, ShortDesc text12, "
     "UseInRendex bool, UseInMktChannel bool"},
    {"MktCh_OvhdExpAllocOpt",
     "MktCh_OvhdExpAllocOpt_Guid guid, DisplayOrder int, HistoricCode int, Description text40, Active bool"},
    // The report variables of the benchmark reports, read with the callers'
    // own statements: by HDBReportMain_Guid (farm reports) or ReportCode
    // (crop 1000, livestock by the livestock code).
    {"PercentileReportVars",
     "PercentileReportVars_Guid guid, HDBReportMain_Guid guid, ReportCode int, SectionNumber int, "
     "DisplayOrder int, HistoricCode int, DbTableName text50, DbVariableName text50, VariableDescription "
     "text80, "
     "VariableType int, DecimalPoints int, WgtAveTypeCode int, SortAscending bool, DivideItem bool"},
};

// Indexes for the lookups the program makes by value in the larger tables.
const char *const IndexTexts[] = {
    "CREATE INDEX PercentileReportVars_Main ON PercentileReportVars (HDBReportMain_Guid, SectionNumber, "
    "DisplayOrder)",
    "CREATE INDEX PercentileReportVars_Code ON PercentileReportVars (ReportCode, SectionNumber, "
    "DisplayOrder)",
    "CREATE INDEX ZipCodes_ZipCode ON ZipCodes (ZipCode)",
    "CREATE INDEX XMLFieldMaps_Transform ON XMLFieldMaps (XMLTransforms_Guid)",
    "CREATE INDEX UpdateScripts_Type ON UpdateScripts (ScriptType, VersionBegin, VersionEnd)",
};

// Reads one "Name type" entry. The type words are compared exactly, including case, and the text
// before the first blank is the whole name, so this form cannot describe a column whose name holds
// a blank.
Column parseColumn(const QString &text)
{
    // Trimming removes the blank that follows the comma before the entry, and skipping empty parts
    // lets several blanks stand between name and type.
    const QStringList parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    Column column;
    // value() returns an empty string for a part that is not there, so an entry without a type
    // does not read past the list; it fails the type tests and reaches the assertion below.
    column.name = parts.value(0);
    const QString type = parts.value(1);
    if (type == u"guid")
        column.kind = Kind::Guid;
    else if (type == u"int")
        column.kind = Kind::Integer;
    else if (type == u"int16")
        column.kind = Kind::SmallInt;
    else if (type == u"word")
        column.kind = Kind::Word;
    else if (type == u"float")
        column.kind = Kind::Float;
    else if (type == u"bcd")
        column.kind = Kind::Currency;
    else if (type == u"memo")
        column.kind = Kind::Memo;
    else if (type == u"bool")
        column.kind = Kind::Boolean;
    else if (type == u"blob")
        column.kind = Kind::Blob;
    else if (type == u"datetime")
        column.kind = Kind::DateTime;
    else if (type.startsWith(u"text")) {
        column.kind = Kind::Text;
        // The digits after the four letters are the size: "text100" gives 100. A bare "text" would
        // give 0, since toInt() returns 0 for an empty string.
        column.size = type.mid(4).toInt();
    } else {
        // Reports the whole entry, so the mistyped definition can be found in the table texts.
        // Q_ASSERT_X is compiled out of builds that define QT_NO_DEBUG, so a new type word should
        // be tried in a debug build first.
        Q_ASSERT_X(false, "TlListsSchema", qPrintable(text));
    }
    return column;
}

// Keeps tables and columns in the order of the texts. That order carries meaning: the first column
// becomes the key, and the CREATE statements follow the order of the tables.
std::vector<Table> buildTables()
{
    std::vector<Table> out;
    for (const TableText &t : TableTexts) {
        Table table;
        table.name = QString::fromLatin1(t.name);
        // Splits at each comma, so a type cannot contain one, and a comma after the last entry
        // would yield an empty entry that parseColumn does not recognise.
        const QStringList columns = QString::fromLatin1(t.columns).split(u',');
        for (const QString &c : columns)
            table.columns.push_back(parseColumn(c));
        out.push_back(std::move(table));
    }
    return out;
}

} // namespace

// Finds a column without regard to case, as SQLite itself treats column names. The pointer leads
// into this table's own vector, so it holds only while the table exists and its columns are not
// changed.
const Column *Table::column(const QString &columnName) const
{
    for (const Column &c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const std::vector<Table> &tables()
{
    // Parsed once, at the first call; C++ guarantees a single initialisation even when several
    // threads arrive together. Since the list is const from then on, references and pointers into
    // it stay valid for the rest of the run.
    static const std::vector<Table> all = buildTables();
    return all;
}

// Searches the list from the start, without regard to case, and returns nullptr for an unknown
// name, which callers have to check before using the result.
const Table *table(const QString &name)
{
    for (const Table &t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Gives the declared type of a column. SQLite derives a column's affinity from words inside that
// type, so the spelling decides how values are stored, not just how the schema reads. There is no
// default case: a Kind added without one here would get an empty type.
QString columnType(const Column &column, bool key)
{
    QString type;
    switch (column.kind) {
    // The word GUID matches none of SQLite's type rules and so gives numeric affinity, but a
    // braced GUID does not look like a number and is kept as text. NOCASE makes comparisons ignore
    // the case of the hexadecimal letters.
    case Kind::Guid: type = QStringLiteral("GUID COLLATE NOCASE"); break;
    case Kind::Integer: type = QStringLiteral("INTEGER"); break;
    case Kind::SmallInt: type = QStringLiteral("SMALLINT"); break;
    // The INT inside the name gives integer affinity. SQLite checks neither the sign nor the
    // 16-bit range, so the declaration only records what is expected.
    case Kind::Word: type = QStringLiteral("UNSIGNED SMALLINT"); break;
    // FLOAT gives real affinity: a whole number such as 3 is read back as 3.0.
    case Kind::Float: type = QStringLiteral("FLOAT"); break;
    // CURRENCY falls under numeric affinity: the text "2.50" is stored as the number 2.5, not as a
    // decimal with fixed places.
    case Kind::Currency: type = QStringLiteral("CURRENCY"); break;
    // The CHAR in VARCHAR gives text affinity, so a code such as "01234" in ZipCodes.ZipCode keeps
    // its leading zero. NOCASE folds ASCII letters only; accented letters still differ by case.
    case Kind::Text: type = QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(column.size); break;
    case Kind::Memo:
        // LONGTEXT gives the column text affinity: a memo that looks like a
        // number stays the text it was.
        type = QStringLiteral("LONGTEXT COLLATE NOCASE");
        break;
    // An insert that leaves the column out stores 0, while an explicit NULL is refused, so a
    // reader meets no third state besides false and true.
    case Kind::Boolean: type = QStringLiteral("BIT NOT NULL DEFAULT 0"); break;
    case Kind::Blob: type = QStringLiteral("BLOB"); break;
    // Numeric affinity again: a date written as "2001-02-03" is not a well-formed number and stays
    // text, whereas a plain number is stored as a number.
    case Kind::DateTime: type = QStringLiteral("DATETIME"); break;
    }
    // NOT NULL is needed because SQLite otherwise accepts NULL in a primary key that is not an
    // INTEGER one. A GUID key also takes over the NOCASE collation, so two GUIDs that differ only
    // in letter case count as duplicates.
    if (key)
        type += QStringLiteral(" NOT NULL PRIMARY KEY");
    return type;
}

// Makes the first column the key in every case. MonthTable, for example, starts with
// "MonthTable_Guid" GUID COLLATE NOCASE NOT NULL PRIMARY KEY, followed by "BegMonth" INTEGER.
QString createTableSql(const Table &t)
{
    QStringList columns;
    // Only position decides the key: XMLFieldMaps ends with XMLTransforms_Guid, which is also a
    // GUID but stays an ordinary column that may repeat.
    for (size_t i = 0; i < t.columns.size(); ++i)
        columns << QStringLiteral("\"%1\" %2").arg(t.columns[i].name, columnType(t.columns[i], i == 0));
    // The arg() call with two strings replaces both places in one pass, so a percent sign followed
    // by a digit in the inserted text would not be taken for a placeholder.
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.name, columns.join(QStringLiteral(", ")));
}

QStringList createStatements()
{
    QStringList out;
    for (const Table &t : tables())
        out << createTableSql(t);
    // The indexes come last, since CREATE INDEX fails when its table does not exist yet. None is
    // UNIQUE, so the indexed values may repeat.
    for (const char *index : IndexTexts)
        out << QString::fromLatin1(index);
    return out;
}

// Creates the whole schema or reports failure, on a connection that must already be open. The
// statements have no IF NOT EXISTS, so a database that already holds one of these tables or
// indexes makes the call fail. error may be null; it is written on failure and left untouched on
// success.
bool createSchema(QSqlDatabase &db, QString *error)
{
    // SQLite runs CREATE statements inside transactions, so a failure halfway can be undone
    // together with the tables made before it. One transaction also spares a separate commit for
    // each statement.
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    for (const QString &sql : createStatements()) {
        if (!query.exec(sql)) {
            // The message is taken before the query is replaced below, because the driver's error
            // is kept in that query object. The SQL is added in brackets to show which statement
            // failed.
            if (error)
                *error = query.lastError().text() + QStringLiteral(" [") + sql + u']';
            // Assigning an empty query releases the statement, so that nothing on the connection
            // is still active when the rollback runs.
            query = QSqlQuery();
            db.rollback();
            return false;
        }
    }
    // Released here for the same reason ahead of the commit, which SQLite can refuse while a
    // statement is still in progress.
    query = QSqlQuery();
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace TlListsSchema
