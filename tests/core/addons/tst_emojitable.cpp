/*
 * Checks the generated-looking constants of the emoji table as a whole and at a few chosen rows.
 * One test walks kTable in order and tallies rows per group, a second collects subgroups and names
 * into sets, and a third looks rows up by name from a data table. The tests only read kTable,
 * kTableSize, kGroups and kGroupCount, so they share no changing state and can run in whatever
 * order.
 */
#include "addons/EmojiTable.h"

#include <QSet>
#include <QString>
#include <QtTest>

using namespace ornik::emoji;

namespace {

// Scans the table for an exact, case-sensitive name and returns the row inside kTable, or null if
// there is none. Names are checked as unique elsewhere, so the first hit is the sole one.
const EmojiRow* rowNamed(const char* name)
{
    for (const EmojiRow& row : kTable) {
        if (qstrcmp(row.name, name) == 0)
            return &row;
    }
    return nullptr;
}

// Goes through UCS-4 so that a character above U+FFFF counts as one value and not as a surrogate
// pair.
QList<uint> codePoints(const EmojiRow& row)
{
    return QString::fromUtf8(row.utf8).toUcs4();
}

} // namespace

class TestEmojiTable : public QObject
{
    Q_OBJECT

private slots:
    void groupsRunInOrderWithTheirCounts();
    void subgroupsNamesAndModifiers();
    void spotRows_data();
    void spotRows();
};

void TestEmojiTable::groupsRunInOrderWithTheirCounts()
{
    QCOMPARE(int(std::size(kTable)), 1914);
    QCOMPARE(kTableSize, 1914);
    const QStringList names { "Smileys & Emotion", "People & Body", "Animals & Nature", "Food & Drink",
        "Travel & Places", "Activities", "Objects", "Symbols", "Flags" };
    QCOMPARE(kGroupCount, 9);
    // The count of 9 is compared first, which keeps names.at(g) in range here.
    for (int g = 0; g < kGroupCount; ++g)
        QCOMPARE(QString::fromUtf8(kGroups[g]), names.at(g));

    QList<int> counts(kGroupCount, 0);
    int previous = 0;
    for (const EmojiRow& row : kTable) {
        // Starting from 0, this forces groups to be contiguous and rising. It also guards the
        // index into counts below, because a failed QVERIFY leaves the function.
        QVERIFY(row.group >= previous && row.group < kGroupCount);
        previous = row.group;
        ++counts[row.group];
    }
    // The nine counts add up to 1914, the table size checked above.
    QCOMPARE(counts, QList<int>({ 171, 388, 160, 131, 219, 85, 266, 224, 270 }));

    const EmojiRow& first = kTable[0];
    QCOMPARE(codePoints(first), QList<uint>({ 0x1F600 }));
    QCOMPARE(QString::fromUtf8(first.name), QStringLiteral("grinning face"));
    QCOMPARE(QString::fromUtf8(first.subgroup), QStringLiteral("face smiling"));
    QCOMPARE(first.group, 0);
}

void TestEmojiTable::subgroupsNamesAndModifiers()
{
    QSet<QString> subgroups;
    QSet<QString> names;
    for (const EmojiRow& row : kTable) {
        const QString subgroup = QString::fromUtf8(row.subgroup);
        QVERIFY2(!subgroup.contains('-') && !subgroup.isEmpty(), row.subgroup);
        subgroups.insert(subgroup);
        QVERIFY2(!names.contains(QString::fromUtf8(row.name)), row.name);
        names.insert(QString::fromUtf8(row.name));
        QVERIFY(*row.utf8);
        // Looks at the whole sequence, so a skin tone modifier (U+1F3FB to U+1F3FF) in the middle
        // of a joined emoji fails too.
        for (uint cp : codePoints(row))
            QVERIFY2(cp < 0x1F3FB || cp > 0x1F3FF, row.name);
    }
    QCOMPARE(subgroups.size(), 98);
    QVERIFY(subgroups.contains("sky & weather"));
    QVERIFY(subgroups.contains("arts & crafts"));
    QVERIFY(subgroups.contains("light & video"));
    QVERIFY(subgroups.contains("face neutral skeptical"));
    QVERIFY(!subgroups.contains("skin tone"));
    QVERIFY(!subgroups.contains("hair style"));
}

void TestEmojiTable::spotRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<uint>>("codePoints"); // empty: only present
    QTest::addColumn<QString>("subgroup");

    QTest::newRow("red heart") << "red heart" << QList<uint> { 0x2764, 0xFE0F } << "heart";
    QTest::newRow("keycap") << "keycap: 1" << QList<uint> { 0x31, 0xFE0F, 0x20E3 } << "keycap";
    QTest::newRow("country flag") << "flag: Japan" << QList<uint> { 0x1F1EF, 0x1F1F5 } << "country flag";
    // A black flag, then tag characters at 0xE0000 plus ASCII, here "gbwls", closed by the cancel
    // tag 0xE007F.
    QTest::newRow("tag sequence") << "flag: Wales"
                                  << QList<uint> { 0x1F3F4, 0xE0067, 0xE0062, 0xE0077, 0xE006C, 0xE0073, 0xE007F }
                                  << "subdivision flag";
    QTest::newRow("distorted face") << "distorted face" << QList<uint>() << "";
    QTest::newRow("orca") << "orca" << QList<uint>() << "";
    QTest::newRow("treasure chest") << "treasure chest" << QList<uint>() << "";
}

void TestEmojiTable::spotRows()
{
    QFETCH(QString, name);
    QFETCH(QList<uint>, codePoints);
    QFETCH(QString, subgroup);

    const QByteArray utf8Name = name.toUtf8();
    const EmojiRow* row = rowNamed(utf8Name.constData());
    QVERIFY(row);
    // The fetched variable hides the helper of the same name, hence the :: prefix.
    if (!codePoints.isEmpty())
        QCOMPARE(::codePoints(*row), codePoints);
    if (!subgroup.isEmpty())
        QCOMPARE(QString::fromUtf8(row->subgroup), subgroup);
}

QTEST_GUILESS_MAIN(TestEmojiTable)
#include "tst_emojitable.moc"
