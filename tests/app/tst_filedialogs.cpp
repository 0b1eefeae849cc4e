#include "dialogs/FileDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Waits (on the nested event loop of the dialog under test) for the modal file dialog, then hands it to
// `drive`. A dialog that never turns up ends the wait with a failure flag instead of hanging the test.
class DialogDriver
{
public:
    explicit DialogDriver(std::function<void(QFileDialog*)> drive)
        : drive_(std::move(drive))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    bool drove() const { return drove_; }
    QString leftOpen() const { return leftOpen_; }
    QString windowTitle() const { return windowTitle_; }
    QStringList nameFilters() const { return nameFilters_; }
    QString defaultSuffix() const { return defaultSuffix_; }

private:
    void poll()
    {
        if (drove_) {
            closeLeftOver();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            ++polls_;
            return;
        }
        // A dialog slower to show than the wait (a loaded machine) is closed unanswered, never left open.
        if (polls_ > kMaxPolls) {
            timer_.stop();
            dialog->reject();
            return;
        }
        drove_ = true;
        windowTitle_ = dialog->windowTitle();
        nameFilters_ = dialog->nameFilters();
        defaultSuffix_ = dialog->defaultSuffix();
        drive_(dialog);
        polls_ = 0;
    }

    // Whatever is still modal well after the drive (the dialog itself, or a message box it raised) is
    // closed and named, so that the test fails instead of hanging.
    void closeLeftOver()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            timer_.stop();
            return;
        }
        if (++polls_ < kMaxPolls)
            return;
        leftOpen_ += QStringLiteral("%1 \"%2\" ").arg(QString::fromLatin1(modal->metaObject()->className()),
            modal->windowTitle());
        if (auto* box = qobject_cast<QDialog*>(modal))
            box->reject();
        else
            modal->close();
    }

    static constexpr int kMaxPolls = 1500; // 30 s at 20 ms

    std::function<void(QFileDialog*)> drive_;
    QTimer timer_;
    int polls_ = 0;
    bool drove_ = false;
    QString leftOpen_;
    QString windowTitle_;
    QStringList nameFilters_;
    QString defaultSuffix_;
};

// Puts `name` into the dialog's file name field and accepts the dialog.
std::function<void(QFileDialog*)> typeAndAccept(const QString& name)
{
    return [name](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        // Set and accepted directly rather than typed: once the folder model has loaded, the name field's
        // completer pops up and takes keys (a lost first quote left the dialog open on a loaded machine).
        edit->setText(name);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept is protected; the call dispatches to it
    };
}

std::function<void(QFileDialog*)> rejectIt()
{
    return [](QFileDialog* dialog) { dialog->reject(); };
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void saveAppendsOnlyANonEmptySuffix_data();
    void saveAppendsOnlyANonEmptySuffix();
    void openReturnsChosenExistingFiles();
    void emptyFilterListAcceptsAnyFile();
    void rejectedDialogsGiveEmptyResults();
    void saveFileHasTwoAndThreeArgumentForms();
    void runningWhileADialogIsOpen();
    void focusReturnsToTheWindowItWasOpenedFrom();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    bool touch(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }

    QTemporaryDir dir_;
    FileDialogs dialogs_;
};

void TestFileDialogs::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The dialogs start in the working folder (they are built without a start folder).
    QVERIFY(QDir::setCurrent(dir_.path()));
}

// The file type list is chosen from as a user does, with the Down (D) and Up (U) keys.
void TestFileDialogs::saveAppendsOnlyANonEmptySuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("suffix appended") << "mp4" << "" << "a" << "a.mp4";
    QTest::newRow("empty suffix: as typed") << "" << "" << "b" << "b";
    QTest::newRow("typed suffix kept") << "mp4" << "" << "c.srt" << "c.srt";
    QTest::newRow("second type's suffix") << "mp4" << "D" << "d" << "d.mkv";
    QTest::newRow("second type, name with a suffix") << "mp4" << "D" << "e.mp4" << "e.mp4";
    QTest::newRow("to the second type and back") << "mp4" << "DU" << "f" << "f.mp4";
    QTest::newRow("on to any file: the given suffix") << "mp4" << "DD" << "g" << "g.mp4";
    QTest::newRow("empty suffix, second type: as typed") << "" << "D" << "h" << "h";
}

void TestFileDialogs::saveAppendsOnlyANonEmptySuffix()
{
    QFETCH(QString, suffix);
    QFETCH(QString, moves);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    DialogDriver driver([moves, typed](QFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        for (const QChar move : moves)
            QTest::keyClick(types, move == u'D' ? Qt::Key_Down : Qt::Key_Up);
        typeAndAccept(typed)(dialog);
    });
    const QUrl chosen = dialogs_.saveFile(QStringLiteral("Save As"),
        { QStringLiteral("MP4 video (*.mp4)"), QStringLiteral("Matroska video (*.mkv)"),
            QStringLiteral("All files (*)") },
        suffix);
    QVERIFY(driver.drove());
    QVERIFY2(driver.leftOpen().isEmpty(), qPrintable(driver.leftOpen()));
    QCOMPARE(driver.windowTitle(), QStringLiteral("Save As"));
    QCOMPARE(driver.defaultSuffix(), suffix);
    QCOMPARE(chosen, QUrl::fromLocalFile(path(expected)));
}

