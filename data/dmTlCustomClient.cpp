/*
 * Gives client data modules their shared behaviour: loading the main dataset by key, saving,
 * locking, deleting, XML exchange and events that several handlers can receive. Registration comes
 * first; it hooks each dataset's events to dispatch, which finds that dataset's handler list and
 * runs it. A load splits the key list, closes the main dataset, opens it by one key or by several
 * bound keys, then records the active key and sets up display orders. The length of that key list
 * later decides whether SaveData applies edits or declines. Exceptions in a load or lock end as
 * text in m_loadDataErrMsg, while those of DeleteData reach the caller.
 */
#include "dmTlCustomClient.h"

#include "ClientDataSet.h"
#include "DataPacketXml.h"
#include "DataProvider.h"
#include "DbConnection.h"
#include "KornstatText.h"
#include "TraceLog.h"
#include "XsltTransform.h"
#include "ZephCrashUtils.h"
#include "ZephKeyUtils.h"
#include "dmTlCustomServer.h"

namespace {

// The function-local static is built on first use, so the dialog can be installed during start-up
// whatever the order of other static objects. The reference lets setReconcileDialog replace it in
// place.
TdmTlCustomClient::ReconcileDialog &reconcileDialog()
{
    static TdmTlCustomClient::ReconcileDialog dialog;
    return dialog;
}

// The parameters of a load by several keys; named so they cannot meet a
// descendant's own parameters.
const QString KeyListParam = QStringLiteral("KornstatKeyList");

bool isKeyListParam(const QString &name)
{
    return name.startsWith(KeyListParam, Qt::CaseInsensitive);
}

} // namespace

// One dialog serves every module in the process. Installing an empty function brings back the
// skipping of refused rows.
void TdmTlCustomClient::setReconcileDialog(ReconcileDialog dialog)
{
    reconcileDialog() = std::move(dialog);
}

// No dataset is registered yet at this point: the descendant's constructor runs afterwards and
// does that.
TdmTlCustomClient::TdmTlCustomClient(QObject *AOwner, ServerModule *ARemoteServer,
                                     std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income,
                                     TBaseExpenseList *Expense, int FileType, const QString &CustomerGUID)
    : QObject(AOwner), m_customerGuid(CustomerGUID), m_fileType(FileType),
      m_soapServer(std::move(SoapServer)), m_remoteServer(ARemoteServer), m_incomeList(Income),
      m_expenseList(Expense)
{
    resetDisplayOrderState();
}

TdmTlCustomClient::~TdmTlCustomClient()
{
    // The datasets are freed after this body (they are child objects): take
    // the dispatchers off them first, so nothing they do on the way out can
    // reach the freed handler lists.
    for (auto &entry : m_allCdsEventList) {
        for (int e = 0; e < kDataSetEventCount; ++e)
            entry.dataSet->clearHook(DataSetEvent(e));
        entry.dataSet->setReconcileHandler(nullptr);
    }
    // The hooks that searched these lists are gone by now, so the lists can be destroyed.
    m_allCdsEventList.clear();
    // Gives up this module's share of the server before the QObject base deletes the child
    // datasets.
    m_soapServer.reset();
}

ClientDataSet *TdmTlCustomClient::createClientDataSet(const QString &objectName, const QString &providerName)
{
    auto *dataSet = new ClientDataSet(this);
    dataSet->setObjectName(objectName);
    registerClientDataSet(dataSet, providerName);
    return dataSet;
}

