#pragma once
#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

namespace qelvano {

namespace sheet {
class ZipPackage;
}

// A copy of an .xlsx template with some of its parts rewritten. No library on the systems
// we build for edits an existing workbook, so the template's ZIP archive is copied part by
// part with libzip: the parts replaced are compressed anew, every other part is copied as
// the template stores it, compressed bytes and all, in the template's order.
class TemplatePackage {
public:
    // Opens the template's bytes. Throws UserError when they are no readable .xlsx.
    explicit TemplatePackage(QByteArray bytes);
    ~TemplatePackage();
    TemplatePackage(const TemplatePackage&) = delete;
    TemplatePackage& operator=(const TemplatePackage&) = delete;

    // The part of the worksheet named `sheetName` ("xl/worksheets/sheet1.xml"), found through
    // the workbook and its relationships. Throws UserError when there is no such worksheet.
    QString WorksheetPart(const QString& sheetName) const;
    // A part's bytes, uncompressed. Throws UserError when it is missing or damaged.
    QByteArray Part(const QString& path) const;
    // The part's content in the copy.
    void Replace(const QString& path, QByteArray bytes);

    // The copy's bytes: the template with the replaced parts. Throws UserError.
    QByteArray Finish() const;

private:
    QByteArray bytes_;
    std::unique_ptr<sheet::ZipPackage> zip_;
    std::map<QString, QByteArray> replaced_; // by the member's name in the archive
};

} // namespace qelvano
