/*
 * Qt Test cases for reading and writing data packets in XML, and for the fast tokenizer that
 * handles plain ones. Most cases fill a ClientDataSet with fixture rows, pass it through
 * DataPacketXml and compare text renderings made by the helpers: dump walks a data set with its
 * cursor, describe walks a RowStore by row id, tokens lists what a reader emits. Refused packets
 * go through limits far below the defaults and must leave the target data set untouched. The last
 * two pairs of tests hold PacketTokenizer to the results of QXmlStreamReader, which takes over
 * whenever the tokenizer reports input as unsupported.
 */
#include "ClientDataSetModel.h"
#include "DataPacketXml.h"
#include "PacketTokenizer.h"
#include "testsupport_dataset.h"

#include <QStringEncoder>

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Renders the rows by moving the data set's own cursor, so the caller's position is lost and the
// cursor ends past the last row. Nested data sets are rendered by recursion while their parent row
// is current, and their cursors move too. A caller that still needs a position must call first or
// last afterwards.
QString dump(ClientDataSet &ds)
{
    QStringList out;
    ds.first();
    while (!ds.eof()) {
        QStringList row;
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const Field f = ds.field(i);
            if (f.isNested()) {
                ClientDataSet *d = ds.nestedDataSet(f.name());
                row << "[" + dump(*d) + "]";
            } else {
                const QVariant v = f.value();
                // The type name goes in front of the value, so an integer 5 and a string 5 do not
                // compare equal. Doubles get 17 significant digits, enough to tell any two apart,
                // bytes are shown in hex and times keep their milliseconds. An invalid variant
                // becomes null, which keeps it distinct from an empty string.
                row << (v.isValid()
                            ? QString::fromLatin1(v.typeName()) + ":" +
                                  (v.typeId() == QMetaType::QByteArray
                                       ? QString::fromLatin1(v.toByteArray().toHex())
                                   : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                   : v.typeId() == QMetaType::QDateTime
                                       ? v.toDateTime().toString(Qt::ISODateWithMs)
                                   : v.typeId() == QMetaType::QTime ? v.toTime().toString(Qt::ISODateWithMs)
                                                                    : v.toString())
                            : "null");
            }
        }
        // The update status ends each line, so two data sets with equal values but different
        // change logs still differ.
        out << row.join('|') + "#" + QString::number(int(ds.updateStatus()));
        ds.next();
    }
    return out.join('\n');
}

// Formats a value the way dump does, for stores that are read without a cursor.
QString valueText(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("null");
    const QString text = v.typeId() == QMetaType::QByteArray  ? QString::fromLatin1(v.toByteArray().toHex())
                         : v.typeId() == QMetaType::Double    ? QString::number(v.toDouble(), 'g', 17)
                         : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                         : v.typeId() == QMetaType::QTime     ? v.toTime().toString(Qt::ISODateWithMs)
                                                              : v.toString();
    return QString::fromLatin1(v.typeName()) + ":" + text;
}

// Everything a read packet holds: fields, rows, their states, original
// values and nested rows.
QString describe(const RowStore &store)
{
    // Works on the store directly and touches no cursor. Field definitions come first, so even a
    // packet without rows has something to compare.
    QStringList out;
    for (const FieldDef &f : store.fieldDefs())
        out << QStringLiteral("%1/%2/%3/%4/%5/%6")
                   .arg(f.name)
                   .arg(int(f.type))
                   .arg(f.size)
                   .arg(f.required)
                   .arg(f.hidden)
                   .arg(f.params.size());
    // The status leads each row, then come the current values, then the original ones marked with
    // was. The marker keeps a changed row from looking like a row with more fields.
    for (int id : store.order()) {
        QStringList row{QString::number(int(store.status(id)))};
        for (const QVariant &v : store.rowValues(id))
            row << valueText(v);
        for (const QVariant &v : store.originalValues(id))
            row << "was " + valueText(v);
        // A row may have no store for a nested field, and then nothing is added. An existing but
        // empty store still adds its brackets and field definitions, so the two cases stay
        // distinguishable.
        for (size_t k = 0; k < store.nestedFields().size(); ++k)
            if (const auto &nested = store.nested(id, int(k)))
                row << "[" + describe(*nested) + "]";
        out << row.join('|');
    }
    return out.join('\n');
}

// Folds success and failure into one string, so a single comparison covers both the content of an
// accepted packet and the reason given for a refused one.
QString readBack(const QByteArray &xml)
{
    QString error;
    const auto store = DataPacketXml::read(xml, &error);
    return store ? describe(*store) : "refused: " + error;
}

