#pragma once
#include "update/SetupLauncher.h"

namespace qelvano {

// Runs the downloaded setup program on Windows; elsewhere opens it with the program the
// desktop associates with its type (the package installer for a .deb).
class DesktopSetupLauncher : public SetupLauncher {
public:
    bool Launch(const QString& setupPath) override;
};

} // namespace qelvano
