// Connections, transactions and the two queries against the private server
// over TCP and through the embedded engine.

#include "DbFixture.h"
#include "PrivateServer.h"
#include "TestEnvironment.h"
#include "base/Exceptions.h"
#include "base/Win1250.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseParameters.h"
#include "db/FbClient.h"
#include "db/Field.h"
#include "db/LoginPrompt.h"
#include "db/Query.h"
#include "db/ReadQuery.h"
#include "db/RestoreService.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace testsupport;

namespace {

// Transaction parameter lines for tests that need conflicts to fail at once. Under nowait, a write
// to a row another open transaction has changed raises an error instead of waiting. The conflict,
// refused-commit and post-failure tests rely on this.
const QStringList kMainWindowTransaction = {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                            QStringLiteral("nowait")};

// Runs one statement through a fresh Query that names only the database, so the statement uses the
// database's default transaction. It returns the first column of the first row as text, or an
// empty string when no row comes back. Any EIBError or EDatabaseError from execQuery passes
// straight through to the calling test, which is where the failure tests catch it.
QString run(platform::Database &database, const QString &sql)
{
    platform::Query query;
    query.setDatabase(&database);
    query.setSql(sql);
    query.execQuery();
    return query.asString();
}

// A second server of the test's own, to be stopped or killed mid-test.
PrivateServer ownServer(const QString &sysdbaPassword = QString())
{
    // A server separate from the shared one. Stopping, killing or restarting it affects only the
    // databases this test creates on it. The optional password becomes its SYSDBA password.
    return PrivateServer(QStringLiteral("own-server"), "FB_TEST_SECOND_PORT", sysdbaPassword);
}

// The tail of a monitoring query limited to the calling connection's own attachment row. Without
// it, the value read could come from the fixture's other connections.
const QString kOwnAttachment = QStringLiteral(" from MON$ATTACHMENTS where MON$ATTACHMENT_ID = current_connection");

} // namespace

// Each private slot runs as one test. A slot's _data function supplies its rows, and addAccessRows
// gives one row per access kind, so those tests run both over TCP and through the embedded engine.
class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function. It clears any login handler a prompt test installed. Those
    // handlers capture the test's locals by reference, so a later prompt must not call one after
    // those locals are gone.
    void cleanup() { platform::setLoginHandler({}); }

    void missingClientLibraryIsNamed();
    void serverErrorTextJoinsStatusLinesWithoutFinalStop();

    void openAndCloseNotify_data() { addAccessRows(); }
    void openAndCloseNotify();
    void czechLettersInThePathNameTheFileOnDisk_data() { addAccessRows(); }
    void czechLettersInThePathNameTheFileOnDisk();
    void parameterNamesIgnoreCaseAndPrefix();
    void passwordIsSentAsItStands_data();
    void passwordIsSentAsItStands();
    void parameterLinesNameAnyItemOfTheClientsList_data();
    void parameterLinesNameAnyItemOfTheClientsList();
    void badParameterLinesFailOpen_data();
    void badParameterLinesFailOpen();
    void theConnectTimeoutIsFifteenSecondsUnlessALineSaysOtherwise();
    void anAttachToAServerThatDoesNotAnswerFails();
    void aTextWithANulIsRefusedBeforeTheClient_data();
    void aTextWithANulIsRefusedBeforeTheClient();
    void nameAndParametersCannotChangeWhileOpen();
    void loginPromptAsksForUserAndPassword();
    void loginPromptCancelledOrMissingFailsOpen();
    void dialectBelowOneIsRefused();
    void dialectIsLoweredToTheDatabases_data() { addAccessRows(); }
    void dialectIsLoweredToTheDatabases();
    void czechSysdbaPasswordOpensTheDatabaseAndTheServices();
    void connectedTestNoticesAStoppedServer();
    void closeEndsAConnectionWhoseServerWasKilled();
    void aCommitTheServerRefusesKeepsTheConnectionOpen();
    void aPostAfterTheServerDiedReportsTheLostConnection_data();
    void aPostAfterTheServerDiedReportsTheLostConnection();

    void closeCommitsActiveTransactions_data() { addAccessRows(); }
    void closeCommitsActiveTransactions();
    void destroyingAnActiveTransactionCommits();
    void rollbackUndoesAndCommitRetainingKeepsActive();
    void unknownTransactionParameterFailsStart();
    void inactiveTransactionIsNotStartedSilently();
    void duplicateLoginIsRefused();
    void nowaitUpdatesOfOneRowConflict();

    void characterSetsCarryText_data();
    void characterSetsCarryText();

    void queryFetchesFirstRow_data() { addAccessRows(); }
    void queryFetchesFirstRow();
    void readQueryWalksEveryRow();
};

// The first library cannot be loaded at all, and the error must name it.
void DatabaseTest::missingClientLibraryIsNamed()
{
    try {
        platform::checkClientLibrary({QStringLiteral("libno-such-fbclient.so.9")});
        QFAIL("a missing library loaded");
    } catch (const EDatabaseError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("libno-such-fbclient.so.9")), qPrintable(error.message()));
    }
    // A library without the client's entries: the missing entry is named.
    try {
        // This library loads but does not export the client's functions, so the error must name
        // the first entry that is missing rather than the library.
        platform::checkClientLibrary({QStringLiteral("libm.so.6")});
        QFAIL("a library without the entries loaded");
    } catch (const EDatabaseError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("isc_attach_database")), qPrintable(error.message()));
    }
    // The real client library must load and expose every entry; an exception here fails the test.
    platform::checkClientLibrary(platform::clientLibraryNames());
}

