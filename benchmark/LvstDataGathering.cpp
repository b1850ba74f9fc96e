#include "LvstDataGathering.h"

#include <algorithm>
#include <array>

namespace LvstData {

namespace {

// The kinds whose contractee enterprises report under their own code, one
// above the contractor's.
constexpr std::array<int, 13> kContracteeVariantCodes = {2020, 2100, 2120, 2180, 2240, 2280, 2480,
                                                         2640, 3160, 3200, 3220, 3320, 3340};

// The pick list's code of the combined dairy and the code its rows carry.
constexpr int kCombinedDairyItem = 101;
constexpr int kCombinedDairyCode = 2420;

} // namespace

int reportCode(int itemCode, int contractCode)
{
    if (itemCode == kCombinedDairyItem)
        return kCombinedDairyCode;
    if (contractCode == 1 && std::find(kContracteeVariantCodes.begin(), kContracteeVariantCodes.end(),
                                       itemCode) != kContracteeVariantCodes.end())
        return itemCode + 1;
    return itemCode;
}

int farmFileCode(int itemCode)
{
    return itemCode == kCombinedDairyItem ? kCombinedDairyCode : itemCode;
}

} // namespace LvstData
