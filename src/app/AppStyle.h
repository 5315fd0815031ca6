#pragma once
#include <QString>

class QApplication;

namespace qelvano {

// What every window of the program shares: Qt's own dialogs and buttons in Simplified
// Chinese, the window font "宋体" 12 pixels high (or a Chinese font the machine has), the
// blue look and the program's icon.
void ApplyApplicationStyle(QApplication& app);

// The family the window font resolves to on this machine.
QString ResolvedWindowFontFamily();

} // namespace qelvano
