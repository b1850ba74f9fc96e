/*
 * Checks a SOAP 1.1 codec and the call object built on it, mostly by round trip: a builder turns
 * Parameter lists into XML bytes, parse() turns them back into a ParseResult, and the test
 * compares names, types and values. Where builder and parser could share a mistake, the XML is
 * written by hand, read with QXmlStreamReader or held against Qt's own Base64. Table-driven cases
 * come in pairs, a _data function that fills the rows and a test that runs once per row. The last
 * tests pass HTTP results to SoapCall::interpret() and run one call through FakeSoapTransport.
 */
#include "FakeSoapTransport.h"
#include "SoapCall.h"
#include "SoapCodec.h"

#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using namespace Soap;

// Qt Test calls the private slots in the order declared and runs a _data function before the test
// whose name it extends, so the two names must change together. A failing QVERIFY or QCOMPARE
// returns from the function, so a check of p.ok placed first keeps later lines from dereferencing
// a null result of value().
class TestSoapCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestEnvelopeHasTheWireShape();
    void typedValuesRoundTrip();
    void textIsEscaped();
    void base64ValuesKeepTheirPlaces();
    void base64TextAcceptsLineBreaksOnly_data();
    void base64TextAcceptsLineBreaksOnly();
    void base64IsQtsBase64();
    void responseMatchesChildrenByLocalName();
    void nilValues();
    void faultBuildAndParse();
    void hostileOrMalformedXmlIsRefused_data();
    void hostileOrMalformedXmlIsRefused();
    void utf16IsRead();
    void longBase64TextsReadAsTheReaderReadsThem_data();
    void longBase64TextsReadAsTheReaderReadsThem();
    void buildersNeverWriteBrokenXml();
    void callInterpretsHttpAnswers_data();
    void callInterpretsHttpAnswers();
    void callCarriesTheCommonSoapAction();
};

// Reads the request with Qt's reader instead of parse(), so that an error shared by builder and
// parser would still show.
void TestSoapCodec::requestEnvelopeHasTheWireShape()
{
    const QByteArray xml =
        buildRequest(QStringLiteral("GetSoftwareUpdateInfo"),
                     {Parameter::string(QStringLiteral("SoftwareName"), QStringLiteral("myKornstat")),
                      Parameter::integer(QStringLiteral("UpdateStatus"), 0)});
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Read it back namespace-aware: the structure, not the prefixes, counts.
    QXmlStreamReader r(xml);
    QStringList path;
    QString encodingStyle, opNs, typeOfName, nameText;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // Start tags are kept in document order, so the comparison after the loop also fails
            // on an extra element, such as a Header.
            path << r.name().toString();
            if (r.name() == u"Body")
                encodingStyle = r.attributes()
                                    .value(QLatin1String(kEnvelopeNs), QLatin1String("encodingStyle"))
                                    .toString();
            if (r.name() == u"GetSoftwareUpdateInfo")
                opNs = r.namespaceUri().toString();
            if (r.name() == u"SoftwareName") {
                // Parameters stand in no namespace, unlike the operation element around them.
                QVERIFY(r.namespaceUri().isEmpty());
                // The attribute has to be read before readElementText(), which moves the reader on
                // to the end tag.
                typeOfName = r.attributes().value(QLatin1String(kXsiNs), QLatin1String("type")).toString();
                nameText = r.readElementText();
            }
        }
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QCOMPARE(path,
             QStringList({"Envelope", "Body", "GetSoftwareUpdateInfo", "SoftwareName", "UpdateStatus"}));
    QCOMPARE(encodingStyle, QString::fromLatin1(kEncodingNs));
    QCOMPARE(opNs, QStringLiteral("urn:sdmMain-ISOAPdmMain"));
    QCOMPARE(typeOfName, QStringLiteral("xsd:string"));
    QCOMPARE(nameText, QStringLiteral("myKornstat"));
}

