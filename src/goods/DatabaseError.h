#pragma once
#include "platform/UserError.h"

namespace qelvano {

// An SQLite failure. Thrown first with SQLite's own text; the goods database then puts a
// sentence for the user in front of it that names the catalogue file and what to do
// (CatalogueErrorText), so the message shown is Chinese with SQLite's text below it.
class DatabaseError : public UserError {
public:
    // `code` is SQLite's result code (primary or extended); 0 when the failure is the
    // program's own finding, such as a missing column.
    DatabaseError(int code, const QString& sqliteText)
        : UserError(sqliteText), code_(code), sqliteText_(sqliteText) {}
    DatabaseError(int code, const QString& sqliteText, const QString& message)
        : UserError(message), code_(code), sqliteText_(sqliteText) {}

    int code() const noexcept { return code_; }
    const QString& sqliteText() const noexcept { return sqliteText_; }

private:
    int code_;
    QString sqliteText_;
};

} // namespace qelvano
