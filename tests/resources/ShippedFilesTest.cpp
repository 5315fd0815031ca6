// A fresh build folder holds everything the program expects beside its executable.
#include "support/ExecutableName.h"
#include "platform/ShippedFiles.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(ShippedFiles, NamesAreTheOnesThePlatformExpects)
{
    EXPECT_EQ(qelvano::TemplateFileName(true), u"开票清单模板.xlsx"_qs);
    EXPECT_EQ(qelvano::TemplateFileName(false), u"开票清单模板.xls"_qs);
#ifdef Q_OS_WIN
    EXPECT_EQ(qelvano::HelpFileName(), u"Qelvano操作说明.chm"_qs);
#else
    EXPECT_EQ(qelvano::HelpFileName(), u"Qelvano操作说明.html"_qs);
#endif
    EXPECT_EQ(qelvano::GoodsDatabaseFileName(), u"data.dll"_qs);
}

TEST(ShippedFiles, TheBuildFolderHoldsEveryShippedFile)
{
    const QDir bin(QStringLiteral(QELVANO_BIN_DIR));
    for (const QString& name : qelvano::ShippedFileNames()) {
        const QFileInfo file(bin.filePath(name));
        EXPECT_TRUE(file.isFile()) << name.toStdString();
        EXPECT_GT(file.size(), 0) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(bin.filePath(qelvano::testing::ExecutableName(u"qelvano-cli"_qs))).isExecutable());
    // The help page's screenshots travel with it.
    const QDir images(QStringLiteral(QELVANO_SOURCE_DIR "/resources/help/images"));
    for (const QString& name : images.entryList({u"*.png"_qs}, QDir::Files))
        EXPECT_TRUE(bin.exists(u"images/"_qs + name)) << name.toStdString();
    // Build tools stay out of the folder that ships.
    EXPECT_FALSE(bin.exists(u"qelvano-make-goods-db"_qs));
}

} // namespace
