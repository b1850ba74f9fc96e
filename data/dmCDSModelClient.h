#pragma once

#include "CreditModelClient.h"

class ClientDataSet;

// One scorecard model of the setup database: pre-qualifying questions,
// criteria with a limit, and custom data items. The provider dspCDSModelMain
// answers the model row by CDSModelMain_Guid with the nested fields
// sdsCDSModelPreQuestions, sdsCDSModelCriteria and sdsCDSModelCustomData, in
// DisplayOrder. A scorecard has no overall ratings and no levels; its
// validation checks only the criteria's descriptions.
class TdmCDSModelClient : public CreditModelClient
{
    Q_OBJECT

public:
    TdmCDSModelClient(QObject *AOwner, ServerModule *ARemoteServer,
                      std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income = nullptr,
                      TBaseExpenseList *Expense = nullptr, int FileType = -1,
                      const QString &CustomerGUID = QString());
    ~TdmCDSModelClient() override;

    ClientDataSet *GetMainCDS() const override { return cdsCDSModelMain; }
    void validateModel() override;

    ClientDataSet *cdsCDSModelMain = nullptr;
    ClientDataSet *cdsCDSModelCriteria = nullptr;
    ClientDataSet *cdsCDSModelCustomData = nullptr;
    ClientDataSet *cdsCDSModelPreQuestions = nullptr;

protected:
    // The source must be a TdmCDSModelClient (else std::logic_error and
    // nothing is copied): the main row's PreQuestionsRequired and
    // CriteriaRequired, then its criteria, custom data and pre-questions.
    bool SetupDataFromSource(TdmTlCustomClient *dmSource) override;
    QString GetMainTableName() const override { return QStringLiteral("CDSModelMain"); }
    QString GetKeyFieldName() const override { return QStringLiteral("CDSModelMain_Guid"); }
    ClientDataSet *customDataSet() const override { return cdsCDSModelCustomData; }
    int customDataDecimalPlaces() const override { return 0; }

private:
    void CriteriaNewRecord(ClientDataSet *DataSet);
    void PreQuestionsNewRecord(ClientDataSet *DataSet);
};
