/*
 * Checks the free functions of ZephUtils: text and number formatting, parsing, time-based GUIDs,
 * command-line lookup, file handling and the crash reporting wrappers. The pure functions run from
 * data tables, where a _data slot fills rows that the slot of the same name fetches and compares.
 * Functions that reach outside the process are tested with a fake clock, a recording launcher or a
 * recording messenger, installed by a scope object for the length of one test. The file tests work
 * in temporary folders of their own. The crash reporter is a single shared instance, so its test
 * resets it before and after use.
 */
#include "Clock.h"
#include "CommandLine.h"
#include "CrashReporter.h"
#include "Messenger.h"
#include "ProcessLauncher.h"
#include "TestFolders.h"
#include "ZephUtils.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {
// Returns a result instead of using QVERIFY, so the caller can wrap the call in its own QVERIFY
// and stop the test itself. WriteOnly truncates, so writing a file again replaces its old content.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The marker text makes a file that cannot be opened differ from an empty one in a comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

class TestZephUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void justify_data();
    void justify();
    void formatRealWidth_data();
    void formatRealWidth();
    void formatIntWidth_data();
    void formatIntWidth();
    void getNextCommaIntWalksAList_data();
    void getNextCommaIntWalksAList();
    void lastPos_data();
    void lastPos();
    void smallNumberAndTextRoutines();
    void sectionNames_data();
    void sectionNames();
    void textToReal_data();
    void textToReal();

    void dateTimeBytesToHex_data();
    void dateTimeBytesToHex();
    void createTimeGuidCarriesTheClockTime();

    void getCommandLineValue_data();
    void getCommandLineValue();
    void shellOpenStartsProgramsAndOpensDocuments();
    void deleteFilesByMask();
    void copyOneFile();
    void getWindowsUserName();
    void crashWrappersActOnlyWhileTheReporterIsActive();

private:
    TestFolders m_home;
};

void TestZephUtils::initTestCase()
{
    QVERIFY(m_home.isValid());
}

// With breaking set, a cut that lands inside a word backs up to the previous break, drops the
// break characters at the end and pads to the full width. "one two three" at 9 is first cut to
// "one two t", then backs up to "one two" and gains two blanks. "farm-level data" at 7 loses the
// hyphen as well and becomes "farm" with three blanks.
void TestZephUtils::justify_data()
{
    QTest::addColumn<char>("kind"); // L, R or C
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("breaking");
    QTest::addColumn<QString>("expected");

    QTest::newRow("left cut stays within width") << 'L' << "hello world" << 5 << false << "hello";
    QTest::newRow("left break at blank") << 'L' << "hello world" << 5 << true << "hello";
    QTest::newRow("left pads behind") << 'L' << "hi" << 5 << false << "hi   ";
    QTest::newRow("left exact") << 'L' << "hello" << 5 << true << "hello";
    QTest::newRow("left cut inside a word") << 'L' << "one two three" << 9 << false << "one two t";
    QTest::newRow("left break backs up to the word end")
        << 'L' << "one two three" << 9 << true << "one two  ";
    QTest::newRow("left break drops trailing break characters")
        << 'L' << "hello, world" << 7 << true << "hello  ";
    QTest::newRow("left break after a hyphen") << 'L' << "farm-level data" << 7 << true << "farm   ";
    QTest::newRow("left zero width") << 'L' << "abc" << 0 << true << "";
    QTest::newRow("right pads in front") << 'R' << "hi" << 5 << false << "   hi";
    // With no break to back up to, the plain cut is kept; otherwise nothing of the text would
    // remain.
    QTest::newRow("right break without break characters keeps the cut")
        << 'R' << "abcdefgh" << 5 << true << "abcde";
    QTest::newRow("right break") << 'R' << "net farm income" << 10 << true << "  net farm";
    // The blanks in front are half of the padding, with ties going to the even number, and the
    // rest go behind. One character in 4 leaves 3 blanks: 1.5 becomes 2 in front and 1 behind. One
    // character in 6 leaves 5: 2.5 also becomes 2 in front, with 3 behind.
    QTest::newRow("centre 1 in 4") << 'C' << "a" << 4 << false << "  a ";
    QTest::newRow("centre 1 in 6 rounds half to even") << 'C' << "a" << 6 << false << "  a   ";
    QTest::newRow("centre 2 in 5") << 'C' << "ab" << 5 << false << "  ab ";
    QTest::newRow("centre cuts") << 'C' << "abcdef" << 4 << false << "abcd";
    QTest::newRow("centre negative width") << 'C' << "abc" << -3 << false << "";
}

