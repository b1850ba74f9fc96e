#pragma once

#include "PlanOnAPage.h"

#include <QString>

class TmyKornstatCustRepEng;

// Writes the one-page plan through the benchmark report engine into an
// in-memory PDF: the table of the farm's years beside the group benchmark,
// then a page with the chosen group options.
class PlanOnAPageWriter
{
public:
    static PlanOnAPageDocument write(const PlanOnAPageData &plan, const PlanOnAPageContext &context);

    // The caption a line prints under: some report variables read better
    // with another name than their stored description.
    static QString caption(const TPoaP_LineRec &line);
    // Whether a code's values print with the sign changed.
    static bool changesSign(int historicCode);
    // Whether a code has no projection to show ("n/a").
    static bool hasNoProjection(int historicCode);
};
