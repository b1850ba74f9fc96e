#pragma once

#include "dmTlCustomClient.h"

#include <QStringList>

class ClientDataSet;

// What the risk-rating and the scorecard model clients share: one model of
// the setup database ("IdmTlSetFileServer") with its nested tables, the
// custom-data counter, the modification stamp on save, and after every load
// a validation that lists its warnings and says which kinds of multi-year
// or multi-balance-sheet data the model's criteria need.
class CreditModelClient : public TdmTlCustomClient
{
    Q_OBJECT

public:
    CreditModelClient(QObject *AOwner, ServerModule *ARemoteServer,
                      std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income = nullptr,
                      TBaseExpenseList *Expense = nullptr, int FileType = -1,
                      const QString &CustomerGUID = QString());
    ~CreditModelClient() override;

    // --- properties (the setters only store) ---------------------------------
    bool ModelIsOk() const { return m_modelIsOk; }
    void setModelIsOk(bool value) { m_modelIsOk = value; }
    bool NoOverallRatings() const { return m_noOverallRatings; }
    void setNoOverallRatings(bool value) { m_noOverallRatings = value; }
    bool noCriteriaDefined() const { return m_noCriteriaDefined; }
    void setNoCriteriaDefined(bool value) { m_noCriteriaDefined = value; }
    bool NeedMultBalSheets() const { return m_needMultBalSheets; }
    void setNeedMultBalSheets(bool value) { m_needMultBalSheets = value; }
    bool NeedMultHDBYears() const { return m_needMultHdbYears; }
    void setNeedMultHDBYears(bool value) { m_needMultHdbYears = value; }
    bool NeedMultTaxYears() const { return m_needMultTaxYears; }
    void setNeedMultTaxYears(bool value) { m_needMultTaxYears = value; }
    bool NeedMultRMAYears() const { return m_needMultRmaYears; }
    void setNeedMultRMAYears(bool value) { m_needMultRmaYears = value; }
    bool NeedMultGCFYears() const { return m_needMultGcfYears; }
    void setNeedMultGCFYears(bool value) { m_needMultGcfYears = value; }
    bool NeedMultCREYears() const { return m_needMultCreYears; }
    void setNeedMultCREYears(bool value) { m_needMultCreYears = value; }
    bool NeedMultENWAYears() const { return m_needMultEnwaYears; }
    void setNeedMultENWAYears(bool value) { m_needMultEnwaYears = value; }
    bool DoValidateModel() const { return m_doValidateModel; }
    void setDoValidateModel(bool value) { m_doValidateModel = value; }

    // The warnings of the last validation, in the order found.
    const QStringList &slModelWarnings() const { return m_modelWarnings; }
    // Clears ModelIsOk and appends the text.
    void AddModelWarningRecord(const QString &text);

    // The master lists' variables that name the criteria (cdsRRVars or
    // cdsScorecardVars); borrowed. Without them the names are empty.
    ClientDataSet *modelVars() const { return m_modelVars; }
    void setModelVars(ClientDataSet *vars) { m_modelVars = vars; }

    QString GetServerInterface() const override;
    // The base load, then the custom-data counter moves above every loaded
    // code, then (DoValidateModel) the validation. A failed load leaves the
    // counter alone; its validation finds no model.
    bool LoadData(const QString &sUniqueID) override;
    // Stamps UserDateModified (UTC now) on the loaded model, then saves as
    // the base does. With no model loaded nothing is stamped.
    bool SaveData() override;
    // The check LoadData runs; it never throws.
    virtual void validateModel() = 0;

protected:
    bool SetupDataDefault() override { return true; }

    virtual ClientDataSet *customDataSet() const = 0;
    virtual int customDataDecimalPlaces() const = 0;

    // Starts a validation: no warnings, ModelIsOk and both "defined" flags
    // True, every need flag False.
    void beginValidation();
    // The criterion on the current row of criteria. False for the ones every
    // validation leaves out; otherwise sets the need flags its code asks for.
    bool takeCriterion(ClientDataSet *criteria);
    void setNeedFlagOfRatioSource(int ratioSource);
    // DisplayDescription of the variable with that code; empty when unknown.
    QString displayName(int historicCode) const;
    static bool hasRows(ClientDataSet *dataSet);

    // Copies the rows of source into dest as new rows (or over dest's only row
    // when both hold one), with every field but the row's key and its link to
    // the parent row, which the copies take from this module. keyMap
    // receives "sourceKey=destKey" pairs.
    bool copyRows(ClientDataSet *source, ClientDataSet *dest, QStringList *keyMap = nullptr);

    // Registers the main dataset (fetching through providerName) and the
    // custom-data dataset, each with its new-record defaults after the
    // generic ones.
    void registerMainAndCustomData(ClientDataSet *main, const QString &providerName,
                                   ClientDataSet *customData);
    // Registers one more nested dataset with its own new-record handler.
    void registerNested(ClientDataSet *dataSet, const EventHandler &newRecord);

    void MainNewRecord(ClientDataSet *DataSet);
    void CustomDataNewRecord(ClientDataSet *DataSet);

private:
    bool m_modelIsOk = true;
    bool m_noOverallRatings = false;
    bool m_noCriteriaDefined = false;
    bool m_needMultHdbYears = false;
    bool m_needMultTaxYears = false;
    bool m_needMultRmaYears = false;
    bool m_needMultGcfYears = false;
    bool m_needMultBalSheets = false;
    bool m_needMultEnwaYears = false;
    bool m_needMultCreYears = false;
    bool m_doValidateModel = true;
    int m_customDataHistCode = 100001;
    QStringList m_modelWarnings;
    ClientDataSet *m_modelVars = nullptr;
};

namespace CreditModelFields {

// Sets the fields that exist; unknown names are passed over.
void setFields(ClientDataSet *dataSet, std::initializer_list<std::pair<const char *, QVariant>> values);
// A non-NULL empty text.
inline QVariant emptyText()
{
    return QString(QLatin1String(""));
}
// Field definitions the models' tables share.
inline FieldDef guidField(const char *name)
{
    return FieldDef(QLatin1String(name), FieldType::Guid, 38);
}
inline FieldDef boolField(const char *name)
{
    return FieldDef(QLatin1String(name), FieldType::Boolean, 0, true);
}
// The custom-data table, alike in both kinds of model but for its key names.
FieldDef customDataField(const QString &name, const char *keyField, const char *modelKeyField);
// The nested dataset of a master's field, named for lookups by name.
ClientDataSet *nested(ClientDataSet *master, const QString &field, const char *objectName);

} // namespace CreditModelFields
