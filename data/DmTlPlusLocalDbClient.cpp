/*
 * Reads the local TlPlus database, compares a file's contents on this machine with those the
 * service recorded, and deletes view-only copies and stored action rows. LoadData opens the action
 * row of one credit analysis and binds the nested data sets that later methods read. A comparison
 * needs cdsFileContentsLocal filled, then FillOutTlplusFileContents, then CompareFileContents,
 * which marks rows in both lists and collects a change log. Queries share cdsGeneric1, so a result
 * lasts until the next one; deletions go through cdsGeneric2.
 */
#include "DmTlPlusLocalDbClient.h"

#include "ClientDataSet.h"
#include "KornstatText.h"
#include "TlProgramSettings.h"
#include "TlplusControlTicketInfo.h"
#include "TraceLog.h"
#include "dmMSTFileClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A DataSetError carries its text as a QString, which is used as it stands. Other exceptions offer
// just what(), read here as UTF-8.
QString messageOf(const std::exception &error)
{
    if (const auto *dataError = dynamic_cast<const DataSetError *>(&error))
        return dataError->message();
    return QString::fromUtf8(error.what());
}

// Both content lists get this one layout, so the comparison can use the same field names on either
// side. The plain dates are the ones compared; the Display dates hold the same moments converted
// for showing. ChangeIndex holds 1 for added, 2 for modified, 0 for deleted and -1 for a service
// row not marked.
FieldDefs contentListFields()
{
    return {FieldDef(QStringLiteral("Farm_Guid"), FieldType::String, 40),
            FieldDef(QStringLiteral("ContentTypeDesc"), FieldType::String, 100),
            FieldDef(QStringLiteral("ContentType"), FieldType::Integer),
            FieldDef(QStringLiteral("Description"), FieldType::String, 60),
            FieldDef(QStringLiteral("TlFileItemGuid"), FieldType::String, 40),
            FieldDef(QStringLiteral("DateModified"), FieldType::DateTime),
            FieldDef(QStringLiteral("DateCreated"), FieldType::DateTime),
            FieldDef(QStringLiteral("ContentStatus"), FieldType::String, 100),
            FieldDef(QStringLiteral("ChangeIndex"), FieldType::Integer),
            FieldDef(QStringLiteral("FileName"), FieldType::String, 255),
            FieldDef(QStringLiteral("DateModifiedDisplay"), FieldType::DateTime),
            FieldDef(QStringLiteral("DateCreatedDisplay"), FieldType::DateTime),
            FieldDef(QStringLiteral("ContentUploaded"), FieldType::Boolean),
            FieldDef(QStringLiteral("ContentArchived"), FieldType::Boolean)};
}

QString text(ClientDataSet *dataSet, const char *field)
{
    return dataSet->fieldByName(QLatin1String(field)).asString();
}

void setValue(ClientDataSet *dataSet, const char *field, const QVariant &value)
{
    dataSet->fieldByName(QLatin1String(field)).setValue(value);
}

// Builds the tail of a status line from the current row. Type "Balance Sheet" and description
// "Year end" give " : Balance Sheet - Year end", and the caller puts a word such as "Added" in
// front.
QString statusLabel(ClientDataSet *row)
{
    return QStringLiteral(" : ") + text(row, "ContentTypeDesc") + QStringLiteral(" - ") +
           text(row, "Description");
}

} // namespace

TDmTlPlusLocalDbClient::TDmTlPlusLocalDbClient(QObject *AOwner, ServerModule *ARemoteServer,
                                               std::shared_ptr<TdmTlCustomServer> SoapServer,
                                               TBaseIncomeList *Income, TBaseExpenseList *Expense,
                                               int FileType, const QString &CustomerGUID)
    : TdmTlCustomClient(AOwner, ARemoteServer, std::move(SoapServer), Income, Expense, FileType, CustomerGUID)
{
    cdsTlFileActionPlus =
        createClientDataSet(QStringLiteral("cdsTlFileActionPlus"), QStringLiteral("dspTlFileActionPlus"));
    cdsGeneric1 = createClientDataSet(QStringLiteral("cdsGeneric1"), QStringLiteral("dspGeneric1"));
    cdsGeneric2 = createClientDataSet(QStringLiteral("cdsGeneric2"), QStringLiteral("dspGeneric2"));
    cdsVersion = createClientDataSet(QStringLiteral("cdsVersion"), QStringLiteral("dspVersion"));
    // The inherited generic data set is cdsGeneric1, the one GetGenericCDS fills. Deletions use
    // cdsGeneric2, so they do not disturb a query result that is still being read.
    setGenericCDS(cdsGeneric1);
    // The two content lists are built locally and stay unregistered: no
    // provider, no generic new-record defaults.
    cdsFileContentsLocal = new ClientDataSet(this);
    cdsFileContentsLocal->setObjectName(QStringLiteral("cdsFileContentsLocal"));
    cdsFileContentsTlplus = new ClientDataSet(this);
    cdsFileContentsTlplus->setObjectName(QStringLiteral("cdsFileContentsTlplus"));
    for (ClientDataSet *list : {cdsFileContentsLocal, cdsFileContentsTlplus}) {
        // Creating the lists here makes them open and empty at once, so walking, emptying or
        // searching them works before any file has been loaded.
        list->setFieldDefs(contentListFields());
        list->createDataSet();
    }
}