void TestZephUtils::justify()
{
    QFETCH(char, kind);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, breaking);
    QFETCH(QString, expected);
    // CenterJustify has no breaking argument, so that column has no effect in the centre rows.
    const QString actual = kind == 'L'   ? LeftJustify(text, width, breaking)
                           : kind == 'R' ? RightJustify(text, width, breaking)
                                         : CenterJustify(text, width);
    QCOMPARE(actual, expected);
}

void TestZephUtils::formatRealWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("showZero");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("-1 keeps one place") << 10 << -1 << true << 12.5 << false << "C"
                                        << "      12.5";
    QTest::newRow("-1 of a whole number") << 10 << -1 << true << 12.0 << false << "C"
                                          << "      12.0";
    QTest::newRow("-2") << 10 << -2 << true << 12.5 << false << "C"
                        << "     12.50";
    QTest::newRow("-3 keeps three") << 10 << -3 << true << 12.5 << false << "C"
                                    << "    12.500";
    QTest::newRow("-4 drops all zeros") << 10 << -4 << true << 12.0 << false << "C"
                                        << "        12";
    QTest::newRow("-4 keeps needed places") << 10 << -4 << true << 12.345 << false << "C"
                                            << "    12.345";
    QTest::newRow("-9 like -4") << 10 << -9 << true << 0.25 << false << "C"
                                << "      0.25";
    QTest::newRow("-1 negative") << 8 << -1 << true << -3.25 << false << "C"
                                 << "   -3.25";
    QTest::newRow("fixed") << 8 << 2 << true << 3.14159 << false << "C"
                           << "    3.14";
    // 0.125 has an exact binary form, so this is a true tie: rounding half to even would give
    // 0.12.
    QTest::newRow("rounds ties away") << 6 << 2 << true << 0.125 << false << "C"
                                      << "  0.13";
    QTest::newRow("thousands") << 10 << 0 << true << 1234567.0 << true << "C"
                               << " 1,234,567";
    // The value is first formatted as "1,234.57", eight characters, and then loses characters from
    // the end until it fits into 6. Both decimals go, and the separator stays because "1,234."
    // already fits.
    QTest::newRow("fit cuts both decimals, keeps separator") << 6 << 2 << true << 1234.567 << true << "C"
                                                             << "1,234.";
    // The rounded text "12.96" is cut to "12.9"; rounding again to one place would show 13.0
    // instead.
    QTest::newRow("fit cuts, never rounds") << 4 << 2 << true << 12.96 << false << "C"
                                            << "12.9";
    // Shortening stops at the integer part: "12345.68" loses its decimals and then the separator,
    // and the five digits remain although the width is 4. Callers must therefore expect results
    // wider than asked for.
    QTest::newRow("fit removes the separator last") << 4 << 2 << true << 12345.678 << false << "C"
                                                    << "12345";
    QTest::newRow("fit never cuts integer digits") << 3 << 0 << true << 123456.0 << false << "C"
                                                   << "123456";
    // A hidden zero becomes a dash followed by one blank, right-aligned in the width.
    QTest::newRow("zero hidden") << 10 << 2 << false << 0.0 << false << "C"
                                 << "        - ";
    QTest::newRow("zero shown") << 10 << 2 << true << 0.0 << false << "C"
                                << "      0.00";
    QTest::newRow("german separators") << 10 << 2 << true << 1234.5 << true << "de_DE"
                                       << "  1.234,50";
    QTest::newRow("german trimming") << 10 << -1 << true << 12.5 << false << "de_DE"
                                     << "      12,5";
    QTest::newRow("german fit") << 6 << 2 << true << 1234.567 << true << "de_DE"
                                << "1.234,";
}

void TestZephUtils::formatRealWidth()
{
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(bool, showZero);
    QFETCH(double, value);
    QFETCH(bool, thousands);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // The locale is passed in explicitly, so the expected separators do not depend on the settings
    // of the machine.
    QCOMPARE(FormatRealWidth(width, decimals, showZero, value, thousands, QLocale(locale)), expected);
}