void TestSoapCodec::typedValuesRoundTrip()
{
    // The 250 milliseconds are there so that a dropped fraction of a second makes the comparison
    // fail.
    const QDateTime when(QDate(2026, 12, 17), QTime(10, 30, 15, 250), Qt::UTC);
    // The length is given because the first byte is NUL and would end a C string: 1 + 1 + 13 + 1 =
    // 16 bytes.
    const QByteArray blob("\x00\x01<DATAPACKET/>\xff", 16);
    // The values sit at the edges of their types: -2147483647 is one above the smallest qint32,
    // 0.1 has no exact binary form and comes back equal only if enough digits are written, and
    // infinity needs a spelling of its own.
    const QByteArray xml = buildResponse(
        QStringLiteral("SAS_GetRecords"),
        {Parameter::string(QStringLiteral("s"), QStringLiteral("Grüße & <tags>")),
         Parameter::integer(QStringLiteral("i"), -2147483647), Parameter::boolean(QStringLiteral("b"), true),
         Parameter::real(QStringLiteral("d"), 0.1), Parameter::real(QStringLiteral("inf"), -INFINITY),
         Parameter::base64(QStringLiteral("x"), blob), Parameter::dateTime(QStringLiteral("t"), when)});
    const ParseResult p = parse(xml);
    QVERIFY2(p.ok, qPrintable(p.error));
    // buildResponse() takes the bare operation name and appends "Response" to it.
    QCOMPARE(p.message.operation, QStringLiteral("SAS_GetRecordsResponse"));
    QCOMPARE(p.message.values.size(), 7);
    QCOMPARE(p.message.value("s")->text, QStringLiteral("Grüße & <tags>"));
    // Comparing the whole optional makes a failed conversion a plain test failure; the lines with
    // a star need a value to be there.
    QCOMPARE(p.message.value("i")->toInt(), std::optional<qint32>(-2147483647));
    QCOMPARE(p.message.value("i")->xsiType, QStringLiteral("xsd:int"));
    QCOMPARE(p.message.value("b")->toBool(), std::optional<bool>(true));
    QCOMPARE(*p.message.value("d")->toDouble(), 0.1);
    QVERIFY(std::isinf(*p.message.value("inf")->toDouble()));
    QCOMPARE(*p.message.value("x")->toBase64(), blob);
    QCOMPARE(*p.message.value("t")->toDateTime(), when);
    // A value that does not hold its type converts to nothing.
    QVERIFY(!p.message.value("s")->toInt());
    // The text holds an ampersand and angle brackets, which lie outside the Base64 alphabet.
    QVERIFY(!p.message.value("s")->toBase64());
}

void TestSoapCodec::textIsEscaped()
{
    // This text closes its own element and opens another. Written raw it would come back as two
    // values, hence the check for exactly one below.
    const QString hostile = QStringLiteral("</SerialNumber><UpdateStatus>1</UpdateStatus>");
    const QByteArray xml =
        buildRequest(QStringLiteral("Op"), {Parameter::string(QStringLiteral("SerialNumber"), hostile)});
    const ParseResult p = parse(xml);
    QVERIFY(p.ok);
    QCOMPARE(p.message.values.size(), 1);
    QCOMPARE(p.message.value("SerialNumber")->text, hostile);
}

void TestSoapCodec::base64ValuesKeepTheirPlaces()
{
    // Packets of every size, one empty and one inside an array, between
    // other values: each comes back whole and in its own element.
    QByteArray large(300 * 1024, Qt::Uninitialized);
    // 131 and 251 have no common factor, so the bytes run 0, 131, 11 and so on through all values
    // from 0 to 250 before they repeat. A lost or shifted block therefore changes the content. The
    // 307,200 bytes become 409,600 Base64 characters.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 131) % 251);
    const QByteArray small("<DATAPACKET Version=\"2.0\"/>");
    Parameter packet = Parameter::base64(QStringLiteral("Delta"), small);
    // Set by hand, as base64() is given only the name and the bytes; the value must appear as an
    // attribute of the element.
    packet.varArrayType = 8209;
    const QByteArray xml = buildRequest(
        QStringLiteral("Op"),
        {packet, Parameter::string(QStringLiteral("s"), QStringLiteral("a & b")),
         Parameter::base64(QStringLiteral("empty"), QByteArray()),
         Parameter::array(QStringLiteral("list"), {Parameter::base64(QStringLiteral("item"), large),
                                                   Parameter::integer(QStringLiteral("n"), 7)}),
         Parameter::base64(QStringLiteral("last"), QByteArray("\xff\x00", 2))});
    // Compared as text, so the order of the attributes and the declaration of NS2 on the element
    // itself are fixed too.
    QVERIFY(xml.contains("<Delta xmlns:NS2=\"" + QByteArray(kVariantTypesNs) +
                         "\" NS2:VarArrayType=\"8209\" xsi:type=\"xsd:base64Binary\">" + small.toBase64() +
                         "</Delta>"));
    // No bytes are written as an empty element, not as nil, and must decode to an empty array
    // further down, not to a failed conversion.
    QVERIFY(xml.contains("<empty xsi:type=\"xsd:base64Binary\"></empty>"));
    const ParseResult p = parse(xml, Limits{});
    QVERIFY2(p.ok, qPrintable(p.error));
    // Only the direct children of the operation count here; the two array members are found under
    // the list.
    QCOMPARE(p.message.values.size(), 5);
    QCOMPARE(*p.message.value("Delta")->toBase64(), small);
    QCOMPARE(p.message.value("s")->text, QStringLiteral("a & b"));
    QCOMPARE(*p.message.value("empty")->toBase64(), QByteArray());
    const Value *list = p.message.value("list");
    // The pointer and the count are checked before the children are indexed.
    QVERIFY(list && list->children.size() == 2);
    QCOMPARE(*list->children[0].toBase64(), large);
    QCOMPARE(list->children[1].toInt(), std::optional<qint32>(7));
    QCOMPARE(*p.message.value("last")->toBase64(), QByteArray("\xff\x00", 2));
}

