// The restore window driven by keys over real backups on the private server
// and through the embedded engine.

#include "RestoreFixture.h"
#include "StalledBackup.h"

#include "DAutils.h"
#include "ModalDriver.h"
#include "TestMain.h"
#include "db/Database.h"
#include "fDAWait.h"
#include "fIBback.h"
#include "ui/Application.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using namespace restoretest;
using testsupport::DbFixture;
using testsupport::ModalDriver;

// Drives the restore window and RunBackupRestore by keys against real backups, the private server
// and the embedded engine, then checks the window, the boxes, the memo, the outcome and the
// restored data. In each test a ModalDriver answers the modals in turn: usually the restore window
// first, where Return starts the restore, then the box that reports the result. Each step copies
// what it saw into locals, because the window is destroyed once the call returns, and the checks
// come after that. The helpers build unopened connections and filled windows. SmallDisk gives a
// full disk, and QuietRestore keeps a backup silent while it counts animation paints. TableIndex
// is registered as a metatype so that it can be a QTest data column.
Q_DECLARE_METATYPE(restoretest::TableIndex)

namespace {

// The keys that the tests press on the restore window and on the boxes it opens.
const QKeySequence kReturn(Qt::Key_Return);
const QKeySequence kEscape(Qt::Key_Escape);
// The box's first line and the blank line under it.
const QString kRestoreFailed = QStringLiteral("Chyba při obnově databáze ze zálohy!\n\n");
// The last line of every failure that kept the old database.
const QString kOldDatabaseKept = QStringLiteral("\n\nPůvodní databáze zůstala beze změny.");
// A database name that the private server resolves itself: the server's replace.
const QString kServersAlias = QStringLiteral("restore_alias");

// Box texts are compared with constants that hold only "\n", so carriage returns are dropped
// first; "a\r\nb" becomes "a\nb". The parameter is a copy, so remove() changes only this
// function's string.
QString withoutCr(QString text)
{
    return text.remove(u'\r');
}

// Returns a Database that has not been opened and holds only the name and the params, as
// RunBackupRestore receives it. The params default to the fixture's; passing a shorter list, such
// as one without a password line, changes only the login that the restore asks for.
std::unique_ptr<Database> connectionTo(const QString &databaseName,
                                       const QStringList &params = DbFixture::connectionParams())
{
    auto db = std::make_unique<Database>();
    db->setDatabaseName(databaseName);
    db->setParams(params);
    return db;
}

// A restore window over the private server's database, filled as
// RunBackupRestore fills it.
std::unique_ptr<TfrmIBback> windowRestoring(const QString &databasePath, const QString &backupFile)
{
    auto form = std::make_unique<TfrmIBback>();
    // The fields take the same "name=value" lines as the connection params, and Replace is the
    // only option, so each test changes only the database path and the backup file.
    form->FServer = QStringLiteral("localhost");
    form->FDatabase = databasePath;
    form->FUserLine = QStringLiteral("user_name=SYSDBA");
    form->FPasswordLine = QStringLiteral("password=") + testsupport::sysdbaPassword();
    form->FRestoreOptions = {TRestoreOption::Replace};
    form->edtBackupFile->setText(backupFile);
    return form;
}

// Each int is cut down to one char, so the list {0x02, 0x6c} gives a two-byte array. The tests
// compare it as hex text with the start of the request.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// A temporary folder on a memory file system of that size, for a full disk;
// empty when this process may not mount one.
class SmallDisk {
public:
    // Mounts only when the process runs as root and mount() succeeds. In any other case mounted_
    // stays empty, path() returns empty, and the full-disk test uses that to skip.
    explicit SmallDisk(const QString &size)
    {
        const QByteArray path = QFile::encodeName(folder_.path());
        if (::geteuid() == 0 && ::mount("tmpfs", path.constData(), "tmpfs", 0, ("size=" + size).toLatin1()) == 0)
            mounted_ = folder_.path();
    }
    // The destructor body runs before folder_ is destroyed, so the mount is detached before
    // QTemporaryDir removes its folder.
    ~SmallDisk()
    {
        // Detached at once; gone once no process holds a file on it.
        if (!mounted_.isEmpty())
            ::umount2(QFile::encodeName(mounted_).constData(), MNT_DETACH);
    }
    // Empty unless the constructor mounted the memory file system.
    QString path() const { return mounted_; }
    // Takes all but that many bytes of the free room with a file of its own.
    bool leaveFree(qint64 bytes) const
    {
        struct statvfs disk;
        if (::statvfs(QFile::encodeName(mounted_).constData(), &disk) != 0)
            return false;
        // Free room counted the way an unprivileged writer sees it: available blocks times the
        // fragment size. With 16 MiB free and bytes = 256 KiB, the filler is 15.75 MiB. If the
        // free room is already no more than bytes, filler is zero or below, and the function
        // returns false before it creates any file.
        const qint64 filler = qint64(disk.f_bavail) * qint64(disk.f_frsize) - bytes;
        QFile file(mounted_ + QStringLiteral("/filler"));
        // posix_fallocate reserves real blocks, so the free room of the mount drops at once. A
        // sparse file would leave it unchanged. The filler stays on the mount after the QFile
        // closes and goes away with it.
        return filler > 0 && file.open(QIODevice::WriteOnly) && ::posix_fallocate(file.handle(), 0, filler) == 0;
    }

private:
    QTemporaryDir folder_;
    QString mounted_;
};

// Splits on '\n', so memo text that ends in a newline gives a final empty element. An empty memo
// gives one empty string.
QStringList memoLines(const TfrmIBback *form)
{
    return form->memBackup->toPlainText().split(u'\n');
}

// What the window showed when the driver met it.
struct WindowSeen {
    QString caption, action, progress, server, database, backup;
    bool actionFocused = false;
};

// Brace order follows the order of the WindowSeen fields: caption, action, progress, server,
// database, backup and then the focus flag.
WindowSeen look(const TfrmIBback *form)
{
    return {form->windowTitle(),         form->btnZaloha->text(),       form->boxPrubeh->title(),
            form->edtServerName->text(), form->edtDatabaseFile->text(), form->edtBackupFile->text(),
            form->btnZaloha->hasFocus()};
}

// Paints that only the quiet spell's own rounds of messages give: the line
// that the server sends on opening the backup comes after the spell has begun
// for the test, and its one round paints an animation at most twice.
constexpr int kQuietPaints = 3;

// A restore of a backup on which the server waits and says nothing, as during
// a long index build. The test watches an animation: once it has painted
// kQuietPaints times while the server was quiet, the test's step runs at each
// of the program's timer rounds until it says it has seen enough; then the
// backup ends and the restore fails. A thread of its own ends the backup
// after a deadline too, so that a program that never answers fails the test
// rather than hanging it.
class QuietRestore {
public:
    // holder_ is the last member declared, so backup, the flag, the counter, the promise and its
    // future all exist before the thread starts running holdQuiet.
    explicit QuietRestore(const QString &name) : backup(name), holder_([this] { holdQuiet(); }) {}
    // letGo wakes the holder if no step ever said it had seen enough. join then waits until the
    // holder has released the backup, which must happen before the members that the thread uses
    // are destroyed.
    ~QuietRestore()
    {
        letGo();
        holder_.join();
    }
    // Not copyable: the holder thread and the timer's slot both hold this object's address.
    QuietRestore(const QuietRestore &) = delete;
    QuietRestore &operator=(const QuietRestore &) = delete;

