#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <vector>

class TdmHdbClient;

// The rows of one statement over the farm file, by position, with the
// column names.
struct FarmSqlRows
{
    QStringList columns;
    std::vector<QVariantList> rows;
    // The position of a column, compared without regard to case; -1 when
    // there is none.
    int column(const QString &name) const;
};

// Runs a statement with named parameters on the farm file; throws on
// failure.
class FarmSql
{
public:
    virtual ~FarmSql() = default;
    virtual FarmSqlRows select(const QString &sql, const QVariantMap &params) = 0;
};

// The farm history client's free query as a FarmSql.
class HistoryFarmSql final : public FarmSql
{
public:
    explicit HistoryFarmSql(TdmHdbClient &history) : m_history(history) {}
    FarmSqlRows select(const QString &sql, const QVariantMap &params) override;

private:
    TdmHdbClient &m_history;
};

// What the crop and livestock gatherings share.
namespace FarmGathering {

// The master lists' variables of one report, in report order; the report
// code is bound as :reportCode.
QString reportVarsSql();

// A column of a row as a number; NULL or a missing column counts as 0, as
// the farm figures always did.
double number(const QVariantList &row, int column);

// One line of a "code, sum(value) ... group by code" statement.
struct CodeSum
{
    int code = 0;
    double total = 0;
};
std::vector<CodeSum> codeSums(FarmSql &farm, const QString &sql, const QVariantMap &params);

// The direct-expense items (expense code + 1) whose total is the inputs'
// sum item.
bool isInputItem(int code);
// The item the direct expenses of the inputs add up into.
inline constexpr int kDirectInputsItem = 62001;

// One message naming every variable code a gathering has no rule for.
QString unknownCodesMessage(const QList<int> &codes);

} // namespace FarmGathering
