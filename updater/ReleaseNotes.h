#pragma once

#include <QByteArray>
#include <QString>

// Text of the release notes file: a byte-order mark selects UTF-8, UTF-16LE
// or UTF-16BE; without one, text that is valid UTF-8 is read as such and
// anything else as Windows-1252 (what the notes were written in before).
QString decodeReleaseNotes(const QByteArray &bytes);
