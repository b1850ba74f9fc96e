/*
 * Builds a SQLite master-list file for the demo: it creates the tables and indexes of the schema,
 * then fills them with fixed sample rows, rows taken from the caller's options and the lines of
 * the demo reports. The public write calls all end in one routine, which replaces the old file,
 * opens a connection of its own and does the work in a single transaction. One Writer per run
 * carries the key counter, the prepared inserts and the error text through the row functions, so
 * their order decides which row gets which key. After an error the remaining inserts do nothing,
 * and the caller checks once at the end. A failed run is rolled back and the file is deleted.
 */
#include "MasterListBuilder.h"

#include "DemoReportLines.h"
#include "schema/TlListsSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <memory>

namespace {

using Fields = QList<std::pair<QString, QVariant>>;

// Fills one file: prepared inserts per table, keys made from a counter so
// the same options always give the same file.
class Writer
{
public:
    // Keeps only a reference to the connection, so the Writer has to be gone before the connection
    // is closed and removed; writeFile gives it a block of its own for that.
    Writer(QSqlDatabase &db, const QStringList &omit) : m_db(db), m_omit(omit) {}

    // No code clears the error again, so a false result here holds for the rest of the run.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Makes the next key by counting up from 1 and writing the count twice, as 8 hex digits in
    // front and multiplied by 7919 as 12 hex digits at the end. The first key is
    // {00000001-0000-4000-8000-000000001EEF}, because 7919 is 1EEF in hex; the second ends in
    // 3DDE. The front part alone keeps the keys distinct. The product is an int, which holds it up
    // to a count of 271181.
    QString nextKey()
    {
        ++m_counter;
        return QStringLiteral("{%1-0000-4000-8000-%2}")
            .arg(m_counter, 8, 16, QLatin1Char('0'))
            .arg(m_counter * 7919, 12, 16, QLatin1Char('0'))
            .toUpper();
    }

    // One row: the key first, then the values in the table's column order.
    void row(const QString &table, const QVariantList &values) { rowWithKey(table, nextKey(), values); }

    // One row by column name; the columns not named stay NULL.
    void fields(const QString &table, const Fields &values)
    {
        // The schema decides where each value goes, so callers may name the columns in any order
        // and leave some out.
        const TlListsSchema::Table *t = TlListsSchema::table(table);
        if (!t) {
            m_error = QStringLiteral("no table ") + table;
            return;
        }
        // One slot per column except the key column, which row() fills itself. The round brackets
        // matter: they make a list of that many invalid QVariants, which are bound as NULL,
        // whereas braces would make a list with one element.
        QVariantList ordered(qsizetype(t->columns.size()) - 1);
        for (const auto &[name, value] : values) {
            const TlListsSchema::Column *column = t->column(name);
            // The position comes from pointer distance, so column() has to return a pointer into
            // this same columns array. An unknown name is mapped to 0, which is also the place of
            // the key column; the one test below therefore refuses both. A column at position 3
            // lands in slot 2, since the slots leave out the key.
            const qsizetype at = column ? qsizetype(column - t->columns.data()) : 0;
            if (at < 1) {
                m_error = table + QStringLiteral(": no value column ") + name;
                return;
            }
            ordered[at - 1] = value;
        }
        // Reached only when every name was found, so a refused row uses up no key.
        row(table, ordered);
    }

    // The insert that every row passes through. It takes the key from the caller, for rows whose
    // key other rows must refer to. The values have to cover all columns after the key, in schema
    // order.
    void rowWithKey(const QString &table, const QString &key, const QVariantList &values)
    {
        // An omitted table is skipped without an error, because it was never created. Its key has
        // already been drawn by row() at this point, so omitting a table leaves the keys of all
        // other rows as they were.
        if (!ok() || m_omit.contains(table, Qt::CaseInsensitive))
            return;
        QSqlQuery *query = prepared(table);
        if (!query)
            return;
        // The placeholders are filled by position: the key first, then each value in turn.
        // Booleans go in as the integers 1 and 0.
        query->addBindValue(key);
        for (const QVariant &v : values)
            query->addBindValue(v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? 1 : 0) : v);
        // A list with too few or too many values also shows up here, as a failed insert. The table
        // name is put in front because the driver's text alone need not tell which table was
        // meant.
        if (!query->exec())
            m_error = table + QStringLiteral(": ") + query->lastError().text();
    }

    // The usual shape of a coded list: DisplayOrder, HistoricCode, Description, Active.
    void codedList(const QString &table, const QStringList &names)
    {
        // Order and code are the same number, counted from 1: {Owned, Cash rented} gives Owned 1,
        // 1 and Cash rented 2, 2, both active. A name put in the middle of a list therefore
        // changes the codes of the names after it; new names belong at the end.
        for (int i = 0; i < names.size(); ++i)
            row(table, {i + 1, i + 1, names.at(i), true});
    }

private:
    // Returns the insert statement of a table, prepared on first use and reused for later rows.
    // The Writer keeps ownership; the pointer stays valid for its lifetime, because the hash moves
    // only the shared pointers and not the queries. Returns nullptr with the error set when the
    // schema has no such table or the statement cannot be prepared.
    QSqlQuery *prepared(const QString &table)
    {
        auto it = m_queries.find(table);
        if (it != m_queries.end())
            return it->get();
        const TlListsSchema::Table *t = TlListsSchema::table(table);
        if (!t) {
            m_error = QStringLiteral("no table ") + table;
            return nullptr;
        }
        // One mark per schema column, the key included. The statement names no columns, so the
        // values depend on the table having been created with the same column order.
        QStringList marks;
        for (size_t i = 0; i < t->columns.size(); ++i)
            marks << QStringLiteral("?");
        auto query = std::make_unique<QSqlQuery>(m_db);
        if (!query->prepare(
                QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(t->name, marks.join(u',')))) {
            m_error = table + QStringLiteral(": ") + query->lastError().text();
            return nullptr;
        }
        // The query is handed over to a shared pointer because QHash needs values it can copy,
        // which a unique pointer is not.
        return m_queries.insert(table, std::shared_ptr<QSqlQuery>(std::move(query)))->get();
    }