void TestSoapCodec::base64TextAcceptsLineBreaksOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // The valid rows encode the same 13 bytes: four groups of three and one byte left over, which
    // gives 20 characters with two padding signs.
    QTest::newRow("plain") << QStringLiteral("PERBVEFQQUNLRVQvPg==") << true;
    // Tabs and spaces are accepted as well as line breaks, between groups and after the padding.
    QTest::newRow("lines and tabs") << QStringLiteral("PERBVEFQ\r\nQUNLRVQv\n\tPg==  ") << true;
    QTest::newRow("outside the alphabet") << QStringLiteral("PERBVEFQ*UNLRVQvPg==") << false;
    QTest::newRow("Latin-1 letter") << QStringLiteral("PERBVEFQ\u00e9UNLRVQvPg==") << false;
    // Would become a letter of the alphabet if only its low byte were kept.
    QTest::newRow("beyond Latin-1") << QStringLiteral("PERBVEFQ\u0151UNLRVQvPg==") << false;
}

// Fills in only the text of a Value, so the conversion is tested without parse().
void TestSoapCodec::base64TextAcceptsLineBreaksOnly()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    Value v;
    v.text = text;
    const std::optional<QByteArray> decoded = v.toBase64();
    QCOMPARE(decoded.has_value(), valid);
    if (valid)
        QCOMPARE(*decoded, QByteArray("<DATAPACKET/>"));
}

void TestSoapCodec::base64IsQtsBase64()
{
    // Written as QByteArray::toBase64() writes it, for every length of the last group.
    QByteArray data;
    // The byte is appended before the message is built, so the lengths run from 1 to 40 and the
    // last group holds one, two and three bytes in turn. The values wrap at 256: 200, 237, then
    // 274 as 18.
    for (int size = 0; size < 40; ++size) {
        data.append(char(size * 37 + 200));
        const QByteArray xml =
            buildRequest(QStringLiteral("Op"), {Parameter::base64(QStringLiteral("v"), data)});
        QVERIFY(xml.contains(">" + data.toBase64() + "<"));
        // The parse result is a temporary that lives to the end of this statement, so the pointer
        // from value() must not be kept beyond it.
        QCOMPARE(parse(xml).message.value("v")->toBase64(), std::optional<QByteArray>(data));
    }
    // Read as QByteArray::fromBase64Encoding() reads it when it aborts on
    // errors: every short text of letters, padding, blanks and strays.
    const char alphabet[] = "Qb+/9=\n*\xE9";
    // sizeof counts the closing NUL, so nine characters remain.
    const int letters = int(sizeof alphabet) - 1;
    int count = 0;
    for (int length = 0; length <= 5; ++length) {
        // Becomes nine to the power of length, and stays 1 for length 0, so the empty text is
        // tried once.
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= letters;
        for (int c = 0; c < combinations; ++c) {
            QString text;
            // Reads c as a number in base nine, lowest digit first. With length 2 and c = 12 the
            // digits are 3 and 1, which gives "/b". The uchar cast keeps \xE9 at U+00E9 where char
            // is signed.
            for (int i = 0, rest = c; i < length; ++i, rest /= letters)
                text += QChar(uchar(alphabet[rest % letters]));
            QByteArray compact = text.toLatin1();
            // toBase64() skips line feeds, while Qt's decoder stops at them in this mode, so they
            // are taken out for Qt alone. The star and the accented letter stay in, and both sides
            // must refuse them.
            compact.removeIf([](char ch) { return ch == '\n'; });
            const auto qt = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            Value v;
            v.text = text;
            // An empty optional stands for a refusal, so both the decision and the decoded bytes
            // are compared.
            QCOMPARE(v.toBase64(), qt ? std::optional<QByteArray>(qt.decoded) : std::nullopt);
            ++count;
        }
    }
    // 1 + 9 + 81 + 729 + 6561 + 59049 = 66430. The total fails if a change to the loops or the
    // alphabet alters how many texts are tried.
    QCOMPARE(count, 66430);
}

