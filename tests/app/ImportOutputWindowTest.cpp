// The main path through the window: "导入销货清单" fills the grid, the totals and the
// captions; "生成开票文件" starts where it should and proposes the workbook's name; the
// paths are remembered at exit.
#include "WindowFixture.h"

#include "app/GridSortProxy.h"
#include "app/GridTableModel.h"
#include "app/GridView.h"
#include "invoice/ImportSalesList.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QComboBox>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

using Kind = ScriptedInteraction::Kind;

class ImportOutputWindowTest : public WindowTest {
protected:
    ImportOutputWindowTest()
    {
        workbooks = home.makeFolder(u"清单"_s);
        workbook = workbooks + u"办公用品.xlsx"_s;
        QFile::copy(QStringLiteral(QELVANO_FIXTURES_DIR "/app/sample.xlsx"), workbook);
    }
    // Codes in the catalogue for the sample's lines that have none, so that after "自动赋码"
    // the invoice can be written.
    void CatalogueTheSampleLinesWithoutCode()
    {
        std::vector<GoodsRecord> goods;
        for (const char16_t* name : {u"文件柜", u"A4复印纸", u"笔记本电脑", u"硒鼓", u"会议桌", u"档案盒"})
            goods.push_back(Goods({u"G"_s, QString::fromUtf16(name), {}, {}, u"0.13"_s, {}, {}, {}, {}, {}, {},
                                   u"1060201990000000000"_s}));
        InsertGoods(environment.databasePath, "qyspbm", goods);
    }
    // Clicks "导入销货清单" and answers the tax question.
    void import(TmainForm& w, bool taxIncluded)
    {
        ui.files = {workbook};
        ui.answers = {taxIncluded};
        w.Btn_import->click();
    }
    QStringList shownColumn(TmainForm& w, int column)
    {
        QStringList texts;
        QAbstractItemModel* shown = w.salesGrid()->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            texts << shown->index(r, column).data().toString();
        return texts;
    }
    QString workbooks, workbook;
};

TEST_F(ImportOutputWindowTest, AnImportShowsLinesTotalsAndCaptions)
{
    TmainForm& w = openWindow();
    w.gridLevels->setCurrentIndex(TmainForm::kCatalogueLevel);
    import(w, false);

    const FileDialogOptions& open = ui.events.at(0).options;
    EXPECT_EQ(open.title, u"导入开票销货清单（Excel表格）"_s);
    EXPECT_EQ(open.startFolder, desktop);
    ASSERT_EQ(ui.texts(Kind::Information).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Information)[0].startsWith(u"本开票清单合计数"_s));
    EXPECT_TRUE(ui.texts(Kind::Warning).isEmpty());

    EXPECT_EQ(w.edReadFilename->text(), workbook);
    EXPECT_EQ(w.Edit_XMLFilename->text(), QString());
    EXPECT_EQ(w.Edit_JeHJ->text(), u"47509.53"_s);
    EXPECT_EQ(w.Edit_JeBhsHJ->text(), u"42081.00"_s);
    EXPECT_EQ(w.Edit_SeHJ->text(), u"5428.53"_s);
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kSalesLevel);

    QAbstractItemModel* shown = w.salesGrid()->model();
    EXPECT_EQ(shown->rowCount(), 12);
    EXPECT_EQ(shown->headerData(5, Qt::Horizontal).toString(), u"单价(不含税)"_s);
    EXPECT_EQ(shown->headerData(6, Qt::Horizontal).toString(), u"金额(不含税)"_s);
    EXPECT_EQ(shownColumn(w, LineNo).mid(0, 3), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(shownColumn(w, Amount).mid(0, 2), (QStringList{u"4520.00"_s, u"3616.00"_s}));
    EXPECT_EQ(shown->index(0, Amount).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(shownColumn(w, TaxRate)[8], u"0.06"_s);
    const QFontMetrics metrics = w.salesGrid()->fontMetrics();
    EXPECT_GE(w.salesGrid()->columnWidth(GoodsName), metrics.horizontalAdvance(u"投影仪安装服务"_s));
    EXPECT_GE(w.salesGrid()->columnWidth(SpecModel), metrics.horizontalAdvance(u"14英寸 16G/512G"_s));

    // A second import answered Yes switches the captions back.
    import(w, true);
    EXPECT_EQ(shown->headerData(6, Qt::Horizontal).toString(), u"金额(含税)"_s);
    EXPECT_EQ(w.Edit_JeHJ->text(), u"42081.00"_s);
    EXPECT_EQ(w.Edit_SeHJ->text(), u"4806.11"_s);
}

TEST_F(ImportOutputWindowTest, ACancelledOpenDialogChangesNothing)
{
    TmainForm& w = openWindow();
    import(w, false);
    ui.events.clear();
    w.Btn_import->click(); // no file: cancelled
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].options.proposedName, workbook); // the last workbook preselected
    EXPECT_EQ(w.salesGrid()->model()->rowCount(), 12);
    EXPECT_EQ(w.salesGrid()->model()->headerData(5, Qt::Horizontal).toString(), u"单价(不含税)"_s);
    EXPECT_EQ(w.Edit_JeBhsHJ->text(), u"42081.00"_s);
    EXPECT_EQ(w.edReadFilename->text(), workbook);
}

