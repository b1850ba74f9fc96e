#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>

// The shared pictures of the main window's toolbar and menus (created at
// start-up and handed to the main window): the flat 24-pixel list with its
// dimmed twin and the 16-pixel list. Indices are those the actions refer to; an index without a picture
// gives a null pixmap.
class TfrmImages : public QObject
{
    Q_OBJECT
public:
    enum Image { imgOpen = 0, imgPrint = 2, imgHelp = 3, imgCalculator = 5, imgPrintOptions = 13 };

    explicit TfrmImages(QObject *parent = nullptr);

    QPixmap ilTl24Flat(int index) const { return draw(index, 24, false); }
    QPixmap ilTl24FlatDisabled(int index) const { return draw(index, 24, true); }
    QPixmap ilTl16Flat(int index) const { return draw(index, 16, false); }
    // Normal and disabled pictures of one index, 24 and 16 pixels (drawn
    // when first shown); a null icon for an index without a picture.
    QIcon icon(int index) const;

    static bool hasPicture(int index);
    static QPixmap draw(int index, int size, bool disabled);
};