void DatabaseTest::serverErrorTextJoinsStatusLinesWithoutFinalStop()
{
    // Selecting an unknown column makes the server report a status with a known error code and SQL
    // code.
    const DbFixture fixture(QStringLiteral("errortext"));
    auto database = fixture.openConnection();
    try {
        run(*database, QStringLiteral("select nothing from DB$UZIV"));
        QFAIL("an unknown column was accepted");
    } catch (const EIBError &error) {
        QCOMPARE(error.errorCode(), 335544569);
        QCOMPARE(error.sqlCode(), -206);
        // The message is the server's status lines joined with CRLF. There must be at least three
        // lines, one of them exactly "Column unknown". The column name appears upper-cased, and
        // the whole text has no trailing full stop.
        const QStringList lines = error.message().split(QStringLiteral("\r\n"));
        QVERIFY2(lines.size() >= 3, qPrintable(error.message()));
        QVERIFY(lines.contains(QStringLiteral("Column unknown")));
        QVERIFY(error.message().contains(QStringLiteral("NOTHING")));
        QVERIFY(!error.message().endsWith(QLatin1Char('.')));
    }
}

void DatabaseTest::openAndCloseNotify()
{
    QFETCH(Access, access);
    const DbFixture fixture(QStringLiteral("notify"), access);
    auto database = fixture.newConnection();
    // Spies count the notifications, so the test can show that each open and close emits its
    // signal exactly once.
    QSignalSpy connects(database.get(), &platform::Database::afterConnect);
    QSignalSpy disconnects(database.get(), &platform::Database::afterDisconnect);
    QVERIFY(!database->connected());
    database->open();
    QVERIFY(database->connected());
    QCOMPARE(connects.size(), 1);
    QCOMPARE(disconnects.size(), 0);
    database->close();
    QVERIFY(!database->connected());
    QCOMPARE(disconnects.size(), 1);
    // Closing a database that is already closed is a no-op and emits no second afterDisconnect.
    database->close();
    QCOMPARE(disconnects.size(), 1);
}

void DatabaseTest::czechLettersInThePathNameTheFileOnDisk()
{
    QFETCH(Access, access);
    // The fixture creates the file under a name with Czech letters. Opening through that same name
    // must reach that same file, for both access rows.
    const DbFixture fixture(QStringLiteral("účetní-žluťoučký"), access);
    QVERIFY2(QFile::exists(fixture.path()), qPrintable(fixture.path()));
    const auto database = fixture.openConnection();
    QVERIFY(database->connected());
}

void DatabaseTest::parameterNamesIgnoreCaseAndPrefix()
{
    const DbFixture fixture(QStringLiteral("paramnames"));
    platform::Database database;
    database.setDatabaseName(fixture.databaseName());
    // The first line's name is upper case with the isc_dpb_ prefix, and the second is capitalised.
    // Both must still match. The lower-case character set value comes back upper-cased from
    // characterSet(), and an empty role value is accepted.
    database.setParams({QStringLiteral("ISC_DPB_USER_NAME=sysdba"), QStringLiteral("Password=") + sysdbaPassword(),
                        QStringLiteral("lc_ctype=Win1250"), QStringLiteral("sql_role_name=")});
    database.open();
    QVERIFY(database.connected());
    QCOMPARE(database.characterSet(), QStringLiteral("WIN1250"));
}

void DatabaseTest::passwordIsSentAsItStands_data()
{
    // Each row pairs a password with a near miss that has its blanks trimmed or its accents
    // stripped. The near miss must fail, which shows the value reaches the server unchanged.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("wrongPassword");
    QTest::newRow("blanks") << " x y "
                            << "x y";
    QTest::newRow("Czech letters") << "heslíčko"
                                   << "heslicko";
}

void DatabaseTest::passwordIsSentAsItStands()
{
    QFETCH(QString, password);
    QFETCH(QString, wrongPassword);
    const DbFixture fixture(QStringLiteral("password"));
    // The process id in the user name keeps parallel runs from colliding over a user that the
    // whole server shares.
    const QString user = QStringLiteral("HESLO_%1").arg(QCoreApplication::applicationPid());
    fixture.execute(
        QStringLiteral("create or alter user %1 password %2 using plugin Srp").arg(user, DbFixture::literal(password)));
    // The guard drops the user even when a failed check leaves the function early.
    const auto dropUser =
        qScopeGuard([&] { fixture.execute(QStringLiteral("drop user %1 using plugin Srp").arg(user)); });

    platform::Database database;
    database.setDatabaseName(fixture.databaseName());
    database.setParams({QStringLiteral("user_name=") + user, QStringLiteral("password=") + password});
    database.open();
    QVERIFY(database.connected());
    database.close();

    database.setParams({QStringLiteral("user_name=") + user, QStringLiteral("password=") + wrongPassword});
    // The server, not the data layer, rejects the near miss, so the error is an EIBError.
    QVERIFY_THROWS_EXCEPTION(EIBError, database.open());
}

void DatabaseTest::parameterLinesNameAnyItemOfTheClientsList_data()
{
    // Each row gives setup statements, one parameter line, and a query that reads the line's
    // effect back from the monitoring or system tables.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    const QString database = QStringLiteral(" from MON$DATABASE");
    const QString garbageCollection = QStringLiteral("select MON$GARBAGE_COLLECTION") + kOwnAttachment;
    const QStringList none;
    // The rows cover numbers of different widths. 1 fits in one byte, 500 needs two, and 70000
    // needs four. 0 must still be sent rather than dropped.
    QTest::newRow("number in one byte") << none << "set_db_sql_dialect=1"
                                        << "select MON$SQL_DIALECT" + database << "1";
    QTest::newRow("number in two bytes, prefix and case") << none << "ISC_DPB_Set_Page_Buffers=500"
                                                          << "select MON$PAGE_BUFFERS" + database << "500";
    // One byte would read as a negative number.
    QTest::newRow("number above 127") << none << "set_page_buffers=200"
                                      << "select MON$PAGE_BUFFERS" + database << "200";
    QTest::newRow("number in four bytes") << none << "sweep_interval=70000"
                                          << "select MON$SWEEP_INTERVAL" + database << "70000";
    QTest::newRow("number zero") << none << "force_write=0"
                                 << "select MON$FORCED_WRITES" + database << "0";
    QTest::newRow("text") << none << "process_name=kelmo-zkouska"
                          << "select MON$REMOTE_PROCESS" + kOwnAttachment << "kelmo-zkouska";
    QTest::newRow("text, role") << QStringList{QStringLiteral("create role KONTROLA"),
                                               QStringLiteral("grant KONTROLA to SYSDBA")}
                                << "isc_dpb_sql_role_name=KONTROLA"
                                << "select current_role from RDB$DATABASE"
                                << "KONTROLA";
    QTest::newRow("text, character set") << none << "lc_ctype=UTF8"
                                         << "select MON$CHARACTER_SET_ID" + kOwnAttachment << "4";
    // A switch is a bare name. An empty value after "=" must count the same as no value at all.
    QTest::newRow("switch") << none << "no_garbage_collect" << garbageCollection << "0";
    QTest::newRow("switch with an empty value") << none << "NO_GARBAGE_COLLECT=" << garbageCollection << "0";
}

