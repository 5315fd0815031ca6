#include "invoice/SalesListView.h"
#include "output/GenerateInvoiceFile.h"
#include "output/SalesListBuilder.h"
#include "support/SmallDisk.h"
#include "support/QtPrinters.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

using namespace qelvano;
using namespace qelvano::testing;
using namespace Qt::StringLiterals;
using Kind = ScriptedInteraction::Kind;

namespace {

struct CountingView : SalesListView {
    int outputPathChanges = 0;
    void OutputPathChanged() override { ++outputPathChanges; }
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray WorkedExampleBytes()
{
    return ReadAll(QStringLiteral(QELVANO_FIXTURES_DIR "/output/worked-example.xml"));
}

class GenerateInvoiceFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedInteraction ui;
    CountingView view;

    QString Path(const QString& name) const { return dir.filePath(name); }
    GenerateOutcome Run(SalesList& list) { return GenerateInvoiceFile(list, u"/write/folder/"_s, ui, view); }
};

} // namespace

TEST_F(GenerateInvoiceFileTest, WritesTheFileAndTellsWhereItIs)
{
    SalesList list = WorkedExample();
    const QString target = Path(u"清单.xml"_s);
    ui.files.push_back(target);
    EXPECT_EQ(Run(list), GenerateOutcome::Written);
    EXPECT_EQ(ReadAll(target), WorkedExampleBytes());
    EXPECT_EQ(list.OutputPath, target);
    EXPECT_EQ(view.outputPathChanges, 1);
    EXPECT_EQ(ui.texts(Kind::Information),
              QStringList{target + u"\r\n文件导出成功！\r\n\r\n请在开票软件中导入该.xml文件并开具发票。"_s});
    EXPECT_EQ(ui.events.size(), 2u); // the dialog and the success box
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"清单.xml"_s});
}

TEST_F(GenerateInvoiceFileTest, ReplacesAnExistingFile)
{
    SalesList list = WorkedExample();
    const QString target = Path(u"old.xml"_s);
    WriteAll(target, QByteArray(100000, 'x'));
    ui.files.push_back(target);
    EXPECT_EQ(Run(list), GenerateOutcome::Written);
    EXPECT_EQ(ReadAll(target), WorkedExampleBytes());
}

// A name typed over the workbook the list came from would lose the sales list.
TEST_F(GenerateInvoiceFileTest, TheSalesListItselfIsNeverReplaced)
{
    SalesList list = WorkedExample();
    list.SourcePath = Path(u"清单.xls"_s);
    WriteAll(list.SourcePath, "the sales list");
    ui.files.push_back(list.SourcePath);
    EXPECT_EQ(Run(list), GenerateOutcome::WriteFailed);
    EXPECT_EQ(ReadAll(list.SourcePath), QByteArray("the sales list"));
    EXPECT_TRUE(list.OutputPath.isEmpty());
    ASSERT_EQ(ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Error)[0].contains(u"就是导入的销货清单"_s));
}

TEST_F(GenerateInvoiceFileTest, SaveDialogIsSetUpFromTheListPaths)
{
    struct Case {
        QString sourcePath;
        QString outputPath;
        QString proposedName;
        QString startFolder;
    };
    const QString existing = dir.path() + u"/"_s;
    const Case cases[] = {
        {u"/data/销货清单.xlsx"_s, QString(), u"销货清单.xml"_s, u"/write/folder/"_s},
        {u"/data/清单.2024.xls"_s, existing + u"a.xml"_s, u"清单.2024.xml"_s, existing},
        {u"/data.v2/清单"_s, u"/gone/a.xml"_s, u"清单.xml"_s, u"/write/folder/"_s},
        {u"清单.XLSX"_s, u"a.xml"_s, u"清单.xml"_s, u"/write/folder/"_s},
    };
    for (const Case& c : cases) {
        SalesList list = WorkedExample();
        list.SourcePath = c.sourcePath;
        list.OutputPath = c.outputPath;
        ScriptedInteraction cancelling;
        EXPECT_EQ(GenerateInvoiceFile(list, u"/write/folder/"_s, cancelling, view), GenerateOutcome::Cancelled);
        ASSERT_EQ(cancelling.events.size(), 1u);
        const FileDialogOptions& o = cancelling.events[0].options;
        EXPECT_EQ(cancelling.events[0].kind, Kind::SaveDialog);
        EXPECT_EQ(o.title, u"生成开票文件（xml格式）"_s);
        EXPECT_EQ(o.filter, u"XML发票文件(*.xml)|*.xml"_s);
        EXPECT_EQ(o.defaultExtension, u"xml"_s);
        EXPECT_TRUE(o.confirmOverwrite);
        EXPECT_EQ(o.proposedName, c.proposedName);
        EXPECT_EQ(o.startFolder, c.startFolder);
        EXPECT_EQ(list.OutputPath, c.outputPath) << "a cancelled dialog changes nothing";
    }
    EXPECT_EQ(view.outputPathChanges, 0);
}

