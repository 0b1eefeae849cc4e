/*
 * Checks reading and writing of SRT subtitles, both as text and as files. Table-driven cases fix
 * which inputs are accepted and which message each refusal gives; round trips then show that the
 * writer's output reads back to the same cues. Times are in microseconds while the format holds
 * milliseconds, so rounding, the 1 ms minimum span and the upper time bound appear throughout. The
 * last tests go outside the process: ffmpeg reads a written file, and a forked child makes a write
 * fail part-way.
 */
#include "model/SrtIO.h"

#include "TestMedia.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ornik;
using Cues = QList<SubtitleCue>;

// Qt Test runs the private slots in the order declared and pairs parse and errors with their _data
// functions by name, so renaming one of a pair cuts it off from its rows.
class TestSrtIO : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void errors_data();
    void errors();
    void failureLeavesOutputUnchanged();
    void cuesWithoutBlankLinesReadAsFast();
    void write();
    void writeReadWriteKeepsTheText();
    void files();
    void ffmpegReadsWhatWeWrite();
    void failedWriteKeepsOldFile();
};

void TestSrtIO::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Cues>("expected");

    QTest::newRow("indexed") << "1\n00:00:01,500 --> 00:00:03,000\nfirst line\nsecond line\n"
                             << Cues{{1500000, 3000000, "first line\nsecond line"}};
    // The digits after the separator, a dot or a comma, are a decimal fraction: .5 is 500 ms and
    // .25 is 250 ms, not 5 ms and 25 ms.
    QTest::newRow("no index") << "00:00:01.5 --> 00:00:02.25\ntext" << Cues{{1500000, 2250000, "text"}};
    // 1:02:03,4 is 3600 + 120 + 3.4 = 3723.4 s.
    QTest::newRow("short fields") << "1:02:03,4 --> 1:02:03,45\nx" << Cues{{3723400000LL, 3723450000LL, "x"}};
    // Coordinates after the end time are accepted and dropped, while other trailing text is
    // refused, as a row in errors_data shows.
    QTest::newRow("position suffix") << "1\n00:00:01,000 --> 00:00:02,000 X1:100 X2:200 Y1:10 Y2:20\nx"
                                     << Cues{{1000000, 2000000, "x"}};
    // A cue whose end is not after its start gets an end 1 ms past the start.
    QTest::newRow("end equals start") << "00:00:05,000 --> 00:00:05,000\nx" << Cues{{5000000, 5001000, "x"}};
    QTest::newRow("end before start") << "00:00:05,000 --> 00:00:04,000\nx" << Cues{{5000000, 5001000, "x"}};
    QTest::newRow("CRLF") << "1\r\n00:00:01,000 --> 00:00:02,000\r\na\r\nb\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nc"
                          << Cues{{1000000, 2000000, "a\nb"}, {3000000, 4000000, "c"}};
    QTest::newRow("lone CR") << "1\r00:00:01,000 --> 00:00:02,000\ra\r\r2\r00:00:03,000 --> 00:00:04,000\rc"
                             << Cues{{1000000, 2000000, "a"}, {3000000, 4000000, "c"}};
    QTest::newRow("byte order mark") << QString(QChar(0xFEFF)) + "1\n00:00:01,000 --> 00:00:02,000\nx"
                                     << Cues{{1000000, 2000000, "x"}};
    // A line of spaces directly after the timing does not end the cue; the text below still
    // belongs to it.
    QTest::newRow("blank after timing") << "1\n00:00:01,000 --> 00:00:02,000\n   \nx" << Cues{{1000000, 2000000, "x"}};
    QTest::newRow("three line feeds") << "1\n00:00:01,000 --> 00:00:02,000\na\n\n\n2\n00:00:03,000 --> 00:00:04,000\nb"
                                      << Cues{{1000000, 2000000, "a"}, {3000000, 4000000, "b"}};
    // Order comes from the start times; the index numbers play no part.
    QTest::newRow("sorted") << "2\n00:00:09,000 --> 00:00:10,000\nlate\n\n1\n00:00:01,000 --> 00:00:02,000\nearly"
                            << Cues{{1000000, 2000000, "early"}, {9000000, 10000000, "late"}};
    QTest::newRow("three hour digits") << "100:00:00,000 --> 100:00:01,000\nx"
                                       << Cues{{360000000000LL, 360001000000LL, "x"}};
    // 999:59:59,999 is 3599999.999 s, and this row requires it to equal kMaxTimelineUs exactly.
    QTest::newRow("largest time: 999 hours") << "0:00:00,000 --> 999:59:59,999\nx" << Cues{{0, kMaxTimelineUs, "x"}};
    // The 1 ms span of a zero-length cue ends by the bound, not past it.
    QTest::newRow("zero span at the largest time") << "999:59:59,999 --> 999:59:59,999\nx"
                                                   << Cues{{kMaxTimelineUs - 1000, kMaxTimelineUs, "x"}};
    // A line of digits is an index only when a timing line follows it; here it is the cue's text.
    QTest::newRow("digits as text") << "00:00:01,000 --> 00:00:02,000\n42" << Cues{{1000000, 2000000, "42"}};
    QTest::newRow("no text lines") << "7\n00:00:01,000 --> 00:00:02,000" << Cues{{1000000, 2000000, ""}};
    // ffmpeg reads a cue at every timing line, whatever stands on the line before it.
    QTest::newRow("separator line of spaces") << "1\n00:00:01,000 --> 00:00:02,000\nOne\n  \t\n2\n00:00:03,000 --> 00:00:04,000\nTwo"
                                              << Cues{{1000000, 2000000, "One"}, {3000000, 4000000, "Two"}};
    // The "2" before a timing line is dropped as an index, but "Two" before the next one is kept
    // as text, because only digits can be an index.
    QTest::newRow("no blank line between cues")
        << "1\n00:00:01,000 --> 00:00:02,000\nOne\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n00:00:05,000 --> 00:00:06,000\nThree"
        << Cues{{1000000, 2000000, "One"}, {3000000, 4000000, "Two"}, {5000000, 6000000, "Three"}};
    // An arrow alone does not make a timing line. The line of spaces is also kept, since no new
    // cue follows it; a truly empty line would have ended the cue.
    QTest::newRow("arrow in the text") << "00:00:01,000 --> 00:00:02,000\nleft --> right\n  \nstill text"
                                       << Cues{{1000000, 2000000, "left --> right\n  \nstill text"}};
}

