// The setup client's lookups over its loaded lists, the parameterised
// reloads and filters, the small edits the family's programs make to the
// setup database, and the expense analysis rules.
#include "DmSetFileClient.h"

#include "ClientDataSet.h"
#include "DataPacketXml.h"
#include "ExpenseAnalysisRules.h"
#include "KornstatText.h"
#include "ParamList.h"
#include "RowStore.h"
#include "TlProgramSettings.h"
#include "ZephCDSUtil.h"
#include "ZephKeyUtils.h"
#include "dmTlSetFileServer.h"

#include <QScopeGuard>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace {

const QString HistoricCode = QStringLiteral("HistoricCode");
const QString Description = QStringLiteral("Description");
const QString UnitCode = QStringLiteral("UnitCode");
const QString UnitName = QStringLiteral("UnitName");
const QString UnitWeight = QStringLiteral("UnitWeight");
const QString ScheduleType = QStringLiteral("ScheduleType");

QString withoutAmpersands(QString name)
{
    return name.remove(QLatin1Char('&'));
}

// Rows of cds (all of them: no filter or range) whose trimmed column equals
// the trimmed text, ignoring case; stops counting at two.
int countMatches(ClientDataSet *cds, const QString &column, const QString &text)
{
    // The walk runs on a clone so that the current row of cds, which a caller may be showing or
    // editing, stays where it is.
    const std::unique_ptr<ClientDataSet> all = cds->cloneCursor(false);
    const QString wanted = text.trimmed();
    const Field field = all->fieldByName(column);
    int count = 0;
    // Two matches already settle the question for IsUniqueDescription and IsUniqueShortDesc, so
    // the loop ends there and a long list is not read to its end.
    for (all->first(); !all->eof() && count < 2; all->next()) {
        if (field.asString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

// The largest value of an integer column over all rows of cds; `floor`
// when there are none or all are below it.
int largestCode(ClientDataSet *cds, const QString &column, int floor)
{
    // As in countMatches, a clone does the walking, so rows hidden by a filter on cds still count
    // and its cursor does not move. With codes 101 and 103 and a floor of 100 the result is 103;
    // with no rows it is 100.
    const std::unique_ptr<ClientDataSet> all = cds->cloneCursor(false);
    const Field field = all->fieldByName(column);
    int largest = 0;
    for (all->first(); !all->eof(); all->next())
        largest = std::max(largest, field.asInteger());
    return std::max(largest, floor);
}

} // namespace

// --- lookups ------------------------------------------------------------------------

bool TDmSetFileClient::locateByKey(ClientDataSet *dataSet, const QString &keyField, const QVariant &key)
{
    // The index map is keyed by object name and field, for example "cdsCropUnits.UnitCode", so
    // data sets used here need distinct object names. Two sharing a name would share one index.
    const QString name = dataSet->objectName() + QLatin1Char('.') + keyField;
    auto it = m_keyIndexes.find(name);
    // An index is made at the first lookup on a field and kept for later ones. It holds just the
    // field name when created; the data set is handed to it again at each locate.
    if (it == m_keyIndexes.end())
        it = m_keyIndexes.emplace(name, DataSetKeyIndex(keyField)).first;
    // Success leaves the data set on the found row, and callers depend on that: they read their
    // result fields from the current row straight afterwards.
    return it->second.locate(*dataSet, key);
}

// Gives the text of resultField from the row that locateByKey finds. An unknown key gives an empty
// string, which a caller cannot tell from a row whose text is blank. The data set's cursor moves
// to the found row.
QString TDmSetFileClient::lookupText(ClientDataSet *dataSet, const QString &keyField, const QVariant &key,
                                     const QString &resultField)
{
    if (!locateByKey(dataSet, keyField, key))
        return QString();
    return dataSet->fieldByName(resultField).asString();
}

QString TDmSetFileClient::GetCropUnitDescription(int Code)
{
    return lookupText(cdsCropUnits, UnitCode, Code, UnitName);
}

// An unknown unit and a stored weight of zero both come back as 0.0, unlike GetLvstUnitWeight,
// which turns both into 1.0. Check the value before dividing by it.
double TDmSetFileClient::GetCropUnitWeight(int Code)
{
    if (!locateByKey(cdsCropUnits, UnitCode, Code))
        return 0.0;
    return cdsCropUnits->fieldByName(UnitWeight).asFloat();
}

QString TDmSetFileClient::GetLvstUnitDescription(int Code)
{
    return lookupText(cdsLvstUnits, UnitCode, Code, UnitName);
}

// The result is never zero: an unknown unit, and a unit stored with no weight, count as 1.0, so
// multiplying or dividing by it leaves a quantity unchanged.
double TDmSetFileClient::GetLvstUnitWeight(int Code)
{
    if (!locateByKey(cdsLvstUnits, UnitCode, Code))
        return 1.0;
    const double weight = cdsLvstUnits->fieldByName(UnitWeight).asFloat();
    return weight == 0.0 ? 1.0 : weight;
}

QString TDmSetFileClient::GetLoanTermName(int LoanTerm)
{
    return lookupText(cdsLoanTerm, QStringLiteral("LoanTerm"), LoanTerm, Description);
}

QString TDmSetFileClient::GetHDBReportDesc(const QString &UniqueID)
{
    return lookupText(cdsAllHDBReports, QStringLiteral("HDBReportMain_Guid"), UniqueID, Description);
}

QString TDmSetFileClient::GetTaxScheduleAbbr(int Type)
{
    return lookupText(cdsLookupTaxScheduleType, ScheduleType, Type, QStringLiteral("Abbreviation"));
}

QString TDmSetFileClient::GetTaxScheduleDesc(int Type)
{
    return lookupText(cdsLookupTaxScheduleType, ScheduleType, Type, Description);
}

// The reverse of GetTaxScheduleDesc, searching the same list by its text. Zero stands for a
// description that is not in the list.
int TDmSetFileClient::GetTaxScheduleTypeByDesc(const QString &Desc)
{
    if (!locateByKey(cdsLookupTaxScheduleType, Description, Desc))
        return 0;
    return cdsLookupTaxScheduleType->fieldByName(ScheduleType).asInteger();
}

int TDmSetFileClient::GetTaxScheduleCount()
{
    return cdsLookupTaxScheduleType->recordCount();
}

// The shocks are read from the first row of cdsTlGeneral, so the cursor is put there before
// reading. All three arguments are overwritten, whatever they held before.
void TDmSetFileClient::GetAPFLOShocks(double &IncShock, double &ExpShock, double &IntRateShock)
{
    cdsTlGeneral->first();
    IncShock = cdsTlGeneral->fieldByName(QStringLiteral("APFLOIncShock")).asFloat();
    ExpShock = cdsTlGeneral->fieldByName(QStringLiteral("APFLOExpShock")).asFloat();
    IntRateShock = cdsTlGeneral->fieldByName(QStringLiteral("APFLOIntRateShock")).asFloat();
}

// Works as GetAPFLOShocks does, from the same general row but with its own three columns, so the
// two sets of shocks can differ.
void TDmSetFileClient::GetLRBShocks(double &IncShock, double &ExpShock, double &IntRateShock)
{
    cdsTlGeneral->first();
    IncShock = cdsTlGeneral->fieldByName(QStringLiteral("LRBIncShock")).asFloat();
    ExpShock = cdsTlGeneral->fieldByName(QStringLiteral("LRBExpShock")).asFloat();
    IntRateShock = cdsTlGeneral->fieldByName(QStringLiteral("LRBIntRateShock")).asFloat();
}

QString TDmSetFileClient::GetUniformRegionName()
{
    // The region number is in the first general row and its name is in cdsUniformInfo. Zero means
    // no region is installed, and then the second list is not opened at all.
    cdsTlGeneral->first();
    const int region = cdsTlGeneral->fieldByName(QStringLiteral("InstalledUniformRegion")).asInteger();
    if (region == 0)
        return QString();
    cdsUniformInfo->open();
    // The list is only wanted for this one name; it does not stay in memory.
    const auto closeAgain = qScopeGuard([this] { cdsUniformInfo->close(); });
    // Both returns from here on pass through the guard. The description is copied into the
    // returned string before the guard closes the list, so the caller's text stays valid.
    if (!cdsUniformInfo->locate(QStringLiteral("UniformRegion"), region))
        return QString();
    return cdsUniformInfo->fieldByName(Description).asString();
}

// Goes from a historic code to its allocation in two steps: the lookup row gives a guid, and the
// guid finds the main row. True means both data sets stand on matching rows. False can also mean
// that allocations are switched off, and after a failed second step the lookup cursor has already
// moved.
bool TDmSetFileClient::LocateCropAlloc(int HistCode)
{
    if (!TlUseCropAlloc() || !locateByKey(cdsLookupCropAlloc, HistoricCode, HistCode))
        return false;
    const QString guid = cdsLookupCropAlloc->fieldByName(QStringLiteral("CropAllocMain_Guid")).asString();
    return locateByKey(cdsCropAllocMain, QStringLiteral("CropAllocMain_Guid"), guid);
}

// The livestock twin of LocateCropAlloc, with its own switch, lookup list and main list; the same
// rules on cursors and on a false result hold.
bool TDmSetFileClient::LocateLvstAlloc(int HistCode)
{
    if (!TlUseLvstAlloc() || !locateByKey(cdsLookupLvstAlloc, HistoricCode, HistCode))
        return false;
    const QString guid = cdsLookupLvstAlloc->fieldByName(QStringLiteral("LvstAllocMain_Guid")).asString();
    return locateByKey(cdsLvstAllocMain, QStringLiteral("LvstAllocMain_Guid"), guid);
}

// Searches with as many keys as the caller supplies: class alone, class and form, or class, form
// and description. Desc is ignored when the form class is empty. An empty result means either that
// no visible row matched or that its settings are blank.
QString TDmSetFileClient::GetDefaultOutputOptions(const QString &OutputClassName,
                                                  const QString &ReportOptionsFormClassName,
                                                  const QString &Desc)
{
    const ClientDataSet::LocateOptions ignoreCase = ClientDataSet::LocateOption::CaseInsensitive;
    bool found = false;
    // locate, not the key index: the output-options filter decides what is seen.
    if (ReportOptionsFormClassName.isEmpty())
        found = cdsOutputOptions->locate(QStringLiteral("OutputClass"), OutputClassName, ignoreCase);
    else if (!Desc.isEmpty())
        found = cdsOutputOptions->locate(QStringLiteral("OutputClass;ReportOptionsFormClass;Description"),
                                         QVariantList{OutputClassName, ReportOptionsFormClassName, Desc},
                                         ignoreCase);
    else
        found =
            cdsOutputOptions->locate(QStringLiteral("OutputClass;ReportOptionsFormClass"),
                                     QVariantList{OutputClassName, ReportOptionsFormClassName}, ignoreCase);
    return found ? cdsOutputOptions->fieldByName(QStringLiteral("Settings")).asString() : QString();
}

ClientDataSet *TDmSetFileClient::GetGenericCDS(const QString &sCommand)
{
    return genericQuery(sCommand, ParamList());
}

// Prepares the shared cdsGeneric and returns it closed, so the caller opens or executes it. The
// old query is closed before its text and parameters are replaced. The next call reuses the same
// object, so finish with one result before asking for another, and do not delete it.
ClientDataSet *TDmSetFileClient::genericQuery(const QString &sql, const ParamList &params)
{
    cdsGeneric->close();
    cdsGeneric->setCommandText(sql);
    cdsGeneric->params() = params;
    return cdsGeneric;
}

int TDmSetFileClient::GetValidFileCount()
{
    return cdsValidFiles->recordCount();
}

// Makes one line for display, each name in double quotes: files A.TLD and B.TLD give "A.TLD",
// "B.TLD". With no files the string is empty.
QString TDmSetFileClient::GetValidFileNames()
{
    QStringList names;
    const std::unique_ptr<ClientDataSet> files = cdsValidFiles->cloneCursor(true);
    for (files->first(); !files->eof(); files->next())
        names << QLatin1Char('"') + files->fieldByName(QStringLiteral("ShortFileName")).asString() +
                     QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

bool TDmSetFileClient::ValidFileExists(const QString &FileName)
{
    // AddValidFile stores names without ampersands, so they are removed here too before comparing.
    // "R&D.tld" is stored as "RD.tld" and is found under either spelling, in upper or lower case.
    const QString wanted = withoutAmpersands(FileName).trimmed();
    const std::unique_ptr<ClientDataSet> files = cdsValidFiles->cloneCursor(true);
    for (files->first(); !files->eof(); files->next()) {
        if (files->fieldByName(QStringLiteral("ShortFileName"))
                .asString()
                .trimmed()
                .compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// One match still passes, because the row that holds the text is itself counted. A second row with
// the same text, apart from case and outer blanks, makes the result false.
bool TDmSetFileClient::IsUniqueDescription(ClientDataSet *cds, const QString &desc)
{
    return countMatches(cds, Description, desc) < 2;
}

bool TDmSetFileClient::IsUniqueShortDesc(ClientDataSet *cds, const QString &desc)
{
    return countMatches(cds, QStringLiteral("ShortDesc"), desc) < 2;
}

// Adds Step to the larger of LastCode and the highest code in use. With LastCode 900 and Step 10,
// an empty list gives 910, and a list whose highest code is 1010 gives 1020. Codes on filtered-out
// rows count too, so a hidden row's code is not handed out again.
int TDmSetFileClient::NextUserDefCode(ClientDataSet *cds, int LastCode, int Step)
{
    return largestCode(cds, HistoricCode, LastCode) + Step;
}

// Like NextUserDefCode but over AnDisplayOrder and with an upper limit. UDEnd itself may still be
// used: with Step 10 and UDEnd 600, a highest value of 590 gives 600, while 600 gives -1, meaning
// the range is used up.
int TDmSetFileClient::NextUDExpIncCode(ClientDataSet *cds, int UDBeg, int Step, int UDEnd)
{
    // The sum is made in 64 bits so that a value near the integer limit cannot wrap round and slip
    // under UDEnd.
    const qint64 next = qint64(largestCode(cds, QStringLiteral("AnDisplayOrder"), UDBeg)) + Step;
    return next > UDEnd ? -1 : int(next);
}

// --- filters and reloads ------------------------------------------------------------
// Filters compare the row's own values with the wanted one; no filter text
// is ever made from a value.

void TDmSetFileClient::ExposeStateCounties(const QString &sStateCodeString)
{
    // An empty code shows the counties of every state. The remembered code is cleared with the
    // filter, or a later request for the same state would be taken as already in force.
    if (sStateCodeString.isEmpty()) {
        cdsCountyInfo->setFilter(nullptr);
        cdsCountyInfo->setFiltered(false);
        m_currentStateFilter.clear();
        return;
    }
    // This shortcut trusts m_currentStateFilter to describe the filter on cdsCountyInfo. Code that
    // sets that filter elsewhere must keep the member in step.
    if (sStateCodeString == m_currentStateFilter)
        return;
    // The code is captured by value because the filter runs long after this call has returned.
    // Counties without a state code are hidden while a state is chosen.
    cdsCountyInfo->setFilter([code = sStateCodeString](const RowRef &row) {
        const QVariant value = row.value(QStringLiteral("StateFIPSCode"));
        return value.isValid() && value.toString() == code;
    });
    cdsCountyInfo->setFiltered(true);
    m_currentStateFilter = sStateCodeString;
}

void TDmSetFileClient::SetDefaultOutputOptionsFilter(int VersionType)
{
    // Type 0 selects PROF, 2 and 3 select PERSONAL, and any other number, such as 1, selects
    // LENDER. GetDefaultOutputOptions then finds rows of that version alone.
    const QString version = VersionType == 0                       ? QStringLiteral("PROF")
                            : VersionType == 2 || VersionType == 3 ? QStringLiteral("PERSONAL")
                                                                   : QStringLiteral("LENDER");
    cdsOutputOptions->setFilter([version](const RowRef &row) {
        const QVariant value = row.value(QStringLiteral("Version"));
        return value.isValid() && value.toString() == version;
    });
    cdsOutputOptions->setFiltered(true);
}

// Passing false removes the filter again. With true, rows that have no BSType are hidden along
// with type 3.
void TDmSetFileClient::FilterFileTypes(bool UserSelectableOnly)
{
    if (!UserSelectableOnly) {
        cdsFileType->setFilter(nullptr);
        cdsFileType->setFiltered(false);
        return;
    }
    // BSType 3 is the all-accounts type, never one the user picks.
    cdsFileType->setFilter([](const RowRef &row) {
        const QVariant value = row.value(QStringLiteral("BSType"));
        return value.isValid() && value.toInt() != 3;
    });
    cdsFileType->setFiltered(true);
}

// Switches the lists that depend on the file type. Each is closed, given its new parameter and
// opened again, since a changed parameter has no effect on rows already loaded. The current row in
// these lists is lost, so callers must locate again.
void TDmSetFileClient::SetFileType(int FileType)
{
    m_fileType = FileType;
    for (ClientDataSet *dataSet : {cdsLoanTerm, cdsAssetType, cdsBSAccounts}) {
        dataSet->close();
        dataSet->params().setValue(QStringLiteral("BSType"), FileType);
        openDataSet(dataSet);
    }
    // The output titles take the same number under the parameter name FileType instead of BSType,
    // so they cannot join the loop above.
    cdsOutputTitles->close();
    cdsOutputTitles->params().setValue(QStringLiteral("FileType"), FileType);
    openDataSet(cdsOutputTitles);
}

// Reloads the state taxes for one state in the same close, set and open order as SetFileType. It
// does not touch the county filter.
void TDmSetFileClient::SetState(const QString &StateFIPSCode)
{
    cdsStateTaxes->close();
    cdsStateTaxes->params().setValue(QStringLiteral("StateFIPSCode"), StateFIPSCode);
    openDataSet(cdsStateTaxes);
}

// --- edits ---------------------------------------------------------------------------

QDateTime TDmSetFileClient::localNow() const
{
    const QDateTime utc = NowUTC();
    if (m_settings)
        return m_settings->UTC_AsCurrentTimeZone(utc);
    // Wall-clock values, as the settings give them: the zone's date and time.
    const QDateTime local = utc.toTimeZone(QTimeZone::systemTimeZone());
    // The clock reading is local but the value is labelled UTC. At 18:00 UTC in a zone six hours
    // behind, the result reads 12:00 UTC. Do not convert it to local time again, or the offset is
    // applied twice.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

bool TDmSetFileClient::applyAll(ClientDataSet *dataSet)
{
    // The argument 0 allows no errors, and the return value is the number that occurred, so true
    // means every pending change in the data set was accepted, not just the latest row.
    return dataSet->applyUpdates(0) == 0;
}

void TDmSetFileClient::SetUserModifiedDate(ClientDataSet *ACDS, const QDateTime &DateModified)
{
    // The stamp is fixed once before the loop, so all rows changed in one save carry the same
    // time.
    const QDateTime stamp = DateModified.isValid() ? DateModified : localNow();
    // An edit still open is settled first; otherwise the row being edited might not yet show as
    // modified and would miss its stamp.
    ACDS->checkBrowseMode();
    ACDS->disableControls();
    const auto enableAgain = qScopeGuard([ACDS] { ACDS->enableControls(); });
    const Field field = ACDS->fieldByName(QStringLiteral("UserDateModified"));
    for (ACDS->first(); !ACDS->eof(); ACDS->next()) {
        const RowStatus status = ACDS->updateStatus();
        // Unchanged rows are skipped, because stamping them would turn them into changes and send
        // them to the server too. The method only posts; applying the updates is left to the
        // caller.
        if (status != RowStatus::Modified && status != RowStatus::Inserted)
            continue;
        ACDS->edit();
        field.setAsDateTime(stamp);
        ACDS->post();
    }
}

// Stores the name in the form ValidFileExists looks for. It does not check for a row with the same
// name, so ask ValidFileExists first where that matters.
bool TDmSetFileClient::AddValidFile(const QString &FileName)
{
    cdsValidFiles->append();
    cdsValidFiles->fieldByName(QStringLiteral("ShortFileName")).setAsString(withoutAmpersands(FileName));
    cdsValidFiles->post();
    return applyAll(cdsValidFiles);
}

bool TDmSetFileClient::AddLender(const QString &LenderName, const QString &LenderAbbr,
                                 const QString &LenderGuid)
{
    // Another program may be editing the lists; a check that cannot be made
    // (no setup server, an unreadable general row) counts as locked.
    const auto server = std::dynamic_pointer_cast<TdmTlSetFileServer>(GetTlSOAPServer());
    if (!server || server->SetupDBIsLocked())
        return false;
    // The row is built and sent in one go. False from this method can mean that the lists were
    // locked, in which case no row was added, or that the update was refused.
    cdsLender->append();
    cdsLender->fieldByName(Description).setAsString(LenderName);
    cdsLender->fieldByName(QStringLiteral("ShortDesc")).setAsString(LenderAbbr);
    cdsLender->fieldByName(QStringLiteral("Lender_Guid")).setAsString(LenderGuid);
    cdsLender->fieldByName(QStringLiteral("Active")).setAsBoolean(true);
    cdsLender->fieldByName(QStringLiteral("UserDateModified")).setAsDateTime(localNow());
    cdsLender->fieldByName(QStringLiteral("ZephDateModified")).clear();
    cdsLender->post();
    return applyAll(cdsLender);
}

bool TDmSetFileClient::DuplicateCropDistLink(int OldHistCode, int NewHistCode)
{
    if (!locateByKey(cdsLookupCropDist, HistoricCode, OldHistCode))
        return false;
    // The new guid identifies the copy. Until its code is changed below, original and copy both
    // carry OldHistCode, so a search by code could land on the original and renumber that instead.
    const QString newKey = CreateTimeGuid();
    AppendRecordCopy(cdsLookupCropDist, cdsLookupCropDist, newKey, 0);
    if (!locateByKey(cdsLookupCropDist, QStringLiteral("CropDistLink_Guid"), newKey))
        return false;
    cdsLookupCropDist->edit();
    cdsLookupCropDist->fieldByName(HistoricCode).setAsInteger(NewHistCode);
    cdsLookupCropDist->post();
    return applyAll(cdsLookupCropDist);
}

// Copies the master rows into cdsResult, narrows them to one report type and, for type 1,
// completes their titles. The copy goes through a data packet, so the title edits do not reach
// cdsMaster. A packet that cannot be read throws DataSetError.
void TDmSetFileClient::BuildHDBVarDataSet(ClientDataSet *cdsMaster, ClientDataSet *cdsResult, int ReportType)
{
    QString error;
    cdsResult->setFiltered(false);
    if (!DataPacketXml::read(*cdsResult, DataPacketXml::write(*cdsMaster), &error))
        throw DataSetError(error);
    cdsResult->setFilter([ReportType](const RowRef &row) {
        const QVariant value = row.value(QStringLiteral("ReportType"));
        return value.isValid() && value.toInt() == ReportType;
    });
    cdsResult->setFiltered(true);
    if (ReportType != 1)
        return;
    const Field method = cdsResult->fieldByName(QStringLiteral("AssetValueMethod"));
    const Field listTitle = cdsResult->fieldByName(QStringLiteral("InputListTitle"));
    const Field display = cdsResult->fieldByName(QStringLiteral("DisplayDescription"));
    const Field account = cdsResult->fieldByName(QStringLiteral("BSAccountCode"));
    const Field dbField = cdsResult->fieldByName(QStringLiteral("DBFieldName"));
    for (cdsResult->first(); !cdsResult->eof(); cdsResult->next()) {
        const int valueMethod = method.asInteger();
        // Method 1 adds the word for market and 2 the word for cost, in the user's language; other
        // methods add nothing.
        const QString suffix = valueMethod == 1   ? QStringLiteral(" - ") + KornstatText::tr("Market")
                               : valueMethod == 2 ? QStringLiteral(" - ") + KornstatText::tr("Cost")
                                                  : QString();
        // A row without a list title takes the title of its account, looked up under BSType 3, the
        // all-accounts type. An account titled "Land" with method 1 gives "Land - Market" in both
        // title columns.
        if (listTitle.asString().isEmpty() &&
            cdsAllBSAccounts->locate(QStringLiteral("BSAccountCode;BSType"),
                                     QVariantList{account.asInteger(), 3})) {
            const QString title =
                cdsAllBSAccounts->fieldByName(QStringLiteral("InputListTitle")).asString() + suffix;
            cdsResult->edit();
            listTitle.setAsString(title);
            display.setAsString(title);
            cdsResult->post();
            continue;
        }
        // A row that names a database field keeps its own titles. The others get just the suffix
        // added to what they have.
        if (!dbField.asString().isEmpty())
            continue;
        cdsResult->edit();
        listTitle.setAsString(listTitle.asString() + suffix);
        display.setAsString(display.asString() + suffix);
        cdsResult->post();
    }
}

// --- rules ---------------------------------------------------------------------------

bool TDmSetFileClient::ExpRulesOk(bool RepairExp, QString &sWarning)
{
    // The rules work on cdsExpense itself, not on a copy, and hand back their message through
    // sWarning.
    return ExpenseAnalysisRules::check(*cdsExpense, RepairExp, &sWarning);
}