    // Not owned; writeFile opens and closes it.
    QSqlDatabase &m_db;
    // Names of tables left out of the file, compared without regard to case here and in
    // createTables.
    QStringList m_omit;
    // Prepared inserts by table name. They are destroyed with the Writer, which happens before the
    // commit and before the connection is removed.
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
    // Empty as long as all has gone well; the text says which table was concerned.
    QString m_error;
    // Number of keys drawn so far, shared by all tables. A row added early in the run therefore
    // changes the generated keys of every row after it.
    int m_counter = 0;
};

// Creates the tables first and the indexes in a second pass, since an index needs its table. Stops
// at the first statement that fails and puts the driver's text in error, which must not be null
// here. What was created before the failure is undone by the caller's rollback.
bool createTables(QSqlDatabase &db, const QStringList &omit, QString *error)
{
    QSqlQuery query(db);
    for (const TlListsSchema::Table &t : TlListsSchema::tables()) {
        if (omit.contains(t.name, Qt::CaseInsensitive))
            continue;
        if (!query.exec(TlListsSchema::createTableSql(t))) {
            *error = query.lastError().text();
            return false;
        }
    }
    // The statement list is used only for its indexes; whatever does not begin with CREATE INDEX
    // is passed over, as the tables exist already.
    for (const QString &sql : TlListsSchema::createStatements()) {
        if (!sql.startsWith(QStringLiteral("CREATE INDEX")))
            continue;
        // Takes the table name out of the SQL text: the part after the first " ON ", up to the
        // next blank. "CREATE INDEX IX_A ON CropType (Active)" gives CropType. This needs a blank
        // between the name and the bracket, and a name without quotes, or the comparison with the
        // omitted tables finds no match and the index is attempted on a table that is not there.
        const QString table = sql.section(QStringLiteral(" ON "), 1).section(u' ', 0, 0);
        if (omit.contains(table, Qt::CaseInsensitive))
            continue;
        if (!query.exec(sql)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

// Writes one TlMasterLists row for the current version and one for each older version, in that
// order. With version 3 and older versions 2 and 1 there are three rows, and only the row of
// version 3 carries the two addresses and the template bytes. The other version numbers are the
// same in every row.
void versionRows(Writer &w, const MasterListBuilder::Options &o)
{
    QList<int> versions{o.version};
    versions += o.olderVersions;
    for (int version : versions) {
        // Decided by value and not by position, so an older entry equal to the current version
        // would be filled like the current one.
        const bool current = version == o.version;
        w.fields(QStringLiteral("TlMasterLists"),
                 {{QStringLiteral("Version"), version},
                  {QStringLiteral("VersionSetup"), o.versionSetup},
                  {QStringLiteral("VersionFile"), 1},
                  {QStringLiteral("VersionSetupData"), 1},
                  {QStringLiteral("VersionFileData"), 1},
                  {QStringLiteral("VersionPlacera"), 1},
                  {QStringLiteral("VersionTlPlacera"), o.versionTlPlacera},
                  {QStringLiteral("VersionFileComm"), 1},
                  {QStringLiteral("VersionFileDataComm"), 1},
                  {QStringLiteral("VersionFileConsumer"), 1},
                  {QStringLiteral("VersionFiledDataConsumer"), 1},
                  {QStringLiteral("VersionTlPlusLocalDb"), o.versionTlPlusLocalDb},
                  {QStringLiteral("ErrorFileURL"), current ? o.errorFileURL : QString()},
                  {QStringLiteral("SendFileURL"), current ? o.sendFileURL : QString()},
                  {QStringLiteral("FLO_MW"), current ? QByteArray("FLO-MW template") : QByteArray()}});
    }
}

// Fills the small coded lists. Calls to row() give every value after the key by position and must
// be changed together with the schema; calls to fields() go by column name and leave the rest
// NULL. The order of the calls is part of the result, because the keys are counted across all
// tables.
void lookupRows(Writer &w)
{
    // The code is the number of payments in a year, 12 or 1, and not a running number.
    w.row(QStringLiteral("LoanCalcPaymentFrequency"), {12, QStringLiteral("Monthly")});
    w.row(QStringLiteral("LoanCalcPaymentFrequency"), {1, QStringLiteral("Annual")});
    w.row(QStringLiteral("GovtCropLoanOrIncome"), {1, QStringLiteral("Loan")});
    w.row(QStringLiteral("GovtCropLoanOrIncome"), {2, QStringLiteral("Income")});
    // The two numbers are the first and the last month of the year meant: 1 to 12, or 7 to 6 for a
    // year that runs over the turn of the calendar year.
    w.row(QStringLiteral("MonthTable"), {1, 12, QStringLiteral("January - December")});
    w.row(QStringLiteral("MonthTable"), {7, 6, QStringLiteral("July - June")});
    w.row(QStringLiteral("GovtCropLoanLiqOptions"),
          {1, QStringLiteral("Repay loan"), QStringLiteral("Repay"), true});
    w.row(QStringLiteral("GovtCropLoanLiqOptions"),
          {2, QStringLiteral("Forfeit"), QStringLiteral("Forfeit"), false});
    // The first number only counts the rows; the second is the answer itself, 1 for Yes and 0 for
    // No. The two must not be mixed up, since they agree for Yes but not for No.
    w.row(QStringLiteral("YesOrNo"), {1, 1, QStringLiteral("Yes"), true, false});
    w.row(QStringLiteral("YesOrNo"), {2, 0, QStringLiteral("No"), false, false});
    // Each row sets exactly one of the three flags, in the order of the rows.
    w.row(QStringLiteral("BusinessType"), {1, QStringLiteral("Sole Proprietor"), true, false, false});
    w.row(QStringLiteral("BusinessType"), {2, QStringLiteral("Partnership"), false, true, false});
    w.row(QStringLiteral("BusinessType"), {3, QStringLiteral("Corporation"), false, false, true});
    w.fields(QStringLiteral("FamilyLivingDetail"),
             {{QStringLiteral("HistoricCode"), 10},
              {QStringLiteral("DisplayOrder"), 1},
              {QStringLiteral("Description"), QStringLiteral("Food and meals")},
              {QStringLiteral("ShortName"), QStringLiteral("Food")},
              {QStringLiteral("AllowDetail"), true},
              {QStringLiteral("UseInAN"), true},
              {QStringLiteral("UseInAP"), true},
              {QStringLiteral("UseInFLO"), true},
              {QStringLiteral("UseInLRB"), true}});
    // Differs from the row above in its flags too: UseInAP and UseInLRB are off, so a list
    // filtered by either of them holds Food but not Medical.
    w.fields(QStringLiteral("FamilyLivingDetail"),
             {{QStringLiteral("HistoricCode"), 20},
              {QStringLiteral("DisplayOrder"), 2},
              {QStringLiteral("Description"), QStringLiteral("Medical care")},
              {QStringLiteral("ShortName"), QStringLiteral("Medical")},
              {QStringLiteral("AllowDetail"), true},
              {QStringLiteral("UseInAN"), true},
              {QStringLiteral("UseInAP"), false},
              {QStringLiteral("UseInFLO"), true},
              {QStringLiteral("UseInLRB"), false}});
    w.row(QStringLiteral("BreedFinish"), {1, QStringLiteral("Breeding")});
    w.row(QStringLiteral("BreedFinish"), {2, QStringLiteral("Finishing")});
    w.row(QStringLiteral("TaxAccountingMethod"), {1, QStringLiteral("Cash")});
    w.row(QStringLiteral("TaxAccountingMethod"), {2, QStringLiteral("Accrual")});
    w.row(QStringLiteral("CornBarley"),
          {1, 1.0, 56.0, QStringLiteral("Corn, bushel"), QStringLiteral("bu"), false});
    w.row(QStringLiteral("CornBarley"),
          {2, 0.6, 48.0, QStringLiteral("Barley, bushel"), QStringLiteral("bu"), true});
    // Gives names to the values of a row so that the entries below can be read. The designated
    // initialisers must keep the order in which the members are declared here; the order of the
    // table's columns does not matter, because fields() looks them up by name.
    struct RiskRatingVar
    {
        int historicCode, bsAccountCode, assetValueMethod, ratioSource, decimalPlaces, fileType, avgType;
        const char *varName, *inputListTitle, *displayDescription, *abbreviation;
        bool isIncreasing, useInRiskRating, useInLoanDoc, useInScorecard;
    };
    const RiskRatingVar riskRatingVars[] = {
        {.historicCode = 101,
         .bsAccountCode = 1100,
         .assetValueMethod = 1,
         .ratioSource = 1,
         .decimalPlaces = 2,
         .fileType = 1,
         .avgType = 1,
         .varName = "CurrentRatio",
         .inputListTitle = "Current ratio",
         .displayDescription = "Current ratio",
         .abbreviation = "CurrRatio",
         .isIncreasing = true,
         .useInRiskRating = true,
         .useInLoanDoc = true,
         .useInScorecard = false},
        {.historicCode = 102,
         .bsAccountCode = 3900,
         .assetValueMethod = 2,
         .ratioSource = 1,
         .decimalPlaces = 0,
         .fileType = 1,
         .avgType = 2,
         .varName = "NetWorth",
         .inputListTitle = "Net worth",
         .displayDescription = "Net worth, market",
         .abbreviation = "NetWorth",
         .isIncreasing = true,
         .useInRiskRating = true,
         .useInLoanDoc = true,
         .useInScorecard = true},
        {.historicCode = 103,
         .bsAccountCode = 2900,
         .assetValueMethod = 2,
         .ratioSource = 2,
         .decimalPlaces = 3,
         .fileType = 2,
         .avgType = 0,
         .varName = "DebtToAsset",
         .inputListTitle = "Debt to asset ratio",
         .displayDescription = "Debt to asset",
         .abbreviation = "DebtAsset",
         .isIncreasing = false,
         .useInRiskRating = false,
         .useInLoanDoc = true,
         .useInScorecard = true},
    };
    // Copies each entry by column name. The texts are plain Latin-1 literals and become QString
    // only here.
    for (const RiskRatingVar &v : riskRatingVars)
        w.fields(QStringLiteral("RiskRatingVars"),
                 {{QStringLiteral("HistoricCode"), v.historicCode},
                  {QStringLiteral("BSAccountCode"), v.bsAccountCode},
                  {QStringLiteral("AssetValueMethod"), v.assetValueMethod},
                  {QStringLiteral("RatioSource"), v.ratioSource},
                  {QStringLiteral("DecimalPlaces"), v.decimalPlaces},
                  {QStringLiteral("FileType"), v.fileType},
                  {QStringLiteral("AvgType"), v.avgType},
                  {QStringLiteral("VarName"), QString::fromLatin1(v.varName)},
                  {QStringLiteral("InputListTitle"), QString::fromLatin1(v.inputListTitle)},
                  {QStringLiteral("DisplayDescription"), QString::fromLatin1(v.displayDescription)},
                  {QStringLiteral("Abbreviation"), QString::fromLatin1(v.abbreviation)},
                  {QStringLiteral("IsIncreasing"), v.isIncreasing},
                  {QStringLiteral("UseInRiskRating"), v.useInRiskRating},
                  {QStringLiteral("UseInLoanDoc"), v.useInLoanDoc},
                  {QStringLiteral("UseInScorecard"), v.useInScorecard}});
    w.row(QStringLiteral("RiskRatingVarSource"), {1, QStringLiteral("Balance sheet")});
    w.row(QStringLiteral("RiskRatingVarSource"), {2, QStringLiteral("Income statement")});
    w.row(QStringLiteral("CropType"), {1, 1, QStringLiteral("Corn"), true});
    w.row(QStringLiteral("CropType"), {2, 2, QStringLiteral("Soybeans"), true});
    // Inactive on purpose of the list's own flag: the row keeps code 3 taken while the last value
    // marks it as no longer offered. DocSection and ImportCategories hold one such row each.
    w.row(QStringLiteral("CropType"), {3, 3, QStringLiteral("Flax (retired)"), false});
    w.codedList(QStringLiteral("LandTenure"), {QStringLiteral("Owned"), QStringLiteral("Cash rented")});
    w.codedList(QStringLiteral("TillageSystem"), {QStringLiteral("Conventional"), QStringLiteral("No-till")});
    w.codedList(QStringLiteral("RowWidth"), {QStringLiteral("15 inch"), QStringLiteral("30 inch")});
    w.codedList(QStringLiteral("RoundupReady"), {QStringLiteral("Yes"), QStringLiteral("No")});
    w.codedList(QStringLiteral("Bt"), {QStringLiteral("Yes"), QStringLiteral("No")});
    w.codedList(QStringLiteral("OrganicSystem"), {QStringLiteral("Organic"), QStringLiteral("Transitional")});
    w.codedList(QStringLiteral("Manure"), {QStringLiteral("Applied"), QStringLiteral("None")});
    w.codedList(QStringLiteral("RenterLandlord"), {QStringLiteral("Renter"), QStringLiteral("Landlord")});
    w.row(QStringLiteral("LookupHDBReportType"), {1, QStringLiteral("Whole farm")});
    w.row(QStringLiteral("LookupHDBReportType"), {2, QStringLiteral("Crop")});
    w.row(QStringLiteral("LookupHDBReportType"), {3, QStringLiteral("Livestock")});
    // Written row by row instead of through codedList because the code starts at 0 while the order
    // starts at 1: Female is 1, 0 and Mixed is 3, 2.
    w.row(QStringLiteral("LivestockGender"), {1, 0, QStringLiteral("Female"), true});
    w.row(QStringLiteral("LivestockGender"), {2, 1, QStringLiteral("Male"), true});
    w.row(QStringLiteral("LivestockGender"), {3, 2, QStringLiteral("Mixed"), true});
    w.codedList(QStringLiteral("ContractLivestock"), {QStringLiteral("Owned"), QStringLiteral("Contract")});
    w.row(QStringLiteral("FSAOperationType"), {1, QStringLiteral("Individual")});
    w.row(QStringLiteral("FSAMaritalStatus"), {1, QStringLiteral("Married")});
    w.row(QStringLiteral("FSALoanType"), {1, QStringLiteral("Operating")});
    w.row(QStringLiteral("FSAIntRateType"), {1, QStringLiteral("Fixed")});
    w.row(QStringLiteral("ValueAddedEnt"),
          {1, 7, 1, QStringLiteral("Farm market"), QStringLiteral("FarmMkt"), true});
    // This row has no short name; a null string is passed in its place so that the values after it
    // stay in their columns.
    w.row(QStringLiteral("ValueAddedEnt"), {2, 8, 1, QStringLiteral("Agritourism"), QString(), true});
    w.row(QStringLiteral("DocSection"), {10, QStringLiteral("Cover page"), true});
    w.row(QStringLiteral("DocSection"), {20, QStringLiteral("Balance sheet"), true});
    w.row(QStringLiteral("DocSection"), {30, QStringLiteral("Retired section"), false});
    w.row(QStringLiteral("DocLoanRequestColumn"),
          {1, 10, QStringLiteral("Amount"), QStringLiteral("LoanAmount")});
    w.row(QStringLiteral("DocLoanRequestColumn"), {2, 20, QStringLiteral("Rate"), QStringLiteral("IntRate")});
    w.row(QStringLiteral("DocLoanRequestJustify"), {0, QStringLiteral("Left")});
    w.row(QStringLiteral("DocAttachmentSection"), {1, QStringLiteral("Appendix")});
    // The code is again one less than the order, so 0 stands for no answer, 1 for Yes and 2 for
    // No. In YesOrNo, by contrast, No is 0.
    w.row(QStringLiteral("NoAnswerYesNo"), {1, 0, QStringLiteral("No answer")});
    w.row(QStringLiteral("NoAnswerYesNo"), {2, 1, QStringLiteral("Yes")});
    w.row(QStringLiteral("NoAnswerYesNo"), {3, 2, QStringLiteral("No")});
    w.row(QStringLiteral("LivestockProductType"), {1, QStringLiteral("Milk")});
    w.row(QStringLiteral("LookupFLOCOPType"), {1, QStringLiteral("Straight line")});
    w.row(QStringLiteral("ImportCategories"), {1, QStringLiteral("Crop sales"), true});
    w.row(QStringLiteral("ImportCategories"), {2, QStringLiteral("Retired category"), false});
    w.row(QStringLiteral("ImportPurchSaleCodes"), {1, QStringLiteral("Purchase"), true});
    w.fields(QStringLiteral("ImportFamLivingDet"),
             {{QStringLiteral("HistoricCode"), 1},
              {QStringLiteral("DisplayOrder"), 1},
              {QStringLiteral("Description"), QStringLiteral("Food and meals")},
              {QStringLiteral("ShortName"), QStringLiteral("Food")},
              {QStringLiteral("AllowDetail"), true},
              {QStringLiteral("UseInAN"), true},
              {QStringLiteral("UseInAP"), false},
              {QStringLiteral("UseInFLO"), false},
              {QStringLiteral("UseInLRB"), false}});
    w.row(QStringLiteral("ImportLoanAction"), {1, QStringLiteral("New loan")});
    w.row(QStringLiteral("ImportLoanAction"), {2, QStringLiteral("Payment")});
    w.row(QStringLiteral("Q_CategoryTypes"), {1, 5, QStringLiteral("Income")});
    w.row(QStringLiteral("Q_CategoryTypes"), {2, 6, QStringLiteral("Expense")});
    w.row(QStringLiteral("Q_ClassActionTypes"), {1, 1, QStringLiteral("Ignore")});
    w.row(QStringLiteral("Q_MemoUsageList"), {1, 1, QStringLiteral("Use as description")});
    w.row(QStringLiteral("Q_DefAcctMatchData"), {QStringLiteral("Seed"), 1, 5});
    // The zip code is text and the next two values are numbers. The longer number begins with the
    // shorter one, 19153 and 19169 with 19, so they have to be changed together.
    w.row(QStringLiteral("ZipCodes"), {QStringLiteral("12345"), 19153, 19, QStringLiteral("Ames")});
    w.row(QStringLiteral("ZipCodes"), {QStringLiteral("50010"), 19169, 19, QStringLiteral("Story City")});
    w.row(QStringLiteral("TaxStatementType"), {1, 1, QStringLiteral("Schedule F")});
    // The same code 111150 is used again in TaxBusinessActivityCodes and, as text, in tIndus and
    // tFRB_G. Changing it in one place breaks the match between these tables.
    w.row(QStringLiteral("TaxActivityCodes"), {111150, 1, QStringLiteral("Corn farming")});
    w.row(QStringLiteral("LookupBSAssetValueMethod"), {1, 1, QStringLiteral("Cost")});
    w.row(QStringLiteral("LookupBSAssetValueMethod"), {2, 2, QStringLiteral("Market")});
    w.row(QStringLiteral("TaxBusinessActivityCodes"), {111150, QStringLiteral("Corn farming")});
    w.row(QStringLiteral("CREPropertyType"), {1, 1, QStringLiteral("Office")});
    w.row(QStringLiteral("CRERentStatus"), {1, 1, QStringLiteral("Leased")});
    w.row(QStringLiteral("CRERentUnit"), {1, 1, QStringLiteral("Per month")});
    w.row(QStringLiteral("ScorecardApproval"), {1, 1, QStringLiteral("Approved")});
    w.row(QStringLiteral("TlFileContentTypes"), {1, QStringLiteral("Farm records")});
    w.row(QStringLiteral("TlFileContentTypes"), {201, QStringLiteral("Control ticket")});
    // Codes from 0 and order from 1, as in LivestockGender.
    w.row(QStringLiteral("FLOPlanType"), {1, 0, QStringLiteral("Annual plan"), true});
    w.row(QStringLiteral("FLOPlanType"), {2, 1, QStringLiteral("Projected plan"), true});
    w.row(QStringLiteral("FLOPlanType"), {3, 2, QStringLiteral("Transition plan"), true});
    // The code and the two ids come from MasterListBuilder, so code that uses this group can name
    // the same values instead of repeating them.
    w.fields(QStringLiteral("Kornstat_Groups"),
             {{QStringLiteral("DisplayOrder"), 1},
              {QStringLiteral("GroupCode"), MasterListBuilder::KornstatGroupCode},
              {QStringLiteral("Description"), QStringLiteral("North Valley benchmark group")},
              {QStringLiteral("Active"), true},
              {QStringLiteral("Tlplus_TenantId"), MasterListBuilder::kornstatTenantId()},
              {QStringLiteral("Tlplus_OrganizationId"), MasterListBuilder::kornstatOrganizationId()}});
    // The ids of the inactive group are literals that differ from each other, and its code is a
    // named constant like that of the active group.
    w.fields(QStringLiteral("Kornstat_Groups"),
             {{QStringLiteral("DisplayOrder"), 2},
              {QStringLiteral("GroupCode"), MasterListBuilder::InactiveKornstatGroupCode},
              {QStringLiteral("Description"), QStringLiteral("Former group")},
              {QStringLiteral("Active"), false},
              {QStringLiteral("Tlplus_TenantId"), QStringLiteral("{11111111-2222-4333-8444-555555555555}")},
              {QStringLiteral("Tlplus_OrganizationId"),
               QStringLiteral("{66666666-7777-4888-9999-AAAAAAAAAAAA}")}});
    w.row(QStringLiteral("MktCh_Enterprise"),
          {1, 41, 1, QStringLiteral("Vegetables"), QStringLiteral("Veg"), true});
    w.row(QStringLiteral("MktCh_EntType"), {1, 1, QStringLiteral("Direct to consumer"), true});
    w.fields(QStringLiteral("LaborCategory"),
             {{QStringLiteral("DisplayOrder"), 1},
              {QStringLiteral("HistoricCode"), MasterListBuilder::LaborCategoryCode},
              {QStringLiteral("Description"), QStringLiteral("Hired Labor")},
              {QStringLiteral("ShortDesc"), QStringLiteral("Hired")},
              {QStringLiteral("UseInRendex"), true},
              {QStringLiteral("UseInMktChannel"), true}});
    w.fields(QStringLiteral("LaborCategory"),
             {{QStringLiteral("DisplayOrder"), 2},
              {QStringLiteral("HistoricCode"), 4},
              {QStringLiteral("Description"), QStringLiteral("Family Labor")},
              {QStringLiteral("ShortDesc"), QStringLiteral("Family")},
              {QStringLiteral("UseInRendex"), true},
              {QStringLiteral("UseInMktChannel"), false}});
    w.row(QStringLiteral("MktCh_OvhdExpAllocOpt"), {1, 1, QStringLiteral("By gross sales"), true});
}

// Writes HDBReportVars and then AnSpecialSorts. Both are filled from local arrays with one
// fields() call per entry.
void reportVariableRows(Writer &w)
{
    // The report variables of the three report types (farm, crop, livestock).
    struct ReportVar
    {
        // Every member has a default of zero, null or false, so an entry may leave out what it
        // does not use. The report types 1, 2 and 3 are the codes written to LookupHDBReportType,
        // not the enterprise numbers 4, 5 and 6 of the demo reports.
        int displayOrder = 0, reportType = 0, historicCode = 0, bsAccountCode = 0, assetValueMethod = 0,
            lvstProductCode = 0, datasetCode = 0, decimalPlaces = 0, dataType = 0, summaryType = 0,
            divisorCode = 0, hdbGraphAxisLabel = 0;
        const char *dbFieldName = nullptr, *inputListTitle = nullptr, *displayDescription = nullptr,
                   *varName = nullptr, *colTitle1 = nullptr, *colTitle2 = nullptr, *colTitle3 = nullptr;
        bool isPercent = false, showZero = false, useInPlaceraGrid = false, sortAscending = false,
             defaultItem = false, divideMe = false, useInHdbGraphs = false, isDollars = false;
        const char *formulaVars = nullptr, *formulaText = nullptr;
    };
    // The display order starts again at 1 for each report type, and the historic codes follow the
    // type: 1001 and 1002 for type 1, 2001 for type 2, 3001 for type 3. In the entry with a
    // formula, formulaVars lists the codes that formulaText holds in square brackets; the two must
    // be kept in step.
    const ReportVar reportVars[] = {
        {.displayOrder = 1,
         .reportType = 1,
         .historicCode = 1001,
         .bsAccountCode = 3900,
         .assetValueMethod = 2,
         .lvstProductCode = 0,
         .datasetCode = 17,
         .decimalPlaces = 0,
         .dataType = 0,
         .summaryType = 3,
         .divisorCode = 0,
         .hdbGraphAxisLabel = 0,
         .dbFieldName = "NetFarmIncomeMkt",
         .inputListTitle = "Net farm income",
         .displayDescription = "Net farm income",
         .varName = "NetFarmIncome",
         .colTitle1 = "Net",
         .colTitle2 = "farm",
         .colTitle3 = "income",
         .isPercent = false,
         .showZero = true,
         .useInPlaceraGrid = true,
         .sortAscending = true,
         .defaultItem = true,
         .divideMe = false,
         .useInHdbGraphs = true,
         .isDollars = true,
         .formulaVars = "1002,1003",
         .formulaText = "[1002] - [1003]"},
        {.displayOrder = 2,
         .reportType = 1,
         .historicCode = 1002,
         .bsAccountCode = 0,
         .assetValueMethod = 0,
         .lvstProductCode = 0,
         .datasetCode = 8,
         .decimalPlaces = 2,
         .dataType = 2,
         .summaryType = 4,
         .divisorCode = 0,
         .hdbGraphAxisLabel = 0,
         .dbFieldName = "GrossFarmIncomeCash",
         .inputListTitle = "Gross cash farm income",
         .displayDescription = "Gross cash farm income",
         .varName = "GrossCashIncome",
         .isPercent = false,
         .showZero = false,
         .useInPlaceraGrid = true,
         .sortAscending = true,
         .defaultItem = false,
         .divideMe = false,
         .useInHdbGraphs = false,
         .isDollars = true},
        {.displayOrder = 1,
         .reportType = 2,
         .historicCode = 2001,
         .bsAccountCode = 0,
         .assetValueMethod = 0,
         .lvstProductCode = 0,
         .datasetCode = 30,
         .decimalPlaces = 1,
         .dataType = 0,
         .summaryType = 1,
         .divisorCode = 0,
         .hdbGraphAxisLabel = 0,
         .dbFieldName = "Yield",
         .inputListTitle = "Yield per acre",
         .displayDescription = "Yield per acre",
         .varName = "Yield",
         .isPercent = false,
         .showZero = false,
         .useInPlaceraGrid = true,
         .sortAscending = true,
         .defaultItem = false,
         .divideMe = false,
         .useInHdbGraphs = false,
         .isDollars = false},
        {.displayOrder = 1,
         .reportType = 3,
         .historicCode = 3001,
         .bsAccountCode = 0,
         .assetValueMethod = 0,
         .lvstProductCode = 5,
         .datasetCode = 40,
         .decimalPlaces = 2,
         .dataType = 0,
         .summaryType = 2,
         .divisorCode = 0,
         .hdbGraphAxisLabel = 0,
         .dbFieldName = "GrossReturn",
         .inputListTitle = "Gross return per head",
         .displayDescription = "Gross return per head",
         .varName = "LvGrossReturn",
         .isPercent = true,
         .showZero = false,
         .useInPlaceraGrid = true,
         .sortAscending = true,
         .defaultItem = false,
         .divideMe = true,
         .useInHdbGraphs = false,
         .isDollars = true},
    };
    // A text that an entry leaves out is a null pointer and becomes a null QString, as with the
    // column titles and the formula of code 1002.
    const auto text = [](const char *value) { return value ? QString::fromLatin1(value) : QString(); };
    for (const ReportVar &v : reportVars)
        w.fields(QStringLiteral("HDBReportVars"),
                 {{QStringLiteral("DisplayOrder"), v.displayOrder},
                  {QStringLiteral("ReportType"), v.reportType},
                  {QStringLiteral("HistoricCode"), v.historicCode},
                  {QStringLiteral("BSAccountCode"), v.bsAccountCode},
                  {QStringLiteral("AssetValueMethod"), v.assetValueMethod},
                  {QStringLiteral("LvstProductCode"), v.lvstProductCode},
                  {QStringLiteral("DatasetCode"), v.datasetCode},
                  {QStringLiteral("DecimalPlaces"), v.decimalPlaces},
                  {QStringLiteral("DataType"), v.dataType},
                  {QStringLiteral("SummaryType"), v.summaryType},
                  {QStringLiteral("DivisorCode"), v.divisorCode},
                  {QStringLiteral("HdbGraphAxisLabel"), v.hdbGraphAxisLabel},
                  {QStringLiteral("DBFieldName"), text(v.dbFieldName)},
                  {QStringLiteral("InputListTitle"), text(v.inputListTitle)},
                  {QStringLiteral("DisplayDescription"), text(v.displayDescription)},
                  {QStringLiteral("VarName"), text(v.varName)},
                  {QStringLiteral("ColTitle1"), text(v.colTitle1)},
                  {QStringLiteral("ColTitle2"), text(v.colTitle2)},
                  {QStringLiteral("ColTitle3"), text(v.colTitle3)},
                  {QStringLiteral("IsPercent"), v.isPercent},
                  {QStringLiteral("ShowZero"), v.showZero},
                  {QStringLiteral("UseInPlaceraGrid"), v.useInPlaceraGrid},
                  {QStringLiteral("SortAscending"), v.sortAscending},
                  {QStringLiteral("DefaultItem"), v.defaultItem},
                  {QStringLiteral("DivideMe"), v.divideMe},
                  {QStringLiteral("UseInHdbGraphs"), v.useInHdbGraphs},
                  {QStringLiteral("IsDollars"), v.isDollars},
                  {QStringLiteral("FormulaVars"), text(v.formulaVars)},
                  {QStringLiteral("FormulaText"), text(v.formulaText)}});

    struct Sort
    {
        int code;
        const char *category, *fullName, *shortName;
        bool active;
    };
    // Position in this array sets the display order, so moving an entry changes what is written
    // even though its code stays the same.
    const Sort sorts[] = {
        {11, "CROPS", "Irrigated", "Irrig", true},
        {12, "CROPS", "Organic production", "Organic", true},
        {13, "CROPS", "Retired sort", "Retired", false},
        {21, "CROP", "Corn after corn", "CornOnCorn", true},
        {31, "LVST", "Grass fed", "GrassFed", true},
        {32, "LVST", "Robotic milking", "RoboticMilk", true},
        {33, "LVST", "Organic certified", "OrganicCert", true},
        {34, "LVST", "Seasonal calving", "Seasonal", true},
    };
    // Counts through all categories without starting again, and inactive entries count too: code
    // 13 gets 3 and code 21 gets 4.
    int order = 0;
    for (const Sort &s : sorts)
        w.fields(QStringLiteral("AnSpecialSorts"),
                 {{QStringLiteral("DisplayOrder"), ++order},
                  {QStringLiteral("HistoricCode"), s.code},
                  {QStringLiteral("Category"), QString::fromLatin1(s.category)},
                  {QStringLiteral("FullName"), QString::fromLatin1(s.fullName)},
                  {QStringLiteral("ShortName"), QString::fromLatin1(s.shortName)},
                  {QStringLiteral("Active"), s.active},
                  {QStringLiteral("Include"), false}});
}

// Writes the rows that carry documents or larger contents: update scripts and data, statement
// studies, forms and XML transforms.
void storedDocumentRows(Writer &w, const MasterListBuilder::Options &o)
{
    // The scripts are stored as text and not run here, so an SQL mistake in one of them does not
    // make the build fail.
    for (const MasterListBuilder::Script &s : o.scripts)
        w.fields(QStringLiteral("UpdateScripts"), {{QStringLiteral("ScriptType"), s.scriptType},
                                                   {QStringLiteral("VersionBegin"), s.versionBegin},
                                                   {QStringLiteral("VersionEnd"), s.versionEnd},
                                                   {QStringLiteral("ScriptOrder"), s.scriptOrder},
                                                   {QStringLiteral("Script"), s.sql}});
    // The CSV text starts with a line of column names, and the lookup field Note is one of them.
    // Script type and versions are those of the default script that creates UpgradeNotes, the
    // table this data is for.
    w.fields(QStringLiteral("UpdateData"), {{QStringLiteral("ScriptType"), 3},
                                            {QStringLiteral("VersionBegin"), 1},
                                            {QStringLiteral("VersionEnd"), 2},
                                            {QStringLiteral("UpdateOrder"), 1},
                                            {QStringLiteral("TableName"), QStringLiteral("UpgradeNotes")},
                                            {QStringLiteral("LookupFieldName"), QStringLiteral("Note")},
                                            {QStringLiteral("EmptyTable"), false},
                                            {QStringLiteral("ReplaceExistingRecords"), true},
                                            {QStringLiteral("CSVData"), QStringLiteral("Note\nFirst note")}});

    // tFRB_G: one statement row for 111150, two for 112111 (ambiguous), one
    // of another section for 111110.
    const auto rma = [&w](const char *indCd, const char *section, int sizeCd, double sales) {
        // The list is put together in schema order: these 9 values, 15 counts, 3 codes, the float
        // columns and 3 closing values, so 30 plus the number of float columns. A column added to
        // the table in another kind needs a value at the right place here.
        QVariantList values{120, 5000000, 3000000, 2023, 10, 20, 30, 40, 0};
        for (int i = 0; i < 15; ++i)
            values << i; // the counts
        values << 11 << 2 << sizeCd;
        // The number of float columns is counted from the schema instead of being written down.
        // The table must exist in the schema, as the pointer is used unchecked; leaving it out
        // through the options does no harm, because that does not change the schema.
        int floats = 0;
        for (const TlListsSchema::Column &c : TlListsSchema::table(QStringLiteral("tFRB_G"))->columns)
            floats += c.kind == TlListsSchema::Kind::Float ? 1 : 0;
        // Fills the floats with 0.5, 1.5, 2.5 and so on, so that each differs from its neighbours;
        // index 18 gives 18.5, index 19 the sales passed in, index 20 gives 20.5. The sales figure
        // is written only if there are at least 20 float columns.
        for (int i = 0; i < floats; ++i)
            values << (i == 19 ? sales : 0.5 + i); // the amounts and ratios; the 20th is Sales
        values << 1234.5 << QString::fromLatin1(indCd) << QString::fromLatin1(section);
        w.row(QStringLiteral("tFRB_G"), values);
    };
    // The two rows of 112111 agree in all values but the sales, 1.0 and 2.0, so that figure tells
    // which of them was read.
    rma("111150", "H", 5, 4200000.0);
    rma("112111", "H", 5, 1.0);
    rma("112111", "H", 5, 2.0);
    rma("111110", "L", 5, 3.0);
    w.row(QStringLiteral("tIndus"), {11, QStringLiteral("111150"), QStringLiteral("111150"),
                                     QStringLiteral("Corn Farming"), QStringLiteral("Grain corn.")});
    w.row(QStringLiteral("tSector"), {11, QStringLiteral("Agriculture, Forestry, Fishing and Hunting"),
                                      QStringLiteral("Agriculture"), QStringLiteral("AG")});

    // The contents begin with a PDF header but are not complete documents. They can be stored,
    // read and compared, not displayed.
    w.row(QStringLiteral("FSAForms"), {QStringLiteral("FSA-2001"), QStringLiteral("Request for direct loan"),
                                       QByteArray("%PDF-1.4 one loan")});
    w.row(QStringLiteral("FSAForms"), {QStringLiteral("FSA-2001_03"), QStringLiteral("Request, three loans"),
                                       QByteArray("%PDF-1.4 three")});
    // An invalid QVariant is bound as NULL, which is not the same as an empty document.
    w.row(QStringLiteral("FSAForms"),
          {QStringLiteral("FSA-2002"), QStringLiteral("Form with no data"), QVariant()});

    // This key is fixed because the XMLFieldMaps rows below repeat it as their last value; a key
    // from nextKey() would have to be kept for them. It is in upper case like the generated ones.
    const QString transform = QStringLiteral("{7E2B4A10-3C5D-4E6F-8A9B-0C1D2E3F4A5B}");
    w.rowWithKey(QStringLiteral("XMLTransforms"), transform,
                 {3, QStringLiteral("FarmExport"), QStringLiteral("<xsl:stylesheet/>"),
                  QStringLiteral("<xs:schema/>")});
    w.row(QStringLiteral("XMLFieldMaps"),
          {QStringLiteral("Farm"), QStringLiteral("Name"), QStringLiteral("FarmName"), transform});
    w.row(QStringLiteral("XMLFieldMaps"),
          {QStringLiteral("Farm"), QStringLiteral("Acres"), QStringLiteral("TotalAcres"), transform});
    // No other row refers to this transform, so it takes a generated key and has no field maps.
    w.row(QStringLiteral("XMLTransforms"),
          {1, QStringLiteral("CropExport"), QStringLiteral("<xsl:crop/>"), QStringLiteral("<xs:crop/>")});
}

// One row per line of the demo's reports: the variable sets the benchmark
// windows read, so that every result line is found by its code.
void percentileRows(Writer &w)
{
    // A line added to a demo report gets its row here without any change to this function. As it
    // runs last, such a line shifts no keys in the other tables.
    for (const DemoData::ReportDef &report : DemoData::reports()) {
        // A report without a variable set gets NULL and not an empty string, so its rows can be
        // found only by their report code. A set's key is written in upper case like all the other
        // keys in the file.
        const QVariant setGuid =
            report.variableSetGuid.isEmpty() ? QVariant() : QVariant(report.variableSetGuid.toUpper());
        for (const DemoData::ReportLineDef &line : report.lines) {
            // The line's own sort direction and type are passed on unchanged; the average type and
            // the divide flag are the same for every line.
            w.fields(QStringLiteral("PercentileReportVars"),
                     {{QStringLiteral("HDBReportMain_Guid"), setGuid},
                      {QStringLiteral("ReportCode"), report.reportCode},
                      {QStringLiteral("SectionNumber"), line.sectionNumber},
                      {QStringLiteral("DisplayOrder"), line.lineNumber},
                      {QStringLiteral("HistoricCode"), line.variableCode},
                      {QStringLiteral("DbTableName"), line.tableName},
                      {QStringLiteral("DbVariableName"), line.columnName},
                      {QStringLiteral("VariableDescription"), line.description},
                      {QStringLiteral("VariableType"), line.variableType},
                      {QStringLiteral("DecimalPoints"), line.decimals},
                      {QStringLiteral("WgtAveTypeCode"), 0},
                      {QStringLiteral("SortAscending"), line.sortAscending},
                      {QStringLiteral("DivideItem"), false}});
        }
    }
}

} // namespace

// Gives a sample chain of update steps. Each entry holds script type, first version, last version,
// order within the step and the SQL text, in that order.
QList<MasterListBuilder::Script> MasterListBuilder::defaultScripts()
{
    // From version 1 to 2, type 3 first creates UpgradeNotes and then inserts a row, so the order
    // numbers 1 and 2 must stay as they are; from 2 to 3 it adds a column to that table. The entry
    // of type 1 stands apart and creates FarmNotes. The insert with its fixed key and the added
    // column work only once on the same database, although the CREATE statements can be repeated.
    return {
        {3, 1, 2, 1,
         QStringLiteral(
             "CREATE TABLE IF NOT EXISTS UpgradeNotes (UpgradeNotes_Guid GUID COLLATE NOCASE NOT NULL "
             "PRIMARY KEY, Note VARCHAR(80) COLLATE NOCASE)")},
        {3, 1, 2, 2,
         QStringLiteral("INSERT INTO UpgradeNotes (UpgradeNotes_Guid, Note) VALUES "
                        "('{0000000A-0000-4000-8000-000000000001}', 'Step 1 to 2')")},
        {3, 2, 3, 1, QStringLiteral("ALTER TABLE UpgradeNotes ADD COLUMN Added DATETIME")},
        {1, 1, 2, 1,
         QStringLiteral("CREATE TABLE IF NOT EXISTS FarmNotes (FarmNotes_Guid GUID NOT NULL PRIMARY KEY)")},
    };
}

// Same as the call below with default options.
QString MasterListBuilder::write(const QString &folder, QString *error)
{
    return write(folder, Options(), error);
}

// Writes the file under its standard name and returns the full path, or an empty string on
// failure. The folder is not created here, so it has to exist.
QString MasterListBuilder::write(const QString &folder, const Options &options, QString *error)
{
    const QString fullName = QDir(folder).filePath(fileName());
    return writeFile(fullName, options, error) ? fullName : QString();
}

// Does the whole build and returns true only after the commit. Each step runs only if the one
// before it succeeded and leaves its error in message; the end of the function looks at message
// alone. The error pointer may be null, and it is left untouched on success.
bool MasterListBuilder::writeFile(const QString &fullName, const Options &options, QString *error)
{
    QString message;
    // The old file has to go first, since opening it would keep its tables and the CREATE
    // statements would then fail.
    if (QFileInfo::exists(fullName) && !QFile::remove(fullName)) {
        message = QStringLiteral("cannot replace ") + fullName;
    } else {
        // Connection names are shared by the whole process, and adding a second one under the same
        // name replaces the first. The random part prevents that and does not reach the file,
        // whose contents stay repeatable.
        const QString connection = QStringLiteral("MasterListBuilder-") + QUuid::createUuid().toString();
        {
            // The braces around this part end the life of db before removeDatabase is called; Qt
            // warns about a connection still in use when a copy of it remains.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(fullName);
            if (!db.open()) {
                message = db.lastError().text();
            } else {
                {
                    // Has to come before the transaction, because SQLite does not change this
                    // setting inside one. The result is not checked, as the setting affects speed
                    // and not content. The inner block ends the query before the connection is
                    // closed.
                    QSqlQuery pragma(db);
                    // A generated file needs no protection against power loss while it is written.
                    pragma.exec(QStringLiteral("PRAGMA synchronous = OFF"));
                }
                // Tables, indexes and rows share one transaction, which also spares SQLite a
                // separate commit for every insert.
                if (!db.transaction()) {
                    message = db.lastError().text();
                } else if (createTables(db, options.omitTables, &message)) {
                    // The Writer lives only in this branch, so its prepared statements are
                    // released before the commit or rollback below.
                    Writer w(db, options.omitTables);
                    versionRows(w, options);
                    lookupRows(w);
                    reportVariableRows(w);
                    storedDocumentRows(w, options);
                    percentileRows(w);
                    // Checked once for all five calls, since the Writer stops inserting after an
                    // error.
                    message = w.error();
                }
                // An empty message is the sign that all steps succeeded, so a new step placed
                // above must set it when it fails.
                if (message.isEmpty()) {
                    if (!db.commit())
                        message = db.lastError().text();
                } else {
                    db.rollback();
                }
                db.close();
            }
        }
        // Possible only now that db and all its queries are gone.
        QSqlDatabase::removeDatabase(connection);
    }
    if (!message.isEmpty()) {
        // Comes after the connection is closed, because Windows does not delete a file that is
        // still open. Without it a failed run could leave an empty database behind that looks like
        // a finished one.
        QFile::remove(fullName);
        if (error)
            *error = fullName + QStringLiteral(": ") + message;
        return false;
    }
    return true;
}
