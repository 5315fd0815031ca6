#pragma once
#include <QString>

namespace qelvano {

// What the user reads when the goods catalogue fails: a Chinese sentence that names the
// catalogue file and says what to do, then SQLite's own text on the next line, for whoever
// helps them. `code` is SQLite's result code (extended codes are reduced to their primary
// code); `path` the catalogue file as the program opened it.
QString CatalogueErrorText(int code, const QString& sqliteText, const QString& path);

} // namespace qelvano