void TestZephUtils::formatIntWidth_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("showZero");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero hidden") << 0 << 6 << false << "    - ";
    QTest::newRow("zero shown") << 0 << 6 << true << "     0";
    QTest::newRow("no separators") << 1234 << 6 << false << "  1234";
    QTest::newRow("negative") << -42 << 5 << false << "  -42";
    // As with reals, digits are never cut to fit: a number of seven digits stays whole in a width
    // of 3.
    QTest::newRow("wider than width") << 1234567 << 3 << true << "1234567";
}

void TestZephUtils::formatIntWidth()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(bool, showZero);
    QFETCH(QString, expected);
    // Group separators never appear, whatever the locale.
    QCOMPARE(FormatIntWidth(value, width, showZero, QLocale(QStringLiteral("de_DE"))), expected);
}

// An empty piece, a letter, a trailing blank or a number too large for an int reads as 0, so a
// caller cannot tell these from a real 0. A leading blank is accepted, as in "2, 3". A comma at
// the end does not start another piece, so "5," gives one value.
void TestZephUtils::getNextCommaIntWalksAList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("numbers and a letter") << "1,22,x" << QList<int>{1, 22, 0};
    QTest::newRow("option list with blanks") << "2, 3" << QList<int>{2, 3};
    QTest::newRow("trailing comma") << "5," << QList<int>{5};
    QTest::newRow("empty piece") << "4,,6" << QList<int>{4, 0, 6};
    QTest::newRow("signs") << "-3,+4" << QList<int>{-3, 4};
    QTest::newRow("trailing blank is not a number") << " 7 ,8" << QList<int>{0, 8};
    QTest::newRow("overflow") << "99999999999,1" << QList<int>{0, 1};
}

void TestZephUtils::getNextCommaIntWalksAList()
{
    QFETCH(QString, list);
    QFETCH(QList<int>, expected);
    QList<int> values;
    int index = 0;
    // index is zero-based, and each call moves it past the piece and its comma. For "1,22,x" the
    // pieces start at 0, 2 and 5, and index ends at 6, the length. The limit of 100 values ends
    // the loop if index ever stops advancing.
    while (index < list.size() && values.size() < 100)
        values << GetNextCommaInt(list, index);
    QCOMPARE(values, expected);
    QCOMPARE(index, list.size());
    // Past the end there is nothing more to read.
    QCOMPARE(GetNextCommaInt(list, index), 0);
    QCOMPARE(index, list.size());
}

// Positions count from 1, and 0 means not found. The scan runs from the left and continues behind
// each match: in "aaa" it finds "aa" at 1 and has one letter left, so the answer is 1, where a
// search from the right would give 2. In "aaaa" the second match starts at 3.
void TestZephUtils::lastPos_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("last of several") << "lo"
                                     << "hello world lo" << 13;
    QTest::newRow("non-overlapping scan") << "aa"
                                          << "aaa" << 1;
    QTest::newRow("non-overlapping scan, even") << "aa"
                                                << "aaaa" << 3;
    QTest::newRow("none") << "x"
                          << "abc" << 0;
    QTest::newRow("empty sub") << ""
                               << "abc" << 0;
    QTest::newRow("case matters") << "A"
                                  << "aaa" << 0;
}

void TestZephUtils::lastPos()
{
    QFETCH(QString, sub);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(LastPos(sub, text), expected);
}

void TestZephUtils::smallNumberAndTextRoutines()
{
    // A zero divisor gives 0 instead of infinity, and integer arguments still divide as reals.
    QCOMPARE(SafeDivide(5, 0), 0.0);
    QCOMPARE(SafeDivide(5, 2), 2.5);
    QCOMPARE(SafeDivide(-1, 4), -0.25);
    // Rounding goes toward zero, so -57 becomes -50 and not -60. OnesDigit keeps the sign to
    // match: -50 and -7 add up to -57 again.
    QCOMPARE(RoundDownToTen(57), 50);
    QCOMPARE(RoundDownToTen(-57), -50);
    QCOMPARE(OnesDigit(57), 7);
    QCOMPARE(OnesDigit(-57), -7);
    QCOMPARE(Spaces(3), QStringLiteral("   "));
    QCOMPARE(Spaces(-1), QString());
    // The accented letter stays as it is while a to z change, unlike QString::toUpper, which would
    // convert it too.
    QCOMPARE(UpperCaseText(QString::fromUtf8("az \u00e9 Mz-9")), QString::fromUtf8("AZ \u00e9 MZ-9"));
    QCOMPARE(StandardFormColor(), QColor(0xF7, 0xFA, 0xFF));
}