TDmTlPlusLocalDbClient::~TDmTlPlusLocalDbClient() = default;

void TDmTlPlusLocalDbClient::bindNested()
{
    // The slot is a reference to the member, so the pointer found is stored there. A slot already
    // filled is left alone, which lets LoadData call this after each open. One that could not be
    // bound stays null and is tried again next time.
    const auto nested = [this](ClientDataSet *master, const char *field, const char *name,
                               ClientDataSet *&slot) {
        if (slot || !master)
            return;
        slot = master->nestedDataSet(QLatin1String(field));
        if (slot) {
            slot->setObjectName(QLatin1String(name));
            registerClientDataSet(slot);
        }
    };
    // Parents must come before their children: cdsFileContents needs cdsFileVersions, which in
    // turn needs cdsCreditAnalysis. In another order the master would still be null on the first
    // call and the child would be skipped.
    nested(cdsTlFileActionPlus, "sdsLocalPermissions", "cdsLocalPermissions", cdsLocalPermissions);
    nested(cdsTlFileActionPlus, "sdsLocalBorrower", "cdsLocalBorrower", cdsLocalBorrower);
    nested(cdsLocalBorrower, "sdsLocalLocation", "cdsLocalLocation", cdsLocalLocation);
    nested(cdsTlFileActionPlus, "sdsLocalTlUser", "cdsLocalTlUser", cdsLocalTlUser);
    nested(cdsTlFileActionPlus, "sdsCreditAnalysis", "cdsCreditAnalysis", cdsCreditAnalysis);
    nested(cdsCreditAnalysis, "sdsFileVersions", "cdsFileVersions", cdsFileVersions);
    nested(cdsFileVersions, "sdsFileContents", "cdsFileContents", cdsFileContents);
    nested(cdsTlFileActionPlus, "sdsLocalOrganization", "cdsLocalOrganization", cdsLocalOrganization);
    nested(cdsLocalOrganization, "sdsLocalDocumentTypeLookup", "cdsLocalDocumentTypeLookup",
           cdsLocalDocumentTypeLookup);
}

// Opens the action row for one credit analysis. True means the query ran, not that a row was
// found, so an unknown id gives true and an empty data set. False leaves the reason in
// m_loadDataErrMsg; exceptions do not reach the caller.
bool TDmTlPlusLocalDbClient::LoadData(const QString &sUniqueID)
{
    TraceScope trace(QStringLiteral("TDmTlPlusLocalDbClient.LoadData"));
    m_loadDataErrMsg.clear();
    try {
        // The same id, ignoring case, is not read again, so changes made in the database since
        // then stay unseen. To force a fresh read, call CloseTlFileActionTable first.
        if (cdsTlFileActionPlus->isActive() && !sUniqueID.isEmpty() && !cdsTlFileActionPlus->isEmpty() &&
            text(cdsTlFileActionPlus, "CreditAnalysisId").compare(sUniqueID, Qt::CaseInsensitive) == 0)
            return true;
        cdsTlFileActionPlus->close();
        cdsTlFileActionPlus->params().setValue(QStringLiteral("CreditAnalysisId"), sUniqueID);
        try {
            cdsTlFileActionPlus->open();
        } catch (const std::exception &error) {
            // A failed open is closed again so that TlFileActionTableActive does not report a
            // half-opened table. The inner handler adds the words about the database; the outer
            // one passes on other failures, such as those from binding, with their own text.
            cdsTlFileActionPlus->close();
            m_loadDataErrMsg =
                KornstatText::tr("Unable to open the TlPlus database. Exception: ") + messageOf(error);
            return false;
        }
        bindNested();
        return true;
    } catch (const std::exception &error) {
        m_loadDataErrMsg = messageOf(error);
        return false;
    }
}

