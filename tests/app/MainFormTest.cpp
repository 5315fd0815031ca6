// The main window: start-up and exit with the settings file, the header fields and their
// byte limits, the grid, and the small shell commands.
#include "WindowFixture.h"

#include "app/ElidedLabel.h"
#include "app/GridSortProxy.h"
#include "app/GridView.h"
#include "platform/IniFile.h"
#include "platform/ShippedFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

using Kind = ScriptedInteraction::Kind;

TEST_F(WindowTest, FirstStartShowsDefaultsAndTheLayout)
{
    TmainForm& w = openWindow();
    EXPECT_EQ(w.windowTitle(), u"Qelvano（金税盘版） V1.3.1.0"_s);
    EXPECT_EQ(w.size(), QSize(920, 663));
    EXPECT_EQ(w.minimumSize(), QSize(920, 663)); // the smallest it can be dragged to
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(w.isMaximized());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // "宋体", or a Chinese font this machine has in its place. (Qt's offscreen platform on
    // Windows sees no system fonts at all.)
#ifndef Q_OS_WIN
    EXPECT_TRUE(QFontDatabase::writingSystems(QFontInfo(w.font()).family()).contains(QFontDatabase::SimplifiedChinese))
        << QFontInfo(w.font()).family().toStdString();
#endif
    EXPECT_EQ(w.font().pixelSize(), 12);

    EXPECT_EQ(w.Combo_KPXE->currentIndex(), 2);
    EXPECT_EQ(w.Combo_KPXE->currentText(), u" 十万"_s);
    for (QLineEdit* field : {w.Edit_GFMC, w.Edit_GFSH, w.Edit_GFDZDH, w.Edit_YHZH, w.Edit_FHR, w.Edit_SKR})
        EXPECT_EQ(field->text(), QString()) << field->objectName().toStdString();
    EXPECT_EQ(w.Edit_SPBMBBH->text(), u"28.0"_s);
    EXPECT_EQ(w.startFolders().ReadFolder, desktop);
    EXPECT_EQ(w.startFolders().WriteFolder, desktop);
    EXPECT_TRUE(w.salesList().PricesIncludeTax);

    EXPECT_EQ(w.statusPanel1->text(), u"感谢支持！如有任何改进软件的需求或建议请联系我们。"_s);
    EXPECT_FALSE(w.statusPanel2->text().isEmpty());
    EXPECT_EQ(w.statusPanel3->text(), QString());
    EXPECT_EQ(w.statusPanel1->width(), 350);
    EXPECT_EQ(w.statusPanel2->width(), 120);

    // Buttons: captions, hints, pictures.
    const std::pair<QPushButton*, QString> buttons[] = {
        {w.Btn_import, u"导入销货清单"_s}, {w.Btn_Output, u"生成开票文件"_s}, {w.Btn_Dir, u"复制模板"_s},
        {w.btn_DRSP, u"导入商品"_s},       {w.btn_help, u"操作说明"_s},     {w.btn_ZDFM, u"自动赋码"_s},
        {w.Btn_exit, u"退出"_s}};
    for (auto [button, caption] : buttons) {
        EXPECT_EQ(button->text(), caption);
        EXPECT_FALSE(button->toolTip().isEmpty());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_EQ(w.Btn_import->geometry(), QRect(13, 22, 140, 25));
    EXPECT_EQ(w.Btn_exit->geometry(), QRect(819, 55, 90, 25));
    EXPECT_EQ(w.btn_DRSP->toolTip(), u"导入 从开票软件导出的自定义商品清单，为自动赋码做准备。"_s);
    EXPECT_TRUE(w.edReadFilename->isReadOnly());
    EXPECT_TRUE(w.Edit_XMLFilename->isReadOnly());
    EXPECT_TRUE(w.Edit_JeHJ->isReadOnly());

    // The grid: two levels, the sales level in front, captions and preset widths.
    EXPECT_EQ(w.gridLevels->count(), 2);
    EXPECT_EQ(w.gridLevels->tabText(0), u"开票销货清单"_s);
    EXPECT_EQ(w.gridLevels->tabText(1), u"自定义商品信息"_s);
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kSalesLevel);
    QAbstractItemModel* sales = w.salesGrid()->model();
    EXPECT_EQ(sales->columnCount(), 15);
    EXPECT_EQ(sales->headerData(5, Qt::Horizontal).toString(), u"单价(含税)"_s);
    EXPECT_EQ(sales->headerData(6, Qt::Horizontal).toString(), u"金额(含税)"_s);
    EXPECT_EQ(sales->headerData(15 - 1, Qt::Horizontal).toString(), u"差额税计算扣除额"_s);
    EXPECT_EQ(w.salesGrid()->columnWidth(0), 52);
    EXPECT_EQ(w.salesGrid()->columnWidth(11), 106);
    QAbstractItemModel* catalogue = w.catalogueGrid()->model();
    EXPECT_EQ(catalogue->columnCount(), 6);
    EXPECT_EQ(catalogue->rowCount(), 0);
    EXPECT_EQ(catalogue->headerData(4, Qt::Horizontal).toString(), u"税收分类名称"_s);
    EXPECT_EQ(w.catalogueGrid()->columnWidth(1), 101);
}

