#pragma once
// Runs the built qelvano-cli as a user runs it and keeps what it printed.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace qelvano::testing {

struct CliRun {
    int exitCode = -1; // -1 when the program crashed
    QString out;
    QString err;
};

inline CliRun RunCli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QELVANO_BIN_DIR "/qelvano-cli"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace qelvano::testing