void TDmTlPlusLocalDbClient::CloseTlFileActionTable()
{
    cdsTlFileActionPlus->close();
}

bool TDmTlPlusLocalDbClient::TlFileActionTableActive() const
{
    return cdsTlFileActionPlus->isActive();
}

// Runs a query on cdsGeneric1 and returns it open. The data set is shared and belongs to this
// object: the next call replaces the rows, so copy what you need before calling again.
ClientDataSet *TDmTlPlusLocalDbClient::GetGenericCDS(const QString &sCommand, const ParamList &params)
{
    cdsGeneric1->close();
    // A filter left by an earlier user would silently hide rows of the new query, so it is removed
    // before opening.
    cdsGeneric1->setFiltered(false);
    cdsGeneric1->setFilter(nullptr);
    cdsGeneric1->setCommandText(sCommand);
    cdsGeneric1->params() = params;
    cdsGeneric1->open();
    return cdsGeneric1;
}

ClientDataSet *TDmTlPlusLocalDbClient::GetAllCreditAnalysis()
{
    return GetGenericCDS(QStringLiteral("Select * from CreditAnalysis"));
}

bool TDmTlPlusLocalDbClient::GetDatabaseIsEmpty()
{
    // The answer is stored before closing, because the rows are gone afterwards. The call also
    // replaces any result still held in cdsGeneric1, for example one from GetAllCreditAnalysis.
    const bool empty = GetGenericCDS(QStringLiteral("Select * from TlFileActionPlus"))->isEmpty();
    cdsGeneric1->close();
    return empty;
}

// Collects the guids of local items of one type that carry a given ChangeIndex. After
// CompareFileContents, status 1 gives the added items and 2 the ones that differ. The list passed
// in is emptied first, and the local cursor ends past the last row.
void TDmTlPlusLocalDbClient::GetContentList(int ContentType, int ChangeStatus, QStringList &GuidList)
{
    GuidList.clear();
    ClientDataSet *rows = cdsFileContentsLocal;
    for (rows->first(); !rows->eof(); rows->next()) {
        if (rows->fieldByName(QStringLiteral("ContentType")).asInteger() == ContentType &&
            rows->fieldByName(QStringLiteral("ChangeIndex")).asInteger() == ChangeStatus)
            GuidList << text(rows, "TlFileItemGuid");
    }
}

// True when the loaded file has this name, ignoring case, and its action type is 1, 2 or 3. Before
// LoadData has bound the credit analysis, or when it has no row, the answer is false.
bool TDmTlPlusLocalDbClient::CurrentActionTypeIsEditing(const QString &FileName)
{
    if (!cdsCreditAnalysis || !cdsCreditAnalysis->isActive() || cdsCreditAnalysis->isEmpty())
        return false;
    const int action = cdsTlFileActionPlus->fieldByName(QStringLiteral("ActionType")).asInteger();
    return text(cdsCreditAnalysis, "FileName").compare(FileName, Qt::CaseInsensitive) == 0 && action >= 1 &&
           action <= 3;
}

