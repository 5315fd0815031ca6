// "导入商品" with the goods dialog and the catalogue listing, and "自动赋码", driven
// through the main window.
#include "WindowFixture.h"

#include "app/GoodsDialog.h"
#include "app/GridView.h"
#include "app/CatalogueModel.h"
#include "platform/Gbk.h"

#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

using Kind = ScriptedInteraction::Kind;

// A goods export file as the invoicing software writes it: GBK, the marker line with the
// separator in quotes, two header lines, then one goods per line.
QByteArray GoodsExport(const QStringList& goodsLines)
{
    QString text = u"{商品编码}\"~~\"\r\n编码~~名称~~简码~~商品税目~~税率\r\n// 说明\r\n"_s;
    for (const QString& line : goodsLines)
        text += line + u"\r\n"_s;
    return EncodeGbk(text);
}

class GoodsWindowTest : public WindowTest {
protected:
    QString writeGoodsFile(const QStringList& goodsLines)
    {
        const QString path = home.path() + u"/商品.txt"_s;
        WriteFile(path, GoodsExport(goodsLines));
        return path;
    }
    QStringList listedColumn(TmainForm& w, int column)
    {
        QStringList texts;
        for (const CatalogueRow& row : w.catalogueModel()->rows())
            texts << row[std::size_t(column)];
        return texts;
    }
    QString catalogueCode(const QString& name)
    {
        auto rows = QueryRows(environment.databasePath, u"select SSFLBM from qyspbm where MC='"_s + name + u"'"_s);
        return rows.size() == 1 && rows[0][0] ? *rows[0][0] : u"<%1 rows>"_s.arg(rows.size());
    }
};

TEST_F(GoodsWindowTest, CancellingTheOpenDialogChangesNothing)
{
    TmainForm& w = openWindow();
    w.btn_DRSPClick();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].kind, Kind::OpenDialog);
    EXPECT_EQ(ui.events[0].text, u"打开 从开票软件导出的自定义商品清单"_s);
    EXPECT_EQ(ui.events[0].options.filter, u"自定义商品文件(*.txt)|*.txt|所有文件 (*.*)|*.*"_s);
    EXPECT_EQ(ui.events[0].options.startFolder, QString());
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kSalesLevel);
}

TEST_F(GoodsWindowTest, ARejectedFileIsReportedAndTheCatalogueStillListed)
{
    InsertGoods(environment.databasePath, "qyspbm", {Goods({u"002"_s, u"铅笔"_s, {}, {}, u"0.13"_s})});
    const QString path = home.path() + u"/utf8.txt"_s;
    WriteFile(path, u"{商品编码}\"~~\"\n"_s.toUtf8());
    TmainForm& w = openWindow();
    ui.files = {path};
    w.btn_DRSPClick();
    EXPECT_EQ(ui.texts(Kind::Message), QStringList{u"文件格式不正确，请检查是否是开票软件中导出的自定义商品文件！"_s});
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kCatalogueLevel);
    EXPECT_EQ(listedColumn(w, 2), QStringList{u"铅笔"_s});
}

TEST_F(GoodsWindowTest, SavingWithOverwriteReplacesSameNamedGoods)
{
    InsertGoods(environment.databasePath, "qyspbm",
                {Goods({u"009"_s, u" 钢笔 "_s, {}, {}, u"0.13"_s, {}, {}, {}, {}, {}, {}, u"1010101"_s})});
    const QString file = writeGoodsFile({u"001~~钢笔~~GB~~~~0.13~~~~支~~~~~~~~~~1060101~~否~~书写工具"_s,
                                         u"003~~铅笔~~QB~~~~0.13~~~~支~~~~~~~~~~1060102"_s});
    TmainForm& w = openWindow();
    ui.files = {file};
    ui.answers = {true};
    QString caption;
    int rows = -1;
    bool optionChecked = false;
    WhenModal<TForm_shangpin>([&](TForm_shangpin* dialog) {
        caption = dialog->windowTitle();
        rows = dialog->goodsTable->model()->rowCount();
        optionChecked = dialog->overwriteOption->isChecked();
        EXPECT_EQ(dialog->goodsTable->model()->headerData(16, Qt::Horizontal).toString(), u"编码版本号"_s);
        EXPECT_EQ(dialog->goodsTable->model()->index(0, 13).data().toString(), u"书写工具"_s);
        EXPECT_EQ(dialog->size(), QSize(786, 440));
        dialog->Btn_Save->click();
    });
    w.btn_DRSPClick();
    EXPECT_EQ(caption, u"导入商品编码文件："_s + file);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(optionChecked);
    EXPECT_EQ(ui.texts(Kind::Question), QStringList{u"将表中的这些商品名单保存到自定义商品库？"_s});
    EXPECT_EQ(ui.texts(Kind::Message), QStringList{u"保存成功!"_s});
    EXPECT_EQ(catalogueCode(u"钢笔"_s), u"1060101"_s);
    // The listing: BM order, numbered from 1.
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kCatalogueLevel);
    EXPECT_EQ(listedColumn(w, 0), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(listedColumn(w, 1), (QStringList{u"001"_s, u"003"_s}));
    EXPECT_EQ(listedColumn(w, 3), (QStringList{u"1060101"_s, u"1060102"_s}));
    EXPECT_EQ(listedColumn(w, 5), (QStringList{u"0.13"_s, u"0.13"_s}));
}