// A null or already registered dataset is ignored, so a second call neither doubles the handlers
// nor changes the provider.
void TdmTlCustomClient::registerClientDataSet(ClientDataSet *dataSet, const QString &providerName)
{
    if (!dataSet || eventHandlers(dataSet))
        return;
    Registered entry;
    entry.dataSet = dataSet;
    entry.handlers = std::make_unique<TAllEventHandlerList>(dataSet);
    // This pointer outlives the move below: the list sits on the heap, and growth of the vector
    // moves just the unique_ptr that owns it.
    TAllEventHandlerList *handlers = entry.handlers.get();
    m_allCdsEventList.push_back(std::move(entry));

    // The same index is cast to both enumerations, so DataSetEvent and TEventHandlerType must list
    // their events in the same order.
    for (int e = 0; e < kDataSetEventCount; ++e) {
        const auto type = TEventHandlerType(e);
        dataSet->setHook(DataSetEvent(e), [this, type](ClientDataSet &ds) { dispatch(ds, type); });
    }
    // New-record defaults work from the start, whereas the two modification handlers are added
    // disabled and wait for EnableDataEntryModified.
    handlers->AddEventHandler(ehtOnNewRecord, EventHandler::bind(this, &TdmTlCustomClient::GenericNewRecord),
                              true);
    const auto modified = EventHandler::bind(this, &TdmTlCustomClient::DataEntryModified);
    handlers->AddEventHandler(ehtAfterPost, modified, false);
    handlers->AddEventHandler(ehtAfterDelete, modified, false);

    // The master link is read once, here, so a dataset linked to its master later still counts as
    // top-level. When this runs in a constructor, UsesRemoteServer resolves to the override of the
    // class under construction, not to one further down.
    if (!dataSet->masterDataSet() && UsesRemoteServer(dataSet)) {
        if (m_remoteServer && !providerName.isEmpty())
            dataSet->setProvider(m_remoteServer->provider(providerName));
        dataSet->setReconcileHandler(
            [this](ClientDataSet &ds, ReconcileError &error) { return GenericReconcileError(ds, error); });
    }
}

QList<ClientDataSet *> TdmTlCustomClient::clientDataSets() const
{
    QList<ClientDataSet *> list;
    for (const auto &entry : m_allCdsEventList)
        list << entry.dataSet;
    return list;
}

// Also serves as the test for whether a dataset is registered. Null finds nothing, because
// registration refuses it.
TAllEventHandlerList *TdmTlCustomClient::eventHandlers(ClientDataSet *ADataSet) const
{
    for (const auto &entry : m_allCdsEventList) {
        if (entry.dataSet == ADataSet)
            return entry.handlers.get();
    }
    return nullptr;
}

void TdmTlCustomClient::dispatch(ClientDataSet &dataSet, TEventHandlerType type)
{
    if (TAllEventHandlerList *handlers = eventHandlers(&dataSet))
        handlers->ExecuteEventHandlers(type, &dataSet);
}

// The meta-object gives the run-time class, so a load in the risk model module is traced as
// "TdmRiskModelsClient.LoadData". A descendant without Q_OBJECT would appear under its base's
// name.
QString TdmTlCustomClient::traceName(const char *operation) const
{
    return QString::fromLatin1(metaObject()->className()) + u'.' + QLatin1String(operation);
}

QString TdmTlCustomClient::keyOf(ClientDataSet *dataSet) const
{
    if (!dataSet || !dataSet->isActive() || dataSet->fieldCount() == 0)
        return QString();
    // Without a key name, or when the dataset has no such field, the first field stands in, which
    // by the class's convention is the GUID key.
    Field key = GetKeyFieldName().isEmpty() ? Field() : dataSet->findField(GetKeyFieldName());
    if (!key)
        key = dataSet->field(0);
    return key.asString();
}

bool TdmTlCustomClient::IsLoadedDataValid()
{
    ClientDataSet *main = GetMainCDS();
    return main && main->isActive() && !main->isEmpty();
}

void TdmTlCustomClient::resetDisplayOrderState()
{
    m_resetDisplayOrder = false;
    m_resetDisplayOrderWithBs = false;
    m_newDisplayOrderValue = 1;
    m_newDisplayOrderWithBsValue = 1;
    m_checkedForDisplayOrderFields = false;
    m_workingWithBsRecords = false;
    m_insertedKey.clear();
}

