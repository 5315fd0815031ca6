#pragma once
#include <QString>

class QWidget;

namespace qelvano {

class UserInteraction;

// Starts the one update check of a run (start-up step of the main window) and returns at
// once; the check goes on by itself and asks through `ui` only when a newer version is
// published. Errors in starting it are swallowed. The check belongs to `window`, and `ui`
// must live as long as the window. When the setup program of a newer version has been
// started on Windows, the window is closed so the setup can replace the program's files.
void StartUpdateCheck(QWidget* window, UserInteraction& ui, const QString& currentVersion);

} // namespace qelvano
