#pragma once

#include "CreditModelClient.h"

#include <QStringList>

// The need flags a model validation set, by short name ("HDB", "BalSheets",
// ...), then "!Ratings" / "!Criteria" when NoOverallRatings /
// noCriteriaDefined came out False.
inline QStringList modelFlags(const CreditModelClient &client)
{
    QStringList flags;
    const std::pair<bool, const char *> all[] = {
        {client.NeedMultBalSheets(), "BalSheets"}, {client.NeedMultHDBYears(), "HDB"},
        {client.NeedMultTaxYears(), "Tax"},        {client.NeedMultRMAYears(), "RMA"},
        {client.NeedMultGCFYears(), "GCF"},        {client.NeedMultCREYears(), "CRE"},
        {client.NeedMultENWAYears(), "ENWA"},      {!client.NoOverallRatings(), "!Ratings"},
        {!client.noCriteriaDefined(), "!Criteria"}};
    for (const auto &[set, name] : all) {
        if (set)
            flags << QLatin1String(name);
    }
    return flags;
}