// Codes need not be unique to a table, as 41 and 45 show, so a name cannot be mapped back to one
// code. The codes 3, 0 and -1 give an empty name.
void TestZephUtils::sectionNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("table");

    QTest::newRow("1") << 1 << "Fm_Genin";
    QTest::newRow("8") << 8 << "Fm_PrfLq";
    QTest::newRow("25") << 25 << "C_N_I_Info";
    QTest::newRow("41") << 41 << "Lv_FdExp";
    QTest::newRow("45 shares 41's table") << 45 << "Lv_FdExp";
    QTest::newRow("46") << 46 << "Lv_Oth_I";
    QTest::newRow("60") << 60 << "HdbMainData";
    QTest::newRow("72") << 72 << "MC_OvhEx";
    QTest::newRow("3 unknown") << 3 << "";
    QTest::newRow("0 unknown") << 0 << "";
    QTest::newRow("negative unknown") << -1 << "";
}

void TestZephUtils::sectionNames()
{
    QFETCH(int, code);
    QFETCH(QString, table);
    QCOMPARE(SectionNameByContentCode(code), table);
}

// errorPos is 0 on success and otherwise a position counted from 1, with the value 0. For "12a" it
// is 3, the bad letter; for "1e" it is also 3, one past the end, where a digit was expected. Blank
// text and a number out of range report 1, but empty text counts as a valid 0.
void TestZephUtils::textToReal_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("errorPos");

    QTest::newRow("empty") << "C"
                           << "" << 0.0 << 0;
    QTest::newRow("plain") << "C"
                           << "12.5" << 12.5 << 0;
    QTest::newRow("trimmed, grouped") << "C"
                                      << " 1,234.5 " << 1234.5 << 0;
    QTest::newRow("exponent") << "C"
                              << "-3e2" << -300.0 << 0;
    QTest::newRow("plus and no integer digits") << "C"
                                                << "+.5" << 0.5 << 0;
    QTest::newRow("bad character") << "C"
                                   << "12a" << 0.0 << 3;
    QTest::newRow("not a number") << "C"
                                  << "abc" << 0.0 << 1;
    QTest::newRow("incomplete exponent") << "C"
                                         << "1e" << 0.0 << 3;
    QTest::newRow("blank only") << "C"
                                << "  " << 0.0 << 1;
    QTest::newRow("out of range") << "C"
                                  << "1e999" << 0.0 << 1;
    QTest::newRow("german grouped") << "de_DE"
                                    << "1.234,5" << 1234.5 << 0;
    QTest::newRow("german decimal") << "de_DE"
                                    << "12,75" << 12.75 << 0;
    // Group separators are dropped without checking that three digits follow, so "3.5" loses its
    // point and reads as 35.
    QTest::newRow("german point is a group separator") << "de_DE"
                                                       << "3.5" << 35.0 << 0;
}

void TestZephUtils::textToReal()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, errorPos);
    // Starts at a value that no row expects, so the check of pos also proves that the function
    // sets it on success.
    int pos = -7;
    QCOMPARE(TextToReal(text, pos, QLocale(locale)), value);
    QCOMPARE(pos, errorPos);
}

// The double is written as two halves of four bytes, the upper half first, each with its lowest
// byte in front. 1.0 is 3FF00000 00000000 in hexadecimal, so the upper half turns into 0000F03F
// and eight zeros follow. In the date row, 11045 is 3 * 3600 + 4 * 60 + 5 seconds, divided by
// 86400 to give the fraction of a day.
void TestZephUtils::dateTimeBytesToHex_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("hex");

    QTest::newRow("one") << 1.0 << "0000F03F00000000";
    QTest::newRow("minus two and a half") << -2.5 << "000004C000000000";
    QTest::newRow("zero") << 0.0 << "0000000000000000";
    // 2024-01-02 03:04:05 as a day count: the low bytes come last.
    QTest::newRow("a date") << 45293.0 + 11045.0 / 86400.0 << "A41DE64002C93A17";
}

void TestZephUtils::dateTimeBytesToHex()
{
    QFETCH(double, value);
    QFETCH(QString, hex);
    QCOMPARE(DateTimeBytesToHex(value), hex);
}

