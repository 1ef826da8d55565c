// Whether Qt will find a display for the windows, and what both programs do
// without one: one Czech line on standard error and exit code 1, where Qt
// would abort them.

#include "ProcessSignals.h"
#include "TestMain.h"
#include "ui/Display.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace platform;

namespace {

// An X display that nothing serves: no socket and no lock file of a server.
QString unservedDisplay()
{
    // Counts up from 7300 and returns the first number with neither a socket nor a lock file, e.g.
    // ":7300" if both are absent; the loop has no upper limit.
    for (int number = 7300;; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

QProcessEnvironment environmentOf(const QStringList &settings)
{
    QProcessEnvironment environment;
    // Splits at the first '=', so "A=b=c" gives A with the value "b=c"; the environment starts
    // empty, not from the system.
    for (const QString &setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    return environment;
}

} // namespace

class TestDisplay : public QObject {
    Q_OBJECT
private slots:
    // The X displays named ":0" and "host:0" accept connections here, no other.
    void reasonFromPlatformAndDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        // An empty reason means a display is available; otherwise the reason is the Czech text
        // that ends the program's error line.
        QTest::addColumn<QString>("reason");
        const QString noDisplay = QStringLiteral("proměnná DISPLAY není nastavena");
        const QString noWayland = QStringLiteral("proměnná WAYLAND_DISPLAY není nastavena");
        QTest::newRow("nothing set") << QStringList{} << QStringList{} << noDisplay;
        QTest::newRow("X display") << QStringList{} << QStringList{"DISPLAY=:0"} << QString();
        QTest::newRow("X display over the network") << QStringList{} << QStringList{"DISPLAY=host:0"} << QString();
        QTest::newRow("X display that does not answer")
            << QStringList{} << QStringList{"DISPLAY=:9"} << QStringLiteral("k displeji ':9' se nelze připojit");
        QTest::newRow("xcb named") << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb"} << noDisplay;
        QTest::newRow("xcb with its options")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:0"} << QString();
        QTest::newRow("offscreen") << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << QString();
        // A platform other than xcb or wayland needs no display, so no reason is given.
        QTest::newRow("other platform") << QStringList{} << QStringList{"QT_QPA_PLATFORM=vnc"} << QString();
        // The -platform argument wins over QT_QPA_PLATFORM, and so does -display over DISPLAY.
        QTest::newRow("-platform over the variable")
            << QStringList{"-platform", "xcb"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << noDisplay;
        QTest::newRow("--platform") << QStringList{"--platform", "offscreen"} << QStringList{} << QString();
        QTest::newRow("-display over the variable") << QStringList{"-display", ":9"} << QStringList{"DISPLAY=:0"}
                                                    << QStringLiteral("k displeji ':9' se nelze připojit");
        QTest::newRow("-display without DISPLAY") << QStringList{"-display", ":0"} << QStringList{} << QString();
        // "-platform" with nothing after it is not read as an option, so DISPLAY decides.
        QTest::newRow("-platform as the program's last argument")
            << QStringList{"záloha.gbk", "-platform"} << QStringList{"DISPLAY=:0"} << QString();
        QTest::newRow("Wayland session") << QStringList{}
                                         << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0"}
                                         << QString();
        QTest::newRow("Wayland session without its display, X display")
            << QStringList{} << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0"} << QString();
        // With neither display set, both reasons are joined with " a ".
        QTest::newRow("Wayland session without either")
            << QStringList{} << QStringList{"XDG_SESSION_TYPE=wayland"} << noWayland + " a " + noDisplay;
        QTest::newRow("wayland named") << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"}
                                       << noWayland;
        // In a ';' list it is enough that one platform finds its display.
        QTest::newRow("list, the second answers")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << QString();
        QTest::newRow("list ending in offscreen")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"} << QString();
    }

    void reasonFromPlatformAndDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        // The opener answers only for ":0" and "host:0", so the test contacts no X server.
        const auto opens = [](const QString &display) {
            return display == QLatin1String(":0") || display == QLatin1String("host:0");
        };
        QTEST(missingDisplayReason(arguments, environmentOf(environment), opens), "reason");
    }

    // A real connection attempt to the display found by unservedDisplay must fail.
    void displayThatNothingServesDoesNotOpen() { QVERIFY(!XDisplayConnection(unservedDisplay()).opened()); }

    // The programs themselves, as a job without a desktop starts them.
    void programsWithoutDisplayEndWithOneLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("reason");
        // One display number is found once and shared by the rows of both programs.
        const QString display = unservedDisplay();
        const QString unserved = QStringLiteral("k displeji '%1' se nelze připojit").arg(display);
        for (const char *program : {"useradmin/kelmo", "restore/pelrin"}) {
            QTest::addRow("%s, no DISPLAY", program)
                << QString::fromLatin1(program) << QStringList{} << QStringLiteral("proměnná DISPLAY není nastavena");
            QTest::addRow("%s, display nobody serves", program)
                << QString::fromLatin1(program) << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display} << unserved;
        }
    }

