#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

// The document in UTF-16 with a byte-order mark, when it is UTF-8 the reader
// would take as such. Its declaration may still name UTF-8: a document
// decoded before the XML reader sees it is read without regard to it.
inline std::optional<QByteArray> asUtf16(const QByteArray &xml)
{
    if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF") ||
        xml.startsWith(QByteArrayView("<\0", 2)) || xml.startsWith(QByteArrayView("\0<", 2)))
        return std::nullopt;
    const QByteArrayView body = xml.startsWith("\xEF\xBB\xBF") ? QByteArrayView(xml).sliced(3) : xml;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(body);
    if (decoder.hasError())
        return std::nullopt;
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return QByteArray(encoder(text));
}
