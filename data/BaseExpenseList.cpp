/*
 * Answers questions about expense items from the flag columns of the merged list: which category
 * the current row belongs to, and how an item's description reads for a given module and line.
 * CurrRecIsInCategory and the three-argument Description read the flags of the current row, so
 * their answers depend on where the list stands. The two listing methods supply the headings and
 * the flag columns of a listing and must agree in order.
 */
#include "BaseExpenseList.h"

#include "ClientDataSet.h"
#include "DelphiFormat.h"
#include "KornstatText.h"

#include <initializer_list>

QString TBaseExpenseList::listingTitle() const
{
    return QStringLiteral(
        "Index HCode UserDateModified     BudDO LrbDO FloDO ApDO  AnDO  Desc                      "
        "ShortDesc    FmExp Taxbl ModNm ModPm CpBud FnBud BrBud LrbRo FloRo WfCp  WfLv  WfRo  "
        "XCpD  XCpAD XCpAO XLvD  XLvAD XLvAO Show");
}

QStringList TBaseExpenseList::listingFlags() const
{
    QStringList flags;
    // The 19 names follow the headings from FmExp to Show in listingTitle. A name added, dropped
    // or moved here needs the same change there, or headings and flags no longer match.
    for (const char *name :
         {"FarmExpense", "Taxable", "ModifyName", "ModifyParams", "PlanCropBud", "PlanFinishBud",
          "PlanBreedBud", "PlanLrbRoe", "PlanFloRoe", "AnWholeFarmCrop", "AnWholeFarmLvst", "AnWholeFarmRoe",
          "AnxCropDirect", "AnxCropAllocDirect", "AnxCropAllocOvhd", "AnxLvstDirect", "AnxLvstAllocDirect",
          "AnxLvstAllocOvhd", "Active"})
        flags << QLatin1String(name);
    return flags;
}

bool TBaseExpenseList::CurrRecIsInCategory(TExpenseType etCategory) const
{
    switch (etCategory) {
    case etAll: return true;
    case etCropBud: return currentFlag("PlanCropBud");
    // The breeding category reads the finishing flag and the finishing
    // category the breeding flag. It looks swapped against the column
    // order, but it is how the family's programs have always answered, and
    // their callers rely on it; changing it would change which items they list.
    case etBrdLvstBud: return currentFlag("PlanFinishBud");
    case etFinLvstBud: return currentFlag("PlanBreedBud");
    case etLRB: return currentFlag("PlanLrbRoe");
    case etFLO: return currentFlag("PlanFloRoe");
    case etANWFCrop: return currentFlag("AnWholeFarmCrop");
    case etANWFLvst: return currentFlag("AnWholeFarmLvst");
    case etANWFMktCh: return currentFlag("AnWholeFarmMktCh");
    case etANWFOp: return currentFlag("AnWholeFarmRoe");
    // Overlaps etANWFOp: a row with AnWholeFarmRoe set and FarmExpense clear is in both
    // categories, while one with both flags set counts for etANWFOp but not here.
    case etANWFNfOthExp: return !currentFlag("FarmExpense") && currentFlag("AnWholeFarmRoe");
    case etANDirCrop: return currentFlag("AnxCropDirect");
    case etANAllocDirCrop: return currentFlag("AnxCropAllocDirect");
    case etANAllocOvhdCrop: return currentFlag("AnxCropAllocOvhd");
    case etANDirLvst: return currentFlag("AnxLvstDirect");
    case etANAllocDirLvst: return currentFlag("AnxLvstAllocDirect");
    case etANAllocOvhdLvst: return currentFlag("AnxLvstAllocOvhd");
    case etANDirMktCh: return currentFlag("AnxMktChDirect");
    case etANAllocDirMktCh: return currentFlag("AnxMktChAllocDirect");
    case etANAllocOvhdMktCh: return currentFlag("AnxMktChAllocOvhd");
    case etApCrop: return currentFlag("APCrop");
    case etApLvst: return currentFlag("APLvst");
    case etApRelOp: return currentFlag("APRelOp");
    }
    // A value outside the enumeration matches no row.
    return false;
}

QString TBaseExpenseList::Description(int iHistCode, int iAddCode, int ModuleCode)
{
    const QString text = Description(iHistCode);
    // An empty text alone does not prove that the item is missing. An existing item with a blank
    // description goes on and can still get a prefix.
    if (text.isEmpty() && !ItemExists(iHistCode))
        return text;
    const auto any = [this](std::initializer_list<const char *> columns) {
        for (const char *column : columns)
            if (currentFlag(column))
                return true;
        return false;
    };
    bool crop = false;
    bool lvst = false;
    bool mktCh = false;
    // Each variable tests the flags of the other sides, not its own. In module 100000 an item
    // "Fuel" with AnWholeFarmLvst set makes crop true, so iAddCode 1 gives "Crop Fuel"; with
    // AnWholeFarmCrop as its one flag it stays "Fuel".
    switch (ModuleCode) {
    case 100000:
        crop = any({"AnWholeFarmLvst", "AnWholeFarmRoe"});
        lvst = any({"AnWholeFarmCrop", "AnWholeFarmRoe"});
        break;
    case 300000:
        crop = any({"PlanBreedBud", "PlanFinishBud", "PlanLrbRoe"});
        lvst = any({"PlanCropBud", "PlanLrbRoe"});
        break;
    case 400000:
        crop = any({"APLvst", "APRelOp"});
        lvst = any({"APCrop", "APRelOp"});
        break;
    case 500000:
        crop = any({"PlanBreedBud", "PlanFinishBud", "PlanFloRoe"});
        lvst = any({"PlanCropBud", "PlanFloRoe"});
        break;
    case 600000:
        crop = any({"AnWholeFarmLvst", "AnWholeFarmMktCh", "AnWholeFarmRoe"});
        lvst = any({"AnWholeFarmCrop", "AnWholeFarmMktCh", "AnWholeFarmRoe"});
        mktCh = any({"AnWholeFarmCrop", "AnWholeFarmLvst", "AnWholeFarmRoe"});
        break;
    // A module code without a case, such as 200000, gets the plain text.
    default: return text;
    }
    if (iAddCode == 1 && crop)
        return dformat(KornstatText::tr("Crop %s"), {text});
    if (iAddCode == 2 && lvst)
        return dformat(KornstatText::tr("Livestock %s"), {text});
    // mktCh can be true in module 600000 alone, so iAddCode 3 gives the plain text in the other
    // modules.
    if (iAddCode == 3 && mktCh)
        return dformat(KornstatText::tr("Mkt channel %s"), {text});
    return text;
}
