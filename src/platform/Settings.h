#pragma once
#include "invoice/InvoiceHeader.h"
#include "invoice/SalesList.h"
#include "platform/IniFile.h"

#include <QString>

namespace qelvano {

// The folders the workbook open dialog and the invoice-file save dialog start in; found
// once at start-up from the remembered paths and fixed for the run. Each is a folder
// ending in a separator, the Desktop folder, or empty.
struct StartFolders {
    QString ReadFolder;
    QString WriteFolder;
};

// Reads the settings at start-up: "FPSetup" gives the header's LimitIndex ("KPXE",
// default 2), Reviewer ("FHR"), Payee ("SHR") and CodeVersion ("SPBMBBH", default "28.0");
// "Files" gives the remembered workbook ("Read") and invoice file ("Write"), whose folders
// become the start folders; the split choice ("CXEZDCF", 0 or 1) and the lines per invoice
// ("MZZDHS", 0 for no cap, kept within 0 to kMaxLinesPerInvoiceSetting) are off and 0 by
// default, as is the choice of writing the policy columns ("XRYHZCXX", 写入优惠政策信息). A missing or unreadable file gives every default.
inline constexpr int kMaxLinesPerInvoiceSetting = 99999;

// The file format ("KPWJGS", 1 for the digital platform's workbook) and its invoice type
// ("FPLX", 1 for the special VAT invoice) are read and written with the other "FPSetup" keys;
// any other value is the XML file and the ordinary invoice.
StartFolders LoadSettings(const IniFile& settings, InvoiceHeader& header);

// Writes the settings at exit: "Read" and "Write" only when SourcePath / OutputPath are
// not blank (the untrimmed text is written), the "FPSetup" keys always, also when
// empty. The first key that cannot be written throws UserError "Unable to write to <file>";
// the keys after it are not written.
void SaveSettings(IniFile& settings, const SalesList& list);

// The main window's size when it is not maximised, and whether it is maximised; kept in
// the section "Window" ("Width", "Height", "Maximized" 0 or 1) apart from the other keys,
// which stay as they were. Reading gives `minimum` for a missing, unreadable or smaller
// size, and never more than kMaxWindowSide a side.
struct WindowPlacement {
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
};
inline constexpr int kMaxWindowSide = 16384;

WindowPlacement LoadWindowPlacement(const IniFile& settings, int minimumWidth, int minimumHeight);
// Throws UserError as SaveSettings does.
void SaveWindowPlacement(IniFile& settings, const WindowPlacement& placement);

} // namespace qelvano