// The tokens QXmlStreamReader gives for the packet, as the packet reader
// sees them (whitespace and the start of the document passed over).
template <typename Reader> QStringList tokens(Reader &r)
{
    // Works for any class with the reading interface of QXmlStreamReader, which lets the same code
    // drive PacketTokenizer. The loop ends at the end of the document or at the first invalid
    // token, so a reader has to deliver one of these sooner or later.
    QStringList out;
    for (;;) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::Invalid)
            return out << QStringLiteral("invalid");
        if (t == QXmlStreamReader::StartDocument || (t == QXmlStreamReader::Characters && r.isWhitespace()))
            continue;
        // The token type is written as its number. A root A with x=1 and an empty child B gives "4
        // A x=1", "4 B", "5 B", "5 A" and then 3 for the end of the document. The order of
        // attributes counts as well, since they are appended as the reader lists them.
        QString token = QString::number(int(t)) + " " + r.name().toString();
        for (const auto &a : r.attributes())
            token += " " + a.name().toString() + "=" + a.value().toString();
        out << token;
        if (t == QXmlStreamReader::EndDocument)
            return out;
    }
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table of rows for the slot of the same name, which then runs once per row.
class TestDataPacketXml : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripKeepsTypesNestedAndNulls();
    void roundTripKeepsChangeLog();
    void deltaHoldsOnlyChanges();
    void fileAndBase64();
    void badPacketsAreRefused_data();
    void badPacketsAreRefused();
    void manyAttributesAreRefusedBeforeParsing();
    void readsUtf8AndUtf16();
    void writersRefuseTextXmlCannotCarry_data();
    void writersRefuseTextXmlCannotCarry();
    void fieldParamsAndLinkFieldAreRead();
    void plainTokenizerGivesTheReadersTokens_data();
    void plainTokenizerGivesTheReadersTokens();
    void plainPacketsReadAsTheXmlReaderReadsThem_data();
    void plainPacketsReadAsTheXmlReaderReadsThem();
};

void TestDataPacketXml::roundTripKeepsTypesNestedAndNulls()
{
    ClientDataSet source;
    fillAllFieldTypes(source);
    // Empties the change log, so the fixture rows are written as unchanged and the copy must
    // report zero changes at the end.
    source.mergeChangeLog();
    const QByteArray xml = DataPacketXml::write(source);
    QVERIFY(xml.contains("<DATAPACKET Version=\"2.0\">"));
    // A name made of digits is fine as the value of attrname but is not a legal XML attribute
    // name, so the rows cannot use it as it stands. The later comparison of the dumps shows that
    // its value still finds the right field.
    QVERIFY(xml.contains("attrname=\"5030\""));
    QVERIFY(xml.contains("fieldtype=\"nested\""));
    ClientDataSet copy;
    QString error;
    QVERIFY2(DataPacketXml::read(copy, xml, &error), qPrintable(error));
    QCOMPARE(copy.fieldCount(), source.fieldCount());
    for (int i = 0; i < copy.fieldCount(); ++i) {
        QCOMPARE(copy.fieldDefs()[size_t(i)].name, source.fieldDefs()[size_t(i)].name);
        QCOMPARE(copy.fieldDefs()[size_t(i)].type, source.fieldDefs()[size_t(i)].type);
        QCOMPARE(copy.fieldDefs()[size_t(i)].size, source.fieldDefs()[size_t(i)].size);
        QCOMPARE(copy.fieldDefs()[size_t(i)].required, source.fieldDefs()[size_t(i)].required);
    }
    // Both dumps include types, nulls, nested rows and row states, so this one comparison covers
    // the content of the rows. The loop above it covers the definitions.
    QCOMPARE(dump(copy), dump(source));
    QCOMPARE(copy.changeCount(), 0);
}

void TestDataPacketXml::roundTripKeepsChangeLog()
{
    ClientDataSet ds;
    fillAllFieldTypes(ds);
    ds.mergeChangeLog();
    // From here the log collects one change of each kind: an edit of the first row, a deletion of
    // the last and an append. A nested line is deleted as well, under the edited row.
    ds.first();
    ds.edit();
    ds.fieldByName("Name").clear(); // changed to NULL
    ds.fieldByName("Count").setAsInteger(5);
    ds.post();
    ds.nestedDataSet("Lines")->last();
    ds.nestedDataSet("Lines")->deleteRecord();
    ds.last();
    ds.deleteRecord();
    ds.appendRecord({"{00000000-0000-0000-0000-000000000003}", "new"});
    ClientDataSet copy;
    QString error;
    QVERIFY2(DataPacketXml::read(copy, DataPacketXml::write(ds), &error), qPrintable(error));
    QCOMPARE(copy.changeCount(), ds.changeCount());
    QCOMPARE(dump(copy), dump(ds));
    const auto delta = copy.delta();
    // Three entries, not four: the deleted nested line is not counted as an entry of its own in
    // the outer delta. The modification stands at index 1 although it was made first, so the delta
    // does not follow the order of the edits.
    QCOMPARE(int(delta.size()), 3);
    QCOMPARE(delta[1].kind, UpdateKind::Modify);
    QCOMPARE(delta[1].oldValues[1].toString(), ds.delta()[1].oldValues[1].toString());
    // The new Name is null because it was cleared. It must come back as an invalid value, not as
    // an empty string or as a field that did not change.
    QVERIFY(!delta[1].newValues[1].isValid());
    // Undoing the changes on both sides proves that the packet carried the original values and the
    // deleted rows: the copy has nothing but its own log to restore them from.
    copy.cancelUpdates();
    ds.cancelUpdates();
    QCOMPARE(dump(copy), dump(ds));
}