TEST_F(ImportOutputWindowTest, AWorkbookThatCannotBeLoadedIsShownAndKeepsWhatWasThere)
{
    TmainForm& w = openWindow();
    import(w, false);
    const QString notABook = workbooks + u"不是表格.xlsx"_s;
    WriteFile(notABook, "商品名称,金额\n");
    ui.events.clear();
    ui.files = {notABook};
    w.Btn_import->click();
    ASSERT_EQ(ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Question).isEmpty()); // nothing read, nothing asked
    EXPECT_EQ(w.edReadFilename->text(), workbook);
    EXPECT_EQ(w.salesGrid()->model()->rowCount(), 12);
    EXPECT_EQ(w.salesGrid()->model()->headerData(6, Qt::Horizontal).toString(), u"金额(不含税)"_s);
    EXPECT_EQ(w.Edit_JeBhsHJ->text(), u"42081.00"_s);
    EXPECT_EQ(w.Edit_JeHJ->text(), u"47509.53"_s);
    EXPECT_TRUE(w.salesGrid()->updatesEnabled());
    import(w, true); // still usable
    EXPECT_EQ(w.salesGrid()->model()->rowCount(), 12);
    EXPECT_EQ(w.Edit_JeHJ->text(), u"42081.00"_s);
}

TEST_F(ImportOutputWindowTest, TheTaxQuestionComesAfterTheReadAndCanBeCancelled)
{
    TmainForm& w = openWindow();
    import(w, false);
    const QString output = home.makeFolder(u"发票"_s) + u"x.xml"_s;
    w.salesList().OutputPath = output;
    w.OutputPathChanged();
    ui.events.clear();
    ui.files = {workbooks + u"另一个.xlsx"_s};
    QFile::copy(QStringLiteral(QELVANO_FIXTURES_DIR "/invoice/basic.xlsx"), workbooks + u"另一个.xlsx"_s);
    ui.choices = {YesNoCancel::Cancel};
    w.Btn_import->click();
    ASSERT_EQ(ui.texts(Kind::Question).size(), 1);
    EXPECT_EQ(ui.events.size(), 2u); // the open dialog and the question, nothing after
    EXPECT_EQ(w.edReadFilename->text(), workbook);
    EXPECT_EQ(w.Edit_XMLFilename->text(), output);
    EXPECT_EQ(w.salesGrid()->model()->rowCount(), 12);
    EXPECT_EQ(w.salesGrid()->model()->headerData(6, Qt::Horizontal).toString(), u"金额(不含税)"_s);
    EXPECT_EQ(w.Edit_JeBhsHJ->text(), u"42081.00"_s);
    EXPECT_TRUE(w.salesGrid()->updatesEnabled());
}

