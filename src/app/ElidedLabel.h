#pragma once
#include <QFrame>
#include <QString>

namespace qelvano {

// A status bar panel whose text is centred and, when too long, shortened in the middle.
class ElidedLabel : public QFrame {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // What the panel shows at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace qelvano
