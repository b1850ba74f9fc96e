/*
 * Holds the farm population in memory and moves it to and from the database. Farm-years and
 * enterprises are plain row vectors, while their values are stored by variable code, one column of
 * doubles per code, with a value's position equal to its row's position and NaN where there is
 * none. load() reads the rows first, remembers which id landed at which position, and uses that to
 * place the values. save() goes the other way and replaces the stored population in one
 * transaction. Both rely on the columns being exactly as long as their rows.
 */
#include "Population.h"

#include "SqliteDb.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {
// Marks a row without a value for a variable. NaN is not equal even to itself, so test for it with
// std::isnan, as save() does, and not with ==.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// The position of a name here is the index into FarmYearRow::characteristics, for reading and for
// writing. Reordering the names changes what each index holds for code that uses the array.
const char *const kCharacteristicColumns[Population::kCharacteristics] = {
    "FarmType",        "CropAcres",        "GrossFarmIncome", "NetFarmIncome",
    "TotalFarmAssets", "DebtToAssetRatio", "AgeOfOperator",   "YearsFarming"};

// The first value of a code creates its column at full length, filled with NaN. With 3 rows, a
// value of 2.5 for row 1 gives NaN, 2.5, NaN. row must be below rows; a second value for the same
// row and code replaces the first.
void setValue(QHash<int, std::vector<double>> &columns, int code, size_t row, size_t rows, double value)
{
    std::vector<double> &col = columns[code];
    if (col.size() < rows)
        col.resize(rows, kMissing);
    col[row] = value;
}

// Every column as long as the rows, so lookups need no bounds checks.
void pad(QHash<int, std::vector<double>> &columns, size_t rows)
{
    // resize() also cuts a column that is too long, so save() can use a column position as a row
    // index without running past the rows.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        it->resize(rows, kMissing);
}
} // namespace

// Returns nullptr when no column exists for the code. Otherwise the pointer refers to storage
// inside this object, indexed like the farm-years, and is valid as long as the population lives
// unchanged.
const std::vector<double> *Population::farmValues(int variableCode) const
{
    const auto it = m_farmValues.constFind(variableCode);
    return it == m_farmValues.cend() ? nullptr : &it.value();
}

// Works like farmValues(), but the column is indexed by enterprise position, not by farm-year
// position.
const std::vector<double> *Population::enterpriseValues(int variableCode) const
{
    const auto it = m_enterpriseValues.constFind(variableCode);
    return it == m_enterpriseValues.cend() ? nullptr : &it.value();
}

// The list has a comma at both ends as well as between the numbers: 3 and 12 become ",3,12,". A
// search for ",3," therefore finds the number 3 but not 13 or 31. An empty list gives a null
// string, not a lone comma.
QString Population::sortsText(const std::vector<int> &sorts)
{
    if (sorts.empty())
        return QString();
    QStringList parts;
    for (int s : sorts)
        parts << QString::number(s);
    return QLatin1Char(',') + parts.join(QLatin1Char(',')) + QLatin1Char(',');
}

// Reads back what sortsText() writes, keeping order and duplicates. Empty parts and parts that are
// not integers are dropped silently, so ",3,x, 12," gives 3 and 12.
std::vector<int> Population::parseSorts(const QString &text)
{
    std::vector<int> out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        if (ok)
            out.push_back(v);
    }
    return out;
}

// Takes ownership of ready-made rows and columns. The caller must have each enterprise's
// farmYearIndex point into farmYears, because nothing here checks it and save() looks up the
// farm-year through it. Padding comes last since it needs the final row counts.
Population Population::fromColumns(std::vector<FarmYearRow> farmYears, std::vector<EnterpriseRow> enterprises,
                                   QHash<int, std::vector<double>> farmValues,
                                   QHash<int, std::vector<double>> enterpriseValues)
{
    Population p;
    p.m_farmYears = std::move(farmYears);
    p.m_enterprises = std::move(enterprises);
    p.m_farmValues = std::move(farmValues);
    p.m_enterpriseValues = std::move(enterpriseValues);
    pad(p.m_farmValues, p.m_farmYears.size());
    pad(p.m_enterpriseValues, p.m_enterprises.size());
    return p;
}

