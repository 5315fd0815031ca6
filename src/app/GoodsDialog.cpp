#include "app/GoodsDialog.h"

#include "app/CodeSearchDialog.h"
#include "app/FormWidgets.h"
#include "app/GoodsRecordsModel.h"
#include "app/GridView.h"
#include "goods/GoodsImport.h"
#include "goods/OfficialCodeTable.h"
#include "platform/UserInteraction.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qelvano {

TForm_shangpin::TForm_shangpin(QWidget* owner, const QString& goodsFilePath, const QString& databasePath,
                               UserInteraction& ui)
    : QDialog(owner), ui_(ui), database_(databasePath), model_(new GoodsRecordsModel), databasePath_(databasePath)
{
    setObjectName(u"Form_shangpin"_s);
    setWindowTitle(u"自定义商品管理"_s);
    setFixedSize(786, 440);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    goodsTable = new GridView(model_, this);
    goodsTable->setObjectName(u"goodsTable"_s);
    overwriteOption = new QCheckBox(u"覆盖相同名称的商品"_s, this);
    overwriteOption->setChecked(true);
    overwriteOption->setToolTip(u"如有相同名称的商品，则覆盖并更新为最新的编码。"_s);
    overwriteOption->setStyleSheet(u"QCheckBox { color: #d00000; font-weight: bold; }"_s);
    btn_FindCode = new QPushButton(u"查找编码"_s, this);
    btn_FindCode->setFixedSize(108, 25);
    btn_FindCode->setToolTip(u"在税收分类编码表中查找编码，设置到选中的商品。"_s);
    btn_FindCode->setAutoDefault(false);
    Btn_Save = new QPushButton(u"保存商品"_s, this);
    Btn_Save->setFixedSize(108, 25);
    Btn_Save->setToolTip(u"保存自定义商品，以备自动赋码。"_s);
    Btn_cancel = new QPushButton(u"取消"_s, this);
    Btn_cancel->setFixedSize(108, 25);
    Btn_cancel->setToolTip(u"取消并退出"_s);
    // Return in the table must not save by surprise: neither button is the dialog's default,
    // and Return presses a button only when the button itself has the focus.
    Btn_Save->setAutoDefault(false);
    Btn_cancel->setAutoDefault(false);
    PressOnEnter(Btn_Save);
    PressOnEnter(Btn_cancel);

    auto* strip = new QWidget(this);
    strip->setFixedHeight(64);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(16, 0, 16, 0);
    stripLayout->addWidget(overwriteOption);
    stripLayout->addStretch(1);
    stripLayout->addWidget(btn_FindCode);
    stripLayout->addSpacing(16);
    stripLayout->addWidget(Btn_Save);
    stripLayout->addSpacing(16);
    stripLayout->addWidget(Btn_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(goodsTable, 1);
    layout->addWidget(strip);

    // Tab leaves the table for the option and the two buttons.
    setTabOrder(goodsTable, overwriteOption);
    setTabOrder(overwriteOption, Btn_Save);
    setTabOrder(Btn_Save, Btn_cancel);

    connect(Btn_Save, &QPushButton::clicked, this, [this] { Btn_SaveClick(); });
    connect(Btn_cancel, &QPushButton::clicked, this, [this] { Btn_cancelClick(); });
    connect(btn_FindCode, &QPushButton::clicked, this, [this] { btn_FindCodeClick(); });

    // Loading.
    setWindowTitle(u"导入商品编码文件："_s + goodsFilePath);
    GoodsFileLoad load = LoadGoodsFile(goodsFilePath);
    FileAccepted = load.FileAccepted();
    if (FileAccepted) {
        goods_ = std::move(load.rows);
        model_->setRecords(goods_);
        goodsTable->fitColumnWidths();
    }
    ReportGoodsFileLoad(load, ui_);
}

TForm_shangpin::~TForm_shangpin() = default;

void TForm_shangpin::Btn_SaveClick()
{
    if (SaveGoods(database_, goods_, overwriteOption->isChecked(), ui_))
        accept();
}

void TForm_shangpin::btn_FindCodeClick()
{
    const std::vector<int> rows = goodsTable->selectedSourceRows();
    if (rows.empty()) {
        ui_.ShowInformation(u"请先在表格中选中要设置编码的商品（可以选中多行）。"_s);
        return;
    }
    DatabaseCodeTable codes(databasePath_);
    CodeSearchDialog dialog([&codes](const QString& text, int limit) { return codes.Search(text, limit); },
                            rows.size() == 1 ? u"选中的商品"_s : u"选中的 %1 个商品"_s.arg(rows.size()), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return;
    for (const int row : rows) {
        GoodsRecord& goods = goods_[std::size_t(row)];
        goods.fields[GoodsRecord::SSFLBM] = dialog.chosen()->code;
        goods.fields[GoodsRecord::SSFLBMMC] = dialog.chosen()->name;
        model_->replaceRecord(row, goods);
    }
}

void TForm_shangpin::Btn_cancelClick()
{
    reject();
}

} // namespace qelvano