void TestZephUtils::createTimeGuidCarriesTheClockTime()
{
    // The time is given as local time, and the expected GUID tail encodes 03:04:05 of that day, so
    // the result is the same in any time zone.
    FakeClock clock(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::LocalTime));
    ClockScope scope(clock);

    const QString first = CreateTimeGuid();
    const QString second = CreateTimeGuid();
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
    QCOMPARE(first.size(), 38);
    // Index 25 is the start of the last group: one brace, 8 + 4 + 4 + 4 digits and four hyphens
    // come before it. The twelve digits equal the end of A41DE64002C93A17, the hex text for this
    // moment in the date row above.
    QCOMPARE(first.mid(25, 12), QStringLiteral("E64002C93A17"));
    QCOMPARE(second.mid(25, 12), first.mid(25, 12));
    // The clock has not moved between the two calls, so the part before the tail has to keep the
    // GUIDs apart.
    QVERIFY(first.left(25) != second.left(25));

    clock.advance(std::chrono::seconds(1));
    QVERIFY(CreateTimeGuid().mid(25, 12) != first.mid(25, 12));
    QCOMPARE(NowUTC(), clock.nowUtc());
    QCOMPARE(NowUTC().timeSpec(), Qt::UTC);
}

// If an argument carries the protocol, the text is percent-decoded and then split at blanks and
// quotes before the prefix is looked up. So "tlplus:a%20b" becomes "tlplus:a b" and yields "a".
// Without the protocol the arguments are searched as they stand, leaving "a%20b" undecoded, and
// the program name in front is skipped.
void TestZephUtils::getCommandLineValue_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    const QString tl = QStringLiteral("tlplus:");
    QTest::newRow("no arguments") << QStringList{"/opt/ks/myKornstat"} << tl << tl << false << "";
    QTest::newRow("plain") << QStringList{"prog", "tlplus:ABC"} << tl << tl << true << "ABC";
    QTest::newRow("any case") << QStringList{"prog", "TLPlus:abc"} << tl << tl << true << "abc";
    QTest::newRow("percent decoded, plus kept")
        << QStringList{"prog", "tlplus:x%2By+z%7D"} << tl << tl << true << "x+y+z}";
    QTest::newRow("decoded blank splits") << QStringList{"prog", "tlplus:a%20b"} << tl << tl << true << "a";
    // Decoding gives tlplus:"tlfsurl:srv", and the quotes cut out a piece that starts with the
    // wanted prefix.
    QTest::newRow("quote splits") << QStringList{"prog", "tlplus:%22tlfsurl:srv%22"} << tl
                                  << QStringLiteral("tlfsurl:") << true << "srv";
    QTest::newRow("last wins") << QStringList{"prog", "tlplus:one", "tlplus:two"} << tl << tl << true
                               << "two";
    QTest::newRow("second value with the protocol")
        << QStringList{"prog", "tlplus:T1", "tlfsurl:https://srv/x"} << tl << QStringLiteral("tlfsurl:")
        << true << "https://srv/x";
    QTest::newRow("without the protocol arguments stay undecoded")
        << QStringList{"prog", "/B", "key=a%20b"} << tl << QStringLiteral("key=") << true << "a%20b";
    QTest::newRow("without the protocol the program is not searched")
        << QStringList{"key=prog", "/B"} << tl << QStringLiteral("key=") << false << "";
    QTest::newRow("no match") << QStringList{"prog", "/IH"} << tl << tl << false << "";
}

void TestZephUtils::getCommandLineValue()
{
    QFETCH(QStringList, args);
    QFETCH(QString, protocol);
    QFETCH(QString, prefix);
    QFETCH(bool, found);
    QFETCH(QString, value);
    // Rows without a match expect an empty value, so the function must clear old content even when
    // it returns false.
    QString actual = QStringLiteral("stale");
    QCOMPARE(GetCommandLineValue(CommandLine(args), protocol, prefix, actual), found);
    QCOMPARE(actual, value);
}

