#include "platform/Settings.h"

#include "invoice/NumberText.h"
#include "platform/Paths.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

const QString kFiles = u"Files"_s;
const QString kSetup = u"FPSetup"_s;
const QString kWindow = u"Window"_s;

} // namespace

StartFolders LoadSettings(const IniFile& settings, InvoiceHeader& header)
{
    StartFolders folders;
    folders.ReadFolder = StartFolderFor(settings.ReadString(kFiles, u"Read"_s, QString()));
    folders.WriteFolder = StartFolderFor(settings.ReadString(kFiles, u"Write"_s, QString()));
    header.LimitIndex = settings.ReadInteger(kSetup, u"KPXE"_s, 2);
    header.Reviewer = settings.ReadString(kSetup, u"FHR"_s, QString());
    header.Payee = settings.ReadString(kSetup, u"SHR"_s, QString());
    header.CodeVersion = settings.ReadString(kSetup, u"SPBMBBH"_s, u"28.0"_s);
    header.FileFormat = settings.ReadInteger(kSetup, u"KPWJGS"_s, 0) == 1 ? InvoiceFileFormat::DigitalWorkbook
                                                                       : InvoiceFileFormat::GoldenTaxXml;
    header.InvoiceType = settings.ReadInteger(kSetup, u"FPLX"_s, 0) == 1 ? DigitalInvoiceType::Special
                                                                      : DigitalInvoiceType::Ordinary;
    header.SplitOverLimit = settings.ReadInteger(kSetup, u"CXEZDCF"_s, 0) != 0;
    header.MaxLinesPerInvoice = std::clamp(settings.ReadInteger(kSetup, u"MZZDHS"_s, 0), 0, kMaxLinesPerInvoiceSetting);
    header.WritePolicyColumns = settings.ReadInteger(kSetup, u"XRYHZCXX"_s, 0) != 0;
    return folders;
}

void SaveSettings(IniFile& settings, const SalesList& list)
{
    // A run without an import or an invoice file keeps the paths of an earlier run.
    if (!TrimControl(list.SourcePath).isEmpty())
        settings.WriteString(kFiles, u"Read"_s, list.SourcePath);
    if (!TrimControl(list.OutputPath).isEmpty())
        settings.WriteString(kFiles, u"Write"_s, list.OutputPath);
    settings.WriteInteger(kSetup, u"KPXE"_s, list.Header.LimitIndex);
    settings.WriteString(kSetup, u"FHR"_s, list.Header.Reviewer);
    settings.WriteString(kSetup, u"SHR"_s, list.Header.Payee);
    settings.WriteString(kSetup, u"SPBMBBH"_s, list.Header.CodeVersion);
    settings.WriteInteger(kSetup, u"KPWJGS"_s, list.Header.FileFormat == InvoiceFileFormat::DigitalWorkbook ? 1 : 0);
    settings.WriteInteger(kSetup, u"FPLX"_s, list.Header.InvoiceType == DigitalInvoiceType::Special ? 1 : 0);
    settings.WriteInteger(kSetup, u"CXEZDCF"_s, list.Header.SplitOverLimit ? 1 : 0);
    settings.WriteInteger(kSetup, u"MZZDHS"_s, list.Header.MaxLinesPerInvoice);
    settings.WriteInteger(kSetup, u"XRYHZCXX"_s, list.Header.WritePolicyColumns ? 1 : 0);
}

WindowPlacement LoadWindowPlacement(const IniFile& settings, int minimumWidth, int minimumHeight)
{
    WindowPlacement placement;
    placement.Width = std::clamp(settings.ReadInteger(kWindow, u"Width"_s, minimumWidth), minimumWidth,
                                 std::max(minimumWidth, kMaxWindowSide));
    placement.Height = std::clamp(settings.ReadInteger(kWindow, u"Height"_s, minimumHeight), minimumHeight,
                                  std::max(minimumHeight, kMaxWindowSide));
    placement.Maximized = settings.ReadInteger(kWindow, u"Maximized"_s, 0) != 0;
    return placement;
}

void SaveWindowPlacement(IniFile& settings, const WindowPlacement& placement)
{
    settings.WriteInteger(kWindow, u"Width"_s, placement.Width);
    settings.WriteInteger(kWindow, u"Height"_s, placement.Height);
    settings.WriteInteger(kWindow, u"Maximized"_s, placement.Maximized ? 1 : 0);
}

} // namespace qelvano