namespace {
// The columns of SvcFarmYears in the order load() reads and save() writes them.
QStringList farmYearColumns()
{
    // Seven fixed columns, then the characteristics, then SpecialSorts. With the eight names above
    // that puts the characteristics at 7 to 14 and SpecialSorts at 15, the positions load() reads
    // by number.
    QStringList cols = {QStringLiteral("FarmYearId"),  QStringLiteral("FarmId"),
                        QStringLiteral("Year"),        QStringLiteral("StateCode"),
                        QStringLiteral("CountyCode"),  QStringLiteral("OrganizationId"),
                        QStringLiteral("BusinessType")};
    for (const char *c : kCharacteristicColumns)
        cols << QString::fromLatin1(c);
    cols << QStringLiteral("SpecialSorts");
    return cols;
}
} // namespace

// Fills a local population and moves it into this object at the end, so a statement that cannot be
// prepared returns false with the old contents untouched. No transaction is opened here: the
// separate reads see one state of the database only if the caller holds one open around them.
bool Population::load(Sqlite::Database &db, QString *error)
{
    Population p;
    QHash<int, int> farmIndex; // FarmYearId -> row
    {
        // The row counts first, so the rows and their indexes grow once.
        Sqlite::Statement st;
        if (!st.prepare(db,
                        QStringLiteral("SELECT (SELECT count(*) FROM SvcFarmYears), "
                                       "(SELECT count(*) FROM SvcEnterprises)"),
                        error))
            return false;
        if (st.step()) {
            const auto farms = qsizetype(st.columnInt(0));
            const auto ents = qsizetype(st.columnInt(1));
            p.m_farmYears.reserve(size_t(farms));
            farmIndex.reserve(farms);
            p.m_enterprises.reserve(size_t(ents));
        }
    }
    {
        const QStringList cols = farmYearColumns();
        Sqlite::Statement st;
        // Sorting by farm and year puts the years of one farm next to each other. FarmYearId
        // breaks ties, so the order is the same on each load.
        if (!st.prepare(db,
                        QStringLiteral("SELECT %1 FROM SvcFarmYears ORDER BY FarmId, Year, FarmYearId")
                            .arg(cols.join(QStringLiteral(", "))),
                        error))
            return false;
        while (st.step()) {
            FarmYearRow r;
            r.farmYearId = int(st.columnInt(0));
            r.farmId = int(st.columnInt(1));
            r.year = int(st.columnInt(2));
            r.stateCode = int(st.columnInt(3));
            r.countyCode = int(st.columnInt(4));
            // Upper case here means organization ids from the database can be compared without
            // regard to how they were stored.
            r.organizationId = st.columnText(5).toUpper();
            r.businessType = int(st.columnInt(6));
            for (int c = 0; c < kCharacteristics; ++c)
                r.characteristics[size_t(c)] = int(st.columnInt(7 + c));
            r.specialSorts = parseSorts(st.columnText(7 + kCharacteristics));
            // Stored before the push, so the current size is the position this row is about to
            // take. Ids need not follow that order: if id 9 sorts first, it maps to 0.
            farmIndex.insert(r.farmYearId, int(p.m_farmYears.size()));
            p.m_farmYears.push_back(std::move(r));
        }
    }
    // Taken after the last farm-year is in, because setValue() sizes new columns by it.
    const size_t rows = p.m_farmYears.size();
    {
        Sqlite::Statement st;
        if (!st.prepare(db, QStringLiteral("SELECT FarmYearId, VariableCode, Value FROM SvcFarmValues"),
                        error))
            return false;
        while (st.step()) {
            const auto it = farmIndex.constFind(int(st.columnInt(0)));
            // Values of an unknown farm-year are skipped, and a NULL is left out so that its place
            // stays NaN. The read needs no ORDER BY, since farmIndex gives the position.
            if (it == farmIndex.cend() || st.isNull(2))
                continue;
            setValue(p.m_farmValues, int(st.columnInt(1)), size_t(it.value()), rows, st.columnDouble(2));
        }
    }
    QHash<int, int> enterpriseIndex;
    // The vector is still empty at this point; its capacity reflects the row count reserved above.
    enterpriseIndex.reserve(qsizetype(p.m_enterprises.capacity()));
    {
        Sqlite::Statement st;
        // The join supplies the farm and year to sort by, so enterprises come out in the same farm
        // order as the farm-years. It also drops enterprises whose farm-year does not exist.
        if (!st.prepare(db,
                        QStringLiteral(
                            "SELECT e.EnterpriseId, e.FarmYearId, e.Enterprise, e.HistoricCode, e.IsOrganic, "
                            "e.SpecialSorts, e.ContractCode, e.GenderType, e.Shared, e.SizeGroup, "
                            "e.WeightPerHead FROM SvcEnterprises e JOIN SvcFarmYears f ON f.FarmYearId = "
                            "e.FarmYearId ORDER BY f.FarmId, f.Year, e.EnterpriseId"),
                        error))
            return false;
        while (st.step()) {
            const auto it = farmIndex.constFind(int(st.columnInt(1)));
            if (it == farmIndex.cend())
                continue;
            EnterpriseRow r;
            r.farmYearIndex = it.value();
            r.enterprise = int(st.columnInt(2));
            r.historicCode = int(st.columnInt(3));
            r.isOrganic = st.columnInt(4) != 0;
            r.specialSorts = parseSorts(st.columnText(5));
            r.contractCode = int(st.columnInt(6));
            r.genderType = int(st.columnInt(7));
            r.shared = st.columnInt(8) != 0;
            r.sizeGroup = int(st.columnInt(9));
            // A NULL weight becomes 0.0 in memory, and save() would then store 0.0.
            r.weightPerHead = st.isNull(10) ? 0.0 : st.columnDouble(10);
            // The row itself does not keep its EnterpriseId, so this map is the one link between
            // the stored values and the row's position.
            enterpriseIndex.insert(int(st.columnInt(0)), int(p.m_enterprises.size()));
            p.m_enterprises.push_back(std::move(r));
        }
    }
    {
        const size_t erows = p.m_enterprises.size();
        Sqlite::Statement st;
        if (!st.prepare(db,
                        QStringLiteral("SELECT EnterpriseId, VariableCode, Value FROM SvcEnterpriseValues"),
                        error))
            return false;
        while (st.step()) {
            const auto it = enterpriseIndex.constFind(int(st.columnInt(0)));
            if (it == enterpriseIndex.cend() || st.isNull(2))
                continue;
            setValue(p.m_enterpriseValues, int(st.columnInt(1)), size_t(it.value()), erows,
                     st.columnDouble(2));
        }
    }
    pad(p.m_farmValues, rows);
    pad(p.m_enterpriseValues, p.m_enterprises.size());
    *this = std::move(p);
    return true;
}

