#pragma once
#include <QString>

namespace qelvano {

// Starts a downloaded setup program: run it on Windows, open it with the program the system
// associates with its type elsewhere (a .deb opens in the package installer).
class SetupLauncher {
public:
    virtual ~SetupLauncher() = default;
    // False when it could not be started.
    virtual bool Launch(const QString& setupPath) = 0;
};

} // namespace qelvano