void TestDataPacketXml::deltaHoldsOnlyChanges()
{
    ClientDataSet ds;
    fillAllFieldTypes(ds);
    ds.mergeChangeLog();
    ds.last();
    ds.edit();
    ds.fieldByName("Count").setAsInteger(9);
    ds.post();
    const QByteArray delta = DataPacketXml::writeDelta(*ds.store());
    // One edited record is written as two rows, the original with state 1 and the new values with
    // state 8. Reading joins them again, which is why the store below counts one change and one
    // live row.
    QVERIFY(delta.contains("RowState=\"1\""));
    QVERIFY(delta.contains("RowState=\"8\""));
    QVERIFY(!delta.contains("000000000001")); // the unchanged row is not sent
    // The error pointer is optional, and a caller that only needs success or failure may pass
    // null.
    auto store = DataPacketXml::read(delta, nullptr);
    QVERIFY(store);
    QCOMPARE(store->changeCount(), 1);
    QCOMPARE(store->liveCount(), 1);
}

void TestDataPacketXml::fileAndBase64()
{
    QTemporaryDir dir;
    ClientDataSet ds;
    fillAllFieldTypes(ds);
    const QString file = dir.filePath("export.xml");
    // The change log is not merged before saving, so the rows are still pending inserts. Since
    // dump prints the states, the file has to carry them too.
    QVERIFY(DataPacketXml::saveToFile(ds, file));
    ClientDataSet back;
    QVERIFY(DataPacketXml::loadFromFile(back, file));
    QCOMPARE(dump(back), dump(ds));
    QString error;
    QVERIFY(!DataPacketXml::loadFromFile(back, dir.filePath("missing.xml"), &error));
    QVERIFY(error.contains("missing.xml"));

    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. One zero byte, six letters and one 0xff make 8.
    const QByteArray data("\x00packet\xff", 8);
    QByteArray decoded;
    QVERIFY(DataPacketXml::fromBase64(DataPacketXml::toBase64(data), &decoded));
    QCOMPARE(decoded, data);
    // Decoding is strict. Characters outside the alphabet are refused, and so are the three
    // characters of QUJ further down, which lack the fourth that would complete the group.
    QVERIFY(!DataPacketXml::fromBase64("not base64!", &decoded));
    QVERIFY(DataPacketXml::fromBase64("QUJD", &decoded));
    QCOMPARE(decoded, QByteArray("ABC"));
    QVERIFY(!DataPacketXml::fromBase64("QUJ", &decoded));
}