// Uses hand-written XML, because the project's own builder would not produce these variations.
void TestSoapCodec::responseMatchesChildrenByLocalName()
{
    // Another toolkit's prefixes, a header, and differently cased names.
    const QByteArray xml = "<?xml version=\"1.0\"?>"
                           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
                           "<s:Header><x>ignored</x></s:Header>"
                           "<s:Body><m:GetSoftwareUpdateInfoResponse xmlns:m=\"urn:sdmMain-ISOAPdmMain\">"
                           "<m:updatestatus i:type=\"xsd:int\"> 1 </m:updatestatus>"
                           "<UpdateIniURL>http://h/x.ini</UpdateIniURL><return>1</return>"
                           "</m:GetSoftwareUpdateInfoResponse></s:Body></s:Envelope>";
    const ParseResult p = parse(xml);
    QVERIFY2(p.ok, qPrintable(p.error));
    QCOMPARE(p.message.operation, QStringLiteral("GetSoftwareUpdateInfoResponse"));
    // The element is spelled updatestatus and has blanks around the digit: the lookup ignores case
    // and the conversion ignores the blanks.
    QCOMPARE(p.message.value("UpdateStatus")->toInt(), std::optional<qint32>(1));
    QCOMPARE(p.message.value("UpdateIniURL")->text, QStringLiteral("http://h/x.ini"));
    // This element carries no xsi:type, so the conversion has to work from the text alone, and "1"
    // counts as true.
    QCOMPARE(p.message.value("return")->toBool(), std::optional<bool>(true));
    // An absent name gives a null pointer, so callers must check before they dereference.
    QCOMPARE(p.message.value("missing"), nullptr);
}

void TestSoapCodec::nilValues()
{
    const QByteArray xml =
        buildResponse(QStringLiteral("Op"), {Parameter::null(QStringLiteral("UpdateIniURL"), Type::String)});
    // Matched without a prefix, since the prefix is free to change.
    QVERIFY(xml.contains("nil=\"true\""));
    const ParseResult p = parse(xml);
    QVERIFY(p.ok);
    // A nil value is still listed in the message, with its flag set and its text empty, and so
    // differs from an absent one.
    QVERIFY(p.message.value("UpdateIniURL")->nil);
    QCOMPARE(p.message.value("UpdateIniURL")->text, QString());
    QVERIFY(!p.message.value("UpdateIniURL")->toInt());
}

void TestSoapCodec::faultBuildAndParse()
{
    // The fields are filled in the order code, string, actor, detail; the empty braces leave the
    // actor blank.
    const QByteArray xml = buildFault(
        {QStringLiteral("SOAP-ENV:Client"), QStringLiteral("bad <request>"), {}, QStringLiteral("line 3")});
    const ParseResult p = parse(xml);
    // A fault is a well-formed answer, so ok is true; isFault() is what tells it from a normal
    // response.
    QVERIFY2(p.ok, qPrintable(p.error));
    QVERIFY(p.message.isFault());
    QCOMPARE(p.message.fault->code, QStringLiteral("SOAP-ENV:Client"));
    QCOMPARE(p.message.fault->string, QStringLiteral("bad <request>"));
    QCOMPARE(p.message.fault->detail, QStringLiteral("line 3"));
}

