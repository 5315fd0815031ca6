// In the window: "生成开票文件" shows the check's findings first ("仍然生成" / "返回修改"),
// "写入优惠政策信息" in 开票设置, and "查找编码" setting a code on the selected lines.
#include "WindowFixture.h"

#include "app/CodeSearchDialog.h"
#include "app/FindingsDialog.h"
#include "app/GridSortProxy.h"
#include "app/GridTableModel.h"
#include "app/GridView.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

using Kind = ScriptedInteraction::Kind;

class PolicyAndCodesWindowTest : public WindowTest {
protected:
    PolicyAndCodesWindowTest()
    {
        ExecuteSql(environment.databasePath,
                   u"insert into ssflbm values "
                   "('1010101020000000000', '小麦', '谷物', 'N', '9%', '免税', '小麦、硬质小麦', NULL),"
                   "('1010101000000000000', '谷物', '谷物', 'Y', NULL, NULL, NULL, NULL),"
                   "('1010112010000000000', '萝卜等根菜类蔬菜', '蔬菜', 'N', '9%', '免税', NULL, NULL),"
                   "('3040201010000000000', '软件开发服务', '软件服务', 'N', '6%', NULL, NULL, NULL),"
                   "('3070301000000000000', '旅游服务', '旅游服务', 'N', '6%', NULL, '旅游', NULL)"_s);
        output = home.makeFolder(u"发票"_s) + u"清单.xml"_s;
    }
    void import(TmainForm& w, const char* fixture, bool taxIncluded = false)
    {
        const QString workbook = home.makeFolder(u"清单"_s) + QString::fromLatin1(fixture);
        QFile::copy(QStringLiteral(QELVANO_FIXTURES_DIR "/invoice/") + QString::fromLatin1(fixture), workbook);
        ui.files = {workbook};
        ui.answers = {taxIncluded};
        w.Btn_import->click();
        ui.events.clear();
    }
    // Clicks "生成开票文件" with the findings dialog answered by `act`.
    void generateAnswering(TmainForm& w, std::function<void(FindingsDialog*)> act)
    {
        ui.files = {output};
        WhenModal<FindingsDialog>(std::move(act));
        w.Btn_Output->click();
    }
    static QStringList column(QTableWidget* table, int c)
    {
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r)
            texts << table->item(r, c)->text();
        return texts;
    }
    QString output;
};

TEST_F(PolicyAndCodesWindowTest, GeneratingShowsTheFindingsFirstAndReturningWritesNothing)
{
    environment.reviewFindings = {}; // the findings dialog itself
    TmainForm& w = openWindow();
    w.Edit_GFMC->clear(); // a warning: no buyer name
    import(w, "check-clean.xlsx");

    QStringList shown;
    generateAnswering(w, [&](FindingsDialog* dialog) {
        shown = column(dialog->table(), 3);
        EXPECT_EQ(dialog->generateButton()->text(), u"仍然生成"_s);
        EXPECT_TRUE(dialog->returnButton()->isDefault());
        dialog->returnButton()->click();
    });
    EXPECT_EQ(shown, QStringList{u"未填写购方名称"_s});
    EXPECT_TRUE(ui.events.empty()) << "no save dialog, no box";
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(w.Edit_XMLFilename->text().isEmpty());

    generateAnswering(w, [](FindingsDialog* dialog) { dialog->generateButton()->click(); });
    EXPECT_EQ(ui.texts(Kind::SaveDialog), QStringList{u"生成开票文件（xml格式）"_s});
    EXPECT_TRUE(QFile::exists(output));

    // Nothing found: no findings dialog, straight to the save dialog.
    w.Edit_GFMC->setText(u"甲公司"_s);
    QFile::remove(output);
    ui.events.clear();
    ui.files = {output};
    w.Btn_Output->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QFile::exists(output));
}

TEST(FindingsDialogTable, AVeryLongListOfFindingsShowsTheFirstAndCountsTheRest)
{
    std::vector<Finding> findings(FindingsDialog::kShownFindings + 500,
                                  Finding{7, u"税率"_s, FindingSeverity::Error, u"税率1.5不在0到1之间"_s});
    std::vector<int> chosen;
    FindingsDialog dialog([&](int line) { chosen.push_back(line); }, nullptr, FindingsDialog::Mode::BeforeGenerating);
    dialog.setFindings(findings);
    QTableWidget* table = dialog.table();
    ASSERT_EQ(table->rowCount(), FindingsDialog::kShownFindings + 1);
    EXPECT_EQ(table->item(FindingsDialog::kShownFindings, 3)->text(), u"另有 500 条未列出，请先改正上面的问题。"_s);
    emit table->cellDoubleClicked(FindingsDialog::kShownFindings, 3);
    EXPECT_TRUE(chosen.empty());
    emit table->cellDoubleClicked(0, 3);
    EXPECT_EQ(chosen, std::vector<int>{7});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PolicyAndCodesWindowTest, BuildFailuresStillStopTheFileAfterGeneratingAnyway)
{
    TmainForm& w = openWindow();
    w.Edit_GFMC->setText(u"甲公司"_s);
    import(w, "check-findings.xlsx");
    ui.files = {output};
    w.Btn_Output->click(); // the scripted review answers "仍然生成"
    ASSERT_EQ(reviewed.size(), 1u);
    EXPECT_EQ(reviewed[0].size(), 8u);
    EXPECT_TRUE(ui.texts(Kind::SaveDialog).isEmpty());
    ASSERT_EQ(ui.texts(Kind::Message).size(), 1);
    EXPECT_TRUE(ui.texts(Kind::Message)[0].startsWith(u"开票清单的第 8 行未填写【税收分类编码】"_s));
    EXPECT_FALSE(QFile::exists(output));

    // Nothing imported: the command's own box, no check.
    reviewed.clear();
    w.salesList().SetLineCount(0);
    ui.events.clear();
    w.Btn_Output->click();
    EXPECT_TRUE(reviewed.empty());
    EXPECT_EQ(ui.texts(Kind::Error), QStringList{u"请先导入按照模板格式填写的销货清单（Excel表格）！"_s});
}

