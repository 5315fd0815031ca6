#pragma once
#include <QGroupBox>
#include <vector>

class QLineEdit;

namespace qelvano {

struct InvoiceHeader;

// The group "购货单位": the buyer's data of the invoice being prepared, and the invoice's
// remarks. Each field writes into its InvoiceHeader field as the user types, so every
// command reads the text as it stands at that moment. The buyer data lives for the run
// only: it is never saved.
// A new buyer field goes here: made in the constructor, bound to its header field there,
// emptied in clearFields() and listed in fieldsInOrder() for Tab.
class BuyerDataGroup : public QGroupBox {
    Q_OBJECT
public:
    BuyerDataGroup(InvoiceHeader& header, QWidget* parent = nullptr);

    // Empties every field (start-up).
    void clearFields();
    // The fields in reading order, for the window's Tab order.
    std::vector<QWidget*> fieldsInOrder() const;

    QLineEdit* Edit_GFMC;
    QLineEdit* Edit_GFSH;
    QLineEdit* Edit_GFDZDH;
    QLineEdit* Edit_YHZH;
    QLineEdit* Edit_BZ; // 备注, written into Bz
};

} // namespace qelvano
