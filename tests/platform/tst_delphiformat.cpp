/*
 * Pins down four conversions: Delphi-style format strings through dformat, rounding to fixed
 * places through formatFixed, OLE day numbers through OleDate, and Windows-1252 bytes through
 * CodePage. Most tests come in pairs, where a _data method fills a table and QtTest calls the
 * method of the same name once per row, fetching columns by name. Rows that pass no locale expect
 * a decimal point and comma groups. A faulty specifier is no error for dformat but comes back as
 * text, so those cases have their own table.
 */
#include "CodePage.h"
#include "DelphiFormat.h"
#include "OleDate.h"

#include <QTest>

#include <limits>

class TestDelphiFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data();
    void formats();
    void faultySpecifiersStayAsWritten_data();
    void faultySpecifiersStayAsWritten();
    void separatorsComeFromTheLocale_data();
    void separatorsComeFromTheLocale();
    void currencyFollowsTheLocale();
    void formatFixedRoundsTiesAwayFromZero_data();
    void formatFixedRoundsTiesAwayFromZero();
    void oleDateRoundTrips_data();
    void oleDateRoundTrips();
    void oleDateRejectsNonsense();
    void cp1252_data();
    void cp1252();
};

void TestDelphiFormat::formats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain text") << "no specifiers" << QVariantList{} << "no specifiers";
    QTest::newRow("percent") << "100%% sure" << QVariantList{} << "100% sure";
    QTest::newRow("d") << "x=%d" << QVariantList{12} << "x=12";
    QTest::newRow("d width") << "x=%3d" << QVariantList{12} << "x= 12";
    QTest::newRow("d left") << "[%-5d]" << QVariantList{42} << "[42   ]";
    // For integers the precision is a minimum number of digits filled with zeros, and the sign is
    // not counted: -5 with .3 becomes -005, four characters.
    QTest::newRow("d precision pads zeros") << "%.5d" << QVariantList{12} << "00012";
    QTest::newRow("d precision negative") << "%.3d" << QVariantList{-5} << "-005";
    QTest::newRow("d width and precision") << "%s_%2.2d" << QVariantList{"Fm", 7} << "Fm_07";
    QTest::newRow("d upper-case type") << "%D" << QVariantList{-7} << "-7";
    QTest::newRow("d int64") << "%d" << QVariantList{qint64(-9000000000)} << "-9000000000";
    // The argument's own size decides the wrap-around: an int of -1 gives 2^32 - 1. In the same
    // way %x prints eight F digits for an int and sixteen for a qint64.
    QTest::newRow("u of negative int") << "%u" << QVariantList{-1} << "4294967295";
    QTest::newRow("x") << "%x" << QVariantList{255} << "FF";
    QTest::newRow("x precision") << "x=%.5x" << QVariantList{12} << "x=0000C";
    QTest::newRow("x negative int") << "%x" << QVariantList{-1} << "FFFFFFFF";
    QTest::newRow("x negative int64") << "%x" << QVariantList{qint64(-1)} << "FFFFFFFFFFFFFFFF";
    // Pointers fill two hex digits per byte, so null is sixteen zeros where pointers have eight
    // bytes.
    QTest::newRow("p null") << "%p" << QVariantList{QVariant::fromValue<void *>(nullptr)}
                            << QString(int(sizeof(void *) * 2), QLatin1Char('0'));
    QTest::newRow("s") << "(%4s)" << QVariantList{"aa"} << "(  aa)";
    QTest::newRow("s left") << "(%-4s)" << QVariantList{"aa"} << "(aa  )";
    // Precision cuts a string, while width only pads: the next row keeps all of "abcd" at width 2.
    QTest::newRow("s precision cuts") << "%.2s" << QVariantList{"abc"} << "ab";
    QTest::newRow("s narrower than text") << "%2s" << QVariantList{"abcd"} << "abcd";
    QTest::newRow("index") << "%2:s %1:s %0:s" << QVariantList{"1st", "2nd", "3rd"} << "3rd 2nd 1st";
    // An explicit index also moves the position for what follows: %1:s takes "b", the plain %s
    // goes on to "c", and %0:s jumps back to "a".
    QTest::newRow("index moves the next") << "%1:s %s %0:s" << QVariantList{"a", "b", "c"} << "b c a";
    QTest::newRow("index with number")
        << "Release %0:s, %1:s" << QVariantList{"4.20", "May 1, 2024"} << "Release 4.20, May 1, 2024";
    QTest::newRow("f default two places") << "x=%f" << QVariantList{12.0} << "x=12.00";
    QTest::newRow("f precision") << "%.3f" << QVariantList{12.0} << "12.000";
    QTest::newRow("f width") << "x=%8.2f" << QVariantList{12.0} << "x=   12.00";
    // Stars take their numbers from the argument list ahead of the value, so 5 is the precision
    // and 12.0 the number printed.
    QTest::newRow("f star precision") << "x=%.*f" << QVariantList{5, 12.0} << "x=12.00000";
    QTest::newRow("f star width and precision") << "%*.*f" << QVariantList{10, 1, 3.14159} << "       3.1";
    // A width of -6 means left-aligned in six columns: "2.0" and three blanks.
    QTest::newRow("f negative star width aligns left") << "[%*.*f]" << QVariantList{-6, 1, 2.0} << "[2.0   ]";
    // 0.125 is exact in binary, so this is a true tie. It goes away from zero to 0.13, where
    // rounding to even would give 0.12.
    QTest::newRow("f tie up") << "%.2f" << QVariantList{0.125} << "0.13";
    QTest::newRow("f tie down negative") << "%.2f" << QVariantList{-0.125} << "-0.13";
    QTest::newRow("f tie to whole") << "%.0f" << QVariantList{2.5} << "3";
    QTest::newRow("f tie to whole negative") << "%.0f" << QVariantList{-2.5} << "-3";
    QTest::newRow("f half") << "%.0f" << QVariantList{0.5} << "1";
    // 1.005 is 1.00499999999999989... in binary: the digits say round down.
    QTest::newRow("f below tie stays down") << "%.2f" << QVariantList{1.005} << "1.00";
    QTest::newRow("f carry through nines") << "%.2f" << QVariantList{9.999} << "10.00";
    // The sign depends on the rounded digits, not on the argument: once -0.001 has become 0.00 the
    // minus must go.
    QTest::newRow("f negative rounding to zero has no sign") << "%.2f" << QVariantList{-0.001} << "0.00";
    QTest::newRow("f zero") << "%.1f" << QVariantList{0.0} << "0.0";
    // The nearest double is about 123456789012.3450012, just above the tie, so it rounds up.
    QTest::newRow("f large") << "%.2f" << QVariantList{123456789012.345} << "123456789012.35";
    QTest::newRow("f small") << "%.4f" << QVariantList{0.00005} << "0.0001";
    // Whole numbers are accepted where a float is expected. The reverse is not: 1.5 for %d counts
    // as faulty in the table below.
    QTest::newRow("f of whole number argument") << "%.1f" << QVariantList{3} << "3.0";
    QTest::newRow("f nan") << "%f" << QVariantList{std::numeric_limits<double>::quiet_NaN()} << "NAN";
    QTest::newRow("f -inf") << "%f" << QVariantList{-std::numeric_limits<double>::infinity()} << "-INF";
    QTest::newRow("n") << "%n" << QVariantList{1234567.891} << "1,234,567.89";
    // Groups must be set after rounding, because 999999.5 gains a seventh digit and with it a
    // second comma.
    QTest::newRow("n carry adds a group") << "%.0n" << QVariantList{999999.5} << "1,000,000";
    QTest::newRow("n negative") << "%.1n" << QVariantList{-1234.56} << "-1,234.6";
    QTest::newRow("n small") << "%.2n" << QVariantList{123.0} << "123.00";
    QTest::newRow("n memory line") << "%0:.1n MB physical memory available,  %1:d %% memory in use"
                                   << QVariantList{2048.26, 37}
                                   << "2,048.3 MB physical memory available,  37 % memory in use";
    // With %e the precision counts all digits, not just decimals: the default of 15 gives one
    // before the point and 14 after. The exponent has a sign and at least three digits.
    QTest::newRow("e default") << "%e" << QVariantList{1234.5} << "1.23450000000000E+003";
    // Precision 1 still prints two digits, 1.2, so there is a lower limit of one decimal.
    QTest::newRow("e precision") << "x=%1.1e" << QVariantList{12.0} << "x=1.2E+001";
    QTest::newRow("e negative exponent") << "%.3e" << QVariantList{-0.00012345} << "-1.23E-004";
    QTest::newRow("e zero") << "%.3e" << QVariantList{0.0} << "0.00E+000";
    QTest::newRow("g fixed") << "%g" << QVariantList{1234.5} << "1234.5";
    QTest::newRow("g tenth") << "%g" << QVariantList{0.1} << "0.1";
    // The boundary for small numbers: 0.00001 is still written out, while 1.5e-10 turns
    // scientific.
    QTest::newRow("g smallest fixed") << "%g" << QVariantList{0.00001} << "0.00001";
    QTest::newRow("g scientific") << "%g" << QVariantList{1e20} << "1E20";
    QTest::newRow("g tiny") << "%g" << QVariantList{1.5e-10} << "1.5E-10";
    // 1234.5 has four digits before the point, more than the precision of 3, so %g goes
    // scientific. Its exponent has neither plus sign nor leading zeros.
    QTest::newRow("g precision") << "%.3g" << QVariantList{1234.5} << "1.23E3";
    QTest::newRow("g zero") << "%g" << QVariantList{0.0} << "0";
}

