/*
 * Compares the icons TfrmImages hands out with pictures drawn directly by TfrmImages::draw(). The
 * data rows name an image, the size asked for and the icon mode, together with the list (16 or
 * 24), the dimming and the size that must come out. The test then draws that list picture, scales
 * it if needed and compares it pixel by pixel with the icon's pixmap.
 */
#include "frmImages.h"

#include <QApplication>
#include <QtTest>

// The toolbar and menu icons draw their pictures when first shown; what
// they show must be the image lists' pictures, picked and scaled as an
// icon of the four pixmaps would.
class TestFrmImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconShowsTheListPicture_data();
    void iconShowsTheListPicture();
    void indexWithoutPictureGivesNullIcon();
};

void TestFrmImages::iconShowsTheListPicture_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("dimmed");
    QTest::addColumn<QSize>("shown");

    const int images[] = {TfrmImages::imgOpen, TfrmImages::imgPrint, TfrmImages::imgHelp,
                          TfrmImages::imgCalculator, TfrmImages::imgPrintOptions};
    // Four rows per image: both list sizes, normal and disabled. The size asked for is the list's
    // own, so no scaling is involved.
    for (const int index : images) {
        const QByteArray n = QByteArray::number(index);
        QTest::newRow(n + " toolbar")
            << index << QSize(24, 24) << int(QIcon::Normal) << 24 << false << QSize(24, 24);
        QTest::newRow(n + " dimmed toolbar")
            << index << QSize(24, 24) << int(QIcon::Disabled) << 24 << true << QSize(24, 24);
        QTest::newRow(n + " menu") << index << QSize(16, 16) << int(QIcon::Normal) << 16 << false
                                   << QSize(16, 16);
        QTest::newRow(n + " dimmed menu")
            << index << QSize(16, 16) << int(QIcon::Disabled) << 16 << true << QSize(16, 16);
    }
    QTest::newRow("active shows normal")
        << int(TfrmImages::imgOpen) << QSize(24, 24) << int(QIcon::Active) << 24 << false << QSize(24, 24);
    QTest::newRow("selected shows normal")
        << int(TfrmImages::imgHelp) << QSize(16, 16) << int(QIcon::Selected) << 16 << false << QSize(16, 16);
    // Asking for 48 gives the 24 picture at its own size; icons shrink but do not grow.
    QTest::newRow("larger room, not enlarged") << int(TfrmImages::imgCalculator) << QSize(48, 48)
                                               << int(QIcon::Normal) << 24 << false << QSize(24, 24);
    // 20 lies between 16 and 24: the 24 picture is scaled down, as the 16 one would have to be
    // enlarged.
    QTest::newRow("between sizes: larger list scaled down")
        << int(TfrmImages::imgOpen) << QSize(20, 20) << int(QIcon::Normal) << 24 << false << QSize(20, 20);
    // Both lists are large enough for 12, so the nearer one, 16, is the source.
    QTest::newRow("smaller than both")
        << int(TfrmImages::imgPrint) << QSize(12, 12) << int(QIcon::Disabled) << 16 << true << QSize(12, 12);
}

void TestFrmImages::iconShowsTheListPicture()
{
    QFETCH(int, index);
    QFETCH(QSize, asked);
    QFETCH(int, mode);
    QFETCH(int, list);
    QFETCH(bool, dimmed);
    QFETCH(QSize, shown);

    const TfrmImages images;
    const QIcon icon = images.icon(index);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.actualSize(asked, QIcon::Mode(mode)), shown);
    QPixmap expected = TfrmImages::draw(index, list, dimmed);
    // Follows the icon's own scaling, mode included; a different transformation would give
    // different pixels at 20 or 12.
    if (expected.size() != shown)
        expected = expected.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A device pixel ratio of 1.0 keeps the pixmap's size in pixels equal to the size asked for,
    // whatever the screen.
    const QPixmap got = icon.pixmap(asked, 1.0, QIcon::Mode(mode));
    QCOMPARE(got.size(), shown);
    // Both sides are brought to one format, so that the comparison is about pixels and not about
    // how they are stored.
    QCOMPARE(got.toImage().convertToFormat(QImage::Format_ARGB32),
             expected.toImage().convertToFormat(QImage::Format_ARGB32));
    // Asked again, the same picture (drawn once).
    QCOMPARE(icon.pixmap(asked, 1.0, QIcon::Mode(mode)).toImage().convertToFormat(QImage::Format_ARGB32),
             got.toImage().convertToFormat(QImage::Format_ARGB32));
    // The dimmed and normal pictures differ, as do the two lists.
    if (mode == QIcon::Normal && shown == QSize(list, list)) {
        // Guards against an icon that hands out one picture for both modes.
        QVERIFY(icon.pixmap(asked, 1.0, QIcon::Disabled).toImage() != got.toImage());
        QCOMPARE(images.ilTl24Flat(index).toImage(), TfrmImages::draw(index, 24, false).toImage());
    }
}

void TestFrmImages::indexWithoutPictureGivesNullIcon()
{
    const TfrmImages images;
    QVERIFY(images.icon(1).isNull());
    QVERIFY(images.icon(99).isNull());
    QVERIFY(images.ilTl16Flat(4).isNull());
    QVERIFY(!images.icon(TfrmImages::imgHelp).isNull());
    // One size for each list, 16 and 24; the disabled pictures add no sizes of their own.
    QCOMPARE(images.icon(TfrmImages::imgHelp).availableSizes().size(), 2);
}

QTEST_MAIN(TestFrmImages)
#include "tst_frmimages.moc"