// The active key and the key list survive a close. LoadData relies on this, since it fills the
// list before calling here.
void TdmTlCustomClient::Close()
{
    if (ClientDataSet *main = GetMainCDS())
        main->close();
    resetDisplayOrderState();
}

void TdmTlCustomClient::openMainByKey(ClientDataSet *main, const QString &key)
{
    // A load by one key always runs the provider's own keyed query, never
    // the command text a load by several keys left behind.
    main->setCommandText(QString());
    // The names are held in a list of their own because the loop removes parameters as it goes.
    const QStringList names = main->params().names();
    for (const QString &name : names) {
        if (isKeyListParam(name))
            main->params().remove(name);
    }
    main->params().setValue(GetKeyFieldName(), key);
    main->open();
}

// A module without a main dataset has nothing to load and answers true. False with an empty
// LoadDataErrMsg means that nothing was thrown but no valid record came back, for instance for an
// unknown key.
bool TdmTlCustomClient::LoadData(const QString &sUniqueIDList)
{
    TraceScope trace(traceName("LoadData"));
    m_lastModifiedDateTime = NowUTC();
    // A failure below sets its own message; an earlier one must not linger.
    m_loadDataErrMsg.clear();
    ClientDataSet *main = GetMainCDS();
    if (!main)
        return true;
    bool result = false;
    try {
        m_allMainCdsGuidList.clear();
        if (!sUniqueIDList.isEmpty()) {
            const QStringList items = sUniqueIDList.split(u',');
            // Empty items stay in this list and are dropped from ids below. "A," therefore gives
            // two items and one usable key: IsSingle answers false, and the query binds one
            // parameter.
            for (const QString &item : items)
                m_allMainCdsGuidList << item.trimmed();
        }
        Close();
        QStringList ids;
        for (const QString &id : std::as_const(m_allMainCdsGuidList)) {
            if (!id.isEmpty())
                ids << id;
        }
        if (m_allMainCdsGuidList.size() > 1 && !ids.isEmpty()) {
            // Every key travels as a bound parameter of its own.
            QStringList placeholders;
            // Clears the provider's own key parameter too; openMainByKey sets it again on the next
            // load by one key.
            main->params().clear();
            for (int i = 0; i < ids.size(); ++i) {
                const QString name = KeyListParam + QString::number(i);
                placeholders << u':' + name;
                main->params().setValue(name, ids.at(i));
            }
            // Names cannot be bound as parameters, so they are quoted instead. Keys "A,B" end in
            // IN (:KornstatKeyList0, :KornstatKeyList1), with A and B travelling as values.
            main->setCommandText(QStringLiteral("SELECT * FROM %1 where %2 IN (%3)")
                                     .arg(DbConnection::quoteIdentifier(GetMainTableName()),
                                          DbConnection::quoteIdentifier(GetKeyFieldName()),
                                          placeholders.join(QStringLiteral(", "))));
            main->open();
        } else {
            // A list with separators but no keys, such as ",", opens with an empty key rather than
            // with the comma as a key.
            openMainByKey(main, m_allMainCdsGuidList.size() > 1 ? QString() : sUniqueIDList.trimmed());
        }
        result = main->isActive() && IsLoadedDataValid();
        if (result) {
            // After a load of several records this is the key of the current row;
            // setActiveMainCDSGuid moves to another.
            m_activeMainCdsGuid = keyOf(main);
            setupDisplayOrders();
            m_checkedForDisplayOrderFields = true;
        }
    } catch (const std::exception &error) {
        m_loadDataErrMsg = QString::fromStdString(error.what());
        CrashNotifyException();
        result = false;
    }
    return result;
}

