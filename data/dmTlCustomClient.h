#pragma once

#include "AllEventHandlerList.h"
#include "Delta.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class ClientDataSet;
class ServerModule;
class TdmTlCustomServer;
class TBaseIncomeList;
class TBaseExpenseList;

// The operations every client module offers its owner.
class ITlClientDMInterface
{
public:
    virtual ~ITlClientDMInterface() = default;
    virtual bool LoadData(const QString &sUniqueIDList) = 0;
    virtual bool SaveData() = 0;
    virtual bool SetupData(class TdmTlCustomClient *dmSource) = 0;
    virtual bool DeleteData(const QString &sUniqueID) = 0;
    virtual void AddEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                                 const EventHandler &AEvent, bool Enabled = true) = 0;
    virtual void DeleteEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                                    const EventHandler &AEvent) = 0;
    virtual void ClearEventHandlers(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType) = 0;
    virtual void DisableEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                                     const EventHandler &AEvent) = 0;
    virtual void EnableEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                                    const EventHandler &AEvent) = 0;
    virtual void DisableDataEntryModified(ClientDataSet *ADataSet) = 0;
    virtual void EnableDataEntryModified(ClientDataSet *ADataSet) = 0;
    virtual std::shared_ptr<TdmTlCustomServer> GetTlSOAPServer() const = 0;
};

// The base of the client data modules. A descendant makes its client
// datasets (first field the GUID key) and registers each with the provider
// of its server that serves it; the base gives them multicast events with
// new-record defaults, loads the main dataset by one or several keys, saves
// it in one transaction, locks and unlocks a record, deletes by key, keeps
// display orders, asks about rows the database refused, and exports and
// imports the main dataset as an XML data packet.
//
// The module holds its server (std::shared_ptr) for its whole life.
class TdmTlCustomClient : public QObject, public ITlClientDMInterface
{
    Q_OBJECT

public:
    // The dialog asked about a row the database refused (the program
    // installs the reconcile-error dialog; without one the row is skipped).
    using ReconcileDialog = std::function<ReconcileAction(ClientDataSet &, UpdateKind, ReconcileError &)>;
    static void setReconcileDialog(ReconcileDialog dialog);

    TdmTlCustomClient(QObject *AOwner, ServerModule *ARemoteServer,
                      std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income = nullptr,
                      TBaseExpenseList *Expense = nullptr, int FileType = -1,
                      const QString &CustomerGUID = QString());
    ~TdmTlCustomClient() override;

    // --- properties ---------------------------------------------------------
    QString CustomerGUID() const { return m_customerGuid; }
    void setCustomerGUID(const QString &value) { m_customerGuid = value; }
    QString ActiveMainCDSGuid() const { return m_activeMainCdsGuid; }
    void setActiveMainCDSGuid(const QString &value);
    const QStringList &AllMainCDSGuidList() const { return m_allMainCdsGuidList; }
    ClientDataSet *GenericCDS() const { return m_genericCds; }
    void setGenericCDS(ClientDataSet *dataSet) { m_genericCds = dataSet; }
    bool WorkingWithBsRecords() const { return m_workingWithBsRecords; }
    void setWorkingWithBsRecords(bool value) { m_workingWithBsRecords = value; }
    int LastDispOrderUsedInBsRecs() const { return m_lastDispOrderUsedInBsRecs; }
    void setLastDispOrderUsedInBsRecs(int value) { m_lastDispOrderUsedInBsRecs = value; }
    int FileType() const { return m_fileType; }
    bool showReconcileDialog() const { return m_showReconcileDialog; }
    void setShowReconcileDialog(bool value) { m_showReconcileDialog = value; }
    TBaseIncomeList *incomeList() const { return m_incomeList; }
    TBaseExpenseList *expenseList() const { return m_expenseList; }
    ClientDataSet *MainCDS() const { return GetMainCDS(); }
    ServerModule *remoteServer() const { return m_remoteServer; }

    // Why the last load or lock failed.
    const QString &LoadDataErrMsg() const { return m_loadDataErrMsg; }
    void setLoadDataErrMsg(const QString &value) { m_loadDataErrMsg = value; }
    // UTC of the last load, key change, delete or data entry.
    const QDateTime &LastModifiedDateTime() const { return m_lastModifiedDateTime; }

