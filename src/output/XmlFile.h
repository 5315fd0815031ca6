#pragma once
#include <QString>

#include <functional>

class QIODevice;

namespace qelvano {

// What the writer of a file's content made of it.
enum class ContentWrite {
    Complete,      // all of it was written
    DeviceRefused, // the file refused a write
    Discard,       // the content turned out not to be worth saving
};

// Lets `write` fill a temporary file in the target's folder and renames it over the target
// only when all of it was written and flushed to disk, so a failed or interrupted save
// leaves an earlier file at `path` as it was. Returns false, with the temporary file
// removed, when `write` discards its content. Throws UserError with the system's reason
// when the file cannot be opened, written or put in place.
bool SaveFileSafely(const QString& path, const std::function<ContentWrite(QIODevice&)>& write);

} // namespace qelvano
