// The shipped templates, imported as they ship, give an empty list and no message.
#include "goods/GoodsDatabase.h"
#include "invoice/ImportSalesList.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "platform/ShippedFiles.h"
#include "support/QtPrinters.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace qelvano;
using qelvano::testing::ScriptedInteraction;

QString ShippedTemplate(bool xlsx)
{
    return QDir(QStringLiteral(QELVANO_BIN_DIR)).filePath(TemplateFileName(xlsx));
}

TEST(Templates, ImportAsAnEmptyListWithoutAnyMessage)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(u"data.dll"_qs);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QELVANO_PRISTINE_GOODS_DB), database));
    GoodsDatabase goods(database);
    for (bool xlsx : {true, false}) {
        SCOPED_TRACE(xlsx ? "xlsx" : "xls");
        SalesList list;
        ScriptedInteraction ui;
        SalesListView view;
        ui.files.push_back(ShippedTemplate(xlsx));
        ui.answers.push_back(true);
        EXPECT_EQ(ImportSalesList(list, dir.path(), goods, ui, view), ImportOutcome::NoGoodsLines);
        EXPECT_EQ(list.LineCount(), 0);
        // The open dialog and nothing after it: no tax question for a list without goods.
        EXPECT_EQ(ui.events.size(), 1u);
        EXPECT_TRUE(ui.texts(ScriptedInteraction::Kind::Message).isEmpty());
        EXPECT_TRUE(ui.texts(ScriptedInteraction::Kind::Information).isEmpty());
    }
}

} // namespace