// Exceptions while applying become false and leave no message in m_loadDataErrMsg.
bool TdmTlCustomClient::SaveData()
{
    ClientDataSet *main = GetMainCDS();
    if (!IsSingle()) {
        // Several records were loaded to be read: there is nothing to save,
        // and edits made to them are not saved either, which must not be
        // answered as success.
        if (main && main->isActive()) {
            // Settles an edit still in progress first, so that it is counted among the changes.
            main->checkBrowseMode();
            return main->changeCount() == 0;
        }
        return true;
    }
    if (!main)
        return true;
    try {
        if (!main->isActive())
            return true;
        main->checkBrowseMode();
        // No failed row is tolerated, and zero reported errors is the sole result taken as saved.
        const bool saved = main->applyUpdates(0) == 0;
        // A record created here rather than loaded has no active key yet, so it takes its key once
        // it is stored.
        if (saved && m_activeMainCdsGuid.isEmpty())
            m_activeMainCdsGuid = keyOf(main);
        return saved;
    } catch (const std::exception &) {
        return false;
    }
}

bool TdmTlCustomClient::UpdateLock(const QString &UniqueID, const QString &LockedBy, bool LockStatus)
{
    TraceScope trace(traceName("UpdateLock"));
    ClientDataSet *main = GetMainCDS();
    if (!main)
        return false;
    try {
        // Reopening the record to lock it would throw unsaved edits away.
        if (main->isActive() && (main->changeCount() > 0 || main->modified())) {
            m_loadDataErrMsg = KornstatText::tr("The record has unsaved changes.");
            return false;
        }
        main->checkBrowseMode();
        Close();
        openMainByKey(main, UniqueID);
        // A missing record is refused here, before the update, so that zero affected rows can
        // later be read as a lock held by someone else.
        if (!main->isActive() || !IsLoadedDataValid())
            return false;
        const std::shared_ptr<DataProvider> provider = main->provider();
        if (!provider)
            return false;
        // One statement that only succeeds while nobody else holds the lock,
        // so two users cannot both take it.
        const QString table = DbConnection::quoteIdentifier(GetMainTableName());
        const QString key = DbConnection::quoteIdentifier(GetKeyFieldName());
        // A null Locked counts as unlocked through COALESCE. If A holds the lock, B matches no
        // row, while A matches and may renew or release it. Releasing a record that is not locked
        // succeeds for whoever asks.
        const QString sql =
            QStringLiteral(
                "UPDATE %1 SET \"Locked\" = :NewLocked, \"LockedBy\" = :NewLockedBy, \"DateLocked\" = "
                ":NewDateLocked WHERE %2 = :LockKey AND (COALESCE(\"Locked\", 0) = 0 OR \"LockedBy\" = "
                ":LockOwner)")
                .arg(table, key);
        ParamList params;
        params.setValue(QStringLiteral("NewLocked"), LockStatus);
        params.setValue(QStringLiteral("NewLockedBy"), LockStatus ? LockedBy : QString());
        params.setValue(QStringLiteral("NewDateLocked"), LockStatus ? QVariant(NowUTC()) : QVariant());
        params.setValue(QStringLiteral("LockKey"), UniqueID);
        params.setValue(QStringLiteral("LockOwner"), LockedBy);
        const int affected = provider->execute(sql, params);
        // Turns the provider's negative result into an exception, so both kinds of failure are
        // reported by the one handler below.
        if (affected < 0)
            throw DataSetError(provider->lastError());
        // Show the record as it now stands.
        Close();
        // Reopens before the result is judged, so a refused caller also sees who holds the lock
        // now.
        openMainByKey(main, UniqueID);
        if (affected == 0) {
            m_loadDataErrMsg = KornstatText::tr("The record is locked by another user.");
            return false;
        }
        return true;
    } catch (const std::exception &error) {
        m_loadDataErrMsg = QString::fromStdString(error.what());
        CrashNotifyException();
        return false;
    }
}

