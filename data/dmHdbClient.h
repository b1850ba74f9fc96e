#pragma once

#include "dmTlCustomClient.h"
#include "dmTlCustomServer.h"

#include <QHash>
#include <QString>

class ClientDataSet;

// The history queries the main window fills the generic datasets with when
// a farm file opens: the farm's own analyses (AnalysisType 0) and, for
// crops and livestock, the enterprises marked for analysis.
namespace HdbHistoryQueries {
// HdbMainData.Year, Fm_Genin.* by year.
QString fmGeneric();
// HdbMainData.Year, Cp_Genin.* by year, crop, organic first, tenure, crop type.
QString cpGeneric();
// HdbMainData.Year, Lv_Genin.* by livestock, contract, shared, gender, duplicate, year.
QString lvGeneric();
} // namespace HdbHistoryQueries

// The client module of a farm file's history (server "IdmTlHdbServer").
//   - cdsHdbMainData: one main row (LoadData by HdbMainDataId) with every
//     section table as a nested dataset; the nested datasets exist from
//     creation on (cdsFm_Genin, cdsCp_DirEx, ...) and follow their master;
//   - cdsGeneric, cdsFmGeneric, cdsCpGeneric, cdsLvGeneric: no fields of
//     their own; a caller sets the command text and opens them (errors of
//     the text reach the caller as DataSetError).
// New rows get the history's defaults. Nothing is ever saved: the farm
// file is open read-only.
class TdmHdbClient : public TdmTlCustomClient
{
    Q_OBJECT

public:
    TdmHdbClient(QObject *AOwner, ServerModule *ARemoteServer, std::shared_ptr<TdmTlCustomServer> SoapServer,
                 TBaseIncomeList *Income = nullptr, TBaseExpenseList *Expense = nullptr, int FileType = -1,
                 const QString &CustomerGUID = QString());
    ~TdmHdbClient() override;

    static QString serverInterface() { return TlServerInterfaces::IdmTlHdbServer; }
    QString GetServerInterface() const override { return serverInterface(); }
    ClientDataSet *GetMainCDS() const override { return cdsHdbMainData; }

    // The dataset of a content code (1 cdsFm_Genin ... 52 cdsVa_OvhEx; 41
    // and 46 both cdsLv_FdExp); nullptr for any other code, 60 included.
    ClientDataSet *GetDatasetByCode(int DatasetCode) const;

    // The year last made current. Setting a different year moves
    // cdsHdbMainData to that year's row and keeps the year even when no row
    // has it; setting the same year again does nothing.
    int ActiveYear() const { return m_activeYear; }
    void setActiveYear(int Value);

    // A history dataset by its client dataset name ("cdsCp_DirEx", also
    // "cdsCp_GeninsdsCp_DirEx"), or one of the generic ones; nullptr when unknown.
    ClientDataSet *dataSet(const QString &name) const;

    ClientDataSet *cdsHdbMainData = nullptr;
    ClientDataSet *cdsGeneric = nullptr;
    ClientDataSet *cdsFmGeneric = nullptr;
    ClientDataSet *cdsCpGeneric = nullptr;
    ClientDataSet *cdsLvGeneric = nullptr;

protected:
    bool SetupDataDefault() override { return true; }
    QString GetMainTableName() const override { return QStringLiteral("HdbMainData"); }
    QString GetDefaultIndexFieldNames(ClientDataSet *DataSet) const override;
    QString GetKeyFieldName() const override { return QStringLiteral("HdbMainDataId"); }

private:
    void createHistoryDataSets();
    void addNewRecordDefaults();

    QHash<QString, ClientDataSet *> m_historyDataSets; // lower-case client dataset name
    int m_activeYear = 0;
};
