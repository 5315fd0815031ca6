#pragma once
#include <QGroupBox>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace qelvano {

struct InvoiceHeader;

// The group "开票设置": how the invoices are issued. Each control writes into its
// InvoiceHeader field as it changes; all of them are kept in the settings file
// (LoadSettings/SaveSettings) and shown from it at start-up by showSettings().
// A new issuing setting goes here: its control made in the constructor (below the line cap;
// the header strip is 180 high) and bound to its header field there, its start value set in
// showSettings(), its place in fieldsInOrder() for Tab, and a signal for the window when the
// grid must follow it. Its key is read and written with the others in platform/Settings.
class IssuingSettingsGroup : public QGroupBox {
    Q_OBJECT
public:
    IssuingSettingsGroup(InvoiceHeader& header, QWidget* parent = nullptr);

    // Shows the settings read at start-up and takes them into the header.
    void showSettings(const InvoiceHeader& loaded);
    // The controls in reading order, for the window's Tab order; a new one joins here.
    std::vector<QWidget*> fieldsInOrder() const;

    QLineEdit* Edit_FHR;
    QLineEdit* Edit_SKR;
    QComboBox* Combo_KPXE;
    QLineEdit* Edit_SPBMBBH;
    QCheckBox* Check_CXEZDCF; // 超限额自动拆分
    QSpinBox* Edit_MZZDHS;    // 每张最多行数, 0 for no cap
    QCheckBox* Check_XRYHZCXX; // 写入优惠政策信息

signals:
    // The invoice limit was chosen anew.
    void limitChanged();
    // How the list is split into invoices changed (split choice or line cap).
    void splitChanged();

private:
    InvoiceHeader& header_;
};

} // namespace qelvano