// Replaces the whole stored population or, on failure, leaves the old one in place. It begins its
// own transaction, and SQLite does not nest them, so the connection must not already be inside
// one.
bool Population::save(Sqlite::Database &db, QString *error) const
{
    if (!db.exec(QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    auto fail = [&db]() {
        // The rollback gets no error pointer, so the message of the step that failed is still
        // there for the caller.
        db.exec(QStringLiteral("ROLLBACK"), nullptr);
        return false;
    };
    // The version starts at 1 on the first save and grows by one on each later one. Raising it in
    // the same transaction as the data means a reader cannot see the new number with the old rows.
    if (!db.exec(QStringLiteral("DELETE FROM SvcEnterpriseValues; DELETE FROM SvcEnterprises; "
                                "DELETE FROM SvcFarmValues; DELETE FROM SvcFarmYears; "
                                "INSERT INTO SvcPopulationVersion (Id, Version) VALUES (1, 1) "
                                "ON CONFLICT (Id) DO UPDATE SET Version = Version + 1;"),
                 error))
        return fail();
    Sqlite::Statement farm, value, ent, entValue;
    const QStringList cols = farmYearColumns();
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // The two value inserts name no columns, so they depend on the column order in the CREATE
    // statements: id, VariableCode, Value.
    if (!farm.prepare(db,
                      QStringLiteral("INSERT INTO SvcFarmYears (%1) VALUES (%2)")
                          .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      error) ||
        !value.prepare(db, QStringLiteral("INSERT INTO SvcFarmValues VALUES (?, ?, ?)"), error) ||
        !ent.prepare(
            db,
            QStringLiteral("INSERT INTO SvcEnterprises (EnterpriseId, FarmYearId, Enterprise, HistoricCode, "
                           "IsOrganic, SpecialSorts, ContractCode, GenderType, Shared, SizeGroup, "
                           "WeightPerHead) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            error) ||
        !entValue.prepare(db, QStringLiteral("INSERT INTO SvcEnterpriseValues VALUES (?, ?, ?)"), error))
        return fail();

    // Runs a bound insert once. The reset is needed after success and failure alike, because
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    auto run = [&](Sqlite::Statement &st) {
        bool done = false;
        st.step(&done);
        st.reset();
        if (!done && error)
            *error = st.error();
        return done;
    };
    for (size_t i = 0; i < m_farmYears.size(); ++i) {
        const FarmYearRow &r = m_farmYears[i];
        // Parameters count from 1, whereas load() reads columns from 0. The bind order has to
        // match farmYearColumns().
        int c = 1;
        farm.bind(c++, qint64(r.farmYearId));
        farm.bind(c++, qint64(r.farmId));
        farm.bind(c++, qint64(r.year));
        farm.bind(c++, qint64(r.stateCode));
        farm.bind(c++, qint64(r.countyCode));
        farm.bind(c++, r.organizationId);
        farm.bind(c++, qint64(r.businessType));
        for (int k = 0; k < kCharacteristics; ++k)
            farm.bind(c++, qint64(r.characteristics[size_t(k)]));
        farm.bind(c++, sortsText(r.specialSorts));
        if (!run(farm))
            return fail();
    }
    for (auto it = m_farmValues.cbegin(); it != m_farmValues.cend(); ++it) {
        for (size_t i = 0; i < it->size(); ++i) {
            // Missing values get no row at all; load() finds nothing for them and leaves NaN, so
            // the gap survives a round trip.
            if (std::isnan((*it)[i]))
                continue;
            value.bind(1, qint64(m_farmYears[i].farmYearId));
            value.bind(2, qint64(it.key()));
            value.bind(3, (*it)[i]);
            if (!run(value))
                return fail();
        }
    }
    for (size_t i = 0; i < m_enterprises.size(); ++i) {
        const EnterpriseRow &e = m_enterprises[i];
        // Enterprises are numbered afresh by position, the first one getting id 1, whatever ids
        // they were loaded with.
        ent.bind(1, qint64(i + 1));
        ent.bind(2, qint64(m_farmYears[size_t(e.farmYearIndex)].farmYearId));
        ent.bind(3, qint64(e.enterprise));
        ent.bind(4, qint64(e.historicCode));
        ent.bind(5, qint64(e.isOrganic ? 1 : 0));
        ent.bind(6, sortsText(e.specialSorts));
        ent.bind(7, qint64(e.contractCode));
        ent.bind(8, qint64(e.genderType));
        ent.bind(9, qint64(e.shared ? 1 : 0));
        ent.bind(10, qint64(e.sizeGroup));
        ent.bind(11, e.weightPerHead);
        if (!run(ent))
            return fail();
    }
    for (auto it = m_enterpriseValues.cbegin(); it != m_enterpriseValues.cend(); ++it) {
        for (size_t i = 0; i < it->size(); ++i) {
            if (std::isnan((*it)[i]))
                continue;
            // Must use the same numbering as the enterprise insert above, or the values would
            // attach to another enterprise.
            entValue.bind(1, qint64(i + 1));
            entValue.bind(2, qint64(it.key()));
            entValue.bind(3, (*it)[i]);
            if (!run(entValue))
                return fail();
        }
    }
    // A COMMIT that fails, for instance because the database is busy, can leave the transaction
    // open, so it is rolled back as well.
    if (!db.exec(QStringLiteral("COMMIT"), error))
        return fail();
    return true;
}
