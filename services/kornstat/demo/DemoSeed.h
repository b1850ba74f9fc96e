#pragma once

#include "Population.h"

#include <QList>
#include <QString>

class KornstatStore;
namespace DemoData {
struct FarmYear;
struct PopulationOptions;
} // namespace DemoData

// Fills a service database with the demo's report lines and a generated farm
// population. Kept apart from the serving code: only `--init-demo`, the tests
// and the benchmarks generate a population; a service that answers requests
// never does.
namespace DemoSeed {

// The demo's farm-years as the service holds them: farm-year ids 1.. in the
// given order, organisation ids upper case.
Population population(const QList<DemoData::FarmYear> &farmYears);

// Replaces the report lines with the demo's and the population with one
// generated with options; false with *error.
bool initDemo(KornstatStore &store, const DemoData::PopulationOptions &options, QString *error);

} // namespace DemoSeed
