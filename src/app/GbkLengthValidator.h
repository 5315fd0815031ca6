#pragma once
#include <QString>
#include <QValidator>

class QLineEdit;

namespace qelvano {

// The input limit of a header field, counted in bytes of GBK text (a Chinese character
// counts two). Typing or pasting past the limit keeps what fits of the new text and
// drops the rest, the way the invoicing data's own edit fields behave; shortening a text
// that is already longer (for instance one read from the settings) is always allowed.
// Some fields take only certain characters as well, applied to what is typed or pasted.
class GbkLengthValidator : public QValidator {
    Q_OBJECT
public:
    enum class Characters {
        Any,
        UpperCase,     // a to z become A to Z (taxpayer numbers are written in capitals)
        VersionNumber, // digits and one dot, as "28.0"; other characters typed are dropped
    };

    // Attaches itself to `edit` and follows its text, so it can tell typing from deleting.
    GbkLengthValidator(int maxBytes, QLineEdit* edit, Characters characters = Characters::Any);

    int maxBytes() const { return maxBytes_; }
    State validate(QString& input, int& pos) const override;

private:
    void TakeCharacters(QString& input, int& pos) const;

    int maxBytes_;
    Characters characters_;
    QString accepted_; // the field's text before the change being validated
};

} // namespace qelvano
