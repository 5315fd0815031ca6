#include "app/AppStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// "宋体" first; where the machine lacks it, the first Chinese font it has.
QStringList WindowFontFamilies()
{
    static const QStringList preferred = {u"宋体"_s, u"SimSun"_s, u"NSimSun"_s, u"Noto Sans CJK SC"_s,
                                          u"Noto Serif CJK SC"_s, u"Source Han Sans SC"_s,
                                          u"WenQuanYi Micro Hei"_s, u"WenQuanYi Zen Hei"_s, u"AR PL UMing CN"_s};
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    for (const QString& family : preferred)
        if (installed.contains(family, Qt::CaseInsensitive))
            families << family;
    if (families.isEmpty()) {
        for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
            families << family;
    }
    return families;
}

QFont WindowFont()
{
    QFont font;
    const QStringList families = WindowFontFamilies();
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPixelSize(12);
    return font;
}

} // namespace

QString ResolvedWindowFontFamily()
{
    return QFontInfo(WindowFont()).family();
}

void ApplyApplicationStyle(QApplication& app)
{
    // Qt's own texts (dialog buttons, file dialogs, the overwrite question) in Chinese.
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(u":/qelvano/translations/qtbase_zh_CN.qm"_s))
        QCoreApplication::installTranslator(qtTexts);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    if (QStyle* fusion = QStyleFactory::create(u"Fusion"_s))
        QApplication::setStyle(fusion);
    QPalette blue = QApplication::palette();
    blue.setColor(QPalette::Window, QColor(0xdf, 0xe8, 0xf6));
    blue.setColor(QPalette::Button, QColor(0xd5, 0xe3, 0xf7));
    blue.setColor(QPalette::Highlight, QColor(0x31, 0x6a, 0xc5));
    blue.setColor(QPalette::AlternateBase, QColor(0xf0, 0xf5, 0xfc));
    QApplication::setPalette(blue);
    QApplication::setFont(WindowFont());
    QApplication::setWindowIcon(QIcon(u":/qelvano/qelvano.svg"_s));
}

} // namespace qelvano
