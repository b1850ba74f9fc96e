/*
 * Exercises IniFile through real files: a test writes exact bytes, calls the reader or writer, and
 * compares either the values or the whole file byte for byte. The byte comparison matters because
 * a write must leave foreign lines, line ends and encoding as they were. Fixtures come from
 * writeFile(), which gives each call a new file in one shared temporary folder, so tests don't see
 * each other's edits. The data functions feed the test functions of the same name without the
 * _data suffix. Lookups ignore case and stop at the first matching section, a rule that many
 * expected values rest on.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Settings files as Windows tools and administrators write them, read and
// edited by the profile-file rules.
class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object goes, which needs the folders inside to be
    // writable again by then.
    QTemporaryDir m_dir;
    int m_counter = 0;

    // Stores the bytes unchanged and returns the path. A short write aborts the run, since a test
    // on a truncated fixture would prove nothing. The file is closed on return, so its content is
    // flushed before IniFile opens it.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.ini").arg(++m_counter));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
        return path;
    }

    // Reads without text translation, so carriage returns stay visible to the comparisons. A file
    // that cannot be opened gives an empty array, the same as an empty file.
    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The expected text "<default>" marks an entry that must not be found; readString() passes the
    // same text as the default.
    void readString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("names ignore case") << QByteArray("[Main]\nProgramLocation=/opt/k/\n") << "MAIN"
                                           << "programlocation"
                                           << "/opt/k/";
        // k and K are the same key, so the second line is a duplicate that is ignored.
        QTest::newRow("first key wins") << QByteArray("[A]\nk=1\nK=2\n") << "A"
                                        << "k"
                                        << "1";
        // [a] names the same section as [A] and does hold k, but the search ends with the first
        // [A], which has only x.
        QTest::newRow("only first section searched") << QByteArray("[A]\nx=1\n[B]\nk=0\n[a]\nk=2\n") << "A"
                                                     << "k"
                                                     << "<default>";
        // Blanks go around the section name, the key and the value; the two blanks inside "v  w"
        // stay.
        QTest::newRow("trimmed") << QByteArray("  [ A ]  \n   k  =  v  w   \n") << "A"
                                 << "k"
                                 << "v  w";
        // Quotes are what protects outer blanks from trimming.
        QTest::newRow("double quotes") << QByteArray("[A]\nk=\"  quoted  \"\n") << "A"
                                       << "k"
                                       << "  quoted  ";
        QTest::newRow("single quotes") << QByteArray("[A]\nk='x'\n") << "A"
                                       << "k"
                                       << "x";
        // Only the outer pair is removed: ""x"" becomes "x" with its inner quotes.
        QTest::newRow("one pair only") << QByteArray("[A]\nk=\"\"x\"\"\n") << "A"
                                       << "k"
                                       << "\"x\"";
        QTest::newRow("unmatched quotes kept") << QByteArray("[A]\nk=\"x'\n") << "A"
                                               << "k"
                                               << "\"x'";
        // One quote is both the first and the last character, so stripping a pair needs a length
        // of at least two.
        QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << "A"
                                         << "k"
                                         << "\"";
        // QSettings would split such a value into a list at the comma.
        QTest::newRow("comma list kept whole") << QByteArray("[A]\nk=a, b\n") << "A"
                                               << "k"
                                               << "a, b";
        QTest::newRow("blank in section name")
            << QByteArray("[myKornstat User]\nName=Ann Lee\n") << "myKornstat user"
            << "NAME"
            << "Ann Lee";
        QTest::newRow("comment is no key") << QByteArray("[A]\n;k=1\nk=2\n") << "A"
                                           << "k"
                                           << "2";
        // The first equals sign ends the key; later ones belong to the value.
        QTest::newRow("equals in value") << QByteArray("[A]\nk=a=b\n") << "A"
                                         << "k"
                                         << "a=b";
        // An entry with nothing after the equals sign exists and yields an empty text, not the
        // default.
        QTest::newRow("empty value") << QByteArray("[A]\nk=\n") << "A"
                                     << "k"
                                     << "";
        QTest::newRow("line without equals") << QByteArray("[A]\nk\n") << "A"
                                             << "k"
                                             << "<default>";
        QTest::newRow("key before any section") << QByteArray("k=1\n[A]\n") << "A"
                                                << "k"
                                                << "<default>";
        QTest::newRow("missing section") << QByteArray("[A]\nk=1\n") << "B"
                                         << "k"
                                         << "<default>";
        QTest::newRow("crlf") << QByteArray("[A]\r\nk=v\r\n") << "A"
                              << "k"
                              << "v";
        QTest::newRow("no final newline") << QByteArray("[A]\nk=v") << "A"
                                          << "k"
                                          << "v";
        // If the mark were left in the text, the first line would not start with a bracket and the
        // section would be missed.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[A]\nk=M\xC3\xBCller\n") << "A"
                                   << "k" << QString::fromUtf8("M\xC3\xBCller");
        QTest::newRow("utf-8 without bom") << QByteArray("[A]\nk=M\xC3\xBCller\n") << "A"
                                           << "k" << QString::fromUtf8("M\xC3\xBCller");
        // 0xFC followed by a letter is not valid UTF-8, so the bytes are read as Windows-1252. The
        // 0x80 tells that code page from Latin-1, where it is a control character and not the euro
        // sign.
        QTest::newRow("cp1252") << QByteArray("[A]\nk=M\xFCller \x80 5\n") << "A"
                                << "k" << QString::fromUtf8("M\xC3\xBCller \xE2\x82\xAC 5");
        // The encoder writes no byte order mark by default, so it is put in front by hand.
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        const QByteArray utf16Text =
            QByteArray("\xFF\xFE") + QByteArray(utf16(QString::fromUtf8("[A]\r\nk=\xE2\x82\xAC 1\r\n")));
        QTest::newRow("utf-16le bom") << utf16Text << "A"
                                      << "k" << QString::fromUtf8("\xE2\x82\xAC 1");
    }

    void readString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const IniFile ini(writeFile(content));
        QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), expected);
        // valueExists() has to agree with readString(), also for the empty value, which counts as
        // existing. This works as long as no fixture holds the text "<default>" itself.
        QCOMPARE(ini.valueExists(section, key), expected != QLatin1String("<default>"));
    }

    // -99 stands for a value that is refused; no accepted row yields it.
    void readInteger_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");

        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("plus sign") << "+5" << 5;
        // parseInteger() gets this text directly, without the trimming of a file read, so it must
        // cope with the blanks itself.
        QTest::newRow("blanks") << "  12  " << 12;
        QTest::newRow("dollar hex") << "$1F" << 31;
        QTest::newRow("0x hex") << "0x1F" << 31;
        QTest::newRow("0X lower digits") << "0Xff" << 255;
        QTest::newRow("negative hex") << "-$10" << -16;
        // Hex digits fill a 32-bit pattern that is then taken as signed, so eight Fs give -1; a
        // ninth digit, as in the next row, no longer fits.
        QTest::newRow("hex uses 32 bits") << "$FFFFFFFF" << -1;
        QTest::newRow("hex too large") << "$100000000" << -99;
        QTest::newRow("max") << "2147483647" << 2147483647;
        // Spelled as a subtraction because 2147483648 does not fit an int before the minus sign
        // applies.
        QTest::newRow("min") << "-2147483648" << int(-2147483647 - 1);
        // One above the largest int: the default is returned instead of a wrapped or clamped
        // number.
        QTest::newRow("overflow") << "2147483648" << -99;
        QTest::newRow("trailing letters") << "12abc" << -99;
        QTest::newRow("decimal point") << "1.5" << -99;
        QTest::newRow("empty") << "" << -99;
        QTest::newRow("sign only") << "-" << -99;
        QTest::newRow("dollar only") << "$" << -99;
        QTest::newRow("0x only") << "0x" << -99;
        // Full-width forms of 1 and 2, which Unicode classes as digits; a check with
        // QChar::isDigit() would let them through.
        QTest::newRow("non-ascii digits") << QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92") << -99;
    }

    void readInteger()
    {
        QFETCH(QString, value);
        QFETCH(int, expected);
        // The object is made before the file is written, so the read must pick up content that
        // came later than the constructor.
        IniFile ini(m_dir.filePath(QStringLiteral("int.ini")));
        QFile::remove(ini.path());
        QFile file(ini.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[N]\nv=" + value.toUtf8() + "\n");
        // Closing flushes the buffer; otherwise the read below could find an empty file.
        file.close();
        QCOMPARE(ini.readInteger(QStringLiteral("n"), QStringLiteral("V"), -99), expected);
        // The same text goes to the parser directly, so both ways to a number must agree.
        QCOMPARE(IniFile::parseInteger(value).value_or(-99), expected);
    }

    // Booleans are read as integers: 0 is false, 1 and 2 are true, and text that is no integer
    // gives the default. "yes" is tried with both defaults to show that it is not itself taken as
    // true.
    void readBool()
    {
        const IniFile ini(writeFile("[B]\non=1\nbig=2\noff=0\ntext=yes\n"));
        QCOMPARE(ini.readBool("B", "on", false), true);
        QCOMPARE(ini.readBool("B", "big", false), true);
        QCOMPARE(ini.readBool("B", "off", true), false);
        QCOMPARE(ini.readBool("B", "text", true), true);
        QCOMPARE(ini.readBool("B", "text", false), false);
        QCOMPARE(ini.readBool("B", "missing", true), true);
    }

    void missingFileGivesDefaultsAndStaysMissing()
    {
        // The folder is missing as well, not just the file.
        const QString path = m_dir.filePath(QStringLiteral("absent/none.ini"));
        IniFile ini(path);
        QCOMPARE(ini.readString("A", "k", "d"), QStringLiteral("d"));
        QCOMPARE(ini.readInteger("A", "k", 3), 3);
        QVERIFY(!ini.sectionExists("A"));
        QVERIFY(ini.sections().isEmpty());
        // Removing what is not there counts as success, and it must not create a file as a side
        // effect.
        QVERIFY(ini.deleteKey("A", "k"));
        QVERIFY(ini.eraseSection("A"));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!ini.exists());
    }

    // Replacing an entry normalises its line: the indent and the blanks around the equals sign go.
    // The key keeps the file's spelling, ProgramLocation, although the call says programlocation.
    // Comments, stray text and quotes elsewhere stay untouched.
    void writeReplacesInPlaceAndKeepsTheRest()
    {
        const QByteArray before = "; written by the installer\n"
                                  "[Main]\n"
                                  "  ProgramLocation = /old/\n"
                                  "stray text line\n"
                                  "; keep me\n"
                                  "Other=\"a, b\"\n"
                                  "\n"
                                  "[myKornstat User]\n"
                                  "Name=Ann\n";
        IniFile ini(writeFile(before));
        QVERIFY(ini.writeString("MAIN", "programlocation", "/opt/my Kornstat/"));
        const QByteArray after = "; written by the installer\n"
                                 "[Main]\n"
                                 "ProgramLocation=/opt/my Kornstat/\n"
                                 "stray text line\n"
                                 "; keep me\n"
                                 "Other=\"a, b\"\n"
                                 "\n"
                                 "[myKornstat User]\n"
                                 "Name=Ann\n";
        QCOMPARE(readBytes(ini.path()), after);
        QCOMPARE(ini.readString("Main", "Other"), QStringLiteral("a, b"));
    }

    // A new key goes after the section's last line that is not blank, here the comment, so the
    // empty line still separates [A] from [B].
    void writeAppendsKeyAtEndOfSection()
    {
        IniFile ini(writeFile("[A]\nx=1\n; note\n\n[B]\ny=2\n"));
        QVERIFY(ini.writeInteger("a", "New", 5));
        QCOMPARE(readBytes(ini.path()), QByteArray("[A]\nx=1\n; note\nNew=5\n\n[B]\ny=2\n"));
        // Booleans are stored as 1, the form readBool() understands.
        QVERIFY(ini.writeBool("B", "flag", true));
        QCOMPARE(readBytes(ini.path()), QByteArray("[A]\nx=1\n; note\nNew=5\n\n[B]\ny=2\nflag=1\n"));
    }

    // A new section is set off by an empty line, and its lines use the CRLF found in the file. The
    // value is written without quotes despite its comma, since reading does not split at commas.
    void writeAppendsNewSectionAtEnd()
    {
        IniFile ini(writeFile("[A]\r\nx=1\r\n"));
        QVERIFY(ini.writeString("myKornstat User", "Organization", "Lee Farms, Inc."));
        // The file's own line ends are kept.
        QCOMPARE(readBytes(ini.path()),
                 QByteArray("[A]\r\nx=1\r\n\r\n[myKornstat User]\r\nOrganization=Lee Farms, Inc.\r\n"));
        QCOMPARE(ini.readString("MYKORNSTAT USER", "organization"), QStringLiteral("Lee Farms, Inc."));
    }

    void writeCreatesMissingFile()
    {
        IniFile ini(m_dir.filePath(QStringLiteral("new.ini")));
        QVERIFY(ini.writeString("Main", "ProgramLocation", "/p/"));
        // With no content before it, the new section gets no empty line in front, and lines end in
        // a plain newline.
        QCOMPARE(readBytes(ini.path()), QByteArray("[Main]\nProgramLocation=/p/\n"));
    }

    // Each expected content is the old one plus the line n=1, in the same encoding and with the
    // same mark.
    void writeKeepsTheFileEncoding_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");
        QStringEncoder le(QStringEncoder::Utf16LE);
        QStringEncoder be(QStringEncoder::Utf16BE);
        const QString text = QString::fromUtf8("[A]\r\nk=M\xC3\xBCller\r\n");
        const QString written = text + QStringLiteral("n=1\r\n");
        // Saving this file as UTF-8 would turn the byte FC into C3 BC, which the comparison would
        // show.
        QTest::newRow("cp1252") << QByteArray("[A]\nk=M\xFCller\n") << QByteArray("[A]\nk=M\xFCller\nn=1\n");
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[A]\nk=M\xC3\xBCller\n")
                                   << QByteArray("\xEF\xBB\xBF[A]\nk=M\xC3\xBCller\nn=1\n");
        QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE") + QByteArray(le(text))
                                      << QByteArray("\xFF\xFE") + QByteArray(le(written));
        QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF") + QByteArray(be(text))
                                      << QByteArray("\xFE\xFF") + QByteArray(be(written));
        // A byte that is no UTF-8 in a key of a UTF-8 file with a mark: the
        // key's bytes stay as they are, though they read as U+FFFD.
        QTest::newRow("broken key kept") << QByteArray("\xEF\xBB\xBF[A]\nk\xFF=1\nk=2\n")
                                         << QByteArray("\xEF\xBB\xBF[A]\nk\xFF=1\nk=2\nn=1\n");
    }

    void writeKeepsTheFileEncoding()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        IniFile ini(writeFile(content));
        QVERIFY(ini.writeString("A", "n", "1"));
        QCOMPARE(readBytes(ini.path()), expected);
        // Reading back shows that the new line was encoded as the reader expects, beyond matching
        // the bytes.
        QCOMPARE(ini.readInteger("A", "n", 0), 1);
    }

    void writeChangesOnlyTheEntry()
    {
        // A key with a byte that is no UTF-8 is rewritten with its own bytes.
        IniFile utf8(writeFile("\xEF\xBB\xBF[A]\r\n  k\xFF = 1\r\nz\xFE=2\r\n"));
        // The key is asked for as it reads, with U+FFFD in place of the byte FF. The rewritten
        // line must take its key from the file's bytes, because encoding U+FFFD would store EF BF
        // BD and so rename the key.
        QVERIFY(utf8.writeString("A", QString::fromUtf8("k\xEF\xBF\xBD"), "5"));
        QCOMPARE(readBytes(utf8.path()), QByteArray("\xEF\xBB\xBF[A]\r\nk\xFF=5\r\nz\xFE=2\r\n"));

        // UTF-16 with an unpaired surrogate in another key: that line keeps its bytes.
        QStringEncoder le(QStringEncoder::Utf16LE);
        QString broken = QStringLiteral("[A]\nxy=1\nk=2\n");
        // Index 5 is the y of "xy", after the four characters of "[A]" and its newline. A high
        // surrogate without its partner is not valid UTF-16, so decoding and encoding the line
        // again could change it.
        broken[5] = QChar(0xD800);
        IniFile utf16(writeFile(QByteArray("\xFF\xFE") + QByteArray(le(broken))));
        QVERIFY(utf16.writeString("A", "k", "3"));
        QString expected = broken;
        expected.replace(QStringLiteral("k=2"), QStringLiteral("k=3"));
        // Just the k line differs; the damaged line must come back as it was.
        QCOMPARE(readBytes(utf16.path()), QByteArray("\xFF\xFE") + QByteArray(le(expected)));

        // A last line that ends in a lone carriage return gets a whole line
        // end before the next line: the two must not run into one.
        IniFile lastCr(writeFile("[A]\nx=1\r"));
        QVERIFY(lastCr.writeString("A", "n", "2"));
        QCOMPARE(readBytes(lastCr.path()), QByteArray("[A]\nx=1\r\nn=2\n"));
        // The carriage return at the end of x=1 must not have become part of the value.
        QCOMPARE(lastCr.readInteger("A", "x", 0), 1);

        // UTF-16 that ends in half a code unit would put a new line out of
        // step: the write is refused and the file stays.
        const QByteArray odd = QByteArray("\xFF\xFE") + QByteArray(le(QStringLiteral("[A]\nk=1"))) + 'x';
        // Seven characters make 14 bytes, with the mark 16; the extra byte makes 17, an odd
        // length.
        IniFile oddUtf16(writeFile(odd));
        QVERIFY(!oddUtf16.writeString("A", "n", "1"));
        QCOMPARE(readBytes(oddUtf16.path()), odd);

        // A value the file's code page cannot hold is refused; the file stays.
        const QByteArray cp1252 = "[A]\nk=M\xFCller\n";
        IniFile ansi(writeFile(cp1252));
        // This Chinese character has no code in Windows-1252. Storing a substitute would lose the
        // text while reporting success.
        QVERIFY(!ansi.writeString("A", "k", QString::fromUtf8("\xE4\xB8\xAD")));
        QCOMPARE(readBytes(ansi.path()), cp1252);
    }

    // Names and values that would change the file's structure or could not be read back under the
    // same name.
    void unsafeWritesRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Stored as given, this would add a [Main] section with its own ProgramLocation to the
        // file.
        QTest::newRow("line break in value") << "A"
                                             << "k"
                                             << "1\n[Main]\nProgramLocation=/evil/";
        // A lone carriage return is refused too, not just a newline.
        QTest::newRow("carriage return in value") << "A"
                                                  << "k"
                                                  << "1\rx=2";
        // The line would be k=x=1, which reads back as key k with the value x=1.
        QTest::newRow("equals in key") << "A"
                                       << "k=x"
                                       << "1";
        QTest::newRow("bracket in section") << "A]x"
                                            << "k"
                                            << "1";
        // Names are trimmed, so a blank key is an empty one.
        QTest::newRow("empty key") << "A"
                                   << " "
                                   << "1";
        QTest::newRow("empty section") << ""
                                       << "k"
                                       << "1";
        // A line starting with a semicolon would read back as a comment, so the entry would be
        // lost.
        QTest::newRow("comment key") << "A"
                                     << ";k"
                                     << "1";
    }

    void unsafeWritesRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[A]\nk=0\n");
        IniFile ini(writeFile(before));
        QVERIFY(!ini.writeString(section, key, value));
        // A refusal must leave the file as it was, with no partial edit.
        QCOMPARE(readBytes(ini.path()), before);
    }

    // sectionExists() asks for at least one entry, so a header followed by a comment, by nothing
    // or by a word without an equals sign does not count. sections() lists the headers regardless,
    // in file order.
    void sectionExistsNeedsAKey()
    {
        const IniFile ini(writeFile("[Keys]\na=1\n[OnlyComment]\n; a=1\n[Empty]\n[Bare]\nword\n"));
        QVERIFY(ini.sectionExists("keys"));
        QVERIFY(!ini.sectionExists("OnlyComment"));
        QVERIFY(!ini.sectionExists("Empty"));
        QVERIFY(!ini.sectionExists("Bare"));
        QVERIFY(!ini.sectionExists("Missing"));
        QCOMPARE(ini.sections(), QStringList({"Keys", "OnlyComment", "Empty", "Bare"}));
    }

    void keysInOrderWithoutDuplicates()
    {
        const IniFile ini(writeFile("[S]\nb=1\na=2\nB=3\n;c=4\n[s]\nd=5\n"));
        // B repeats b, so the first spelling is kept; d is missing because it sits in the second
        // section of that name, which lookups do not reach.
        QCOMPARE(ini.keys("S"), QStringList({"b", "a"}));
        QCOMPARE(ini.sections(), QStringList({"S"}));
    }

    void deleteKeyAndEraseSection()
    {
        IniFile ini(writeFile("[A]\nk=1\nm=2\n[B]\nk=3\n[a]\nz=4\n"));
        // Deletion follows the lookup rule: the first [A] loses its k, while the k in [B] stays.
        QVERIFY(ini.deleteKey("a", "K"));
        QCOMPARE(readBytes(ini.path()), QByteArray("[A]\nm=2\n[B]\nk=3\n[a]\nz=4\n"));
        QVERIFY(ini.deleteKey("A", "absent"));
        // Erasing goes further than lookups do. Were just the first [A] removed, the later [a]
        // would become the first match and z would suddenly be readable.
        QVERIFY(ini.eraseSection("A"));
        // Every section of that name goes, with its lines.
        QCOMPARE(readBytes(ini.path()), QByteArray("[B]\nk=3\n"));
    }

    void oversizedFileRefused()
    {
        const QByteArray before("[A]\nk=abcdefghijklmnopqrstuvwxyz\n");
        IniFile ini(writeFile(before));
        // The file is 33 bytes long, well above this limit.
        ini.setMaxBytes(16);
        QCOMPARE(ini.readString("A", "k", "d"), QStringLiteral("d"));
        // The file counts as unreadable here, not as empty; writing as if it were empty would wipe
        // its content.
        QVERIFY(!ini.writeString("A", "n", "1"));
        QCOMPARE(readBytes(ini.path()), before);
        // A limit equal to the file's size still admits it, and the same object reads again once
        // the limit is raised.
        ini.setMaxBytes(before.size());
        QCOMPARE(ini.readString("A", "k", "d"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    }

    void writeFailureAnswersFalse()
    {
        // A folder that is a file cannot hold the settings file.
        const QString notAFolder = writeFile("x");
        IniFile inside(notAFolder + QStringLiteral("/s.ini"));
        QVERIFY(!inside.writeString("A", "k", "1"));

        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        const QString folder = m_dir.filePath(QStringLiteral("readonly"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/s.ini");
        QFile seed(path);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("[A]\nk=0\n");
        seed.close();
        // The folder loses its write permission while s.ini keeps its own. The write is still
        // expected to fail, so it must depend on changing the folder, not just on opening the
        // existing file.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        IniFile ini(path);
        const bool written = ini.writeString("A", "k", "1");
        // Restored before the check, because a failing QVERIFY leaves the function at once and the
        // temporary folder could then not be cleaned up.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!written);
        // After the failed write the old value must still be there.
        QCOMPARE(ini.readString("A", "k"), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
