// The private server script owns only the folders it made: it empties and
// stops nothing in a folder that lacks its marker, signals no process but the
// folder's own server, and a failed start leaves nothing of its own behind. A
// busy port names the way to move it. A port held by a connection is told from
// a server that failed; a server that died, or that the stop had to kill, tells
// how it ended. The folder and SYSDBA's password may hold any character. The
// ports of the scripts keep out of the range the system gives client
// connections.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Name of the file that marks a folder as made by the script. The tests write it by hand to make a
// folder look like one of an earlier start, and check that it is absent after a refusal.
const QString kMarker = QStringLiteral(".fbserver-folder");

// What a run left behind. `exitCode` stays -1 when the program did not finish in time or crashed,
// so it never matches the 0, 1 or 2 the tests compare with.
struct ScriptRun {
    int exitCode = -1;
    QString errors;
};

// Runs a program to its end and keeps its exit code and standard error. Standard output is
// dropped, since the tests match only the script's messages.
ScriptRun runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // A program that cannot be started makes `waitForFinished` return false, which gives the
    // default `ScriptRun`.
    process.start(program, arguments);
    // A start waits up to 90 s for a server that retries its port.
    if (!process.waitForFinished(150000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // The exit code is read only after a normal exit; a run killed by a signal was already turned
    // into -1 above.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Runs the script with the given settings in its environment, FB_PORT_SETTING
// only where given.
ScriptRun runScript(const QStringList &arguments, const QHash<QString, QString> &settings = {})
{
    // Starts from the test's own environment, so PATH and the Firebird tools stay as the caller
    // has them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited FB_PORT_SETTING would change which setting the busy-port message names. The row
    // with no setting relies on it being absent.
    environment.remove(QStringLiteral("FB_PORT_SETTING"));
    for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting)
        environment.insert(setting.key(), setting.value());
    // The script is found under ZELO_SOURCE_DIR. If that variable is unset, the path becomes
    // "/scripts/fbserver.sh" and the run fails.
    return runProgram(qEnvironmentVariable("ZELO_SOURCE_DIR") + QStringLiteral("/scripts/fbserver.sh"), arguments,
                      environment);
}

// Whether SYSDBA logs in with the password to the services manager of the
// server in the folder.
bool sysdbaLogsIn(const QString &folder, const QString &password)
{
    // The services manager is reached through fbsvcmgr with the test's environment plus FIREBIRD.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // FIREBIRD names the Firebird root directory, so fbsvcmgr takes its settings from the server
    // folder rather than from the system install.
    environment.insert(QStringLiteral("FIREBIRD"), folder);
    const ScriptRun run =
        runProgram(QStringLiteral("fbsvcmgr"),
                   {QStringLiteral("localhost:service_mgr"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                    QStringLiteral("-password"), password, QStringLiteral("-info_server_version")},
                   environment);
    // Only exit code 0 counts as a login. A timeout gives -1, which is read as a refused login.
    return run.exitCode == 0;
}

// Sources the scripts' port settings with the given base.
ScriptRun sourcePorts(int base)
{
    // The base is passed through the environment, as the scripts read it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELO_PORT_BASE"), QString::number(base));
    // In `bash -c 'source "$1"' ports <path>`, "ports" becomes `$0` and the path `$1`. The quoted
    // `"$1"` keeps a path with spaces whole. Bash's exit code is the sourced file's, so a refusal
    // shows as 2.
    return runProgram(QStringLiteral("bash"),
                      {QStringLiteral("-c"), QStringLiteral("source \"$1\""), QStringLiteral("ports"),
                       qEnvironmentVariable("ZELO_SOURCE_DIR") + QStringLiteral("/scripts/ports.sh")},
                      environment);
}

// The lowest and the highest port the system gives client connections.
QPair<int, int> clientPortRange()
{
    // The file holds two numbers separated by whitespace, such as "32768\t60999\n".
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    // An unreadable file gives {0, 0}, which the range test rejects with `low > 0`.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // `simplified()` turns the tab and the trailing newline into single spaces, or drops them.
    // "32768\t60999\n" becomes "32768 60999", which splits into two parts.
    const QList<QByteArray> ends = file.readAll().simplified().split(' ');
    // `value()` gives an empty array for a missing part, and `toInt` turns that into 0.
    return {ends.value(0).toInt(), ends.value(1).toInt()};
}

// A port that nothing listens on now.
quint16 freePort()
{
    // Listening on port 0 lets the system pick a free port. The probe closes the port when it goes
    // out of scope, so the script can then bind it.
    QTcpServer probe;
    // Gives 0 when listening fails.
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when every byte was written. An empty buffer writes 0 of 0 bytes and counts as
    // success, which makes an empty marker file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file and an empty one both give an empty array. `serverPid` turns either into 0.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True while the process runs; false once it has ended, also when it is a
// child not yet reaped.
bool runningNotEnded(qint64 pid)
{
    // The stat line reads "pid (name) state ...".
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The process name may itself hold ')' or spaces, so the last ')' ends it.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    // The state letter sits two places after ')'. In "1234 (sleep) S ...", ')' is at 11 and 'S' at
    // 13. A missing file, a short line or 'Z' for an unreaped zombie gives false.
    return nameEnd >= 0 && stat.size() > nameEnd + 2 && stat[nameEnd + 2] != 'Z';
}

} // namespace

// The highest port of a base: the sanitizer build's highest test port.
constexpr int kHighestPortOffset = 1 + HIGHEST_TEST_PORT_OFFSET;

// Each slot drives the script as a separate process and reads what it leaves in folders under
// `dir_`. One temporary directory serves the whole run, so each test uses its own folder name,
// often built from its data tag.
class TestFbServerScript : public QObject {
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir dir_;
    QString path(const QString &name) const { return dir_.filePath(name); }

    // Starts a server in a new folder of that name on a free port; empty on failure.
    QString startServer(const QString &name, const QHash<QString, QString> &settings = {})
    {
        // The folder is not made here; the start makes it.
        const QString target = path(name);
        // If no port was free, 0 is still passed. The script refuses 0 with exit 2, so the check
        // below fails.
        const quint16 port = freePort();
        const ScriptRun started = runScript({QStringLiteral("start"), target, QString::number(port)}, settings);
        // On failure the script's messages go to the test log, so the failing test shows why the
        // start failed.
        if (port == 0 || started.exitCode != 0) {
            qWarning("%s", qPrintable(started.errors));
            return {};
        }
        return target;
    }

    static qint64 serverPid(const QString &folder)
    {
        // `trimmed` drops the newline after the number. A missing or unreadable file gives 0,
        // which callers reject with `> 0`.
        return readFile(folder + QStringLiteral("/server.pid")).trimmed().toLongLong();
    }

private slots:
    void startLeavesAFolderItDidNotMakeAlone_data()
    {
        QTest::addColumn<bool>("plainFile");
        QTest::newRow("folder with a file of someone else's") << false;
        QTest::newRow("a file in place of the folder") << true;
    }
    void startLeavesAFolderItDidNotMakeAlone()
    {
        QFETCH(bool, plainFile);
        // The data tag becomes the folder name, with its spaces and apostrophe.
        const QString target = path(QString::fromLatin1(QTest::currentDataTag()));
        // With `plainFile`, the target is itself the file to keep. Otherwise a file of someone
        // else's sits inside the folder.
        const QString kept = plainFile ? target : target + QStringLiteral("/keep.txt");
        if (!plainFile)
            QVERIFY(QDir().mkpath(target));
        QVERIFY(writeFile(kept, "mine"));

        // Port 1 passes the number check, so the refusal can only come from the folder.
        const ScriptRun run = runScript({QStringLiteral("start"), target, QStringLiteral("1")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(QStringLiteral("is not a server folder made by this script")),
                 qPrintable(run.errors));
        // Both the content of the foreign file and the absence of a marker are checked.
        QCOMPARE(readFile(kept), QByteArray("mine"));
        QVERIFY(!QFile::exists(target + QLatin1Char('/') + kMarker));
    }

    void stopLeavesAProcessNamedInAForeignFolderAlone()
    {
        // A live process whose id the pid file names in a folder with no marker.
        QProcess bystander;
        bystander.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(bystander.waitForStarted());
        const QString target = path(QStringLiteral("pidfile"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(writeFile(target + QStringLiteral("/server.pid"), QByteArray::number(bystander.processId())));

        // Stop exits 0 on such a folder, signals nothing and removes nothing.
        QCOMPARE(runScript({QStringLiteral("stop"), target}).exitCode, 0);
        // Read from /proc, so a process that ended and became a zombie counts as ended.
        QVERIFY(runningNotEnded(bystander.processId()));
        QVERIFY(QFile::exists(target + QStringLiteral("/server.pid")));
        // Killed and reaped here, since the stop was meant to leave it running.
        bystander.kill();
        bystander.waitForFinished();
    }

    // The folder's server ended on its own long ago, and its process id now
    // names another process.
    void stopSignalsOnlyTheFoldersOwnServer_data()
    {
        QTest::addColumn<bool>("anotherServer");
        QTest::newRow("a process of another program") << false;
        QTest::newRow("the server of another folder") << true;
    }
    void stopSignalsOnlyTheFoldersOwnServer()
    {
        QFETCH(bool, anotherServer);
        QProcess bystander;
        // The process id a folder's old server left behind, now used by another process.
        qint64 pid = 0;
        QString otherFolder;
        if (anotherServer) {
            otherFolder = startServer(QStringLiteral("other-") + QString::fromLatin1(QTest::currentDataTag()));
            QVERIFY(!otherFolder.isEmpty());
            // The other folder's server must keep running through this folder's stop.
            pid = serverPid(otherFolder);
        } else {
            bystander.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            QVERIFY(bystander.waitForStarted());
            pid = bystander.processId();
        }
        QVERIFY(pid > 0);
        const QString target = path(QStringLiteral("ended-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(target));
        // The folder is faked as the script would leave it after its server ended on its own:
        // marker, pid file and the ending record.
        QVERIFY(writeFile(target + QLatin1Char('/') + kMarker, ""));
        QVERIFY(writeFile(target + QStringLiteral("/server.pid"), QByteArray::number(pid)));
        // The ending record's text is what the stop must repeat in its message.
        QVERIFY(writeFile(target + QStringLiteral("/server.ended"), "exit status 0\n"));

        const ScriptRun stopped = runScript({QStringLiteral("stop"), target});
        // Read before cleanup, because the cleanup below ends the process.
        const bool stillRunning = runningNotEnded(pid);
        // Cleanup comes before the checks, since a failing check returns at once and would leave
        // the other server or the sleeper running.
        if (anotherServer)
            runScript({QStringLiteral("stop"), otherFolder});
        bystander.kill();
        bystander.waitForFinished();
        QVERIFY(stillRunning);
        QCOMPARE(stopped.exitCode, 1);
        QVERIFY2(stopped.errors.contains(QStringLiteral("died before it was stopped (exit status 0)")),
                 qPrintable(stopped.errors));
    }

    void busyPortNamesTheWayToMoveIt_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("named");
        // Matched as a substring of the script's message. An empty setting leaves FB_PORT_SETTING
        // unset.
        QTest::newRow("the script called with its port") << QString() << "choose another as PORT of 'fbserver.sh start";
        QTest::newRow("a build of one's own") << "FB_TEST_PORT"
                                              << "choose another with FB_TEST_PORT";
        QTest::newRow("the scripts") << "ZELO_PORT_BASE"
                                     << "choose another with ZELO_PORT_BASE";
    }
    void busyPortNamesTheWayToMoveIt()
    {
        QFETCH(QString, setting);
        QFETCH(QString, named);
        QTcpServer busy;
        QVERIFY(busy.listen(QHostAddress::LocalHost));
        const QString port = QString::number(busy.serverPort());

        QHash<QString, QString> settings;
        if (!setting.isEmpty())
            settings.insert(QStringLiteral("FB_PORT_SETTING"), setting);
        const ScriptRun run =
            runScript({QStringLiteral("start"), path(QStringLiteral("busy-") + port), port}, settings);
        QCOMPARE(run.exitCode, 1);
        // The message must name both the port and the address.
        QVERIFY2(run.errors.contains(QStringLiteral("port %1 on 127.0.0.1 is already in use").arg(port)),
                 qPrintable(run.errors));
        QVERIFY2(run.errors.contains(named), qPrintable(run.errors));
    }

    void failedStartLeavesNothingOfItsOwn_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("earlierStart");
        QTest::newRow("a new folder") << false << false;
        QTest::newRow("an empty folder given") << true << false;
        QTest::newRow("the folder of an earlier start") << true << true;
    }
    // A busy port makes each start fail with exit 1. A folder the script made, new or marked from
    // an earlier start, is removed whole. An empty folder the caller gave is kept, but emptied of
    // what the start added.
    void failedStartLeavesNothingOfItsOwn()
    {
        QFETCH(bool, folderExists);
        QFETCH(bool, earlierStart);
        QTcpServer busy;
        QVERIFY(busy.listen(QHostAddress::LocalHost));
        const QString target = path(QStringLiteral("failed-") + QString::fromLatin1(QTest::currentDataTag()));
        if (folderExists)
            QVERIFY(QDir().mkpath(target));
        if (earlierStart) {
            QVERIFY(writeFile(target + QLatin1Char('/') + kMarker, ""));
            QVERIFY(writeFile(target + QStringLiteral("/left-over.fdb"), "old"));
        }

        QCOMPARE(runScript({QStringLiteral("start"), target, QString::number(busy.serverPort())}).exitCode, 1);
        if (folderExists && !earlierStart)
            QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        else
            QVERIFY(!QFileInfo::exists(target));
    }

    void portBaseIsKeptOutOfTheClientPortRange_data()
    {
        QTest::addColumn<bool>("belowTheRange");
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("refused");
        // Below the range the base is shifted from the one whose highest port
        // is the range's first.
        QTest::newRow("highest port just below the range") << true << -1 << false;
        // Below the range, `base = low - kHighestPortOffset + shift`. With an offset of 100 and a
        // low of 32768, shift 0 gives base 32668, whose highest port 32768 falls in the range.
        // Shift -1 gives 32667, whose highest port 32767 lies below it.
        QTest::newRow("highest port the range's first") << true << 0 << true;
        // Above the range, `base = high + shift`. Base `high` itself is refused, and `high + 1` is
        // accepted.
        QTest::newRow("base the range's last") << false << 0 << true;
        QTest::newRow("base just above the range") << false << 1 << false;
    }
    void portBaseIsKeptOutOfTheClientPortRange()
    {
        QFETCH(bool, belowTheRange);
        QFETCH(int, shift);
        QFETCH(bool, refused);
        const auto [low, high] = clientPortRange();
        QVERIFY(low > 0 && high >= low);
        const int base = (belowTheRange ? low - kHighestPortOffset : high) + shift;
        // A base under 1024, or one whose highest port passes 65535, cannot be built on this
        // system, so the row cannot tell the range rule apart.
        if (base < 1024 || base > 65535 - kHighestPortOffset)
            QSKIP("this system's range leaves no such base");

        const ScriptRun run = sourcePorts(base);
        // A refusal exits 2, as a bad port does; an accepted base sources with exit 0.
        QCOMPARE(run.exitCode, refused ? 2 : 0);
        QCOMPARE(run.errors.contains(QStringLiteral("inside the range the system gives client connections")), refused);
    }

    void portHeldByAConnectionIsToldFromAFailedServer()
    {
        const quint16 port = freePort();
        QVERIFY(port != 0);
        // A client's connection whose own end is the port, as the system may
        // give one from its range; without SO_REUSEADDR, as clients have it.
        QTcpServer peer;
        // Only a peer to connect to; its own port plays no part.
        QVERIFY(peer.listen(QHostAddress::LocalHost));
        QTcpSocket holder;
        // `DontShareAddress` binds the port the way a client's socket has it, so the port is taken
        // by a connection and nothing listens on it.
        QVERIFY(holder.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress));
        holder.connectToHost(QHostAddress::LocalHost, peer.serverPort());
        // The connection must be established before the start, so the script sees it in state
        // ESTAB.
        QVERIFY(holder.waitForConnected());

        const QString target = path(QStringLiteral("held"));
        const ScriptRun run = runScript({QStringLiteral("start"), target, QString::number(port)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(QStringLiteral("port %1 on 127.0.0.1 is held by a connection").arg(port)),
                 qPrintable(run.errors));
        QVERIFY2(run.errors.contains(QStringLiteral("ESTAB")), qPrintable(run.errors));
        // A held port must not be reported as a failed server, and the new folder must be gone.
        QVERIFY(!run.errors.contains(QStringLiteral("the server failed to start")));
        QVERIFY(!QFileInfo::exists(target));
    }

    void stopOfAServerThatDiedTellsHowItEnded()
    {
        const QString target = startServer(QStringLiteral("dies"));
        QVERIFY(!target.isEmpty());
        const pid_t server = pid_t(serverPid(target));
        QVERIFY(server > 0);
        // SIGBUS ends the server without the script's stop. The test then waits up to 30 s for
        // server.ended to appear.
        QCOMPARE(::kill(server, SIGBUS), 0);
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(target + QStringLiteral("/server.ended")); }, 30000));

        const ScriptRun stopped = runScript({QStringLiteral("stop"), target});
        QCOMPARE(stopped.exitCode, 1);
        // SIGBUS is signal 7 on Linux, and the message gives both its number and its name.
        QVERIFY2(stopped.errors.contains(QStringLiteral("died before it was stopped (signal 7, SIGBUS)")),
                 qPrintable(stopped.errors));
        // Stopped once, the folder's server is no one's to report again.
        QCOMPARE(runScript({QStringLiteral("stop"), target}).exitCode, 0);
    }

    // A server that does not end on SIGTERM (now and then one does not) is
    // killed, and written down as killed.
    void stopEndsTheServer_data()
    {
        QTest::addColumn<bool>("hangs");
        QTest::newRow("a server that ends") << false;
        QTest::newRow("a server that hangs") << true;
    }
    // SIGSTOP keeps the server from handling SIGTERM. FB_STOP_SECONDS=1 shortens the wait before
    // the stop kills it, and SIGKILL ends even a stopped process.
    void stopEndsTheServer()
    {
        QFETCH(bool, hangs);
        const QString target = startServer(QStringLiteral("stops-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(!target.isEmpty());
        const qint64 server = serverPid(target);
        QVERIFY(server > 0);
        QHash<QString, QString> settings;
        if (hangs) {
            QCOMPARE(::kill(pid_t(server), SIGSTOP), 0);
            settings.insert(QStringLiteral("FB_STOP_SECONDS"), QStringLiteral("1"));
        }

        const ScriptRun stopped = runScript({QStringLiteral("stop"), target}, settings);
        QVERIFY2(stopped.exitCode == 0, qPrintable(stopped.errors));
        // The server must be gone after the stop exits 0, in both rows.
        QVERIFY(!runningNotEnded(server));
        if (hangs) {
            const QString ended = QString::fromUtf8(readFile(target + QStringLiteral("/server.ended")));
            // The ending record holds the signal on its first line and the note that the stop
            // killed it on the next.
            QVERIFY2(ended.startsWith(QStringLiteral("signal 9, SIGKILL\nkilled by the stop")), qPrintable(ended));
            QVERIFY2(stopped.errors.contains(QStringLiteral("it was killed")), qPrintable(stopped.errors));
        }
    }

    // SYSDBA is set up through SQL: the folder and the password are quoted.
    void sysdbaLogsInWithAnyFolderAndPassword_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("password");
        QTest::newRow("a folder with an apostrophe") << "o'folder"
                                                     << "vuvuzarid";
        // A doubled apostrophe must stay two characters and not be read as one escaped quote.
        QTest::newRow("a password with an apostrophe") << "plain"
                                                       << "pa'ss''word";
    }
    void sysdbaLogsInWithAnyFolderAndPassword()
    {
        QFETCH(QString, folder);
        QFETCH(QString, password);
        // The password reaches the script through FB_TEST_PASSWORD.
        const QString target = startServer(folder, {{QStringLiteral("FB_TEST_PASSWORD"), password}});
        QVERIFY(!target.isEmpty());
        const bool loggedIn = sysdbaLogsIn(target, password);
        // A wrong password must fail, so a login that accepts anything does not pass.
        const bool wrongLoggedIn = sysdbaLogsIn(target, password + QLatin1Char('x'));
        // Stopped before the checks, so a failure leaves no server running.
        QCOMPARE(runScript({QStringLiteral("stop"), target}).exitCode, 0);
        QVERIFY(loggedIn);
        QVERIFY(!wrongLoggedIn);
        // The saved password must equal the given one exactly, with no trailing newline.
        QCOMPARE(QString::fromUtf8(readFile(target + QStringLiteral("/sysdba.password"))), password);
    }

    void startEmptiesAFolderItMade()
    {
        const QString target = path(QStringLiteral("own"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(writeFile(target + QLatin1Char('/') + kMarker, ""));
        QVERIFY(writeFile(target + QStringLiteral("/left-over.fdb"), "old"));
        const quint16 port = freePort();
        QVERIFY(port != 0);

        // The folder is marked as the script's own, so the start may empty it.
        const ScriptRun started = runScript({QStringLiteral("start"), target, QString::number(port)});
        QVERIFY2(started.exitCode == 0, qPrintable(started.errors));
        // Read before the stop, which runs first so the server ends even if a check fails.
        const bool leftOver = QFile::exists(target + QStringLiteral("/left-over.fdb"));
        QCOMPARE(runScript({QStringLiteral("stop"), target}).exitCode, 0);
        QVERIFY(!leftOver);
        // The emptying keeps the marker, so the folder stays the script's own.
        QVERIFY(QFile::exists(target + QLatin1Char('/') + kMarker));
    }

    void badPortIsRefusedBeforeAnythingIsMade_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("not a number") << "abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("above 65535") << "70000";
    }
    void badPortIsRefusedBeforeAnythingIsMade()
    {
        QFETCH(QString, port);
        const QString target = path(QStringLiteral("badport"));
        const ScriptRun run = runScript({QStringLiteral("start"), target, port});
        // Exit 2 sets a refused argument apart from a failed start (exit 1).
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(QStringLiteral("is not a port number")), qPrintable(run.errors));
        // The folder is checked to be absent, since the port is refused before anything is made.
        QVERIFY(!QFile::exists(target));
    }
};

// A main with no GUI application object; `QTest::qWaitFor` still turns the event loop while it
// waits.
QTEST_GUILESS_MAIN(TestFbServerScript)
#include "tst_FbServerScript.moc"
