// Cell values in data packets: what is written (the bytes peers and stored
// files see), what reads back (bit for bit), and what the reader accepts
// from other writers.
#include "DataPacketXml.h"
#include "testsupport_dataset.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// A dataset with every kind of change: a modified row (one detail row
// deleted), a deleted row and an inserted one.
void fillWithChanges(ClientDataSet &ds)
{
    // Merging makes the filled rows the unchanged baseline. Only the edits after it carry a row
    // state when the packet is written.
    fillAllFieldTypes(ds);
    ds.mergeChangeLog();
    ds.first();
    ds.edit();
    ds.fieldByName("Count").setAsInteger(5);
    ds.post();
    // The detail dataset belongs to the master's current row, still the first one here, so its
    // second line is the one deleted. Moving the master first would change a different row.
    ds.nestedDataSet("Lines")->last();
    ds.nestedDataSet("Lines")->deleteRecord();
    ds.last();
    ds.deleteRecord();
    // Only the first two fields get values. The others stay NULL, and the expected packet has no
    // attribute for them.
    ds.appendRecord({"{00000000-0000-0000-0000-000000000003}", "new"});
}

// Field names stand here as they are, "5030" and "Crop Name" included, since attrname is an
// attribute value. In a row the name becomes the attribute's own name, which may neither start
// with a digit nor hold a space, so the rows below use _x0035_030 and Crop_x0020_Name.
const char kMetadata[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
    R"(<FIELD attrname="Id" fieldtype="string" WIDTH="38" required="true" SUBTYPE="Guid"/>)"
    R"(<FIELD attrname="Name" fieldtype="string" WIDTH="40"/><FIELD attrname="Count" fieldtype="i4"/>)"
    R"(<FIELD attrname="Small" fieldtype="i2"/><FIELD attrname="Flag" fieldtype="boolean"/>)"
    R"(<FIELD attrname="Amount" fieldtype="r8"/><FIELD attrname="Price" fieldtype="r8" SUBTYPE="Money"/>)"
    R"(<FIELD attrname="When" fieldtype="dateTime"/><FIELD attrname="Day" fieldtype="date"/>)"
    R"(<FIELD attrname="At" fieldtype="time"/><FIELD attrname="Notes" fieldtype="bin.hex" SUBTYPE="Text"/>)"
    R"(<FIELD attrname="Pic" fieldtype="bin.hex" SUBTYPE="Binary"/><FIELD attrname="5030" fieldtype="r8"/>)"
    R"(<FIELD attrname="Crop Name" fieldtype="string"/><FIELD attrname="Lines" fieldtype="nested"><FIELDS>)"
    R"(<FIELD attrname="No" fieldtype="i4"/><FIELD attrname="Text" fieldtype="string" WIDTH="20"/></FIELDS>)"
    R"(<PARAMS/></FIELD></FIELDS><PARAMS/></METADATA>)";

// The row is cut in two around Count, the one field that differs between its original and its
// changed form. Markup characters and double quotes are escaped, while the apostrophe and the
// non-ASCII letters are written as they are.
const char kFirstRow[] =
    R"(Id="{00000000-0000-0000-0000-000000000001}" Name="A &amp; &lt;B&gt; &quot;q&quot; 'é€'" )";
// Milliseconds follow the seconds without a separator, so 58007 is 58 seconds and 7 milliseconds.
// Line feed and tab are character references, because an XML parser turns the bare characters in
// an attribute into spaces.
const char kFirstRowRest[] =
    R"( Small="-32768" Flag="TRUE" Amount="0.30000000000000004" Price="12.34" When="20240229T23:59:58007" )"
    R"(Day="18991230" At="01:02:03004" Notes="line1&#10;line2&#9;tab" Pic="AAH/" _x0035_030="-1.5e+300" )"
    R"(Crop_x0020_Name="Wheat")";

// Leaves the tag open: the caller adds "/>" for a row without details, or ">" and the nested rows.
// State 1 marks the original of a modified row and 8 its new version; elsewhere in the packet 2 is
// a deleted row and 4 an inserted one.
QByteArray firstRow(int count, int state)
{
    return QByteArray("<ROW ") + kFirstRow + "Count=\"" + QByteArray::number(count) + "\"" + kFirstRowRest +
           " RowState=\"" + QByteArray::number(state) + "\"";
}

// A packet of one field of each type that has a fixed text form, with the
// given attributes on its one row.
QByteArray valuePacket(const QByteArray &attributes)
{
    // The field order F, I, S, W, D, T, B is relied on by the test that turns an attribute's first
    // letter into a column number. The attributes go in unescaped, so they must already be valid
    // XML.
    return "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"F\" fieldtype=\"r8\"/>"
           "<FIELD attrname=\"I\" fieldtype=\"i4\"/><FIELD attrname=\"S\" fieldtype=\"i2\"/>"
           "<FIELD attrname=\"W\" fieldtype=\"dateTime\"/><FIELD attrname=\"D\" fieldtype=\"date\"/>"
           "<FIELD attrname=\"T\" fieldtype=\"time\"/><FIELD attrname=\"B\" "
           "fieldtype=\"boolean\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW " +
           attributes + "/></ROWDATA></DATAPACKET>";
}

// Comparing bits tells -0.0 from 0.0, which the == operator calls equal.
quint64 bitsOf(const QVariant &v)
{
    return std::bit_cast<quint64>(v.toDouble());
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which Qt Test then runs
// once for each row.
class TestDataPacketValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writtenBytesStayTheSame();
    void doublesRoundTripBitForBit();
    void datesAndTimesRoundTrip();
    void readerAcceptsWhatItAcceptedBefore_data();
    void readerAcceptsWhatItAcceptedBefore();
    void attributesInAnyOrderFindTheirFields();
    void largeUtf8IsCheckedThroughout_data();
    void largeUtf8IsCheckedThroughout();
    void strayByteInAsciiPacketIsRefused();
};

void TestDataPacketValues::writtenBytesStayTheSame()
{
    // Peers and stored files see these bytes: only a double's text may be
    // shorter than a 17-digit form (-1.5e+300, not -1.5000000000000001e+300).
    ClientDataSet ds;
    fillWithChanges(ds);
    // The modified row appears twice, first as it was with Count 2147483647, then as it is with
    // Count 5. The full packet also keeps the untouched detail row, without a state, and an empty
    // Lines element for rows that have no details.
    const QByteArray full =
        QByteArray(kMetadata) + "<ROWDATA>" + firstRow(2147483647, 1) + "/>" + firstRow(5, 8) +
        R"(><Lines><ROWLines No="1" Text="x"/><ROWLines No="2" RowState="2"/></Lines></ROW>)"
        R"(<ROW Id="{00000000-0000-0000-0000-000000000002}" RowState="2"><Lines/></ROW>)"
        R"(<ROW Id="{00000000-0000-0000-0000-000000000003}" Name="new" RowState="4"><Lines/></ROW>)"
        "</ROWDATA></DATAPACKET>\n";
    QCOMPARE(DataPacketXml::write(ds), full);

    // The delta holds only changes: detail row 1 is gone because nothing happened to it, and so
    // are the empty Lines elements.
    const QByteArray delta = QByteArray(kMetadata) + "<ROWDATA>" + firstRow(2147483647, 1) + "/>" +
                             firstRow(5, 8) +
                             R"(><Lines><ROWLines No="2" RowState="2"/></Lines></ROW>)"
                             R"(<ROW Id="{00000000-0000-0000-0000-000000000002}" RowState="2"/>)"
                             R"(<ROW Id="{00000000-0000-0000-0000-000000000003}" Name="new" RowState="4"/>)"
                             "</ROWDATA></DATAPACKET>\n";
    QCOMPARE(DataPacketXml::writeDelta(*ds.store()), delta);

    // With the changes merged there is nothing left to send, so the delta keeps its metadata and
    // has an empty ROWDATA.
    ds.mergeChangeLog();
    QVERIFY(DataPacketXml::writeDelta(*ds.store()).endsWith("</METADATA><ROWDATA/></DATAPACKET>\n"));
    // A store without fields or rows still gives a complete packet, with its empty parts as
    // self-closed elements.
    const RowStore empty;
    QVERIFY(DataPacketXml::write(empty).contains("<METADATA><FIELDS/><PARAMS/></METADATA><ROWDATA/>"));
}

// Writes known edge cases and random doubles, reads the packet back and compares each value by its
// bits, so that a loss in the last digit shows.
void TestDataPacketValues::doublesRoundTripBitForBit()
{
    // The list covers both zeros, the limits, and subnormals from the smallest up to the one just
    // below the smallest normal number. 9007199254740992 is 2 to the power of 53; the next whole
    // number has no double of its own, so that literal rounds to the same value.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1,
                                  1.0 / 3.0,
                                  -2.5,
                                  1e22,
                                  1e23,
                                  9007199254740992.0,
                                  9007199254740993.0,
                                  -123456789.0,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                  5e-310,
                                  1.7976931348623157e308,
                                  2.2250738585072014e-308};
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    QRandomGenerator random(20240229);
    while (values.size() < 3000) {
        // Any bit pattern (all exponents, subnormals included), then whole
        // numbers and everyday amounts.
        const double d = std::bit_cast<double>(random.generate64());
        // Random bits can also form an infinity or a NaN, which the reader refuses, so they are
        // left out.
        if (std::isfinite(d))
            values.push_back(d);
        // The shift by 0 to 59 bits spreads the whole numbers over many magnitudes, from nearly 64
        // bits down to a few, and keeps their sign.
        values.push_back(double(qint64(random.generate64()) >> (random.bounded(60))));
        // Amounts from 0.00 to 99999.99.
        values.push_back(double(random.bounded(10'000'000)) / 100.0);
    }
    ClientDataSet ds;
    ds.setFieldDefs({FieldDef(QStringLiteral("F"), FieldType::Float),
                     FieldDef(QStringLiteral("C"), FieldType::Currency)});
    ds.createDataSet();
    // Each value goes into the Float field and its negative into the Currency field, so both types
    // meet both signs.
    for (double d : values)
        ds.appendRecord({d, -d});
    // Appended rows would carry a RowState attribute; merged ones do not, as the exact row texts
    // below require.
    ds.mergeChangeLog();
    const QByteArray xml = DataPacketXml::write(ds);
    // These are the shortest texts that read back to the same double. The sign of zero is kept,
    // and the smallest subnormal is 5e-324.
    QVERIFY(xml.contains(R"(<ROW F="0.1" C="-0.1"/>)"));
    QVERIFY(xml.contains(R"(<ROW F="-0" C="0"/>)"));
    QVERIFY(xml.contains(R"(<ROW F="5e-324" C="-5e-324"/>)"));
    QString error;
    // The result tests false when the packet is refused, and the error then holds the reason.
    const auto store = DataPacketXml::read(xml, &error);
    QVERIFY2(store, qPrintable(error));
    QCOMPARE(store->order().size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // Rows come back in the order they were appended, so entry i belongs to values[i]. The
        // pointer leads to the row's cells, indexed by field.
        const QVariant *row = store->row(store->order()[i]);
        QCOMPARE(row[0].typeId(), QMetaType::Double);
        if (bitsOf(row[0]) != std::bit_cast<quint64>(values[i]) ||
            bitsOf(row[1]) != std::bit_cast<quint64>(-values[i]))
            QFAIL(qPrintable(QStringLiteral("%1 read back as %2")
                                 .arg(values[i], 0, 'g', 17)
                                 .arg(row[0].toDouble(), 0, 'g', 17)));
    }
}

