// The shipped templates read back through the program's own reader and import: the header
// in row 1, columns A to M, and nothing below it that could become a line.
#include "goods/GoodsDatabase.h"
#include "invoice/ImportSalesList.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "platform/ShippedFiles.h"
#include "sheet/Workbook.h"
#include "support/QtPrinters.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace qelvano;
using qelvano::testing::ScriptedInteraction;

// The thirteen headings expected in row 1, columns A to M, which the reader numbers 0 to 12.
const QStringList kHeader = {
    u"商品名称"_qs, u"规格型号"_qs, u"计量单位"_qs, u"数量"_qs, u"单价"_qs, u"金额"_qs, u"税率"_qs,
    u"税收分类编码"_qs, u"企业自编码"_qs, u"是否使用优惠政策"_qs, u"零税率标识"_qs, u"优惠政策说明"_qs,
    u"差额税计算扣除额"_qs};

// The template as placed in the build's binary folder; true picks the .xlsx file, false the .xls.
QString ShippedTemplate(bool xlsx)
{
    return QDir(QStringLiteral(QELVANO_BIN_DIR)).filePath(TemplateFileName(xlsx));
}

TEST(Templates, HoldTheHeaderRowOnly)
{
    for (bool xlsx : {true, false}) {
        SCOPED_TRACE(xlsx ? "xlsx" : "xls");
        const auto workbook = sheet::Workbook::Load(ShippedTemplate(xlsx));
        ASSERT_GE(workbook->worksheetCount(), 1);
        const sheet::Worksheet& first = workbook->worksheet(0);
        // The used range must be exactly row 0 by columns 0 to 12, so no cell below the header
        // could be imported as a line.
        const sheet::UsedRange range = first.usedRange();
        EXPECT_EQ(range.firstRow, 0);
        EXPECT_EQ(range.lastRow, 0);
        EXPECT_EQ(range.firstColumn, 0);
        EXPECT_EQ(range.lastColumn, 12);
        QStringList header;
        for (int column = 0; column <= 12; ++column) {
            // cell takes the column first, then the row; each heading must be of kind Text.
            EXPECT_EQ(first.cell(column, 0).kind, sheet::CellKind::Text) << column;
            header << first.cell(column, 0).text;
        }
        EXPECT_EQ(header, kHeader);
    }
}

TEST(Templates, ImportAsAnEmptyListWithoutAnyMessage)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(u"data.dll"_qs);
    // The import runs against a copy of the pristine goods database in a temporary folder, so the
    // shipped file is never written.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QELVANO_PRISTINE_GOODS_DB), database));
    GoodsDatabase goods(database);
    for (bool xlsx : {true, false}) {
        SCOPED_TRACE(xlsx ? "xlsx" : "xls");
        SalesList list;
        ScriptedInteraction ui;
        SalesListView view;
        // ScriptedInteraction hands the queued file to the open dialog and the queued true to the
        // question that follows it.
        ui.files.push_back(ShippedTemplate(xlsx));
        ui.answers.push_back(true);
        // A header with no rows under it ends as NoDataRows and leaves the list empty.
        EXPECT_EQ(ImportSalesList(list, dir.path(), goods, ui, view), ImportOutcome::NoDataRows);
        EXPECT_EQ(list.LineCount(), 0);
        // The open dialog and the tax question, and nothing after them.
        EXPECT_EQ(ui.events.size(), 2u);
        EXPECT_TRUE(ui.texts(ScriptedInteraction::Kind::Message).isEmpty());
        EXPECT_TRUE(ui.texts(ScriptedInteraction::Kind::Information).isEmpty());
    }
}

} // namespace
