#pragma once

#include "ProcessLauncher.h"

// The launcher of the GUI programs: starts programs as SystemProcessLauncher
// does and opens documents and addresses with the desktop's handler for
// them (QDesktopServices). The program installs it for its run with a
// ProcessLauncherScope.
class DesktopProcessLauncher final : public SystemProcessLauncher
{
public:
    bool openDocument(const QString &pathOrUrl) override;
};
