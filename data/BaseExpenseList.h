#pragma once

#include "DmOvhdIncExpCds.h"

enum TExpenseType {
    etAll,
    etCropBud,
    etBrdLvstBud,
    etFinLvstBud,
    etLRB,
    etFLO,
    etANWFCrop,
    etANWFLvst,
    etANWFMktCh,
    etANWFOp,
    etANWFNfOthExp,
    etANDirCrop,
    etANAllocDirCrop,
    etANAllocOvhdCrop,
    etANDirLvst,
    etANAllocDirLvst,
    etANAllocOvhdLvst,
    etANDirMktCh,
    etANAllocDirMktCh,
    etANAllocOvhdMktCh,
    etApCrop,
    etApLvst,
    etApRelOp
};

// The expense items of a farm: the merged list with the expense flags, the
// categories and the descriptions that depend on the planning module.
class TBaseExpenseList : public TDmOvhdIncExpCds
{
    Q_OBJECT

public:
    using TDmOvhdIncExpCds::Description;
    using TDmOvhdIncExpCds::TDmOvhdIncExpCds;

    void CreateBaseListFromComponent(ClientDataSet *cdsUsedExp, bool CheckActive)
    {
        buildBaseList(cdsUsedExp, CheckActive);
    }
    // Whether the merged list's current row belongs to the category.
    bool CurrRecIsInCategory(TExpenseType etCategory) const;
    // The item's description, prefixed "Crop ", "Livestock " or "Mkt channel "
    // for a crop (iAddCode 1), livestock (2) or market-channel (3) line when
    // the module (ModuleCode 100000 to 600000) uses the item on another side
    // too.
    QString Description(int iHistCode, int iAddCode, int ModuleCode);

    bool FarmExpense(int code) { return flag(code, "FarmExpense"); }
    bool PlanCropBud(int code) { return flag(code, "PlanCropBud"); }
    bool PlanFinishBud(int code) { return flag(code, "PlanFinishBud"); }
    bool PlanBreedBud(int code) { return flag(code, "PlanBreedBud"); }
    bool PlanLrbRoe(int code) { return flag(code, "PlanLrbRoe"); }
    bool PlanFloRoe(int code) { return flag(code, "PlanFloRoe"); }
    bool AnWholeFarmCrop(int code) { return flag(code, "AnWholeFarmCrop"); }
    bool AnWholeFarmLvst(int code) { return flag(code, "AnWholeFarmLvst"); }
    bool AnWholeFarmMktCh(int code) { return flag(code, "AnWholeFarmMktCh"); }
    bool AnWholeFarmRoe(int code) { return flag(code, "AnWholeFarmRoe"); }
    bool AnxCropDirect(int code) { return flag(code, "AnxCropDirect"); }
    bool AnxCropAllocDirect(int code) { return flag(code, "AnxCropAllocDirect"); }
    bool AnxCropAllocOvhd(int code) { return flag(code, "AnxCropAllocOvhd"); }
    bool AnxLvstDirect(int code) { return flag(code, "AnxLvstDirect"); }
    bool AnxLvstAllocDirect(int code) { return flag(code, "AnxLvstAllocDirect"); }
    bool AnxLvstAllocOvhd(int code) { return flag(code, "AnxLvstAllocOvhd"); }
    bool AnxMktChDirect(int code) { return flag(code, "AnxMktChDirect"); }
    bool AnxMktChAllocDirect(int code) { return flag(code, "AnxMktChAllocDirect"); }
    bool AnxMktChAllocOvhd(int code) { return flag(code, "AnxMktChAllocOvhd"); }
    bool ApCrop(int code) { return flag(code, "APCrop"); }
    bool ApLvst(int code) { return flag(code, "APLvst"); }
    bool ApRelOp(int code) { return flag(code, "APRelOp"); }

protected:
    QString listingTitle() const override;
    QStringList listingFlags() const override;
};
