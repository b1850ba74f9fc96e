#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

// Base64 as QByteArray gives and takes it, in one table-driven pass each way:
// the data packet of every answer goes through here, both ways.
namespace Base64 {

inline constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte's value as a letter of the alphabet; -1 for any other byte.
inline constexpr std::array<qint8, 256> kValues = [] {
    std::array<qint8, 256> values{};
    for (qint8 &v : values)
        v = -1;
    for (int v = 0; v < 64; ++v)
        values[uchar(kLetters[v])] = qint8(v);
    return values;
}();

inline bool isLetter(char c)
{
    return kValues[uchar(c)] >= 0;
}

// What QByteArray::toBase64() gives.
QByteArray encode(QByteArrayView data);

// What QByteArray::fromBase64Encoding() gives with AbortOnBase64DecodingErrors:
// letters of the alphabet, then at most two '=' that end a text whose length
// is a multiple of four; the bits of an incomplete last byte are dropped.
std::optional<QByteArray> decode(QByteArrayView text);

} // namespace Base64
