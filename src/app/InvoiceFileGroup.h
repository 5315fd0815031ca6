#pragma once
#include <QGroupBox>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qelvano {

struct InvoiceHeader;

// The group "开票文件格式": which file "生成开票文件" writes, the disk invoicing software's
// XML file ("金税盘（XML）") or the digital platform's batch-import workbook
// ("数电票批量导入（Excel）"), and with the workbook its invoice type ("发票类型") and serial
// ("发票流水号"), which appear only then. Each control writes into its InvoiceHeader field as
// it changes; the format and the invoice type are kept in the settings file.
class InvoiceFileGroup : public QGroupBox {
    Q_OBJECT
public:
    InvoiceFileGroup(InvoiceHeader& header, QWidget* parent = nullptr);

    // Shows the settings read at start-up, with a new serial, and takes them into the header.
    void showSettings(const InvoiceHeader& loaded);
    // A new serial for a new list: "QV" and the local date and time.
    void renewSerial();
    // Its fields in reading order, for the window's Tab order (the hidden ones Tab passes over).
    std::vector<QWidget*> fieldsInOrder() const;

    QComboBox* Combo_KPWJGS; // 开票文件格式
    QComboBox* Combo_FPLX;   // 发票类型
    QLineEdit* Edit_FPLSH;   // 发票流水号

signals:
    // The file format was chosen anew: the invoices a split list becomes may differ.
    void formatChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showDigitalFields();

    InvoiceHeader& header_;
    QLabel* typeLabel_;
    QLabel* serialLabel_;
};

} // namespace qelvano
