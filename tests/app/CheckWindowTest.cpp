// "开票前检查" in the window: the findings of the imported list in a table; a double click
// selects the finding's line in the grid, whatever order the grid shows.
#include "WindowFixture.h"

#include "app/FindingsDialog.h"
#include "app/GridSortProxy.h"
#include "app/GridView.h"
#include "support/GoodsDatabaseFile.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

using Kind = ScriptedInteraction::Kind;

class CheckWindowTest : public WindowTest {
protected:
    CheckWindowTest()
    {
        ExecuteSql(environment.databasePath,
                   u"insert into ssflbm values "
                   "('1010101020000000000', '小麦', '谷物', 'N', '9%', NULL, NULL, NULL),"
                   "('1010101000000000000', '谷物', '谷物', 'Y', NULL, NULL, NULL, NULL),"
                   "('3040201010000000000', '软件开发服务', '软件服务', 'N', '6%', NULL, NULL, NULL)"_s);
    }
    void import(TmainForm& w, const char* fixture)
    {
        const QString workbook = home.makeFolder(u"清单"_s) + QString::fromLatin1(fixture);
        QFile::copy(QStringLiteral(QELVANO_FIXTURES_DIR "/invoice/") + QString::fromLatin1(fixture), workbook);
        ui.files = {workbook};
        ui.answers = {false};
        w.Btn_import->click();
    }
    static QStringList column(QTableWidget* table, int c)
    {
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r)
            texts << table->item(r, c)->text();
        return texts;
    }
};

TEST_F(CheckWindowTest, ShowsEveryFindingAndADoubleClickSelectsItsLine)
{
    TmainForm& w = openWindow();
    w.Edit_GFMC->setText(u"甲公司"_s);
    w.Edit_GFSH->clear();
    import(w, "check-findings.xlsx");
    w.btn_Check->click();

    ASSERT_NE(w.findingsDialog(), nullptr);
    EXPECT_TRUE(w.findingsDialog()->isVisible());
    QTableWidget* table = w.findingsDialog()->table();
    EXPECT_EQ(column(table, 0), (QStringList{u"1"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}));
    EXPECT_EQ(column(table, 2), (QStringList{u"错误"_s, u"错误"_s, u"警告"_s, u"错误"_s, u"错误"_s, u"错误"_s,
                                             u"错误"_s, u"警告"_s}));
    EXPECT_EQ(table->item(0, 3)->text(), u"数量“两箱”不是数字"_s);

    // The grid shown in reverse line order: the finding of line 3 selects the line 3.
    w.salesGrid()->sortByColumn(LineNo, Qt::DescendingOrder);
    emit table->cellDoubleClicked(1, 3);
    const QModelIndexList selected = w.salesGrid()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(w.salesGrid()->sortProxy()->mapToSource(selected[0]).row(), 2);
    EXPECT_EQ(w.gridLevels->currentWidget(), w.salesGrid());
}

TEST_F(CheckWindowTest, NothingFoundOrNothingImportedIsSaid)
{
    TmainForm& w = openWindow();
    w.btn_Check->click();
    EXPECT_EQ(ui.texts(Kind::Error), QStringList{u"请先导入按照模板格式填写的销货清单（Excel表格）！"_s});

    w.Edit_GFMC->setText(u"甲公司"_s);
    w.Edit_GFSH->clear();
    import(w, "check-clean.xlsx");
    ui.events.clear();
    w.btn_Check->click();
    EXPECT_EQ(ui.texts(Kind::Information), QStringList{u"开票前检查没有发现问题。"_s});
    EXPECT_EQ(w.findingsDialog(), nullptr);
}

} // namespace
} // namespace qelvano::testing
