#pragma once

#include <QCoreApplication>

// The one translation context of the program's own texts outside QObject
// classes. Call KornstatText::tr("…") with the literal text, so lupdate finds
// it; where a text travels through a variable, mark the literal with
// QT_TRANSLATE_NOOP("kornstat", "…") and translate the variable here.
class KornstatText
{
    Q_DECLARE_TR_FUNCTIONS(kornstat)
};