void TestSrtIO::parse()
{
    QFETCH(QString, text);
    QFETCH(Cues, expected);
    Cues out;
    QString error;
    QVERIFY2(parseSrt(text, &out, &error), qPrintable(error));
    QCOMPARE(out, expected);
}

void TestSrtIO::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << " \n\t" << "Subtitle file is empty";
    QTest::newRow("only BOM") << QString(QChar(0xFEFF)) + "\n" << "Subtitle file is empty";
    // The two messages separate a line that does not look like timing at all from one whose times
    // cannot be used.
    QTest::newRow("timing line") << "1\nnot a timing line\ntext" << "Invalid subtitle timing line";
    QTest::newRow("minutes 60") << "00:60:00,000 --> 01:00:00,000\nx" << "Invalid subtitle timestamp";
    QTest::newRow("seconds 60") << "00:00:60,000 --> 00:01:00,000\nx" << "Invalid subtitle timestamp";
    // The start, 9223372036854775000 µs, just fits a signed 64-bit integer and the end does not.
    // Both must be refused without the arithmetic wrapping round to a plausible time.
    QTest::newRow("past the largest time") << "2562047788:00:54,775 --> 2562047788:00:55,000\nx"
                                           << "Invalid subtitle timestamp";
    QTest::newRow("1000 hours: four digits") << "1000:00:00,000 --> 1000:00:01,000\nx" << "Invalid subtitle timestamp";
    QTest::newRow("2,000,000 hours") << "00:00:01,000 --> 2000000:00:00,000\nx" << "Invalid subtitle timestamp";
    // This means 1 hour, well inside the bound, but four hour digits are refused whatever their
    // value.
    QTest::newRow("hour digits padded to four") << "0001:00:00,000 --> 0001:00:01,000\nx"
                                                << "Invalid subtitle timestamp";
    // Twenty nines exceed even an unsigned 64-bit integer, so converting the hours fails before
    // any range check.
    QTest::newRow("hours past 64 bits") << "99999999999999999999:00:00,000 --> 00:00:01,000\nx"
                                        << "Invalid subtitle timestamp";
    QTest::newRow("trailing text") << "00:00:01,000 --> 00:00:02,000 align:start\nx" << "Invalid subtitle timestamp";
}