// Rebuilds the service's content list from the nested rows of the loaded file. Run it before each
// comparison: it also wipes the marks that the last comparison left on the service side.
void TDmTlPlusLocalDbClient::FillOutTlplusFileContents()
{
    ClientDataSet *out = cdsFileContentsTlplus;
    // Emptying comes before the check below, so when no file is loaded the list ends up empty
    // instead of showing the previous file.
    out->emptyDataSet();
    if (!cdsFileContents || !cdsFileContents->isActive())
        return;
    // Only the display dates pass through this conversion. Without settings, or for an invalid
    // date, the value stays as it was.
    const auto display = [this](const QDateTime &utc) {
        return m_settings && utc.isValid() ? m_settings->UTC_AsCurrentTimeZone(utc) : utc;
    };
    for (cdsFileContents->first(); !cdsFileContents->eof(); cdsFileContents->next()) {
        const int type = cdsFileContents->fieldByName(QStringLiteral("ContentType")).asInteger();
        const QDateTime modified = cdsFileContents->fieldByName(QStringLiteral("DateModified")).asDateTime();
        const QDateTime created = cdsFileContents->fieldByName(QStringLiteral("DateCreated")).asDateTime();
        out->append();
        setValue(out, "Farm_Guid", text(cdsCreditAnalysis, "FileId"));
        setValue(out, "ContentType", type);
        setValue(out, "Description", text(cdsFileContents, "Description"));
        setValue(out, "TlFileItemGuid", QString(QLatin1String("")));
        setValue(out, "DateModified", modified);
        setValue(out, "DateCreated", created);
        setValue(out, "DateModifiedDisplay", display(modified));
        setValue(out, "DateCreatedDisplay", display(created));
        // Without the master lists the type text is empty, and status lines made from the row then
        // lack it. Matching does not suffer, since it uses the type number.
        setValue(out, "ContentTypeDesc",
                 m_masterLists ? m_masterLists->GetFileContentTypeDesc(type) : QString());
        setValue(out, "FileName", text(cdsCreditAnalysis, "FileName"));
        setValue(out, "ContentStatus", QVariant());
        // The value -1 marks a row not yet judged. Rows that CompareFileContents finds unchanged,
        // or does not compare, keep it.
        setValue(out, "ChangeIndex", -1);
        out->post();
    }
}

// Pairs items by type and description, ignoring case; guids play no part. A hit leaves the service
// list on the matching row, which CompareFileContents and SetStatusContentModified rely on.
bool TDmTlPlusLocalDbClient::locateService(int contentType, const QString &description)
{
    return cdsFileContentsTlplus->locate(QStringLiteral("ContentType;Description"),
                                         QVariantList{contentType, description},
                                         ClientDataSet::LocateOption::CaseInsensitive);
}

// Works in two passes. The first takes each local row and marks it added when the service has no
// partner, or both rows when their dates differ. The second finds service rows with no local
// partner and marks them deleted. Unchanged rows are not written to, so marks already on them
// stay; start from freshly filled lists.
void TDmTlPlusLocalDbClient::CompareFileContents()
{
    m_changeLogContents.clear();
    ClientDataSet *local = cdsFileContentsLocal;
    ClientDataSet *service = cdsFileContentsTlplus;
    for (local->first(); !local->eof(); local->next()) {
        const int type = local->fieldByName(QStringLiteral("ContentType")).asInteger();
        if (type == ContentTypeNeverCompared)
            continue;
        if (locateService(type, text(local, "Description"))) {
            const qint64 a =
                local->fieldByName(QStringLiteral("DateModified")).asDateTime().toMSecsSinceEpoch();
            const qint64 b =
                service->fieldByName(QStringLiteral("DateModified")).asDateTime().toMSecsSinceEpoch();
            // Small differences in time count as equal. With local 10:05 and service 10:00, a - b
            // is 300000 ms; if that is over ModifiedToleranceMs, 1 is passed because the local
            // item is newer. The other way round, -1 is passed.
            if (qAbs(a - b) > ModifiedToleranceMs)
                SetStatusContentModified(a > b ? 1 : -1);
        } else {
            const QString status = QStringLiteral("Added") + statusLabel(local);
            local->edit();
            setValue(local, "ContentStatus", status);
            setValue(local, "ChangeIndex", 1);
            local->post();
            m_changeLogContents << status;
        }
    }
    for (service->first(); !service->eof(); service->next()) {
        const int type = service->fieldByName(QStringLiteral("ContentType")).asInteger();
        if (type == ContentTypeNeverCompared)
            continue;
        // Searching moves the local cursor, which does no harm here because the first pass over
        // that list has finished.
        if (local->locate(QStringLiteral("ContentType;Description"),
                          QVariantList{type, text(service, "Description")},
                          ClientDataSet::LocateOption::CaseInsensitive))
            continue;
        const QString status = QStringLiteral("Deleted") + statusLabel(service);
        service->edit();
        setValue(service, "ContentStatus", status);
        // A deleted item exists in the service list alone, so its mark is there and
        // GetContentList, which reads the local list, does not return it.
        setValue(service, "ChangeIndex", 0);
        service->post();
        m_changeLogContents << status;
    }
}