TEST_F(GoodsWindowTest, SavingWithoutOverwriteKeepsTheCatalogueGoods)
{
    InsertGoods(environment.databasePath, "qyspbm",
                {Goods({u"009"_s, u"钢笔"_s, {}, {}, u"0.13"_s, {}, {}, {}, {}, {}, {}, u"1010101"_s})});
    const QString file = writeGoodsFile({u"001~~钢笔~~~~~~0.13~~~~~~~~~~~~~~1060101"_s,
                                         u"003~~铅笔~~~~~~0.13~~~~~~~~~~~~~~1060102"_s});
    TmainForm& w = openWindow();
    ui.files = {file};
    ui.answers = {false, true};
    WhenModal<TForm_shangpin>([&](TForm_shangpin* dialog) {
        dialog->overwriteOption->setChecked(false);
        dialog->Btn_Save->click(); // answered No: the dialog stays open, nothing saved
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QueryRows(environment.databasePath, u"select 1 from qyspbm"_s).size(), 1u);
        dialog->Btn_Save->click();
    });
    w.btn_DRSPClick();
    EXPECT_EQ(ui.texts(Kind::Message), QStringList{u"保存成功!"_s});
    EXPECT_EQ(catalogueCode(u"钢笔"_s), u"1010101"_s);
    EXPECT_EQ(catalogueCode(u"铅笔"_s), u"1060102"_s);
    EXPECT_EQ(listedColumn(w, 2), (QStringList{u"铅笔"_s, u"钢笔"_s}));
}

TEST_F(GoodsWindowTest, TheCatalogueIsListedFromTheStart)
{
    InsertGoods(environment.databasePath, "qyspbm",
                {Goods({u"002"_s, u"铅笔"_s, {}, {}, u"0.13"_s}), Goods({u"001"_s, u"钢笔"_s, {}, {}, u"0.13"_s})});
    TmainForm& w = openWindow();
    EXPECT_EQ(listedColumn(w, 2), (QStringList{u"钢笔"_s, u"铅笔"_s}));
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kSalesLevel);
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(GoodsWindowTest, AnUnlistableCatalogueAtStartIsSilent)
{
    ExecuteSql(environment.databasePath, u"drop table qyspbm"_s);
    TmainForm& w = openWindow();
    EXPECT_TRUE(w.catalogueModel()->rows().empty());
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(GoodsWindowTest, CancellingTheDialogSavesNothingAndKeepsTheLevel)
{
    const QString file = writeGoodsFile({u"001~~钢笔~~~~~~0.13"_s});
    TmainForm& w = openWindow();
    ui.files = {file};
    WhenModal<TForm_shangpin>([&](TForm_shangpin* dialog) { dialog->Btn_cancel->click(); });
    w.btn_DRSPClick();
    EXPECT_TRUE(QueryRows(environment.databasePath, u"select 1 from qyspbm"_s).empty());
    EXPECT_TRUE(QueryRows(environment.databasePath, u"select 1 from ls_qyspbm"_s).empty()); // staged only on save
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kSalesLevel);
    EXPECT_TRUE(ui.texts(Kind::Question).isEmpty());
}

