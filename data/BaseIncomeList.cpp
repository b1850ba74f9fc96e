/*
 * Supplies the headings and flag columns of the income listing and tells from the current row's
 * flags whether it belongs to a category.
 */
#include "BaseIncomeList.h"

QString TBaseIncomeList::listingTitle() const
{
    return QStringLiteral(
        "Index HCode DateModified         BudDO LrbDO FloDO ApDO  AnDO  Desc                      "
        "ShortDesc    FmInc Taxbl ModNm ModPm Lrb   Flo   An    Show");
}

QStringList TBaseIncomeList::listingFlags() const
{
    // The eight names follow the headings from FmInc to Show, so both must change together.
    // UseInAP decides a category but has no column here.
    return {QStringLiteral("FarmIncome"),   QStringLiteral("Taxable"),  QStringLiteral("ModifyName"),
            QStringLiteral("ModifyParams"), QStringLiteral("UseInLrb"), QStringLiteral("UseInFlo"),
            QStringLiteral("UseInAn"),      QStringLiteral("Active")};
}

bool TBaseIncomeList::CurrRecIsInCategory(TIncomeType itCategory) const
{
    switch (itCategory) {
    case itAll: return true;
    case itLRB: return currentFlag("UseInLrb");
    case itFLO: return currentFlag("UseInFlo");
    case itAN: return currentFlag("UseInAn");
    case itAP: return currentFlag("UseInAP");
    }
    return false;
}
