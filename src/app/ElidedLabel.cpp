#include "app/ElidedLabel.h"

#include <QPainter>

namespace qelvano {

ElidedLabel::ElidedLabel(QWidget* parent) : QFrame(parent) {}

void ElidedLabel::setText(const QString& text)
{
    text_ = text;
    setToolTip(text);
    update();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text_, Qt::ElideMiddle, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, shownText());
}

} // namespace qelvano
