#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace qelvano {

// One code of the official table of tax classification codes.
struct OfficialCode {
    QString code;              // 19 digits
    QString name;              // SPMC
    QString shortName;         // SPBMJC
    bool summary = false;      // HZX = Y: a category that cannot go on an invoice
    QStringList rates;         // ZZSSL split at "、", e.g. {"13%", "9%"}; empty for none
    QString specialManagement; // ZZSTSGL, e.g. 免税
    QString keywords;          // GJZ
    QString description;       // SM
};

// The official code table, looked up by code.
class OfficialCodeTable {
public:
    virtual ~OfficialCodeTable() = default;
    // `code` as it goes on the invoice: 19 digits. Nothing for a code not in the table.
    virtual std::optional<OfficialCode> Find(const QString& code) = 0;
};

// The table ssflbm of the goods database "data.dll", read once on the first lookup over a
// read-only connection of its own. A failure throws a DatabaseError whose message names the
// file and what to do.
//
// An upgrade never replaces a user's data.dll, so it may hold the code table as an older
// version made it (code and name only, no search index). The table then comes from the
// shipped copy "data.dll.dist" beside it, when there is one.
class DatabaseCodeTable : public OfficialCodeTable {
public:
    explicit DatabaseCodeTable(QString path);
    ~DatabaseCodeTable() override;
    DatabaseCodeTable(const DatabaseCodeTable&) = delete;
    DatabaseCodeTable& operator=(const DatabaseCodeTable&) = delete;

    std::optional<OfficialCode> Find(const QString& code) override;

    // The codes whose name, short name, keywords or description hold `text` (letters in
    // any case), best matches first; for a text of digits, the codes starting with it in
    // code order. At most `limit` codes.
    std::vector<OfficialCode> Search(const QString& text, int limit);

private:
    struct Loaded;
    void Load();
    // The file the table is read from: `path_`, or the shipped copy beside it.
    const QString& Source();

    QString path_;
    QString source_;
    std::unique_ptr<Loaded> loaded_;
};

// "13%、9%" as {"13%", "9%"}; surrounding spaces dropped, empty parts left out.
QStringList SplitRates(const QString& rates);

} // namespace qelvano
