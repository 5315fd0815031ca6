#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/Settings.h"
#include "platform/UserError.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qelvano;
using namespace qelvano::testing;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    TempHome home;
    QString desktop = home.makeFolder(QStringLiteral("Desktop"));
    QString path = home.path() + QStringLiteral("/qelvano.ini");
    IniFile ini{path};
};

} // namespace

TEST_F(SettingsTest, FirstRunTakesEveryDefault)
{
    InvoiceHeader header;
    header.LimitIndex = 0;
    header.CodeVersion = QStringLiteral("27.0");
    const StartFolders folders = LoadSettings(ini, header);
    EXPECT_EQ(header.LimitIndex, 2);
    EXPECT_EQ(header.Reviewer, QString());
    EXPECT_EQ(header.Payee, QString());
    EXPECT_EQ(header.CodeVersion, QStringLiteral("28.0"));
    EXPECT_FALSE(header.SplitOverLimit);
    EXPECT_EQ(header.MaxLinesPerInvoice, 0);
    EXPECT_EQ(folders.ReadFolder, desktop);
    EXPECT_EQ(folders.WriteFolder, desktop);
}

TEST_F(SettingsTest, StoredValuesAreReadIntoTheHeaderAndTheStartFolders)
{
    const QString workbooks = home.makeFolder(QStringLiteral("清单"));
    WriteFile(path, EncodeGbk(QStringLiteral("[Files]\r\nRead=%1销货清单.xlsx\r\nWrite=%2gone/a.xml\r\n"
                                             "[FPSetup]\r\nKPXE=0x1\r\nFHR=李四\r\nSHR=王五\r\nSPBMBBH=33.0\r\n")
                                  .arg(workbooks, home.path() + u'/')));
    InvoiceHeader header;
    const StartFolders folders = LoadSettings(ini, header);
    EXPECT_EQ(folders.ReadFolder, workbooks);
    EXPECT_EQ(folders.WriteFolder, desktop); // the remembered folder was deleted
    EXPECT_EQ(header.LimitIndex, 1);
    EXPECT_EQ(header.Reviewer, QString::fromUtf16(u"李四"));
    EXPECT_EQ(header.Payee, QString::fromUtf16(u"王五"));
    EXPECT_EQ(header.CodeVersion, QStringLiteral("33.0"));
    EXPECT_EQ(header.BuyerName, QString());

    WriteFile(path, "[FPSetup]\nKPXE=four\n");
    LoadSettings(ini, header);
    EXPECT_EQ(header.LimitIndex, 2);
}

TEST_F(SettingsTest, SavingWritesTheKeysUnderTheirConditions)
{
    WriteFile(path, "[Files]\nRead=/earlier/a.xls\nWrite=/earlier/b.xml\nKeep=1\n");
    SalesList list;
    list.SourcePath = QStringLiteral(" \t"); // blank: the earlier path stays
    list.Header.BuyerName = QStringLiteral("购方");
    list.Header.LimitIndex = 4;
    list.Header.Reviewer = QString();
    list.Header.Payee = QStringLiteral("王五");
    list.Header.CodeVersion = QString();
    SaveSettings(ini, list);
    EXPECT_EQ(ReadFile(path), EncodeGbk(QStringLiteral("[Files]\nRead=/earlier/a.xls\nWrite=/earlier/b.xml\nKeep=1\n\n"
                                                       "[FPSetup]\nKPXE=4\nFHR=\nSHR=王五\nSPBMBBH=\nKPWJGS=0\nFPLX=0\nCXEZDCF=0\nMZZDHS=0\n"
                                                       "XRYHZCXX=0\n")));

    // Empty texts come back empty, not as their defaults.
    InvoiceHeader header;
    LoadSettings(ini, header);
    EXPECT_EQ(header.Reviewer, QString());
    EXPECT_EQ(header.CodeVersion, QString());
    EXPECT_EQ(header.LimitIndex, 4);

    list.SourcePath = QStringLiteral(" /new/清单.xlsx");
    list.OutputPath = QStringLiteral("/new/发票.xml");
    SaveSettings(ini, list);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Files"), QStringLiteral("Write"), QString()), QStringLiteral("/new/发票.xml"));
    EXPECT_TRUE(ReadFile(path).contains(EncodeGbk(QStringLiteral("Read= /new/清单.xlsx\n")))) << "written untrimmed";
}

TEST_F(SettingsTest, UnwritableSettingsFileIsAnErrorNamingIt)
{
    IniFile unwritable(home.path() + QStringLiteral("/no such folder/qelvano.ini"));
    SalesList list;
    try {
        SaveSettings(unwritable, list);
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + unwritable.FileName());
    }
}

