#pragma once

#include "RtfTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace RichText {

struct RtfToken
{
    enum class Kind { GroupStart, GroupEnd, Word, Symbol, Hex, Text, Binary, End };

    Kind kind = Kind::End;
    QByteArrayView word;
    int param = 0;
    bool hasParam = false;
    // The token's source bytes, delimiter space (and \bin data) included.
    QByteArrayView raw;
    // Binary: the data after \binN; Text: the run as written.
    QByteArrayView data;
};

// Splits RTF bytes into tokens, one at a time, without copying. It does not
// check that braces balance; readers do. The input must outlive it.
class RtfTokenizer
{
public:
    explicit RtfTokenizer(QByteArrayView rtf, const RtfLimits &limits = {});

    // The next token; Kind::End at the end or after an error.
    RtfToken next();
    bool hasError() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    qsizetype position() const { return m_pos; }

private:
    RtfToken controlAt(qsizetype start);
    RtfToken fail(const QString &message);

    QByteArrayView m_in;
    RtfLimits m_limits;
    qsizetype m_pos = 0;
    QString m_error;
};

} // namespace RichText