// Each row names a part of the expected error, so a document refused for the wrong reason fails as
// well.
void TestSoapCodec::hostileOrMalformedXmlIsRefused_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("errorPart");
    // Holds only the start tag of the envelope. Rows add the body and the end tag, or leave them
    // out on purpose.
    const QByteArray env = "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\">";
    QTest::newRow("not xml") << QByteArray("hello") << QStringLiteral("XML error");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("XML error");
    // The entity would expand to just 40 characters, so it is the declaration that is refused, not
    // the size of the result.
    QTest::newRow("billion laughs") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE e:Envelope ["
                                                  "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" +
                                                  env + "<e:Body><op><v>&b;</v></op></e:Body></e:Envelope>")
                                    << QStringLiteral("document type declarations are not accepted");
    QTest::newRow("external entity") << QByteArray(
                                            "<!DOCTYPE x [<!ENTITY f SYSTEM \"file:///etc/passwd\">]>" + env +
                                            "<e:Body><op><v>&f;</v></op></e:Body></e:Envelope>")
                                     << QStringLiteral("document type declarations are not accepted");
    QTest::newRow("wrong envelope namespace") << QByteArray("<Envelope><Body><op/></Body></Envelope>")
                                              << QStringLiteral("root element is not a SOAP 1.1 Envelope");
    QTest::newRow("no body") << QByteArray(env + "</e:Envelope>") << QStringLiteral("no SOAP Body");
    QTest::newRow("empty body") << QByteArray(env + "<e:Body/></e:Envelope>")
                                << QStringLiteral("empty SOAP Body");
    QTest::newRow("truncated") << QByteArray(env + "<e:Body><op><v>1</v>") << QStringLiteral("XML error");
    QTest::newRow("trailing garbage")
        << QByteArray(env + "<e:Body><op/></e:Body></e:Envelope><x/>") << QStringLiteral("XML error");
    // Envelope, Body, op and 100 children stay open, 103 levels in all. The depth error has to
    // come up while reading, or the missing end tags would be reported instead.
    QByteArray deep = env + "<e:Body><op>";
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    QTest::newRow("too deep") << deep << QStringLiteral("elements nested too deeply");
    // The number in the message is the maxBytes of 1024 * 1024 set in the test function, so the
    // two must change together.
    QTest::newRow("too large") << QByteArray(env + "<e:Body><op><v>" + QByteArray(2 * 1024 * 1024, 'x') +
                                             "</v></op></e:Body></e:Envelope>")
                               << QStringLiteral("message larger than 1048576 bytes");
    // UTF-7 lets in unpaired surrogates that no writer can give back.
    QTest::newRow("utf-7 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + env +
                                                  "<e:Body><op><v>+2ADYAA-</v></op></e:Body></e:Envelope>")
                                    << QStringLiteral("encoding \"UTF-7\" is not accepted");
    // This encoder is made without the byte order mark flag, so the row puts the mark in front by
    // hand.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    QString lone = QString::fromLatin1(env + "<e:Body><op><v>x</v></op></e:Body></e:Envelope>");
    // Searches for the x together with its end tag, as a lone x would first match in "xmlns". A
    // QString can hold an unpaired surrogate, and the UTF-16 encoder passes it on.
    lone[lone.indexOf(QLatin1String("x</v>"))] = QChar(0xD800);
    QTest::newRow("utf-16 unpaired surrogate")
        << QByteArray("\xFF\xFE") + QByteArray(utf16(lone)) << QStringLiteral("unpaired surrogate");
    QTest::newRow("invalid utf-8") << QByteArray(env + "<e:Body><op><v>\xFF</v></op></e:Body></e:Envelope>")
                                   << QStringLiteral("not valid UTF-8");
    // QXmlStreamReader's time grows with the square of an element's
    // attributes (100,000 took 24 s): they are counted in one pass first.
    QByteArray wide = env + "<e:Body><op";
    // The names a0 to a49999 all differ, because a repeated attribute would be an XML error of its
    // own.
    for (int i = 0; i < 50000; ++i)
        wide += " a" + QByteArray::number(i) + "=\"1\"";
    QTest::newRow("many attributes") << QByteArray(wide + "/></e:Body></e:Envelope>")
                                     << QStringLiteral("more than 64 attributes");
}