void TestFileDialogs::openReturnsChosenExistingFiles()
{
    QVERIFY(touch(QStringLiteral("one.txt")));
    QVERIFY(touch(QStringLiteral("two.txt")));

    DialogDriver single(typeAndAccept(QStringLiteral("one.txt")));
    QCOMPARE(dialogs_.openFile(QStringLiteral("Open"), { QStringLiteral("Text (*.txt)") }),
        QUrl::fromLocalFile(path(QStringLiteral("one.txt"))));
    QVERIFY(single.drove());
    QVERIFY2(single.leftOpen().isEmpty(), qPrintable(single.leftOpen()));
    QCOMPARE(single.nameFilters(), QStringList { QStringLiteral("Text (*.txt)") });

    DialogDriver several(typeAndAccept(QStringLiteral("\"two.txt\" \"one.txt\"")));
    const QList<QUrl> chosen = dialogs_.openFiles(QStringLiteral("Import"), { QStringLiteral("Text (*.txt)") });
    QVERIFY(several.drove());
    QVERIFY2(several.leftOpen().isEmpty(), qPrintable(several.leftOpen()));
    QCOMPARE(chosen,
        (QList<QUrl> { QUrl::fromLocalFile(path(QStringLiteral("two.txt"))),
            QUrl::fromLocalFile(path(QStringLiteral("one.txt"))) }));
}

void TestFileDialogs::emptyFilterListAcceptsAnyFile()
{
    QVERIFY(touch(QStringLiteral("x.weird")));
    QStringList defaultFilters;
    {
        QFileDialog plain(nullptr, QString(), QString(), QString());
        defaultFilters = plain.nameFilters();
    }
    DialogDriver driver(typeAndAccept(QStringLiteral("x.weird")));
    QCOMPARE(dialogs_.openFile(QStringLiteral("Open"), {}), QUrl::fromLocalFile(path(QStringLiteral("x.weird"))));
    QVERIFY(driver.drove());
    QVERIFY2(driver.leftOpen().isEmpty(), qPrintable(driver.leftOpen()));
    // No filter of ours was set: the dialog shows every file.
    QCOMPARE(driver.nameFilters(), defaultFilters);
}

void TestFileDialogs::rejectedDialogsGiveEmptyResults()
{
    {
        DialogDriver driver(rejectIt());
        QCOMPARE(dialogs_.openFile(QStringLiteral("Open"), {}), QUrl());
        QVERIFY(driver.drove());
        QVERIFY2(driver.leftOpen().isEmpty(), qPrintable(driver.leftOpen()));
    }
    {
        DialogDriver driver(rejectIt());
        QVERIFY(dialogs_.openFiles(QStringLiteral("Import"), {}).isEmpty());
        QVERIFY(driver.drove());
        QVERIFY2(driver.leftOpen().isEmpty(), qPrintable(driver.leftOpen()));
    }
    {
        DialogDriver driver(rejectIt());
        QCOMPARE(dialogs_.saveFile(QStringLiteral("Save"), {}, QStringLiteral("txt")), QUrl());
        QVERIFY(driver.drove());
        QVERIFY2(driver.leftOpen().isEmpty(), qPrintable(driver.leftOpen()));
    }
}

void TestFileDialogs::saveFileHasTwoAndThreeArgumentForms()
{
    const QMetaObject& meta = FileDialogs::staticMetaObject;
    QVERIFY(meta.indexOfMethod("saveFile(QString,QStringList)") >= 0);
    QVERIFY(meta.indexOfMethod("saveFile(QString,QStringList,QString)") >= 0);

    QUrl chosen;
    DialogDriver driver(typeAndAccept(QStringLiteral("plain")));
    QVERIFY(QMetaObject::invokeMethod(&dialogs_, "saveFile", Qt::DirectConnection, Q_RETURN_ARG(QUrl, chosen),
        Q_ARG(QString, QStringLiteral("Save")), Q_ARG(QStringList, QStringList())));
    QVERIFY(driver.drove());
    QVERIFY2(driver.leftOpen().isEmpty(), qPrintable(driver.leftOpen()));
    QCOMPARE(driver.defaultSuffix(), QString());
    QCOMPARE(chosen, QUrl::fromLocalFile(path(QStringLiteral("plain"))));
}

void TestFileDialogs::runningWhileADialogIsOpen()
{
    QSignalSpy changed(&dialogs_, &FileDialogs::runningChanged);
    bool runningInside = false;
    DialogDriver driver([&](QFileDialog* dialog) {
        runningInside = dialogs_.running();
        dialog->reject();
    });
    QVERIFY(!dialogs_.running());
    dialogs_.openFile(QStringLiteral("Open"), {});
    QVERIFY(driver.drove());
    QVERIFY(runningInside);
    QVERIFY(!dialogs_.running());
    QCOMPARE(changed.count(), 2);
}

// Without a window manager to give it back, the keys went nowhere once a dialog had closed: the window's
// shortcuts (Space, Ctrl+A) answer only in the focused window.
void TestFileDialogs::focusReturnsToTheWindowItWasOpenedFrom()
{
    QWindow window;
    window.resize(200, 100);
    window.show();
    window.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
    // Closed once it has taken the focus (its activation may come after it shows).
    bool dialogHadFocus = false;
    DialogDriver driver([&](QFileDialog* dialog) {
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog] {
            if (QGuiApplication::focusWindow() == &window)
                return;
            dialogHadFocus = true;
            dialog->reject();
        });
        poll->start(10);
    });
    dialogs_.openFile(QStringLiteral("Open"), {});
    QVERIFY(driver.drove());
    QVERIFY(dialogHadFocus);
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