TEST_F(WindowTest, SettingsAreWrittenAtExitAndRestoredAtTheNextStart)
{
    {
        TmainForm& w = openWindow();
        TypeText(w.Edit_FHR, u"张三"_s);
        TypeText(w.Edit_GFMC, u"某某公司"_s);
        w.Edit_SPBMBBH->selectAll();
        QTest::keyClicks(w.Edit_SPBMBBH, u"33.0"_s);
        w.Combo_KPXE->setCurrentIndex(0);
        closeWindow();
    }
    const IniFile ini(environment.settingsFile);
    EXPECT_EQ(ini.ReadString(u"FPSetup"_s, u"FHR"_s, u"-"_s), u"张三"_s);
    EXPECT_EQ(ini.ReadString(u"FPSetup"_s, u"SHR"_s, u"-"_s), QString()); // written, empty
    EXPECT_EQ(ini.ReadString(u"FPSetup"_s, u"SPBMBBH"_s, u"-"_s), u"33.0"_s);
    EXPECT_EQ(ini.ReadInteger(u"FPSetup"_s, u"KPXE"_s, -1), 0);
    // Nothing imported or written: no paths remembered.
    EXPECT_EQ(ini.ReadString(u"Files"_s, u"Read"_s, u"-"_s), u"-"_s);
    EXPECT_EQ(ini.ReadString(u"Files"_s, u"Write"_s, u"-"_s), u"-"_s);

    TmainForm& again = openWindow();
    EXPECT_EQ(again.Edit_FHR->text(), u"张三"_s);
    EXPECT_EQ(again.Edit_SKR->text(), QString());
    EXPECT_EQ(again.Edit_SPBMBBH->text(), u"33.0"_s);
    EXPECT_EQ(again.Combo_KPXE->currentIndex(), 0);
    EXPECT_EQ(again.Edit_GFMC->text(), QString()); // buyer data is not kept
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(WindowTest, RememberedFoldersAndOddLimitsComeFromTheSettings)
{
    const QString workbooks = home.makeFolder(u"清单"_s);
    {
        IniFile ini(environment.settingsFile);
        ini.WriteString(u"Files"_s, u"Read"_s, workbooks + u"a.xlsx"_s);
        ini.WriteString(u"Files"_s, u"Write"_s, home.path() + u"/gone/b.xml"_s);
        ini.WriteString(u"FPSetup"_s, u"KPXE"_s, u"0x1"_s);
    }
    TmainForm& w = openWindow();
    EXPECT_EQ(w.startFolders().ReadFolder, workbooks);
    EXPECT_EQ(w.startFolders().WriteFolder, desktop);
    EXPECT_EQ(w.Combo_KPXE->currentIndex(), 1);
    closeWindow();
    // The remembered paths stay as they were after a run without an import.
    EXPECT_EQ(IniFile(environment.settingsFile).ReadString(u"Files"_s, u"Read"_s, {}), workbooks + u"a.xlsx"_s);

    IniFile(environment.settingsFile).WriteString(u"FPSetup"_s, u"KPXE"_s, u"7"_s);
    TmainForm& odd = openWindow();
    EXPECT_EQ(odd.Combo_KPXE->currentIndex(), -1); // none of the five
    closeWindow();
    EXPECT_EQ(IniFile(environment.settingsFile).ReadInteger(u"FPSetup"_s, u"KPXE"_s, -1), 7);
}

TEST_F(WindowTest, AnExitThatCannotWriteTheSettingsSaysSoAndStillEnds)
{
    environment.settingsFile = programDir.path() + u"/missing-folder/qelvano.ini"_s;
    openWindow();
    closeWindow();
    ASSERT_EQ(ui.texts(Kind::Error), QStringList{u"Unable to write to "_s + environment.settingsFile + u'.'});
    EXPECT_EQ(window, nullptr);
}

TEST_F(WindowTest, HeaderFieldsTakeAtMostTheirLimitInGbkBytes)
{
    TmainForm& w = openWindow();
    // Nine Chinese characters typed into the reviewer field: the first four are taken.
    TypeText(w.Edit_FHR, u"一二三四五六七八九"_s);
    EXPECT_EQ(w.Edit_FHR->text(), u"一二三四"_s);
    // Mixed text counts one byte per ASCII character; a phrase from the input method
    // keeps what fits.
    TypeText(w.Edit_SKR, u"ab"_s);
    CommitText(w.Edit_SKR, u"一二三四"_s);
    EXPECT_EQ(w.Edit_SKR->text(), u"ab一二三"_s);

    // Pasting keeps what fits of the pasted text, where it was put.
    QApplication::clipboard()->setText(u"91110000ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s);
    w.Edit_GFSH->paste();
    EXPECT_EQ(w.Edit_GFSH->text(), u"91110000ABCDEFGHIJKLMNOPQ"_s);
    w.Edit_FHR->setCursorPosition(1);
    w.Edit_FHR->backspace();
    EXPECT_EQ(w.Edit_FHR->text(), u"二三四"_s);
    QApplication::clipboard()->setText(u"甲乙丙"_s);
    w.Edit_FHR->setCursorPosition(0);
    w.Edit_FHR->paste();
    EXPECT_EQ(w.Edit_FHR->text(), u"甲二三四"_s);
    EXPECT_EQ(w.salesList().Header.Reviewer, u"甲二三四"_s);

    const std::pair<QLineEdit*, int> limits[] = {{w.Edit_GFMC, 100}, {w.Edit_GFDZDH, 100}, {w.Edit_YHZH, 100}};
    for (auto [field, bytes] : limits) {
        TypeText(field, QString(bytes, u'中'));
        EXPECT_EQ(field->text().size(), bytes / 2);
    }
}

// The buyer's tax number is written in capitals however it is typed or pasted; the coding
// version takes digits and one dot.
TEST_F(WindowTest, FieldsTakeOnlyTheCharactersTheyHold)
{
    TmainForm& w = openWindow();
    QTest::keyClicks(w.Edit_GFSH, u"91110108ma01"_s);
    QApplication::clipboard()->setText(u"abcd2x"_s);
    w.Edit_GFSH->paste();
    CommitText(w.Edit_GFSH, u"yz"_s);
    EXPECT_EQ(w.Edit_GFSH->text(), u"91110108MA01ABCD2XYZ"_s);
    EXPECT_EQ(w.salesList().Header.BuyerTaxNo, u"91110108MA01ABCD2XYZ"_s);
    // Still at most 25 bytes.
    QTest::keyClicks(w.Edit_GFSH, u"abcdefgh"_s);
    EXPECT_EQ(w.Edit_GFSH->text(), u"91110108MA01ABCD2XYZABCDE"_s);

    w.Edit_SPBMBBH->clear();
    QTest::keyClicks(w.Edit_SPBMBBH, u"v28.0.1a"_s);
    EXPECT_EQ(w.Edit_SPBMBBH->text(), u"28.01"_s);
    w.Edit_SPBMBBH->clear();
    QApplication::clipboard()->setText(u" 33.0 版"_s);
    w.Edit_SPBMBBH->paste();
    EXPECT_EQ(w.Edit_SPBMBBH->text(), u"33.0"_s);
    // A dot typed before the one there is dropped; digits go where the cursor is.
    w.Edit_SPBMBBH->setCursorPosition(0);
    QTest::keyClicks(w.Edit_SPBMBBH, u".1"_s);
    EXPECT_EQ(w.Edit_SPBMBBH->text(), u"133.0"_s);
    EXPECT_EQ(w.Edit_SPBMBBH->cursorPosition(), 1);
    EXPECT_EQ(w.salesList().Header.CodeVersion, u"133.0"_s);
}

TEST_F(WindowTest, ALongerTextFromTheSettingsIsShownWholeAndCanBeShortened)
{
    IniFile(environment.settingsFile).WriteString(u"FPSetup"_s, u"SPBMBBH"_s, QString(30, u'9'));
    TmainForm& w = openWindow();
    EXPECT_EQ(w.Edit_SPBMBBH->text(), QString(30, u'9'));
    w.Edit_SPBMBBH->setCursorPosition(30);
    w.Edit_SPBMBBH->backspace();
    EXPECT_EQ(w.Edit_SPBMBBH->text(), QString(29, u'9'));
    QTest::keyClicks(w.Edit_SPBMBBH, u"1"_s); // nothing more fits
    EXPECT_EQ(w.Edit_SPBMBBH->text(), QString(29, u'9'));
}

TEST_F(WindowTest, TheLimitListOffersExactlyTheFiveEntries)
{
    TmainForm& w = openWindow();
    EXPECT_FALSE(w.Combo_KPXE->isEditable());
    QStringList entries;
    for (int i = 0; i < w.Combo_KPXE->count(); ++i)
        entries << w.Combo_KPXE->itemText(i);
    EXPECT_EQ(entries, (QStringList{u" 一千 "_s, u" 一万"_s, u" 十万"_s, u" 百万"_s, u" 千万"_s}));
    w.Combo_KPXE->setCurrentIndex(4);
    EXPECT_EQ(w.salesList().Header.LimitIndex, 4);
}

TEST_F(WindowTest, TemplateCopyProposesTheTemplateAndOpensTheCopy)
{
    WriteFile(exeFolder + u"开票清单模板.xlsx"_s, "xlsx template");
    WriteFile(exeFolder + u"开票清单模板.xls"_s, "xls template");
    TmainForm& w = openWindow();

    // Yes: the .xlsx template, saved on the Desktop, opened at once.
    ui.answers = {true};
    ui.files = {desktop + u"我的清单.xlsx"_s};
    w.Btn_DirClick();
    ASSERT_EQ(ui.events.size(), 2u);
    EXPECT_EQ(ui.events[0].text, u"请问这电脑上安装的Excel的版本是2007或更新的版本吗?"_s);
    const FileDialogOptions& first = ui.events[1].options;
    EXPECT_EQ(first.proposedName, u"开票清单模板.xlsx"_s);
    EXPECT_EQ(first.startFolder, desktop);
    EXPECT_EQ(first.filter, u"Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx"_s);
    EXPECT_TRUE(first.confirmOverwrite);
    EXPECT_EQ(ReadFile(desktop + u"我的清单.xlsx"_s), "xlsx template");
    EXPECT_EQ(shell.opened, QStringList{desktop + u"我的清单.xlsx"_s});

    // No: the .xls template whatever name is typed; the dialog starts where the last copy went.
    const QString elsewhere = home.makeFolder(u"模板"_s);
    ui.events.clear();
    ui.answers = {false};
    ui.files = {elsewhere + u"copy.xlsx"_s};
    w.Btn_DirClick();
    EXPECT_EQ(ui.events[1].options.proposedName, u"开票清单模板.xls"_s);
    EXPECT_EQ(ui.events[1].options.startFolder, desktop);
    EXPECT_EQ(ReadFile(elsewhere + u"copy.xlsx"_s), "xls template");

    // Cancelled: nothing copied or opened; the next dialog starts in the folder of the last copy.
    ui.events.clear();
    ui.answers = {true};
    w.Btn_DirClick();
    ui.answers = {true};
    w.Btn_DirClick();
    EXPECT_EQ(ui.events.back().options.startFolder, elsewhere);
    EXPECT_EQ(shell.opened.size(), 2);
    EXPECT_EQ(ui.texts(Kind::Error), QStringList());
}

// A template that cannot be copied is said so, with the place chosen, and nothing is opened:
// not even an earlier file of that name.
TEST_F(WindowTest, TemplateCopyWithoutTheTemplateSaysSoAndOpensNothing)
{
    TmainForm& w = openWindow();
    WriteFile(desktop + u"earlier.xlsx"_s, "earlier");
    for (const QString& name : {u"x.xlsx"_s, u"earlier.xlsx"_s}) {
        SCOPED_TRACE(name.toStdString());
        ui = {};
        ui.answers = {true};
        ui.files = {desktop + name};
        w.Btn_DirClick();
        EXPECT_EQ(ui.texts(Kind::Error), QStringList{CannotCopyTemplateMessage(desktop + name)});
        EXPECT_TRUE(ui.texts(Kind::Error)[0].contains(QDir::toNativeSeparators(desktop + name)));
        EXPECT_TRUE(shell.opened.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(desktop + u"x.xlsx"_s));
    EXPECT_EQ(ReadFile(desktop + u"earlier.xlsx"_s), "earlier");
}

TEST_F(WindowTest, HelpOpensTheHelpFileBesideTheProgram)
{
    WriteFile(exeFolder + HelpFileName(), "<html></html>");
    openWindow().btn_helpClick();
    // "Qelvano操作说明.chm" on Windows; the same help as an HTML file elsewhere.
    EXPECT_EQ(shell.opened, QStringList{exeFolder + HelpFileName()});
    EXPECT_TRUE(ui.events.empty());
}

// A help file that is missing, or that nothing on the machine opens, and a copied template
// that nothing opens: a box names the file.
TEST_F(WindowTest, AFileThatCannotBeOpenedIsNamedInABox)
{
    TmainForm& w = openWindow();
    const QString help = exeFolder + HelpFileName();
    w.btn_helpClick();
    EXPECT_EQ(ui.texts(Kind::Error), QStringList{CannotOpenMessage(help)});
    EXPECT_TRUE(ui.texts(Kind::Error)[0].contains(QDir::toNativeSeparators(help)));
    EXPECT_TRUE(shell.opened.isEmpty()); // a missing file is not handed to the desktop

    WriteFile(help, "<html></html>");
    WriteFile(exeFolder + u"开票清单模板.xlsx"_s, "xlsx template");
    shell.nothingOpens = true;
    ui = {};
    w.btn_helpClick();
    EXPECT_EQ(ui.texts(Kind::Error), QStringList{CannotOpenMessage(help)});
    ui = {};
    ui.answers = {true};
    ui.files = {desktop + u"清单.xlsx"_s};
    w.Btn_DirClick();
    EXPECT_EQ(ReadFile(desktop + u"清单.xlsx"_s), "xlsx template");
    EXPECT_EQ(ui.texts(Kind::Error), QStringList{CannotOpenMessage(desktop + u"清单.xlsx"_s)});
    EXPECT_EQ(shell.opened, (QStringList{help, desktop + u"清单.xlsx"_s}));
}

TEST_F(WindowTest, ExitClosesTheWindowWithoutAQuestion)
{
    TmainForm& w = openWindow();
    w.show();
    ASSERT_TRUE(w.isVisible());
    w.btn_exitClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ui.events.empty());
}

// Lines put straight into the list, as the import leaves them.
void FillLines(TmainForm& w, const std::vector<std::pair<QString, double>>& lines)
{
    SalesList& list = w.salesList();
    w.BeginLinesUpdate();
    list.SetLineCount(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        list.SetValue(i, LineNo, std::int32_t(i + 1));
        list.SetValue(i, GoodsName, lines[std::size_t(i)].first);
        list.SetValue(i, Amount, lines[std::size_t(i)].second);
    }
    w.EndLinesUpdate();
}

TEST_F(WindowTest, ClickingAHeaderSortsTheScreenOnly)
{
    TmainForm& w = openWindow();
    FillLines(w, {{u"钢笔"_s, 12.5}, {u"铅笔"_s, -3}, {u"A4纸"_s, 100}, {u"橡皮"_s, 2}});
    QAbstractItemModel* shown = w.salesGrid()->model();

    auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < shown->rowCount(); ++r)
            texts << shown->index(r, c).data().toString();
        return texts;
    };
    EXPECT_EQ(column(Amount), (QStringList{u"12.50"_s, u"-3.00"_s, u"100.00"_s, u"2.00"_s}));

    QTest::mouseClick(w.salesGrid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w.salesGrid()->horizontalHeader()->sectionViewportPosition(Amount) + 5, 5));
    EXPECT_EQ(column(Amount), (QStringList{u"-3.00"_s, u"2.00"_s, u"12.50"_s, u"100.00"_s}));
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows: text sorts by the system's Chinese collation, which Wine does not have";
#endif
    // Chinese order: Han characters by pinyin (gang, qian, xiang), then Latin.
    shown->sort(GoodsName, Qt::AscendingOrder);
    EXPECT_EQ(column(GoodsName), (QStringList{u"钢笔"_s, u"铅笔"_s, u"橡皮"_s, u"A4纸"_s}));
    // Ctrl+C copies a block of cells as shown, for a spreadsheet.
    w.salesGrid()->selectionModel()->select(QItemSelection(shown->index(0, GoodsName), shown->index(1, Amount)),
                                            QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(w.salesGrid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"钢笔\t\t\t\t\t12.50\n铅笔\t\t\t\t\t-3.00\n"_s);
    // The list itself keeps its order.
    EXPECT_EQ(w.salesList().GetText(0, GoodsName), u"钢笔"_s);
    EXPECT_EQ(w.salesList().GetText(2, GoodsName), u"A4纸"_s);
}