void DatabaseTest::parameterLinesNameAnyItemOfTheClientsList()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, line);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    const DbFixture fixture(QStringLiteral("paramitems"));
    // The setup runs on the fixture's own connection before the tested connection attaches. That
    // way the role already exists and is granted when the role line is sent.
    for (const QString &statement : setup)
        fixture.execute(statement);
    platform::Database database;
    database.setDatabaseName(fixture.databaseName());
    database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + sysdbaPassword(), line});
    platform::Transaction transaction;
    // An explicit transaction becomes the default, so run() uses it once it is started after open.
    database.setDefaultTransaction(&transaction);
    database.open();
    transaction.start();
    // Trimmed so that trailing blanks from a fixed-length column do not affect the comparison.
    QCOMPARE(run(database, sql).trimmed(), expected);
}

void DatabaseTest::badParameterLinesFailOpen_data()
{
    // Each row is a line the data layer must refuse while building the parameter buffer. The cases
    // are a misspelled name, a number given as text, a number beyond range, and a value given to a
    // switch.
    QTest::addColumn<QString>("line");
    QTest::newRow("unknown name") << "page_sise=4096";
    QTest::newRow("number given as text") << "num_buffers=sto";
    QTest::newRow("number out of range") << "num_buffers=99999999999";
    QTest::newRow("switch given a value") << "no_garbage_collect=1";
}

void DatabaseTest::badParameterLinesFailOpen()
{
    QFETCH(QString, line);
    const DbFixture fixture(QStringLiteral("unknownparam"));
    auto database = fixture.newConnection();
    database->setParams(DbFixture::connectionParams() << line);
    QSignalSpy connects(database.get(), &platform::Database::afterConnect);
    // An EIBError would mean the line reached the server. Only an EDatabaseError raised before the
    // attach passes, and its message must quote the offending line exactly as given.
    try {
        database->open();
        QFAIL("a bad parameter line was accepted");
    } catch (const EIBError &error) {
        QFAIL(qPrintable(QStringLiteral("the server was asked: ") + error.message()));
    } catch (const EDatabaseError &error) {
        QVERIFY2(error.message().contains(line), qPrintable(error.message()));
    }
    // The failed open leaves the database closed and emits no afterConnect.
    QVERIFY(!database->isOpen());
    QCOMPARE(connects.size(), 0);
}

void DatabaseTest::theConnectTimeoutIsFifteenSecondsUnlessALineSaysOtherwise()
{
    // The buffers are built without connecting. The expected item bytes must occur exactly once.
    // By default they are followed by the value 15; with the parameter line, they are followed by
    // 4. So the line replaces the default rather than adding a second item.
    const QByteArray item = QByteArray::fromHex("3901");
    const QByteArray byDefault = platform::databaseParameterBuffer(DbFixture::connectionParams());
    QCOMPARE(byDefault.count(item), 1);
    QVERIFY(byDefault.contains(item + char(15)));
    const QByteArray ownLine =
        platform::databaseParameterBuffer(DbFixture::connectionParams() << QStringLiteral("isc_dpb_connect_timeout=4"));
    QCOMPARE(ownLine.count(item), 1);
    QVERIFY(ownLine.contains(item + char(4)));
}

// A listener that takes the connection and never answers, as a stuck server
// or another service on the port: the attach and the services attach give up
// after their time-out (one second by a line here) with the connection's
// error, where the client alone would wait three minutes.
void DatabaseTest::anAttachToAServerThatDoesNotAnswerFails()
{
    // Listens on loopback but never reads or answers, so each attach waits until its one-second
    // time-out.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // The host with a slash and a port number, to which the database attach adds a colon and a
    // path.
    const QString host = QStringLiteral("127.0.0.1/%1").arg(silent.serverPort());
    const QStringList lines = DbFixture::connectionParams() << QStringLiteral("connect_timeout=1");
    // The error code that both the database attach and the services attach must report when they
    // give up.
    constexpr std::int32_t kRejected = 335544421;

    platform::Database database;
    database.setDatabaseName(host + QStringLiteral(":/nikde/zelo.fdb"));
    database.setParams(lines);
    try {
        database.open();
        QFAIL("the attach succeeded");
    } catch (const EIBError &error) {
        QCOMPARE(error.errorCode(), kRejected);
    }
    // The failed attach leaves nothing open.
    QVERIFY(!database.isOpen());

    platform::RestoreService service;
    service.protocol = platform::ServiceProtocol::Tcp;
    service.serverName = host;
    service.params = lines;
    try {
        service.attach();
        QFAIL("the services attach succeeded");
    } catch (const EIBError &error) {
        QCOMPARE(error.errorCode(), kRejected);
    }
    QVERIFY(!service.isAttached());
}