void TestDataPacketXml::badPacketsAreRefused_data()
{
    // Each row pairs a packet with a part of the message it must cause, so a packet refused for
    // some other reason fails the test. The limits are those set in the test itself: 2500 bytes,
    // 50 rows, depth 20, 10 attributes and 1000 characters in an attribute. Packets aimed at
    // another limit have to stay below 2500 bytes, or the size check would answer first.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("errorPart");
    const QByteArray head = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"Id\" fieldtype=\"i4\"/><FIELD attrname=\"Name\" "
                            "fieldtype=\"string\" WIDTH=\"10\"/>"
                            "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    const QByteArray tail = "</ROWDATA></DATAPACKET>";
    QTest::newRow("empty") << QByteArray() << "empty";
    QTest::newRow("not xml") << QByteArray("hello") << "cannot be read";
    QTest::newRow("truncated") << head + "<ROW Id=\"1\" Name=\"a\"/><ROW Id=\"2\""
                               << "truncated";
    QTest::newRow("no version") << QByteArray("<DATAPACKET><METADATA/></DATAPACKET>") << "version";
    QTest::newRow("wrong root") << QByteArray("<PACKET Version=\"2.0\"/>") << "DATAPACKET";
    QTest::newRow("integer holds text") << head + "<ROW Id=\"abc\"/>" + tail << "not a Integer value";
    // 99999999999 does not fit in 32 bits, whose largest signed value is 2147483647. It must be
    // refused, not cut down to a number that fits.
    QTest::newRow("integer overflow") << head + "<ROW Id=\"99999999999\"/>" + tail << "not a Integer value";
    QTest::newRow("unknown field in row") << head + "<ROW Id=\"1\" Evil=\"x\"/>" + tail << "unknown field";
    QTest::newRow("unknown field type")
        << QByteArray(
               "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"script\"/>"
               "</FIELDS></METADATA><ROWDATA/></DATAPACKET>")
        << "unknown type";
    // The names are X and x, so field names count as equal regardless of case.
    QTest::newRow("duplicate field")
        << QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/>"
                      "<FIELD attrname=\"x\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>")
        << "twice";
    QTest::newRow("bad row state") << head + "<ROW Id=\"1\" RowState=\"64\"/>" + tail << "RowState";
    // State 1 marks the original half of a changed row. Without the row of new values after it
    // there is no change to record.
    QTest::newRow("original without new")
        << head + "<ROW Id=\"1\" RowState=\"1\"/>" + tail << "no new values";
    QTest::newRow("text in rowdata") << head + "hello" + tail << "unexpected text";
    QTest::newRow("content after packet") << head + tail + "<ROW/>"
                                          << "cannot be read";
    // This packet and the two after it are refused for the declaration itself and with the same
    // reason, whether or not the packet goes on to use an entity.
    QTest::newRow("doctype")
        << QByteArray("<!DOCTYPE DATAPACKET [<!ELEMENT DATAPACKET ANY>]><DATAPACKET Version=\"2.0\"/>")
        << "document type";
    QTest::newRow("entity expansion")
        << QByteArray("<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                      "<DATAPACKET Version=\"2.0\">&b;</DATAPACKET>")
        << "document type";
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><DATAPACKET "
                      "Version=\"2.0\">&x;</DATAPACKET>")
        << "document type";
    QTest::newRow("undeclared entity") << head + "<ROW Id=\"1\" Name=\"&x;\"/>" + tail << "cannot be read";
    QTest::newRow("processing instruction") << head + "<?evil run?>" + tail << "processing instructions";
    QTest::newRow("huge attribute") << head + "<ROW Id=\"1\" Name=\"" + QByteArray(1500, 'a') + "\"/>" + tail
                                    << "too long";
    QByteArray deep =
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/></FIELDS>"
        "<PARAMS>";
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    // None of the 100 elements is closed. The depth limit of 20 must strike on the way down,
    // because at the end of the data the packet would be reported as truncated.
    QTest::newRow("deep nesting") << deep << "nested too deeply";
    QByteArray many = head;
    for (int i = 0; i < 60; ++i)
        many += "<ROW Id=\"" + QByteArray::number(i) + "\"/>";
    // 60 rows against a limit of 50. They are short, so the packet stays well below the limit on
    // bytes.
    QTest::newRow("too many rows") << many + tail << "too many rows";
    QTest::newRow("blob not base64")
        << QByteArray(
               "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"P\" fieldtype=\"bin.hex\" "
               "SUBTYPE=\"Binary\"/></FIELDS></METADATA><ROWDATA><ROW P=\"%%%\"/></ROWDATA></DATAPACKET>")
        << "not a Blob value";
    // Month 13, day 99 and hour 25: the shape is right but the date does not exist.
    QTest::newRow("bad date")
        << QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"D\" "
                      "fieldtype=\"dateTime\"/></FIELDS></METADATA><ROWDATA><ROW D=\"20241399T25:00:00000\"/>"
                      "</ROWDATA></DATAPACKET>")
        << "not a DateTime value";
    QTest::newRow("oversized") << QByteArray(3000, ' ') + head + tail << "larger than";
    // Any other declared encoding could let in text a writer cannot give back
    // (UTF-7 decodes to unpaired surrogates).
    QTest::newRow("utf-7 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>") +
                                           head.mid(21) + "<ROW Id=\"1\" Name=\"+2AA-\"/>" + tail
                                    << "not accepted";
    QTest::newRow("latin-1 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + head.mid(21) + tail
        << "not accepted";
    // The byte C3 opens a sequence of two bytes, but 28 is not a continuation byte.
    QTest::newRow("invalid utf-8") << head + "<ROW Id=\"1\" Name=\"\xC3\x28\"/>" + tail << "not valid UTF-8";
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    QString lone = QString::fromLatin1(head.mid(21) + "<ROW Id=\"1\" Name=\"x\"/>" + tail);
    // The first x in the text must be the one in the Name value. This holds because the XML
    // declaration, which has an x in its opening, was cut off. The character put in its place is a
    // low surrogate with no high one before it.
    lone[lone.indexOf(u'x')] = QChar(0xDC00);
    // The byte-order mark is added by hand, as the encoder was made without the flag that writes
    // one.
    QTest::newRow("utf-16 unpaired surrogate")
        << QByteArray("\xFF\xFE") + QByteArray(utf16(lone)) << "surrogate";
    QByteArray wide = head + "<ROW";
    for (int i = 0; i < 20; ++i)
        wide += " a" + QByteArray::number(i) + "=\"1\"";
    // The 20 attributes are also unknown fields, yet the expected message is about their number:
    // counting comes before the names are looked up.
    QTest::newRow("too many attributes") << wide + "/>" + tail << "more than 10 attributes";
}