TEST_F(WindowTest, FittedWidthsShowTheWidestCellWhole)
{
    TmainForm& w = openWindow();
    const QString longName = u"超长的商品名称用来检查列宽是否按内容调整"_s;
    FillLines(w, {{u"短"_s, 1}, {longName, 2}});
    const QFontMetrics metrics = w.salesGrid()->fontMetrics();
    EXPECT_GE(w.salesGrid()->columnWidth(GoodsName), metrics.horizontalAdvance(longName));
    EXPECT_LT(w.salesGrid()->columnWidth(GoodsName), metrics.horizontalAdvance(longName) + 40);
    // A cell made too narrow shows its whole text as a hint; one that fits shows none.
    w.show();
    GridView* grid = w.salesGrid();
    grid->setColumnWidth(GoodsName, 30);
    const QModelIndex longCell = grid->model()->index(1, GoodsName);
    QHelpEvent cutOff(QEvent::ToolTip, grid->visualRect(longCell).center(),
                      grid->viewport()->mapToGlobal(grid->visualRect(longCell).center()));
    QApplication::sendEvent(grid->viewport(), &cutOff);
    EXPECT_EQ(QToolTip::text(), longName);
    const QModelIndex amountCell = grid->model()->index(1, Amount);
    QHelpEvent fits(QEvent::ToolTip, grid->visualRect(amountCell).center(),
                    grid->viewport()->mapToGlobal(grid->visualRect(amountCell).center()));
    QApplication::sendEvent(grid->viewport(), &fits);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    // An empty column is as wide as its caption.
    EXPECT_GE(w.salesGrid()->columnWidth(PolicyNote), metrics.horizontalAdvance(u"优惠政策说明"_s));
}

