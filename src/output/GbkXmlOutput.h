#pragma once
#include <QByteArray>

#include <pugixml.hpp>

#include <vector>

class QIODevice;

namespace qelvano {

// Where pugixml's serialisation goes: pugixml writes UTF-8 with LF line ends, the invoice
// file is GBK with CR LF, a character GBK cannot hold becoming "?".
class GbkXmlOutput : public pugi::xml_writer {
public:
    explicit GbkXmlOutput(QIODevice& device);

    void write(const void* data, size_t size) override;
    // Hands what is buffered to the device; false when the device refused any write.
    bool Finish();

private:
    // Converts and writes what is gathered; without `all`, up to its last ASCII byte.
    void Convert(bool all);

    QIODevice& device_;
    struct Run {
        qsizetype begin;
        qsizetype end;
    };

    QByteArray buffer_; // UTF-8 not yet converted
    std::vector<Run> runs_; // of non-ASCII bytes in the block being converted
    bool ok_ = true;
};

} // namespace qelvano
