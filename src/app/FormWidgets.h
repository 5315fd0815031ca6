#pragma once
#include "app/GbkLengthValidator.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStyle>

class QAbstractButton;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qelvano {

// The widgets of the main window are made the same way in every part of it.

// Height of the one-line fields of the header strip.
inline constexpr int kFieldHeight = 21;

// A button with a small picture and a hint, placed at `geometry` in `parent`.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& hint, QStyle::StandardPixmap picture,
                        const QRect& geometry);
// A labelled one-line field in `group`; `maxBytes` above 0 limits it in GBK bytes.
QLineEdit* MakeField(QWidget* group, const QString& label, QPoint labelAt, QRect geometry, int maxBytes,
                     GbkLengthValidator::Characters characters = GbkLengthValidator::Characters::Any);
// A framed group with its caption centred.
QGroupBox* MakeGroup(const QString& caption, QWidget* parent);
// Sets a text longer than the field's limit (for instance one read from the settings).
void SetTextBeyondLimit(QLineEdit* field, const QString& text);
// Return or Enter on the focused button presses it, as Space does. (Qt leaves this to
// dialogs' default buttons, which would also take a Return meant for a table.)
void PressOnEnter(QAbstractButton* button);

} // namespace qelvano