TEST_F(ImportOutputWindowTest, AWorkbookWithoutGoodsLinesSaysSoAndKeepsTheList)
{
    TmainForm& w = openWindow();
    import(w, false);
    for (const char* name : {"header-only.xlsx", "empty-sheet.xlsx", "first-row-unnamed.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = workbooks + QString::fromLatin1(name);
        QFile::copy(QStringLiteral(QELVANO_FIXTURES_DIR "/invoice/") + QString::fromLatin1(name), path);
        ui.events.clear();
        ui.files = {path};
        ui.answers = {true};
        w.Btn_import->click();
        EXPECT_TRUE(ui.texts(Kind::Question).isEmpty());
        EXPECT_EQ(ui.texts(Kind::Information), QStringList{NoGoodsLinesMessage()});
        EXPECT_TRUE(NoGoodsLinesMessage().startsWith(u"清单中没有商品行"_s));
        EXPECT_EQ(w.edReadFilename->text(), workbook);
        EXPECT_EQ(w.salesGrid()->model()->rowCount(), 12);
        EXPECT_EQ(w.Edit_JeBhsHJ->text(), u"42081.00"_s);
    }
}

TEST_F(ImportOutputWindowTest, TheTotalWithoutTaxIsMarkedWhileItExceedsTheChosenLimit)
{
    TmainForm& w = openWindow();
    const auto marked = [&w] { return w.Edit_JeBhsHJ->palette().color(QPalette::Text) == QColor(Qt::red); };
    w.Combo_KPXE->setCurrentIndex(1); // 一万, and nothing imported yet
    EXPECT_FALSE(marked());
    EXPECT_TRUE(w.Edit_JeBhsHJ->toolTip().isEmpty());

    import(w, false); // 42081.00 without tax
    EXPECT_TRUE(marked());
    EXPECT_TRUE(w.Edit_JeBhsHJ->toolTip().contains(u"【一万】"_s)) << w.Edit_JeBhsHJ->toolTip().toStdString();

    w.Combo_KPXE->setCurrentIndex(2); // 十万: within it
    EXPECT_FALSE(marked());
    EXPECT_TRUE(w.Edit_JeBhsHJ->toolTip().isEmpty());
    w.Combo_KPXE->setCurrentIndex(0);
    EXPECT_EQ(marked(), w.salesList().ExceedsLimit());
    w.Combo_KPXE->setCurrentIndex(1);
    EXPECT_TRUE(marked());
}

TEST_F(ImportOutputWindowTest, AListThatCannotBecomeAFileIsToldBeforeTheSaveDialog)
{
    TmainForm& w = openWindow();
    import(w, true); // several lines have no classification code
    ui.events.clear();
    ui.files = {home.makeFolder(u"发票"_s) + u"办公用品.xml"_s};
    w.Btn_Output->click();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].kind, Kind::Message);
    EXPECT_TRUE(ui.events[0].text.contains(u"【税收分类编码】"_s)) << ui.events[0].text.toStdString();
    EXPECT_TRUE(ui.events[0].text.contains(u"【自动赋码】"_s)) << ui.events[0].text.toStdString();
    EXPECT_TRUE(w.Edit_XMLFilename->text().isEmpty());
    EXPECT_FALSE(QFile::exists(home.makeFolder(u"发票"_s) + u"办公用品.xml"_s));
}

// The build's own texts come after a sentence that names the line and the field.
TEST_F(ImportOutputWindowTest, AFieldThatIsNotANumberIsNamedInChinese)
{
    const struct {
        int column;
        FieldValue value;
        QString text;
    } cases[] = {
        {TaxRate, u"abc"_s, u"开票清单第 1 行的【税率】不是有效的数字：\r\n'abc' is not a valid floating point value."_s},
        {Amount, FieldValue{},
         u"开票清单第 1 行的【金额】没有填写：\r\nCould not convert variant of type (Null) into type (String)"_s},
        {TaxRate, u"-1"_s, {}},
    };
    TmainForm& w = openWindow();
    for (const auto& c : cases) {
        import(w, true);
        w.salesList().SetValue(0, c.column, c.value);
        ui.events.clear();
        ui.files = {home.makeFolder(u"发票"_s) + u"办公用品.xml"_s};
        w.Btn_Output->click();
        const QStringList errors = ui.texts(Kind::Error);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(ui.texts(Kind::SaveDialog).isEmpty());
        if (!c.text.isEmpty()) {
            EXPECT_EQ(errors[0], c.text);
        } else {
            EXPECT_TRUE(errors[0].startsWith(u"开票清单第 1 行的【"_s)) << errors[0].toStdString();
            EXPECT_TRUE(errors[0].contains(u"\r\nFloating point division by zero"_s)) << errors[0].toStdString();
        }
    }
}