// Runs on the dataset lent through setGenericCDS, without which it answers false. The main dataset
// is not touched, and a key that matches no row still gives true, since the affected count is not
// examined.
bool TdmTlCustomClient::DeleteData(const QString &sUniqueID)
{
    if (!m_genericCds)
        return false;
    m_genericCds->close();
    m_genericCds->params().clear();
    // The key field's name doubles as the parameter name, here without quoting, as in
    // :RRModelMain_Guid. It must therefore be usable as a parameter name.
    m_genericCds->setCommandText(QStringLiteral("DELETE FROM %1 WHERE %2 = :%3")
                                     .arg(DbConnection::quoteIdentifier(GetMainTableName()),
                                          DbConnection::quoteIdentifier(GetKeyFieldName()),
                                          GetKeyFieldName()));
    m_genericCds->params().setValue(GetKeyFieldName(), sUniqueID);
    m_genericCds->execute(); // failures reach the caller
    m_lastModifiedDateTime = NowUTC();
    return true;
}

// A null source selects the defaults. Both steps answer false in this base until a descendant
// overrides them.
bool TdmTlCustomClient::SetupData(TdmTlCustomClient *dmSource)
{
    return dmSource ? SetupDataFromSource(dmSource) : SetupDataDefault();
}

void TdmTlCustomClient::setActiveMainCDSGuid(const QString &value)
{
    // The first key is accepted unchecked, which lets a new record be named before it exists in
    // the dataset.
    if (m_activeMainCdsGuid.isEmpty()) {
        m_activeMainCdsGuid = value;
        m_lastModifiedDateTime = NowUTC();
        if (m_allMainCdsGuidList.isEmpty())
            m_allMainCdsGuidList << value;
        return;
    }
    ClientDataSet *main = GetMainCDS();
    // Later changes must name a loaded key. With A and B loaded and A active, B moves the
    // dataset's cursor to its row, while an unlisted C is ignored silently.
    if (value != m_activeMainCdsGuid && m_allMainCdsGuidList.contains(value) && main && main->isActive()) {
        const QString keyName = GetKeyFieldName().isEmpty() ? main->field(0).name() : GetKeyFieldName();
        if (main->locate(keyName, value)) {
            m_activeMainCdsGuid = value;
            m_lastModifiedDateTime = NowUTC();
        }
    }
}

QString TdmTlCustomClient::GetMainXMLData()
{
    ClientDataSet *main = GetMainCDS();
    if (!main || !main->isActive())
        return QString();
    return QString::fromUtf8(DataPacketXml::write(*main));
}

// An empty answer has two meanings: with an empty transformErrorMessage there was no record to
// transform, otherwise the transformation failed.
QString TdmTlCustomClient::TransformXMLData(const QString &XMLTransformData)
{
    m_transformErrorMessage.clear();
    ClientDataSet *main = GetMainCDS();
    if (!main || !main->isActive() || main->isEmpty())
        return QString();
    if (XMLTransformData.isEmpty())
        return GetMainXMLData();
    QByteArray result;
    if (!XsltTransform::run(XMLTransformData.toUtf8(), GetMainXMLData().toUtf8(), &result,
                            &m_transformErrorMessage))
        return QString();
    return QString::fromUtf8(result);
}

bool TdmTlCustomClient::ExportData(const QString &FileName)
{
    ClientDataSet *main = GetMainCDS();
    if (!main || !main->isActive())
        return false;
    main->checkBrowseMode();
    return DataPacketXml::saveToFile(*main, FileName);
}

bool TdmTlCustomClient::ImportData(const QString &FileName)
{
    ClientDataSet *main = GetMainCDS();
    if (!main)
        return false;
    try {
        // The previous content is given up before the file is read, so a failed import does not
        // bring it back.
        main->close();
        if (!DataPacketXml::loadFromFile(*main, FileName))
            return false;
        m_activeMainCdsGuid = keyOf(main);
        return true;
    } catch (const std::exception &) {
        // Closes the dataset so that a partly loaded packet does not stay open after an exception.
        main->close();
        return false;
    }
}

// This and the four methods below ignore a dataset that is not registered, without telling the
// caller.
void TdmTlCustomClient::AddEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                                        const EventHandler &AEvent, bool Enabled)
{
    if (TAllEventHandlerList *handlers = eventHandlers(ADataSet))
        handlers->AddEventHandler(EventHandlerType, AEvent, Enabled);
}

