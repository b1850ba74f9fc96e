#pragma once

#include <QColor>
#include <QFlags>
#include <QString>

#include <array>
#include <functional>

// Justification of one report item.
enum TPageJust { jLeft, jRight, jCenter };

// Font styles of an item; a set, as callers combine them.
enum FontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

// A caller's extra page-header lines; the writer calls it after a page
// header. An empty function is "no special header".
using pageheaderproc = std::function<void()>;
inline const pageheaderproc NoSpecialHeader{};

// Page orientation of an output.
enum class TPrinterOrientation { poPortrait, poLandscape };

// A colour as the family stored it: $00BBGGRR. 0 (black) doubles as "keep
// the current colour" in the coloured item writer.
using BgrColor = quint32;
inline QColor colorFromBgr(BgrColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline constexpr BgrColor kBgrYellow = 0x00FFFF;
inline constexpr BgrColor kBgrWhite = 0xFFFFFF;

// One column of the column table.
struct TOneColInfo
{
    std::array<QString, 10> sHeading; // rows 1..10 at indexes 0..9
    QString sLongHeading;
    double rPosInch = 0.0;
    int iWidth = 0;
    TPageJust pgJust = jCenter;
    FontStyles fsStyleSet;
    QString htmlStart;
    QString htmlEnd;
};

inline constexpr int kMaxColumns = 300;
inline constexpr int kMaxHeadingRows = 10;

// The column table; columns 1..300 live at indexes 0..299 (use at()).
struct TColInfo
{
    std::array<TOneColInfo, kMaxColumns> cols;
    // Column c (1-based), as callers number them.
    TOneColInfo &operator[](int c) { return cols.at(static_cast<size_t>(c - 1)); }
    const TOneColInfo &operator[](int c) const { return cols.at(static_cast<size_t>(c - 1)); }
};