void TestDataPacketXml::badPacketsAreRefused()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, errorPart);
    ClientDataSet ds;
    // The data set starts with rows and pending changes, so anything a failed read cleared or
    // replaced would show.
    fillAllFieldTypes(ds);
    ds.last();
    const QString before = dump(ds);
    const int changes = ds.changeCount();
    const auto store = ds.store();
    DataPacketXml::Limits limits;
    limits.maxAttributeLength = 1000;
    limits.maxRows = 50;
    limits.maxDepth = 20;
    limits.maxBytes = 2500;
    limits.maxAttributes = 10;
    QString error;
    QVERIFY(!DataPacketXml::read(ds, xml, &error, limits));
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    // The data set must still hold the very same store, not a rebuilt one with equal content. A
    // reader therefore has to finish and check a packet before it hands anything to the data set.
    QCOMPARE(ds.store(), store);
    QCOMPARE(ds.changeCount(), changes);
    QCOMPARE(dump(ds), before);
}

void TestDataPacketXml::manyAttributesAreRefusedBeforeParsing()
{
    // QXmlStreamReader compares each attribute of an element with every other
    // one: 100,000 of them took it 24 s. They are counted in one pass first.
    QByteArray xml = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Id\" fieldtype=\"i4\"/>"
                     "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW";
    // These values are in single quotes, where most other packets here use double ones, so the
    // counting has to know both. No limits are passed to read, which makes the default of 4096
    // apply.
    for (int i = 0; i < 100000; ++i)
        xml += " a" + QByteArray::number(i) + "='1'";
    xml += "/></ROWDATA></DATAPACKET>";
    QString error;
    QVERIFY(!DataPacketXml::read(xml, &error));
    QVERIFY2(error.contains(QLatin1String("more than 4096 attributes")), qPrintable(error));

    // Quotes hide an '=' only inside a value; a comment hides nothing after it.
    DataPacketXml::Limits limits;
    limits.maxAttributes = 2;
    // No element exceeds the limit of 2, but a plain count of equals signs would. The comment
    // holds three, and the FIELD element holds three with the one inside its attrname value,
    // though it has just two attributes. In the row, _x003D_ stands for the equals sign (hex 3D),
    // which an attribute name cannot contain, so the attribute belongs to the field I=d.
    const QByteArray fine = "<DATAPACKET Version=\"2.0\"><!-- a=1 b=2 c=3 --><METADATA><FIELDS>"
                            "<FIELD attrname=\"I=d\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>"
                            "<ROW I_x003D_d='1' RowState=\"4\"/></ROWDATA></DATAPACKET>";
    QVERIFY2(DataPacketXml::read(fine, &error, limits), qPrintable(error));
}

void TestDataPacketXml::readsUtf8AndUtf16()
{
    ClientDataSet ds;
    fillAllFieldTypes(ds);
    const QByteArray utf8 = DataPacketXml::write(ds);
    const QString text = QString::fromUtf8(utf8);
    for (const auto kind : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
        // The text still declares UTF-8 while the bytes are UTF-16. The byte-order mark has to win
        // over the declaration.
        QStringEncoder encoder(kind, QStringEncoder::Flag::WriteBom);
        ClientDataSet copy;
        QString error;
        QVERIFY2(DataPacketXml::read(copy, QByteArray(encoder(text)), &error), qPrintable(error));
        QCOMPARE(dump(copy), dump(ds));
    }
    // UTF-16 without a byte-order mark, declared as such.
    QString declared = text;
    declared.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    // This encoder writes no mark, and the declaration says UTF-16 without naming a byte order, so
    // the order must be found from the bytes themselves.
    QStringEncoder le(QStringEncoder::Utf16LE);
    ClientDataSet copy;
    QString error;
    QVERIFY2(DataPacketXml::read(copy, QByteArray(le(declared)), &error), qPrintable(error));
    QCOMPARE(dump(copy), dump(ds));
}

void TestDataPacketXml::writersRefuseTextXmlCannotCarry_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unpaired high surrogate") << QString(QChar(0xD800)) + QStringLiteral("x");
    QTest::newRow("unpaired low surrogate") << QStringLiteral("x") + QChar(0xDC00);
    // The literal is split because a hex escape takes in all the hex digits that follow it.
    // Joined, \x01b would be the single character 1B.
    QTest::newRow("control character") << QStringLiteral("a\x01"
                                                         "b");
    QTest::newRow("non-character") << QString(QChar(0xFFFF));
}