    // --- virtual operations ----------------------------------------------------
    virtual QString GetServerInterface() const { return QString(); }
    virtual ClientDataSet *GetMainCDS() const { return nullptr; }
    bool LoadData(const QString &sUniqueIDList) override;
    virtual bool MergeCOASetupAfterLoad() { return true; }
    bool SaveData() override;
    // Runs the main dataset's packet through an XML transformation; with an
    // empty argument, answers the packet itself. A transformation document
    // that is not well-formed, fails or reaches for a file or the network
    // gives "" and the reason in transformErrorMessage().
    virtual QString TransformXMLData(const QString &XMLTransformData);
    const QString &transformErrorMessage() const { return m_transformErrorMessage; }
    virtual QByteArray BuildXMLFromSchema(const QString &) { return {}; }
    bool SetupData(TdmTlCustomClient *dmSource) override;
    bool DeleteData(const QString &sUniqueID) override;
    virtual int GetLatestDataVersion() { return 0; }
    virtual QStringList *GetUsedLenderGuidList() { return nullptr; }
    virtual QStringList *GetUsedCropCodeList() { return nullptr; }
    virtual QStringList *GetUsedFeedCodeList() { return nullptr; }
    virtual QStringList *GetUsedLvstCodeList() { return nullptr; }
    virtual ClientDataSet *GetUsedExpenseDataSet() { return nullptr; }
    virtual ClientDataSet *GetUsedIncomeDataSet() { return nullptr; }
    virtual ClientDataSet *GetCDSWithBS() { return GetMainCDS(); }

    // --- public operations ---------------------------------------------------
    // Locks (LockStatus true) or unlocks the main record UniqueID for
    // LockedBy in one conditional update: refused when another owner holds
    // the lock, when the record is missing, or while edits are pending.
    bool UpdateLock(const QString &UniqueID, const QString &LockedBy, bool LockStatus);
    void Close();
    bool IsSingle() const { return m_allMainCdsGuidList.size() < 2; }
    bool ExportData(const QString &FileName);
    bool ImportData(const QString &FileName);

    void AddEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                         const EventHandler &AEvent, bool Enabled = true) override;
    void DeleteEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                            const EventHandler &AEvent) override;
    void ClearEventHandlers(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType) override;
    void EnableEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                            const EventHandler &AEvent) override;
    void DisableEventHandler(ClientDataSet *ADataSet, TEventHandlerType EventHandlerType,
                             const EventHandler &AEvent) override;
    void SetDataEntryModifiedEvent(std::function<void(QObject *sender)> AEvent);
    void EnableDataEntryModified(ClientDataSet *ADataSet) override;
    void DisableDataEntryModified(ClientDataSet *ADataSet) override;
    std::shared_ptr<TdmTlCustomServer> GetTlSOAPServer() const override { return m_soapServer; }
    // The multicast lists of one of the module's datasets; nullptr for another dataset.
    TAllEventHandlerList *eventHandlers(ClientDataSet *ADataSet) const;

    // --- display order and record copies ---------------------------------------
    void ResetDisplayOrder(ClientDataSet *cdsSource);
    void ToggleOrderOfDataSet(ClientDataSet *cdsSource);
    void ReorderFromBSDataSet(ClientDataSet *cdsSource);
    void ReOrderLoansFromBSDataSet(ClientDataSet *cdsLoans);
    // Copies the rows of cdsSource into cdsDest from field StartFieldNumber
    // on (0 copies the source's key too, for temporary copies). The first
    // row that fails stops the copy; rows posted before it stay.
    bool PopulateDS(ClientDataSet *cdsSource, ClientDataSet *cdsDest, int StartFieldNumber, bool ForceAppend,
                    const QStringList *FieldNamesToCopy = nullptr,
                    const QStringList *SingleValueFieldNames = nullptr,
                    const QStringList *SingleValueFieldValues = nullptr,
                    QStringList *KeyFieldMatchList = nullptr);
    void DuplicateClientDataSet(ClientDataSet *cdsSource, ClientDataSet *cdsDest);

    // --- published handlers ---------------------------------------------------
    void GenericNewRecord(ClientDataSet *DataSet);
    ReconcileAction GenericReconcileError(ClientDataSet &DataSet, ReconcileError &E);
    void DataEntryModified(ClientDataSet *DataSet);

