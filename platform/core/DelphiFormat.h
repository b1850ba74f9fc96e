#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The format grammar the programs' texts were written in:
//   %[index:][-][width|*][.precision|*]type   and  %%
// types: d (integer), u, s (text), f (fixed), n (fixed with thousands
// separators), m (money), e (scientific), g (general), x (hex), p (pointer).
// Decimal ties round away from zero (0.125 with ".2f" gives "0.13").
// Separators come from locale (the C locale unless the caller passes one).
// A format error (missing argument, wrong type) answers the text with the
// faulty specifier left as written; it never throws.
QString dformat(const QString &format, const QVariantList &args, const QLocale &locale = QLocale::c());

// Fixed-point text of value with decimals places, ties away from zero, with
// or without group separators.
QString formatFixed(double value, int decimals, bool thousands, const QLocale &locale = QLocale::c());