// Combines each date with each time, 6 by 4 or 24 rows, and walks the packet read back in the same
// nested order.
void TestDataPacketValues::datesAndTimesRoundTrip()
{
    // The years run from 1 to 9999, the range that four digits can hold, and include two leap
    // days. Year 999 needs a leading zero.
    const QList<QDate> dates = {QDate(1, 1, 1),     QDate(999, 12, 31), QDate(1899, 12, 30),
                                QDate(2000, 2, 29), QDate(2024, 2, 29), QDate(9999, 12, 31)};
    // Midnight, a single millisecond, a time without milliseconds and the last millisecond of the
    // day.
    const QList<QTime> times = {QTime(0, 0), QTime(0, 0, 0, 1), QTime(12, 30, 5), QTime(23, 59, 59, 999)};
    ClientDataSet ds;
    ds.setFieldDefs({FieldDef(QStringLiteral("W"), FieldType::DateTime),
                     FieldDef(QStringLiteral("D"), FieldType::Date),
                     FieldDef(QStringLiteral("T"), FieldType::Time)});
    ds.createDataSet();
    for (const QDate &d : dates)
        for (const QTime &t : times)
            ds.appendRecord({QDateTime(d, t, Qt::UTC), d, t});
    ds.mergeChangeLog();
    const QByteArray xml = DataPacketXml::write(ds);
    // The year is padded to four digits and the milliseconds to three, even when they are zero.
    QVERIFY(xml.contains(R"(<ROW W="00010101T00:00:00000" D="00010101" T="00:00:00000"/>)"));
    QString error;
    const auto store = DataPacketXml::read(xml, &error);
    QVERIFY2(store, qPrintable(error));
    int i = 0;
    for (const QDate &d : dates) {
        for (const QTime &t : times) {
            const QVariant *row = store->row(store->order()[size_t(i++)]);
            QCOMPARE(row[0].toDateTime(), QDateTime(d, t, Qt::UTC));
            // Two QDateTime values are equal when they name the same instant, so the time
            // specification has to be checked on its own.
            QCOMPARE(row[0].toDateTime().timeSpec(), Qt::UTC);
            QCOMPARE(row[1].toDate(), d);
            QCOMPARE(row[2].toTime(), t);
        }
    }
}

