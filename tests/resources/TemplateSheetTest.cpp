// The shipped templates read back through the program's own spreadsheet reader: the header
// in row 1, columns A to M, and nothing below it that could become a line.
#include "platform/ShippedFiles.h"
#include "sheet/Workbook.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace qelvano;

const QStringList kHeader = {
    u"商品名称"_qs, u"规格型号"_qs, u"计量单位"_qs, u"数量"_qs, u"单价"_qs, u"金额"_qs, u"税率"_qs,
    u"税收分类编码"_qs, u"企业自编码"_qs, u"是否使用优惠政策"_qs, u"零税率标识"_qs, u"优惠政策说明"_qs,
    u"差额税计算扣除额"_qs};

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
        // The filling guide is a later sheet, which the import never reads.
        EXPECT_EQ(first.name(), u"开票清单"_qs);
        const sheet::UsedRange range = first.usedRange();
        EXPECT_EQ(range.firstRow, 0);
        EXPECT_EQ(range.lastRow, 0);
        EXPECT_EQ(range.firstColumn, 0);
        EXPECT_EQ(range.lastColumn, 12);
        QStringList header;
        for (int column = 0; column <= 12; ++column) {
            EXPECT_EQ(first.cell(column, 0).kind, sheet::CellKind::Text) << column;
            header << first.cell(column, 0).text;
        }
        EXPECT_EQ(header, kHeader);
    }
}

} // namespace