void TestZephUtils::shellOpenStartsProgramsAndOpensDocuments()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("tool"));
    QVERIFY(writeFile(program, "#!/bin/sh\n"));
    // The execute bit decides between starting and opening, and a newly written file normally
    // lacks it.
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    const QString document = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(writeFile(document, "%PDF"));

    RecordingProcessLauncher launcher;
    ProcessLauncherScope scope(launcher);

    ShellOpen(program, QStringLiteral("-a \"b c\" ;rm"), dir.path());
    // A relative document name is resolved against the working folder, and the parameters are
    // dropped because a document is opened, not started.
    ShellOpen(QStringLiteral("report.pdf"), QStringLiteral("ignored"), dir.path());
    ShellOpen(QStringLiteral("https://example.com/help"), QString(), QString());
    // An empty name must do nothing: four calls are made here, but three are recorded.
    ShellOpen(QString(), QString(), QString());

    const auto &calls = launcher.calls();
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0].kind, RecordingProcessLauncher::Call::Kind::Start);
    QCOMPARE(calls[0].program, QFileInfo(program).absoluteFilePath());
    // Arguments are split, never interpreted: ";rm" is just an argument.
    QCOMPARE(calls[0].arguments, (QStringList{"-a", "b c", ";rm"}));
    QCOMPARE(calls[0].workingDir, dir.path());
    QCOMPARE(calls[1].kind, RecordingProcessLauncher::Call::Kind::Open);
    QCOMPARE(calls[1].program, QFileInfo(document).absoluteFilePath());
    QCOMPARE(calls[2].kind, RecordingProcessLauncher::Call::Kind::Open);
    QCOMPARE(calls[2].program, QStringLiteral("https://example.com/help"));

    // A file with the execute bit that does not start is opened as a document.
    launcher.clear();
    // The launcher now reports failure, so ShellOpen records a Start attempt first and then the
    // Open that replaces it.
    launcher.setResult(false);
    ShellOpen(program, QString(), QString());
    QCOMPARE(launcher.calls().size(), 2);
    QCOMPARE(launcher.calls()[1].kind, RecordingProcessLauncher::Call::Kind::Open);
}

void TestZephUtils::deleteFilesByMask()
{
    QTemporaryDir outer;
    QVERIFY(outer.isValid());
    QDir root(outer.path());
    // The folder d.tmp and the link made below both match the later masks, to show that only
    // regular files are deleted.
    QVERIFY(root.mkpath(QStringLiteral("work/d.tmp")));
    const QString work = root.filePath(QStringLiteral("work")) + QLatin1Char('/');
    for (const char *name : {"a.tmp", "B.TMP", "c.txt", "noext", ".hidden.tmp", "[x].tmp", "x.tmp"})
        QVERIFY(writeFile(work + QLatin1String(name), "x"));
    QVERIFY(writeFile(root.filePath(QStringLiteral("outside.tmp")), "keep"));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.tmp")), work + QStringLiteral("link.tmp")));

    // A mask with a folder part must not reach out of the given folder; outside.tmp one level up
    // would match this one.
    DeleteFilesByMask(work, QStringLiteral("../*.tmp"));
    QVERIFY(QFile::exists(root.filePath(QStringLiteral("outside.tmp"))));

    // Brackets are plain characters in a mask. Read as a character set, [x].tmp would delete x.tmp
    // and leave the file that really has this name.
    DeleteFilesByMask(work, QStringLiteral("[x].tmp"));
    QVERIFY(!QFile::exists(work + QStringLiteral("[x].tmp")));
    QVERIFY(QFile::exists(work + QStringLiteral("x.tmp")));

    // Matching ignores letter case and includes hidden files, so B.TMP and .hidden.tmp go as well.
    // The listing asks for hidden entries because a survivor would otherwise go unnoticed.
    DeleteFilesByMask(work, QStringLiteral("*.tmp"));
    QDir workDir(work);
    QCOMPARE(
        workDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{"c.txt", "d.tmp", "link.tmp", "noext"}));
    QVERIFY(QFile::exists(root.filePath(QStringLiteral("outside.tmp"))));

    // "*.*" also matches names without a dot, so noext is deleted along with c.txt.
    DeleteFilesByMask(work, QStringLiteral("*.*"));
    QCOMPARE(
        workDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{"d.tmp", "link.tmp"}));

    // A folder that does not exist is no error.
    DeleteFilesByMask(root.filePath(QStringLiteral("missing/")), QStringLiteral("*"));
}