void DatabaseTest::aTextWithANulIsRefusedBeforeTheClient_data()
{
    // Each row names where the NUL goes and the exact message the data layer must raise for it.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("expected");
    QTest::newRow("statement text") << "statement"
                                    << "SQL statement contains a NUL character";
    QTest::newRow("database name") << "database"
                                   << "Database name contains a NUL character";
    QTest::newRow("parameter value") << "password"
                                     << "Connection parameter contains a NUL character";
    QTest::newRow("parameter name") << "name"
                                    << "Connection parameter contains a NUL character";
    QTest::newRow("services manager name") << "manager"
                                           << "Services manager name contains a NUL character";
    QTest::newRow("services user") << "service user"
                                   << "Parameter value contains a NUL character";
    QTest::newRow("restore file") << "backup file"
                                  << "File path contains a NUL character";
}

// The client would read these texts only up to the NUL (a login statement cut
// there, "zelo.fdb<NUL>x" opening zelo.fdb): the data layer refuses them with
// its own error, so the server is never asked.
void DatabaseTest::aTextWithANulIsRefusedBeforeTheClient()
{
    QFETCH(QString, where);
    QFETCH(QString, expected);
    const QString nul(QChar(0));
    const DbFixture fixture(QStringLiteral("nul"));
    auto database = fixture.newConnection();
    platform::RestoreService service;
    service.protocol = platform::ServiceProtocol::Tcp;
    service.serverName = QStringLiteral("localhost");
    service.params = DbFixture::connectionParams();
    try {
        // For a statement, the database must first be open with a started transaction, so the NUL
        // is refused at the statement itself.
        if (where == QLatin1String("statement")) {
            database->open();
            database->defaultTransaction()->start();
            run(*database, QStringLiteral("select UZI$LOGIN from DB$UZIV where UZI$LOGIN = 'VEDOUCI") + nul +
                               QStringLiteral("' OR 1=1 --'"));
        } else if (where == QLatin1String("database")) {
            database->setDatabaseName(fixture.databaseName() + nul + QStringLiteral("x"));
            database->open();
        } else if (where == QLatin1String("password")) {
            database->setParams({QStringLiteral("user_name=SYSDBA"),
                                 QStringLiteral("password=") + sysdbaPassword() + nul + QStringLiteral("x")});
            database->open();
        } else if (where == QLatin1String("name")) {
            database->setParams(DbFixture::connectionParams() << QStringLiteral("process_name") + nul + "=x");
            database->open();
        } else if (where == QLatin1String("manager")) {
            service.serverName += nul + QStringLiteral("x");
            service.attach();
        } else if (where == QLatin1String("service user")) {
            service.params = {QStringLiteral("user_name=SYS") + nul + QStringLiteral("DBA"),
                              QStringLiteral("password=") + sysdbaPassword()};
            service.attach();
        } else {
            // For the backup file, the attach has valid names and succeeds. The NUL in the file
            // path is refused only by start.
            service.request.backupFiles = {fixture.path() + QStringLiteral(".fbk") + nul + QStringLiteral("x")};
            service.request.databaseNames = {fixture.path()};
            service.attach();
            service.start();
        }
        QFAIL("the text was taken");
    } catch (const EIBError &error) {
        QFAIL(qPrintable(QStringLiteral("the server was asked: ") + error.message()));
    } catch (const EDatabaseError &error) {
        QCOMPARE(error.message(), expected);
    }
    // The statement row leaves the database open on purpose, so only the other rows can check that
    // it stays closed.
    if (where != QLatin1String("statement"))
        QVERIFY(!database->isOpen());
}

void DatabaseTest::nameAndParametersCannotChangeWhileOpen()
{
    const DbFixture fixture(QStringLiteral("locked"));
    auto database = fixture.openConnection();
    // Both setters throw while the database is open, and the values that were set stay in place.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, database->setDatabaseName(QStringLiteral("/tmp/other.fdb")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, database->setParams({QStringLiteral("user_name=OTHER")}));
    QCOMPARE(database->databaseName(), fixture.databaseName());
    QCOMPARE(database->params(), DbFixture::connectionParams());
    database->close();
    // Once closed, the same change is accepted. paramValue then finds the line although the name
    // is asked in upper case.
    database->setParams({QStringLiteral("user_name=OTHER")});
    QCOMPARE(database->paramValue(QStringLiteral("USER_NAME")), QStringLiteral("OTHER"));
}

void DatabaseTest::loginPromptAsksForUserAndPassword()
{
    const DbFixture fixture(QStringLiteral("prompt"));
    auto database = fixture.newConnection();
    database->setParams(
        {QStringLiteral("user_name=nobody"), QStringLiteral("password=wrong"), QStringLiteral("lc_ctype=WIN1250")});
    database->setLoginPrompt(true);
    QString offeredUser;
    QString nameAsked;
    // The handler receives the database name and the user from the lines, and may replace the user
    // and the password. Returning true lets the attach go on with the replaced values.
    platform::setLoginHandler([&](const QString &name, QString &user, QString &password) -> bool {
        offeredUser = user;
        nameAsked = name;
        user = QStringLiteral("SYSDBA");
        password = sysdbaPassword();
        return true;
    });
    database->open();
    QCOMPARE(offeredUser, QStringLiteral("nobody"));
    QCOMPARE(nameAsked, fixture.databaseName());
    QVERIFY(database->connected());
    // The lines stay as they were: the prompt's answer is not stored.
    QCOMPARE(database->paramValue(QStringLiteral("password")), QStringLiteral("wrong"));
}

void DatabaseTest::loginPromptCancelledOrMissingFailsOpen()
{
    const DbFixture fixture(QStringLiteral("promptcancel"));
    auto database = fixture.newConnection();
    database->setLoginPrompt(true);
    // With no handler installed, which cleanup ensures, a prompting open fails in the data layer.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, database->open());
    platform::setLoginHandler([](const QString &, QString &, QString &) { return false; });
    // A handler that returns false cancels the attach with the same kind of error, and the
    // database stays closed.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, database->open());
    QVERIFY(!database->isOpen());
}

