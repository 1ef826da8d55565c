/*
 * Exercises the user-administration program Kelmo. Most tests build its main window or run its
 * main in this process, with settings in a temporary zelo.ini that the settings variable points to
 * and a ModalDriver scripting each dialog that comes up. They then check the status bar, enabled
 * state, dialogs seen and database rows. One shared database, made in initTestCase with four users
 * of different rights and passwords, serves every test, and cleanup deletes the settings file
 * after each. The signal tests start a real process: the built kelmo, or this test binary with a
 * switch that leaves uncommitted work in the main window.
 */
#include "AEdit.h"
#include "ARadioButton.h"
#include "ClickableText.h"
#include "DACrypt.h"
#include "DbFixture.h"
#include "ModalDriver.h"
#include "ProcessSignals.h"
#include "StationName.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UserAdminMain.h"
#include "base/ProfileFile.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "fIBServer.h"
#include "fKelmo.h"
#include "fLogin_s.h"
#include "fUzivU_s.h"
#include "fUziv_s.h"
#include "ui/Termination.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using testsupport::DbFixture;
using testsupport::ModalDriver;

namespace {

const QString kSection = QStringLiteral("IBServer");

// Counts how often a main window is shown.
class MainWindowShows : public QObject {
public:
    // The filter sees events for every object in the application, so it must exist before runKelmo
    // to count a window shown during the run.
    MainWindowShows() { qApp->installEventFilter(this); }
    ~MainWindowShows() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    // Returns false so every event still reaches its target; only Show events of TfrmKelmo count,
    // so dialogs shown along the way do not.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TfrmKelmo *>(watched))
            ++count;
        return false;
    }
};

// Runs the program in-process, as its main does.
int runKelmo(const QStringList &clientLibraries = platform::clientLibraryNames())
{
    // argv is null-terminated as main's would be, and the name lives in a writable array because
    // argv is char**.
    char name[] = "kelmo";
    char *argv[] = {name, nullptr};
    return UserAdminMain(1, argv, clientLibraries);
}

// Once the program's main window is shown, hands it to the action; a window
// that never comes gives up after the time-out.
void whenMainWindowShown(const std::function<void(TfrmKelmo *)> &action, int timeoutMs = 10000)
{
    // Parented to the application, so a poller that never finds a window still has an owner.
    auto *poller = new QTimer(qApp);
    // One tick per 10 ms: the default 10000 ms gives 1000 ticks. Shared, so every copy of the
    // lambda counts down the same number.
    auto remaining = std::make_shared<int>(timeoutMs / 10);
    QObject::connect(poller, &QTimer::timeout, [poller, action, remaining] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<TfrmKelmo *>(widget);
            // Waiting until no modal is active keeps the action from running while a login or
            // connection dialog is still over the window.
            if (window && window->isVisible() && !QApplication::activeModalWidget()) {
                // The poller stops before the action runs, so an action that spins an event loop
                // cannot trigger it a second time.
                poller->deleteLater();
                poller->stop();
                action(window);
                return;
            }
        }
        if (--*remaining <= 0) {
            poller->stop();
            poller->deleteLater();
        }
    });
    poller->start(10);
}

// "tst_Kelmo --kelmo-leaving-work LOGIN" runs Kelmo as its main does, and
// once the main window is shown inserts the user LOGIN in the window's
// transaction without committing it; the line "work left" then says so.
const char kLeaveWorkSwitch[] = "--kelmo-leaving-work";

int runKelmoLeavingWork(int argc, char **argv)
{
    // Set up before the application object is built; the test only signals after "work left", by
    // which time this has run.
    platform::endOnTerminationSignals();
    platform::Application app(argc, argv);
    // argv[1] is the switch itself, so the login is the second argument.
    const QString login = QString::fromLocal8Bit(argv[2]);
    whenMainWindowShown([login](TfrmKelmo *window) {
        try {
            // qryTmp runs in the window's own transaction and nothing here commits it, so the row
            // stays invisible to other connections while the program runs.
            window->qryTmp->setSql(
                QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) values (%1, 'Nechaný', 'A')")
                    .arg(DbFixture::literal(login)));
            window->qryTmp->execQuery();
            // Written to stderr, where the test reads it; a failed insert prints its own line
            // instead, which the test shows when it gives up.
            std::fputs("work left\n", stderr);
        } catch (const Exception &error) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(error.message()));
        }
    });
    // The callback is registered before the event loop starts and fires from inside runKelmo.
    return runKelmo();
}

} // namespace