void TestDelphiFormat::formats()
{
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(dformat(format, args), expected);
}

void TestDelphiFormat::faultySpecifiersStayAsWritten_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");

    // Only the specifier that lacks its argument stays; the good one before it is still replaced.
    QTest::newRow("missing argument") << "%s and %d" << QVariantList{"a"} << "a and %d";
    QTest::newRow("index past the end") << "%3:s" << QVariantList{"a"} << "%3:s";
    QTest::newRow("text for d") << "[%5d]" << QVariantList{"x"} << "[%5d]";
    QTest::newRow("float for d") << "%d" << QVariantList{1.5} << "%d";
    // Arguments are not converted to fit the type letter, so a number given to %s leaves the
    // specifier as it is.
    QTest::newRow("number for s") << "%s" << QVariantList{7} << "%s";
    QTest::newRow("star needs an integer") << "%*d" << QVariantList{"w", 3} << "%*d";
    QTest::newRow("unknown type") << "%z!" << QVariantList{1} << "%z!";
    // The text ends before a type letter arrives, so the percent sign is plain text and nothing is
    // dropped.
    QTest::newRow("unterminated") << "50%" << QVariantList{} << "50%";
    QTest::newRow("unterminated with width") << "a %-5" << QVariantList{1} << "a %-5";
    // An unknown type uses up no argument: after %q the 4 is still there for %d.
    QTest::newRow("later specifiers still work") << "%q %d" << QVariantList{4} << "%q 4";
}