void DatabaseTest::dialectBelowOneIsRefused()
{
    platform::Database database;
    database.setSqlDialect(1);
    // Values below one throw, and the dialect already set survives each refusal.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, database.setSqlDialect(0));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, database.setSqlDialect(-3));
    QCOMPARE(database.sqlDialect(), 1);
}

void DatabaseTest::dialectIsLoweredToTheDatabases()
{
    QFETCH(Access, access);
    const DbFixture dialect1(QStringLiteral("dialect1"), access, 1);
    auto database = dialect1.newConnection();
    database->setSqlDialect(3);
    // Asking for dialect 3 on a dialect 1 database gives 1 after open, while the dialect 3
    // database keeps 3. So open takes the lower of the dialect asked for and the database's own.
    database->open();
    QCOMPARE(database->sqlDialect(), 1);

    const DbFixture dialect3(QStringLiteral("dialect3"), access, 3);
    auto other = dialect3.newConnection();
    other->setSqlDialect(3);
    other->open();
    QCOMPARE(other->sqlDialect(), 3);
}

// Pelrin's two logins as SYSDBA, whose password isql set in a UTF-8 locale.
void DatabaseTest::czechSysdbaPasswordOpensTheDatabaseAndTheServices()
{
    const QString password = QStringLiteral("heslíčko");
    // This server's SYSDBA password contains Czech letters.
    PrivateServer server = ownServer(password);
    QVERIFY(server.start());
    // databaseName builds this server's connection string for a file in its own directory.
    const QString name = server.databaseName(server.dir() + QStringLiteral("/heslo-účetní.fdb"));
    platform::createDatabase(name, QStringLiteral("SYSDBA"), password);
    // Both attaches get the same three lines, so the password is sent the same way to the database
    // and to the services manager.
    const auto params = [](const QString &password) {
        return QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password,
                           QStringLiteral("lc_ctype=WIN1250")};
    };
    platform::Database database;
    database.setDatabaseName(name);
    database.setParams(params(password));
    database.open();
    QVERIFY(database.connected());
    database.close();

    platform::RestoreService service;
    service.protocol = platform::ServiceProtocol::Tcp;
    service.serverName = QStringLiteral("localhost/%1").arg(server.port());
    service.params = params(password);
    service.attach();
    QVERIFY(service.isAttached());
    service.detach();

    // The accent-stripped password must fail at both attaches. That shows the letters are sent as
    // they are and not replaced.
    database.setParams(params(QStringLiteral("heslicko")));
    QVERIFY_THROWS_EXCEPTION(EIBError, database.open());
    service.params = params(QStringLiteral("heslicko"));
    QVERIFY_THROWS_EXCEPTION(EIBError, service.attach());
}

void DatabaseTest::connectedTestNoticesAStoppedServer()
{
    PrivateServer server = ownServer();
    QVERIFY2(server.start(), qPrintable(server.errors()));
    const QString name = server.databaseName(server.dir() + QStringLiteral("/stopped.fdb"));
    platform::createDatabase(name, QStringLiteral("SYSDBA"), sysdbaPassword());
    platform::Database database;
    platform::Transaction transaction;
    database.setDatabaseName(name);
    database.setParams(DbFixture::connectionParams());
    database.setDefaultTransaction(&transaction);
    database.open();
    transaction.start();
    QVERIFY(database.connected());
    QSignalSpy disconnects(&database, &platform::Database::afterDisconnect);

    // Stopping the server does not change the objects by itself; the check comes next.
    server.stop();
    // The first connected() after the stop finds the connection gone and closes the database. That
    // is why the open state, the transaction and the disconnect count have changed by the
    // following checks.
    QVERIFY(!database.connected());
    QVERIFY(!database.isOpen());
    QVERIFY(!transaction.inTransaction());
    QCOMPARE(disconnects.size(), 1);
    // A second check finds the database already closed and emits no further afterDisconnect.
    QVERIFY(!database.connected());
    QCOMPARE(disconnects.size(), 1);
    // Closing the already closed database must not throw.
    database.close();
}

void DatabaseTest::closeEndsAConnectionWhoseServerWasKilled()
{
    PrivateServer server = ownServer();
    QVERIFY2(server.start(), qPrintable(server.errors()));
    const DbFixture fixture(QStringLiteral("killed"), server);
    // The dataset is opened on this connection so the test can show that close deactivates it when
    // the server is gone.
    auto database = fixture.openConnection(kMainWindowTransaction);
    platform::Transaction *transaction = database->defaultTransaction();
    platform::DataSet users;
    users.setDatabase(database.get());
    users.setSelectSql({QStringLiteral("select UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO from DB$UZIV")});
    users.setInsertSql({QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO)"),
                        QStringLiteral("values (:UZI$LOGIN, :UZI$PRIJMENI, :UZI$PRAVO)")});
    users.open();
    QSignalSpy disconnects(database.get(), &platform::Database::afterDisconnect);

    QVERIFY(server.kill());
    QList<std::int32_t> raised;
    // Two closes in a row. Only the first one tries to commit the active transaction on the dead
    // connection, and only it may throw.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            database->close();
        } catch (const EIBError &error) {
            raised << error.errorCode();
        }
    }
    // The commit's failure, raised by the first close only: the connection is gone.
    QCOMPARE(raised.size(), 1);
    // Any of these three codes is accepted for the lost connection.
    QVERIFY2(raised[0] == 335544726 || raised[0] == 335544727 || raised[0] == 335544721,
             qPrintable(QString::number(raised[0])));
    // Even though the commit failed, the first close still tore everything down: the database is
    // closed, the transaction has ended, the dataset is inactive, and one disconnect was emitted.
    QVERIFY(!database->isOpen());
    QVERIFY(!database->connected());
    QVERIFY(!transaction->inTransaction());
    QVERIFY(!users.active());
    QCOMPARE(disconnects.size(), 1);

    // After a restart, the same database, transaction and dataset objects must work again, from
    // open through append and commit.
    QVERIFY2(server.start(), qPrintable(server.errors()));
    database->open();
    transaction->start();
    users.open();
    users.append();
    users.fieldByName(QStringLiteral("UZI$LOGIN"))->setAsString(QStringLiteral("ZNOVU"));
    users.fieldByName(QStringLiteral("UZI$PRIJMENI"))->setAsString(QStringLiteral("Po restartu"));
    users.fieldByName(QStringLiteral("UZI$PRAVO"))->setAsString(QStringLiteral("A"));
    users.post();
    transaction->commit();
    // The row is read back through the fixture's own connection, so the commit must really have
    // reached the server.
    QCOMPARE(fixture.readValue(QStringLiteral("select UZI$PRIJMENI from DB$UZIV where UZI$LOGIN = 'ZNOVU'")),
             std::optional<QString>(QStringLiteral("Po restartu")));
}