// Places both lists on the same item: the guid finds the local row, whose description then finds
// the service row. False can mean that either was missing, and in the second case the local cursor
// has already moved.
bool TDmTlPlusLocalDbClient::SetContentPosition(int ContentType, const QString &TlFileItemGuid)
{
    if (!cdsFileContentsLocal->locate(QStringLiteral("ContentType;TlFileItemGuid"),
                                      QVariantList{ContentType, TlFileItemGuid},
                                      ClientDataSet::LocateOption::CaseInsensitive))
        return false;
    return locateService(ContentType, text(cdsFileContentsLocal, "Description"));
}

// Marks the current row of both lists, so both must already stand on the same item. The argument
// gives the direction: 1 means the local item is newer, and any other value that the service's is.
// It is not what gets stored, as the field ChangeIndex becomes 2 on both sides.
void TDmTlPlusLocalDbClient::SetStatusContentModified(int ChangeIndex)
{
    ClientDataSet *local = cdsFileContentsLocal;
    ClientDataSet *service = cdsFileContentsTlplus;
    // One label serves both rows. With 1 the local row reads "Modified" and the service row "Out
    // of date"; otherwise the words change places.
    const QString label = statusLabel(service);
    const QString localStatus =
        (ChangeIndex == 1 ? QStringLiteral("Modified") : QStringLiteral("Out of date")) + label;
    const QString serviceStatus =
        (ChangeIndex == 1 ? QStringLiteral("Out of date") : QStringLiteral("Modified")) + label;
    local->edit();
    setValue(local, "ContentStatus", localStatus);
    setValue(local, "ChangeIndex", 2);
    local->post();
    service->edit();
    setValue(service, "ContentStatus", serviceStatus);
    setValue(service, "ChangeIndex", 2);
    service->post();
    // The log takes the local wording alone, so each differing item appears in it once.
    m_changeLogContents << localStatus;
}

// There are three outcomes to tell apart. No value means the name is refused and nothing may be
// done with it. An empty string means there is no data folder to look in. Otherwise it is the full
// path, which is returned even when no such file exists.
std::optional<QString> TDmTlPlusLocalDbClient::viewOnlyCopyPath(const QString &dataFolder,
                                                                const QString &fileName)
{
    QString name = fileName.trimmed();
    // The name comes from the online service: only a plain file name in the
    // data folder is ever acted on.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u".." ||
        QFileInfo(name).fileName() != name)
        return std::nullopt;
    // Control characters, such as a line break within the name, cause a refusal too; those at the
    // ends were trimmed off above.
    for (const QChar c : std::as_const(name)) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    // A name without the extension gets it, so "Smith" becomes "Smith.TLD", while "Smith.tld"
    // stays as it is.
    if (!name.endsWith(QStringLiteral(".tld"), Qt::CaseInsensitive))
        name += QStringLiteral(".TLD");
    if (dataFolder.isEmpty())
        return QString();
    // The canonical path has links and relative parts resolved, so it can be compared with the
    // file's own canonical folder below. It is empty when the folder does not exist.
    const QString folder = QFileInfo(dataFolder).canonicalFilePath();
    if (folder.isEmpty())
        return QString();
    const QString candidate = QDir(folder).filePath(name);
    const QFileInfo info(candidate);
    // A link whose target is gone does not count as existing, hence the separate test for links. A
    // name with nothing behind it passes, as there is no file to examine.
    if (info.exists() || info.isSymLink()) {
        // Whatever the name leads to must itself lie in the folder.
        if (info.isSymLink() || !info.isFile() ||
            QFileInfo(info.canonicalFilePath()).absolutePath() != folder)
            return std::nullopt;
    }
    return candidate;
}

// Deletes each view-only file and then its action row. The row goes only once the file is gone or
// was never there; a refused name or a failed deletion keeps its row, so a later call tries again.
void TDmTlPlusLocalDbClient::RemoveViewOnlyFiles(const QString &dataFolder)
{
    // Without a data folder there is no copy to delete, but the rows still go:
    // a view-only copy is never kept.
    const QString folder =
        !dataFolder.isEmpty() ? dataFolder : (m_settings ? m_settings->GetDataDir(true) : QString());
    struct Copy
    {
        QString fileName;
        QString actionId;
    };
    // The rows are copied out first so that the query can be closed before the database is
    // changed.
    std::vector<Copy> copies;
    ClientDataSet *rows =
        GetGenericCDS(QStringLiteral("Select * from CreditAnalysis where ViewOnlyCopy <> 0"));
    for (rows->first(); !rows->eof(); rows->next())
        copies.push_back({text(rows, "FileName"), text(rows, "TlFileActionId")});
    cdsGeneric1->close();
    for (const Copy &copy : copies) {
        const std::optional<QString> path = viewOnlyCopyPath(folder, copy.fileName);
        if (!path)
            continue;
        // An empty path means no folder, so there is no file to delete and the row is removed
        // straight away.
        if (!path->isEmpty() && QFileInfo::exists(*path) && !QFile::remove(*path))
            continue; // the copy is still there: keep what we know about it
        cdsGeneric2->setCommandText(
            QStringLiteral("Delete from TlFileActionPlus where TlFileActionId = :TlFileActionId"));
        cdsGeneric2->params().clear();
        cdsGeneric2->params().setValue(QStringLiteral("TlFileActionId"), copy.actionId);
        cdsGeneric2->execute();
    }
}