// Enlarged, the grid takes the room and the header keeps its place; the window cannot be made
// smaller than it opens; its size and maximised state come back at the next start, within
// the desktop there is then.
TEST_F(WindowTest, TheWindowCanBeEnlargedAndKeepsItsSize)
{
    TmainForm& w = openWindow();
    w.show();
    const QSize gridAtFirst = w.salesGrid()->size();
    const QRect buyerAtFirst = w.Edit_GFMC->geometry();
    w.resize(1200, 800);
    QApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(1200, 800));
    EXPECT_EQ(w.salesGrid()->width(), gridAtFirst.width() + 280);
    EXPECT_EQ(w.salesGrid()->height(), gridAtFirst.height() + 137);
    EXPECT_EQ(w.Edit_GFMC->geometry(), buyerAtFirst);
    EXPECT_EQ(w.Btn_exit->geometry(), QRect(819, 55, 90, 25));
    w.resize(600, 400);
    EXPECT_EQ(w.size(), QSize(920, 663));
    w.resize(1000, 700);
    closeWindow();
    const IniFile ini(environment.settingsFile);
    EXPECT_EQ(ini.ReadInteger(u"Window"_s, u"Width"_s, 0), 1000);
    EXPECT_EQ(ini.ReadInteger(u"Window"_s, u"Height"_s, 0), 700);
    EXPECT_EQ(ini.ReadInteger(u"Window"_s, u"Maximized"_s, -1), 0);

    const QSize desktopSize = QGuiApplication::primaryScreen()->availableGeometry().size();
    TmainForm& again = openWindow();
    EXPECT_EQ(again.size(), QSize(1000, 700).boundedTo(desktopSize).expandedTo(QSize(920, 663)));
    EXPECT_FALSE(again.isMaximized());
    closeWindow();

    // Maximised: it opens maximised and keeps the size it had before for the next time.
    IniFile(environment.settingsFile).WriteInteger(u"Window"_s, u"Maximized"_s, 1);
    TmainForm& maximised = openWindow();
    EXPECT_TRUE(maximised.isMaximized());
    const QSize normal = maximised.size();
    maximised.show();
    QApplication::processEvents();
    closeWindow();
    EXPECT_EQ(ini.ReadInteger(u"Window"_s, u"Maximized"_s, -1), 1);
    EXPECT_EQ(ini.ReadInteger(u"Window"_s, u"Width"_s, 0), normal.width());
    EXPECT_EQ(ini.ReadInteger(u"Window"_s, u"Height"_s, 0), normal.height());
}