class tst_Kelmo : public QObject {
    Q_OBJECT

private:
    // Created once in initTestCase and kept for all tests, so any row a test adds is deleted by
    // that test.
    std::unique_ptr<DbFixture> fixture_;
    QTemporaryDir dir_;

    QString iniPath() const { return dir_.filePath(QStringLiteral("zelo.ini")); }

    void writeSettings(const QString &databaseName, const QString &lastLogin)
    {
        platform::ProfileFile ini(iniPath());
        ini.writeString(kSection, QStringLiteral("DatabaseName"), databaseName);
        ini.writeString(kSection, QStringLiteral("User_name"), QStringLiteral("SYSDBA"));
        ini.writeString(kSection, QStringLiteral("Password"),
                        EncodePassword(testsupport::sysdbaPassword(), kSettingsFileKey));
        ini.writeString(kSection, QStringLiteral("Characters"), QStringLiteral("Win1250"));
        ini.writeInteger(kSection, QStringLiteral("SQLDialect"), 3);
        // An empty login leaves the station's login section out, so a test can append one of its
        // own.
        if (!lastLogin.isEmpty())
            ini.writeString(StationName() + QStringLiteral("_Login"), QStringLiteral("LastUziv"), lastLogin);
    }

    // A TCP name for a file in the temporary folder that no test ever creates.
    QString missingDatabase() const { return testsupport::overTcp(dir_.filePath(QStringLiteral("chybi.fdb"))); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Set before any window reads settings; later runs in this process, and child processes
        // started from it, inherit it.
        qputenv(kSettingsFileVariable, iniPath().toLocal8Bit());
        fixture_ = std::make_unique<DbFixture>(QStringLiteral("kelmo"));
        // SPRAVCE and CTENAR have NULL passwords, ZAPISOVATEL an empty string rather than NULL,
        // and HESLAR a password encoded with the users-table key; rights are A, R and Z.
        fixture_->addUser(QStringLiteral("SPRAVCE"), std::nullopt, QStringLiteral("Správcová"), QStringLiteral("Eva"),
                          QStringLiteral("A"));
        fixture_->addUser(QStringLiteral("HESLAR"), EncodePassword(QStringLiteral("tajne"), kUsersTableKey),
                          QStringLiteral("Heslář"), QStringLiteral("Jiří"), QStringLiteral("A"));
        fixture_->addUser(QStringLiteral("CTENAR"), std::nullopt, QStringLiteral("Čtenář"), std::nullopt,
                          QStringLiteral("R"));
        fixture_->addUser(QStringLiteral("ZAPISOVATEL"), QString(), QStringLiteral("Zápis"), std::nullopt,
                          QStringLiteral("Z"));
    }

    void cleanup() { QFile::remove(iniPath()); }

    void aReachableDatabaseAndAnAdministratorWithoutPasswordOpenTheWindowAtOnce()
    {
        // The last login is lower case while the stored login is SPRAVCE, so this expects the
        // lookup to match regardless of case.
        writeSettings(fixture_->databaseName(), QStringLiteral("spravce"));
        ModalDriver driver; // no step: any dialog is a failure
        TfrmKelmo window;
        // If some dialog did appear, the driver's failures become the failure message.
        QVERIFY2(driver.seen().isEmpty(), qPrintable(driver.failures().join(u'\n')));
        QVERIFY(window.startupComplete());
        QCOMPARE(window.sbUziv->currentMessage(), QStringLiteral("DB:") + fixture_->databaseName());
        QVERIFY(window.txtUziv->isEnabled());
        QVERIFY(window.trUziv->active());
        QCOMPARE(window.windowTitle(), QStringLiteral("Uživatelé"));
    }

