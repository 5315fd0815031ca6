#pragma once
#include <QByteArray>
#include <QStringDecoder>

#include <pugixml.hpp>

class QIODevice;

namespace qelvano {

// Where pugixml's serialisation goes: pugixml writes UTF-8 with LF line ends, the invoice
// file is GBK with CR LF. Each chunk is decoded (a character split between chunks is
// carried over), its line feeds become CR LF, and it is encoded in GBK, a character GBK
// cannot hold becoming "?".
class GbkXmlOutput : public pugi::xml_writer {
public:
    explicit GbkXmlOutput(QIODevice& device);

    void write(const void* data, size_t size) override;
    // Hands what is buffered to the device; false when the device refused any write.
    bool Finish();

private:
    void Flush();

    QIODevice& device_;
    QStringDecoder utf8_;
    QByteArray buffer_; // UTF-8 not yet converted
    QByteArray crlf_;   // the same with CR LF line ends
    bool ok_ = true;
};

} // namespace qelvano