// Deletes every stored action of this type directly in the database. Rows already loaded in
// cdsTlFileActionPlus are not refreshed by it.
void TDmTlPlusLocalDbClient::RemoveTlSetupFileRecord(int iActionType)
{
    cdsGeneric2->setCommandText(
        QStringLiteral("Delete from TlFileActionPlus where ActionType = :ActionType"));
    cdsGeneric2->params().clear();
    cdsGeneric2->params().setValue(QStringLiteral("ActionType"), iActionType);
    cdsGeneric2->execute();
}

// Copies the loaded action row into the ticket. If no table is open the ticket stays exactly as it
// was, so stale values are not cleared here; ClearControlTicket does that.
void TDmTlPlusLocalDbClient::ResetControlTicketFromTlFileActionPlus(TTlplusControlTicketInfo &myControlTicket)
{
    ClientDataSet *a = cdsTlFileActionPlus;
    if (!a->isActive())
        return;
    myControlTicket.setTlplusControlTicketGuid(text(a, "TlFileActionId"));
    myControlTicket.setTenantUserId(text(a, "TenantUserId"));
    myControlTicket.setOrganizationId(text(a, "OrganizationId"));
    myControlTicket.setCreatedOn(a->fieldByName(QStringLiteral("CreatedOn")).asDateTime());
    myControlTicket.setActionType(a->fieldByName(QStringLiteral("ActionType")).asInteger());
    myControlTicket.setShardKeyPrefix(text(a, "ShardKeyPrefix"));
    myControlTicket.setAzureStorageAccountName(text(a, "AzureStorageAccountName"));
    myControlTicket.setTenantKeyPrefix(text(a, "TenantKeyPrefix"));
    myControlTicket.setTlSetupVersionNumber(
        a->fieldByName(QStringLiteral("TlSetupVersionNumber")).asInteger());
    myControlTicket.setBorrowerId(text(a, "BorrowerId"));
    myControlTicket.setCreditAnalysisId(text(a, "CreditAnalysisId"));
    myControlTicket.setFileVersionsId(text(a, "FileVersionsId"));
    myControlTicket.setTlSetupVersionsId(text(a, "TlSetupVersionsId"));
    // The tenant id comes from the nested organization, not the action row. When that is not
    // available the ticket keeps the tenant id it had.
    if (cdsLocalOrganization && cdsLocalOrganization->isActive())
        myControlTicket.setTenantId(text(cdsLocalOrganization, "TenantId"));
}

// Resets the same fields that ResetControlTicketFromTlFileActionPlus fills, including the tenant
// id. A field added to one of the two belongs in the other as well, or an old value would outlive
// the clearing.
void TDmTlPlusLocalDbClient::ClearControlTicket(TTlplusControlTicketInfo &myControlTicket)
{
    myControlTicket.setTlplusControlTicketGuid(QString());
    myControlTicket.setTenantUserId(QString());
    myControlTicket.setOrganizationId(QString());
    myControlTicket.setCreatedOn(QDateTime());
    myControlTicket.setActionType(0);
    myControlTicket.setShardKeyPrefix(QString());
    myControlTicket.setAzureStorageAccountName(QString());
    myControlTicket.setTenantKeyPrefix(QString());
    myControlTicket.setTlSetupVersionNumber(0);
    myControlTicket.setBorrowerId(QString());
    myControlTicket.setCreditAnalysisId(QString());
    myControlTicket.setFileVersionsId(QString());
    myControlTicket.setTlSetupVersionsId(QString());
    myControlTicket.setTenantId(QString());
}
