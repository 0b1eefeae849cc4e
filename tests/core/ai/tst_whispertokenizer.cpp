// The byte-level token decoder of the speech model.
#include "ai/WhisperTokenizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using ornik::WhisperTokenizer;

// Feeds small vocabularies, each written to a temporary file, to the tokenizer and compares the
// decoded text, then checks that an unusable file makes the load fail and empties the tokenizer.
// The declaration lets a list of ids serve as a QtTest data column. Data functions supply the
// rows, and write() turns each row's vocabulary into a file that load() can read.
Q_DECLARE_METATYPE(std::vector<int>)

class TestWhisperTokenizer : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void refusesUnusableFiles_data();
    void refusesUnusableFiles();

private:
    QString write(const QByteArray& contents);

    QTemporaryDir temp_;
    // Numbers the files, so a test that writes twice gets vocab1.json and vocab2.json rather than
    // overwriting the first.
    int files_ = 0;
};

// Returns the path of the new file, or an empty string if it could not be opened or written in
// full. The QFile closes on return, so the contents are on disk before the caller loads them.
QString TestWhisperTokenizer::write(const QByteArray& contents)
{
    const QString path = temp_.filePath(QStringLiteral("vocab%1.json").arg(++files_));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return {};
    return path;
}

void TestWhisperTokenizer::decode_data()
{
    QTest::addColumn<QByteArray>("vocab");
    QTest::addColumn<std::vector<int>>("ids");
    QTest::addColumn<QString>("text");
    // Pieces as "vocab.json" writes them: U+0120 is a space, U+00C3 and U+00A9 the two bytes of "é",
    // U+0143 byte 173.
    const QByteArray vocab = R"({"Hello": 15496, "Ġworld": 995, "Ġ": 220, "Ã": 127, "©": 102, "Â": 126,
        "Ń": 200, "x": 50300, "y": 50257, "skip": -1, "half": 2.5, "text": "7"})";
    QTest::newRow("nothing") << vocab << std::vector<int> {} << QString();
    // Ids from 50257 up add no text, even where the vocabulary has an entry: "y" is 50257 here.
    QTest::newRow("end of text and timestamps") << vocab << std::vector<int> { 50257, 50364, 51864 } << QString();
    QTest::newRow("words keep their space") << vocab << std::vector<int> { 15496, 995 } << QStringLiteral("Hello world");
    QTest::newRow("a space alone") << vocab << std::vector<int> { 220 } << QStringLiteral(" ");
    // 127 gives byte C3 and 102 byte A9. Only together are they valid UTF-8, so bytes must be
    // joined across tokens before they are decoded.
    QTest::newRow("split character") << vocab << std::vector<int> { 127, 102 } << QStringLiteral("é");
    // C3 without its second byte is incomplete UTF-8 and becomes the replacement character.
    QTest::newRow("first half alone") << vocab << std::vector<int> { 127 } << QString(QChar(0xFFFD));
    // Bytes C2 AD, the UTF-8 form of U+00AD.
    QTest::newRow("byte 173") << vocab << std::vector<int> { 126, 200 } << QString(QChar(0x00AD));
    // -1 and 50300 have entries but lie outside the text range. 7 stands in the file only as a
    // string, and 2.5 is neither cut to 2 nor rounded to 3.
    QTest::newRow("ids skipped") << vocab << std::vector<int> { -1, 15496, 50300, 7, 2, 3 } << QStringLiteral("Hello");
    // Keys come in sorted order: "b" is the later entry.
    QTest::newRow("later entry wins") << QByteArray(R"({"b": 5, "a": 5})") << std::vector<int> { 5 }
                                      << QStringLiteral("b");
    // Characters the byte table does not hold (a plain space, U+20AC) add nothing.
    QTest::newRow("unmapped characters") << QByteArray(R"({"a€ b": 1})") << std::vector<int> { 1 }
                                         << QStringLiteral("ab");
}

void TestWhisperTokenizer::decode()
{
    QFETCH(QByteArray, vocab);
    QFETCH(std::vector<int>, ids);
    QFETCH(QString, text);
    WhisperTokenizer tokenizer;
    QVERIFY(tokenizer.load(write(vocab)));
    QVERIFY(tokenizer.isLoaded());
    QCOMPARE(tokenizer.decode(ids), text);
}

void TestWhisperTokenizer::refusesUnusableFiles_data()
{
    QTest::addColumn<QByteArray>("vocab");
    QTest::addColumn<bool>("exists");
    // The contents go unused here: with `exists` false no second file is written.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("array") << QByteArray(R"([{"a": 1}])") << true;
    QTest::newRow("number") << QByteArray("3") << true;
    QTest::newRow("not JSON") << QByteArray("{\"a\": 1") << true;
    // Valid JSON, but no value is a whole, non-negative number that fits an id. An object that
    // yields no entry counts as a failed load.
    QTest::newRow("no usable id") << QByteArray(R"({"a": -1, "b": 1.5, "c": "2", "d": null, "e": 1e300})") << true;
}

void TestWhisperTokenizer::refusesUnusableFiles()
{
    QFETCH(QByteArray, vocab);
    QFETCH(bool, exists);
    WhisperTokenizer tokenizer;
    // A good load comes first, so that the failing one has something to clear.
    QVERIFY(tokenizer.load(write(R"({"Hello": 15496})")));
    const QString path = exists ? write(vocab) : temp_.filePath(QStringLiteral("absent.json"));
    QVERIFY(!tokenizer.load(path));
    // A failed load leaves nothing of the earlier one.
    QVERIFY(!tokenizer.isLoaded());
    // 15496 was "Hello" in the first file; an empty result shows that its entry is gone.
    QCOMPARE(tokenizer.decode({ 15496 }), QString());
}

QTEST_GUILESS_MAIN(TestWhisperTokenizer)
#include "tst_whispertokenizer.moc"
