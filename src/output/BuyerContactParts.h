#pragma once
#include <QString>
#include <QStringView>

namespace qelvano {

// The window has one field for the buyer's address and telephone and one for the bank and
// account, as the disk invoicing software has; the digital platform wants each part in a
// column of its own.
struct ContactParts {
    QString first;  // the address, or the bank
    QString second; // the telephone, or the account; empty when none was found
};

// The trailing run of digits, blanks, '-', '(' and ')' is the telephone when it holds at
// least 7 digits; otherwise the whole text is the address. Both parts trimmed.
ContactParts SplitAddressPhone(QStringView text);

// The trailing run of digits and blanks is the account when it holds at least 7 digits;
// otherwise the whole text is the bank. Both parts trimmed.
ContactParts SplitBankAccount(QStringView text);

} // namespace qelvano