// Tab goes through the window in reading order, the grid being one stop and the read-only
// fields passed over; Return on a focused button presses it; F1 opens the help.
TEST_F(WindowTest, TheKeyboardReachesEveryFieldInReadingOrder)
{
    TmainForm& w = openWindow();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    FillLines(w, {{u"甲"_s, 1}, {u"乙"_s, 2}});
    WriteFile(exeFolder + HelpFileName(), "<html></html>");
    const std::vector<QWidget*> expected = {
        w.Btn_Dir,    w.btn_DRSP,     w.btn_Check,     w.Btn_Output,  w.btn_CZBM,      w.btn_help,
        w.btn_ZDFM,   w.Btn_exit,     w.Edit_GFMC,     w.Edit_GFSH,   w.Edit_GFDZDH,   w.Edit_YHZH,
        w.Edit_BZ,    w.Edit_FHR,     w.Edit_SKR,      w.Combo_KPXE,  w.Edit_SPBMBBH,  w.Check_CXEZDCF,
        w.Edit_MZZDHS, w.Check_XRYHZCXX, w.Combo_KPWJGS, w.salesGrid(), w.Btn_import};
    w.Btn_import->setFocus();
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == next || next->isAncestorOf(focused))
            << (focused ? focused->metaObject()->className() : "nothing") << " instead of "
            << next->metaObject()->className() << " " << next->objectName().toStdString();
    }
    // Shift+Tab goes back out of the grid.
    w.salesGrid()->setFocus();
    QTest::keyClick(w.salesGrid(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w.Combo_KPWJGS);

    w.btn_help->setFocus();
    QTest::keyClick(w.btn_help, Qt::Key_Return);
    EXPECT_EQ(shell.opened, QStringList{exeFolder + HelpFileName()});
    QTest::keyClick(w.Edit_GFMC, Qt::Key_F1);
    EXPECT_EQ(shell.opened.size(), 2);
    // Return in a field presses nothing.
    QTest::keyClick(w.Edit_GFMC, Qt::Key_Return);
    EXPECT_EQ(shell.opened.size(), 2);
    EXPECT_TRUE(ui.events.empty());
}

} // namespace
} // namespace qelvano::testing