    // step returns true when it has seen enough.
    void watch(QWidget *animation, std::function<bool()> step)
    {
        animation->installEventFilter(&paintCounter_);
        QObject::connect(&rounds_, &QTimer::timeout, &rounds_, [this, step] {
            // step runs only after kQuietPaints paints made while the server was silent, so
            // whatever it checks is the window's state during the silence.
            if (quiet_ && quietPaints() >= kQuietPaints && step()) {
                rounds_.stop();
                letGo();
            }
        });
        rounds_.start(10);
    }
    // Read on the GUI thread, the same thread on which the filter counts, so the plain int needs
    // no lock.
    int quietPaints() const { return paintCounter_.count; }

    // The tests pass backup.path to the restore. The holder thread waits on it and releases it.
    StalledBackup backup;

private:
    // Counts Paint events only while the shared quiet flag is set. It returns false so that the
    // animation still paints normally.
    struct PaintCounter : QObject {
        explicit PaintCounter(const std::atomic<bool> &quiet) : quiet(quiet) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && quiet)
                ++count;
            return false;
        }
        const std::atomic<bool> &quiet;
        int count = 0;
    };

    // Runs on the holder thread. If no reader ever opens the backup, quiet_ is never set, nothing
    // is counted and step never runs; the 20-second wait then ends the hold, and the test fails on
    // its paint count.
    void holdQuiet()
    {
        if (backup.waitForReader())
            quiet_ = true;
        // Far beyond the few quiet seconds that a test needs.
        seenEnough_.wait_for(std::chrono::seconds(20));
        // Cleared before the release, so paints made after the server speaks again do not count as
        // quiet ones.
        quiet_ = false;
        backup.release();
    }
    // A second set_value on a std::promise throws, so the flag makes further calls do nothing. The
    // timer's slot and the destructor both call this on the test's thread.
    void letGo()
    {
        if (!letGoSent_)
            letGo_.set_value();
        letGoSent_ = true;
    }

    // Atomic because the holder thread writes it while the GUI thread's filter and timer read it.
    std::atomic<bool> quiet_{false};
    PaintCounter paintCounter_{quiet_};
    QTimer rounds_;
    bool letGoSent_ = false;
    std::promise<void> letGo_;
    // Declared after letGo_, so the promise exists when get_future() is called during
    // construction.
    std::future<void> seenEnough_ = letGo_.get_future();
    std::thread holder_;
};

} // namespace

