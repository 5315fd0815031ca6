#pragma once
#include <QString>
#include <stdexcept>

namespace qelvano {

// An error that crosses a layer carries the text the user will see; the layer that
// shows it (a message box, stderr, a test assertion) decides how.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

} // namespace qelvano
