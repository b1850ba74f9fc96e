#pragma once

#include "ClientDataSet.h"

#include <QString>

// The lookup both report-variable helpers share: a borrowed master-list
// dataset searched by historic code. The current row is tried first, so a
// run of questions about one variable searches once; the cursor stays on
// the row found. Without a dataset, or on an empty one, nothing is found.
class ReportVarsLookup
{
public:
    explicit ReportVarsLookup(ClientDataSet *dataSet) : m_dataSet(dataSet) {}
    virtual ~ReportVarsLookup() = default;

    ClientDataSet *DataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet *dataSet) { m_dataSet = dataSet; }

protected:
    ReportVarsLookup(const ReportVarsLookup &) = default;
    ReportVarsLookup &operator=(const ReportVarsLookup &) = default;

    virtual bool find(int HistoricCode)
    {
        if (!m_dataSet || m_dataSet->isEmpty())
            return false;
        const QString codeField = QStringLiteral("HistoricCode");
        const Field current = m_dataSet->fieldByName(codeField);
        if (m_dataSet->recNo() > 0 && !current.isNull() && current.asInteger() == HistoricCode)
            return true;
        return m_dataSet->locate(codeField, HistoricCode);
    }

    int intValue(int HistoricCode, const char *column, int notFound)
    {
        return find(HistoricCode) ? m_dataSet->fieldByName(QString::fromLatin1(column)).asInteger()
                                  : notFound;
    }
    bool boolValue(int HistoricCode, const char *column)
    {
        return find(HistoricCode) && m_dataSet->fieldByName(QString::fromLatin1(column)).asBoolean();
    }
    QString textValue(int HistoricCode, const char *column)
    {
        return find(HistoricCode) ? m_dataSet->fieldByName(QString::fromLatin1(column)).asString()
                                  : QString();
    }

    ClientDataSet *m_dataSet = nullptr;
};
