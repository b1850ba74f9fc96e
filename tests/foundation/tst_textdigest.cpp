/*
 * Checks that DigestRipeMD256 gives a RIPEMD-256 digest as Base64 for both byte and text input.
 * One table compares byte messages with known digests, turning their hex form into Base64 first.
 * The other passes the same characters as QString and as Windows-1252 bytes, which ties the text
 * overload to that code page. Qt Test runs a test once per row of the _data function that shares
 * its name.
 */
#include "TextDigest.h"

#include <QtTest>

class TestTextDigest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publishedVectors_data();
    void publishedVectors();
    void textIsHashedAsWindows1252_data();
    void textIsHashedAsWindows1252();
};

void TestTextDigest::publishedVectors_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("hexDigest");

    // The published RIPEMD-256 test vectors.
    QTest::newRow("empty") << QByteArray("")
                           << QByteArray("02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d");
    QTest::newRow("a") << QByteArray("a")
                       << QByteArray("f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray("afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65");
    QTest::newRow("message digest")
        << QByteArray("message digest")
        << QByteArray("87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e");
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                              << QByteArray(
                                     "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133");
    // These 56 bytes fit a 64-byte block, but the padding byte and the 8-byte length bring them to
    // 65, so a second block is needed.
    QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                << QByteArray(
                                       "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f");
    QTest::newRow("alphanumeric")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
        << QByteArray("5740a408ac16b720b84424ae931cbb1fe363d1d0bf4017f1a89f7ea6de77a0b8");
    QTest::newRow("eight times digits")
        << QByteArray("1234567890").repeated(8)
        << QByteArray("06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd");
}

void TestTextDigest::publishedVectors()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, hexDigest);
    const QString digest = DigestRipeMD256(message);
    QCOMPARE(digest, QString::fromLatin1(QByteArray::fromHex(hexDigest).toBase64()));
    // 32 digest bytes make 44 characters: 30 bytes give 40, and the last two give three characters
    // and one '='.
    QCOMPARE(digest.size(), 44);
    QVERIFY(digest.endsWith(u'='));
    QVERIFY(!digest.contains(u'\n'));
    // Plain ASCII text gives the same digest as its bytes.
    QCOMPARE(DigestRipeMD256(QString::fromLatin1(message)), digest);
}

void TestTextDigest::textIsHashedAsWindows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("ansiBytes");

    QTest::newRow("latin-1 letter") << QStringLiteral("caf\u00e9") << QByteArray("caf\xe9");
    // The literal is split because a hex escape takes as many hex digits as follow, so the 5 would
    // become part of it.
    QTest::newRow("euro sign") << QStringLiteral("\u20ac5")
                               << QByteArray("\x80"
                                             "5");
    QTest::newRow("curly quote") << QStringLiteral("\u201cpw\u201d") << QByteArray("\x93pw\x94");
    QTest::newRow("not in the code page") << QStringLiteral("\u0101") << QByteArray("?");
}

void TestTextDigest::textIsHashedAsWindows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, ansiBytes);
    QCOMPARE(DigestRipeMD256(text), DigestRipeMD256(ansiBytes));
    // Rows need a character outside ASCII, or this check fails: é is the single byte E9 in
    // Windows-1252 but C3 A9 in UTF-8.
    QVERIFY(DigestRipeMD256(text) != DigestRipeMD256(text.toUtf8()));
}

QTEST_GUILESS_MAIN(TestTextDigest)
#include "tst_textdigest.moc"