// The text still declares UTF-8 while its bytes are UTF-16, so the byte order mark has to win over
// the declaration.
void TestSoapCodec::utf16IsRead()
{
    const QString text = QString::fromUtf8(buildRequest(
        QStringLiteral("Echo"), {Parameter::string(QStringLiteral("v"), QStringLiteral("\u00e9\u20ac"))}));
    for (const auto kind : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
        QStringEncoder encoder(kind, QStringEncoder::Flag::WriteBom);
        const ParseResult p = parse(QByteArray(encoder(text)));
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.message.value(QStringLiteral("v"))->text, QStringLiteral("\u00e9\u20ac"));
    }
}

namespace {

// Flattens values and their children, depth first, into one string, so a whole tree can be
// compared at once. The arg() call with several strings replaces all places in one pass, so a
// percent sign inside a value is not taken for a place marker.
QString describe(const QList<Value> &values)
{
    QString out;
    for (const Value &v : values)
        out += QStringLiteral("[%1|%2|%3|%4|%5]")
                   .arg(v.name, v.xsiType, v.nil ? QStringLiteral("nil") : QString(), v.text,
                        describe(v.children));
    return out;
}

// Adds the operation and the values even after a refusal, so two parses match only if they also
// leave the same partial message behind.
QString describe(const ParseResult &p)
{
    QString out = p.ok ? QStringLiteral("ok ") : QStringLiteral("refused: %1 ").arg(p.error);
    if (p.message.fault)
        out += QStringLiteral("fault %1|%2|%3|%4 ")
                   .arg(p.message.fault->code, p.message.fault->string, p.message.fault->actor,
                        p.message.fault->detail);
    return out + p.message.operation + describe(p.message.values);
}

} // namespace

void TestSoapCodec::longBase64TextsReadAsTheReaderReadsThem_data()
{
    // Texts long enough to be taken past the XML reader in UTF-8, in every
    // place a text can stand; the same document in UTF-16 goes through the
    // reader whole and must read the same, refusals included.
    QTest::addColumn<QByteArray>("xml");
    QByteArray run;
    // Each piece adds eight fixed characters and a counter, which makes lost or swapped pieces
    // visible. The loop ends after number 282 with 3003 bytes. Padding signs stand in the middle,
    // which does not matter here, as texts are compared and nothing is decoded.
    for (int i = 0; run.size() < 3000; ++i)
        run += "QUJD+/9=" + QByteArray::number(i);
    const QByteArray env = "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">";
    const QByteArray end = "</e:Envelope>";
    auto body = [&](const QByteArray &inner) {
        return env + "<e:Body><op>" + inner + "</op></e:Body>" + end;
    };
    QTest::newRow("values") << body("<a>" + run + "</a><b>x</b><c>" + run + run + "</c>");
    // The empty V between two long ones shows whether each text lands in its own item.
    QTest::newRow("array item") << body("<l i:type=\"SOAP-ENC:Array\"><V>" + run + "</V><V/><V>" + run +
                                        "</V></l>");
    QTest::newRow("nil") << body("<a i:nil=\"true\">" + run + "</a>");
    // The parent has both a long text and a child, so a text must not be credited to the wrong
    // level.
    QTest::newRow("text then element") << body("<a>" + run + "<b>" + run + "</b></a>");
    QTest::newRow("element then text") << body("<a><b/>" + run + "</a>");
    // The tag inside the comment is no element and must not be taken for one.
    QTest::newRow("comment first") << body("<a><!--<b>-->" + run + "</a>");
    // XML reads both \r\n and a lone \r as a line feed, so the direct path must give the same text
    // as the reader.
    QTest::newRow("line ends") << body("<a>" + run + "\r\n" + run + "\r" + run + "</a>");
    // A ">" or "/" inside quotes does not end the tag, with either kind of quote.
    QTest::newRow("quoted markup") << body("<a t=\"x>/\" u='/'>" + run + "</a><b t=\"/\">" + run + "</b>");
    // The tag inside the CDATA section is plain text; only the one after it opens an element.
    QTest::newRow("cdata before") << body("<![CDATA[<a>]]><a>" + run + "</a>");
    QTest::newRow("header") << QByteArray(env + "<e:Header><h>" + run + "</h></e:Header><e:Body><op><a>" +
                                          run + "</a></op></e:Body>" + end);
    QTest::newRow("fault") << QByteArray(env + "<e:Body><e:Fault><faultcode>" + run +
                                         "</faultcode><faultstring>" + run + "</faultstring><detail><x>" +
                                         run + "</x>" + run + "</detail></e:Fault></e:Body>" + end);
    // Long text must not hide a mismatched end tag, nor, in the next row, a document that breaks
    // off inside one.
    QTest::newRow("wrong end tag") << body("<a>" + run + "</b>");
    QTest::newRow("unclosed") << QByteArray(env + "<e:Body><op><a>" + run + "</");
    QTest::newRow("text after root") << QByteArray(body("<a/>") + "<x>" + run + "</x>");
    QTest::newRow("shorter than four bytes") << QByteArray("<<");
    // Eight nested elements under Envelope, Body and op make eleven levels, against the maxDepth
    // of 8 set in the test function.
    QTest::newRow("too deep") << body("<a><a><a><a><a><a><a><a>" + run + "</a></a></a></a></a></a></a></a>");
}