TEST_F(GoodsWindowTest, ASaveFailureIsShownChangesNothingAndKeepsTheDialogOpen)
{
    ExecuteSql(environment.databasePath,
               u"create trigger no_bad before insert on ls_qyspbm when new.MC = '坏' "
               "begin select raise(abort, 'disk I/O error'); end"_s);
    const QString file = writeGoodsFile({u"001~~好~~~~~~0.13"_s, u"002~~坏~~~~~~0.13"_s, u"003~~后~~~~~~0.13"_s});
    TmainForm& w = openWindow();
    ui.files = {file};
    ui.answers = {true};
    int rows = -1;
    bool openAfterFailure = false;
    WhenModal<TForm_shangpin>([&](TForm_shangpin* dialog) {
        rows = dialog->goodsTable->model()->rowCount();
        dialog->Btn_Save->click();
        openAfterFailure = dialog->isVisible();
        dialog->reject();
    });
    w.btn_DRSPClick();
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(openAfterFailure);
    ASSERT_EQ(ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Error)[0].contains(QDir::toNativeSeparators(environment.databasePath)));
    EXPECT_TRUE(ui.texts(Kind::Error)[0].endsWith(u"\ndisk I/O error."_s));
    EXPECT_TRUE(ui.texts(Kind::Message).isEmpty());
    EXPECT_TRUE(QueryRows(environment.databasePath, u"select 1 from ls_qyspbm"_s).empty());
    EXPECT_TRUE(QueryRows(environment.databasePath, u"select 1 from qyspbm"_s).empty());
}

// The dialog keeps the goods it loaded until the save writes them: an import made elsewhere
// while it is open neither replaces them nor is lost.
TEST_F(GoodsWindowTest, AnImportElsewhereWhileTheDialogIsOpenIsKeptAlongsideTheSave)
{
    const QString file = writeGoodsFile({u"001~~钢笔~~~~~~0.13~~~~~~~~~~~~~~1060101"_s});
    TmainForm& w = openWindow();
    ui.files = {file};
    ui.answers = {true};
    WhenModal<TForm_shangpin>([&](TForm_shangpin* dialog) {
        GoodsDatabase elsewhere(environment.databasePath);
        elsewhere.ImportGoods({Goods({u"101"_s, u"尺子"_s, {}, {}, u"0.13"_s})}, true);
        dialog->Btn_Save->click();
    });
    w.btn_DRSPClick();
    EXPECT_EQ(ui.texts(Kind::Message), QStringList{u"保存成功!"_s});
    EXPECT_EQ(listedColumn(w, 2), (QStringList{u"钢笔"_s, u"尺子"_s}));
    EXPECT_EQ(catalogueCode(u"钢笔"_s), u"1060101"_s);
}

TEST_F(GoodsWindowTest, AListingFailureKeepsTheVisibleLevel)
{
    ExecuteSql(environment.databasePath, u"drop table qyspbm"_s);
    const QString path = home.path() + u"/bad.txt"_s;
    WriteFile(path, "no marker");
    TmainForm& w = openWindow();
    ui.files = {path};
    w.btn_DRSPClick();
    ASSERT_EQ(ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Error)[0].contains(u"qyspbm"_s));
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kSalesLevel);
}

