#pragma once

// The general utilities: everything the programs share that keeps no state.
#include "ZephCrashUtils.h"
#include "ZephKeyUtils.h"
#include "ZephNumberUtils.h"
#include "ZephShellUtils.h"
#include "ZephTextUtils.h"

#include <QColor>
#include <QString>

// The table name of a farm-record history section by its content code;
// empty for a code that names no section.
QString SectionNameByContentCode(int Code);

// The background of the system's own windows (PDF viewer, reconcile dialogs):
// red $F7, green $FA, blue $FF.
QColor StandardFormColor();
