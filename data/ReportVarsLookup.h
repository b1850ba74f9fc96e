#pragma once

#include "ClientDataSet.h"

#include <QString>

// The lookup both report-variable helpers share: a borrowed master-list
// dataset searched by historic code. The current row is tried first, so a
// run of questions about one variable searches once; the cursor stays on
// the row found. Without a dataset, or on an empty one, nothing is found.
class TReportVarsLookup
{
public:
    explicit TReportVarsLookup(ClientDataSet *dataSet) : FDataSet(dataSet) {}
    virtual ~TReportVarsLookup() = default;

    ClientDataSet *DataSet() const { return FDataSet; }
    void setDataSet(ClientDataSet *dataSet) { FDataSet = dataSet; }

protected:
    TReportVarsLookup(const TReportVarsLookup &) = default;
    TReportVarsLookup &operator=(const TReportVarsLookup &) = default;

    virtual bool find(int HistoricCode)
    {
        if (!FDataSet || FDataSet->isEmpty())
            return false;
        const QString codeField = QStringLiteral("HistoricCode");
        const Field current = FDataSet->fieldByName(codeField);
        if (FDataSet->recNo() > 0 && !current.isNull() && current.asInteger() == HistoricCode)
            return true;
        return FDataSet->locate(codeField, HistoricCode);
    }

    int intValue(int HistoricCode, const char *column, int notFound)
    {
        return find(HistoricCode) ? FDataSet->fieldByName(QString::fromLatin1(column)).asInteger() : notFound;
    }
    bool boolValue(int HistoricCode, const char *column)
    {
        return find(HistoricCode) && FDataSet->fieldByName(QString::fromLatin1(column)).asBoolean();
    }
    QString textValue(int HistoricCode, const char *column)
    {
        return find(HistoricCode) ? FDataSet->fieldByName(QString::fromLatin1(column)).asString() : QString();
    }

    ClientDataSet *FDataSet = nullptr;
};