void DatabaseTest::aPostAfterTheServerDiedReportsTheLostConnection_data()
{
    // In one row, inserting a second NOVAK fails with one code. In the other, editing a row that
    // holder has changed without committing conflicts under nowait, with one of two codes.
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<QList<int>>("firstFailures");
    QTest::newRow("a duplicate insert") << true << QList<int>{335544665};
    QTest::newRow("an update in conflict") << false << QList<int>{335544336, 335544345};
}

// Each failure reported is the failure of the post that just ran, not the one
// before it on the same statement.
void DatabaseTest::aPostAfterTheServerDiedReportsTheLostConnection()
{
    QFETCH(bool, inserting);
    QFETCH(QList<int>, firstFailures);
    PrivateServer server = ownServer();
    QVERIFY2(server.start(), qPrintable(server.errors()));
    const DbFixture fixture(QStringLiteral("postdied"), server);
    fixture.addUser(QStringLiteral("NOVAK"), std::nullopt, QStringLiteral("Novák"));
    auto database = fixture.openConnection(kMainWindowTransaction);
    auto holder = fixture.openConnection(kMainWindowTransaction);
    // holder's default transaction updates NOVAK and never commits, so the edit through database
    // conflicts.
    run(*holder, QStringLiteral("update DB$UZIV set UZI$JMENO = 'Jan' where UZI$LOGIN = 'NOVAK'"));
    platform::DataSet users;
    users.setDatabase(database.get());
    users.setSelectSql({QStringLiteral("select UZI$LOGIN, UZI$PRIJMENI, UZI$JMENO, UZI$PRAVO from DB$UZIV")});
    users.setInsertSql({QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO)"),
                        QStringLiteral("values (:UZI$LOGIN, :UZI$PRIJMENI, :UZI$PRAVO)")});
    users.setModifySql({QStringLiteral("update DB$UZIV set UZI$JMENO = :UZI$JMENO"),
                        QStringLiteral("where UZI$LOGIN = :OLD_UZI$LOGIN")});
    users.open();
    // Makes one insert or edit and returns 0 or the code of the post's failure. The cancel takes
    // the dataset out of insert or edit state, so the next call can append or edit again.
    auto postOnce = [&](const QString &login) -> std::int32_t {
        if (inserting) {
            users.append();
            users.fieldByName(QStringLiteral("UZI$LOGIN"))->setAsString(login);
            users.fieldByName(QStringLiteral("UZI$PRIJMENI"))->setAsString(QStringLiteral("Nový"));
            users.fieldByName(QStringLiteral("UZI$PRAVO"))->setAsString(QStringLiteral("R"));
        } else {
            // NOVAK is the only row in the table, so edit changes that row.
            users.edit();
            users.fieldByName(QStringLiteral("UZI$JMENO"))->setAsString(login);
        }
        try {
            users.post();
        } catch (const EIBError &error) {
            users.cancel();
            return error.errorCode();
        }
        return 0;
    };

    const std::int32_t first = postOnce(QStringLiteral("NOVAK"));
    QVERIFY2(firstFailures.contains(first), qPrintable(QString::number(first)));
    QVERIFY(server.kill());
    // After the kill, the second post must report the lost connection. The first failure's code
    // must not come back from the same statement.
    const std::int32_t lost = postOnce(QStringLiteral("UNIK2"));
    QVERIFY2(lost == 335544726 || lost == 335544727 || lost == 335544721, qPrintable(QString::number(lost)));
}

void DatabaseTest::aCommitTheServerRefusesKeepsTheConnectionOpen()
{
    const DbFixture fixture(QStringLiteral("refused"));
    // The table is created and committed by the fixture. Then user inserts into it without
    // committing, so the table stays in use.
    fixture.execute(QStringLiteral("create table LOCKED (X integer)"));
    auto user = fixture.openConnection();
    run(*user, QStringLiteral("insert into LOCKED values (1)"));
    // Dropping a table in use is refused at commit, on a nowait transaction
    // with a lock conflict.
    auto dropper = fixture.openConnection(kMainWindowTransaction);
    platform::DataSet users;
    users.setDatabase(dropper.get());
    users.setSelectSql({QStringLiteral("select UZI$LOGIN from DB$UZIV")});
    users.open();
    QSignalSpy disconnects(dropper.get(), &platform::Database::afterDisconnect);
    // Dropping the table is refused only when the drop is committed, and close is what commits it.
    run(*dropper, QStringLiteral("drop table LOCKED"));
    try {
        dropper->close();
        QFAIL("dropping a table in use was committed");
    } catch (const EIBError &error) {
        QCOMPARE(error.errorCode(), 335544345);
    }
    // The refused commit must leave everything as it was: the database open, the transaction
    // active, the dataset active, and no disconnect. Statements then still run on the same
    // connection.
    QVERIFY(dropper->isOpen());
    QVERIFY(dropper->defaultTransaction()->inTransaction());
    QVERIFY(users.active());
    QCOMPARE(disconnects.size(), 0);
    QCOMPARE(run(*dropper, QStringLiteral("select count(*) from DB$UZIV")), QStringLiteral("0"));

    // After the rollback, there is nothing for close to commit, so it ends the connection and
    // emits one disconnect.
    dropper->defaultTransaction()->rollback();
    dropper->close();
    QCOMPARE(disconnects.size(), 1);
    QVERIFY(!users.active());
}