// QTest runs each private slot as one test. A slot with a "_data" partner runs once for each of
// that partner's rows.
class TestIBback : public QObject {
    Q_OBJECT

private slots:
    void interactiveRestoreShowsTheServerLinesAndTheSuccess()
    {
        const SampleBackup backup(QStringLiteral("interactive"));
        const DbFixture target(QStringLiteral("interactive-target"));
        // Gives the target a row of its own. kOldSurname after the call shows that the old
        // database survived, and kCzechSurname shows the restored one.
        addOldUser(target);
        const auto db = connectionTo(target.databaseName());

        QPointer<TfrmIBback> form;
        WindowSeen seen;
        QStringList lines;
        ModalDriver driver;
        driver
            .then([&](QWidget *modal) {
                form = qobject_cast<TfrmIBback *>(modal);
                if (!form)
                    return;
                seen = look(form);
                // Return triggers the focused action button, which starts the restore; the second
                // step then meets the box that reports the result.
                testsupport::pressKey(modal, kReturn);
            })
            .then([&](QWidget *box) {
                // The memo is read while the box is still up, because closing the box also closes
                // and destroys the window.
                if (form)
                    lines = memoLines(form);
                testsupport::pressKey(box, kReturn);
            });
        TRestoreOutcome outcome = roNotRun;
        QVERIFY(RunBackupRestore(db.get(), backup.path, rkInteractive, {TRestoreOption::Replace}, &outcome));
        VERIFY_DRIVER(driver);

        QCOMPARE(seen.caption, QStringLiteral("Obnova dat ze zálohy"));
        QCOMPARE(seen.action, QStringLiteral("Obnovit"));
        QCOMPARE(seen.progress, QStringLiteral("Průběh obnovy dat"));
        QCOMPARE(seen.server, QStringLiteral("localhost"));
        QCOMPARE(seen.database, target.path());
        QCOMPARE(seen.backup, backup.path);
        QVERIFY(seen.actionFocused);
        // Exactly two modals: the restore window and the success box. Any further box would add an
        // entry here.
        QCOMPARE(driver.seen().size(), 2);
        QCOMPARE(driver.seen()[1].title, QStringLiteral("Informace"));
        QCOMPARE(driver.seen()[1].text, QStringLiteral("Obnova databáze ze zálohy byla úspěšně dokončena."));
        QVERIFY(lines.size() > 10);
        QVERIFY2(lines.first().startsWith(QLatin1String("gbak:")), qPrintable(lines.first()));
        // The memo text ends in a newline, so memoLines gives an empty last element.
        QCOMPARE(lines.last(), QString()); // the empty line that ends the output
        QCOMPARE(outcome, roDone);
        QVERIFY(form.isNull()); // closed after the box and destroyed
        QCOMPARE(userCount(target), backup.rows);
        QCOMPARE(commonSurname(target), kCzechSurname);
    }

