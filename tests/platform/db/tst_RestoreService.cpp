// The restore service over the private server: its request bytes, the
// replies it accepts, and attach, start, output and detach.

#include "../restore/RestoreFixture.h"
#include "../restore/StalledBackup.h"

#include "TestEnvironment.h"
#include "TestMain.h"
#include "base/Exceptions.h"
#include "base/Win1250.h"
#include "db/Database.h"
#include "db/LoginPrompt.h"
#include "db/RestoreService.h"
#include "ui/LoginDialog.h"

using namespace platform;
using namespace restoretest;
using testsupport::DbFixture;

// Checks the restore service at two levels: the byte buffers it builds and parses on its own, and
// whole restores run against the private server. The first group compares the start request,
// option flags, attach buffer and service manager name with hand-built bytes. It also feeds
// hand-made replies to the line parser and to the time-out check. The second group attaches,
// starts, reads lines and detaches through run, and checks that every failure leaves the service
// detached. The metatype declaration lets TRestoreOptions travel in a QTest data column.
Q_DECLARE_METATYPE(platform::TRestoreOptions)

namespace {

// Appends each value as one char, so a test can write protocol bytes as a list of numbers, e.g.
// {0x3e, 0, 0, 0x01} gives four bytes.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// The two-byte length goes low byte first, then high byte, e.g. "ab" becomes 02 00 61 62; the
// length counts the QByteArray's bytes, not characters.
QByteArray lengthPrefixed(const QByteArray &text)
{
    return bytes({int(text.size() & 0xFF), int(text.size() >> 8)}) + text;
}

// The private server over TCP as SYSDBA, restoring with replace.
void configure(RestoreService &service, const QString &backup, const QString &databasePath)
{
    service.serverName = QStringLiteral("localhost");
    service.protocol = ServiceProtocol::Tcp;
    service.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + testsupport::sysdbaPassword()};
    // Replace lets the restore overwrite a target that the tests have already filled with an old
    // user, and page size 4096 is read back from mon$page_size after a restore over TCP.
    service.request = {
        .options = {TRestoreOption::Replace},
        .verbose = true,
        .pageSize = 4096,
        .backupFiles = {backup},
        .databaseNames = {databasePath},
    };
}

} // namespace

