#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace Sqlite {
class Database;
}

// The farm population the service compares against, held in memory by
// columns: one vector of values per variable code, indexed like the rows.
// Rows keep the order farm, then year, which is the tie order of the deciles.
class Population
{
public:
    static constexpr int kCharacteristics = 8;

    struct FarmYearRow
    {
        int farmYearId = 0;
        int farmId = 0;
        int year = 0;
        int stateCode = 0;
        int countyCode = 0;
        QString organizationId; // upper case
        int businessType = 0;
        std::array<int, kCharacteristics> characteristics{};
        std::vector<int> specialSorts;
    };

    struct EnterpriseRow
    {
        int farmYearIndex = 0; // index into farmYears()
        int enterprise = 0;    // 5 crop, 6 livestock
        int historicCode = 0;
        bool isOrganic = false;
        std::vector<int> specialSorts;
        // Livestock only: contract code (0 contractor, 1 contract grower,
        // other values none), gender type (-1 none), share arrangement, size
        // group (1..5) and the hundredweights a head gives, by which the
        // per-head values become per-hundredweight ones (0: unknown).
        int contractCode = -1;
        int genderType = -1;
        bool shared = false;
        int sizeGroup = 0;
        double weightPerHead = 0;
    };

    const std::vector<FarmYearRow> &farmYears() const { return m_farmYears; }
    const std::vector<EnterpriseRow> &enterprises() const { return m_enterprises; }
    // Values of a variable by row; NaN where the row has none. nullptr for
    // a code the population does not hold.
    const std::vector<double> *farmValues(int variableCode) const;
    const std::vector<double> *enterpriseValues(int variableCode) const;

    // A population from its rows and its value columns (variable code ->
    // value by row, NaN where a row has none); short columns are padded.
    static Population fromColumns(std::vector<FarmYearRow> farmYears, std::vector<EnterpriseRow> enterprises,
                                  QHash<int, std::vector<double>> farmValues,
                                  QHash<int, std::vector<double>> enterpriseValues);

    // Reads the Svc* tables; false with *error.
    bool load(Sqlite::Database &db, QString *error);
    // Replaces the Svc* population tables with this population in one
    // transaction; false with *error.
    bool save(Sqlite::Database &db, QString *error) const;

    // "101,103" <-> {101, 103}; stored as ",101,103," so a LIKE can find one.
    static QString sortsText(const std::vector<int> &sorts);
    static std::vector<int> parseSorts(const QString &text);

private:
    std::vector<FarmYearRow> m_farmYears;
    std::vector<EnterpriseRow> m_enterprises;
    QHash<int, std::vector<double>> m_farmValues;
    QHash<int, std::vector<double>> m_enterpriseValues;
};