    void emptyBackupPathAsksForItAndKeepsTheWindow()
    {
        const DbFixture target(QStringLiteral("empty-path"));
        addOldUser(target);
        const auto db = connectionTo(target.databaseName());
        bool stillOpen = false;
        bool editFocused = false;
        QPointer<TfrmIBback> form;
        ModalDriver driver;
        driver
            .then([&](QWidget *modal) {
                // Clearing the edit means that the path passed to the call below is never read.
                form = qobject_cast<TfrmIBback *>(modal);
                form->edtBackupFile->clear();
                testsupport::pressKey(modal, kReturn);
            })
            .then([&](QWidget *box) {
                testsupport::pressKey(box, kReturn);
                // Runs once the box has closed, so the window is checked while it is the only
                // modal left. Escape then closes it without a restore.
                testsupport::whenGone(box, [&] {
                    stillOpen = form && form->isVisible();
                    // The window's focus widget: the offscreen platform may not activate
                    // the window again once the box above it has closed.
                    editFocused = form && form->focusWidget() == form->edtBackupFile;
                    if (form)
                        testsupport::pressKey(form, kEscape);
                });
            });
        // Starts as roDone so that the roNotRun checked below proves the call wrote the outcome.
        TRestoreOutcome outcome = roDone;
        RunBackupRestore(db.get(), QStringLiteral("/x.gbk"), rkInteractive, {TRestoreOption::Replace}, &outcome);
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen()[1].title, QStringLiteral("Informace"));
        QCOMPARE(driver.seen()[1].text, QStringLiteral("Zadejte cestu k souboru se zálohou databáze."));
        QVERIFY(stillOpen);
        QVERIFY(editFocused);
        QCOMPARE(outcome, roNotRun);
        QCOMPARE(commonSurname(target), kOldSurname);
    }

    void browseButtonChoosesTheBackupThatIsRestored()
    {
        const SampleBackup backup(QStringLiteral("browse"));
        const DbFixture target(QStringLiteral("browse-target"));
        const auto db = connectionTo(target.databaseName());
        // The path that the call proposes. The file dialog shows only its base name, and the test
        // types the sample backup's path over it.
        const QString proposed = testsupport::firebirdDir() + QStringLiteral("/db/proposed.gbk");
        QString proposedInDialog;
        QString chosenInEdit;
        QPointer<TfrmIBback> form;
        ModalDriver driver;
        driver
            .then([&](QWidget *modal) {
                form = qobject_cast<TfrmIBback *>(modal);
                form->btnBackup->click();
            })
            .then([&](QWidget *dialog) {
                // The widget-based QFileDialog names its file-name field "fileNameEdit". The test
                // reads the proposal there and writes the real choice into it.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                proposedInDialog = name->text();
                name->setText(backup.path);
                static_cast<QDialog *>(dialog)->accept();
                // The edit takes the choice once the file dialog's loop has returned:
                // wait for it rather than for a fixed time.
                auto *poll = new QTimer(form);
                // Polls every 10 ms until the edit differs from the proposal, or for at most 500
                // rounds, about five seconds. It then records the edit's text and presses Return
                // to start the restore. The timer is parented to the window, so it goes away with
                // it.
                QObject::connect(poll, &QTimer::timeout, poll, [&, poll, waited = 0]() mutable {
                    if (form->edtBackupFile->text() == proposed && ++waited < 500)
                        return;
                    poll->stop();
                    chosenInEdit = form->edtBackupFile->text();
                    testsupport::pressKey(form, kReturn);
                });
                poll->start(10);
            })
            .thenKeys({kReturn});
        TRestoreOutcome outcome = roNotRun;
        RunBackupRestore(db.get(), proposed, rkInteractive, {TRestoreOption::Replace}, &outcome);
        VERIFY_DRIVER(driver);
        QCOMPARE(proposedInDialog, QStringLiteral("proposed.gbk"));
        QCOMPARE(chosenInEdit, backup.path);
        QCOMPARE(outcome, roDone);
        QCOMPARE(userCount(target), backup.rows);
    }

    void targetHeldOpenWarnsKeepsTheLinesAndTheOldDatabase()
    {
        const SampleBackup backup(QStringLiteral("inuse"));
        const DbFixture target(QStringLiteral("inuse-target"));
        addOldUser(target);
        // A second connection that keeps the target open during the whole restore. The restore
        // must leave it connected and leave the old database in place.
        auto holder = target.openConnection();
        const auto db = connectionTo(target.databaseName());

        QPointer<TfrmIBback> form;
        QStringList lines;
        bool disabledDuringRestore = false;
        ModalDriver driver;
        driver
            .then([&](QWidget *modal) {
                form = qobject_cast<TfrmIBback *>(modal);
                testsupport::pressKey(modal, kReturn);
            })
            .then([&](QWidget *box) {
                lines = memoLines(form);
                // The warning box appears while the window is still disabled, so this records that
                // the restore disabled the window.
                disabledDuringRestore = form && !form->isEnabled();
                testsupport::pressKey(box, kReturn);
            });
        TRestoreOutcome outcome = roNotRun;
        RunBackupRestore(db.get(), backup.path, rkInteractive, {TRestoreOption::Replace}, &outcome);
        VERIFY_DRIVER(driver);

        QCOMPARE(driver.seen().size(), 2);
        const testsupport::ModalRecord &box = driver.seen()[1];
        QCOMPARE(box.title, QStringLiteral("Upozornění"));
        QCOMPARE(box.icon, int(QMessageBox::Warning));
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QVERIFY2(withoutCr(box.text).startsWith(kRestoreFailed), qPrintable(box.text));
        // The server's own wording about the file being in use is carried into the box.
        QVERIFY2(box.text.contains(QLatin1String("might be in use")), qPrintable(box.text));
        QVERIFY2(withoutCr(box.text).endsWith(kOldDatabaseKept), qPrintable(box.text));
        // The restore ran to its end into a new file, which the check then kept out.
        QVERIFY2(lines.contains(QStringLiteral("gbak:finishing, closing, and going home ")),
                 qPrintable(lines.join(u'\n')));
        QVERIFY(disabledDuringRestore);
        QCOMPARE(outcome, roFailed);
        QVERIFY(form.isNull());
        // The new file written beside the target is removed after the failed check, so nothing is
        // left in the folder.
        QCOMPARE(filesBeside(target.path()), QStringList());
        QVERIFY(holder->connected());
        holder.reset();
        QCOMPARE(commonSurname(target), kOldSurname);
        QCOMPARE(userCount(target), 1);
    }

    void closeBoxDoesNothingDuringTheRestore()
    {
        const SampleBackup backup(QStringLiteral("closebox"));
        const DbFixture target(QStringLiteral("closebox-target"));
        const auto db = connectionTo(target.databaseName());
        QPointer<TfrmIBback> form;
        bool closeTried = false;
        bool shownAtTheSuccess = false;
        ModalDriver driver;
        driver
            .then([&](QWidget *modal) {
                form = qobject_cast<TfrmIBback *>(modal);
                // The user clicks the close box once the restore has disabled the window.
                QObject::connect(form->memBackup, &QPlainTextEdit::textChanged, form, [&] {
                    if (!closeTried && !form->isEnabled()) {
                        closeTried = true;
                        form->close();
                    }
                });
                testsupport::pressKey(modal, kReturn);
            })
            .then([&](QWidget *box) {
                // Still visible when the success box appears, which shows that the close during
                // the restore was ignored.
                shownAtTheSuccess = form && form->isVisible();
                testsupport::pressKey(box, kReturn);
            });
        TRestoreOutcome outcome = roNotRun;
        RunBackupRestore(db.get(), backup.path, rkInteractive, {TRestoreOption::Replace}, &outcome);
        VERIFY_DRIVER(driver);
        QVERIFY(closeTried);
        QVERIFY(shownAtTheSuccess);
        QCOMPARE(driver.seen().size(), 2);
        QCOMPARE(driver.seen()[1].text, QStringLiteral("Obnova databáze ze zálohy byla úspěšně dokončena."));
        QCOMPARE(outcome, roDone);
        QVERIFY(form.isNull());
    }

    void memoShowsTheLastLinesWhenTheRestoreEnds()
    {
        const SampleBackup backup(QStringLiteral("memo-end"));
        const DbFixture target(QStringLiteral("memo-end-target"));
        const auto db = connectionTo(target.databaseName());
        QPointer<TfrmIBback> form;
        int scrolledTo = -1;
        int scrollEnd = 0;
        ModalDriver driver;
        driver
            .then([&](QWidget *modal) {
                form = qobject_cast<TfrmIBback *>(modal);
                testsupport::pressKey(modal, kReturn);
            })
            .then([&](QWidget *box) {
                // More lines than the memo shows: the last one is in view.
                QPlainTextEdit *memo = form->memBackup;
                // The block under a point 2 pixels inside the bottom-left corner of the viewport
                // is the last visible line. It equals the last block only if the memo is scrolled
                // to the end.
                scrolledTo = memo->cursorForPosition(QPoint(2, memo->viewport()->height() - 2)).blockNumber();
                // The last block is the empty line after the final newline, so the check also
                // proves that this line is in view.
                scrollEnd = memo->document()->blockCount() - 1;
                testsupport::pressKey(box, kReturn);
            });
        // The outcome pointer is optional: this call passes nullptr, and the server-name test
        // leaves it out.
        RunBackupRestore(db.get(), backup.path, rkInteractive, {TRestoreOption::Replace}, nullptr);
        VERIFY_DRIVER(driver);
        QVERIFY(scrollEnd > 10);
        QCOMPARE(scrolledTo, scrollEnd);
    }

    void serverNameShowsWhereTheDatabaseIs_data()
    {
        QTest::addColumn<QString>("databaseName");
        QTest::addColumn<QString>("shown");
        // By these rows, the text before the first colon is shown as the server only when the rest
        // holds a "/" or a second colon; every other name, including one with no colon, shows the
        // local label.
        const QString local = QStringLiteral("Lokální počítač");
        QTest::newRow("server and Unix path") << "localhost:/data/zelo.fdb"
                                              << "localhost";
        QTest::newRow("server and Windows path") << "srv:C:\\data\\zelo.gdb"
                                                 << "srv";
        // A port after "/" stays part of the shown server name.
        QTest::newRow("server with a port") << "localhost/3051:/data/zelo.fdb"
                                            << "localhost/3051";
        QTest::newRow("bare absolute path") << "/data/zelo.fdb" << local;
        QTest::newRow("bare relative name") << "zelo.fdb" << local;
        QTest::newRow("one colon, no slash") << "srv:zelo.gdb" << local;
    }

    void serverNameShowsWhereTheDatabaseIs()
    {
        QFETCH(QString, databaseName);
        const auto db = connectionTo(databaseName);
        QString shown;
        ModalDriver driver;
        driver.then([&](QWidget *modal) {
            shown = qobject_cast<TfrmIBback *>(modal)->edtServerName->text();
            // Escape closes the window at once, so no restore runs and the name does not need to
            // exist.
            testsupport::pressKey(modal, kEscape);
        });
        RunBackupRestore(db.get(), QStringLiteral("/x.gbk"), rkInteractive, {TRestoreOption::Replace});
        VERIFY_DRIVER(driver);
        QTEST(shown, "shown");
    }

    void czechLettersInPathsReadRightInTheMemoAndTheBox()
    {
        const SampleBackup backup(QStringLiteral("záloha"));
        const DbFixture target(QStringLiteral("obnova_čř"));
        const auto restoring = windowRestoring(target.path(), backup.path);
        // RunRestore is called straight on the window. No driver is set up at that point, and the
        // call returns true with no box in the way.
        QVERIFY(restoring->RunRestore());
        const QStringList lines = memoLines(restoring.get());
        // The server's line must hold the path exactly, Czech letters included, which shows that
        // the output was decoded correctly.
        QVERIFY2(lines.contains(QStringLiteral("gbak:opened file %1 ").arg(backup.path)),
                 qPrintable(lines.join(u'\n')));

        const QString missing = testsupport::firebirdDir() + QStringLiteral("/záloha-obnova_čř.gbk");
        const auto failing = windowRestoring(target.path(), missing);
        ModalDriver driver;
        driver.thenKeys({kReturn});
        // A missing file whose name has Czech letters: the failure box must repeat the server's
        // message with the path intact.
        QVERIFY(!failing->RunRestore());
        VERIFY_DRIVER(driver);
        QVERIFY2(driver.seen()[0].text.contains(QStringLiteral("cannot open backup file ") + missing),
                 qPrintable(driver.seen()[0].text));
    }

    void localDatabaseRestoresThroughTheLocalServiceManager()
    {
        const SampleBackup backup(QStringLiteral("local"));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        // Puts the old working folder back even when a QVERIFY returns early from the test.
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        // No "/" and not two colons: a database on this computer, named relative to it.
        const auto db = connectionTo(QStringLiteral("local.fdb"));
        QPointer<TfrmIBback> form;
        QString server;
        ModalDriver driver;
        driver
            .then([&](QWidget *modal) {
                form = qobject_cast<TfrmIBback *>(modal);
                server = form->edtServerName->text();
                testsupport::pressKey(modal, kReturn);
            })
            .thenKeys({kReturn});
        TRestoreOutcome outcome = roNotRun;
        RunBackupRestore(db.get(), backup.path, rkInteractive, {TRestoreOption::Replace}, &outcome);
        VERIFY_DRIVER(driver);
        QCOMPARE(server, QStringLiteral("Lokální počítač"));
        QCOMPARE(outcome, roDone);
        // The embedded engine of this process wrote it here, not the server.
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("local.fdb"))));
        // Opening and closing a connection on the file reads the restored database back.
        Database restored;
        restored.setDatabaseName(folder.filePath(QStringLiteral("local.fdb")));
        restored.setParams(DbFixture::connectionParams());
        restored.open();
        restored.close();
    }

    void bareAbsolutePathRestoresThroughTheLocalServiceManager()
    {
        const SampleBackup backup(QStringLiteral("absolute"));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A "/" makes the name count as one with an (empty) server part.
        const QString path = folder.filePath(QStringLiteral("absolute.fdb"));
        const auto db = connectionTo(path);
        TRestoreOutcome outcome = roNotRun;
        // rkImmediate shows no window, and no driver is set up, so the call runs without a key
        // being pressed.
        RunBackupRestore(db.get(), backup.path, rkImmediate, {TRestoreOption::Replace}, &outcome);
        QCOMPARE(outcome, roDone);
        QVERIFY(QFile::exists(path));
    }

    void missingPasswordLineAsksTheLogin()
    {
        const DbFixture target(QStringLiteral("login"));
        const auto db = connectionTo(target.databaseName(), {QStringLiteral("user_name=SYSDBA")});
        ModalDriver driver;
        // With no password line the login dialog comes first, and Escape cancels it. The Return
        // then closes the failure box that follows.
        driver.thenKeys({kEscape}).thenKeys({kReturn});
        TRestoreOutcome outcome = roNotRun;
        RunBackupRestore(db.get(), QStringLiteral("/x.gbk"), rkImmediate, {TRestoreOption::Replace}, &outcome);
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen().size(), 2);
        QCOMPARE(driver.seen()[0].className, QStringLiteral("platform::LoginDialog"));
        QVERIFY2(withoutCr(driver.seen()[1].text).startsWith(kRestoreFailed),
                 qPrintable(driver.seen()[1].className + driver.seen()[1].text));
        QCOMPARE(outcome, roFailed);
    }

    void windowIsEnabledAgainAfterAFailedRestore()
    {
        const DbFixture target(QStringLiteral("enabled"));
        const auto form = windowRestoring(target.path(), testsupport::firebirdDir() + QStringLiteral("/none.gbk"));
        // Text left from an earlier run. The check on an empty memo below shows that RunRestore
        // clears it when it starts.
        form->memBackup->setPlainText(QStringLiteral("from before"));
        ModalDriver driver;
        driver.thenKeys({kReturn});
        QVERIFY(!form->RunRestore());
        VERIFY_DRIVER(driver);
        QVERIFY(form->isEnabled());
        QVERIFY(!form->aniCopy->isPlaying());
        // The window copies the edit's path into this field for the restore.
        QCOMPARE(form->FParamBackupFile, form->edtBackupFile->text());
        QCOMPARE(form->memBackup->toPlainText(), QString()); // cleared at the start
        QCOMPARE(form->FOutcome, roFailed);
    }

    void incompleteBackupFailsWhereTheServerReplacesTheDatabase()
    {
        // The backup is cut short by writeBadBackup into a file of its own, and the whole file is
        // left as it is.
        const SampleBackup backup(QStringLiteral("replace-incomplete"), 200);
        const QString truncated = backup.path + QStringLiteral(".truncated");
        writeBadBackup(BadBackup::Truncated, backup.path, truncated);
        // A name of the server's own: this computer cannot place it, so the
        // server replaces the database itself.
        const auto form = windowRestoring(kServersAlias, truncated);
        ModalDriver driver;
        driver.thenKeys({kReturn});
        QVERIFY(!form->RunRestore());
        VERIFY_DRIVER(driver);

        QCOMPARE(driver.seen().size(), 1);
        QCOMPARE(driver.seen()[0].title, QStringLiteral("Upozornění"));
        const QString text = withoutCr(driver.seen()[0].text);
        QVERIFY2(text.startsWith(kRestoreFailed) && text.contains(QStringLiteral("neúplný")), qPrintable(text));
        // The server may have dropped the old database before it read the backup.
        QVERIFY2(!text.contains(QStringLiteral("Původní databáze")), qPrintable(text));
        // The server never prints its normal last line, so it stopped while reading the backup.
        QVERIFY(!memoLines(form.get()).contains(QStringLiteral("gbak:finishing, closing, and going home ")));
        QCOMPARE(form->FOutcome, roFailed);
    }

    // The restore sends no page size: the database keeps the backup's own,
    // and the server makes none smaller than 4096.
    void restoredDatabaseKeepsThePageSizeOfTheBackup_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<TableIndex>("index");
        QTest::addColumn<int>("pageSizeInTheBackup");
        QTest::addColumn<int>("restoredPageSize");
        QTest::newRow("4096, the product's own") << 4096 << TableIndex::None << 4096 << 4096;
        QTest::newRow("8192, the server's default") << 8192 << TableIndex::None << 8192 << 8192;
        QTest::newRow("16384 with a wide index") << 16384 << TableIndex::Wide << 16384 << 16384;
        QTest::newRow("16384 with a wide primary key and a foreign key")
            << 16384 << TableIndex::WidePrimaryKeyWithForeignKey << 16384 << 16384;
        // A backup made at 4096 and rewritten to claim 1024 comes back at 4096, the server's
        // smallest size.
        QTest::newRow("1024, as older servers made") << 4096 << TableIndex::None << 1024 << 4096;
    }

    void restoredDatabaseKeepsThePageSizeOfTheBackup()
    {
        QFETCH(int, pageSize);
        QFETCH(TableIndex, index);
        QFETCH(int, pageSizeInTheBackup);
        QFETCH(int, restoredPageSize);
        const PagedBackup backup(QStringLiteral("paged"), pageSize, index);
        QString backupFile = backup.path;
        // Only rows whose two page-size columns differ need a rewritten copy. It goes to a
        // ".older.gbk" file beside the backup.
        if (pageSizeInTheBackup != pageSize) {
            backupFile += QStringLiteral(".older.gbk");
            QVERIFY(copyWithPageSize(backup.path, pageSize, pageSizeInTheBackup, backupFile));
        }
        const DbFixture target(QStringLiteral("paged-target"));
        addOldUser(target);
        const auto form = windowRestoring(target.path(), backupFile);
        ModalDriver driver; // closes and reports a failure box
        QVERIFY(form->RunRestore());
        VERIFY_DRIVER(driver);
        // The server was told the page size the backup gives.
        const QString created = QStringLiteral("page_size %1 bytes").arg(pageSizeInTheBackup);
        QVERIFY2(form->memBackup->toPlainText().contains(created), qPrintable(form->memBackup->toPlainText()));
        QCOMPARE(pageSizeOf(target.databaseName()), restoredPageSize);
        // The wide indexes must all be active, which the restored page size makes possible.
        QCOMPARE(inactiveIndexes(target.databaseName()), QString());
        QCOMPARE(commonSurname(target), kCzechSurname);
    }

    // What the server reads: the action, the options, verbose, and straight
    // on the backup file, with no page-size item between.
    void requestCarriesTheOptionsOfThePathAndNoPageSize_data()
    {
        QTest::addColumn<bool>("newFile");
        QTest::addColumn<int>("options");
        // The fourth byte of the request is the row's options value. The new-file path sends none,
        // and the alias path sends the server's replace.
        QTest::newRow("into a new file beside the target: no replace") << true << 0x00;
        QTest::newRow("the server's replace") << false << 0x10;
    }

    void requestCarriesTheOptionsOfThePathAndNoPageSize()
    {
        QFETCH(bool, newFile);
        QFETCH(int, options);
        const PagedBackup backup(QStringLiteral("request"), 8192);
        const DbFixture target(QStringLiteral("request-target"));
        const auto form = windowRestoring(newFile ? target.path() : kServersAlias, backup.path);
        ModalDriver driver;
        QVERIFY(form->RunRestore());
        VERIFY_DRIVER(driver);
        // Both sides become hex text, so a failure shows the bytes that differ.
        const QByteArray sent = restoreStartBuffer(form->resRestore.request);
        QCOMPARE(sent.left(8).toHex(' '), bytes({0x02, 0x6c, 0x00, options, 0x00, 0x00, 0x6b, 0x05}).toHex(' '));
        // On the new-file path the first database name is the target path with ".obnova-" and a
        // suffix added. With the alias it is not.
        QCOMPARE(form->resRestore.request.databaseNames.value(0).startsWith(target.path() + ".obnova-"), newFile);
    }

    // A unique index that no page size activates (its function changed after
    // it was built): the server ends its output normally and leaves the
    // index inactive.
    void indexLeftInactiveFailsTheRestore_data()
    {
        QTest::addColumn<bool>("newFile");
        QTest::addColumn<QString>("reason");
        QTest::newRow("into a new file: the old database is kept")
            << true << QStringLiteral("Při obnově se nepodařilo aktivovat index T_F.");
        QTest::newRow("the server's replace: restored with the index inactive")
            << false << QStringLiteral("Databáze byla obnovena, ale index T_F zůstal neaktivní.");
    }

    void indexLeftInactiveFailsTheRestore()
    {
        QFETCH(bool, newFile);
        QFETCH(QString, reason);
        const PagedBackup backup(QStringLiteral("inactive"), 8192, TableIndex::UniqueOverAChangedFunction);
        const DbFixture target(QStringLiteral("inactive-target"));
        addOldUser(target);
        const auto form = windowRestoring(newFile ? target.path() : kServersAlias, backup.path);
        ModalDriver driver;
        driver.thenKeys({kReturn});
        QVERIFY(!form->RunRestore());
        VERIFY_DRIVER(driver);

        QCOMPARE(form->FOutcome, roFailed);
        const QString text = withoutCr(driver.seen()[0].text);
        const QString serverLines = QStringLiteral("gbak:cannot commit index T_F\n"
                                                   "gbak: ERROR:attempt to store duplicate value");
        QVERIFY2(text.startsWith(kRestoreFailed + reason + QStringLiteral("\n\n") + serverLines), qPrintable(text));
        // Only the new-file path kept the old database, so only its box ends with that line.
        QCOMPARE(text.endsWith(kOldDatabaseKept), newFile);
        if (newFile) {
            QCOMPARE(commonSurname(target), kOldSurname);
            // The new file with the inactive index was removed, and no file is left beside the
            // target.
            QCOMPARE(filesBeside(target.path()), QStringList());
        } else {
            // The database under the name is the restored one, offline until an administrator acts.
            QVERIFY2(text.endsWith(QStringLiteral("gbak:Run gfix -online to bring database online without active "
                                                  "indices.")),
                     qPrintable(text));
            // Under the alias, the server itself reports T_F as the only inactive index.
            QCOMPARE(inactiveIndexes(testsupport::overTcp(kServersAlias)), QStringLiteral("T_F"));
        }
    }

    void fullDiskSaysThatTheRestoreNeedsRoomForASecondCopy()
    {
        // 16 MiB is enough for the sample database, and the filler then takes away all but 256 KiB
        // of the room left.
        const SmallDisk disk(QStringLiteral("16m"));
        if (disk.path().isEmpty())
            QSKIP("a full disk needs a small memory file system of its own, which this process may not mount (root "
                  "only)");
        const SampleBackup backup(QStringLiteral("full-disk"));
        const DbFixture target = DbFixture::atPath(disk.path() + QStringLiteral("/full-disk.fdb"));
        addOldUser(target);
        // Less room than an empty database takes.
        QVERIFY(disk.leaveFree(256 * 1024));
        const auto form = windowRestoring(target.path(), backup.path);
        ModalDriver driver;
        driver.thenKeys({kReturn});
        QVERIFY(!form->RunRestore());
        VERIFY_DRIVER(driver);

        // The folder in the expected text is the mount's canonical path, and the old-database line
        // closes the box.
        QCOMPARE(withoutCr(driver.seen()[0].text),
                 kRestoreFailed +
                     QStringLiteral("Na disku není dost místa. Obnova zapisuje databázi nejprve do nového souboru "
                                    "vedle původní, a potřebuje proto ve složce \"%1\" místo pro druhou kopii "
                                    "databáze.")
                         .arg(QFileInfo(disk.path()).canonicalFilePath()) +
                     kOldDatabaseKept);
        QCOMPARE(commonSurname(target), kOldSurname);
        QCOMPARE(filesBeside(target.path()), QStringList());
    }

    void outputLinesReachTheMemoInOrderWhileMessagesAreProcessed()
    {
        TfrmIBback form;
        qint64 now = 1000;
        // The window's time comes from this clock, so each line's time is set by the test. Here
        // the first line is at 1000 and the next two at 1010.
        form.outputClock = [&] { return now; };
        form.appendOutputLine(QStringLiteral("gbak:první "));
        now += 10;
        form.appendOutputLine(QStringLiteral("gbak:druhá "));
        form.appendOutputLine(QString());
        // Only the first line shows at once. The next two arrived 10 ms later, within one batch,
        // so they wait.
        QCOMPARE(memoLines(&form), QStringList{"gbak:první "});
        // No further line comes: the batch's timer shows the waiting ones.
        QTRY_COMPARE(memoLines(&form), (QStringList{"gbak:první ", "gbak:druhá ", ""}));
    }

    void aLineIsShownAtOnceABatchAfterTheLastShown_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("the same moment") << 0 << false;
        QTest::newRow("within a batch") << 39 << false;
        QTest::newRow("a batch later") << 40 << true;
        QTest::newRow("after a quiet spell") << 60000 << true;
    }

    void aLineIsShownAtOnceABatchAfterTheLastShown()
    {
        QFETCH(int, afterMs);
        TfrmIBback form;
        qint64 now = 1000;
        form.outputClock = [&] { return now; };
        const QString first = QStringLiteral("gbak:restoring data for table DB$UZIV ");
        const QString next = QStringLiteral("gbak:    activating and creating deferred index RDB$PRIMARY1 ");
        // Nothing has been shown yet, so the first line appears at once whatever the clock says.
        form.appendOutputLine(first); // nothing shown before it
        QCOMPARE(memoLines(&form), QStringList{first});
        now += afterMs;
        form.appendOutputLine(next);
        // QTEST compares whether both lines show now with the row's atOnce.
        QTEST(memoLines(&form) == (QStringList{first, next}), "atOnce");
    }

    // An index build may keep the server quiet for minutes: the window goes
    // on painting its animation and answering, and stays closed to the user.
    void restoreWindowPaintsAndAnswersWhileTheServerIsQuiet()
    {
        const DbFixture target(QStringLiteral("quiet-window-target"));
        QuietRestore restore(QStringLiteral("quiet-window"));
        const auto db = connectionTo(target.databaseName());
        QPointer<TfrmIBback> form;
        bool closeTried = false;
        bool keptOpenAndDisabled = false;
        ModalDriver driver;
        driver
            .then([&](QWidget *modal) {
                form = qobject_cast<TfrmIBback *>(modal);
                // The first quiet round tries to close the window and returns false. The next
                // round checks that it is still visible and still disabled, then returns true,
                // which ends the backup, and the restore fails.
                restore.watch(form->aniCopy, [&] {
                    if (!closeTried) {
                        closeTried = true;
                        form->close();
                        return false;
                    }
                    keptOpenAndDisabled = form->isVisible() && !form->isEnabled();
                    return true;
                });
                testsupport::pressKey(modal, kReturn);
            })
            .thenKeys({kReturn});
        TRestoreOutcome outcome = roNotRun;
        RunBackupRestore(db.get(), restore.backup.path, rkInteractive, {TRestoreOption::Replace}, &outcome);
        VERIFY_DRIVER(driver);
        QVERIFY2(restore.quietPaints() >= kQuietPaints, qPrintable(QString::number(restore.quietPaints())));
        QVERIFY(closeTried);
        QVERIFY(keptOpenAndDisabled);
        QCOMPARE(driver.seen().size(), 2);
        QVERIFY2(withoutCr(driver.seen()[1].text).startsWith(kRestoreFailed), qPrintable(driver.seen()[1].text));
        QCOMPARE(outcome, roFailed);
    }

    // The silent mode's wait window is another window of the same thread.
    void waitWindowPaintsWhileTheServerIsQuiet()
    {
        const DbFixture target(QStringLiteral("quiet-wait-target"));
        QuietRestore restore(QStringLiteral("quiet-wait"));
        const auto db = connectionTo(target.databaseName());
        // Shows the wait window before the restore. The scope guard hides it again even when a
        // check fails.
        ShowWait(QStringLiteral("Probíhá obnova databáze ..."), QString(), 0, false, true);
        const auto hide = qScopeGuard([] { HideWait(); });
        bool shownWhileQuiet = false;
        // rkImmediate opens no restore window, so it is the wait window's animation whose paints
        // are counted.
        restore.watch(frmDAWait->aniStav, [&] {
            shownWhileQuiet = frmDAWait->isVisible();
            return true;
        });
        ModalDriver driver;
        // Closes the failure box that comes once the backup is let go.
        driver.thenKeys({kReturn});
        TRestoreOutcome outcome = roNotRun;
        RunBackupRestore(db.get(), restore.backup.path, rkImmediate, {TRestoreOption::Replace}, &outcome);
        VERIFY_DRIVER(driver);
        QVERIFY2(restore.quietPaints() >= kQuietPaints, qPrintable(QString::number(restore.quietPaints())));
        QVERIFY(shownWhileQuiet);
        QCOMPARE(outcome, roFailed);
    }

    void noConnectionWarns()
    {
        ModalDriver driver;
        driver.thenKeys({kReturn});
        // With no connection, the call warns and returns false before any restore window opens.
        QVERIFY(!RunBackupRestore(nullptr, QStringLiteral("/x.gbk"), rkImmediate, {TRestoreOption::Replace}));
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen()[0].title, QStringLiteral("Upozornění"));
        QCOMPARE(driver.seen()[0].text, QStringLiteral("Není nastavena databáze."));
    }
};

ZELO_TEST_MAIN(TestIBback)
#include "tst_fIBback.moc"
