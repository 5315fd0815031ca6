#pragma once
#include <QString>
#include <QStringView>
#include <optional>

namespace qelvano {

// A GBK settings file read and written key by key, the way the Windows private-profile
// functions do it on every platform:
// - section and key names match without regard to case; blanks around names and values
//   are ignored, and a value enclosed in a pair of matching quotes is read without them;
// - a file or key that cannot be read gives the default; a key written as "KEY=" reads
//   back as empty text, not as the default;
// - every write goes to the file at once and keeps every other line byte for byte;
//   a new key is added at the end of its section, a new section at the end of the file;
// - the file is replaced as a whole (temporary file beside it, then rename), so a crash
//   in the middle never leaves it half written.
class IniFile {
public:
    explicit IniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A decimal whole number with an optional sign, or hexadecimal after "0x" / "0X";
    // anything else, or a number outside 32 bits, counts as missing.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    // Throws UserError "Unable to write to <file>" when the file cannot be written.
    // Line breaks in the value become blanks so a value can never start a new line.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

private:
    QString fileName_;
};

// The whole-number reading of a settings value; nothing when it is not one.
std::optional<int> ParseIniInteger(QStringView text);

} // namespace qelvano
