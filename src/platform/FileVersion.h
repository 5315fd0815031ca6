#pragma once
#include <QString>

namespace qelvano {

// The file's version text "a.b.c.d" from its version record; empty when the file has
// none; "-1" when reading it fails.
QString FileVersionText(const QString& path);

} // namespace qelvano