void TestSoapCodec::longBase64TextsReadAsTheReaderReadsThem()
{
    QFETCH(QByteArray, xml);
    Limits limits;
    limits.maxDepth = 8;
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // The same characters in UTF-16 serve as the reference. Both calls get the same limits, so a
    // refusal for depth must match as well.
    const ParseResult whole = parse(QByteArray(utf16(QString::fromUtf8(xml))), limits);
    const ParseResult lifted = parse(xml, limits);
    QCOMPARE(describe(lifted), describe(whole));
}

// A surrogate pair is two QChars that are only valid together, so the builders cannot judge each
// QChar by itself. The literal is split after \x01 because the b would otherwise be read as a
// further hex digit.
void TestSoapCodec::buildersNeverWriteBrokenXml()
{
    // Characters XML cannot hold become U+FFFD; a surrogate pair stays.
    const QString bad = QString(QChar(0xD800)) +
                        QStringLiteral("a\x01"
                                       "b") +
                        QChar(0xDC00) + QChar(0xFFFF) + QString::fromUtf8("\xF0\x9F\x8C\xBE");
    // In order: the high surrogate before a letter, the control character, the low surrogate after
    // a letter and U+FFFF each become one U+FFFD, while a, b and the final pair are kept.
    const QString expected =
        QStringLiteral("\uFFFDa\uFFFDb\uFFFD\uFFFD") + QString::fromUtf8("\xF0\x9F\x8C\xBE");
    const ParseResult response =
        parse(buildResponse(QStringLiteral("Op"), {Parameter::string(QStringLiteral("return"), bad)}));
    QVERIFY2(response.ok, qPrintable(response.error));
    QCOMPARE(response.message.value(QStringLiteral("return"))->text, expected);
    // The same text goes into string, actor and detail.
    const ParseResult fault = parse(buildFault({QStringLiteral("SOAP-ENV:Server"), bad, bad, bad}));
    QVERIFY2(fault.ok, qPrintable(fault.error));
    QVERIFY(fault.message.isFault());
    QCOMPARE(fault.message.fault->string, expected);
    QCOMPARE(fault.message.fault->detail, expected);
    // A carriage return is a character of the text, not a line end to normalise.
    const QString lines = QStringLiteral("a\r\nb\rc\n");
    // An XML reader turns a raw carriage return into a line feed, so the text survives only if the
    // builder writes it as a character reference.
    const ParseResult crlf =
        parse(buildResponse(QStringLiteral("Op"), {Parameter::string(QStringLiteral("return"), lines)}));
    QVERIFY2(crlf.ok, qPrintable(crlf.error));
    QCOMPARE(crlf.message.value(QStringLiteral("return"))->text, lines);
    QCOMPARE(parse(buildFault({QStringLiteral("SOAP-ENV:Server"), lines, {}, {}})).message.fault->string,
             lines);
    // A name XML cannot hold cannot be mended: a Server fault goes instead.
    const ParseResult unnamed = parse(buildResponse(
        QStringLiteral("Op"), {Parameter::string(QString(QChar(0xD800)), QStringLiteral("x"))}));
    // The message must still parse; the failure shows as a fault inside it.
    QVERIFY2(unnamed.ok, qPrintable(unnamed.error));
    QVERIFY(unnamed.message.isFault());
    QCOMPARE(unnamed.message.fault->code, QStringLiteral("SOAP-ENV:Server"));
}