TEST_F(ImportOutputWindowTest, TheInvoiceFileStartsWhereItShouldAndKeepsTheOrderOfTheList)
{
    CatalogueTheSampleLinesWithoutCode();
    TmainForm& w = openWindow();

    // Nothing imported: only the error box.
    w.Btn_Output->click();
    EXPECT_EQ(ui.texts(Kind::Error), QStringList{u"请先导入按照模板格式填写的销货清单（Excel表格）！"_s});
    EXPECT_TRUE(ui.texts(Kind::SaveDialog).isEmpty());

    import(w, true);
    ui.answers = {true};
    w.btn_ZDFM->click();
    // Re-sorted on screen by goods name; the file keeps the order of the list.
    w.salesGrid()->sortByColumn(GoodsName, Qt::DescendingOrder);
    ASSERT_NE(shownColumn(w, GoodsName).front(), u"办公桌"_s);

    ui.events.clear();
    const QString invoices = home.makeFolder(u"发票"_s);
    ui.files = {invoices + u"办公用品.xml"_s};
    w.Btn_Output->click();
    ASSERT_EQ(ui.texts(Kind::SaveDialog), QStringList{u"生成开票文件（xml格式）"_s});
    const FileDialogOptions& save = ui.events.at(0).options;
    EXPECT_EQ(save.startFolder, desktop);
    EXPECT_EQ(save.proposedName, u"办公用品.xml"_s);
    EXPECT_EQ(save.defaultExtension, u"xml"_s);
    EXPECT_TRUE(save.confirmOverwrite);
    ASSERT_EQ(ui.texts(Kind::Information).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Information)[0].startsWith(invoices + u"办公用品.xml\r\n文件导出成功！"_s));
    EXPECT_EQ(w.Edit_XMLFilename->text(), invoices + u"办公用品.xml"_s);

    const QString xml = DecodeGbk(ReadFile(invoices + u"办公用品.xml"_s));
    EXPECT_LT(xml.indexOf(u"办公桌"_s), xml.indexOf(u"办公椅"_s));
    EXPECT_LT(xml.indexOf(u"办公椅"_s), xml.indexOf(u"白板"_s));

    // The next run of the command starts in the folder of the file just written.
    ui.events.clear();
    w.Btn_Output->click();
    EXPECT_EQ(ui.events.at(0).options.startFolder, invoices);

    // Both paths are remembered at exit, and their folders start the dialogs next time.
    closeWindow();
    const IniFile ini(environment.settingsFile);
    EXPECT_EQ(ini.ReadString(u"Files"_s, u"Read"_s, {}), workbook);
    EXPECT_EQ(ini.ReadString(u"Files"_s, u"Write"_s, {}), invoices + u"办公用品.xml"_s);
    TmainForm& again = openWindow();
    EXPECT_EQ(again.startFolders().ReadFolder, workbooks);
    EXPECT_EQ(again.startFolders().WriteFolder, invoices);
}

TEST_F(ImportOutputWindowTest, SplitChoiceShowsEachLinesInvoiceAndTheSplitBeforeWriting)
{
    CatalogueTheSampleLinesWithoutCode();
    TmainForm& w = openWindow();
    EXPECT_FALSE(w.Check_CXEZDCF->isChecked());
    EXPECT_EQ(w.Edit_MZZDHS->value(), 0);
    import(w, false);
    ui.answers = {true};
    w.btn_ZDFM->click();
    QAbstractItemModel* shown = w.salesGrid()->model();
    EXPECT_EQ(shown->columnCount(), kColumnCount); // no "发票" column with the choice off

    w.Combo_KPXE->setCurrentIndex(1); // 一万: the list's 42081.00 needs several invoices
    w.Check_CXEZDCF->click();
    ASSERT_EQ(shown->columnCount(), kColumnCount + 1);
    EXPECT_EQ(shown->headerData(kColumnCount, Qt::Horizontal).toString(), u"发票"_s);
    const QStringList byLimit = shownColumn(w, kColumnCount);
    EXPECT_EQ(byLimit.front(), u"1"_s);
    EXPECT_FALSE(byLimit.contains(QString()));
    EXPECT_GT(byLimit.back().section(u'-', -1).toInt(), 4);

    w.Edit_MZZDHS->setValue(1); // one line each, besides the lines a divided line becomes
    const QStringList byCap = shownColumn(w, kColumnCount);
    EXPECT_EQ(QSet<QString>(byCap.begin(), byCap.end()).size(), byCap.size());

    ui.events.clear();
    const QString output = home.makeFolder(u"发票"_s) + u"办公用品.xml"_s;
    ui.files = {output};
    w.Btn_Output->click();
    const QStringList information = ui.texts(Kind::Information);
    ASSERT_EQ(information.size(), 2);
    EXPECT_TRUE(information[0].startsWith(u"本开票清单拆分为 "_s)) << information[0].toStdString();
    EXPECT_TRUE(information[1].startsWith(output + u"\r\n文件导出成功！"_s));
    const int invoices = information[0].section(u' ', 1, 1).toInt();
    const QString xml = DecodeGbk(ReadFile(output));
    EXPECT_TRUE(xml.contains(u"<Zsl>%1</Zsl>"_s.arg(invoices)));
    EXPECT_EQ(xml.count(u"<Fp>"_s), invoices);

    // The choice goes off: today's column set again; and both settings outlive the window.
    w.Check_CXEZDCF->click();
    EXPECT_EQ(shown->columnCount(), kColumnCount);
    w.Check_CXEZDCF->click();
    closeWindow();
    const IniFile ini(environment.settingsFile);
    EXPECT_EQ(ini.ReadInteger(u"FPSetup"_s, u"CXEZDCF"_s, -1), 1);
    EXPECT_EQ(ini.ReadInteger(u"FPSetup"_s, u"MZZDHS"_s, -1), 1);
    TmainForm& again = openWindow();
    EXPECT_TRUE(again.Check_CXEZDCF->isChecked());
    EXPECT_EQ(again.Edit_MZZDHS->value(), 1);
}