void TdmTlCustomClient::DeleteEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                                           const EventHandler &AEvent)
{
    if (TAllEventHandlerList *handlers = eventHandlers(ADataSet))
        handlers->DeleteEventHandler(EventHandlerType, AEvent);
}

// The list for ehtOnNewRecord also holds GenericNewRecord, so clearing that type concerns the
// generic defaults as well.
void TdmTlCustomClient::ClearEventHandlers(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType)
{
    if (TAllEventHandlerList *handlers = eventHandlers(ADataSet))
        handlers->ClearEventHandlers(EventHandlerType);
}

void TdmTlCustomClient::EnableEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                                           const EventHandler &AEvent)
{
    if (TAllEventHandlerList *handlers = eventHandlers(ADataSet))
        handlers->EnableOneEventHandler(EventHandlerType, AEvent);
}

void TdmTlCustomClient::DisableEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                                            const EventHandler &AEvent)
{
    if (TAllEventHandlerList *handlers = eventHandlers(ADataSet))
        handlers->DisableOneEventHandler(EventHandlerType, AEvent);
}

// Holds a single callback: a new one replaces the last, and an empty one turns the notice off.
void TdmTlCustomClient::SetDataEntryModifiedEvent(std::function<void(QObject *)> AEvent)
{
    m_dataEntryModifiedEvent = std::move(AEvent);
}

void TdmTlCustomClient::EnableDataEntryModified(ClientDataSet *ADataSet)
{
    // A fresh binding of the same object and method has to match the one made at registration,
    // since that is how the list finds the handler to switch.
    const auto handler = EventHandler::bind(this, &TdmTlCustomClient::DataEntryModified);
    EnableEventHandler(ADataSet, ehtAfterPost, handler);
    EnableEventHandler(ADataSet, ehtAfterDelete, handler);
}

// While disabled, posts and deletes neither advance m_lastModifiedDateTime nor reach the owner's
// callback.
void TdmTlCustomClient::DisableDataEntryModified(ClientDataSet *ADataSet)
{
    const auto handler = EventHandler::bind(this, &TdmTlCustomClient::DataEntryModified);
    DisableEventHandler(ADataSet, ehtAfterPost, handler);
    DisableEventHandler(ADataSet, ehtAfterDelete, handler);
}

void TdmTlCustomClient::GenericNewRecord(ClientDataSet *DataSet)
{
    if (!DataSet || DataSet->fieldCount() == 0)
        return;
    // Field 0 must be the key and able to hold a GUID as text. The loop below starts at 1 so as
    // not to disturb it.
    DataSet->field(0).setValue(CreateTimeGuid());
    for (int i = 1; i < DataSet->fieldCount(); ++i) {
        const Field field = DataSet->field(i);
        switch (field.type()) {
        case FieldType::Boolean: field.setValue(false); break;
        case FieldType::Float:
        case FieldType::Currency: field.setValue(0.0); break;
        case FieldType::DateTime:
        case FieldType::Date:
        case FieldType::Time: field.clear(); break;
        default: break; // integers and texts keep their defaults
        }
    }
}

ReconcileAction TdmTlCustomClient::GenericReconcileError(ClientDataSet &DataSet, ReconcileError &E)
{
    // The first test is this module's own switch, the second covers a program that installed no
    // dialog; calling an empty std::function would throw.
    if (!m_showReconcileDialog || !reconcileDialog())
        return ReconcileAction::Skip;
    return reconcileDialog()(DataSet, E.updateKind, E);
}

void TdmTlCustomClient::DataEntryModified(ClientDataSet *DataSet)
{
    // Stamped before the callback, so an owner that reads LastModifiedDateTime inside it sees the
    // new time.
    m_lastModifiedDateTime = NowUTC();
    if (m_dataEntryModifiedEvent)
        m_dataEntryModifiedEvent(DataSet);
}
