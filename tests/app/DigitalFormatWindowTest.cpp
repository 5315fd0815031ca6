// The file format choice of the window: the XML file by default, the digital platform's
// batch-import workbook with its invoice type and serial, kept in the settings.
#include "WindowFixture.h"

#include "app/FindingsDialog.h"
#include "platform/IniFile.h"
#include "platform/ShippedFiles.h"
#include "sheet/Workbook.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

using Kind = ScriptedInteraction::Kind;

class DigitalFormatWindowTest : public WindowTest {
protected:
    DigitalFormatWindowTest()
    {
        QFile::copy(QStringLiteral(QELVANO_SOURCE_DIR "/resources/templates/") + DigitalTemplateFileName(),
                    exeFolder + DigitalTemplateFileName());
        workbook = home.makeFolder(u"清单"_s) + u"数电清单.xlsx"_s;
        QFile::copy(QStringLiteral(QELVANO_FIXTURES_DIR "/invoice/digital.xlsx"), workbook);
    }
    void import(TmainForm& w)
    {
        ui.files = {workbook};
        ui.answers = {true};
        w.Btn_import->click();
    }
    static bool IsDefaultSerial(const QString& serial)
    {
        return QRegularExpression(u"^QV\\d{14}$"_s).match(serial).hasMatch();
    }
    QString workbook;
};

TEST_F(DigitalFormatWindowTest, TheChoiceShowsItsFieldsAndIsKeptInTheSettings)
{
    TmainForm& w = openWindow();
    EXPECT_EQ(w.Combo_KPWJGS->currentText(), u"金税盘（XML）"_s);
    EXPECT_EQ(w.Combo_KPWJGS->count(), 2);
    EXPECT_TRUE(w.Combo_FPLX->isHidden());
    EXPECT_TRUE(w.Edit_FPLSH->isHidden());
    EXPECT_TRUE(IsDefaultSerial(w.Edit_FPLSH->text())) << w.Edit_FPLSH->text().toStdString();

    w.Combo_KPWJGS->setCurrentText(u"数电票批量导入（Excel）"_s);
    EXPECT_FALSE(w.Combo_FPLX->isHidden());
    EXPECT_FALSE(w.Edit_FPLSH->isHidden());
    EXPECT_EQ(w.Combo_FPLX->currentText(), u"普通发票"_s);
    w.Combo_FPLX->setCurrentText(u"增值税专用发票"_s);
    EXPECT_EQ(w.salesList().Header.FileFormat, InvoiceFileFormat::DigitalWorkbook);
    EXPECT_EQ(w.salesList().Header.InvoiceType, DigitalInvoiceType::Special);
    EXPECT_EQ(w.Edit_FPLSH->maxLength(), 20);
    closeWindow();

    const IniFile settings(environment.settingsFile);
    EXPECT_EQ(settings.ReadInteger(u"FPSetup"_s, u"KPWJGS"_s, -1), 1);
    EXPECT_EQ(settings.ReadInteger(u"FPSetup"_s, u"FPLX"_s, -1), 1);
    TmainForm& again = openWindow();
    EXPECT_EQ(again.Combo_KPWJGS->currentIndex(), 1);
    EXPECT_EQ(again.Combo_FPLX->currentIndex(), 1);
    EXPECT_FALSE(again.Edit_FPLSH->isHidden());
    EXPECT_EQ(again.salesList().Header.FileFormat, InvoiceFileFormat::DigitalWorkbook);
}

TEST_F(DigitalFormatWindowTest, GenerateSavesTheWorkbookAndANewListGetsANewSerial)
{
    TmainForm& w = openWindow();
    w.Combo_KPWJGS->setCurrentIndex(1);
    w.Edit_FPLSH->setText(u"旧流水号"_s);
    import(w);
    EXPECT_TRUE(IsDefaultSerial(w.Edit_FPLSH->text())) << "renewed by the import";
    w.Edit_FPLSH->clear();
    TypeText(w.Edit_FPLSH, u"QV-WINDOW-1"_s);
    w.Edit_GFMC->setText(u"甲公司"_s);

    const QString target = desktop + u"数电票.xlsx"_s;
    ui.events.clear();
    ui.files = {target};
    w.Btn_Output->click();
    ASSERT_FALSE(ui.events.empty());
    const auto& dialog = ui.events.front();
    EXPECT_EQ(dialog.kind, Kind::SaveDialog);
    EXPECT_EQ(dialog.options.proposedName, u"数电清单-数电票.xlsx"_s);
    EXPECT_EQ(dialog.options.filter, u"Excel工作簿(*.xlsx)|*.xlsx"_s);
    ASSERT_EQ(ui.texts(Kind::Information).size(), 1) << ui.texts(Kind::Error).join(u'\n').toStdString();
    EXPECT_EQ(w.Edit_XMLFilename->text(), target);

    const auto written = sheet::Workbook::Load(target);
    for (int i = 0; i < written->worksheetCount(); ++i) {
        const sheet::Worksheet& s = written->worksheet(i);
        if (s.name() == u"1-发票基本信息") {
            EXPECT_EQ(s.cell(0, 3).text, u"QV-WINDOW-1"_s);
            EXPECT_EQ(s.cell(5, 3).text, u"甲公司"_s);
        }
        if (s.name() == u"2-发票明细信息") {
            EXPECT_EQ(s.cell(1, 3).text, u"办公桌"_s);
            EXPECT_EQ(s.cell(9, 3).text, u"13.00"_s) << "the discount line folded";
        }
    }
}

TEST_F(DigitalFormatWindowTest, TheCheckAddsThePlatformsRules)
{
    TmainForm& w = openWindow();
    w.Combo_KPWJGS->setCurrentIndex(1);
    w.Combo_FPLX->setCurrentIndex(1); // special, and no tax number
    w.Edit_GFMC->setText(u"甲公司"_s);
    w.Edit_GFSH->clear();
    import(w);
    w.btn_Check->click();
    ASSERT_NE(w.findingsDialog(), nullptr);
    QTableWidget* table = w.findingsDialog()->table();
    bool found = false;
    for (int r = 0; r < table->rowCount(); ++r)
        found = found || table->item(r, 3)->text() == u"开具增值税专用发票必须填写购方纳税人识别号"_s;
    EXPECT_TRUE(found);

    // The same list as an XML file has no such rule.
    w.Combo_KPWJGS->setCurrentIndex(0);
    w.btn_Check->click();
    for (int r = 0; r < table->rowCount(); ++r)
        EXPECT_NE(table->item(r, 3)->text(), u"开具增值税专用发票必须填写购方纳税人识别号"_s);
}

} // namespace
} // namespace qelvano::testing
