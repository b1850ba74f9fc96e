#pragma once

#include "CreditModelClient.h"

class ClientDataSet;

// One risk-rating model of the setup database: weighted criteria, each
// scored by levels (value ranges with a score), a scheme of overall ratings
// that turns the total score into a rating, and custom data items. The
// provider dspRRModelMain answers the model row by RRModelMain_Guid with the
// nested fields sdsRRModelOverallRatings, sdsRRModelCriteria (each with its
// sdsRRModelCriteriaLevels) and sdsRRModelCustomData, in DisplayOrder.
class TdmRiskModelsClient : public CreditModelClient
{
    Q_OBJECT

public:
    TdmRiskModelsClient(QObject *AOwner, ServerModule *ARemoteServer,
                        std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income = nullptr,
                        TBaseExpenseList *Expense = nullptr, int FileType = -1,
                        const QString &CustomerGUID = QString());
    ~TdmRiskModelsClient() override;

    ClientDataSet *GetMainCDS() const override { return cdsRRModelMain; }
    void validateModel() override;

    // The copy of SetupDataFromSource for a model of the layout before custom
    // data: criteria and overall ratings, then each criterion's levels.
    bool SetupDataFromPre550(TdmTlCustomClient *dmSource);

    ClientDataSet *cdsRRModelMain = nullptr;
    ClientDataSet *cdsRRModelCriteria = nullptr;
    ClientDataSet *cdsRRModelCriteriaLevels = nullptr;
    ClientDataSet *cdsRRModelOverallRatings = nullptr;
    ClientDataSet *cdsRRModelCustomData = nullptr;

protected:
    // The source must be a TdmRiskModelsClient (else std::logic_error and
    // nothing is copied): its criteria, custom data and overall ratings, then
    // each criterion's levels under the copy of that criterion.
    bool SetupDataFromSource(TdmTlCustomClient *dmSource) override;
    QString GetMainTableName() const override { return QStringLiteral("RRModelMain"); }
    QString GetKeyFieldName() const override { return QStringLiteral("RRModelMain_Guid"); }
    ClientDataSet *customDataSet() const override { return cdsRRModelCustomData; }
    int customDataDecimalPlaces() const override { return 2; }

private:
    bool copyFrom(TdmTlCustomClient *dmSource, bool withCustomData);
    void validateOverallRatings();
    void validateCriteria();
    void validateLevels(const QString &name);
    void validateFirstAndLastRating();

    void CriteriaNewRecord(ClientDataSet *DataSet);
    void LevelsNewRecord(ClientDataSet *DataSet);
    void OverallRatingsNewRecord(ClientDataSet *DataSet);
};
