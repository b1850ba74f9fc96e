#pragma once

#include "FarmOptMemory.h"
#include "FarmReportRun.h"

#include <QString>

#include <optional>

class TdmHdbClient;
class TdmKornstatDb;
class TdmMSTFileClient;
class TdmOptionsDb;

// The farm comparison without a person at the window: the option window is
// prepared as for the user, given the choices, and run with its report
// written as a PDF file. The wait for the service's lines is the usual wait
// dialog, ticking faster.
struct HeadlessFarmReport
{
    QString farmerName;
    TdmHdbClient *history = nullptr;
    TdmKornstatDb *kornstat = nullptr;
    TdmOptionsDb *options = nullptr;
    TdmMSTFileClient *masterLists = nullptr; // nullptr: the program's
    // The choices in the option memory's form ("0" or empty: all); none:
    // the remembered choices, else the window's defaults.
    std::optional<FarmOptMemory::Values> choices;
    QString memoryPath; // empty: the personal folder's myKornstatFopts.ini
    QString pdfFile;
    int waitTickMs = 100; // the wait dialog polls every fifth tick
};

struct HeadlessFarmReportResult
{
    std::optional<FarmReportRun::Outcome> outcome;
    TThermoOptRec request; // what was asked of the service
    FarmOptionsSummary summary;
    int waits = 0; // times the run waited for a triggered request
};

namespace FarmReportHeadless {
HeadlessFarmReportResult run(const HeadlessFarmReport &job);
} // namespace FarmReportHeadless
