#pragma once

#include <QString>

// Text padding and justification for the fixed-width columns of the
// reports. Positions are 1-based, as the report code counts them.

// n blanks; empty when n is 0 or less.
QString Spaces(int n);
// S with the letters a to z made upper case; every other character unchanged.
QString UpperCaseText(const QString &S);
// 1-based position of the last of the non-overlapping occurrences of SubStr
// found scanning S from the left; 0 when there is none or SubStr is empty.
int LastPos(const QString &SubStr, const QString &S);

// S cut to Width, centred: the blanks in front are half the room, rounded
// half to even (1.5 gives 2, 2.5 gives 2); the rest go behind.
QString CenterJustify(const QString &S, int Width);
// S in Width characters, blanks behind (LeftJustify) or in front
// (RightJustify). A longer text is cut to Width; with bBreak the cut backs up
// to the last break character (blank & + , - : ; < = >) when that leaves any
// text, and break characters at the end are dropped.
QString LeftJustify(const QString &S, int Width, bool bBreak);
QString RightJustify(const QString &S, int Width, bool bBreak);