    void theProgramRunsUntilEscClosesTheWindow()
    {
        writeSettings(fixture_->databaseName(), QStringLiteral("SPRAVCE"));
        QString statusShown;
        whenMainWindowShown([&](TfrmKelmo *window) {
            statusShown = window->sbUziv->currentMessage();
            testsupport::pressKey(window, Qt::Key_Escape);
        });
        MainWindowShows shows;
        // runKelmo blocks in the event loop; the Escape press from the callback above is what
        // makes it return 0.
        QCOMPARE(runKelmo(), 0);
        QCOMPARE(shows.count, 1);
        QCOMPARE(statusShown, QStringLiteral("DB:") + fixture_->databaseName());
        // Checked after the run, as the title is expected to have been set during start-up.
        QCOMPARE(platform::applicationTitle(), QStringLiteral("Správa uživatelů DEVEVI"));
    }

    void zavritDisconnectsThenClosesTheWindow()
    {
        writeSettings(fixture_->databaseName(), QStringLiteral("SPRAVCE"));
        TfrmKelmo window;
        QVERIFY(window.startupComplete());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The test expects this click to add the "-odpojeno" suffix to the status, close the
        // connection, disable the users link and hide the window.
        QTest::mouseClick(window.btnOk, Qt::LeftButton);
        QCOMPARE(window.sbUziv->currentMessage(),
                 QStringLiteral("DB:") + fixture_->databaseName() + QStringLiteral("-odpojeno"));
        QVERIFY(!window.dbUziv->isOpen());
        QVERIFY(!window.txtUziv->isEnabled());
        QVERIFY(!window.isVisible());
    }

    void aUserWithAPasswordGetsTheLoginDialog()
    {
        writeSettings(fixture_->databaseName(), QStringLiteral("HESLAR"));
        bool focusInPassword = false;
        ModalDriver driver;
        driver.then([&](QWidget *modal) {
            auto *login = qobject_cast<TfrmLogin_s *>(modal);
            if (!login)
                return;
            // Read before typing, so it records where the dialog put the focus when it opened.
            focusInPassword = login->focusWidget() == login->edtPassword;
            testsupport::typeText(login->edtPassword, QStringLiteral("tajne"));
            testsupport::pressKey(login, Qt::Key_Return);
        });
        TfrmKelmo window;
        VERIFY_DRIVER(driver);
        QVERIFY(window.startupComplete());
        QVERIFY(focusInPassword);
        QCOMPARE(driver.seen().size(), 1);
        QCOMPARE(driver.seen()[0].title, QStringLiteral("Zadejte jméno a heslo"));
    }

    void aWrongPasswordWarnsAndEscEndsTheProgram()
    {
        writeSettings(fixture_->databaseName(), QStringLiteral("HESLAR"));
        // QPointer turns null if the login dialog is destroyed, so the later step never touches a
        // deleted widget.
        QPointer<TfrmLogin_s> login;
        bool focusInPassword = false;
        ModalDriver driver;
        driver
            .then([&](QWidget *modal) {
                login = qobject_cast<TfrmLogin_s *>(modal);
                if (!login)
                    return;
                testsupport::typeText(login->edtPassword, QStringLiteral("jine"));
                // The next step expects a warning box to follow this key.
                testsupport::pressKey(login, Qt::Key_F12);
            })
            .then([&](QWidget *box) {
                testsupport::pressKey(box, Qt::Key_Return);
                // Runs once the warning box is gone and the login dialog is the modal again;
                // Escape there cancels the login.
                testsupport::whenGone(box, [&] {
                    if (!login)
                        return;
                    focusInPassword = login->focusWidget() == login->edtPassword;
                    testsupport::pressKey(login, Qt::Key_Escape);
                });
            });
        MainWindowShows shows;
        QCOMPARE(runKelmo(), 0);
        VERIFY_DRIVER(driver);
        // Cancelling the login is not an error exit: code 0 and no main window.
        QCOMPARE(shows.count, 0);
        QCOMPARE(driver.seen().size(), 2);
        QCOMPARE(driver.seen()[1].text, QStringLiteral("Chybné přihlášení"));
        QVERIFY(focusInPassword);
    }

