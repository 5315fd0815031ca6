#include "app/GbkLengthValidator.h"

#include "platform/Gbk.h"

#include <QLineEdit>

namespace qelvano {

GbkLengthValidator::GbkLengthValidator(int maxBytes, QLineEdit* edit)
    : QValidator(edit), maxBytes_(maxBytes), accepted_(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
    edit->setValidator(this);
}

QValidator::State GbkLengthValidator::validate(QString& input, int& pos) const
{
    if (GbkLength(input) <= maxBytes_)
        return Acceptable;
    // The new characters stand just before the cursor; drop them from their end, keeping
    // the first ones, until the text fits. Never remove more than was added.
    qsizetype added = input.size() - accepted_.size();
    while (added > 0 && pos > 0 && GbkLength(input) > maxBytes_) {
        qsizetype width = 1;
        if (pos >= 2 && input[pos - 1].isLowSurrogate() && input[pos - 2].isHighSurrogate())
            width = 2;
        input.remove(pos - width, width);
        pos -= int(width);
        added -= width;
    }
    return Acceptable;
}

} // namespace qelvano
