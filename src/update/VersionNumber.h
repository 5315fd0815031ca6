#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace qelvano {

// A dotted version number such as 1.3.1.0: one or more parts of decimal digits. Parts are
// compared as whole numbers from the left, of any length; missing parts count as 0, so
// 1.3 equals 1.3.0.0 and 1.10 is newer than 1.9.
class VersionNumber {
public:
    // Nothing for text that is not a dotted version (empty, "-1", "1..2", "v1.3", "1.3 beta").
    // Blanks around the whole text are ignored.
    static std::optional<VersionNumber> Parse(QStringView text);

    // <0, 0 or >0 as this version is older than, equal to or newer than `other`.
    int compare(const VersionNumber& other) const;
    QString toString() const { return parts_.join(u'.'); }

private:
    QStringList parts_; // digits without leading zeros ("0" for zero)
};

// True only when both texts are versions and `published` is newer than `current`.
bool IsNewerVersion(QStringView published, QStringView current);

} // namespace qelvano