void TestDelphiFormat::faultySpecifiersStayAsWritten()
{
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(dformat(format, args), expected);
}

void TestDelphiFormat::separatorsComeFromTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("de n") << "de_DE"
                          << "%.2n" << 1234.5 << "1.234,50";
    // Only the decimal sign changes for %f. Grouping belongs to %n, so no point appears after the
    // 1.
    QTest::newRow("de f") << "de_DE"
                          << "%.2f" << 1234.5 << "1234,50";
    QTest::newRow("de e") << "de_DE"
                          << "%.3e" << 1234.5 << "1,23E+003";
    // 1234567.25 is exact in binary, so one decimal is a true tie and gives .3.
    QTest::newRow("en n") << "en_US"
                          << "%.1n" << 1234567.25 << "1,234,567.3";
    QTest::newRow("c n") << "C"
                         << "%.0n" << 1234.0 << "1,234";
}

void TestDelphiFormat::separatorsComeFromTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(dformat(format, {value}, QLocale(locale)), expected);
}

void TestDelphiFormat::currencyFollowsTheLocale()
{
    const QLocale us(QStringLiteral("en_US"));
    const QString positive = dformat(QStringLiteral("%m"), {1234.5}, us);
    // Compared with Qt's own result, since symbol and layout come from locale data that can differ
    // between Qt versions.
    QCOMPARE(positive, us.toCurrencyString(1234.5, QString(), 2));
    const QString negative = dformat(QStringLiteral("%.0m"), {-1234.5}, us);
    QVERIFY2(negative.contains(QStringLiteral("1,235")), qPrintable(negative));
    QVERIFY2(negative.contains(us.currencySymbol()), qPrintable(negative));
    // The amount is rounded away from zero before the locale formats it, so -1234.5 without
    // decimals must match -1235. How a negative amount is marked is left to the locale.
    QCOMPARE(negative, us.toCurrencyString(-1235.0, QString(), 0));
}