void TestDataPacketValues::readerAcceptsWhatItAcceptedBefore_data()
{
    // Other writers give other forms: the reader takes what Qt's general
    // parsers take, no more, no less. NULL as expected means refused.
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<QVariant>("expected");
    // The expected result is computed with QString itself, not written by hand, so the table
    // follows Qt's rule for each text. A number that parses but is not finite, such as "inf",
    // counts as refused.
    auto viaToDouble = [](const char *text) {
        bool ok = false;
        const double d = QString::fromLatin1(text).toDouble(&ok);
        return ok && std::isfinite(d) ? QVariant(d) : QVariant();
    };
    // Some of these sit on rounding edges. 2.4703282292062328e-324 is just over half of the
    // smallest subnormal and rounds up to it, while 1.7976931348623159e308 lies too far above the
    // largest double to round back down to it. Others test blanks, signs, missing digits and
    // foreign number forms.
    for (const char *text : {"1.5",
                             "-0.30000000000000004",
                             "0.29999999999999998890",
                             "1e+22",
                             "1E-5",
                             "007",
                             "2.4703282292062328e-324",
                             "4.9406564584124654e-324",
                             "1e-400",
                             "1e400",
                             "1.7976931348623159e308",
                             " 1.5",
                             "1.5 ",
                             "+1.5",
                             "1.",
                             ".5",
                             "-",
                             "1e",
                             "1e+",
                             "0x10",
                             "1,5",
                             "nan",
                             "inf",
                             "-inf",
                             "1.5x",
                             ""})
        QTest::addRow("F=%s", text) << QByteArray("F=\"") + text + "\"" << viaToDouble(text);
    // The text must parse as a 64-bit number and then fit the field's limits. For field I,
    // 2147483647 passes and 2147483648 parses but is one too large; the 21-digit number already
    // fails to parse.
    auto viaToLongLong = [](const char *text, qlonglong lo, qlonglong hi) {
        bool ok = false;
        const qlonglong n = QString::fromLatin1(text).toLongLong(&ok);
        return ok && n >= lo && n <= hi ? QVariant(int(n)) : QVariant();
    };
    for (const char *text : {"0", "-0", "007", "123456789", "-2147483648", "2147483647", "2147483648", "+5",
                             " 5", "5 ", "1.0", "", "-", "999999999999999999999"})
        QTest::addRow("I=%s", text) << QByteArray("I=\"") + text + "\""
                                    << viaToLongLong(text, -2147483648LL, 2147483647LL);
    // The 16-bit field has narrower limits, but its cell is still expected as a plain int, like
    // that of the 32-bit one.
    for (const char *text : {"-32768", "32767", "32768", "-32769", "999999999"})
        QTest::addRow("S=%s", text) << QByteArray("S=\"") + text + "\"" << viaToLongLong(text, -32768, 32767);

    // The words are accepted in different letter case, and -1 counts as true like 1. Other
    // numbers, other words, the empty text and a leading blank are refused.
    for (const char *text : {"TRUE", "true", "1", "-1"})
        QTest::addRow("B=%s", text) << QByteArray("B=\"") + text + "\"" << QVariant(true);
    for (const char *text : {"FALSE", "False", "0"})
        QTest::addRow("B=%s", text) << QByteArray("B=\"") + text + "\"" << QVariant(false);
    for (const char *text : {"yes", "2", "", " TRUE"})
        QTest::addRow("B=%s", text) << QByteArray("B=\"") + text + "\"" << QVariant();

    const QDate leap(2024, 2, 29);
    QTest::newRow("date") << QByteArray("D=\"20240229\"") << QVariant(leap);
    QTest::newRow("date, year 1") << QByteArray("D=\"00010101\"") << QVariant(QDate(1, 1, 1));
    // QDate has no year 0, so this is refused although it has eight digits.
    QTest::newRow("date, year 0") << QByteArray("D=\"00000101\"") << QVariant();
    QTest::newRow("date, no leap day") << QByteArray("D=\"20230229\"") << QVariant();
    QTest::newRow("date, month 13") << QByteArray("D=\"20241301\"") << QVariant();
    QTest::newRow("date, ISO") << QByteArray("D=\"2024-02-29\"") << QVariant(leap);
    // Seven digits, one short of the compact form.
    QTest::newRow("date, short") << QByteArray("D=\"2024022\"") << QVariant();
    QTest::newRow("time") << QByteArray("T=\"23:59:59999\"") << QVariant(QTime(23, 59, 59, 999));
    QTest::newRow("time, no ms") << QByteArray("T=\"07:08:09\"") << QVariant(QTime(7, 8, 9));
    QTest::newRow("time, ISO ms") << QByteArray("T=\"07:08:09.120\"") << QVariant(QTime(7, 8, 9, 120));
    // ISO 8601's end of the day, as the general parser has always read it.
    QTest::newRow("time, hour 24") << QByteArray("T=\"24:00:00\"") << QVariant(QTime(0, 0));
    // Taking hour 24 does not make other fields lenient: minute 60 is refused.
    QTest::newRow("time, minute 60") << QByteArray("T=\"10:60:00000\"") << QVariant();
    QTest::newRow("time, letters") << QByteArray("T=\"ab:cd:ef\"") << QVariant();
    QTest::newRow("date-time") << QByteArray("W=\"20240229T23:59:58007\"")
                               << QVariant(QDateTime(leap, QTime(23, 59, 58, 7), Qt::UTC));
    QTest::newRow("date-time, no ms")
        << QByteArray("W=\"20240229T01:02:03\"") << QVariant(QDateTime(leap, QTime(1, 2, 3), Qt::UTC));
    QTest::newRow("date-time, ISO") << QByteArray("W=\"2024-02-29T01:02:03\"")
                                    << QVariant(QDateTime(leap, QTime(1, 2, 3), Qt::UTC));
    // February 2024 has 29 days. Here the date part is at fault, in the next row the time part;
    // either one is enough to refuse the value.
    QTest::newRow("date-time, bad day") << QByteArray("W=\"20240230T01:02:03000\"") << QVariant();
    QTest::newRow("date-time, bad time") << QByteArray("W=\"20240229T25:00:00000\"") << QVariant();
}

