/*
 * Turns a goods file into an in-memory load for review, reports what the load has to tell, and
 * saves reviewed goods after asking the user. LoadGoodsFile reads the file and maps the reader's
 * outcome onto the load's own outcome, carrying the error along. ReportGoodsFileLoad then shows
 * that error, and SaveGoods writes the rows to the catalogue.
 */
#include "goods/GoodsImport.h"

#include "goods/DatabaseError.h"
#include "goods/GoodsDatabase.h"
#include "goods/GoodsFileReader.h"
#include "platform/UserInteraction.h"

using namespace Qt::StringLiterals;

namespace qelvano {

GoodsFileLoad LoadGoodsFile(const QString& path)
{
    GoodsFileReading reading = ReadGoodsFile(path);
    GoodsFileLoad load;
    load.fileError = reading.error;
    switch (reading.outcome) {
    case GoodsFileReading::Outcome::Rejected:
        load.outcome = GoodsFileLoad::Outcome::Rejected;
        // Fills in the format message when the reader left none, so a rejected load always has
        // text to show.
        if (!load.fileError)
            load.fileError = GoodsFileFormatMessage();
        return load;
    case GoodsFileReading::Outcome::Unreadable:
        load.outcome = GoodsFileLoad::Outcome::Unreadable;
        return load;
    case GoodsFileReading::Outcome::Accepted:
        break;
    }
    // An accepted load keeps the reader's error, so a reading stopped by a bad line still carries
    // its message with the goods read before it.
    load.outcome = GoodsFileLoad::Outcome::Accepted;
    load.rows = std::move(reading.records);
    return load;
}

void ReportGoodsFileLoad(const GoodsFileLoad& load, UserInteraction& ui)
{
    switch (load.outcome) {
    case GoodsFileLoad::Outcome::Rejected:
        ui.ShowMessage(load.fileError.value_or(GoodsFileFormatMessage()));
        return;
    case GoodsFileLoad::Outcome::Unreadable:
        ui.ShowError(WithFullStop(load.fileError.value_or(QString())));
        return;
    case GoodsFileLoad::Outcome::Accepted:
        break;
    }
    // An accepted load with no error shows nothing.
    if (load.fileError)
        ui.ShowError(WithFullStop(*load.fileError));
}

bool SaveGoods(GoodsDatabase& database, const std::vector<GoodsRecord>& goods, bool overwrite, UserInteraction& ui)
{
    if (!ui.AskYesNo(u"将表中的这些商品名单保存到自定义商品库？"_s))
        return false;
    try {
        database.ImportGoods(goods, overwrite);
    } catch (const UserError& e) {
        ui.ShowError(WithFullStop(e.message()));
        return false;
    }
    ui.ShowMessage(u"保存成功!"_s);
    return true;
}

} // namespace qelvano
