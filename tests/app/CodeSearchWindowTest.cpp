// "查找编码": the dialog searching the shipped code table as the user types, and the goods
// dialog setting a chosen code on its selected goods.
#include "WindowFixture.h"

#include "app/CodeSearchDialog.h"
#include "app/GoodsDialog.h"
#include "app/GoodsRecordsModel.h"
#include "app/GridView.h"
#include "goods/OfficialCodeTable.h"
#include "platform/Gbk.h"
#include "platform/UserError.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

const QString kShippedDatabase = QStringLiteral(QELVANO_BIN_DIR "/data.dll");

QStringList Column(QTableWidget* table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << table->item(r, c)->text();
    return texts;
}

class CodeSearchDialogTest : public ::testing::Test {
protected:
    DatabaseCodeTable codes{kShippedDatabase};
    CodeSearchDialog dialog{[this](const QString& text, int limit) { return codes.Search(text, limit); },
                            u"选中的 2 行"_s};
};

TEST_F(CodeSearchDialogTest, EachKeystrokeSearchesByNameShortNameKeywordsAndDescription)
{
    struct Case {
        QString typed;
        QString expectedCode; // among the results
        bool first;           // and the best match
    };
    const Case cases[] = {
        {u"小麦"_s, u"1010101020000000000"_s, true},   // name, two characters
        {u"茶"_s, u"1010116010000000000"_s, false},    // one character
        {u"旅游服务"_s, u"3070301000000000000"_s, true}, // name, four characters
        {u"硬质小麦"_s, u"1010101020000000000"_s, true}, // keywords and description only
        {u"30703"_s, u"3070301000000000000"_s, false},  // a code's first digits
    };
    for (const Case& c : cases) {
        dialog.searchEdit()->clear();
        dialog.searchEdit()->setFocus();
        TypeText(dialog.searchEdit(), c.typed);
        const QStringList found = Column(dialog.results(), 0);
        EXPECT_TRUE(found.contains(c.expectedCode)) << c.typed.toStdString() << ": " << found.join(u' ').toStdString();
        if (c.first && !found.isEmpty())
            EXPECT_EQ(found.first(), c.expectedCode) << c.typed.toStdString();
        EXPECT_TRUE(dialog.statusLabel()->text().startsWith(u"找到"_s) || found.size() == CodeSearchDialog::kShownCodes)
            << dialog.statusLabel()->text().toStdString();
    }

    // Every column the user judges a code by.
    dialog.searchFor(u"小麦"_s);
    const QStringList wheat = [&] {
        QStringList texts;
        for (int c = 0; c < dialog.results()->columnCount(); ++c)
            texts << dialog.results()->item(0, c)->text();
        return texts;
    }();
    EXPECT_EQ(wheat.mid(0, 5),
              (QStringList{u"1010101020000000000"_s, u"小麦"_s, u"谷物"_s, u"9%"_s, u"免税"_s}));
    EXPECT_TRUE(wheat[5].contains(u"硬质小麦"_s));

    dialog.searchFor(u"不存在的东西"_s);
    EXPECT_EQ(dialog.results()->rowCount(), 0);
    EXPECT_TRUE(dialog.statusLabel()->text().contains(u"没有找到"_s));
    EXPECT_FALSE(dialog.useButton()->isEnabled());
}

TEST_F(CodeSearchDialogTest, ChoosingACodeAcceptsButASummaryCannotBeChosen)
{
    dialog.searchFor(u"1010101"_s); // 谷物 (a summary) first, then its codes
    ASSERT_GE(dialog.results()->rowCount(), 2);
    ASSERT_EQ(dialog.results()->item(0, 0)->text(), u"1010101000000000000"_s);
    emit dialog.results()->cellDoubleClicked(0, 0);
    EXPECT_FALSE(dialog.chosen().has_value());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.statusLabel()->text().contains(u"汇总项"_s));

    // Down from the search field to the second code, then Return.
    dialog.searchEdit()->setFocus();
    QTest::keyClick(dialog.searchEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.searchEdit(), Qt::Key_Return);
    ASSERT_TRUE(dialog.chosen().has_value());
    EXPECT_EQ(dialog.chosen()->code, dialog.results()->item(1, 0)->text());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(CodeSearchDialogTest, AnUnreadableTableIsSaidInTheDialog)
{
    CodeSearchDialog broken([](const QString&, int) -> std::vector<OfficialCode> { throw UserError(u"无法打开商品库"_s); },
                            u"选中的行"_s);
    broken.searchFor(u"小麦"_s);
    EXPECT_EQ(broken.results()->rowCount(), 0);
    EXPECT_EQ(broken.statusLabel()->text(), u"无法打开商品库"_s);
}

