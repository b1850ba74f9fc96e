#pragma once

#include "DmOvhdIncExpCds.h"

enum TIncomeType { itAll, itLRB, itFLO, itAN, itAP };

// The income items of a farm: the merged list with the income flags and
// categories.
class TBaseIncomeList : public TDmOvhdIncExpCds
{
    Q_OBJECT

public:
    using TDmOvhdIncExpCds::TDmOvhdIncExpCds;

    void CreateBaseListFromComponent(ClientDataSet *cdsUsedInc, bool CheckActive)
    {
        buildBaseList(cdsUsedInc, CheckActive);
    }
    // Whether the merged list's current row belongs to the category.
    bool CurrRecIsInCategory(TIncomeType itCategory) const;

    bool FarmIncome(int code) { return flag(code, "FarmIncome"); }
    bool UseInLrb(int code) { return flag(code, "UseInLrb"); }
    bool UseInFlo(int code) { return flag(code, "UseInFlo"); }
    bool UseInAn(int code) { return flag(code, "UseInAn"); }
    bool UseInAp(int code) { return flag(code, "UseInAP"); }

protected:
    QString listingTitle() const override;
    QStringList listingFlags() const override;
};