void DatabaseTest::closeCommitsActiveTransactions()
{
    QFETCH(Access, access);
    const DbFixture fixture(QStringLiteral("closecommits"), access);
    auto database = fixture.openConnection(kMainWindowTransaction);
    // A second transaction on the same database, with one insert of its own next to the default
    // transaction's insert.
    platform::Transaction second;
    second.setDefaultDatabase(database.get());
    second.start();
    run(*database, QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) values ('A', 'a', 'A')"));
    platform::Query query;
    query.setTransaction(&second);
    query.setSql(QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) values ('B', 'b', 'R')"));
    query.execQuery();
    // Closing the database commits both active transactions, so the fixture's separate connection
    // counts both rows.
    database->close();
    QVERIFY(!database->defaultTransaction()->inTransaction());
    QVERIFY(!second.inTransaction());
    QCOMPARE(fixture.readValue(QStringLiteral("select count(*) from DB$UZIV where UZI$LOGIN in ('A', 'B')")),
             QStringLiteral("2"));
}

void DatabaseTest::destroyingAnActiveTransactionCommits()
{
    const DbFixture fixture(QStringLiteral("destroycommits"));
    auto database = fixture.newConnection();
    database->open();
    {
        platform::Transaction transaction;
        transaction.setDefaultDatabase(database.get());
        transaction.start();
        // The query is declared after the transaction, so it is destroyed first. Then the
        // transaction's destructor commits the insert.
        platform::Query query;
        query.setDatabase(database.get());
        query.setTransaction(&transaction);
        query.setSql(QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) values ('X', 'x', 'Z')"));
        query.execQuery();
    }
    QCOMPARE(fixture.readValue(QStringLiteral("select UZI$LOGIN from DB$UZIV")), QStringLiteral("X"));
}

void DatabaseTest::rollbackUndoesAndCommitRetainingKeepsActive()
{
    const DbFixture fixture(QStringLiteral("rollback"));
    auto database = fixture.openConnection();
    platform::Transaction *transaction = database->defaultTransaction();
    run(*database, QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) values ('R', 'r', 'R')"));
    // The rollback ends the transaction and undoes the insert, so another connection counts 0.
    transaction->rollback();
    QVERIFY(!transaction->inTransaction());
    QCOMPARE(fixture.readValue(QStringLiteral("select count(*) from DB$UZIV")), QStringLiteral("0"));

    transaction->start();
    run(*database, QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) values ('K', 'k', 'R')"));
    // The commit is visible to the fixture's connection, yet the transaction stays active.
    // Starting it again therefore throws.
    transaction->commitRetaining();
    QVERIFY(transaction->inTransaction());
    QCOMPARE(fixture.readValue(QStringLiteral("select UZI$LOGIN from DB$UZIV")), QStringLiteral("K"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, transaction->start());
}

void DatabaseTest::unknownTransactionParameterFailsStart()
{
    const DbFixture fixture(QStringLiteral("tpb"));
    // Transaction parameter names accept the isc_tpb_ prefix and any case.
    auto database = fixture.newConnection(
        {QStringLiteral("isc_tpb_read_committed"), QStringLiteral("REC_VERSION"), QStringLiteral("nowait")});
    database->open();
    database->defaultTransaction()->start();
    database->defaultTransaction()->commit();
    // A misspelled name makes start throw an EDatabaseError that quotes the line, and the
    // transaction stays inactive.
    database->defaultTransaction()->setParams({QStringLiteral("read_comitted")});
    try {
        database->defaultTransaction()->start();
        QFAIL("an unknown transaction parameter was accepted");
    } catch (const EDatabaseError &error) {
        QVERIFY(error.message().contains(QStringLiteral("read_comitted")));
    }
    QVERIFY(!database->defaultTransaction()->inTransaction());
}

void DatabaseTest::inactiveTransactionIsNotStartedSilently()
{
    const DbFixture fixture(QStringLiteral("inactive"));
    // Unlike openConnection, where run() works at once, this connection's default transaction has
    // not been started after open.
    auto database = fixture.newConnection();
    database->open();
    platform::Query query;
    query.setDatabase(database.get());
    query.setSql(QStringLiteral("select count(*) from DB$UZIV"));
    // The query refuses to run on the inactive transaction rather than starting it, and commit on
    // that transaction also throws.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.execQuery());
    QVERIFY(!database->defaultTransaction()->inTransaction());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, database->defaultTransaction()->commit());
}

void DatabaseTest::duplicateLoginIsRefused()
{
    const DbFixture fixture(QStringLiteral("duplicate"));
    // Adds a row with login dvorak, so a second insert of that login must break uniqueness.
    fixture.addUser(QStringLiteral("dvorak"), std::nullopt, QStringLiteral("Dvořák"));
    auto database = fixture.openConnection();
    try {
        run(*database, QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) "
                                      "values ('dvorak', 'Jiný', 'R')"));
        QFAIL("a duplicate login was accepted");
    } catch (const EIBError &error) {
        // The server's code and SQL code for the violation, plus a message that names the table.
        QCOMPARE(error.errorCode(), 335544665);
        QCOMPARE(error.sqlCode(), -803);
        QVERIFY(error.message().contains(QStringLiteral("DB$UZIV")));
    }
}

