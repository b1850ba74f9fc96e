#pragma once

#include <QLocale>
#include <QString>

// Numbers into fixed widths for the reports, and the plain number readers.
// Separators are the user's (the default QLocale) unless a locale is given.

// Value right-aligned in Width with no decimals and no thousands separators;
// 0 without bShowZero prints as Width - 2 blanks and "- ".
QString FormatIntWidth(int Value, int Width, bool bShowZero, const QLocale &locale = QLocale());

// Value in Width characters with Decimals places (thousands separators with
// bThousands). Decimals below 0 show up to three places with trailing zeros
// dropped: -1 keeps at least one, -2 at least two, -3 all three, -4 and
// lower none. A text wider than Width loses decimals (cut, not rounded) but
// never integer digits. 0 without bShowZero prints as Width - 2 blanks and "- ".
QString FormatRealWidth(int Width, int Decimals, bool bShowZero, double Value, bool bThousands,
                        const QLocale &locale = QLocale());

// Numerator / Denominator; 0 when Denominator is 0.
double SafeDivide(double Numerator, double Denominator);

// S as a number: trimmed, the locale's group separators removed, its decimal
// separator read as '.', then a plain decimal number with an optional sign
// and exponent. ErrorPos is 0, or the 1-based position of the first bad
// character (in the text after the separators were handled) with result 0.
// An empty S gives 0.
double TextToReal(const QString &S, int &ErrorPos, const QLocale &locale = QLocale());

// The integer between the character after Index (0 = the start) and the
// next comma or the end of S; Index moves past the comma or to the end.
// Leading blanks are allowed; anything that is not an integer gives 0.
// Walks a comma list such as "2, 3" while Index < S.size().
int GetNextCommaInt(const QString &S, int &Index);

// n div 10 * 10 (toward zero).
int RoundDownToTen(int n);
// n mod 10 (with the sign of n).
int OnesDigit(int n);
