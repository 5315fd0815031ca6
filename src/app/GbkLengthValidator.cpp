#include "app/GbkLengthValidator.h"

#include "platform/Gbk.h"

#include <QLineEdit>

namespace qelvano {

GbkLengthValidator::GbkLengthValidator(int maxBytes, QLineEdit* edit, Characters characters)
    : QValidator(edit), maxBytes_(maxBytes), characters_(characters), accepted_(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
    edit->setValidator(this);
}

void GbkLengthValidator::TakeCharacters(QString& input, int& pos) const
{
    if (characters_ == Characters::UpperCase) {
        for (QChar& c : input)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - u'a' + u'A');
        return;
    }
    if (characters_ != Characters::VersionNumber)
        return;
    // The new text is what lies between the part kept at the front and the part kept at the
    // end of the text before; only it is filtered, so a text read from the settings can
    // still be shortened as it is.
    qsizetype front = 0;
    while (front < input.size() && front < accepted_.size() && input[front] == accepted_[front])
        ++front;
    qsizetype back = 0;
    while (back < input.size() - front && back < accepted_.size() - front &&
           input[input.size() - 1 - back] == accepted_[accepted_.size() - 1 - back])
        ++back;
    const qsizetype end = input.size() - back;
    bool hasDot = input.left(front).contains(u'.') || input.right(back).contains(u'.');
    QString taken;
    for (qsizetype i = front; i < end; ++i) {
        const QChar c = input[i];
        if (c.isDigit() && c.unicode() < 128) {
            taken += c;
        } else if (c == u'.' && !hasDot) {
            taken += c;
            hasDot = true;
        }
    }
    if (taken.size() == end - front)
        return;
    input = input.left(front) + taken + input.right(back);
    if (pos >= end)
        pos -= int(end - front - taken.size());
    else if (pos > front)
        pos = int(front + taken.size());
}

QValidator::State GbkLengthValidator::validate(QString& input, int& pos) const
{
    TakeCharacters(input, pos);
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
