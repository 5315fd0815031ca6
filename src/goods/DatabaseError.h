#pragma once
#include "platform/UserError.h"

namespace qelvano {

// An SQLite failure, with SQLite's own message for the user.
class DatabaseError : public UserError {
public:
    using UserError::UserError;
};

} // namespace qelvano