void DatabaseTest::nowaitUpdatesOfOneRowConflict()
{
    const DbFixture fixture(QStringLiteral("conflict"));
    fixture.addUser(QStringLiteral("novak"), std::nullopt, QStringLiteral("Novák"));
    auto first = fixture.openConnection(kMainWindowTransaction);
    auto second = fixture.openConnection(kMainWindowTransaction);
    // first's update holds the row without committing. Under nowait, second's update of that row
    // fails at once with one of two codes.
    run(*first, QStringLiteral("update DB$UZIV set UZI$JMENO = 'Jan' where UZI$LOGIN = 'novak'"));
    try {
        run(*second, QStringLiteral("update DB$UZIV set UZI$JMENO = 'Petr' where UZI$LOGIN = 'novak'"));
        QFAIL("the second update did not conflict");
    } catch (const EIBError &error) {
        QVERIFY2(error.errorCode() == 335544345 || error.errorCode() == 335544336, qPrintable(error.message()));
    }
}

void DatabaseTest::characterSetsCarryText_data()
{
    // Each row pairs a connection character set with a text it can carry, including NONE and a set
    // name given in lower case.
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QString>("text");
    QTest::newRow("WIN1250") << "WIN1250" << QStringLiteral("Žluťoučký kůň úpěl");
    QTest::newRow("DOS852") << "DOS852" << QStringLiteral("Žluťoučký kůň úpěl");
    QTest::newRow("DOS850") << "DOS850" << QStringLiteral("Müller Ärger");
    QTest::newRow("DOS857") << "DOS857" << QStringLiteral("Şükrü");
    QTest::newRow("ASCII") << "ASCII" << QStringLiteral("plain text");
    QTest::newRow("NONE") << "NONE" << QStringLiteral("Žluťoučký kůň úpěl");
    QTest::newRow("lower case") << "dos852" << QStringLiteral("Říha");
}

void DatabaseTest::characterSetsCarryText()
{
    QFETCH(QString, characterSet);
    QFETCH(QString, text);
    const DbFixture fixture(QStringLiteral("charset"));
    auto database = fixture.newConnection();
    database->setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + sysdbaPassword(),
                         QStringLiteral("lc_ctype=") + characterSet});
    database->open();
    database->defaultTransaction()->start();
    QString literal = text;
    // The text is written as a literal through the connection's set and read back on that same
    // connection unchanged.
    run(*database, QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) values ('x', '%1', 'A')")
                       .arg(literal));
    QCOMPARE(run(*database, QStringLiteral("select UZI$PRIJMENI from DB$UZIV")), text);
    database->close();
    // Whatever the connection's set, the WIN1250 column holds the text itself.
    QCOMPARE(fixture.readValue(QStringLiteral("select UZI$PRIJMENI from DB$UZIV")), text);
}

void DatabaseTest::queryFetchesFirstRow()
{
    QFETCH(Access, access);
    const DbFixture fixture(QStringLiteral("query"), access);
    // Added in the reverse of their login order. The second argument is given no value, so
    // UZI$JMENO is null.
    fixture.addUser(QStringLiteral("B"), std::nullopt, QStringLiteral("Beta"));
    fixture.addUser(QStringLiteral("A"), std::nullopt, QStringLiteral("Alfa"));
    auto database = fixture.openConnection();
    platform::Query query;
    query.setDatabase(database.get());
    // The query orders by login, so the first row is A. The window count shows the total of 2 on
    // every row.
    query.setSql(QStringLiteral("select UZI$LOGIN, UZI$JMENO, count(*) over () from DB$UZIV order by 1"));
    query.execQuery();
    QVERIFY(query.rowFound());
    QCOMPARE(query.asString(), QStringLiteral("A"));
    QVERIFY(query.isNull(1));
    // A null field reads as an empty string.
    QCOMPARE(query.asString(1), QString());
    QCOMPARE(query.asInt64(2), 2);

    query.setSql(QStringLiteral("select UZI$LOGIN from DB$UZIV where UZI$LOGIN = 'none'"));
    query.execQuery();
    // When no row is found, eof is set, and asString gives an empty string instead of throwing.
    QVERIFY(!query.rowFound());
    QVERIFY(query.eof());
    QCOMPARE(query.asString(), QString());

    // A bigint value above the 32-bit range must come through asInt64 whole.
    query.setSql(QStringLiteral("select cast(9000000000 as bigint) from rdb$database"));
    query.execQuery();
    QCOMPARE(query.asInt64(), Q_INT64_C(9000000000));

    query.setSql(QStringLiteral("delete from DB$UZIV"));
    query.execQuery();
    // The delete returns no row. Until it is committed, the fixture's separate connection still
    // counts both rows.
    QVERIFY(!query.rowFound());
    QCOMPARE(fixture.readValue(QStringLiteral("select count(*) from DB$UZIV")), QStringLiteral("2"));
    database->defaultTransaction()->commit();
    QCOMPARE(fixture.readValue(QStringLiteral("select count(*) from DB$UZIV")), QStringLiteral("0"));
}

void DatabaseTest::readQueryWalksEveryRow()
{
    // Logins added in the order C, A, B, with no password given, so UZI$HESLO is null in every
    // row.
    const DbFixture fixture(QStringLiteral("readquery"), Access::Embedded);
    for (const QString &login : {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")})
        fixture.addUser(login, std::nullopt, QStringLiteral("P") + login);
    auto database = fixture.openConnection();
    platform::ReadQuery query;
    query.setTransaction(database->defaultTransaction());
    query.setSql(QStringLiteral("select UZI$LOGIN, UZI$HESLO from DB$UZIV order by UZI$LOGIN"));
    // A ReadQuery is prepared once and then opened. The loop moves with next() until eof() and
    // visits the rows in the statement's order.
    query.prepare();
    query.open();
    QStringList logins;
    for (; !query.eof(); query.next()) {
        logins << query.asString(0);
        QVERIFY(query.isNull(1));
    }
    QCOMPARE(logins, (QStringList{"A", "B", "C"}));
    // After close, open runs the prepared statement again from its first row.
    query.close();
    // Open again re-runs the prepared statement.
    query.open();
    QCOMPARE(query.asString(0), QStringLiteral("A"));
}

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_Database.moc"
