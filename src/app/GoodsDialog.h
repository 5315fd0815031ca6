#pragma once
#include "goods/GoodsDatabase.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QPushButton;

namespace qelvano {

class GoodsRecordsModel;
class GridView;
class UserInteraction;

// The goods dialog of "导入商品": constructing it reads the goods export file and shows its
// goods for review, keeping them in memory; "保存商品" stages and merges them into the
// catalogue in one write transaction. It holds its own connection to the goods database,
// released when it is destroyed.
class TForm_shangpin : public QDialog {
    Q_OBJECT
public:
    TForm_shangpin(QWidget* owner, const QString& goodsFilePath, const QString& databasePath, UserInteraction& ui);
    ~TForm_shangpin() override;

    // True once the reader accepted the file.
    bool FileAccepted = false;

    void Btn_SaveClick();
    void Btn_cancelClick();
    // "查找编码": the official code chosen in CodeSearchDialog goes to the selected goods
    // (税收分类编码 and 税收分类名称).
    void btn_FindCodeClick();

    GridView* goodsTable;
    QCheckBox* overwriteOption;
    QPushButton* btn_FindCode;
    QPushButton* Btn_Save;
    QPushButton* Btn_cancel;

private:
    UserInteraction& ui_;
    GoodsDatabase database_;
    GoodsRecordsModel* model_;
    // The goods the table shows, which a save writes.
    std::vector<GoodsRecord> goods_;
    QString databasePath_;
};

} // namespace qelvano