TEST_F(SettingsTest, SplitChoiceIsSavedAndRestored)
{
    struct Case {
        bool split;
        int maxLines;
        const char* stored; // what the file holds instead, when not what was saved
        bool splitRead;
        int maxLinesRead;
    };
    const Case cases[] = {
        {true, 50, nullptr, true, 50},
        {false, 0, nullptr, false, 0},
        {false, 0, "[FPSetup]\nCXEZDCF=2\nMZZDHS=-5\n", true, 0},
        {false, 0, "[FPSetup]\nCXEZDCF=yes\nMZZDHS=1000000\n", false, kMaxLinesPerInvoiceSetting},
    };
    for (const Case& c : cases) {
        SalesList list;
        list.Header.SplitOverLimit = c.split;
        list.Header.MaxLinesPerInvoice = c.maxLines;
        SaveSettings(ini, list);
        if (c.stored)
            WriteFile(path, c.stored);
        InvoiceHeader header;
        LoadSettings(ini, header);
        EXPECT_EQ(header.SplitOverLimit, c.splitRead) << (c.stored ? c.stored : "saved");
        EXPECT_EQ(header.MaxLinesPerInvoice, c.maxLinesRead) << (c.stored ? c.stored : "saved");
    }
}

TEST_F(SettingsTest, PolicyColumnsChoiceIsSavedAndRestoredOffByDefault)
{
    InvoiceHeader header;
    LoadSettings(ini, header);
    EXPECT_FALSE(header.WritePolicyColumns);
    for (const bool on : {true, false}) {
        SalesList list;
        list.Header.WritePolicyColumns = on;
        SaveSettings(ini, list);
        InvoiceHeader read;
        LoadSettings(ini, read);
        EXPECT_EQ(read.WritePolicyColumns, on);
    }
    WriteFile(path, "[FPSetup]\nXRYHZCXX=yes\n");
    LoadSettings(ini, header);
    EXPECT_FALSE(header.WritePolicyColumns);
}

TEST_F(SettingsTest, FileFormatAndInvoiceTypeAreSavedAndRestored)
{
    struct Case {
        InvoiceFileFormat format;
        DigitalInvoiceType type;
        const char* stored; // what the file holds instead, when not what was saved
        InvoiceFileFormat formatRead;
        DigitalInvoiceType typeRead;
    };
    const Case cases[] = {
        {InvoiceFileFormat::DigitalWorkbook, DigitalInvoiceType::Special, nullptr, InvoiceFileFormat::DigitalWorkbook,
         DigitalInvoiceType::Special},
        {InvoiceFileFormat::GoldenTaxXml, DigitalInvoiceType::Ordinary, nullptr, InvoiceFileFormat::GoldenTaxXml,
         DigitalInvoiceType::Ordinary},
        {InvoiceFileFormat::GoldenTaxXml, DigitalInvoiceType::Ordinary, "[FPSetup]\nKPWJGS=2\nFPLX=x\n",
         InvoiceFileFormat::GoldenTaxXml, DigitalInvoiceType::Ordinary},
        {InvoiceFileFormat::GoldenTaxXml, DigitalInvoiceType::Ordinary, "[FPSetup]\n", InvoiceFileFormat::GoldenTaxXml,
         DigitalInvoiceType::Ordinary},
    };
    for (const Case& c : cases) {
        SalesList list;
        list.Header.FileFormat = c.format;
        list.Header.InvoiceType = c.type;
        SaveSettings(ini, list);
        if (c.stored)
            WriteFile(path, c.stored);
        InvoiceHeader header;
        LoadSettings(ini, header);
        EXPECT_EQ(header.FileFormat, c.formatRead) << (c.stored ? c.stored : "saved");
        EXPECT_EQ(header.InvoiceType, c.typeRead) << (c.stored ? c.stored : "saved");
    }
}

// The window's size is kept in a section of its own: the other keys keep their bytes, and a
// size from a hand-edited file is brought within the minimum and the largest side.
TEST_F(SettingsTest, WindowPlacementIsKeptApartAndWithinBounds)
{
    const QByteArray before = "[Files]\r\nRead=/a.xls\r\n[FPSetup]\r\nKPXE=1\r\n";
    WriteFile(path, before);
    const WindowPlacement fresh = LoadWindowPlacement(ini, 920, 663);
    EXPECT_EQ(fresh.Width, 920);
    EXPECT_EQ(fresh.Height, 663);
    EXPECT_FALSE(fresh.Maximized);

    SaveWindowPlacement(ini, {1280, 900, true});
    EXPECT_TRUE(ReadFile(path).startsWith(before));
    const WindowPlacement saved = LoadWindowPlacement(ini, 920, 663);
    EXPECT_EQ(saved.Width, 1280);
    EXPECT_EQ(saved.Height, 900);
    EXPECT_TRUE(saved.Maximized);

    const struct {
        const char* width;
        const char* height;
        int expectWidth, expectHeight;
    } odd[] = {{"100", "-5", 920, 663}, {"wide", "", 920, 663}, {"99999999", "0x7fffffff", kMaxWindowSide,
                                                                 kMaxWindowSide}};
    for (const auto& o : odd) {
        ini.WriteString(QStringLiteral("Window"), QStringLiteral("Width"), QString::fromLatin1(o.width));
        ini.WriteString(QStringLiteral("Window"), QStringLiteral("Height"), QString::fromLatin1(o.height));
        const WindowPlacement read = LoadWindowPlacement(ini, 920, 663);
        EXPECT_EQ(read.Width, o.expectWidth) << o.width;
        EXPECT_EQ(read.Height, o.expectHeight) << o.height;
    }
}
