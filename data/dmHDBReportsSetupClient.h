#pragma once

#include "dmTlCustomClient.h"

class ClientDataSet;

// The user's report definitions kept in the setup database: one main row
// per definition (cdsHDBReportMain) with its rows of variables
// (cdsHDBReportRows, nested). Served by the setup database's server
// ("IdmTlSetFileServer"), whose provider dspHDBReportMain answers
//   select * from HDBReportMain where HDBReportMain_Guid = :HDBReportMain_Guid
// with the rows as the nested field "sdsHDBReportRows" (ordered by DisplayOrder).
class TdmHDBReportsSetupClient : public TdmTlCustomClient
{
    Q_OBJECT

public:
    TdmHDBReportsSetupClient(QObject *AOwner, ServerModule *ARemoteServer,
                             std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income = nullptr,
                             TBaseExpenseList *Expense = nullptr, int FileType = -1,
                             const QString &CustomerGUID = QString());
    ~TdmHDBReportsSetupClient() override;

    QString GetServerInterface() const override;
    ClientDataSet *GetMainCDS() const override { return cdsHDBReportMain; }
    // Stamps UserDateModified (UTC now) on the loaded definition, then saves
    // as the base does. With no definition loaded nothing is stamped.
    bool SaveData() override;

    ClientDataSet *cdsHDBReportMain = nullptr;
    ClientDataSet *cdsHDBReportRows = nullptr;

    // The provider and nested field names the setup server serves.
    static QString ProviderName() { return QStringLiteral("dspHDBReportMain"); }
    static QString rowsFieldName() { return QStringLiteral("sdsHDBReportRows"); }

protected:
    // The source must be a TdmHDBReportsSetupClient: its rows are copied
    // into this module's rows. Another module raises an error.
    bool SetupDataFromSource(TdmTlCustomClient *dmSource) override;
    bool SetupDataDefault() override { return true; }
    QString GetMainTableName() const override { return QStringLiteral("HDBReportMain"); }
    QString GetKeyFieldName() const override { return QStringLiteral("HDBReportMain_Guid"); }

private:
    void HDBReportMainNewRecord(ClientDataSet *DataSet);
    void HDBReportRowsNewRecord(ClientDataSet *DataSet);
};