// Cells the import could not take are marked where they are, whatever order the grid shows,
// with the message and the cell's place as the hint; the next import's marks replace them.
TEST_F(ImportOutputWindowTest, BadCellsAreMarkedInTheGrid)
{
    QFile::remove(workbook);
    QFile::copy(QStringLiteral(QELVANO_FIXTURES_DIR "/app/sample-bad-cells.xlsx"), workbook);
    TmainForm& w = openWindow();
    w.show();
    import(w, true);
    const QStringList messages = ui.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], BadCellMessage(4, 5, false)); // the messages keep their text
    ASSERT_EQ(ui.texts(Kind::Information).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Information)[0].endsWith(u"有2个金额或税率单元格数据格式错误，未计入合计（按0计算）。"_s));

    GridView* grid = w.salesGrid();
    grid->sortByColumn(GoodsName, Qt::DescendingOrder);
    const auto shownCell = [&](int line, int column) {
        return grid->sortProxy()->mapFromSource(grid->tableModel()->index(line, column));
    };
    const struct {
        int line, column;
        const char* reference;
        int message;
    } bad[] = {{3, Amount, "F5", 0}, {4, TaxRate, "G6", 1}, {7, DeductionAmount, "M9", 2}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.reference);
        const QModelIndex cell = shownCell(b.line, b.column);
        EXPECT_TRUE(cell.data(Qt::BackgroundRole).value<QColor>().red() > 200);
        grid->scrollTo(cell);
        const QPoint at = grid->visualRect(cell).center();
        QHelpEvent hint(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &hint);
        EXPECT_EQ(QToolTip::text(), messages[b.message] + u"\n单元格："_s + QLatin1StringView(b.reference));
    }
    // Good cells of the same lines and columns are not marked.
    EXPECT_FALSE(shownCell(3, TaxRate).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(shownCell(4, Amount).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(shownCell(0, Amount).data(Qt::BackgroundRole).isValid());

    QFile::remove(workbook);
    QFile::copy(QStringLiteral(QELVANO_FIXTURES_DIR "/app/sample.xlsx"), workbook);
    import(w, true);
    EXPECT_FALSE(shownCell(3, Amount).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(shownCell(3, Amount).data(Qt::ToolTipRole).isValid());
}

// The remarks field takes what the invoicing software takes, goes into Bz, and, like the
// buyer data, lives for the run only.
TEST_F(ImportOutputWindowTest, RemarksGoIntoTheInvoiceForThisRunOnly)
{
    CatalogueTheSampleLinesWithoutCode();
    TmainForm& w = openWindow();
    EXPECT_EQ(w.Edit_BZ->text(), QString());
    TypeText(w.Edit_BZ, QString(116, u'备'));
    EXPECT_EQ(w.Edit_BZ->text(), QString(115, u'备')); // 230 GBK bytes
    w.Edit_BZ->clear();
    TypeText(w.Edit_BZ, u"合同号 HT-001 <甲>"_s);
    EXPECT_EQ(w.salesList().Header.Remarks, u"合同号 HT-001 <甲>"_s);

    import(w, true);
    ui.answers = {true};
    w.btn_ZDFM->click();
    const QString output = home.makeFolder(u"发票"_s) + u"a.xml"_s;
    ui.files = {output};
    w.Btn_Output->click();
    EXPECT_TRUE(DecodeGbk(ReadFile(output)).contains(u"<Bz>合同号 HT-001 &lt;甲&gt;</Bz>"_s));

    closeWindow();
    EXPECT_FALSE(DecodeGbk(ReadFile(environment.settingsFile)).contains(u"合同号"_s));
    EXPECT_EQ(openWindow().Edit_BZ->text(), QString());
}

} // namespace
} // namespace qelvano::testing