TEST_F(GoodsWindowTest, AutomaticCodesFillLinesWithoutACode)
{
    InsertGoods(environment.databasePath, "qyspbm",
                {Goods({u"001"_s, u"钢笔 "_s, {}, {}, u"0.13"_s, {}, {}, {}, {}, {}, {}, u"1060101"_s, {},
                        u"书写工具"_s}),
                 Goods({u"002"_s, u"无税率"_s})}); // SL absent
    TmainForm& w = openWindow();
    SalesList& list = w.salesList();
    w.BeginLinesUpdate();
    list.SetLineCount(4);
    const QString names[] = {u"钢笔"_s, u"钢笔"_s, u"无税率"_s, u"钢笔"_s};
    for (int i = 0; i < 4; ++i) {
        list.SetValue(i, LineNo, std::int32_t(i + 1));
        list.SetValue(i, GoodsName, names[i]);
    }
    list.SetValue(1, TaxClassCode, u""_s); // an empty code counts as a code
    list.SetValue(3, TaxClassCode, u"3040101"_s);
    w.EndLinesUpdate();
    w.gridLevels->setCurrentIndex(TmainForm::kCatalogueLevel);

    w.btn_ZDFMClick(); // answered No
    EXPECT_EQ(ui.texts(Kind::Question), QStringList{u"根据自定义商品库自动赋值税收分类编码？"_s});
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kCatalogueLevel);
    EXPECT_TRUE(IsNull(list.GetValue(0, TaxClassCode)));

    ui.answers = {true};
    w.btn_ZDFMClick();
    EXPECT_EQ(w.gridLevels->currentIndex(), TmainForm::kSalesLevel);
    QAbstractItemModel* shown = w.salesGrid()->model();
    EXPECT_EQ(shown->index(0, TaxClassCode).data().toString(), u"1060101"_s);
    EXPECT_EQ(shown->index(0, TaxClassName).data().toString(), u"书写工具"_s);
    EXPECT_EQ(list.GetText(1, TaxClassCode), QString());
    EXPECT_TRUE(IsNull(list.GetValue(1, TaxClassName)));
    EXPECT_TRUE(IsNull(list.GetValue(2, TaxClassCode)));
    EXPECT_EQ(list.GetText(3, TaxClassCode), u"3040101"_s);
    EXPECT_GE(w.salesGrid()->columnWidth(TaxClassName),
              w.salesGrid()->fontMetrics().horizontalAdvance(u"税收分类名称"_s));
    EXPECT_EQ(ui.texts(Kind::Error), QStringList());
    // "无税率" has no rate in the catalogue, so it counts as not found.
    EXPECT_EQ(ui.texts(Kind::Information),
              QStringList{u"已为 1 行商品填入税收分类编码。\r\n\r\n以下 1 个商品名称在自定义商品库中没有找到：\r\n无税率"_s});
}

TEST_F(GoodsWindowTest, AutomaticCodesReportADatabaseFailure)
{
    ExecuteSql(environment.databasePath, u"drop table qyspbm"_s);
    TmainForm& w = openWindow();
    w.BeginLinesUpdate();
    w.salesList().SetLineCount(1);
    w.salesList().SetValue(0, GoodsName, u"钢笔"_s);
    w.EndLinesUpdate();
    ui.answers = {true};
    w.btn_ZDFMClick();
    ASSERT_EQ(ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Error)[0].endsWith(u'.'));
    EXPECT_TRUE(IsNull(w.salesList().GetValue(0, TaxClassCode)));
    EXPECT_FALSE(w.salesGrid()->tableModel()->signalsBlocked());
    EXPECT_EQ(w.salesGrid()->model()->rowCount(), 1);
}

// In the goods dialog Tab leaves the table for the option and the two buttons; Return in the
// table saves nothing, Return on "取消" closes the dialog.
TEST_F(GoodsWindowTest, TheKeyboardReachesTheDialogsButtons)
{
    const QString file = writeGoodsFile({u"001~~钢笔~~~~~~0.13~~~~~~~~~~~~~~1060101"_s});
    TmainForm& w = openWindow();
    w.show();
    ui.files = {file};
    QStringList reached; // the captions of the widgets Tab reaches
    bool openAfterReturnInTable = false;
    WhenModal<TForm_shangpin>([&](TForm_shangpin* dialog) {
        dialog->goodsTable->setFocus();
        QTest::keyClick(dialog->goodsTable, Qt::Key_Return);
        openAfterReturnInTable = dialog->isVisible();
        for (int i = 0; i < 3; ++i) {
            if (!dialog->focusWidget())
                break;
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            auto* button = qobject_cast<QAbstractButton*>(dialog->focusWidget());
            reached << (button ? button->text() : QString());
        }
        QTest::keyClick(dialog->Btn_cancel, Qt::Key_Return);
    });
    w.btn_DRSPClick();
    EXPECT_TRUE(openAfterReturnInTable);
    EXPECT_EQ(reached, (QStringList{u"覆盖相同名称的商品"_s, u"保存商品"_s, u"取消"_s}));
    EXPECT_TRUE(ui.texts(Kind::Question).isEmpty()); // nothing saved
    EXPECT_TRUE(QueryRows(environment.databasePath, u"select 1 from qyspbm"_s).empty());
}

} // namespace
} // namespace qelvano::testing
