/*
 * Prepares SQL text on a Qt database connection, binds its parameters by name and copies the whole
 * result into memory. A failed prepare or exec leaves as a std::runtime_error with the driver's
 * text, so a caller gets either the full rows or an exception. The table definitions come back as
 * plain strings; the caller must execute them on the connection before selecting from those
 * tables.
 */
#pragma once

#include "CropDataGathering.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

// A FarmSql over a plain SQLite connection: the crop gathering on a small
// fixture file, and the bare statements the benchmark compares it with.
class QSqlFarmSql final : public FarmSql
{
public:
    explicit QSqlFarmSql(QSqlDatabase db) : m_db(std::move(db)) {}

    FarmSqlRows select(const QString &sql, const QVariantMap &params) override
    {
        QSqlQuery q(m_db);
        // Has to be set before exec; the rows are read once with next(), so the driver need not
        // keep them for stepping back.
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
        // Keys carry no colon: the key "Year" fills the placeholder :Year.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        FarmSqlRows out;
        // The names come from the record, not from a row, so an empty result still reports its
        // columns.
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            out.columns << record.fieldName(i);
        while (q.next()) {
            QVariantList row;
            // Same index order as out.columns, so row[i] belongs to columns[i].
            for (int i = 0; i < record.count(); ++i)
                row << q.value(i);
            out.rows.push_back(std::move(row));
        }
        return out;
    }

private:
    QSqlDatabase m_db;
};

// The tables of a farm file the crop gathering reads, with only the columns
// it reads.
inline QStringList cropFarmTables()
{
    // One statement per entry, because the SQLite driver executes a single statement per query.
    return {
        QStringLiteral("CREATE TABLE HdbMainData (HdbMainDataId TEXT PRIMARY KEY, Year INTEGER, AnalysisType "
                       "INTEGER)"),
        QStringLiteral(
            "CREATE TABLE CP_GENIN (CP_GENIN_Guid TEXT PRIMARY KEY, HdbMainDataId TEXT, "
            "EnterpriseAnalysis INTEGER, CropHistoricCode INTEGER, IsOrganic INTEGER, CropTenureCode "
            "INTEGER, GeneralDescription TEXT, NormalAcres REAL, Yield REAL, ValuePerUnit REAL, "
            "GrossReturn REAL, TotalDirectExpenses REAL, TotalExpenses REAL, GovtSupportPerAcre REAL, "
            "LbrMgtChargePerAcre REAL, OtherProductValue REAL, HedgeAcctIncome REAL, CropInsIncome "
            "REAL, LdpIncome REAL, OtherIncome REAL, NetReturn REAL)"),
        QStringLiteral("CREATE TABLE CP_DIREX (CP_DIREX_Guid TEXT, Cp_Genin_Guid TEXT, ExpenseHistoricCode "
                       "INTEGER, ExpenseValue REAL, ExpenseSharePercentage REAL)"),
        QStringLiteral("CREATE TABLE CP_OVHEX (CP_OVHEX_Guid TEXT, Cp_Genin_Guid TEXT, ExpenseHistoricCode "
                       "INTEGER, ExpenseValue REAL)"),
    };
}