void TestDataPacketValues::readerAcceptsWhatItAcceptedBefore()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QVariant, expected);
    QString error;
    const auto store = DataPacketXml::read(valuePacket(attribute), &error);
    // One bad value refuses the whole packet: no store comes back, and the error says what the
    // text is not.
    if (!expected.isValid()) {
        QVERIFY(!store);
        QVERIFY2(error.contains(QLatin1String("is not a")), qPrintable(error));
        return;
    }
    QVERIFY2(store, qPrintable(error));
    const QVariant *row = store->row(store->order().front());
    // The attribute's first letter gives the column, in the order valuePacket declares the fields:
    // I="5" is looked up in cell 1.
    const int field = int(QByteArray("FISWDTB").indexOf(attribute[0]));
    // The type is compared first, because QVariant can call an int and a double equal.
    QCOMPARE(row[field].typeId(), expected.typeId());
    // QCOMPARE on doubles allows a small difference, so the bits are compared instead.
    if (expected.typeId() == QMetaType::Double)
        QCOMPARE(bitsOf(row[field]), bitsOf(expected));
    else
        QCOMPARE(row[field], expected);
}

void TestDataPacketValues::attributesInAnyOrderFindTheirFields()
{
    // The rows take the attributes in order, swapped, with one missing, with RowState in between,
    // with none at all, and in order again. The empty row follows a filled one, so a value carried
    // over from the row before would show. Field "C D" is found by its escaped name.
    const QByteArray xml =
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"B\" fieldtype=\"string\"/><FIELD attrname=\"C D\" fieldtype=\"i4\"/></FIELDS>"
        "</METADATA><ROWDATA><ROW A=\"1\" B=\"x\" C_x0020_D=\"10\"/><ROW B=\"y\" A=\"2\"/>"
        "<ROW C_x0020_D=\"30\" RowState=\"4\" B=\"z\"/><ROW/><ROW A=\"5\" B=\"w\" C_x0020_D=\"50\"/>"
        "</ROWDATA></DATAPACKET>";
    QString error;
    const auto store = DataPacketXml::read(xml, &error);
    QVERIFY2(store, qPrintable(error));
    QStringList rows;
    for (int id : store->order()) {
        QStringList cells;
        // A dash stands for NULL, which sets it apart from an empty string.
        for (int f = 0; f < 3; ++f)
            cells << (store->cell(id, f).isValid() ? store->cell(id, f).toString() : QStringLiteral("-"));
        rows << cells.join(u',');
    }
    QCOMPARE(rows, QStringList({"1,x,10", "2,y,-", "-,z,30", "-,-,-", "5,w,50"}));
    // RowState sits between two fields in the third row and must set the row's status without
    // taking up a cell.
    QCOMPARE(store->status(store->order()[2]), RowStatus::Inserted);
}

