#pragma once
#include <QString>

namespace qelvano {

// The running executable's full path.
QString ExecutableFilePath();
// The executable's folder with its trailing separator.
QString ExeFolder();
// The executable's file name with its extension replaced by ".ini", in DataFolder() (beside
// the executable unless its folder is not writable).
QString SettingsFilePath();
// "data.dll" in DataFolder().
QString GoodsDatabasePath();
// The user's Desktop folder with a trailing separator, or empty when there is none.
QString DesktopFolder();
// Everything up to and including the last path separator; empty when there is none.
QString FolderPart(const QString& path);
// The folder part of a remembered path when that folder exists, otherwise DesktopFolder().
// This is how ReadFolder and WriteFolder are found at start-up.
QString StartFolderFor(const QString& rememberedPath);

} // namespace qelvano