class TestRestoreService : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs cleanup after every test function, so the handler installed with setLoginHandler
    // by the login tests does not reach the tests after them.
    void cleanup() { installLoginDialog(); }

    void startRequestHasTheItemsInOrder()
    {
        // Replace alone gives flag 0x1000, written low byte first as 00 10 00 00 after item 0x6c;
        // page size 4096 is also 0x1000 and gives the same four bytes after 0x0a.
        const RestoreRequest request{.options = {TRestoreOption::Replace},
                                     .verbose = true,
                                     .pageSize = 4096,
                                     .backupFiles = {QStringLiteral("/b/x.gbk")},
                                     .databaseNames = {QStringLiteral("/d/x.fdb")}};
        // The items as the server reads them: options 0x1000, verbose, page size 4096, backup file, database.
        const QByteArray expected = bytes({0x02}) + bytes({0x6c, 0x00, 0x10, 0x00, 0x00}) + bytes({0x6b}) +
                                    bytes({0x0a, 0x00, 0x10, 0x00, 0x00}) + bytes({0x05, 0x08, 0x00}) + "/b/x.gbk" +
                                    bytes({0x6a, 0x08, 0x00}) + "/d/x.fdb";
        QCOMPARE(restoreStartBuffer(request).toHex(' '), expected.toHex(' '));
    }

    void startRequestLeavesOutVerboseAndPageSizeWhenNotAsked()
    {
        const RestoreRequest request{.options = {},
                                     .verbose = false,
                                     .pageSize = 0,
                                     .backupFiles = {QStringLiteral("b")},
                                     .databaseNames = {QStringLiteral("d")}};
        // The option item is written even with no options, as four zero bytes, while verbose and
        // page size are dropped; each one-letter path gets the length 1, 0.
        const QByteArray expected = bytes({0x02, 0x6c, 0, 0, 0, 0, 0x05, 1, 0}) + "b" + bytes({0x6a, 1, 0}) + "d";
        QCOMPARE(restoreStartBuffer(request).toHex(' '), expected.toHex(' '));
    }

    void startRequestCarriesPathsInUtf8()
    {
        // 18 characters, four of them two bytes in UTF-8 (á, ú, č, í), so the length prefix is 22,
        // i.e. 0x16 0x00.
        const QString path = QStringLiteral("/zálohy/účetní.gbk");
        const RestoreRequest request{
            .options = {}, .verbose = false, .pageSize = 0, .backupFiles = {path}, .databaseNames = {}};
        QVERIFY(restoreStartBuffer(request).endsWith(bytes({0x05}) + lengthPrefixed("/z\xc3\xa1lohy/\xc3\xba\xc4\x8d"
                                                                                    "etn\xc3\xad.gbk")));
    }

    void optionFlags_data()
    {
        QTest::addColumn<TRestoreOptions>("options");
        QTest::addColumn<uint>("flags");
        // Each option is one bit from 0x100 up to 0x4000, and a set ORs them together: Replace
        // 0x1000 with NoShadow 0x200 gives 0x1200.
        QTest::newRow("none") << TRestoreOptions{} << 0u;
        QTest::newRow("DeactivateIndexes") << TRestoreOptions{TRestoreOption::DeactivateIndexes} << 0x100u;
        QTest::newRow("NoShadow") << TRestoreOptions{TRestoreOption::NoShadow} << 0x200u;
        QTest::newRow("NoValidityCheck") << TRestoreOptions{TRestoreOption::NoValidityCheck} << 0x400u;
        QTest::newRow("OneRelationAtATime") << TRestoreOptions{TRestoreOption::OneRelationAtATime} << 0x800u;
        QTest::newRow("Replace") << TRestoreOptions{TRestoreOption::Replace} << 0x1000u;
        QTest::newRow("CreateNewDB") << TRestoreOptions{TRestoreOption::CreateNewDB} << 0x2000u;
        QTest::newRow("UseAllSpace") << TRestoreOptions{TRestoreOption::UseAllSpace} << 0x4000u;
        QTest::newRow("Replace and NoShadow")
            << TRestoreOptions{TRestoreOption::Replace, TRestoreOption::NoShadow} << 0x1200u;
    }

    void optionFlags()
    {
        QFETCH(TRestoreOptions, options);
        QFETCH(uint, flags);
        QCOMPARE(uint(restoreOptionFlags(options)), flags);
    }

    void attachBuffer_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QByteArray>("expected");
        // Every expected buffer opens with these two bytes; each item after them is a tag, a
        // one-byte length and the text.
        const QByteArray version = bytes({0x02, 0x02});
        // Every buffer ends with utf8_filename: its texts are UTF-8. Before it
        // the connect time-out, 15 s unless a line names its own.
        const QByteArray utf8 = bytes({0x76, 0});
        const QByteArray timeout = bytes({0x39, 1, 15});
        // "tajné" has five characters but é takes two bytes in UTF-8, so the password length is 6.
        QTest::newRow("both lines, Czech letters in UTF-8")
            << QStringList{"user_name=SYSDBA", "password=tajné"}
            << version + bytes({0x1c, 6}) + "SYSDBA" + bytes({0x1d, 6}) + QByteArray("tajn\xc3\xa9") + timeout + utf8;
        // The parameter names match in any case, while the values keep their case.
        QTest::newRow("names in any case")
            << QStringList{"USER_NAME=a", "Password=b"}
            << version + bytes({0x1c, 1}) + "a" + bytes({0x1d, 1}) + "b" + timeout + utf8;
        QTest::newRow("user only") << QStringList{"user_name=SYSDBA"}
                                   << version + bytes({0x1c, 6}) + "SYSDBA" + timeout + utf8;
        // Only the name is matched loosely; the value after '=' keeps its blanks, so " x " is sent
        // with length 3.
        QTest::newRow("password kept with its blanks")
            << QStringList{"password= x "} << version + bytes({0x1d, 3}) + " x " + timeout + utf8;
        QTest::newRow("no lines") << QStringList{} << version + timeout + utf8;
        QTest::newRow("a time-out of its own")
            << QStringList{"connect_timeout=4"} << version + bytes({0x39, 1, 4}) + utf8;
        // 600 is 0x0258, too large for one byte, so it goes as two bytes low first with length 2;
        // the blank before 600 and the ISC_SPB_ prefix do not stop the match.
        QTest::newRow("a long time-out, prefix and case ignored")
            << QStringList{"ISC_SPB_Connect_Timeout= 600"} << version + bytes({0x39, 2, 0x58, 0x02}) + utf8;
    }

    void attachBuffer()
    {
        QFETCH(QStringList, params);
        QFETCH(QByteArray, expected);
        QCOMPARE(serviceAttachBuffer(params).toHex(' '), expected.toHex(' '));
    }

    void managerName()
    {
        // Local gives the bare name, and TCP puts the server and a colon in front;
        // loginPromptSuppliesUserAndPassword sees the same "localhost:service_mgr" in the prompt.
        QCOMPARE(serviceManagerName(ServiceProtocol::Local, QStringLiteral("srv")), QStringLiteral("service_mgr"));
        QCOMPARE(serviceManagerName(ServiceProtocol::Tcp, QStringLiteral("srv")), QStringLiteral("srv:service_mgr"));
    }

    void lineReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("line");
        // A line reply is 0x3e, a two-byte length, the text and 0x01; "gbak:opened file x " is 19
        // bytes, so its length reads 13 00.
        QTest::newRow("line") << bytes({0x3e}) + lengthPrefixed("gbak:opened file x ") + bytes({0x01, 0, 0})
                              << QStringLiteral("gbak:opened file x ");
        // The server's text is read as Windows-1250, so Czech letters encoded with toWin1250 must
        // come back as the same QString.
        QTest::newRow("Czech text") << bytes({0x3e}) + lengthPrefixed(toWin1250("gbak:tabulka ČÍSELNÍK ")) +
                                           bytes({0x01})
                                    << QStringLiteral("gbak:tabulka ČÍSELNÍK ");
        // A zero-length line is the end of output, returned as a null QString;
        // restoreReplacesTheDatabaseOverTcp expects it as the last line.
        QTest::newRow("end of output") << bytes({0x3e, 0, 0, 0x01}) << QString();
    }

    void lineReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, line);
        QCOMPARE(serviceLineFromReply(reply), line);
    }

    void replyOfAnotherShapeRaises_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Each row breaks the shape in one way: no bytes, too few bytes for an item, an item other
        // than 0x3e, text with no 0x01 after it, and a length of 16 with only two bytes of text
        // behind it.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << bytes({0x02, 0x01});
        QTest::newRow("another item") << bytes({0x3f, 0, 0, 0x01});
        QTest::newRow("no end item") << bytes({0x3e, 2, 0}) + "ab" + bytes({0x3e});
        QTest::newRow("length beyond the reply") << bytes({0x3e, 0x10, 0}) + "ab" + bytes({0x01});
    }

    void replyOfAnotherShapeRaises()
    {
        QFETCH(QByteArray, reply);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, serviceLineFromReply(reply));
    }

    void replyThatTimedOut_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("timedOut");
        // Only an empty line followed by 0x40 counts as a time-out.
        QTest::newRow("no line in time") << bytes({0x3e, 0, 0, 0x40, 0x01}) << true;
        QTest::newRow("end of output") << bytes({0x3e, 0, 0, 0x01}) << false;
        QTest::newRow("line") << bytes({0x3e, 2, 0}) + "ab" + bytes({0x01}) << false;
        // Here 0x40 is the line's one byte of text, as the length 1 says, so the reply is an
        // ordinary line.
        QTest::newRow("line whose text starts with the time-out code") << bytes({0x3e, 1, 0, 0x40, 0x01}) << false;
        // A truncated reply answers false here rather than raising.
        QTest::newRow("truncated") << bytes({0x3e, 0, 0}) << false;
    }

    void replyThatTimedOut()
    {
        QFETCH(QByteArray, reply);
        QTEST(serviceReplyTimedOut(reply), "timedOut");
    }

    void aQuietRestoreCallsOnQuietUntilItRaises()
    {
        const DbFixture target(QStringLiteral("quiet-target"));
        StalledBackup backup(QStringLiteral("quiet"));
        RestoreService service;
        configure(service, backup.path, target.path());
        // onQuiet is the hook that gets control while the stalled backup produces no line;
        // throwing from it is how a caller abandons run.
        int quietSpells = 0;
        service.onQuiet = [&] {
            if (++quietSpells == 2)
                throw Exception(QStringLiteral("enough"));
        };
        QStringList lines;
        // The exception leaves run as the plain Exception thrown in onQuiet, and quietSpells stays
        // at 2, so run stops calling the hook once it throws.
        QVERIFY_THROWS_EXCEPTION(Exception, service.run([&](const QString &line) { lines << line; }));
        QCOMPARE(quietSpells, 2);
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
        // Even when the hook throws, run detaches the service on the way out.
        QVERIFY(!service.isAttached());
        // Left to the server, the restore still waits on the backup.
        QVERIFY(backup.waitForReader());
    }

    void restoreReplacesTheDatabaseOverTcp()
    {
        const SampleBackup backup(QStringLiteral("tcp"));
        const DbFixture target(QStringLiteral("tcp-target"));
        // The old user lets the test see that replace has swapped the target's rows for those of
        // the backup.
        addOldUser(target);
        RestoreService service;
        configure(service, backup.path, target.path());
        QStringList lines;
        service.run([&](const QString &line) { lines << line; });

        QVERIFY(!service.isAttached());
        QVERIFY(lines.size() > 10);
        // Output ends with the empty line that marks end of output, and every line before it comes
        // from gbak.
        QCOMPARE(lines.last(), QString());
        for (const QString &line : lines.first(lines.size() - 1))
            QVERIFY2(line.startsWith(QLatin1String("gbak:")), qPrintable(line));
        QCOMPARE(userCount(target), backup.rows);
        QCOMPARE(commonSurname(target), kCzechSurname);
        QCOMPARE(target.readValue(QStringLiteral("select mon$page_size from mon$database")), QStringLiteral("4096"));
    }

    void czechLettersInTheFileNamesReachTheFilesAndComeBackInTheLines()
    {
        const SampleBackup backup(QStringLiteral("záloha-účetní"));
        const DbFixture target(QStringLiteral("cíl-účetní"));
        addOldUser(target);
        RestoreService service;
        configure(service, backup.path, target.path());
        QStringList lines;
        service.run([&](const QString &line) { lines << line; });
        QCOMPARE(userCount(target), backup.rows);
        QCOMPARE(commonSurname(target), kCzechSurname);
        // The path went out UTF-8 encoded in the start request, and the server's "opened file"
        // line must decode back to the same QString, trailing blank included.
        const QString opened = QStringLiteral("gbak:opened file %1 ").arg(backup.path);
        QVERIFY2(lines.contains(opened), qPrintable(lines.join(u'\n')));
    }

    void databaseInUseErrorIsTheServersOwn()
    {
        const SampleBackup backup(QStringLiteral("used"));
        const DbFixture target(QStringLiteral("používaná"));
        addOldUser(target);
        // An open connection keeps the target in use, so the server refuses to replace it.
        const auto holder = target.openConnection();
        RestoreService service;
        configure(service, backup.path, target.path());
        try {
            service.run([](const QString &) {});
            QFAIL("the restore did not fail");
        } catch (const EIBError &server) {
            // The locally built error must match the server's code, SQL code and message field by
            // field.
            const EIBError own = databaseInUseError(target.path());
            QCOMPARE(own.errorCode(), server.errorCode());
            QCOMPARE(own.sqlCode(), server.sqlCode());
            QCOMPARE(own.message(), server.message());
            QVERIFY2(own.message().contains(target.path()), qPrintable(own.message()));
        }
        // The old surname shows that the refused restore left the target as it was.
        QCOMPARE(commonSurname(target), kOldSurname);
    }

    void missingBackupFileRaisesTheServerError()
    {
        const DbFixture target(QStringLiteral("missing-target"));
        RestoreService service;
        const QString missing = testsupport::firebirdDir() + QStringLiteral("/chybějící záloha.gbk");
        configure(service, missing, target.path());
        try {
            service.run([](const QString &) {});
            QFAIL("the restore did not fail");
        } catch (const EIBError &error) {
            // The failure comes from the server, with its own code and message, and the message
            // names the missing path.
            QCOMPARE(error.errorCode(), 336330817);
            QVERIFY2(error.message().contains(QStringLiteral("cannot open backup file ") + missing),
                     qPrintable(error.message()));
        }
        QVERIFY(!service.isAttached());
    }

    void failedStartDetaches_data()
    {
        QTest::addColumn<QStringList>("databases");
        QTest::addColumn<bool>("fromServer");
        // The server refuses a restore without a database, at the start or at the first query.
        QTest::newRow("no database item") << QStringList{} << true;
        // 70000 characters cannot fit a two-byte length (at most 65535), so the request is refused
        // locally with EDatabaseError before anything is sent.
        QTest::newRow("path too long for the request") << QStringList{QString(70000, u'x')} << false;
    }

    void failedStartDetaches()
    {
        QFETCH(QStringList, databases);
        QFETCH(bool, fromServer);
        const SampleBackup backup(QStringLiteral("nodb"));
        RestoreService service;
        configure(service, backup.path, QString());
        service.request.databaseNames = databases;
        int lines = 0;
        try {
            service.run([&](const QString &) { ++lines; });
            QFAIL("the restore did not fail");
        } catch (const EIBError &error) {
            QVERIFY(fromServer);
            QCOMPARE(error.errorCode(), 336330762);
        } catch (const EDatabaseError &) {
            QVERIFY(!fromServer);
        }
        // No line reaches the callback before either failure.
        QCOMPARE(lines, 0);
        QVERIFY(!service.isAttached());
    }

    void detachEndsTheAttachment()
    {
        RestoreService service;
        // Attach only reaches the service manager, so the file names may point nowhere.
        configure(service, QStringLiteral("x.gbk"), QStringLiteral("x.fdb"));
        service.attach();
        QVERIFY(service.isAttached());
        service.detach();
        QVERIFY(!service.isAttached());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, service.nextLine());
    }

    void wrongPasswordFailsTheAttach()
    {
        RestoreService service;
        configure(service, QStringLiteral("x.gbk"), QStringLiteral("x.fdb"));
        service.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=wrong")};
        try {
            service.attach();
            QFAIL("the attach did not fail");
        } catch (const EIBError &error) {
            // The server's code for the refused attach; the service stays detached afterwards.
            QCOMPARE(error.errorCode(), 335544472);
        }
        QVERIFY(!service.isAttached());
    }

    void loginPromptSuppliesUserAndPassword()
    {
        const SampleBackup backup(QStringLiteral("prompt"));
        const DbFixture target(QStringLiteral("prompt-target"));
        QString askedName;
        QString offeredUser;
        setLoginHandler([&](const QString &name, QString &user, QString &password) {
            askedName = name;
            offeredUser = user;
            password = testsupport::sysdbaPassword();
            return true;
        });
        RestoreService service;
        configure(service, backup.path, target.path());
        // Only the user is given; with loginPrompt set, the handler gets the service manager's
        // name and that user, and fills in the password that the attach uses.
        service.params = {QStringLiteral("user_name=SYSDBA")};
        service.loginPrompt = true;
        service.run([](const QString &) {});
        QCOMPARE(askedName, QStringLiteral("localhost:service_mgr"));
        QCOMPARE(offeredUser, QStringLiteral("SYSDBA"));
        QCOMPARE(userCount(target), backup.rows);
    }

    void cancelledLoginFailsTheAttach()
    {
        // A handler that returns false cancels the login, and attach raises EDatabaseError without
        // attaching.
        setLoginHandler([](const QString &, QString &, QString &) { return false; });
        RestoreService service;
        configure(service, QStringLiteral("x.gbk"), QStringLiteral("x.fdb"));
        service.loginPrompt = true;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, service.attach());
        QVERIFY(!service.isAttached());
    }

    void readingWithoutAttachRaises()
    {
        RestoreService service;
        // Both start and nextLine need an attachment and raise without one.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, service.start());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, service.nextLine());
    }
};

ZELO_TEST_MAIN(TestRestoreService)
#include "tst_RestoreService.moc"