void TestDataPacketXml::writersRefuseTextXmlCannotCarry()
{
    QFETCH(QString, name);
    ClientDataSet ds;
    fillAllFieldTypes(ds);
    ds.first();
    ds.edit();
    // The data set accepts such text, so the refusal comes when it is written.
    ds.field(1).setValue(name);
    ds.post();
    QString error;
    // Failure is an empty result plus a message. A caller that ignores the message must still
    // check for an empty array before using it.
    QVERIFY(DataPacketXml::write(ds, &error).isEmpty());
    QVERIFY2(error.contains(QLatin1String("cannot be written")), qPrintable(error));
    // Cleared so that the message of the previous call cannot satisfy the next check.
    error.clear();
    QVERIFY(DataPacketXml::writeDelta(*ds.store(), &error).isEmpty());
    QVERIFY(!error.isEmpty());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.xml"));
    error.clear();
    QVERIFY(!DataPacketXml::saveToFile(ds, file, &error));
    QVERIFY2(error.contains(QLatin1String("cannot be written")), qPrintable(error));
    // A refused save leaves no file behind, not even an empty or partial one.
    QVERIFY(!QFile::exists(file));

    // A surrogate pair is a character like any other.
    ds.edit();
    // This edit has to hit the same row as before, otherwise the bad name would remain and the
    // save below would fail. Writing must therefore leave the cursor where it was. The four UTF-8
    // bytes become a high and a low surrogate in the QString.
    ds.field(1).setValue(QString::fromUtf8("\xF0\x9F\x8C\xBE wheat"));
    ds.post();
    QVERIFY(DataPacketXml::saveToFile(ds, file, &error));
    ClientDataSet back;
    QVERIFY2(DataPacketXml::loadFromFile(back, file, &error), qPrintable(error));
    // No call to first is needed: a freshly loaded data set stands on its first record.
    QCOMPARE(back.field(1).value().toString(), QString::fromUtf8("\xF0\x9F\x8C\xBE wheat"));
}

void TestDataPacketXml::fieldParamsAndLinkFieldAreRead()
{
    // As other writers of the format give it: a field with its own
    // parameters, and the nested detail's hidden link field.
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CustNo\" fieldtype=\"i4\"><PARAM Name=\"ORIGIN\" Value=\"CUSTOMER.CustNo\" "
        "Type=\"string\" Roundtrip=\"True\"/><PARAM Name=\"PROVFLAGS\" Value=\"7\" Type=\"i4\"/></FIELD>"
        "<FIELD attrname=\"Orders\" fieldtype=\"nested\"><FIELDS>"
        "<FIELD attrname=\"OrderNo\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"CustNo\" fieldtype=\"i4\" linkfield=\"true\"/>"
        "</FIELDS><PARAMS/></FIELD></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW CustNo=\"1221\"><Orders><ROWOrders OrderNo=\"1023\" CustNo=\"1221\"/></Orders></ROW>"
        "</ROWDATA></DATAPACKET>";
    // Round 0 reads the packet as given. Round 1 reads what write produces after reading it, so
    // the same checks show that parameters and link fields survive writing too.
    for (int round = 0; round < 2; ++round) {
        ClientDataSet ds;
        QString error;
        const QByteArray packet = round == 0 ? xml : [&] {
            ClientDataSet first;
            DataPacketXml::read(first, xml, &error);
            return DataPacketXml::write(first);
        }();
        QVERIFY2(DataPacketXml::read(ds, packet, &error), qPrintable(error));
        const FieldDef &cust = ds.fieldDefs()[0];
        QCOMPARE(cust.params.size(), size_t(2));
        QCOMPARE(cust.params[0].name, QStringLiteral("ORIGIN"));
        QCOMPARE(cust.params[0].value, QStringLiteral("CUSTOMER.CustNo"));
        QCOMPARE(cust.params[0].type, QStringLiteral("string"));
        QVERIFY(cust.params[0].roundtrip);
        QCOMPARE(cust.params[1].value, QStringLiteral("7"));
        // This parameter has no Roundtrip attribute in the packet, and a missing one reads as
        // false.
        QVERIFY(!cust.params[1].roundtrip);
        QVERIFY(!cust.hidden);

        // In the packet the detail rows sit in an element named after the field, and each is
        // called ROW followed by that name, here ROWOrders.
        ClientDataSet *orders = ds.nestedDataSet(QStringLiteral("Orders"));
        QVERIFY(orders);
        QVERIFY(orders->fieldDefs()[1].linkField);
        // The packet says nothing about hiding. The linkfield attribute alone sets both flags.
        QVERIFY(orders->fieldDefs()[1].hidden);
        orders->first();
        QCOMPARE(orders->fieldByName(QStringLiteral("OrderNo")).value().toInt(), 1023);
        QCOMPARE(orders->fieldByName(QStringLiteral("CustNo")).value().toInt(), 1221); // kept, not shown

        // The model leaves hidden fields out: two fields give one column, and looking up CustNo
        // gives -1. The value itself stays readable through the data set.
        ClientDataSetModel model(orders);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("OrderNo"));
        QCOMPARE(model.columnOf(QStringLiteral("CustNo")), -1);
        QCOMPARE(model.data(model.index(0, 0)).toInt(), 1023);
    }
}

