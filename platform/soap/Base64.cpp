/*
 * Converts bytes to Base64 text and back with the lookup tables of the header. Both directions
 * allocate the exact result size first and then fill it through a raw pointer, so a size formula
 * and the writes that follow it must change together. No state is kept between calls.
 */
#include "Base64.h"

namespace Base64 {

QByteArray encode(QByteArrayView data)
{
    // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    QByteArray out((data.size() + 2) / 3 * 4, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const uchar *>(data.data());
    char *to = out.data();
    const qsizetype n = data.size();
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const quint32 v = (quint32(in[i]) << 16) | (quint32(in[i + 1]) << 8) | in[i + 2];
        *to++ = kLetters[v >> 18];
        *to++ = kLetters[(v >> 12) & 63];
        *to++ = kLetters[(v >> 6) & 63];
        *to++ = kLetters[v & 63];
    }
    // The byte 0x41 alone gives v = 0x410000, thus the letters 16 and 16, "QQ", and two '='.
    if (i < n) {
        const quint32 v = (quint32(in[i]) << 16) | (i + 1 < n ? quint32(in[i + 1]) << 8 : 0);
        *to++ = kLetters[v >> 18];
        *to++ = kLetters[(v >> 12) & 63];
        *to++ = i + 1 < n ? kLetters[(v >> 6) & 63] : '=';
        *to++ = '=';
    }
    return out;
}

std::optional<QByteArray> decode(QByteArrayView text)
{
    const auto *in = reinterpret_cast<const uchar *>(text.data());
    const qsizetype n = text.size();
    qsizetype letters = 0;
    while (letters < n && kValues[in[letters]] >= 0)
        ++letters;
    // Text made up of letters alone skips this check, so missing padding is accepted: "QQ" decodes
    // like "QQ==".
    if (letters < n) {
        const bool padding =
            in[letters] == '=' && n % 4 == 0 && (letters == n - 1 || (letters == n - 2 && in[n - 1] == '='));
        if (!padding)
            return std::nullopt;
    }
    // "QQ==" has two letters: no whole group, one byte.
    QByteArray out(letters / 4 * 3 + (letters % 4 == 3 ? 2 : letters % 4 == 2 ? 1 : 0), Qt::Uninitialized);
    char *to = out.data();
    qsizetype i = 0;
    for (; i + 4 <= letters; i += 4) {
        const quint32 v = (quint32(kValues[in[i]]) << 18) | (quint32(kValues[in[i + 1]]) << 12) |
                          (quint32(kValues[in[i + 2]]) << 6) | quint32(kValues[in[i + 3]]);
        *to++ = char(v >> 16);
        *to++ = char(v >> 8);
        *to++ = char(v);
    }
    const qsizetype rest = letters - i;
    if (rest >= 2) {
        const quint32 v = (quint32(kValues[in[i]]) << 18) | (quint32(kValues[in[i + 1]]) << 12) |
                          (rest == 3 ? quint32(kValues[in[i + 2]]) << 6 : 0);
        *to++ = char(v >> 16);
        if (rest == 3)
            *to++ = char(v >> 8);
    }
    return out;
}

} // namespace Base64