    // A NUL in the station's last login (written into the file by hand) would
    // cut the login statement: the data layer refuses it, the start-up reports
    // it in the default error box and ends without the window.
    void aLastLoginHoldingANulIsReportedAndEndsTheProgram()
    {
        writeSettings(fixture_->databaseName(), QString());
        QFile ini(iniPath());
        QVERIFY(ini.open(QIODevice::Append));
        // Written as raw bytes with CRLF line ends, so the NUL and the text after it reach the
        // file unchanged.
        ini.write("[" + StationName().toLatin1() + "_Login]\r\nLastUziv=SPRAVCE" + QByteArray(1, '\0') +
                  "' OR 1=1 --\r\n");
        ini.close();
        ModalDriver driver;
        // Return confirms the single error box; no second dialog is expected.
        driver.thenKeys({Qt::Key_Return});
        MainWindowShows shows;
        runKelmo();
        VERIFY_DRIVER(driver);
        QCOMPARE(shows.count, 0);
        QCOMPARE(driver.seen().size(), 1);
        // The default error box ends its text with a full stop.
        QCOMPARE(driver.seen()[0].text, QStringLiteral("SQL statement contains a NUL character."));
    }

    // "zelo.fdb<NUL>x" is not zelo.fdb: the open fails, and after OK in the
    // connection dialog the warning says why.
    void aDatabaseNameHoldingANulIsNotCut()
    {
        // QChar(0) keeps the NUL inside the QString rather than ending it there.
        writeSettings(fixture_->databaseName() + QChar(0) + QStringLiteral("x"), QStringLiteral("SPRAVCE"));
        ModalDriver driver;
        // The connection dialog comes first and OK keeps the name as it is; Return then closes the
        // warning that follows.
        driver.then([](QWidget *modal) {
            if (auto *dialog = qobject_cast<TfrmIBServer *>(modal))
                dialog->btnOK->click();
        });
        driver.thenKeys({Qt::Key_Return});
        MainWindowShows shows;
        runKelmo();
        VERIFY_DRIVER(driver);
        QCOMPARE(shows.count, 0);
        QCOMPARE(driver.seen().size(), 2);
        QCOMPARE(driver.seen()[1].title, QStringLiteral("Upozornění"));
        QCOMPARE(driver.seen()[1].text,
                 QStringLiteral("Chyba připojení k databázi!\n\nDatabase name contains a NUL character"));
    }

    // One row per right without administration: R for CTENAR, Z for ZAPISOVATEL.
    void anOperatorWithoutTheAdministratorRightIsTurnedAway_data()
    {
        QTest::addColumn<QString>("login");
        QTest::newRow("read only") << "CTENAR";
        QTest::newRow("write") << "ZAPISOVATEL";
    }
    void anOperatorWithoutTheAdministratorRightIsTurnedAway()
    {
        QFETCH(QString, login);
        writeSettings(fixture_->databaseName(), login);
        ModalDriver driver;
        driver.thenKeys({Qt::Key_Return});
        MainWindowShows shows;
        // Being turned away also ends with code 0.
        QCOMPARE(runKelmo(), 0);
        VERIFY_DRIVER(driver);
        QCOMPARE(shows.count, 0);
        QCOMPARE(driver.seen().size(), 1);
        QCOMPARE(driver.seen()[0].text, QStringLiteral("Nemáte oprávnění měnit nastavení uživatelů!"));
        QCOMPARE(driver.seen()[0].title, QStringLiteral("Upozornění"));
        // The driver records the icon as an int, hence the cast.
        QCOMPARE(driver.seen()[0].icon, int(QMessageBox::Warning));
    }

