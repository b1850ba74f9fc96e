#pragma once

#include "ParamList.h"
#include "dmTlCustomClient.h"

#include <QStringList>

#include <optional>

class ClientDataSet;
class TdmMSTFileClient;
class TTlProgramSettings;
class TTlplusControlTicketInfo;

// The client module of the local file database TlPlus.SET: the file-action
// row of one credit analysis with its local records, the comparison of a
// file's contents here and on the online service, the clean-up of view-only
// copies, and the control ticket filled from the file-action row.
class TDmTlPlusLocalDbClient : public TdmTlCustomClient
{
    Q_OBJECT

public:
    TDmTlPlusLocalDbClient(QObject *AOwner, ServerModule *ARemoteServer,
                           std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income = nullptr,
                           TBaseExpenseList *Expense = nullptr, int FileType = -1,
                           const QString &CustomerGUID = QString());
    ~TDmTlPlusLocalDbClient() override;

    QString GetServerInterface() const override { return QStringLiteral("IdmTlPlusLocalDbServer"); }
    ClientDataSet *GetMainCDS() const override { return cdsTlFileActionPlus; }
    // Loads the file-action rows of the credit analysis sUniqueID with their
    // local records; the analysis already loaded is kept as it is.
    bool LoadData(const QString &sUniqueID) override;

    // Where the module finds the data folder and display time zone, and the
    // content type names. Not owned; set by the program variables.
    void setSettings(TTlProgramSettings *settings) { m_settings = settings; }
    void setMasterLists(TdmMSTFileClient *masterLists) { m_masterLists = masterLists; }

    void CloseTlFileActionTable();
    bool TlFileActionTableActive() const;
    bool GetDatabaseIsEmpty();
    // Free SQL on cdsGeneric1 (values only as bound parameters).
    ClientDataSet *GetGenericCDS(const QString &sCommand, const ParamList &params = {});
    ClientDataSet *GetAllCreditAnalysis();

    // --- contents here and on the service --------------------------------------
    void GetContentList(int ContentType, int ChangeStatus, QStringList &GuidList);
    bool CurrentActionTypeIsEditing(const QString &FileName);
    void FillOutTlplusFileContents();
    // Rows match on content type and description (without case; of several
    // equal rows only the first is matched); type 201 is never compared.
    void CompareFileContents();
    bool SetContentPosition(int ContentType, const QString &TlFileItemGuid);
    // Marks the current local row and the current service row.
    void SetStatusContentModified(int ChangeIndex);
    const QStringList &changeLogContents() const { return m_changeLogContents; }

    // --- housekeeping -------------------------------------------------------------
    // Deletes the view-only copies named by the credit analyses from the data
    // folder (the settings' one when none is given) and forgets their
    // file-action rows, also when the folder or a copy is missing. Only a
    // plain file name inside that folder is ever deleted; a row whose file
    // could not be deleted, or whose name could point elsewhere, is kept.
    void RemoveViewOnlyFiles(const QString &dataFolder = QString());
    void RemoveTlSetupFileRecord(int iActionType);
    void ResetControlTicketFromTlFileActionPlus(TTlplusControlTicketInfo &myControlTicket);
    static void ClearControlTicket(TTlplusControlTicketInfo &myControlTicket);

    ClientDataSet *cdsTlFileActionPlus = nullptr;
    ClientDataSet *cdsGeneric1 = nullptr;
    ClientDataSet *cdsGeneric2 = nullptr;
    ClientDataSet *cdsVersion = nullptr;
    ClientDataSet *cdsFileContentsLocal = nullptr;
    ClientDataSet *cdsFileContentsTlplus = nullptr;
    // Nested details, present once cdsTlFileActionPlus has been opened.
    ClientDataSet *cdsLocalPermissions = nullptr;
    ClientDataSet *cdsLocalBorrower = nullptr;
    ClientDataSet *cdsLocalLocation = nullptr;
    ClientDataSet *cdsLocalTlUser = nullptr;
    ClientDataSet *cdsCreditAnalysis = nullptr;
    ClientDataSet *cdsFileVersions = nullptr;
    ClientDataSet *cdsFileContents = nullptr;
    ClientDataSet *cdsLocalOrganization = nullptr;
    ClientDataSet *cdsLocalDocumentTypeLookup = nullptr;

    // The content status texts.
    static constexpr int ContentTypeNeverCompared = 201;
    // 0.00003 days.
    static constexpr qint64 ModifiedToleranceMs = 2592;

protected:
    QString GetMainTableName() const override { return QStringLiteral("TlFileActionPlus"); }
    QString GetKeyFieldName() const override { return QStringLiteral("TlFileActionId"); }

private:
    void bindNested();
    bool locateService(int contentType, const QString &description);
    // The full path of a view-only copy inside dataFolder; an empty path
    // when the folder does not exist (no copy can be there); none when the
    // name could point anywhere else.
    static std::optional<QString> viewOnlyCopyPath(const QString &dataFolder, const QString &fileName);

    QStringList m_changeLogContents;
    TTlProgramSettings *m_settings = nullptr;
    TdmMSTFileClient *m_masterLists = nullptr;
};