void TestSrtIO::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    Cues out;
    QString message;
    QVERIFY(!parseSrt(text, &out, &message));
    QCOMPARE(message, error);

    // "x" is no valid subtitle either, so this message shows that the output pointer is checked
    // before the text is parsed.
    QVERIFY(!parseSrt("x", nullptr, &message));
    QCOMPARE(message, QStringLiteral("Missing output"));
    // The error pointer is optional; without it the return value alone reports the failure.
    QVERIFY(!parseSrt("\n\n", &out, nullptr));
}

void TestSrtIO::failureLeavesOutputUnchanged()
{
    const Cues before{{1, 2, "kept"}};
    Cues out = before;
    QString error;
    // The first cue is valid and the second is not, so parsing fails with a cue already read. That
    // cue must not reach the output.
    QVERIFY(!parseSrt("1\n00:00:01,000 --> 00:00:02,000\nok\n\n2\nbroken\nx", &out, &error));
    QCOMPARE(error, QStringLiteral("Invalid subtitle timing line"));
    QCOMPARE(out, before);
}

// A long file written without blank lines between its cues reads about as fast as the same cues
// with them, instead of in time growing with the square of its length.
void TestSrtIO::cuesWithoutBlankLinesReadAsFast()
{
    constexpr int kCues = 60000;
    Cues cues;
    for (int i = 0; i < kCues; ++i)
        cues.append({i * 1000000LL, i * 1000000LL + 500000, QStringLiteral("line %1").arg(i)});
    const QString separated = writeSrt(cues);
    // The writer ends each cue with an empty line; halving the double line feeds removes it.
    // replace works in place, hence the copy.
    const QString packed = QString(separated).replace(QLatin1String("\n\n"), QLatin1String("\n"));
    const auto timed = [](const QString& text, Cues* out) {
        QElapsedTimer clock;
        clock.start();
        QString error;
        if (!parseSrt(text, out, &error))
            qWarning("%s", qPrintable(error));
        return clock.elapsed();
    };
    Cues fromSeparated;
    Cues fromPacked;
    const qint64 separatedMs = timed(separated, &fromSeparated);
    const qint64 packedMs = timed(packed, &fromPacked);
    // Contents are compared before times, because a parse that gave up early would look fast.
    QCOMPARE(fromSeparated, cues);
    QCOMPARE(fromPacked, cues);
    // Comparing two runs on the same machine cancels its speed, and the extra 300 ms absorbs noise
    // when both are short.
    QVERIFY2(packedMs < 3 * separatedMs + 300,
        qPrintable(QStringLiteral("%1 ms without blank lines, %2 ms with them").arg(packedMs).arg(separatedMs)));
}

