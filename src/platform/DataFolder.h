#pragma once
// Where the program keeps what it writes: the settings file and the goods catalogue
// "data.dll". Beside the executable when its folder is writable (a portable copy, a build
// folder); otherwise, as in Program Files or a system-wide package, in the user's own data
// folder, where the catalogue starts as a copy of the one shipped beside the executable.
#include <QString>

namespace qelvano {

// The user's data folder for the program, with its trailing separator: "%APPDATA%\Qelvano\"
// on Windows, "$XDG_DATA_HOME/qelvano/" (~/.local/share/qelvano/) elsewhere.
QString UserDataFolder();

// Whether a file can be created in folder (tried, not judged from permission bits, which do
// not tell on Windows).
bool FolderIsWritable(const QString& folder);

// exeFolder when it is writable, otherwise userFolder.
QString ChooseDataFolder(const QString& exeFolder, const QString& userFolder);

// The data folder of this run (decided once), with its trailing separator.
QString DataFolder();

// Makes dataFolder ready when it is not exeFolder: creates it, and copies the goods database
// (fileName, e.g. "data.dll") and the settings file (settingsName) from exeFolder when the
// data folder has none yet. The database is copied through a temporary file and renamed, so
// an interrupted copy never leaves half a catalogue. Returns an error text for the user, or
// an empty string.
QString PrepareDataFolder(const QString& exeFolder, const QString& dataFolder, const QString& databaseName,
                          const QString& settingsName);
// The same for this program: its DataFolder(), "data.dll" and its settings file.
QString PrepareDataFolder();

} // namespace qelvano