void TestDataPacketValues::largeUtf8IsCheckedThroughout_data()
{
    // Large UTF-8 packets are checked in pieces: what is wrong far into the
    // packet, or astride a piece's end, is refused as in a small one.
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("errorPart");
    // Without damage the packet must be accepted, which shows that the refusals in the other rows
    // come from the damage.
    QTest::newRow("intact") << QByteArray() << QString();
    // C3 opens a two-byte character, but 28 is not a continuation byte.
    QTest::newRow("invalid byte") << QByteArray("\xC3\x28") << "not valid UTF-8";
    // The third byte is missing: an ASCII letter follows where a continuation byte is due.
    QTest::newRow("truncated sequence") << QByteArray("\xE2\x82") << "not valid UTF-8";
    // These bytes would encode the surrogate U+D800, which UTF-8 forbids. The expected text is
    // shorter than for the others, so different wording about UTF-8 passes.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << "UTF-8";
    // A slash spelled in two bytes although one is enough, which UTF-8 does not allow.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << "not valid UTF-8";
}

void TestDataPacketValues::largeUtf8IsCheckedThroughout()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, errorPart);
    // Two- to four-byte characters, so that some straddle every piece's end.
    const QString text = QString::fromUtf8("é€\xF0\x9D\x84\x9E wheat ").repeated(12000);
    ClientDataSet ds;
    ds.setFieldDefs({FieldDef(QStringLiteral("T"), FieldType::String)});
    ds.createDataSet();
    // The text repeats every 16 bytes in UTF-8. The 0 to 3 letters in front shift it, so that
    // pieces whose length is a multiple of 16 do not all end at the same point of the pattern.
    for (int i = 0; i < 4; ++i)
        ds.appendRecord({QString(i, u'x') + text});
    // The packet starts with a UTF-8 byte order mark, which the reader has to accept.
    QByteArray xml = "\xEF\xBB\xBF" + DataPacketXml::write(ds);
    // Each record holds 12000 times 16 bytes, so the four make 768,000 bytes before any markup.
    QVERIFY(xml.size() > 600'000);
    if (!damage.isEmpty()) {
        // Over ASCII letters, so that only the damage itself is wrong.
        const qsizetype at = xml.indexOf(" wheat", xml.size() - 200'000) + 1;
        // As many bytes are replaced as the damage has, so the packet's length stays the same. The
        // search starts 200,000 bytes before the end, which puts the damage more than 400,000
        // bytes into the packet.
        xml.replace(at, damage.size(), damage);
    }
    ClientDataSet back;
    QString error;
    const bool read = DataPacketXml::read(back, xml, &error);
    if (errorPart.isEmpty()) {
        QVERIFY2(read, qPrintable(error));
        back.first();
        // Each record is compared in full, so a character lost or doubled at the end of a piece
        // would show.
        for (int i = 0; i < 4; ++i, back.next())
            QCOMPARE(back.field(0).value().toString(), QString(i, u'x') + text);
    } else {
        QVERIFY(!read);
        QVERIFY2(error.contains(errorPart), qPrintable(error));
    }
}

void TestDataPacketValues::strayByteInAsciiPacketIsRefused()
{
    // Pieces of plain ASCII are passed over by a quick test of many bytes at
    // once: one byte over 0x7F anywhere, the last bytes of a piece and of the
    // packet included, must still reach the decoder and be refused.
    ClientDataSet ds;
    ds.setFieldDefs({FieldDef(QStringLiteral("T"), FieldType::String)});
    ds.createDataSet();
    // The records hold 180,003 letters together, so the farthest offset tried below, 131,072 + 9 =
    // 131,081, lies within the packet.
    for (int i = 0; i < 3; ++i)
        ds.appendRecord({QString(60'000 + i, u'w')});
    const QByteArray xml = DataPacketXml::write(ds);
    QVERIFY(xml.size() > 3 * 64 * 1024 / 2);
    {
        // The undamaged packet must be accepted first; otherwise the refusals below would prove
        // nothing.
        ClientDataSet back;
        QString error;
        QVERIFY2(DataPacketXml::read(back, xml, &error), qPrintable(error));
    }
    std::vector<qsizetype> positions;
    // The last 17 bytes of the packet, counted from the end: 1 is the final byte.
    for (qsizetype back = 1; back <= 17; ++back)
        positions.push_back(xml.size() - back);
    // Nine bytes on either side of 65,536 and of 131,072, and those offsets themselves.
    for (const qsizetype piece : {qsizetype(64 * 1024), qsizetype(128 * 1024)})
        for (qsizetype d = -9; d <= 9; ++d)
            positions.push_back(piece + d);
    for (const qsizetype at : positions) {
        // 0x80 is a continuation byte with nothing before it to continue, and 0xFF occurs nowhere
        // in UTF-8. They are the lowest and the highest byte above 0x7F.
        for (const char stray : {'\x80', '\xFF'}) {
            // Each try starts from a fresh copy, so that exactly one byte is wrong.
            QByteArray damaged = xml;
            damaged[at] = stray;
            ClientDataSet back;
            QString error;
            QVERIFY2(!DataPacketXml::read(back, damaged, &error), qPrintable(QString::number(at)));
            // The reason is checked too, because a stray byte inside markup could also be refused
            // as malformed XML. The offset in the message tells which position failed.
            QVERIFY2(error.contains(QLatin1String("not valid UTF-8")),
                     qPrintable(QString::number(at) + u' ' + error));
        }
    }
}

// These tests need no window system, so this main creates only a QCoreApplication.
QTEST_GUILESS_MAIN(TestDataPacketValues)
#include "tst_datapacketvalues.moc"