TEST_F(PolicyAndCodesWindowTest, ADoubleClickReturnsToTheLineOfAFinding)
{
    environment.reviewFindings = {};
    TmainForm& w = openWindow();
    w.Edit_GFMC->setText(u"甲公司"_s);
    import(w, "check-findings.xlsx");
    w.gridLevels->setCurrentIndex(TmainForm::kCatalogueLevel);
    w.salesGrid()->sortByColumn(LineNo, Qt::DescendingOrder);
    generateAnswering(w, [](FindingsDialog* dialog) {
        ASSERT_EQ(dialog->table()->item(1, 0)->text(), u"3"_s);
        emit dialog->table()->cellDoubleClicked(1, 3);
    });
    EXPECT_TRUE(ui.texts(Kind::SaveDialog).isEmpty());
    EXPECT_TRUE(ui.texts(Kind::Message).isEmpty());
    EXPECT_EQ(w.gridLevels->currentWidget(), w.salesGrid());
    const QModelIndexList selected = w.salesGrid()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(w.salesGrid()->sortProxy()->mapToSource(selected[0]).row(), 2);
}

TEST_F(PolicyAndCodesWindowTest, PolicyColumnsChoiceIsCheckedWrittenAndKept)
{
    TmainForm& w = openWindow();
    EXPECT_FALSE(w.Check_XRYHZCXX->isChecked());
    w.Edit_GFMC->setText(u"甲公司"_s);
    import(w, "policy-clean.xlsx", true);

    // Off: the file carries none of it, and the review said so once.
    w.Btn_Output->click();
    ASSERT_EQ(reviewed.size(), 1u);
    EXPECT_EQ(std::count_if(reviewed[0].begin(), reviewed[0].end(),
                            [](const Finding& f) { return f.message.contains(u"写入优惠政策信息"_s); }),
              1);
    ui.files = {output};
    w.Btn_Output->click();
    EXPECT_FALSE(ReadFile(output).contains("<Kce>800</Kce>"));

    w.Check_XRYHZCXX->click();
    EXPECT_TRUE(w.salesList().Header.WritePolicyColumns);
    reviewed.clear();
    ui.files = {output};
    w.Btn_Output->click();
    EXPECT_TRUE(reviewed.empty()) << "a clean list once the columns are written";
    const QByteArray file = ReadFile(output);
    EXPECT_TRUE(file.contains("<Kce>800</Kce>"));
    EXPECT_TRUE(file.contains("<Lslbz>1</Lslbz>"));

    closeWindow();
    EXPECT_EQ(IniFile(environment.settingsFile).ReadInteger(u"FPSetup"_s, u"XRYHZCXX"_s, -1), 1);
    EXPECT_TRUE(openWindow().Check_XRYHZCXX->isChecked());
}

TEST_F(PolicyAndCodesWindowTest, FindingACodeSetsItOnTheSelectedLines)
{
    TmainForm& w = openWindow();
    w.btn_CZBM->click();
    EXPECT_EQ(ui.texts(Kind::Information), QStringList{u"请先导入按照模板格式填写的销货清单（Excel表格）！"_s});

    import(w, "check-findings.xlsx");
    // Lines 1 and 3, with the grid shown in reverse order.
    w.salesGrid()->sortByColumn(LineNo, Qt::DescendingOrder);
    w.salesGrid()->clearSelection();
    QItemSelectionModel* selection = w.salesGrid()->selectionModel();
    for (const int line : {0, 2})
        selection->select(w.salesGrid()->sortProxy()->mapFromSource(w.salesGrid()->tableModel()->index(line, GoodsName)),
                          QItemSelectionModel::Select);
    QString target;
    WhenModal<CodeSearchDialog>([&](CodeSearchDialog* dialog) {
        TypeText(dialog->searchEdit(), u"小麦"_s);
        EXPECT_EQ(dialog->results()->item(0, 0)->text(), u"1010101020000000000"_s);
        QTest::keyClick(dialog->searchEdit(), Qt::Key_Return);
    });
    w.btn_CZBM->click();
    SalesList& list = w.salesList();
    EXPECT_EQ(list.GetText(0, TaxClassCode), u"1010101020000000000"_s);
    EXPECT_EQ(list.GetText(0, TaxClassName), u"小麦"_s);
    EXPECT_EQ(list.GetText(2, TaxClassCode), u"1010101020000000000"_s);
    EXPECT_EQ(list.GetText(1, TaxClassCode), u"1010101020000000000"_s) << "line 2 had this code already";
    EXPECT_EQ(list.GetText(3, TaxClassCode), u"3040201010000000000"_s) << "not selected: unchanged";
    // The grid shows the new code.
    const QModelIndex shown = w.salesGrid()->sortProxy()->mapFromSource(w.salesGrid()->tableModel()->index(2, TaxClassCode));
    EXPECT_EQ(shown.data().toString(), u"1010101020000000000"_s);

    // Closing the search changes nothing.
    WhenModal<CodeSearchDialog>([](CodeSearchDialog* dialog) { dialog->reject(); });
    selection->clear();
    selection->select(w.salesGrid()->sortProxy()->mapFromSource(w.salesGrid()->tableModel()->index(3, GoodsName)),
                      QItemSelectionModel::Select);
    w.btn_CZBM->click();
    EXPECT_EQ(list.GetText(3, TaxClassCode), u"3040201010000000000"_s);
}

} // namespace
} // namespace qelvano::testing