void TestSrtIO::write()
{
    // Microseconds are cut, not rounded: 3723004999 gives ,004.
    QCOMPARE(writeSrt({{3723004999LL, 3724000000LL, "Hi"}}), QStringLiteral("1\n01:02:03,004 --> 01:02:04,000\nHi\n\n"));
    QCOMPARE(writeSrt({}), QString());
    // The blank cue without a span is left out and numbering counts only what is written, so
    // "text" becomes 1. Its end of 8 ms precedes its start and becomes 10 ms. The last cue has no
    // text but does have a span, and is kept.
    QCOMPARE(writeSrt({{5000, 5000, "  "}, {9000, 8000, "text"}, {360000000000LL, 360000001000LL, ""}}),
             QStringLiteral("1\n00:00:00,009 --> 00:00:00,010\ntext\n\n2\n100:00:00,000 --> 100:00:00,001\n\n\n"));
    // A negative start is written as 0.
    QCOMPARE(writeSrt({{-50, 1000, "neg"}}), QStringLiteral("1\n00:00:00,000 --> 00:00:00,001\nneg\n\n"));

    // Times past the bound (a project file may hold them) are written at the bound, which reads back.
    QCOMPARE(writeSrt({{kMaxTimelineUs - 1000, kMaxTimelineUs + 1000, "end"}, {kMaxTimelineUs, kMaxTimelineUs, "zero"},
                       {TimeUs(1) << 53, (TimeUs(1) << 53) + 5000000, "far"}}),
             QStringLiteral("1\n999:59:59,998 --> 999:59:59,999\nend\n\n2\n999:59:59,998 --> 999:59:59,999\nzero\n\n"
                            "3\n999:59:59,998 --> 999:59:59,999\nfar\n\n"));

    // Empty lines inside a text are left out so the file reads back as one cue.
    const QString written = writeSrt({{0, 1000000, "a\n\nb"}});
    QCOMPARE(written, QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\na\nb\n\n"));
    Cues back;
    QString error;
    QVERIFY(parseSrt(written, &back, &error));
    QCOMPARE(back, (Cues{{0, 1000000, "a\nb"}}));
}

// What the writer produced reads back to the same cues and writes again to the same text: past 99 hours
// (three hour digits), the longest cue the bound allows, and more than 16 cues of equal times, which keep
// their order.
void TestSrtIO::writeReadWriteKeepsTheText()
{
    Cues cues{{359999999000LL, 360000000000LL, "last second"}, {0, kMaxTimelineUs, "longest"},
              {kMaxTimelineUs - 1000, kMaxTimelineUs, "last"}};
    // Common std::sort implementations switch to insertion sort at 16 elements or fewer, which
    // keeps equal elements in order by chance. Twenty equal cues show whether the order is really
    // kept.
    for (int i = 0; i < 20; ++i)
        cues.append({1000000, 2000000, QStringLiteral("cue %1").arg(i)});
    const QString written = writeSrt(cues);
    QVERIFY(written.contains(QStringLiteral("\n99:59:59,999 --> 100:00:00,000\nlast second\n")));

    Cues back;
    QString error;
    QVERIFY2(parseSrt(written, &back, &error), qPrintable(error));
    // The cues were given out of order, so the expected list is sorted. The final comparison also
    // needs the writer to sort, as back is already in order and must give the same text.
    sortSubtitleCues(cues);
    QCOMPARE(back, cues);
    QCOMPARE(writeSrt(back), written);
}

void TestSrtIO::files()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cues.srt");
    QString error;
    QVERIFY(writeSrtFile(path, {}, &error));
    // An empty cue list is no failure and gives a file of zero bytes, although parseSrt refuses
    // empty text.
    QCOMPARE(QFileInfo(path).size(), 0);

    const Cues cues{{0, 1000000, "Grüße\nzweite Zeile"}, {2000000, 2500000, "b"}};
    QVERIFY(writeSrtFile(path, cues, &error));
    Cues back;
    QVERIFY(parseSrtFile(path, &back, &error));
    QCOMPARE(back, cues);

    QFile latin(dir.filePath("latin1.srt"));
    QVERIFY(latin.open(QIODevice::WriteOnly));
    // é and è become single bytes that are not valid UTF-8 here, so the reader has to fall back to
    // a one-byte encoding.
    latin.write(QString("1\n00:00:01,000 --> 00:00:02,000\ncaf\u00e9 cr\u00e8me\n").toLatin1());
    latin.close();
    QVERIFY(parseSrtFile(latin.fileName(), &back, &error));
    QCOMPARE(back.first().text, QStringLiteral("caf\u00e9 cr\u00e8me"));
    // Windows' Latin-1 puts quotes, dashes and the euro sign where Latin-1 has control characters.
    QVERIFY(latin.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The literal is split after \x93 because a hex escape takes as many hex digits as follow, and
    // the D of "Don" would be read as one.
    latin.write("1\n00:00:01,000 --> 00:00:02,000\n\x93" "Don\x92t\x94 \x96 5 \x80 caf\xe9\n");
    latin.close();
    QVERIFY(parseSrtFile(latin.fileName(), &back, &error));
    QCOMPARE(back.first().text, QStringLiteral("\u201cDon\u2019t\u201d \u2013 5 \u20ac caf\u00e9"));

    // Text editors' other encodings, told by their byte order marks, as ffmpeg reads them.
    const QString unicode = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nGr\u00fc\u00dfe \u65e5\u672c\r\n");
    // The UTF-32LE mark begins with the same two bytes as the UTF-16LE mark, so a reader must look
    // for the longer one first.
    for (const QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                                                      QStringConverter::Utf32LE, QStringConverter::Utf8}) {
        // The encoder writes its mark once, at the start of its output, so each file needs a new
        // encoder.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        QFile marked(dir.filePath("marked.srt"));
        QVERIFY(marked.open(QIODevice::WriteOnly | QIODevice::Truncate));
        marked.write(encoder.encode(unicode));
        marked.close();
        QVERIFY2(parseSrtFile(marked.fileName(), &back, &error), qPrintable(error));
        QCOMPARE(back, (Cues{{1000000, 2000000, QStringLiteral("Gr\u00fc\u00dfe \u65e5\u672c")}}));
    }

    QVERIFY(!parseSrtFile(dir.filePath("missing.srt"), &back, &error));
    QCOMPARE(error, QStringLiteral("Could not open subtitle file"));
    // Missing parent folders are not created; the write fails instead.
    QVERIFY(!writeSrtFile(dir.filePath("no/such/folder/x.srt"), cues, &error));
    QCOMPARE(error, QStringLiteral("Could not write subtitle file"));
}

