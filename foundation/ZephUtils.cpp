/*
 * Maps numeric content codes to the names of history sections and supplies one shared window
 * colour; both functions are pure lookups that keep no state.
 */
#include "ZephUtils.h"

// A plain switch with gaps between the codes: 3 or 99, for instance, reach the default and give a
// null QString, so isEmpty() tells a caller that there is no section. The mapping cannot be turned
// round, because 41 and 45 both give Lv_FdExp and the name alone does not tell which code it came
// from.
QString SectionNameByContentCode(int Code)
{
    switch (Code) {
    case 1: return QStringLiteral("Fm_Genin");
    case 2: return QStringLiteral("Fm_CapAd");
    case 8: return QStringLiteral("Fm_PrfLq");
    case 10: return QStringLiteral("Fm_FmInc");
    case 11: return QStringLiteral("Fm_FmExp");
    case 12: return QStringLiteral("Fm_Nf_IE");
    case 16: return QStringLiteral("Fm_Stmts");
    case 17: return QStringLiteral("Fm_Guide");
    case 19: return QStringLiteral("Fm_HHold");
    case 21: return QStringLiteral("Fm_BegBs");
    case 22: return QStringLiteral("Fm_EndBs");
    case 25: return QStringLiteral("C_N_I_Info");
    case 30: return QStringLiteral("Cp_Genin");
    case 31: return QStringLiteral("Cp_DirEx");
    case 32: return QStringLiteral("Cp_OvhEx");
    case 40: return QStringLiteral("Lv_Genin");
    case 41: // feed expenses are filed under both codes
    case 45: return QStringLiteral("Lv_FdExp");
    case 42: return QStringLiteral("Lv_DirEx");
    case 43: return QStringLiteral("Lv_OvhEx");
    case 44: return QStringLiteral("Lv_Oth_O");
    case 46: return QStringLiteral("Lv_Oth_I");
    case 50: return QStringLiteral("Va_Genin");
    case 51: return QStringLiteral("Va_DirEx");
    case 52: return QStringLiteral("Va_OvhEx");
    case 60: return QStringLiteral("HdbMainData");
    case 70: return QStringLiteral("MC_Genin");
    case 71: return QStringLiteral("MC_DirEx");
    case 72: return QStringLiteral("MC_OvhEx");
    default: return QString();
    }
}

QColor StandardFormColor()
{
    return QColor(0xF7, 0xFA, 0xFF);
}
