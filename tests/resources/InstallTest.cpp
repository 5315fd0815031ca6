// `cmake --install` makes a program folder that runs where it lies and never replaces the
// user's goods catalogue when installed again.
#include "SqliteFile.h"
#include "platform/ShippedFiles.h"
#include "support/QtPrinters.h"
#include "update/UpdateAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qelvano::testing::SqliteFile;

namespace {

// Runs a program to its end; its exit code, or -1 when it did not end normally in time.
int RunProgram(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    const QString text = QString::fromUtf8(process.readAll());
    if (output)
        *output = text;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int Install(const QString& prefix, QString* output)
{
    return RunProgram(QStringLiteral(QELVANO_CMAKE_COMMAND),
               {u"--install"_qs, QStringLiteral(QELVANO_BUILD_DIR), u"--prefix"_qs, prefix}, output);
}

TEST(InstalledFolder, HoldsEverythingRunsAndKeepsTheCatalogue)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows: the program folder is made by the setup program, checked by scripts/windows/check-setup.sh";
#endif
    QTemporaryDir root;
    // A folder name with blanks and Chinese characters, as users pick them.
    const QString prefix = root.filePath(u"我的 程序/Qelvano"_qs);
    QString output;
    ASSERT_EQ(Install(prefix, &output), 0) << output.toStdString();

    const QDir folder(prefix);
    for (const QString& name : qelvano::ShippedFileNames())
        EXPECT_TRUE(QFileInfo(folder.filePath(name)).isFile()) << name.toStdString();
    const QString cli = folder.filePath(u"qelvano-cli"_qs);
    ASSERT_TRUE(QFileInfo(cli).isExecutable());
    EXPECT_FALSE(folder.exists(u"qelvano-make-goods-db"_qs));

    // The installed command-line program runs from there.
    ASSERT_EQ(RunProgram(cli, {u"--version"_qs}, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.startsWith(u"qelvano-cli "_qs)) << output.toStdString();

    // So does the desktop program: it starts and stays up until it is ended. A build with an
    // update address would contact that server at start-up, so it is not started there.
    const QString gui = folder.filePath(u"qelvano"_qs);
    if (QFileInfo(gui).isExecutable() && QStringLiteral(QELVANO_UPDATE_INFO_URL).isEmpty()) {
        QProcess program;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        program.setProcessEnvironment(env);
        program.start(gui, {});
        ASSERT_TRUE(program.waitForStarted(10000));
        EXPECT_FALSE(program.waitForFinished(1500)) << "the desktop program ended at start-up: "
                                                     << program.readAllStandardError().toStdString();
        program.kill();
        program.waitForFinished(10000);
    }

    // A second installation over the first keeps the goods the user imported.
    {
        SqliteFile db(folder.filePath(u"data.dll"_qs), false);
        db.Exec(u"insert into qyspbm(BM,MC,SL) values('001','钢笔','0.13')"_qs);
    }
    ASSERT_EQ(Install(prefix, &output), 0) << output.toStdString();
    SqliteFile db(folder.filePath(u"data.dll"_qs));
    EXPECT_EQ(db.Value(u"select MC from qyspbm where BM='001'"_qs), u"钢笔"_qs);
    EXPECT_EQ(db.Value(u"select count(*) from ssflbm"_qs), u"4236"_qs);
}

} // namespace