// ffmpeg's own SRT demuxer reads the file: one packet per cue, with its start and duration.
void TestSrtIO::ffmpegReadsWhatWeWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.srt");
    const Cues cues{{500000, 1750000, "first"}, {2000000, 4000000, "second\nline"}, {4000000, 4000000, "zero span"}};
    QString error;
    QVERIFY(writeSrtFile(path, cues, &error));

    bool ok = false;
    // Copying all packets to the null muxer makes ffmpeg read the file to its end without
    // producing output.
    TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0", "-c:s", "copy", "-f", "null", "-"}, &ok);
    QVERIFY(ok);
    const QByteArray csv = TestMedia::run(
        "ffprobe", {"-v", "error", "-show_entries", "packet=pts,duration", "-of", "csv=p=0", path}, &ok);
    QVERIFY(ok);
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    // ffprobe gives milliseconds: 500 to 1750 is a start of 500 and a duration of 1250. The
    // zero-span cue comes out as 1 because the writer extends it.
    QCOMPARE(lines[0].trimmed(), QByteArray("500,1250"));
    QCOMPARE(lines[1].trimmed(), QByteArray("2000,2000"));
    QCOMPARE(lines[2].trimmed(), QByteArray("4000,1"));
}

// A write that fails part-way (file size limit in a child process) leaves the old file as it was.
void TestSrtIO::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.srt");
    QString error;
    QVERIFY(writeSrtFile(path, {{0, 1000, "original"}}, &error));
    const QByteArray original = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    Cues big;
    // 2000 cues with 200 characters of text each exceed 400000 bytes, far above the limit of 4096
    // set below.
    for (int i = 0; i < 2000; ++i)
        big.append({TimeUs(i) * 1000000, TimeUs(i) * 1000000 + 500000, QString(200, QLatin1Char('x'))});

    // The limit applies to a whole process and would hinder the remaining test run, so it is set
    // in a child only.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process. With the signal ignored, the write call returns an
        // error that writeSrtFile can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        QString childError;
        const bool written = writeSrtFile(path, big, &childError);
        // _exit skips destructors and exit handlers: otherwise the child would remove the
        // temporary folder the parent still needs, or go on running the tests. Status 0 means the
        // write failed with the expected message.
        _exit(!written && childError == QLatin1String("Could not write subtitle file") ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // The exit status has meaning only if the child ended normally, not by a signal.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), original);
    // The failed write must not leave a partial or temporary file beside the old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.srt"});
}

QTEST_GUILESS_MAIN(TestSrtIO)
#include "tst_srtio.moc"