class GoodsDialogCodeTest : public WindowTest {};

TEST_F(GoodsDialogCodeTest, AChosenCodeGoesToTheSelectedGoods)
{
    QFile::remove(environment.databasePath);
    ASSERT_TRUE(QFile::copy(kShippedDatabase, environment.databasePath));
    const QString goodsFile = home.path() + u"/商品.txt"_s;
    WriteFile(goodsFile, EncodeGbk(u"{商品编码}\"~~\"\r\n编码~~名称~~简码~~商品税目~~税率\r\n// 说明\r\n"
                                   "0001~~面粉~~MF~~~~0.09\r\n0002~~挂面~~GM~~~~0.09\r\n0003~~麦子~~MZ~~~~0.09\r\n"_s));
    TForm_shangpin goods(nullptr, goodsFile, environment.databasePath, ui);
    ASSERT_TRUE(goods.FileAccepted);
    const auto* model = static_cast<GoodsRecordsModel*>(goods.goodsTable->tableModel());
    ASSERT_EQ(model->rowCount(), 3);

    // Nothing selected: said, no dialog.
    goods.goodsTable->selectionModel()->clear();
    goods.goodsTable->setCurrentIndex({});
    goods.btn_FindCodeClick();
    EXPECT_EQ(ui.texts(ScriptedInteraction::Kind::Information).size(), 1);

    // The first and the last goods.
    auto* selection = goods.goodsTable->selectionModel();
    selection->select(goods.goodsTable->model()->index(0, 1), QItemSelectionModel::Select);
    selection->select(goods.goodsTable->model()->index(2, 1), QItemSelectionModel::Select);
    WhenModal<CodeSearchDialog>([](CodeSearchDialog* dialog) {
        TypeText(dialog->searchEdit(), u"小麦"_s);
        QTest::keyClick(dialog->searchEdit(), Qt::Key_Return);
    });
    goods.btn_FindCodeClick();
    const int code = GoodsRecord::SSFLBM;
    const int name = GoodsRecord::SSFLBMMC;
    EXPECT_EQ(model->displayText(0, code), u"1010101020000000000"_s);
    EXPECT_EQ(model->displayText(0, name), u"小麦"_s);
    EXPECT_EQ(model->displayText(1, code), QString());
    EXPECT_EQ(model->displayText(2, code), u"1010101020000000000"_s);

    // Closing the search changes nothing.
    selection->clear();
    selection->select(goods.goodsTable->model()->index(1, 1), QItemSelectionModel::Select);
    WhenModal<CodeSearchDialog>([](CodeSearchDialog* dialog) {
        TypeText(dialog->searchEdit(), u"小麦"_s);
        dialog->reject();
    });
    goods.btn_FindCodeClick();
    EXPECT_EQ(model->displayText(1, code), QString());

    // What is saved is what the table shows.
    goods.overwriteOption->setChecked(true);
    ui.answers = {true};
    goods.Btn_SaveClick();
    const auto rows = QueryRows(environment.databasePath, u"select MC, SSFLBM, SSFLBMMC from qyspbm order by BM"_s);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], std::optional<QString>(u"1010101020000000000"_s));
    EXPECT_EQ(rows[0][2], std::optional<QString>(u"小麦"_s));
    EXPECT_EQ(rows[2][1], std::optional<QString>(u"1010101020000000000"_s));
}

} // namespace
} // namespace qelvano::testing
