// Pelrin's start-up: the command line, its modes and exit codes, run
// in-process and as the real program against the private server. Started
// with kFaultSwitch, this test program is Pelrin with one of its steps made
// to fail, for the exit codes of failures that no command line brings about.

#include "RestoreFixture.h"
#include "StalledBackup.h"

#include "ModalDriver.h"
#include "ProcessSignals.h"
#include "ProgramOnScreen.h"
#include "RestoreMain.h"
#include "TestMain.h"
#include "base/FileLock.h"
#include "db/Database.h"
#include "fDAWait.h"
#include "fIBServer.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace restoretest;
using testsupport::addSignalRows;
using testsupport::DbFixture;
using testsupport::ModalDriver;

// Each QTest column of these types needs a declared metatype before QFETCH or QTEST can read it:
// run modes for the parsing rows, kinds of bad backup and table indexes for the restore rows.
Q_DECLARE_METATYPE(TRunMode)
Q_DECLARE_METATYPE(restoretest::BadBackup)
Q_DECLARE_METATYPE(restoretest::TableIndex)

namespace {

// The answers that ModalDriver and ProgramOnScreen give to modal windows: Return takes the default
// button ("Obnovit" in the restore window, OK in a box), Escape closes the window without
// accepting it.
const QKeySequence kReturn(Qt::Key_Return);
const QKeySequence kEscape(Qt::Key_Escape);
// As argv[1] this switch makes the test binary act as Pelrin with a fault (see
// ZELO_TEST_MAIN_WITH_CHILD below). argv[2] then names the fault, and everything after it is
// Pelrin's own command line.
const char kFaultSwitch[] = "--pelrin-with-fault";
// Fault names read from argv[2] by runPelrinWithFault. exitCodeOfTheProcess puts one of them
// straight after kFaultSwitch.
const QString kStuckConnection = QStringLiteral("stuck-connection");
const QString kThrowingRestore = QStringLiteral("throwing-restore");
// Start of the warning box text after a failed restore. Texts are compared after withoutCr, so the
// blank line is written with \n only.
const QString kRestoreFailed = QStringLiteral("Chyba při obnově databáze ze zálohy!\n\n");

// Pelrin whose connection never reports itself closed, or whose restore
// raises an error that nothing in it catches: "program kFaultSwitch fault
// Pelrin's arguments".
int runPelrinWithFault(int argc, char **argv)
{
    // Starts from the program's real steps, so that only the one step swapped below differs from
    // the real program.
    TRestoreSteps steps = ProgramRestoreSteps();
    // The layout is "program switch fault args...": argv[1] is kFaultSwitch and argv[2] the fault,
    // so Pelrin's arguments begin at argv[3].
    const QString fault = QString::fromLocal8Bit(argv[2]);
    if (fault == kStuckConnection) {
        // The connection always reports itself still open, so WaitForDisconnect uses up all its
        // tests and fails. The 1 ms pause keeps those hundred tests to about a tenth of a second.
        steps.isConnected = [](platform::Database &) { return true; };
        steps.disconnectPause = std::chrono::milliseconds(1);
    } else if (fault == kThrowingRestore) {
        // The restore step throws instead of returning an outcome. Nothing inside the step catches
        // the error, so it reaches RestoreMain itself, and the test expects the default error box
        // and kExitFailed.
        steps.restore = [](platform::Database &, const TRestoreParams &, TBackupRunKind) -> TRestoreOutcome {
            throw EDatabaseError(QStringLiteral("Obnova selhala mimo okno obnovy."));
        };
    } else {
        // Any other fault name ends the child at once, with 100 and without running Pelrin.
        return 100;
    }
    // Builds Pelrin's argv from the program name plus argv[3..argc-1]. For example "prog
    // --pelrin-with-fault stuck-connection b t '' p VERYSILENT" (argc 7) gives {prog, b, t, '', p,
    // VERYSILENT, null}.
    std::vector<char *> pelrinArgv{argv[0]};
    pelrinArgv.insert(pelrinArgv.end(), argv + 3, argv + argc);
    pelrinArgv.push_back(nullptr);
    // The count leaves out the trailing null, as a real argc does: 7 entries give argc 6 in the
    // example above.
    return RestoreMain(int(pelrinArgv.size()) - 1, pelrinArgv.data(), steps);
}

// The real program, its output on the test's own.
void startPelrin(QProcess &pelrin, const QStringList &args)
{
    // The child writes straight into the test's own stdout and stderr, so its messages appear in
    // the test log and nothing has to read the pipes.
    pelrin.setProcessChannelMode(QProcess::ForwardedChannels);
    // The built program lies under ZELO_BINARY_DIR. If the variable is unset, the path becomes
    // "/restore/pelrin".
    pelrin.start(qEnvironmentVariable("ZELO_BINARY_DIR") + QStringLiteral("/restore/pelrin"), args);
}

// Runs RestoreMain inside this process with the program's default steps. This lets ModalDriver
// answer its modal windows and lets WaitWindowWatch see frmDAWait.
int runPelrin(const QStringList &args)
{
    // Arguments are turned into local 8-bit bytes, as main receives them. Each QByteArray stays
    // alive in `bytes` for the whole call, because argv points into its data.
    std::vector<QByteArray> bytes{QByteArrayLiteral("pelrin")};
    for (const QString &arg : args)
        bytes.push_back(arg.toLocal8Bit());
    // The pointer list is built only once `bytes` is complete, so that no later growth of `bytes`
    // can move an element under a pointer already taken.
    std::vector<char *> argv;
    for (QByteArray &arg : bytes)
        argv.push_back(arg.data());
    // A null-terminated argv, with the null left out of the count passed as argc.
    argv.push_back(nullptr);
    return RestoreMain(int(bytes.size()), argv.data());
}

// The process of this test's own server.
pid_t serverProcess()
{
    // The server's pid file, trimmed of its newline. An empty or non-numeric file gives 0, which
    // the caller rejects with server > 0.
    return pid_t(testsupport::readBytes(testsupport::firebirdDir() + QStringLiteral("/server.pid")).trimmed().toInt());
}

// Tries a non-blocking exclusive flock on the test's own descriptor. It fails while another open
// of the file, such as the server's, holds a lock on it.
bool lockable(const QFile &file)
{
    // LOCK_NB makes the check return at once instead of waiting for the other holder.
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0)
        return false;
    ::flock(file.handle(), LOCK_UN);
    // Success releases the lock right away, so the check itself never keeps the server from the
    // file.
    return true;
}

// Box texts break lines with \r\n (RestoreUsageText joins with it). Removing \r lets them be
// compared with texts joined by \n.
QString withoutCr(QString text)
{
    return text.remove(u'\r');
}