void TestZephUtils::copyOneFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source.TLD"));
    const QString dest = dir.filePath(QStringLiteral("copy.TLD"));
    QVERIFY(writeFile(source, "farm data"));

    // The last argument makes the copy fail if the destination exists. The copy also takes over
    // the modification time of the source.
    QVERIFY(CopyOneFile(source, dest, true));
    QCOMPARE(readFile(dest), QByteArray("farm data"));
    QCOMPARE(QFileInfo(dest).lastModified(), QFileInfo(source).lastModified());

    QVERIFY(writeFile(source, "newer data"));
    QVERIFY(!CopyOneFile(source, dest, true));
    QCOMPARE(readFile(dest), QByteArray("farm data"));
    QVERIFY(CopyOneFile(source, dest, false));
    QCOMPARE(readFile(dest), QByteArray("newer data"));

    // Each refused copy must leave the destination untouched, which the read at the end confirms:
    // a missing source, a missing target folder, a folder as source and a folder as destination.
    QVERIFY(!CopyOneFile(dir.filePath(QStringLiteral("missing")), dest, false));
    QVERIFY(!CopyOneFile(source, dir.filePath(QStringLiteral("no/such/folder/x")), false));
    QVERIFY(!CopyOneFile(dir.path(), dest, false));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(!CopyOneFile(source, dir.filePath(QStringLiteral("sub")), false));
    QCOMPARE(readFile(dest), QByteArray("newer data"));

    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"copy.TLD", "source.TLD"}));
}

void TestZephUtils::getWindowsUserName()
{
    const QString name = GetWindowsUserName();
    QVERIFY(!name.isEmpty());
    // A slash would split the name into two levels if it were used as part of a path.
    QVERIFY(!name.contains(QLatin1Char('/')));
}

// While the reporter is inactive, the wrappers drop their arguments and show nothing. Once it is
// active, the output path has to be set again, because the first call was not remembered.
void TestZephUtils::crashWrappersActOnlyWhileTheReporterIsActive()
{
    CrashReporter &reporter = CrashReporter::instance();
    reporter.reset();
    // Declared before its scope object, so the messenger is destroyed after the scope that refers
    // to it.
    RecordingMessenger messenger;
    MessengerScope messengerScope(messenger);
    QTemporaryDir reports;
    QVERIFY(reports.isValid());

    SetCrashOutputPath(reports.path());
    SetCrashUploadURL(QStringLiteral("https://crash.example.com/upload"));
    ShowCrashErrorBox(QStringLiteral("quiet"));
    try {
        throw std::runtime_error("unseen");
    } catch (...) {
        // Takes no argument and so has to be called inside the catch block, where the current
        // exception can still be reached.
        CrashNotifyException();
    }
    QVERIFY(reporter.outputPath().isEmpty());
    QVERIFY(reporter.uploadUrl().isEmpty());
    QVERIFY(messenger.messages().isEmpty());

    reporter.setActive(true);
    // Switched on first, so that CrashScreenshotsOff has something to change.
    reporter.setScreenshots(true);
    SetCrashOutputPath(reports.path());
    CrashScreenshotsOff();
    AddCrashEventHandler([](QStringList &lines) { lines << QStringLiteral("farm file open: no"); });
    QCOMPARE(reporter.outputPath(), reports.path());
    QVERIFY(!reporter.screenshots());

    ShowCrashErrorBox(QStringLiteral("Something failed"));
    QCOMPARE(messenger.texts(), QStringList{QStringLiteral("Something failed")});

    messenger.clear();
    try {
        throw std::runtime_error("boom in report");
    } catch (...) {
        CrashNotifyException();
    }
    QCOMPARE(messenger.messages().size(), 1);
    QVERIFY(messenger.texts().constFirst().contains(QStringLiteral("boom in report")));
    // Exactly one file is expected, so the error box shown earlier must not have written a report
    // of its own.
    const QStringList written = QDir(reports.path()).entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    const QByteArray report = readFile(reports.filePath(written.constFirst()));
    QVERIFY(report.contains("boom in report"));
    QVERIFY(report.contains("farm file open: no"));

    // Set only after the report was written, so CrashNotifyException ran above with an empty
    // upload address.
    SetCrashUploadURL(QStringLiteral("https://crash.example.com/upload"));
    QCOMPARE(reporter.uploadUrl(), QUrl(QStringLiteral("https://crash.example.com/upload")));
    reporter.reset();
}

// No GUI application is created; the colour check still works because QColor is a plain value
// type.
QTEST_GUILESS_MAIN(TestZephUtils)
#include "tst_zephutils.moc"
