#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace qelvano {

// The files the program reads and writes as text (settings, invoice file, goods export
// file) are GBK, code page 936: converted by Qt's ICU-backed codec, on Windows by the
// system's code page 936, with the same bytes and the same "?" on both.

// Characters GBK cannot hold become "?".
QByteArray EncodeGbk(QStringView text);
// Invalid byte sequences become U+FFFD.
QString DecodeGbk(QByteArrayView bytes);
// Bytes of the GBK text: a Chinese character counts two.
qsizetype GbkLength(QStringView text);

} // namespace qelvano