// Records whether the wait window showed while the code under test ran.
class WaitWindowWatch {
public:
    // A 1 ms timer samples the global wait window. It fires only while an event loop runs, that
    // is, inside RestoreMain's windows and waits. frmDAWait may be null until the program creates
    // it.
    WaitWindowWatch()
    {
        timer_.setInterval(1);
        // Once seen_ is true it stays true, so a window that showed and was hidden again still
        // counts.
        QObject::connect(&timer_, &QTimer::timeout, [this] { seen_ = seen_ || (frmDAWait && frmDAWait->isVisible()); });
        timer_.start();
    }
    bool seen() const { return seen_; }

private:
    QTimer timer_;
    bool seen_ = false;
};

} // namespace

// Each private slot is one QtTest case, and a slot ending in _data supplies rows to the case of
// the same name. Most cases run the program in-process through runPelrin; some start the built
// binary and send it signals.
class TestRestoreMain : public QObject {
    Q_OBJECT

private slots:

    // Only ParseRestoreParams is run for these rows: the command line goes in, and the five fields
    // of TRestoreParams are compared.
    void parameters_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<TRunMode>("mode");
        // Adds one named row with all six columns, so each case below fits on a line or two.
        const auto row = [](const char *name, const QStringList &args, const QString &backup, const QString &database,
                            const QString &server, const QString &password, TRunMode mode) {
            QTest::newRow(name) << args << backup << database << server << password << mode;
        };
        const QString localhost = QStringLiteral("localhost");
        // The password ParseRestoreParams falls back to; the usage text names the same default.
        const QString defaultPassword = QStringLiteral("vuvuzarid");
        // With only the two required arguments, server and password take their defaults and the
        // mode is interactive.
        row("two only", {"a.gbk", "d.fdb"}, "a.gbk", "d.fdb", localhost, defaultPassword, rmInteractive);
        // Surrounding double quotes come off the first three arguments but stay on the password,
        // which is used byte for byte.
        row("quotes removed from 1 to 3, kept in 4", {"\"C:\\a b\\x.gbk\"", "\"/d/x.fdb\"", "\"srv\"", "\"tajné\""},
            "C:\\a b\\x.gbk", "/d/x.fdb", "srv", "\"tajné\"", rmInteractive);
        // An argument that is only blanks counts as missing and gives the default.
        row("blank server and password", {"a", "d", " \t", "  "}, "a", "d", localhost, defaultPassword, rmInteractive);
        // Any other text is kept as it is, blanks included: nothing is trimmed.
        row("blanks kept around server and password", {"a", "d", " srv ", " heslo "}, "a", "d", " srv ", " heslo ",
            rmInteractive);
        // Empty server and password, which then default, so the fifth argument alone decides the
        // mode.
        const QStringList twoEmpty{"a", "d", "", ""};
        // The mode word may be bare, or prefixed with - or /.
        for (const char *word : {"SILENT", "-SILENT", "/SILENT"})
            row(word, twoEmpty + QStringList{word}, "a", "d", localhost, defaultPassword, rmSilent);
        for (const char *word : {"VERYSILENT", "-VERYSILENT", "/VERYSILENT"})
            row(word, twoEmpty + QStringList{word}, "a", "d", localhost, defaultPassword, rmVerySilent);
        // Only the fifth argument is read for the mode, so a sixth one is ignored.
        row("a sixth changes nothing", twoEmpty + QStringList{"VERYSILENT", "SILENT"}, "a", "d", localhost,
            defaultPassword, rmVerySilent);
        // Mode words match exactly and by case. Lower or mixed case, a trailing blank or an
        // unknown word all leave the program interactive.
        for (const char *word : {"verysilent", "Silent", "SILENT ", "QUIET"})
            row(word, twoEmpty + QStringList{word}, "a", "d", localhost, defaultPassword, rmInteractive);
    }

    void parameters()
    {
        QFETCH(QStringList, args);
        const TRestoreParams params = ParseRestoreParams(args);
        QTEST(params.ParamBackupFile, "backup");
        QTEST(params.ParamDatabaseFile, "database");
        QTEST(params.ParamServer, "server");
        QTEST(params.ParamPassword, "password");
        QTEST(params.RunMode, "mode");
    }

    // Fewer than two arguments must not start a restore.
    void usageBoxBelowTwoParameters_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("one") << QStringList{"a.gbk"};
    }

    // The usage box is answered with Return. The program must then end with kExitUsage after
    // exactly one Information box with a single OK button.
    void usageBoxBelowTwoParameters()
    {
        QFETCH(QStringList, args);
        ModalDriver driver;
        driver.thenKeys({kReturn});
        QCOMPARE(runPelrin(args), kExitUsage);
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen().size(), 1);
        const testsupport::ModalRecord &box = driver.seen()[0];
        QCOMPARE(box.title, QStringLiteral("Informace"));
        QCOMPARE(box.icon, int(QMessageBox::Information));
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        // The expected usage lines, kept as they are, including the trailing blanks of the first
        // line.
        const QStringList expected{
            "Program musí být spuštěn alepoň s prvními dvěma parametry:      ",
            "",
            "parametr 1:   umístění záložního souboru",
            "parametr 2:   umístění databázového souboru",
            "parametr 3:   název nebo IP adresa serveru <localhost>",
            "parametr 4:   heslo uživatele SYSDBA <vuvuzarid>",
            "parametr 5:   SILENT, VERYSILENT",
            "",
            "Tip:",
            "Umístění souborů je vhodné psát v uvozovkách z důvodů možných mezer.",
            "Např.: \"C:\\Program Files\\KASTEL\\ZELO\\DEvevi\\DEvevi.idb\"",
        };
        // RestoreUsageText joins the lines with \r\n, while the shown box is checked without \r.
        QCOMPARE(RestoreUsageText(), expected.join(QStringLiteral("\r\n")));
        QCOMPARE(withoutCr(box.text), expected.join(u'\n'));
    }

    // The callback reports whether the connection is still open, and the result is whether it
    // closed within at most 100 tests. Always open: 100 calls and false. Open twice, then closed:
    // 3 calls and true. Closed at once: 1 call and true.
    void disconnectWaitTestsAtMostAHundredTimes()
    {
        int tests = 0;
        // A zero pause keeps the hundred tests instant.
        QVERIFY(!WaitForDisconnect([&] { return ++tests > 0; }, std::chrono::milliseconds(0)));
        QCOMPARE(tests, 100);

        tests = 0;
        QVERIFY(WaitForDisconnect([&] { return ++tests < 3; }, std::chrono::milliseconds(0)));
        QCOMPARE(tests, 3);

        tests = 0;
        // The default pause is used here, but the first test already reports the connection
        // closed, so no pause is reached.
        QVERIFY(WaitForDisconnect([&] { return ++tests < 0; }));
        QCOMPARE(tests, 1);
    }

    // Both silent modes run the real binary against the server: five sample users replace one old
    // user.
    void silentProgramReplacesTheDatabase_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("VERYSILENT") << "VERYSILENT";
        QTest::newRow("SILENT, with the wait window") << "SILENT";
    }

    void silentProgramReplacesTheDatabase()
    {
        QFETCH(QString, mode);
        const SampleBackup backup(QStringLiteral("process"), 5);
        const DbFixture target(QStringLiteral("process-target"));
        addOldUser(target);
        QProcess pelrin;
        // An empty third argument makes the server default to localhost, as parameters_data shows.
        startPelrin(pelrin, {backup.path, target.path(), QString(), testsupport::sysdbaPassword(), mode});
        // Allows up to a minute for a complete restore by the real program.
        QVERIFY(pelrin.waitForFinished(60000));
        QCOMPARE(pelrin.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pelrin.exitCode(), kExitDone);
        QCOMPARE(userCount(target), 5);
        QCOMPARE(commonSurname(target), kCzechSurname);
    }

    // The engine names shared files after the inode of the database that the
    // new one replaced: a file made the moment the program has ended must not
    // get that inode.
    void replacedDatabaseKeepsItsInodeAfterTheProgramEnds()
    {
        const SampleBackup backup(QStringLiteral("inode"), 1);
        const DbFixture target(QStringLiteral("inode-target"));
        // The inode of the database file before the restore, kept to compare with what comes
        // after.
        const ino_t replaced = testsupport::inodeOf(target.path());
        // A zero would make the two inequalities below say nothing.
        QVERIFY(replaced != 0);
        QProcess pelrin;
        startPelrin(pelrin, {backup.path, target.path(), QString(), testsupport::sysdbaPassword(), "VERYSILENT"});
        QVERIFY(pelrin.waitForFinished(60000));
        QCOMPARE(pelrin.exitCode(), kExitDone);
        QCOMPARE(userCount(target), 1);
        // The database path now names a different file: the restore went into a new file that took
        // the old one's place.
        QVERIFY(testsupport::inodeOf(target.path()) != replaced);
        // A file created beside the target right after the program ends must still not receive the
        // replaced inode.
        QVERIFY(testsupport::inodeOfANewFileBeside(target.path()) != replaced);
    }

    // addSignalRows fills the int column "signal" that the case reads.
    void aSignalDuringARestoreEndsWithOneAndLeavesTheRestoreToTheServer_data() { addSignalRows(); }

    void aSignalDuringARestoreEndsWithOneAndLeavesTheRestoreToTheServer()
    {
        QFETCH(int, signal);
        const DbFixture target(QStringLiteral("signal-target"));
        // A restore that runs, and says nothing, until the test lets it go.
        StalledBackup backup(QStringLiteral("signal"));
        QProcess pelrin;
        startPelrin(pelrin, {backup.path, target.path(), QString(), testsupport::sysdbaPassword(), "VERYSILENT"});
        // Sends the signal only once the server is reading the backup, so the restore is certainly
        // running.
        QVERIFY(backup.waitForReader(15000));
        ::kill(pid_t(pelrin.processId()), signal);
        QVERIFY(pelrin.waitForFinished(10000));
        QCOMPARE(pelrin.exitStatus(), QProcess::NormalExit);
        // A normal exit with kExitFailed shows the program took over the signal. Had the signal
        // ended it by its default action, the exit would be a crash exit.
        QCOMPARE(pelrin.exitCode(), kExitFailed);
        // The server still reads after Pelrin ended, so the restore was not cancelled: it was left
        // to the server.
        QVERIFY(backup.stillRead());
    }

    // A signal leaves the restore to the server, which goes on writing the
    // removed new file for as long as it needs, here held up for longer than
    // a minute: the file is not emptied under it, and the server lives on.
    void serverHeldUpAfterASignalLivesOnAndKeepsTheOldDatabase()
    {
        // 300000 users make the restore long enough to be interrupted.
        const SampleBackup backup(QStringLiteral("held-up"), 300000);
        const DbFixture target(QStringLiteral("held-up-target"));
        // Seven users with the old Czech surname are the rows that must survive.
        addSampleUsers(target, 7, kOldCzechSurname);
        const pid_t server = serverProcess();
        QVERIFY(server > 0);
        // Whatever way the case leaves, including a failed check that returns early, the server is
        // continued, so later cases do not find it stopped.
        const auto thaw = qScopeGuard([server] { ::kill(server, SIGCONT); });
        QProcess pelrin;
        startPelrin(pelrin, {backup.path, target.path(), QString(), testsupport::sysdbaPassword(), "VERYSILENT"});
        // Exactly one extra file beside the target: the new file the restore is writing.
        QTRY_COMPARE_WITH_TIMEOUT(filesBeside(target.path()).size(), 1, 60000);
        // The test's own look at the new file, which Pelrin removes.
        QFile newFile(QFileInfo(target.path()).dir().filePath(filesBeside(target.path())[0]));
        QVERIFY(newFile.open(QIODevice::ReadOnly));
        {
            // The server slowed to a tenth, so that its restore outlasts
            // Pelrin's end by far.
            const std::jthread slowing([server](std::stop_token stop) {
                // Each cycle stops the server for 90 ms and runs it for 10 ms, so it works at
                // about a tenth of its speed. SIGCONT is always sent before the stop flag is
                // checked, so the loop never leaves the server stopped. The jthread requests stop
                // and joins at the end of the block.
                while (!stop.stop_requested()) {
                    ::kill(server, SIGSTOP);
                    std::this_thread::sleep_for(std::chrono::milliseconds(90));
                    ::kill(server, SIGCONT);
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
            ::kill(pid_t(pelrin.processId()), SIGTERM);
            // Pelrin's end is awaited while the server is still being slowed.
            QVERIFY(pelrin.waitForFinished(30000));
        }
        // The signal gives the program's own failure code, not a death by the signal.
        QCOMPARE(pelrin.exitCode(), kExitFailed);
        // Pelrin removed the new file's name even though the server is still writing it.
        QCOMPARE(filesBeside(target.path()), QStringList());

        // Frozen for more than a minute: a hold that gave up waiting for the
        // server would empty the file meanwhile.
        QCOMPARE(::kill(server, SIGSTOP), 0);
        // While the server is stopped, its lock on the new file shows that its restore is still
        // going.
        QVERIFY2(!lockable(newFile), "the server's restore ended before Pelrin");
        // Stays frozen for 65 s, past the minute mentioned above.
        std::this_thread::sleep_for(std::chrono::seconds(65));
        struct stat info;
        // fstat on the descriptor reaches the unlinked file. A non-zero size shows that nothing
        // emptied it while the server was frozen.
        QCOMPARE(::fstat(newFile.handle(), &info), 0);
        QVERIFY(info.st_size > 0);
        QCOMPARE(::kill(server, SIGCONT), 0);
        // Once continued, the server finishes and lets the file go, which can take up to two
        // minutes at full speed.
        QTRY_VERIFY_WITH_TIMEOUT(lockable(newFile), 120000);
        QCOMPARE(testsupport::sharedServerEnd(), QString());
        // Signal 0 only checks that the process exists: the server survived.
        QCOMPARE(::kill(server, 0), 0);
        // The old database still has its seven rows and their surname.
        QCOMPARE(userCount(target), 7);
        QCOMPARE(commonSurname(target), kOldCzechSurname);
    }

    void aSignalBeforeAnyRestoreEndsWithOne_data() { addSignalRows(); }

    // The case runs interactively (no mode word), so the program can be anywhere from the
    // connection test to the restore window when the signal arrives.
    void aSignalBeforeAnyRestoreEndsWithOne()
    {
        QFETCH(int, signal);
        const SampleBackup backup(QStringLiteral("window-signal"));
        const DbFixture target(QStringLiteral("window-signal-target"));
        addOldUser(target);
        // Wherever the signal finds it (connection test, disconnect wait or the
        // window waiting for "Obnovit"), the program ends without a restore.
        QProcess pelrin;
        startPelrin(pelrin, {backup.path, target.path(), QString(), testsupport::sysdbaPassword()});
        // Waits until the program has put its own handling in place. Before that, the signal would
        // end it by its default action, which is the case tested separately below.
        QVERIFY(testsupport::waitUntilSignalsTakenOver(pelrin.processId(), 15000));
        ::kill(pid_t(pelrin.processId()), signal);
        QVERIFY(pelrin.waitForFinished(10000));
        QCOMPARE(pelrin.exitStatus(), QProcess::NormalExit);
        // A normal exit with kExitFailed: the program caught the signal and ended by itself.
        QCOMPARE(pelrin.exitCode(), kExitFailed);
        // The old user's surname is still there, so no restore happened.
        QCOMPARE(commonSurname(target), kOldSurname);
    }

    void aSignalBeforeMainEndsTheProgramAsTheSignalDoes_data() { addSignalRows(); }

    // Until main's first line the signal has its own effect: the program ends
    // by it, having touched nothing. Here the program is held stopped, its
    // libraries loaded, just before main.
    void aSignalBeforeMainEndsTheProgramAsTheSignalDoes()
    {
        // For this case, signal rows whose default action ends the process are needed, since the
        // program is expected to die by the signal.
        QFETCH(int, signal);
        const SampleBackup backup(QStringLiteral("signal-before-main"));
        const DbFixture target(QStringLiteral("signal-before-main-target"));
        addOldUser(target);
        QProcess pelrin;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // STOP_BEFORE_MAIN is the library built from StopBeforeMain.cpp. Its constructor raises
        // SIGSTOP after the libraries have loaded and before main runs.
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STOP_BEFORE_MAIN));
        // AddressSanitizer builds refuse to start when a preloaded library comes before the ASan
        // runtime. Turning that check off lets the preload work in such builds.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                               QStringLiteral(":verify_asan_link_order=0"));
        pelrin.setProcessEnvironment(environment);
        startPelrin(pelrin, {backup.path, target.path(), QString(), testsupport::sysdbaPassword(), "VERYSILENT"});
        // Waits until the preload has stopped the child.
        QVERIFY(testsupport::waitUntilStopped(pelrin.processId(), 15000));
        ::kill(pid_t(pelrin.processId()), signal);
        ::kill(pid_t(pelrin.processId()), SIGCONT);
        // The signal sent while the child is stopped stays pending. SIGCONT then lets the child
        // run, and the signal's default action ends it before main.
        QVERIFY(pelrin.waitForFinished(10000));
        // A crash exit, with the signal number as exit code: the process died by the signal
        // itself.
        QCOMPARE(pelrin.exitStatus(), QProcess::CrashExit);
        QCOMPARE(pelrin.exitCode(), signal);
        QCOMPARE(commonSurname(target), kOldSurname);
        // Nothing beside the target either, as the program never reached its own code.
        QCOMPARE(filesBeside(target.path()), QStringList());
    }

    void aSignalWaitingWhenTheProgramStartsEndsItWithOne_data() { addSignalRows(); }

    // Started with the signal blocked and waiting (its parent blocked it), the
    // program takes it over first thing and ends as after any signal before a
    // restore.
    void aSignalWaitingWhenTheProgramStartsEndsItWithOne()
    {
        // The parent blocks SIGTERM and SIGINT and then raises the row's signal, so a blocked
        // signal stays pending.
        QFETCH(int, signal);
        const SampleBackup backup(QStringLiteral("early-signal"));
        const DbFixture target(QStringLiteral("early-signal-target"));
        addOldUser(target);
        QProcess pelrin;
        pelrin.setProcessChannelMode(QProcess::ForwardedChannels);
        // The modifier runs in the child after fork and before exec. The blocked mask and the
        // pending signal both survive exec, so Pelrin starts with the signal waiting.
        pelrin.setChildProcessModifier([signal] {
            sigset_t endSignals;
            sigemptyset(&endSignals);
            sigaddset(&endSignals, SIGTERM);
            sigaddset(&endSignals, SIGINT);
            sigprocmask(SIG_BLOCK, &endSignals, nullptr);
            ::raise(signal);
        });
        pelrin.start(qEnvironmentVariable("ZELO_BINARY_DIR") + QStringLiteral("/restore/pelrin"),
                     {backup.path, target.path(), QString(), testsupport::sysdbaPassword(), "VERYSILENT"});
        // Up to 30 s for the program to take the signal over and end.
        QVERIFY(pelrin.waitForFinished(30000));
        // A normal exit with kExitFailed: the signal was handled by the program and not by its
        // default action.
        QCOMPARE(pelrin.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pelrin.exitCode(), kExitFailed);
        QCOMPARE(commonSurname(target), kOldSurname);
        QCOMPARE(filesBeside(target.path()), QStringList());
    }

    // Interactive mode: the first Return presses "Obnovit" in the restore window, the second OK in
    // the success box.
    void interactiveRestoreEndsWithZero()
    {
        const SampleBackup backup(QStringLiteral("interactive"));
        const DbFixture target(QStringLiteral("interactive-target"));
        addOldUser(target);
        ModalDriver driver;
        driver.thenKeys({kReturn}).thenKeys({kReturn});
        // The server is named explicitly, with no mode word.
        QCOMPARE(runPelrin({backup.path, target.path(), "localhost", testsupport::sysdbaPassword()}), kExitDone);
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen().size(), 2);
        QCOMPARE(driver.seen()[0].className, QStringLiteral("TfrmIBback"));
        QCOMPARE(driver.seen()[1].text, QStringLiteral("Obnova databáze ze zálohy byla úspěšně dokončena."));
        QCOMPARE(commonSurname(target), kCzechSurname);
    }

    void otherModeWordsShowTheWindow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("lower case") << "verysilent";
        QTest::newRow("mixed case") << "Silent";
        QTest::newRow("unknown") << "QUIET";
    }

    // Escape closes the restore window without a restore, and the program still ends with
    // kExitDone.
    void otherModeWordsShowTheWindow()
    {
        QFETCH(QString, mode);
        const SampleBackup backup(QStringLiteral("word"));
        const DbFixture target(QStringLiteral("word-target"));
        addOldUser(target);
        ModalDriver driver;
        driver.thenKeys({kEscape});
        QCOMPARE(runPelrin({backup.path, target.path(), "", testsupport::sysdbaPassword(), mode}), kExitDone);
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen().size(), 1);
        QCOMPARE(driver.seen()[0].className, QStringLiteral("TfrmIBback"));
        QCOMPARE(commonSurname(target), kOldSurname); // closed without a restore
    }

    // waitWindow says whether the non-modal wait window must appear: it does for SILENT and not
    // for VERYSILENT.
    void silentModesRestoreWithoutWindows_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("waitWindow");
        QTest::newRow("SILENT") << "SILENT" << true;
        QTest::newRow("/SILENT") << "/SILENT" << true;
        QTest::newRow("VERYSILENT") << "VERYSILENT" << false;
        QTest::newRow("-VERYSILENT") << "-VERYSILENT" << false;
    }

    void silentModesRestoreWithoutWindows()
    {
        QFETCH(QString, mode);
        QFETCH(bool, waitWindow);
        const SampleBackup backup(QStringLiteral("silent"));
        const DbFixture target(QStringLiteral("silent-target"));
        addOldUser(target);
        // The driver is given no answers, so any modal window at all fails VERIFY_DRIVER.
        ModalDriver driver;
        const WaitWindowWatch watch;
        QCOMPARE(runPelrin({backup.path, target.path(), "", testsupport::sysdbaPassword(), mode}), kExitDone);
        VERIFY_DRIVER(driver);
        QVERIFY(driver.seen().isEmpty());
        QCOMPARE(watch.seen(), waitWindow);
        // Whatever showed is hidden again once the program returns.
        QVERIFY(!frmDAWait || !frmDAWait->isVisible());
        QCOMPARE(userCount(target), backup.rows);
        QCOMPARE(commonSurname(target), kCzechSurname);
    }

    // A backup path that does not exist, in SILENT mode: the wait window shows, then a single
    // warning box.
    void missingBackupFileWarnsAndEndsWithOne()
    {
        const DbFixture target(QStringLiteral("missing-target"));
        addOldUser(target);
        ModalDriver driver;
        driver.thenKeys({kReturn});
        const WaitWindowWatch watch;
        // No such file is created in the server's folder.
        const QString missing = testsupport::firebirdDir() + QStringLiteral("/none.gbk");
        QCOMPARE(runPelrin({missing, target.path(), "", testsupport::sysdbaPassword(), "SILENT"}), kExitFailed);
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen().size(), 1);
        QCOMPARE(driver.seen()[0].title, QStringLiteral("Upozornění"));
        const QString text = withoutCr(driver.seen()[0].text);
        QVERIFY2(text.startsWith(QStringLiteral("Chyba při obnově databáze ze zálohy!\n\n")), qPrintable(text));
        // The box names the missing file.
        QVERIFY2(text.contains(QLatin1String("none.gbk")), qPrintable(text));
        QVERIFY(watch.seen());
        // watch.seen() being true means frmDAWait was set, so dereferencing it here is covered by
        // the check above.
        QVERIFY(!frmDAWait->isVisible());
    }

    void wrongPasswordShowsTheConnectionDialogInEveryMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("interactive") << "";
        QTest::newRow("SILENT") << "SILENT";
        QTest::newRow("VERYSILENT") << "VERYSILENT";
    }

    // A wrong password opens the TfrmIBServer dialog even in VERYSILENT. Escape cancels it and
    // Return acknowledges the warning box that follows.
    void wrongPasswordShowsTheConnectionDialogInEveryMode()
    {
        QFETCH(QString, mode);
        const SampleBackup backup(QStringLiteral("password"));
        const DbFixture target(QStringLiteral("password-target"));
        addOldUser(target);
        ModalDriver driver;
        driver.thenKeys({kEscape}).thenKeys({kReturn});
        const WaitWindowWatch watch;
        QCOMPARE(runPelrin({backup.path, target.path(), "", "spatne", mode}), kExitFailed);
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen().size(), 2);
        QCOMPARE(driver.seen()[0].className, QStringLiteral("TfrmIBServer"));
        QCOMPARE(driver.seen()[1].title, QStringLiteral("Upozornění"));
        const QString text = withoutCr(driver.seen()[1].text);
        QVERIFY2(text.startsWith(QStringLiteral("Chyba připojení k databázi!\n\n")), qPrintable(text));
        // No wait window shows, because the restore never started.
        QVERIFY(!watch.seen());
        QCOMPARE(commonSurname(target), kOldSurname);
    }

    void passwordCorrectedInTheConnectionDialogIsTheOneRestoredWith()
    {
        const SampleBackup backup(QStringLiteral("corrected"));
        const DbFixture target(QStringLiteral("corrected-target"));
        addOldUser(target);
        ModalDriver driver;
        // Answers the dialog by focusing the password field, selecting all of it with Ctrl+A,
        // typing the right password over it and pressing Return for OK.
        driver.then([](QWidget *dialog) {
            // The cast relies on the first modal window being the TfrmIBServer dialog, which the
            // className check below confirms.
            auto *password = qobject_cast<TfrmIBServer *>(dialog)->edtPassword;
            password->setFocus();
            QTest::keyClick(password, Qt::Key_A, Qt::ControlModifier);
            testsupport::typeText(password, testsupport::sysdbaPassword());
            testsupport::pressKey(dialog, kReturn);
        });
        const int exitCode = runPelrin({backup.path, target.path(), "", "spatne", "VERYSILENT"});
        VERIFY_DRIVER(driver);
        // Exit code kExitDone: the restore used the corrected password, not the one given on the
        // command line.
        QCOMPARE(exitCode, kExitDone);
        QCOMPARE(driver.seen().size(), 1);
        QCOMPARE(driver.seen()[0].className, QStringLiteral("TfrmIBServer"));
        QCOMPARE(userCount(target), backup.rows);
        QCOMPARE(commonSurname(target), kCzechSurname);
    }

    // Each kind of bad backup is tried in VERYSILENT and in interactive mode, with the text the
    // warning must contain.
    void badBackupKeepsTheOldDatabase_data()
    {
        QTest::addColumn<BadBackup>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reason");
        const QString incomplete = QStringLiteral("Soubor se zálohou databáze je neúplný, obnova nebyla dokončena.");
        for (const char *mode : {"VERYSILENT", ""}) {
            // An empty mode word gives the row name "interactive".
            const QByteArray name = *mode ? QByteArray(mode) : QByteArrayLiteral("interactive");
            QTest::newRow(name + ", random bytes")
                << BadBackup::RandomBytes << mode << QStringLiteral("expected backup description record");
            QTest::newRow(name + ", truncated") << BadBackup::Truncated << mode << incomplete;
            // What the server reads in place of a record varies with the bytes.
            QTest::newRow(name + ", corrupted in the middle") << BadBackup::CorruptedInTheMiddle << mode << QString();
        }
    }

    void badBackupKeepsTheOldDatabase()
    {
        QFETCH(BadBackup, kind);
        QFETCH(QString, mode);
        QFETCH(QString, reason);
        const bool interactive = mode.isEmpty();
        const SampleBackup backup(QStringLiteral("good"), 2000);
        const QString bad = backup.path + QStringLiteral(".bad.gbk");
        writeBadBackup(kind, backup.path, bad);
        const DbFixture target(QStringLiteral("kept"));
        addSampleUsers(target, 7, kOldCzechSurname);
        // Each modal window is answered by Return: "Obnovit" in the restore
        // window, OK in a box.
        struct Run {
            int exitCode;
            QList<testsupport::ModalRecord> seen;
            QString failures;
        };
        // Each call gets its own driver with `modals` Returns queued. QVERIFY returns void on
        // failure, which this lambda returning Run cannot do, so the driver's report is carried
        // out in run.failures.
        const auto runAnswering = [&](const QString &backupFile, int modals) {
            ModalDriver driver;
            for (int i = 0; i < modals; ++i)
                driver.thenKeys({kReturn});
            Run run;
            run.exitCode = runPelrin({backupFile, target.path(), QString(), testsupport::sysdbaPassword(), mode});
            if (!driver.waitDone())
                run.failures = driver.report();
            run.seen = driver.seen();
            return run;
        };

        // Interactive mode first shows the restore window and then the warning; VERYSILENT shows
        // only the warning.
        const Run failed = runAnswering(bad, interactive ? 2 : 1);
        QVERIFY2(failed.failures.isEmpty(), qPrintable(failed.failures));
        QCOMPARE(failed.exitCode, kExitFailed);
        QCOMPARE(failed.seen.last().title, QStringLiteral("Upozornění"));
        const QString text = withoutCr(failed.seen.last().text);
        // An empty reason (a corrupted middle) is contained in every text, so only the prefix and
        // the ending are checked for it.
        QVERIFY2(text.startsWith(kRestoreFailed) && text.contains(reason), qPrintable(text));
        // The box ends by saying the original database was left unchanged.
        QVERIFY2(text.endsWith(QStringLiteral("\n\nPůvodní databáze zůstala beze změny.")), qPrintable(text));
        QCOMPARE(userCount(target), 7);
        QCOMPARE(commonSurname(target), kOldCzechSurname);
        // The failed restore left no file beside the target.
        QCOMPARE(filesBeside(target.path()), QStringList());

        // A good backup afterwards replaces it.
        const Run done = runAnswering(backup.path, interactive ? 2 : 0);
        // The good run needs two answers interactively (restore window, success box) and none in
        // VERYSILENT.
        QVERIFY2(done.failures.isEmpty(), qPrintable(done.failures));
        QCOMPARE(done.exitCode, kExitDone);
        if (interactive)
            QCOMPARE(done.seen.last().text, QStringLiteral("Obnova databáze ze zálohy byla úspěšně dokončena."));
        QCOMPARE(userCount(target), backup.rows);
        QCOMPARE(commonSurname(target), kCzechSurname);
        QCOMPARE(filesBeside(target.path()), QStringList());
    }

    // The program's own request: the page size of the backup, an index that
    // needs it active; an index that no page size activates keeps the old
    // database.
    void indexesOfTheBackup_data()
    {
        QTest::addColumn<TableIndex>("index");
        QTest::addColumn<bool>("restored");
        QTest::newRow("wide, 16384-byte pages: restored with them") << TableIndex::Wide << true;
        QTest::newRow("left inactive: the old database kept") << TableIndex::UniqueOverAChangedFunction << false;
    }

    void indexesOfTheBackup()
    {
        QFETCH(TableIndex, index);
        QFETCH(bool, restored);
        // The backup's source uses 16384-byte pages and holds table T with the row's index.
        const PagedBackup backup(QStringLiteral("indexes"), 16384, index);
        const DbFixture target(QStringLiteral("indexes-target"));
        addOldUser(target);
        ModalDriver driver;
        // Only the failing row expects a modal window: the one warning box.
        if (!restored)
            driver.thenKeys({kReturn});
        const int exitCode =
            runPelrin({backup.path, target.path(), QString(), testsupport::sysdbaPassword(), "VERYSILENT"});
        VERIFY_DRIVER(driver);
        QCOMPARE(exitCode, restored ? kExitDone : kExitFailed);
        QCOMPARE(filesBeside(target.path()), QStringList());
        if (restored) {
            // The restored database takes the backup's page size of 16384, which the wide index
            // needs.
            QCOMPARE(pageSizeOf(target.databaseName()), 16384);
            // No user index was left inactive.
            QCOMPARE(inactiveIndexes(target.databaseName()), QString());
            QCOMPARE(commonSurname(target), kCzechSurname);
        } else {
            const QString text = withoutCr(driver.seen()[0].text);
            // The failure names the index the server could not commit, and the box ends with the
            // original database left unchanged.
            QVERIFY2(text.contains(QStringLiteral("gbak:cannot commit index T_F")) &&
                         text.endsWith(QStringLiteral("\n\nPůvodní databáze zůstala beze změny.")),
                     qPrintable(text));
            QCOMPARE(commonSurname(target), kOldSurname);
        }
    }

    // A server named with its port, or by another name of this computer: the
    // restore goes into a new file beside the target, so a bad backup keeps
    // the old database; a good one replaces it.
    void serverWithAPortRestoresBesideTheTarget_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<BadBackup>("kind");
        QTest::addColumn<QString>("reason");
        // A word of the message for a truncated backup, enough to recognise it.
        const QString incomplete = QStringLiteral("neúplný");
        const QString foreign = QStringLiteral("expected backup description record");
        // serverWithPort with no host names localhost with the server's port.
        QTest::newRow("localhost") << testsupport::serverWithPort() << BadBackup::Truncated << incomplete;
        QTest::newRow("loopback address")
            << testsupport::serverWithPort(QStringLiteral("127.0.0.1")) << BadBackup::Truncated << incomplete;
        // 127.1 is the short form of 127.0.0.1.
        QTest::newRow("127.1") << testsupport::serverWithPort(QStringLiteral("127.1")) << BadBackup::RandomBytes
                               << foreign;
        QTest::newRow("127.0.0.1 as one number")
            << testsupport::serverWithPort(QStringLiteral("2130706433")) << BadBackup::RandomBytes << foreign;
    }

    void serverWithAPortRestoresBesideTheTarget()
    {
        QFETCH(QString, server);
        QFETCH(BadBackup, kind);
        QFETCH(QString, reason);
        const SampleBackup backup(QStringLiteral("port"), 2000);
        const QString bad = backup.path + QStringLiteral(".bad.gbk");
        writeBadBackup(kind, backup.path, bad);
        const DbFixture target(QStringLiteral("port-target"));
        addSampleUsers(target, 7, kOldCzechSurname);
        {
            ModalDriver driver;
            driver.thenKeys({kReturn});
            // The bad backup comes first; Return acknowledges its warning.
            QCOMPARE(runPelrin({bad, target.path(), server, testsupport::sysdbaPassword(), "VERYSILENT"}), kExitFailed);
            VERIFY_DRIVER(driver);
            QVERIFY2(driver.seen()[0].text.contains(reason), qPrintable(driver.seen()[0].text));
        }
        // Even when reached through a port, the target file itself is still there.
        QVERIFY(QFileInfo::exists(target.path()));
        QCOMPARE(userCount(target), 7);
        QCOMPARE(commonSurname(target), kOldCzechSurname);

        // The good backup through the same server name then replaces the target, and nothing is
        // left beside it.
        QCOMPARE(runPelrin({backup.path, target.path(), server, testsupport::sysdbaPassword(), "VERYSILENT"}),
                 kExitDone);
        QCOMPARE(userCount(target), backup.rows);
        QCOMPARE(commonSurname(target), kCzechSurname);
        QCOMPARE(filesBeside(target.path()), QStringList());
    }

    // LINGER keeps a database open in its server after its last connection,
    // Pelrin's own connection test included: that alone is no use.
    void lingeringDatabaseIsReplacedUnlessAttached_data()
    {
        // attached says whether the test holds its own connection to the lingering database during
        // the restore.
        QTest::addColumn<bool>("attached");
        QTest::newRow("lingering") << false;
        QTest::newRow("lingering and attached") << true;
    }

    void lingeringDatabaseIsReplacedUnlessAttached()
    {
        QFETCH(bool, attached);
        const SampleBackup backup(QStringLiteral("linger"), 50);
        const DbFixture target(QStringLiteral("linger-target"));
        addSampleUsers(target, 7, kOldCzechSurname);
        // LINGER of 60 s: the server keeps the database open for a minute after its last
        // connection ends.
        target.execute(QStringLiteral("alter database set linger to 60"));
        // A connection of the test's own only in the attached row; otherwise a null holder.
        const auto holder = attached ? target.openConnection() : nullptr;
        ModalDriver driver;
        // Only the attached row expects a modal window: the warning box.
        if (attached)
            driver.thenKeys({kReturn});
        const int exitCode = runPelrin({backup.path, target.path(), "", testsupport::sysdbaPassword(), "VERYSILENT"});
        VERIFY_DRIVER(driver);
        QCOMPARE(filesBeside(target.path()), QStringList());
        if (attached) {
            QCOMPARE(exitCode, kExitFailed);
            // The server's message says the database may be in use.
            QVERIFY2(driver.seen()[0].text.contains(QStringLiteral("might be in use")),
                     qPrintable(driver.seen()[0].text));
            // The test's connection survived the failed restore.
            QVERIFY(holder->connected());
            QCOMPARE(commonSurname(target), kOldCzechSurname);
        } else {
            QCOMPARE(exitCode, kExitDone);
            QCOMPARE(userCount(target), backup.rows);
            QCOMPARE(commonSurname(target), kCzechSurname);
        }
    }

    // A name of 250 bytes: the new file beside it still fits the folder.
    void longTargetNameRestores()
    {
        const SampleBackup backup(QStringLiteral("long"), 20);
        // "dlouhé-" is 8 bytes in UTF-8, 119 × 'ž' is 238, and ".fdb" is 4, which makes 250.
        const QString name = QStringLiteral("dlouhé-") + QString(119, u'ž') + QStringLiteral(".fdb");
        QCOMPARE(QFile::encodeName(name).size(), 250);
        // A folder per test process, so concurrent runs do not share it.
        const QString folder = testsupport::firebirdDir() + QStringLiteral("/db/long-") +
                               QString::number(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(folder));
        const DbFixture target = DbFixture::atPath(folder + QLatin1Char('/') + name);
        addSampleUsers(target, 7, kOldCzechSurname);
        QCOMPARE(runPelrin({backup.path, target.path(), "", testsupport::sysdbaPassword(), "VERYSILENT"}), kExitDone);
        QCOMPARE(userCount(target), backup.rows);
        QCOMPARE(commonSurname(target), kCzechSurname);
        // Only the target itself remains in the folder: no leftover new file.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{name});
    }

    // Pelrin killed mid-restore: the server finishes the restore into the
    // new file, which stays. The next restore of the target removes it, and
    // leaves a file of another name alone.
    void leftoverOfAKilledRestoreIsRemovedByTheNextRestore()
    {
        // Large enough that the restore is still running when the new file
        // has just appeared.
        const SampleBackup backup(QStringLiteral("killed"), 100000);
        const DbFixture target(QStringLiteral("killed-target"));
        addSampleUsers(target, 7, kOldCzechSurname);
        // Its name starts with the target's name, so filesBeside lists it, but it is no restore
        // leftover.
        const QString other = target.path() + QStringLiteral(".obnova-kopie");
        testsupport::writeBytes(other, "kept");

        QProcess pelrin;
        startPelrin(pelrin, {backup.path, target.path(), QString(), testsupport::sysdbaPassword(), "VERYSILENT"});
        // Two files beside the target: the other file plus the restore's new file, which means the
        // restore has begun writing.
        QTRY_COMPARE_WITH_TIMEOUT(filesBeside(target.path()).size(), 2, 60000);
        // QProcess::kill sends SIGKILL on Unix, so the program gets no chance to remove the new
        // file.
        pelrin.kill();
        QVERIFY(pelrin.waitForFinished(10000));
        QCOMPARE(pelrin.exitStatus(), QProcess::CrashExit);
        QStringList left = filesBeside(target.path());
        left.removeAll(QFileInfo(other).fileName());
        // After leaving out the other file, exactly one leftover remains.
        QCOMPARE(left.size(), 1);
        const QString leftover = QFileInfo(target.path()).dir().filePath(left[0]);
        // The server lets the new file go once its restore has ended.
        QTRY_VERIFY_WITH_TIMEOUT(platform::ExclusiveFileLock(leftover).held(), 120000);
        QCOMPARE(commonSurname(target), kOldCzechSurname);

        QCOMPARE(runPelrin({backup.path, target.path(), "", testsupport::sysdbaPassword(), "VERYSILENT"}), kExitDone);
        QCOMPARE(userCount(target), backup.rows);
        // The next restore removed the leftover and kept the other file, contents included.
        QCOMPARE(filesBeside(target.path()), QStringList{QFileInfo(other).fileName()});
        QCOMPARE(testsupport::readBytes(other), QByteArray("kept"));
    }

    // OK in the connection dialog over settings that still fail: the dialog
    // tells its own attempt, the program its second one, each a fresh open.
    void connectionDialogOkOverAMissingTargetTellsBothAttempts_data()
    {
        // madeMeanwhile says whether the target database is created while the first error box is
        // open.
        QTest::addColumn<bool>("madeMeanwhile");
        QTest::newRow("still missing: two boxes") << false;
        QTest::newRow("made after the first box: restored") << true;
    }

    void connectionDialogOkOverAMissingTargetTellsBothAttempts()
    {
        QFETCH(bool, madeMeanwhile);
        const SampleBackup backup(QStringLiteral("missing"));
        // A database path with no file at it.
        const QString missing = testsupport::newDatabasePath(QStringLiteral("missing-target"));
        // The fixture is created, if at all, inside the box handler and lives until the case ends.
        std::optional<DbFixture> made;
        ModalDriver driver;
        // Return presses OK in the connection dialog. The first error box then gets a handler that
        // may create the database before pressing Return.
        driver.thenKeys({kReturn}).then([&](QWidget *box) {
            if (madeMeanwhile)
                made.emplace(DbFixture::atPath(missing));
            testsupport::pressKey(box, kReturn);
        });
        // Without the database, the second attempt fails too, and its box needs a third answer.
        if (!madeMeanwhile)
            driver.thenKeys({kReturn});
        const int exitCode = runPelrin({backup.path, missing, QString(), testsupport::sysdbaPassword(), "VERYSILENT"});
        VERIFY_DRIVER(driver);

        QCOMPARE(driver.seen()[0].className, QStringLiteral("TfrmIBServer"));
        // Everything after the dialog: the error boxes, one per failed open.
        const QList<testsupport::ModalRecord> boxes = driver.seen().mid(1);
        QCOMPARE(boxes.size(), madeMeanwhile ? 1 : 2);
        for (const testsupport::ModalRecord &box : boxes) {
            const QString text = withoutCr(box.text);
            QVERIFY2(text.startsWith(QStringLiteral("Chyba připojení k databázi!\n\n")) && text.contains(missing),
                     qPrintable(text));
        }
        QCOMPARE(exitCode, madeMeanwhile ? kExitDone : kExitFailed);
        // The program never created the missing file.
        if (madeMeanwhile)
            QCOMPARE(userCount(*made), backup.rows);
        else
            QVERIFY(!QFileInfo::exists(missing));
    }

    void connectionErrorShowsCzechLettersOfThePath()
    {
        const SampleBackup backup(QStringLiteral("path"));
        // Czech letters in the missing path.
        const QString missing = testsupport::firebirdDir() + QStringLiteral("/db/obnova_čř-chybí.fdb");
        ModalDriver driver;
        driver.thenKeys({kEscape}).thenKeys({kReturn});
        QCOMPARE(runPelrin({backup.path, missing, QString(), testsupport::sysdbaPassword(), "VERYSILENT"}),
                 kExitFailed);
        VERIFY_DRIVER(driver);
        const QString text = withoutCr(driver.seen().last().text);
        QVERIFY2(text.startsWith(QStringLiteral("Chyba připojení k databázi!\n\n")), qPrintable(text));
        // The whole path appears, quoted, in the box.
        QVERIFY2(text.contains(QStringLiteral("\"%1\"").arg(missing)), qPrintable(text));
    }

    // Every way the program ends but a restore run to its end (tested above).
    void exitCodeOfTheProcess_data()
    {
        // faulty runs this test binary with kFaultSwitch; the other rows run the built program.
        QTest::addColumn<bool>("faulty");
        QTest::addColumn<QStringList>("args");
        // windows lists the expected titles in order, and keys gives one answer key for each.
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("exitCode");
        // Placeholders for the files each run makes: {backup}, {bad}, {target}, {missing}, {password}.
        const QStringList silent{"{backup}", "{target}", "", "{password}", "VERYSILENT"};
        const QString warning = QStringLiteral("Upozornění");
        // With no arguments, only the usage box shows.
        QTest::newRow("usage box") << false << QStringList{} << QStringList{"Informace"} << QStringList{"Return"}
                                   << kExitUsage;
        // {missing} becomes the target path plus ".none". The connection dialog is escaped, then
        // the warning acknowledged.
        QTest::newRow("connection failure")
            << false << QStringList{"{backup}", "{missing}", "", "{password}", "VERYSILENT"}
            << QStringList{"InterBase Server nastavení", warning} << QStringList{"Escape", "Return"} << kExitFailed;
        QTest::newRow("restore failure") << false << QStringList{"{bad}", "{target}", "", "{password}", "VERYSILENT"}
                                         << QStringList{warning} << QStringList{"Return"} << kExitFailed;
        // Without a mode word, the restore window shows before the warning.
        QTest::newRow("restore failure in the window")
            << false << QStringList{"{bad}", "{target}", "", "{password}"}
            << QStringList{"Obnova dat ze zálohy", warning} << QStringList{"Return", "Return"} << kExitFailed;
        // The fault name goes before the silent arguments, so after kFaultSwitch is prepended,
        // argv matches the layout runPelrinWithFault reads.
        QTest::newRow("disconnect wait failing") << true << QStringList{kStuckConnection} + silent
                                                 << QStringList{warning} << QStringList{"Return"} << kExitFailed;
        // The default error box has the application's name as its caption.
        QTest::newRow("error escaping the restore")
            << true << QStringList{kThrowingRestore} + silent << QStringList{QCoreApplication::applicationName()}
            << QStringList{"Return"} << kExitFailed;
    }

    void exitCodeOfTheProcess()
    {
        QFETCH(bool, faulty);
        QFETCH(QStringList, args);
        QFETCH(QStringList, windows);
        QFETCH(QStringList, keys);
        QFETCH(int, exitCode);
        // The program runs as its own process with real windows on the virtual screen, where
        // ProgramOnScreen answers them by title.
        const VirtualScreen screen;
        QVERIFY2(!screen.display().isEmpty(), "the virtual screen (Xvfb) did not start");
        const SampleBackup backup(QStringLiteral("process"));
        const QString bad = backup.path + QStringLiteral(".bad.gbk");
        writeBadBackup(BadBackup::RandomBytes, backup.path, bad);
        const DbFixture target(QStringLiteral("process-target"));
        addOldUser(target);
        const QMap<QString, QString> files{{"{backup}", backup.path},
                                           {"{bad}", bad},
                                           {"{target}", target.path()},
                                           {"{missing}", target.path() + QStringLiteral(".none")},
                                           {"{password}", testsupport::sysdbaPassword()}};
        // Placeholders become this run's paths and password. files.value(arg, arg) leaves any
        // other argument, such as "" or "VERYSILENT", as it is.
        for (QString &arg : args)
            arg = files.value(arg, arg);
        // windows[i] pairs with keys[i]; every row gives both lists the same length.
        QList<WindowAnswer> answers;
        for (qsizetype i = 0; i < windows.size(); ++i)
            answers << WindowAnswer{windows[i], keys[i]};
        const QString program = faulty ? QCoreApplication::applicationFilePath()
                                       : qEnvironmentVariable("ZELO_BINARY_DIR") + QStringLiteral("/restore/pelrin");
        // The switch is prepended after the substitution, so it never goes through the placeholder
        // map.
        if (faulty)
            args.prepend(QString::fromLatin1(kFaultSwitch));

        const ProgramRun run = ProgramOnScreen(screen).run(program, args, answers);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        // Exactly the expected windows were answered, in order.
        QCOMPARE(run.windowsAnswered, windows);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, exitCode);
        // However the program ended here, the old database and its surroundings stay as they were.
        QCOMPARE(commonSurname(target), kOldSurname);
        QCOMPARE(filesBeside(target.path()), QStringList());
    }
};

// Runs the QtTest cases, or, when argv[1] is kFaultSwitch, runs runPelrinWithFault in their place.
ZELO_TEST_MAIN_WITH_CHILD(TestRestoreMain, kFaultSwitch, runPelrinWithFault)

#include "tst_RestoreMain.moc"