protected:
    virtual bool SetupDataFromSource(TdmTlCustomClient *) { return false; }
    virtual bool SetupDataDefault() { return false; }
    virtual QString GetMainTableName() const { return QString(); }
    virtual QString GetDefaultIndexFieldNames(ClientDataSet *) const { return QString(); }
    virtual QString GetKeyFieldName() const { return QString(); }
    virtual bool IsLoadedDataValid();
    virtual bool UsesRemoteServer(ClientDataSet *) const { return true; }
    virtual bool MaintainsDisplayOrder(ClientDataSet *) const { return true; }
    virtual QString GetMainXMLData();

    // Makes a dataset one of the module's client datasets: its events go to
    // the multicast lists, new records get the generic defaults, and a
    // top-level dataset fetches from and resolves to the named provider of
    // the remote server. Descendants register every dataset in their
    // constructor, then add their own handlers.
    void registerClientDataSet(ClientDataSet *dataSet, const QString &providerName = QString());
    // Creates a dataset owned by the module, named objectName, and registers
    // it as above (an empty providerName leaves it local).
    ClientDataSet *createClientDataSet(const QString &objectName, const QString &providerName = QString());
    QList<ClientDataSet *> clientDataSets() const;

    // Display-order set-up of every open dataset after a load.
    void setupDisplayOrders();

    QString m_loadDataErrMsg;
    QString m_transformErrorMessage;
    QDateTime m_lastModifiedDateTime;

private:
    struct Registered
    {
        ClientDataSet *dataSet = nullptr;
        std::unique_ptr<TAllEventHandlerList> handlers;
    };

    void dispatch(ClientDataSet &dataSet, TEventHandlerType type);
    void resetDisplayOrderState();
    QString traceName(const char *operation) const;
    QString keyOf(ClientDataSet *dataSet) const;
    void openMainByKey(ClientDataSet *main, const QString &key);

    // display-order handlers
    void CDSDisplayOrderBeforeInsert(ClientDataSet *DataSet);
    void CDSDisplayOrderNewRecord(ClientDataSet *DataSet);
    void CDSDisplayOrderAfterInsert(ClientDataSet *DataSet);
    void CDSDisplayOrderAfterPost(ClientDataSet *DataSet);
    void CDSDisplayOrderWithBsBeforeInsert(ClientDataSet *DataSet);
    void CDSDisplayOrderWithBsNewRecord(ClientDataSet *DataSet);
    void CDSDisplayOrderWithBsAfterInsert(ClientDataSet *DataSet);
    void CDSDisplayOrderWithBsAfterPost(ClientDataSet *DataSet);
    void renumberAfterInsert(ClientDataSet *DataSet, bool bandFilter);
    int maxDisplayOrderInBand(ClientDataSet *DataSet, bool bandFilter) const;

    QString m_customerGuid;
    QString m_activeMainCdsGuid;
    bool m_checkedForDisplayOrderFields = false;
    bool m_resetDisplayOrder = false;
    bool m_resetDisplayOrderWithBs = false;
    std::vector<Registered> m_allCdsEventList;
    std::function<void(QObject *)> m_dataEntryModifiedEvent;
    bool m_workingWithBsRecords = false;
    QStringList m_allMainCdsGuidList;
    ClientDataSet *m_genericCds = nullptr;
    int m_newDisplayOrderValue = 1;
    int m_newDisplayOrderWithBsValue = 1;
    int m_lastDispOrderUsedInBsRecs = 0;
    QString m_insertedKey; // the row being inserted, for the renumbering after its post
    int m_fileType = -1;
    std::shared_ptr<TdmTlCustomServer> m_soapServer;
    ServerModule *m_remoteServer = nullptr;
    bool m_showReconcileDialog = true;
    TBaseIncomeList *m_incomeList = nullptr;
    TBaseExpenseList *m_expenseList = nullptr;
};
