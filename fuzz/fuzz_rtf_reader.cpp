// The RTF reader's entry function (RtfReader::plainText). The first byte
// picks the mode: any bytes are read without harm, or a text written as RTF
// (escaped braces and backslashes, \uN for what is not ASCII, \par and \tab)
// reads back as that text.
#include "FuzzCheck.h"
#include "RtfReader.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray asRtf(const QString &text)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            rtf += "\\par ";
        else if (u == u'\t')
            rtf += "\\tab ";
        else if (u == u'\\' || u == u'{' || u == u'}')
            rtf += '\\' + QByteArray(1, char(u));
        else if (u >= 0x20 && u < 0x7F)
            rtf += char(u);
        else
            rtf += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return rtf + '}';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        (void)RtfReader::plainText(rest);
        return 0;
    }
    // Text of characters a document keeps as they are: no other controls, no
    // surrogates, no non-breaking space (plain text gives it as a blank).
    QString text;
    for (const QChar c : QString::fromUtf8(rest)) {
        const char16_t u = c.unicode();
        if ((u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA1) && !c.isSurrogate() && u < 0xFFF0 &&
             u != 0x2028 && u != 0x2029 && u != 0xFDD0) ||
            u == u'\n' || u == u'\t')
            text += c;
    }
    const QString back = RtfReader::plainText(asRtf(text));
    if (back != text) {
        std::fprintf(stderr, "text: %s\nback: %s\n", qPrintable(text), qPrintable(back));
        FUZZ_CHECK(back == text, "a text written as RTF reads back");
    }
    return 0;
}