void TestDelphiFormat::formatFixedRoundsTiesAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0.125") << 0.125 << 2 << false << "0.13";
    QTest::newRow("-0.125") << -0.125 << 2 << false << "-0.13";
    QTest::newRow("0.375") << 0.375 << 2 << false << "0.38";
    QTest::newRow("12.5 to whole") << 12.5 << 0 << false << "13";
    QTest::newRow("1234.5 grouped") << 1234.5 << 0 << true << "1,235";
    // The double nearest to 2.675 is 2.67499999999999982..., so rounding down is right and this is
    // no tie.
    QTest::newRow("2.675 is below the tie") << 2.675 << 2 << false << "2.67";
    // Twenty places are asked for but eighteen come back, the upper limit. The digits are the 17
    // significant ones of 0.10000000000000001, followed by a zero.
    QTest::newRow("more places than digits") << 0.1 << 20 << false << "0.100000000000000010";
}

void TestDelphiFormat::formatFixedRoundsTiesAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, thousands);
    QFETCH(QString, expected);
    QCOMPARE(formatFixed(value, decimals, thousands), expected);
}

void TestDelphiFormat::oleDateRoundTrips_data()
{
    QTest::addColumn<double>("ole");
    QTest::addColumn<QDateTime>("dateTime");

    // The whole part counts days from 1899-12-30 and the fraction is the time of day, so 1.5 is
    // noon one day later.
    QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    QTest::newRow("day one noon") << 1.5 << QDateTime(QDate(1899, 12, 31), QTime(12, 0), Qt::UTC);
    // Below zero the fraction still counts forward from midnight: -1.25 is day -1, December 29, at
    // 06:00. Simply adding -1.25 days to the epoch would give December 28 at 18:00.
    QTest::newRow("before the epoch keeps the time")
        << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC);
    QTest::newRow("modern") << 45292.75 << QDateTime(QDate(2024, 1, 1), QTime(18, 0), Qt::UTC);
    // A day has 86400000 milliseconds, so this is one millisecond past midnight and would be lost
    // if times were cut to seconds.
    QTest::newRow("milliseconds") << 45292.0 + 1.0 / 86400000.0
                                  << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 1), Qt::UTC);
}

void TestDelphiFormat::oleDateRoundTrips()
{
    QFETCH(double, ole);
    QFETCH(QDateTime, dateTime);
    QCOMPARE(OleDate::toDateTime(ole), dateTime);
    QCOMPARE(OleDate::fromDateTime(dateTime), ole);
    // Wall-clock fields are taken as they stand, whatever the time spec.
    const QDateTime local(dateTime.date(), dateTime.time(), Qt::LocalTime);
    QCOMPARE(OleDate::fromDateTime(local), ole);
}

void TestDelphiFormat::oleDateRejectsNonsense()
{
    QVERIFY(!OleDate::toDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    QVERIFY(!OleDate::toDateTime(1e12).isValid());
    // An invalid date becomes 0.0, the same number as the epoch itself, so a caller cannot tell
    // the two apart by the result.
    QCOMPARE(OleDate::fromDateTime(QDateTime()), 0.0);
    // A time a hair before midnight rounds to the next day, not to 24:00.
    QCOMPARE(OleDate::toDateTime(1.0 - 1e-10), QDateTime(QDate(1899, 12, 31), QTime(0, 0), Qt::UTC));
}

void TestDelphiFormat::cp1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << "Farm 1" << QByteArray("Farm 1");
    // The byte literal is split before the "e" because a hex escape takes in every hex digit that
    // follows; "\xdfe" would be read as one oversized value.
    QTest::newRow("latin1") << QString::fromUtf8("Gr\u00fc\u00dfe \u00e9")
                            << QByteArray("Gr\xfc\xdf"
                                          "e \xe9");
    // These characters sit between 0x80 and 0x9F, where Windows-1252 differs from Latin-1, so a
    // plain Latin-1 conversion would fail here.
    QTest::newRow("euro and quotes") << QString::fromUtf8("\u20ac \u201cq\u201d \u2013")
                                     << QByteArray("\x80 \x93q\x94 \x96");
    // Windows-1252 assigns no character to 0x81. It maps to U+0081 and back, so such a byte
    // survives the round trip.
    QTest::newRow("undefined byte kept") << QString(QChar(0x81)) << QByteArray("\x81");
}

void TestDelphiFormat::cp1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Each row is checked in both directions, so only text that maps to bytes and back without
    // loss belongs in the table.
    QCOMPARE(CodePage::toCp1252(text), bytes);
    QCOMPARE(CodePage::fromCp1252(bytes), text);
}

QTEST_GUILESS_MAIN(TestDelphiFormat)
#include "tst_delphiformat.moc"
