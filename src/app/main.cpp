#include "app/AppStyle.h"
#include "app/MainForm.h"
#include "app/QtUserInteraction.h"
#include "app/update/StartUpdateCheck.h"
#include "platform/DataFolder.h"
#include "platform/MemoryReuse.h"
#include "platform/Shell.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    qelvano::KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    // The title of the taskbar button and of the plain message boxes.
    QApplication::setApplicationName(QStringLiteral("Qelvano"));
    qelvano::ApplyApplicationStyle(app);

    qelvano::QtUserInteraction ui;
    qelvano::SystemShell shell;
    // Before the settings are read: where the program folder is not writable, the user's own
    // copies of the settings and the catalogue are made on first use.
    if (const QString problem = qelvano::PrepareDataFolder(); !problem.isEmpty())
        ui.ShowWarning(problem);
    int result = 0;
    {
        qelvano::AppEnvironment environment = qelvano::AppEnvironment::ForThisProgram();
        environment.startUpdateCheck = qelvano::StartUpdateCheck;
        qelvano::TmainForm window(ui, shell, environment);
        ui.setOwner(&window);
        window.show();
        result = app.exec();
        ui.setOwner(nullptr);
    } // destroying the window writes the settings back
    return result;
}
