#include "app/FormWidgets.h"

#include "app/GbkLengthValidator.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qelvano {
namespace {

class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        if (button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& hint, QStyle::StandardPixmap picture,
                        const QRect& geometry)
{
    auto* button = new QPushButton(parent->style()->standardIcon(picture), caption, parent);
    button->setToolTip(hint);
    button->setGeometry(geometry);
    button->setIconSize(QSize(16, 16));
    return button;
}

QLineEdit* MakeField(QWidget* group, const QString& label, QPoint labelAt, QRect geometry, int maxBytes,
                     GbkLengthValidator::Characters characters)
{
    auto* caption = new QLabel(label, group);
    caption->move(labelAt);
    caption->adjustSize();
    auto* field = new QLineEdit(group);
    field->setGeometry(geometry);
    if (maxBytes > 0)
        new GbkLengthValidator(maxBytes, field, characters);
    return field;
}

QGroupBox* MakeGroup(const QString& caption, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    group->setAlignment(Qt::AlignHCenter);
    return group;
}

void PressOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterPressesButton(button));
}

void SetTextBeyondLimit(QLineEdit* field, const QString& text)
{
    const QValidator* limit = field->validator();
    field->setValidator(nullptr);
    field->setText(text);
    field->setValidator(limit);
}

} // namespace qelvano