void TestSoapCodec::hostileOrMalformedXmlIsRefused()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, errorPart);
    Limits limits;
    // Must stay below the 2 MiB of the "too large" row and equal to the number in its message.
    limits.maxBytes = 1024 * 1024;
    const ParseResult p = parse(xml, limits);
    QVERIFY(!p.ok);
    QVERIFY(!p.error.isEmpty());
    QVERIFY2(p.error.contains(errorPart), qPrintable(p.error));
}

void TestSoapCodec::callInterpretsHttpAnswers_data()
{
    QTest::addColumn<SoapHttpResult>("http");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorPart");
    const QByteArray response =
        buildResponse(QStringLiteral("Op"), {Parameter::boolean(QStringLiteral("return"), true)});
    const QByteArray fault =
        buildFault({QStringLiteral("SOAP-ENV:Server"), QStringLiteral("test fault"), {}, {}});
    QTest::newRow("200 response") << FakeSoapTransport::ok(response) << true << QString();
    // This row and the next differ only in the HTTP status: the fault text is reported either way.
    QTest::newRow("500 fault") << FakeSoapTransport::ok(fault, 500) << false << QStringLiteral("test fault");
    QTest::newRow("200 fault") << FakeSoapTransport::ok(fault, 200) << false << QStringLiteral("test fault");
    // The body is no SOAP message, so the status code is what the error has to show.
    QTest::newRow("500 html") << FakeSoapTransport::ok("<html/>", 500) << false << QStringLiteral("500");
    // Carries a valid response on purpose: the 404 makes the call fail all the same.
    QTest::newRow("404") << FakeSoapTransport::ok(response, 404) << false << QStringLiteral("404");
    QTest::newRow("garbage") << FakeSoapTransport::ok("hello") << false << QStringLiteral("not a SOAP");
    QTest::newRow("refused") << FakeSoapTransport::unreachable() << false << QStringLiteral("refused");
}

void TestSoapCodec::callInterpretsHttpAnswers()
{
    QFETCH(SoapHttpResult, http);
    QFETCH(bool, ok);
    QFETCH(QString, errorPart);
    const SoapCallResult r = SoapCall::interpret(http);
    QCOMPARE(r.ok, ok);
    // The message is looked at only after success; a failed result is judged by its error text.
    if (!ok)
        QVERIFY2(r.errorText.contains(errorPart), qPrintable(r.errorText));
    else
        QCOMPARE(r.message.value("return")->toBool(), std::optional<bool>(true));
}

void TestSoapCodec::callCarriesTheCommonSoapAction()
{
    // The handler ignores the request and gives the same answer each time; what was sent is
    // checked afterwards through requests().
    FakeSoapTransport transport([](const FakeSoapTransport::Request &) {
        return FakeSoapTransport::ok(
            buildResponse(QStringLiteral("EchoString"), {Parameter::string(QStringLiteral("return"), "x")}));
    });
    SoapCall call(transport, QUrl(QStringLiteral("http://127.0.0.1:1/OrrinServer.dll/soap/ISOAPdmMain")),
                  QStringLiteral("EchoString"),
                  {Parameter::string(QStringLiteral("Value"), QStringLiteral("x"))});
    // The spy has to be attached before start(), or it could miss the signal.
    QSignalSpy spy(&call, &SoapCall::finished);
    call.start();
    QCOMPARE(spy.count(), 0); // never answered from inside start()
    // Runs the event loop until finished() arrives or five seconds pass, so the count of zero has
    // to be checked before it.
    QVERIFY(spy.wait(5000));
    QCOMPARE(transport.requests().size(), 1);
    // The action ends in EchoMessage although the operation is EchoString: it does not follow the
    // operation name.
    QCOMPARE(transport.requests().first().soapAction, QByteArray("urn:sdmMain-ISOAPdmMain#EchoMessage"));
    QCOMPARE(transport.requests().first().body, call.requestBody());
    QVERIFY(spy.first().first().value<SoapCallResult>().ok);
}

// Provides main() with a QCoreApplication, whose event loop spy.wait() needs. The moc include
// after it is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSoapCodec)
#include "tst_soapcodec.moc"