void TestDataPacketXml::plainTokenizerGivesTheReadersTokens_data()
{
    QTest::addColumn<QByteArray>("xml");
    // plain tells whether the tokenizer must handle the input alone. False does not mean bad XML:
    // several of these packets are well formed and merely use something it leaves to the full
    // reader.
    QTest::addColumn<bool>("plain");
    QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                               "<A x=\"1\"><B/></A>")
                                 << true;
    QTest::newRow("whitespace and quotes")
        << QByteArray("\n<A  x = '1'\ty=\"a'b\"\r\n>\n <B z=\"\" />\t</A >\n") << true;
    QTest::newRow("references and markup in values")
        << QByteArray("<A v=\"&amp;&lt;&gt;&quot;&apos;]]>/\" w='\xC3\xA9\xE2\x82\xAC'/>") << true;
    // Tab, line feed and carriage return are accepted as numeric references, while the one for the
    // letter A in the next row is not.
    QTest::newRow("line end references") << QByteArray("<A v=\"&#9;&#10;&#13;\"/>") << true;
    QTest::newRow("character reference") << QByteArray("<A v=\"&#65;\"/>") << false;
    QTest::newRow("unknown reference") << QByteArray("<A v=\"&nbsp;\"/>") << false;
    // XML turns a raw tab or line end in an attribute value into a space. The tokenizer hands such
    // values over instead of returning them unchanged.
    QTest::newRow("tab in value") << QByteArray("<A v=\"a\tb\"/>") << false;
    QTest::newRow("line end in value") << QByteArray("<A v=\"a\r\nb\"/>") << false;
    QTest::newRow("U+FFFF in value") << QByteArray("<A v=\"\xEF\xBF\xBF\"/>") << false;
    QTest::newRow("text") << QByteArray("<A>x</A>") << false;
    QTest::newRow("comment") << QByteArray("<A><!-- c --></A>") << false;
    QTest::newRow("processing instruction") << QByteArray("<A><?p?></A>") << false;
    QTest::newRow("cdata") << QByteArray("<A><![CDATA[ ]]></A>") << false;
    // The encoding is in lower case here, which is enough for the tokenizer to pass, whereas the
    // upper-case form in the first row is handled.
    QTest::newRow("other declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><A/>") << false;
    QTest::newRow("namespace") << QByteArray("<A xmlns=\"urn:x\"/>") << false;
    QTest::newRow("prefixed name") << QByteArray("<p:A xmlns:p=\"urn:x\"/>") << false;
    QTest::newRow("non-ASCII name") << QByteArray("<A \xC3\xA9=\"1\"/>") << false;
    QTest::newRow("repeated attribute")
        << QByteArray("<A><B x=\"1\" y=\"2\"/><B y=\"1\" y=\"2\"/></A>") << false;
    QByteArray many = "<A>";
    // Builds two elements of 100 attributes. In the first the last name is a-1 and all differ; in
    // the second it is a77, which is already there. Names shared between the two elements are no
    // repetition.
    for (const int repeated : {-1, 77}) {
        many += "<B";
        for (int i = 0; i < 100; ++i)
            many += " a" + QByteArray::number(i == 99 ? repeated : i) + "=\"1\"";
        many += "/>";
    }
    QTest::newRow("repeated among many") << QByteArray(many + "</A>") << false;
    QTest::newRow("attributes not apart") << QByteArray("<A x=\"1\"y=\"2\"/>") << false;
    QTest::newRow("wrong end tag") << QByteArray("<A><B></C></A>") << false;
    QTest::newRow("unclosed") << QByteArray("<A><B/>") << false;
    QTest::newRow("second root") << QByteArray("<A/><B/>") << false;
    QTest::newRow("unquoted value") << QByteArray("<A x=1/>") << false;
    QTest::newRow("unclosed value") << QByteArray("<A x=\"1/>") << false;
}

void TestDataPacketXml::plainTokenizerGivesTheReadersTokens()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, plain);
    PacketTokenizer tokenizer(xml);
    const QStringList fast = tokens(tokenizer);
    // Asked only after all tokens were read, because the unsupported part may come anywhere in the
    // input. Tokens delivered before it must not be used, so they are compared just for plain
    // input.
    QCOMPARE(tokenizer.isUnsupported(), !plain);
    if (plain) {
        QXmlStreamReader reader(xml);
        QCOMPARE(fast, tokens(reader));
    }
}