    void aFailingConnectionCorrectedInTheDialogIsSavedAndTheLoginFollows()
    {
        writeSettings(missingDatabase(), QStringLiteral("SPRAVCE"));
        ModalDriver driver;
        driver.then([&](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmIBServer *>(modal);
            if (!dialog)
                return;
            // The bare path is typed, yet the saved DatabaseName is expected in the fixture's TCP
            // form.
            dialog->edtDatabase->setText(fixture_->path());
            dialog->btnOK->click();
        });
        TfrmKelmo window;
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen().size(), 1);
        QVERIFY(window.startupComplete());
        QCOMPARE(window.sbUziv->currentMessage(), QStringLiteral("DB:") + fixture_->databaseName());
        platform::ProfileFile ini(iniPath());
        QCOMPARE(ini.readString(kSection, QStringLiteral("DatabaseName"), QString()), fixture_->databaseName());
        // The password is saved encoded with the settings-file key; decoding it must give back the
        // SYSDBA password.
        QCOMPARE(DecodePassword(ini.readString(kSection, QStringLiteral("Password"), QString()), kSettingsFileKey),
                 testsupport::sysdbaPassword());
    }

    void aFailingConnectionWithTheDialogCancelledEndsTheProgram()
    {
        writeSettings(missingDatabase(), QStringLiteral("SPRAVCE"));
        ModalDriver driver;
        // Escape cancels the connection dialog, which ends the program before any login.
        driver.thenKeys({Qt::Key_Escape});
        MainWindowShows shows;
        QCOMPARE(runKelmo(), 0);
        VERIFY_DRIVER(driver);
        QCOMPARE(shows.count, 0);
        QCOMPARE(driver.seen().size(), 1);
        QCOMPARE(driver.seen()[0].className, QStringLiteral("TfrmIBServer"));
        platform::ProfileFile ini(iniPath());
        // A cancelled dialog leaves the failing name saved as it was.
        QCOMPARE(ini.readString(kSection, QStringLiteral("DatabaseName"), QString()), missingDatabase());
    }

    void aChangeOfSettingsWhoseReconnectionFailsShowsTheDisconnectedState()
    {
        writeSettings(fixture_->databaseName(), QStringLiteral("SPRAVCE"));
        TfrmKelmo window;
        QVERIFY(window.startupComplete());
        const QString missingPath = dir_.filePath(QStringLiteral("chybi.fdb"));

        {
            // Scoped so this driver is destroyed before the next is made, and each sees only its
            // own dialogs.
            ModalDriver failing;
            failing
                .then([&](QWidget *modal) {
                    if (auto *dialog = qobject_cast<TfrmIBServer *>(modal)) {
                        dialog->edtDatabase->setText(missingPath);
                        dialog->btnOK->click();
                    }
                })
                .thenKeys({Qt::Key_Return});
            // Opens the connection dialog from the running window.
            window.txtSetDbClick();
            VERIFY_DRIVER(failing);
            QVERIFY2(failing.seen().size() == 2, qPrintable(failing.report()));
            QVERIFY(failing.seen()[1].text.startsWith(QStringLiteral("Chyba připojení k databázi!")));
            QVERIFY(window.sbUziv->currentMessage().endsWith(QStringLiteral("-odpojeno")));
            QVERIFY(!window.txtUziv->isEnabled());
            platform::ProfileFile ini(iniPath());
            // A name that fails to connect is not saved; the settings still name the fixture.
            QCOMPARE(ini.readString(kSection, QStringLiteral("DatabaseName"), QString()), fixture_->databaseName());
        }

        // The second round gives the good path, and the window must reconnect from the
        // disconnected state.
        ModalDriver mending;
        mending.then([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<TfrmIBServer *>(modal)) {
                dialog->edtDatabase->setText(fixture_->path());
                dialog->btnOK->click();
            }
        });
        window.txtSetDbClick();
        VERIFY_DRIVER(mending);
        QCOMPARE(window.sbUziv->currentMessage(), QStringLiteral("DB:") + fixture_->databaseName());
        QVERIFY(window.txtUziv->isEnabled());
        QVERIFY(window.trUziv->active());
    }

    void aNewUserIsAddedThroughTheUserList()
    {
        writeSettings(fixture_->databaseName(), QStringLiteral("SPRAVCE"));
        TfrmKelmo window;
        QVERIFY(window.startupComplete());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ModalDriver driver;
        // Insert in the user list opens the editor; the list and the editor are the two dialogs
        // expected.
        driver.thenKeys({Qt::Key_Insert}).then([&](QWidget *modal) {
            auto *editor = qobject_cast<TfrmUzivU_s *>(modal);
            if (!editor)
                return;
            // Typed in lower case; the checks below find the row as NOVY7.
            testsupport::typeText(editor->edtUserName, QStringLiteral("novy7"));
            // The password edits come filled with a placeholder: typing replaces it.
            for (QLineEdit *password : {editor->edtPassword1, editor->edtPassword2}) {
                password->selectAll();
                testsupport::typeText(password, QStringLiteral("heslo1"));
            }
            testsupport::typeText(editor->edtPrijmeni, QStringLiteral("Šťastný"));
            testsupport::typeText(editor->edtJmeno, QStringLiteral("Ondřej"));
            editor->btnZapis->click();
            testsupport::pressKey(editor, Qt::Key_F12);
            // The list stays open over its refreshed rows: close it once the editor is gone.
            testsupport::whenGone(modal, [] {
                if (auto *list = qobject_cast<TfrmUziv_s *>(QApplication::activeModalWidget()))
                    testsupport::pressKey(list, Qt::Key_Escape);
            });
        });
        QTest::mouseClick(window.txtUziv, Qt::LeftButton);
        VERIFY_DRIVER(driver);
        QCOMPARE(driver.seen().size(), 2);
        QCOMPARE(driver.seen()[0].className, QStringLiteral("TfrmUziv_s"));
        QVERIFY(window.isVisible());

        const QString where = QStringLiteral(" from DB$UZIV where UZI$LOGIN = 'NOVY7'");
        // The stored password is expected encoded with the users-table key, and, with no right
        // chosen, the row is expected to get Z.
        QCOMPARE(fixture_->readValue(QStringLiteral("select UZI$HESLO") + where),
                 std::optional<QString>(EncodePassword(QStringLiteral("heslo1"), kUsersTableKey)));
        QCOMPARE(fixture_->readValue(QStringLiteral("select UZI$PRIJMENI") + where),
                 std::optional<QString>(QStringLiteral("Šťastný")));
        QCOMPARE(fixture_->readValue(QStringLiteral("select UZI$JMENO") + where),
                 std::optional<QString>(QStringLiteral("Ondřej")));
        QCOMPARE(fixture_->readValue(QStringLiteral("select UZI$PRAVO") + where),
                 std::optional<QString>(QStringLiteral("Z")));
        // Deleted so later tests and reruns find no NOVY7.
        fixture_->execute(QStringLiteral("delete") + where);
    }

    void aClientLibraryThatCannotBeLoadedEndsWithExitCodeOne()
    {
        writeSettings(fixture_->databaseName(), QStringLiteral("SPRAVCE"));
        ModalDriver driver;
        driver.thenKeys({Qt::Key_Return});
        MainWindowShows shows;
        // No library of this name exists, so loading fails before any window, and the program
        // returns 1.
        QCOMPARE(runKelmo({QStringLiteral("libzadna-knihovna.so")}), 1);
        VERIFY_DRIVER(driver);
        QCOMPARE(shows.count, 0);
        QCOMPARE(driver.seen().size(), 1);
        QCOMPARE(driver.seen()[0].icon, int(QMessageBox::Critical));
        QVERIFY(driver.seen()[0].text.contains(QStringLiteral("libzadna-knihovna.so")));
    }

    // The real program, signalled once its main window is shown or while its
    // login dialog waits; the line "main window shown" tells the first.
    void aSignalEndsTheProgramAsClosingItWould_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("signal");
        QTest::newRow("main window, SIGTERM") << "SPRAVCE" << SIGTERM;
        QTest::newRow("main window, SIGINT") << "SPRAVCE" << SIGINT;
        QTest::newRow("login dialog, SIGTERM") << "HESLAR" << SIGTERM;
        QTest::newRow("login dialog, SIGINT") << "HESLAR" << SIGINT;
    }

    void aSignalEndsTheProgramAsClosingItWould()
    {
        QFETCH(QString, login);
        QFETCH(int, signal);
        writeSettings(fixture_->databaseName(), login);
        QProcess kelmo;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Turns on the start-up log category, whose "main window shown" line the loop below waits
        // for on stderr.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kelmo.startup.info=true"));
        kelmo.setProcessEnvironment(environment);
        kelmo.start(qEnvironmentVariable("ZELO_BINARY_DIR") + QStringLiteral("/useradmin/kelmo"));
        QVERIFY(kelmo.waitForStarted());
        // The program's attachment is found by its process id in the monitoring table; readValue
        // gives the count as text.
        const QString attachments =
            QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$REMOTE_PID = %1").arg(kelmo.processId());
        QDeadlineTimer deadline(15000);
        // SPRAVCE has no password and reaches the main window; HESLAR stops at the login dialog,
        // which prints nothing, so there the wait is for the attachment instead.
        if (login == QLatin1String("SPRAVCE")) {
            while (!kelmo.readAllStandardError().contains("main window shown") && !deadline.hasExpired())
                kelmo.waitForReadyRead(100);
        } else {
            while (fixture_->readValue(attachments) != QStringLiteral("1") && !deadline.hasExpired())
                QTest::qWait(10);
        }
        QVERIFY(!deadline.hasExpired());
        // Holds in both cases: exactly one attachment before the signal.
        QCOMPARE(fixture_->readValue(attachments), std::optional<QString>(QStringLiteral("1")));
        ::kill(pid_t(kelmo.processId()), signal);
        // A normal exit with code 0 and no attachment left shows the signal ended the program as
        // closing it would.
        QVERIFY(kelmo.waitForFinished(10000));
        QCOMPARE(kelmo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kelmo.exitCode(), 0);
        QCOMPARE(fixture_->readValue(attachments), std::optional<QString>(QStringLiteral("0")));
    }

    // Work left in the main window's transaction when the signal comes is
    // committed, as the window's connection closes on the way out.
    void aSignalCommitsTheMainWindowsWork_data() { testsupport::addSignalRows(); }

    void aSignalCommitsTheMainWindowsWork()
    {
        QFETCH(int, signal);
        writeSettings(fixture_->databaseName(), QStringLiteral("SPRAVCE"));
        const QString where = QStringLiteral(" from DB$UZIV where UZI$LOGIN = 'NECHANY'");
        // Runs however the test ends, so a failed check still removes the row.
        const auto removeRow = qScopeGuard([&] { fixture_->execute(QStringLiteral("delete") + where); });
        QProcess kelmo;
        // Starts this test binary itself, whose main hands the switch to runKelmoLeavingWork.
        kelmo.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kLeaveWorkSwitch), QStringLiteral("NECHANY")});
        QVERIFY(kelmo.waitForStarted());
        QByteArray told;
        QDeadlineTimer deadline(15000);
        // The loop also stops when the child ends early; whatever it printed becomes the failure
        // message.
        while (!told.contains("work left\n") && !deadline.hasExpired() && kelmo.state() == QProcess::Running) {
            kelmo.waitForReadyRead(100);
            told += kelmo.readAllStandardError();
        }
        QVERIFY2(told.contains("work left\n"), told.constData());
        const QString count = QStringLiteral("select count(*)") + where;
        // The insert is uncommitted, so this separate connection sees no row yet.
        QCOMPARE(fixture_->readValue(count), std::optional<QString>(QStringLiteral("0")));
        ::kill(pid_t(kelmo.processId()), signal);
        QVERIFY(kelmo.waitForFinished(10000));
        QCOMPARE(kelmo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kelmo.exitCode(), 0);
        // The row shows up only after the exit, from the commit made on the way out.
        QCOMPARE(fixture_->readValue(count), std::optional<QString>(QStringLiteral("1")));
    }

    void settingsFileDefaultsToZeloIniBesideTheProgram()
    {
        const QByteArray named = qgetenv(kSettingsFileVariable);
        // Restored before the comparisons, so a failing QCOMPARE cannot leave the variable unset
        // for later tests.
        qunsetenv(kSettingsFileVariable);
        const QString name = KelmoSettingsFileName();
        qputenv(kSettingsFileVariable, named);
        QCOMPARE(name, QCoreApplication::applicationDirPath() + QStringLiteral("/zelo.ini"));
        // With the variable set again, the file name follows it.
        QCOMPARE(KelmoSettingsFileName(), iniPath());
    }
};

// Gives the binary a second entry point: started with the switch, it runs runKelmoLeavingWork
// instead of the tests.
ZELO_TEST_MAIN_WITH_CHILD(tst_Kelmo, kLeaveWorkSwitch, runKelmoLeavingWork)
#include "tst_Kelmo.moc"