    void programsWithoutDisplayEndWithOneLine()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, environment);
        QFETCH(QString, reason);
        QProcess process;
        // Pelrin's arguments of a real restore: the line comes before any of it starts.
        startProgram(process, program, environment,
                     {QStringLiteral("zaloha.gbk"), QStringLiteral("zelo.fdb"), QString(), QString(),
                      QStringLiteral("VERYSILENT")});
        // Exit code 1 with a normal exit shows the program ended itself rather than aborting.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        // The line starts with the program's file name, e.g. "pelrin" for "restore/pelrin".
        const QString name = program.section(QLatin1Char('/'), -1);
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
                 QStringLiteral("%1: Program potřebuje grafický displej, ale %2.\n").arg(name, reason));
    }

    // Offscreen needs no display: Kelmo gets to its start-up's connection (a
    // settings file that does not exist), Pelrin to its usage box, and a
    // signal then ends them as it ends a cancelled start.
    void programsRunOffscreenWithoutDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("exitCode");
        // The exit code each program gives when SIGTERM ends it: 0 for kelmo, 2 for pelrin.
        QTest::newRow("kelmo") << "useradmin/kelmo" << 0;
        QTest::newRow("pelrin") << "restore/pelrin" << 2;
    }

    void programsRunOffscreenWithoutDisplay()
    {
        QFETCH(QString, program);
        QFETCH(int, exitCode);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess process;
        startProgram(process, program,
                     {QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                      QStringLiteral("KELMO_SETTINGS_FILE=") + folder.filePath(QStringLiteral("zelo.ini"))},
                     {});
        // Sending SIGTERM before the program has installed its handlers would kill it by the
        // default action and fail the NormalExit check, so the test waits up to 15 s for the
        // takeover.
        QVERIFY(testsupport::waitUntilSignalsTakenOver(process.processId(), 15000));
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        // Offscreen must not lead to the display error line.
        QVERIFY(!process.readAllStandardError().contains("displej"));
    }

private:
    // The program of the build, in the test's environment without anything
    // that names a platform or a display, and with the settings given.
    static void startProgram(QProcess &process, const QString &program, const QStringList &settings,
                             const QStringList &args)
    {
        // Removing these four variables keeps the test machine's own display or session from
        // deciding the outcome; only the given settings then name a platform or display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            environment.remove(QString::fromLatin1(name));
        for (const QString &setting : settings)
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(environment);
        // The program is looked up under ZELO_BINARY_DIR, e.g. <dir>/restore/pelrin.
        process.start(qEnvironmentVariable("ZELO_BINARY_DIR") + QLatin1Char('/') + program, args);
    }
};

ZELO_TEST_MAIN(TestDisplay)
#include "tst_Display.moc"