void TestDataPacketXml::plainPacketsReadAsTheXmlReaderReadsThem_data()
{
    // Each packet in UTF-8 (read by the plain tokenizer where it can) and
    // in UTF-16 (read by QXmlStreamReader alone) must read the same, and be
    // refused with the same reason.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("plain");
    ClientDataSet ds;
    ds.setFieldDefs(allFieldTypes());
    ds.createDataSet();
    // Values at the edges of their types: the largest 32-bit and the smallest 16-bit integer, and
    // a sum that is 0.30000000000000004 and changes if fewer than 17 digits are written. The bytes
    // need an explicit length because they begin with a zero.
    ds.appendRecord({"{00000000-0000-0000-0000-000000000001}", "A & <B> \"q\" 'é€'", 2147483647, -32768, true,
                     0.1 + 0.2, 12.34, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7), Qt::UTC),
                     QDate(1899, 12, 30), QTime(1, 2, 3, 4), "memo", QByteArray("\x00\x01\xff", 3), -1.5e300,
                     "Wheat"});
    ds.nestedDataSet("Lines")->appendRecord({1, "x"});
    ds.nestedDataSet("Lines")->appendRecord({2, QVariant()});
    ds.appendRecord({"{00000000-0000-0000-0000-000000000002}"});
    // Written before the merge, so both rows still go out as inserts.
    QTest::newRow("written") << DataPacketXml::write(ds) << true;
    ds.mergeChangeLog();
    ds.first();
    ds.edit();
    ds.fieldByName("Count").setAsInteger(5);
    ds.fieldByName("Name").clear();
    ds.post();
    ds.nestedDataSet("Lines")->last();
    ds.nestedDataSet("Lines")->deleteRecord();
    ds.last();
    ds.deleteRecord();
    ds.appendRecord({"{00000000-0000-0000-0000-000000000003}", "new"});
    QTest::newRow("change log") << DataPacketXml::write(ds) << true;
    QTest::newRow("delta") << DataPacketXml::writeDelta(*ds.store()) << true;
    ClientDataSet lines;
    fillAllFieldTypes(lines);
    QTest::newRow("line ends written") << DataPacketXml::write(lines) << true;
    const QByteArray head =
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Id\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"10\"/></FIELDS><PARAMS/>"
        "</METADATA><ROWDATA>";
    const QByteArray tail = "</ROWDATA></DATAPACKET>";
    QTest::newRow("hand written")
        << QByteArray("<?xml version=\"1.0\"?>\n" + head +
                      "\n <ROW Name = 'a&apos;b' Id=\"1\"/><ROW Id=\"2\" RowState=\"4\"></ROW>" + tail + "\n")
        << true;
    QTest::newRow("tab in value") << head + "<ROW Id=\"1\" Name=\"a\tb\"/>" + tail << false;
    QTest::newRow("comment") << head + "<ROW Id=\"1\"/><!-- x --><ROW Id=\"2\"/>" + tail << false;
    QTest::newRow("repeated attribute") << head + "<ROW Id=\"1\" Id=\"2\"/>" + tail << false;
    // plain is true although the packet is refused. It speaks only of the syntax, and the unknown
    // field is found later, by the code that uses the tokens. Both paths must then give the same
    // reason.
    QTest::newRow("unknown field") << head + "<ROW Id=\"1\" Evil=\"x\"/>" + tail << true;
    QTest::newRow("bad value") << head + "<ROW Id=\"1\"/>\n<ROW Id=\"x\"/>" + tail << true;
    QTest::newRow("wrong end tag") << head + "<ROW Id=\"1\"></ROWDATA>" + tail << false;
    QTest::newRow("text") << head + "<ROW Id=\"1\"/>x" + tail << false;
    QTest::newRow("truncated") << head + "<ROW Id=\"1\"/>" << false;
    QTest::newRow("after the packet") << head + tail + "<ROW/>" << false;
    QTest::newRow("row in a row") << head + "<ROW Id=\"1\"><ROW Id=\"2\"/></ROW>" + tail << true;
    // U+FEFF is also the byte-order mark. Code that decodes each value by itself could drop it
    // from the start, and the UTF-16 reading would then differ. The literal is split so that the a
    // is not taken into the hex escape.
    QTest::newRow("value starting with U+FEFF") << head +
                                                       "<ROW Id=\"1\" Name=\"\xEF\xBB\xBF"
                                                       "a\"/>" +
                                                       tail
                                                << true;
    // Two bytes, so code that looks at the first four to detect the encoding has to check the
    // length first.
    QTest::newRow("shorter than four bytes") << QByteArray("<<") << false;
}

void TestDataPacketXml::plainPacketsReadAsTheXmlReaderReadsThem()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, plain);
    PacketTokenizer tokenizer(xml);
    // The list is thrown away. The call only drives the tokenizer to its end, so that
    // isUnsupported gives its final answer.
    tokens(tokenizer);
    QCOMPARE(tokenizer.isUnsupported(), !plain);
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // The mark at the start identifies the second packet as UTF-16, even when its text declares
    // UTF-8. Refusals are compared as well, so the messages must not depend on which path was
    // taken.
    QCOMPARE(readBack(xml), readBack(QByteArray(utf16(QString::fromUtf8(xml)))));
}

// Supplies a main function with a core application only, so the tests run without a display. The
// moc output is included after it because the class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestDataPacketXml)
#include "tst_datapacketxml.moc"