TEST_F(GenerateInvoiceFileTest, NothingToWriteShowsOnlyTheErrorBox)
{
    const std::vector<LineFields> lists[] = {{}, {{}, {}}, {{{GoodsName, u"  "_s}}}};
    for (const auto& lines : lists) {
        SalesList list = MakeSalesList(lines);
        ScriptedInteraction boxes;
        boxes.files.push_back(Path(u"never.xml"_s));
        EXPECT_EQ(GenerateInvoiceFile(list, QString(), boxes, view), GenerateOutcome::NoLines);
        ASSERT_EQ(boxes.events.size(), 1u);
        EXPECT_EQ(boxes.events[0].kind, Kind::Error);
        EXPECT_EQ(boxes.events[0].text, u"请先导入按照模板格式填写的销货清单（Excel表格）！"_s);
    }
    EXPECT_FALSE(QFile::exists(Path(u"never.xml"_s)));
}

// A list that cannot become an invoice is told before any save dialog.
TEST_F(GenerateInvoiceFileTest, BuildFailuresAreToldBeforeTheSaveDialogAndLeaveTheExistingFile)
{
    const FieldValue null;
    struct Case {
        LineFields line;
        Kind box;
        QString text;
    };
    const Case cases[] = {
        {With(DeskLine(), {{TaxClassCode, null}}), Kind::Message,
         u"开票清单的第 2 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s},
        {With(DeskLine(), {{TaxRate, u"abc"_s}}), Kind::Error, u"'abc' is not a valid floating point value."_s},
        {With(DeskLine(), {{Amount, null}}), Kind::Error,
         u"Could not convert variant of type (Null) into type (String)"_s},
        {With(DeskLine(), {{TaxRate, u"-1"_s}}), Kind::Error, u"Floating point division by zero."_s},
    };
    const QString target = Path(u"kept.xml"_s);
    WriteAll(target, "earlier invoice");
    for (const Case& c : cases) {
        SalesList list = MakeSalesList({DeskLine(), c.line});
        ScriptedInteraction boxes;
        boxes.files.push_back(target);
        EXPECT_EQ(GenerateInvoiceFile(list, QString(), boxes, view), GenerateOutcome::BuildFailed);
        EXPECT_TRUE(list.OutputPath.isEmpty());
        ASSERT_EQ(boxes.events.size(), 1u);
        EXPECT_EQ(boxes.events[0].kind, c.box);
        EXPECT_EQ(boxes.events[0].text, c.text);
    }
    EXPECT_EQ(ReadAll(target), QByteArray("earlier invoice"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"kept.xml"_s});
}

TEST_F(GenerateInvoiceFileTest, AWriteThatCannotStartReportsTheSystemReason)
{
    SalesList list = WorkedExample();
    const QString target = Path(u"missing-folder/a.xml"_s);
    ui.files.push_back(target);
    EXPECT_EQ(Run(list), GenerateOutcome::WriteFailed);
    EXPECT_TRUE(list.OutputPath.isEmpty()); // shown only once a file was written
    const QStringList errors = ui.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u"无法保存文件“"_s + QDir::toNativeSeparators(target) + u"”："_s)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(u'.') || errors[0].endsWith(u'。')) << errors[0].toStdString(); // the system's reason, in its language
    EXPECT_TRUE(ui.texts(Kind::Information).isEmpty());
}

// A write that fails part-way (here the process may not write more than 2,000 bytes to a
// file, as on a full disk) leaves the earlier file whole and no temporary file behind.
TEST_F(GenerateInvoiceFileTest, AWriteThatFailsPartWayLeavesTheEarlierFileUntouched)
{
    std::vector<LineFields> lines(50, DeskLine());
    SalesList list = MakeSalesList(lines);
    const QString target = Path(u"invoice.xml"_s);
    const QByteArray earlier = WorkedExampleBytes();
    WriteAll(target, earlier);
    ui.files.push_back(target);

#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows has no per-process file size limit to make a write fail part-way";
#else
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const GenerateOutcome outcome = Run(list);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(outcome, GenerateOutcome::WriteFailed);
    EXPECT_EQ(ReadAll(target), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"invoice.xml"_s});
    EXPECT_EQ(ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Information).isEmpty());
#endif
}

// A full disk is told as such, naming the file. The test needs a small disk of its own: a
// 64 KiB tmpfs, which only a user allowed to mount can make; elsewhere it is skipped.
TEST_F(GenerateInvoiceFileTest, AFullDiskIsToldAsSuch)
{
    const SmallDisk disk(Path(u"tiny"_s));
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const QString& mountPoint = disk.path();

    SalesList list = MakeSalesList(std::vector<LineFields>(600, DeskLine()));
    const QString target = mountPoint + u"/invoice.xml"_s;
    ui.files.push_back(target);
    EXPECT_EQ(Run(list), GenerateOutcome::WriteFailed);
    const QStringList errors = ui.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u"磁盘已满，无法保存文件“"_s + QDir::toNativeSeparators(target) + u"”"_s))
        << errors[0].toStdString();
    EXPECT_TRUE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
