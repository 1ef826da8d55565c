// Where a restore writes: into a new file beside a target on this computer
// (by any name that resolves to it), which takes the target's place only
// after a complete restore, never while another connection is attached; and
// how a complete restore is told from one the server ended early.

#include "RestoreFixture.h"

#include "RestoreTarget.h"
#include "TestMain.h"
#include "ThisComputer.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace restoretest;
using testsupport::Access;
using testsupport::DbFixture;

namespace {

enum class Place { WritableFolder, MissingFolder, RelativeName };
// Where a restore lets go of a database file.
enum class FileGone { RenamedOver, NewFileRemoved, LeftoverRemoved };

} // namespace

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(FileGone)

namespace {

// Turns a database into the restored one of a test: a copy of another
// database's file at the new file's place, as the server would have written it.
void restoreByCopy(const QString &from, const RestoreTarget &target)
{
    QVERIFY(QFile::copy(from, target.restorePath()));
}

constexpr uid_t kNobody = 65534;

constexpr char kFolderClosedToOthers[] =
    "another user cannot reach the test folder (a folder above it is closed to others)";

// The client library reads the server's settings as the acting user too.
bool reachesTheServersSettings()
{
    return QFile(testsupport::firebirdDir() + QStringLiteral("/databases.conf")).open(QIODevice::ReadOnly);
}

// This process acts as another user until the end of the scope, as Pelrin
// run by someone who owns neither the folder nor the files would.
class ActingAs {
public:
    explicit ActingAs(uid_t user) : ok_(::seteuid(user) == 0) {}
    ~ActingAs()
    {
        if (ok_)
            QVERIFY(::seteuid(0) == 0);
    }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// A folder of the private server's with the sticky bit, as /tmp has it.
QString stickyFolder(const QTemporaryDir &base)
{
    const QString folder = base.filePath(QStringLiteral("sdílená"));
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 01777);
    return folder;
}

// Started with kChoiceSwitch and a target's path, this test program tells
// by its exit code where a restore through this computer's server would go.
const char kChoiceSwitch[] = "--where-the-restore-goes";
constexpr int kChoiceNewFile = 10;
constexpr int kChoiceReplace = 11;
constexpr int kChildFailed = 12;

int whereTheRestoreGoesChild(int, char **argv)
{
    const QString path = QFile::decodeName(argv[2]);
    return RestoreTarget(false, QStringLiteral("localhost"), path).keepsOldDatabase() ? kChoiceNewFile : kChoiceReplace;
}

QStringList loginLines()
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + testsupport::sysdbaPassword()};
}

} // namespace

class TestRestoreTarget : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a server string with the host part expected from it. Blanks around the name
    // are trimmed and anything after a slash (a port or a service) is dropped. Brackets are taken
    // off an IPv6 address, and a bare "::1" stays whole, so its colons are not read as a port
    // separator. For example, "[fd00::2]/3050" gives "fd00::2".
    void serverHost_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("host");
        const auto row = [](const char *name, const char *server, const char *host) {
            QTest::newRow(name) << QString::fromUtf8(server) << QString::fromUtf8(host);
        };
        row("empty", "", "");
        row("blanks", " \t", "");
        row("a name", "srv", "srv");
        row("a port", "127.1/3300", "127.1");
        row("a service, blanks around the name", " srv /gds_db", "srv");
        row("an empty port", "localhost/", "localhost");
        row("an IPv6 address", "::1", "::1");
        row("an IPv6 address in brackets with a port", "[fd00::2]/3050", "fd00::2");
    }

    void serverHost()
    {
        QFETCH(QString, server);
        // The leading :: calls the free function, because this slot has the same name.
        QTEST(::serverHost(server), "host");
    }

    void thisComputerByAddresses_data()
    {
        QTest::addColumn<QStringList>("resolved");
        QTest::addColumn<bool>("thisComputer");
        // This computer's interfaces: 192.0.2.2, fd00::2 and fe80::fc:ff:fe00:1%eth0.
        QTest::newRow("nothing resolved") << QStringList{} << false;
        QTest::newRow("127.0.0.1") << QStringList{"127.0.0.1"} << true;
        QTest::newRow("elsewhere in 127.0.0.0/8") << QStringList{"127.1.2.3"} << true;
        QTest::newRow("the end of 127.0.0.0/8") << QStringList{"127.255.255.254"} << true;
        QTest::newRow("::1") << QStringList{"::1"} << true;
        QTest::newRow("127.0.0.1 mapped to IPv6") << QStringList{"::ffff:127.0.0.1"} << true;
        QTest::newRow("127.1.2.3 mapped to IPv6") << QStringList{"::ffff:127.1.2.3"} << true;
        QTest::newRow("unspecified IPv4") << QStringList{"0.0.0.0"} << true;
        QTest::newRow("unspecified IPv6") << QStringList{"::"} << true;
        QTest::newRow("an own IPv4 address") << QStringList{"192.0.2.2"} << true;
        QTest::newRow("an own address mapped to IPv6") << QStringList{"::ffff:192.0.2.2"} << true;
        QTest::newRow("an own IPv6 address") << QStringList{"fd00::2"} << true;
        QTest::newRow("an own link-local address without its scope") << QStringList{"fe80::fc:ff:fe00:1"} << true;
        QTest::newRow("loopback and own addresses") << QStringList{"127.0.1.1", "::1", "192.0.2.2"} << true;
        QTest::newRow("a foreign address") << QStringList{"192.0.2.3"} << false;
        QTest::newRow("a foreign IPv6 address") << QStringList{"fd00::3"} << false;
        QTest::newRow("a foreign address mapped to IPv6") << QStringList{"::ffff:10.0.0.7"} << false;
        QTest::newRow("128.0.0.1, past 127.0.0.0/8") << QStringList{"128.0.0.1"} << false;
        QTest::newRow("126.255.255.255, before 127.0.0.0/8") << QStringList{"126.255.255.255"} << false;
        QTest::newRow("a loopback and a foreign address") << QStringList{"127.0.0.1", "10.0.0.7"} << false;
        QTest::newRow("a foreign and an own address") << QStringList{"10.0.0.7", "192.0.2.2"} << false;
    }

    void thisComputerByAddresses()
    {
        QFETCH(QStringList, resolved);
        // The own addresses are fixed here, so the rows do not depend on the machine the test runs
        // on. The scope on the link-local address is what the row "without its scope" checks
        // against.
        const QList<QHostAddress> own{QHostAddress(QStringLiteral("192.0.2.2")),
                                      QHostAddress(QStringLiteral("fd00::2")),
                                      QHostAddress(QStringLiteral("fe80::fc:ff:fe00:1%eth0"))};
        QList<QHostAddress> addresses;
        for (const QString &text : resolved) {
            addresses << QHostAddress(text);
            // QHostAddress is null for text it cannot parse, so a mistyped row fails here instead
            // of being tested as a null address.
            QVERIFY2(!addresses.last().isNull(), qPrintable(text));
        }
        QTEST(addressesAreThisComputer(addresses, own), "thisComputer");
    }

    // Through the system's resolver and this computer's real interfaces.
    void thisComputer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("thisComputer");
        // An empty server name counts as this computer.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("LOCALHOST") << "LOCALHOST" << true;
        QTest::newRow("loopback address") << "127.0.0.1" << true;
        QTest::newRow("own host name") << QSysInfo::machineHostName() << true;
        QTest::newRow("own host name in capitals") << QSysInfo::machineHostName().toUpper() << true;
        QTest::newRow("localhost with a port") << "localhost/3051" << true;
        QTest::newRow("loopback address with a service") << "127.0.0.1/gds_db" << true;
        QTest::newRow("127.1 with a port") << "127.1/3300" << true;
        QTest::newRow("127.0.0.1 as one number") << "2130706433/3300" << true;
        QTest::newRow("elsewhere in 127.0.0.0/8") << "127.1.2.3" << true;
        QTest::newRow("::1 in brackets with a port") << "[::1]/3050" << true;
        // "0" resolves to the unspecified address 0.0.0.0.
        QTest::newRow("unspecified address") << "0/3050" << true;
        const QList<QHostAddress> own = QNetworkInterface::allAddresses();
        // This row is added only when some interface has a non-loopback address, so a machine with
        // loopback only runs without it.
        const auto lan = std::find_if(own.begin(), own.end(), [](const QHostAddress &a) { return !a.isLoopback(); });
        if (lan != own.end())
            QTest::newRow("own interface address") << lan->toString() << true;
        QTest::newRow("another server") << "srv" << false;
        QTest::newRow("another server with a port") << "srv/3051" << false;
        QTest::newRow("another address") << "10.0.0.7" << false;
        // A name that only begins with "localhost" must not match it.
        QTest::newRow("a longer name") << "localhost2" << false;
        // The .invalid top-level domain is reserved and never resolves, and a name that does not
        // resolve is not this computer.
        QTest::newRow("a name that never resolves") << "zelo.invalid/3050" << false;
    }

    void thisComputer()
    {
        QFETCH(QString, server);
        QTEST(isThisComputer(server), "thisComputer");
    }

    // A new file is chosen only when the database is reached through the local manager or this
    // computer's server, and the path makes sense to the process that writes it. A folder that
    // does not exist takes the replace path. A relative name resolves against this process's
    // current folder, so it works for the local manager but not for a server.
    void whereTheRestoreGoes_data()
    {
        QTest::addColumn<bool>("localManager");
        QTest::addColumn<QString>("server");
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("newFile");
        QTest::newRow("local manager") << true << "" << Place::WritableFolder << true;
        QTest::newRow("local manager, a name relative to this process") << true << "" << Place::RelativeName << true;
        QTest::newRow("this computer's server") << false << "localhost" << Place::WritableFolder << true;
        QTest::newRow("this computer's server by its address") << false << "127.0.0.1" << Place::WritableFolder << true;
        QTest::newRow("another server") << false << "srv" << Place::WritableFolder << false;
        QTest::newRow("a folder that cannot be written") << false << "localhost" << Place::MissingFolder << false;
        QTest::newRow("a name relative to the server") << false << "localhost" << Place::RelativeName << false;
    }

    void whereTheRestoreGoes()
    {
        QFETCH(bool, localManager);
        QFETCH(QString, server);
        QFETCH(Place, place);
        QFETCH(bool, newFile);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        // The previous current folder comes back even when a QVERIFY or QCOMPARE below returns
        // early.
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        // RelativeName is a bare name; it lands in the temporary folder only because the current
        // folder was just set to it.
        const QString path = place == Place::WritableFolder  ? folder.filePath(QStringLiteral("zelo.fdb"))
                             : place == Place::MissingFolder ? folder.filePath(QStringLiteral("není/zelo.fdb"))
                                                             : QStringLiteral("zelo.fdb");

        const RestoreTarget target(localManager, server, path);
        QCOMPARE(target.keepsOldDatabase(), newFile);
        // On the new-file path, Replace is dropped from the options because the restore writes a
        // fresh file, and NoShadow passes through. On the replace path the options come back
        // unchanged.
        const TRestoreOptions options = target.restoreOptions({TRestoreOption::Replace, TRestoreOption::NoShadow});
        if (newFile) {
            const QFileInfo restored(target.restorePath());
            // Canonical paths are compared so that a link somewhere in the temporary folder's path
            // does not make the same folder look different.
            QCOMPARE(QFileInfo(restored.absolutePath()).canonicalFilePath(),
                     QFileInfo(folder.path()).canonicalFilePath());
            QVERIFY2(restored.fileName().startsWith(QStringLiteral("zelo.fdb.")), qPrintable(restored.fileName()));
            // The constructor only picks the new name; nothing is created at it yet.
            QVERIFY(!restored.exists());
            QCOMPARE(options, TRestoreOptions{TRestoreOption::NoShadow});
        } else {
            QCOMPARE(target.restorePath(), path);
            QCOMPARE(options, (TRestoreOptions{TRestoreOption::Replace, TRestoreOption::NoShadow}));
        }
    }

    // Rows encode the rule. Without the sticky bit a rename can succeed. With it, it can succeed
    // when we are root or own the folder. Otherwise it needs both: the new file is our engine's,
    // and the target is ours or does not exist yet.
    void renameRights_data()
    {
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<uint>("folderOwner");
        // An int column, so that -1 can stand for "no target yet".
        QTest::addColumn<int>("targetOwner"); // -1: no target yet
        QTest::addColumn<bool>("newFileIsOurs");
        QTest::addColumn<uint>("us");
        QTest::addColumn<bool>("canRename");
        // Only root's 0 matters as a value; the other ids just have to differ.
        const uint root = 0, us = 1000, other = 1001, server = 102;
        QTest::newRow("no sticky bit") << false << other << int(other) << false << us << true;
        QTest::newRow("sticky, we are root") << true << other << int(other) << false << root << true;
        QTest::newRow("sticky, our folder") << true << us << int(other) << false << us << true;
        QTest::newRow("sticky, the server writes the new file") << true << other << int(us) << false << us << false;
        QTest::newRow("sticky, owning neither") << true << root << int(server) << false << us << false;
        QTest::newRow("sticky, our engine writes over our target") << true << root << int(us) << true << us << true;
        QTest::newRow("sticky, our engine writes over another's target")
            << true << root << int(other) << true << us << false;
        QTest::newRow("sticky, our engine writes, no target yet") << true << root << -1 << true << us << true;
        QTest::newRow("sticky, the server writes, no target yet") << true << root << -1 << false << us << false;
    }

    void renameRights()
    {
        QFETCH(bool, sticky);
        QFETCH(uint, folderOwner);
        QFETCH(int, targetOwner);
        QFETCH(bool, newFileIsOurs);
        QFETCH(uint, us);
        const RenameRights rights{
            .stickyFolder = sticky,
            .folderOwner = folderOwner,
            .targetOwner = targetOwner < 0 ? std::nullopt : std::optional<uid_t>(uid_t(targetOwner)),
            .newFileIsOurs = newFileIsOurs,
            .ourUser = us,
        };
        QTEST(renameCanSucceed(rights), "canRename");
    }

    // The real folder: run as a user who owns neither it nor the target, the
    // server's replace is taken before the restore, not a rename refused after.
    void stickyFolderOfAnotherUserTakesTheReplacePath()
    {
        // seteuid, and the chown and chmod calls in these tests, need root.
        if (::geteuid() != 0)
            QSKIP("only root can act as another user");
        QTemporaryDir base(testsupport::firebirdDir() + QStringLiteral("/db/sticky-XXXXXX"));
        QVERIFY(base.isValid());
        // Open to the other user, or the choice would end at a folder it cannot see.
        ::chmod(QFile::encodeName(base.path()).constData(), 0755);
        const QString folder = stickyFolder(base);
        const QString path = folder + QStringLiteral("/zelo.fdb");
        // The old target is owned by root and readable by others.
        testsupport::writeBytes(path, "old");
        ::chmod(QFile::encodeName(path).constData(), 0644);
        {
            // As root, the sticky bit does not stop a rename, so the new-file path is taken. The
            // target is destroyed before the user switch.
            const RestoreTarget asRoot(false, QStringLiteral("localhost"), path);
            QVERIFY(asRoot.keepsOldDatabase());
        }
        const ActingAs nobody(kNobody);
        QVERIFY(nobody.ok());
        // The check runs as the other user. If that user cannot see the folder, the test is
        // skipped instead of failing for an unrelated reason.
        if (!QFileInfo(folder).isDir())
            QSKIP(kFolderClosedToOthers);
        const RestoreTarget target(false, QStringLiteral("localhost"), path);
        // Acting as the other user, who owns neither the sticky folder nor the target, the replace
        // path is taken and the restore writes straight to the target.
        QVERIFY(!target.keepsOldDatabase());
        QCOMPARE(target.restorePath(), path);
    }

    // A target this user cannot read, in a folder it may write: its file
    // cannot be locked against engines over the rename, so a new file could
    // never take its place. The server replaces it rather than a whole
    // restore being refused at its end; the same file readable takes the
    // new-file path. File rights are read with the real user, so the choice
    // is made by a child process that is the other user entirely.
    void targetThisUserCannotReadTakesTheReplacePath()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run a process as another user");
        QTemporaryDir base(testsupport::firebirdDir() + QStringLiteral("/db/unreadable-XXXXXX"));
        QVERIFY(base.isValid());
        ::chmod(QFile::encodeName(base.path()).constData(), 0755);
        const QString folder = base.filePath(QStringLiteral("složka"));
        QVERIFY(QDir().mkpath(folder));
        // The folder belongs to the other user, so that user may create and rename files in it,
        // while the target stays root's.
        QVERIFY(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0);
        const QString path = folder + QStringLiteral("/zelo.fdb");
        testsupport::writeBytes(path, "old");
        {
            // The child runs this test program, from the same build folder.
            const ActingAs nobody(kNobody);
            QVERIFY(nobody.ok());
            // ActingAs ends with this block, so the child is started as root and drops its rights
            // itself in the modifier.
            if (!QFileInfo::exists(QCoreApplication::applicationFilePath()) || !QFileInfo(folder).isDir())
                QSKIP(kFolderClosedToOthers);
        }
        const auto choiceOfNobody = [&](mode_t targetMode) {
            ::chmod(QFile::encodeName(path).constData(), targetMode);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            // The modifier runs in the child between fork and exec. setgroups needs privilege and
            // goes first; setgid comes before setuid, because after setuid to the other user a
            // setgid would be refused. _exit is used so the forked copy runs no exit handlers.
            child.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    ::_exit(kChildFailed);
            });
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChoiceSwitch), path});
            // A timeout or a crash also counts as kChildFailed, so neither can pass as one of the
            // two choices.
            return child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit ? child.exitCode()
                                                                                              : kChildFailed;
        };
        // Mode 0644 is readable by the other user, so the new-file path is taken. Mode 0600 is
        // root's alone, so the replace path is taken.
        QCOMPARE(choiceOfNobody(0644), kChoiceNewFile);
        QCOMPARE(choiceOfNobody(0600), kChoiceReplace);
        // Neither choice wrote to the old target.
        QCOMPARE(testsupport::readBytes(path), QByteArray("old"));
    }

    // The server's file in a folder where this user may not remove it: the
    // server drops it.
    void newFileThatThisUserMayNotRemoveIsDroppedThroughTheServer()
    {
        if (::geteuid() != 0)
            QSKIP("only root can act as another user");
        // Tcp access gives a database file the server itself can open and drop.
        const DbFixture restored(QStringLiteral("restored"), Access::Tcp);
        // The server's folder for the databases it drops itself.
        QTemporaryDir base(testsupport::firebirdDir() + QStringLiteral("/dropped/sticky-XXXXXX"));
        QVERIFY(base.isValid());
        // The sticky folder and the copied new file are made as root, so the other user may not
        // remove the file.
        const QString path = stickyFolder(base) + QStringLiteral("/zelo.fdb");
        {
            // Held in an optional so that the target can be destroyed inside the ActingAs scope,
            // that is, as the other user.
            std::optional<RestoreTarget> target(std::in_place, false, QStringLiteral("localhost"), path, loginLines());
            QVERIFY(target->keepsOldDatabase());
            restoreByCopy(restored.path(), *target);
            const ActingAs nobody(kNobody);
            QVERIFY(nobody.ok());
            if (!reachesTheServersSettings())
                QSKIP(kFolderClosedToOthers);
            // Confirms that the other user really cannot remove the new file itself.
            QVERIFY(!QFile::remove(target->restorePath()));
            // The destructor runs as the other user, so the new file must go through the server.
            target.reset();
        }
        QCOMPARE(filesBeside(path), QStringList());
    }

    void newFileNameFitsTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << "zelo.fdb";
        // 227 letters + ".fdb" is 231 bytes, and 231 + 24 = 255, so the whole name still fits. At
        // 232 bytes the name must be shortened.
        QTest::newRow("231 bytes") << QString(227, u'a') + ".fdb";
        QTest::newRow("232 bytes") << QString(228, u'a') + ".fdb";
        QTest::newRow("255 bytes") << QString(251, u'a') + ".fdb";
        // 'ž' takes two bytes in UTF-8, so 125 × 2 + 4 = 254 bytes.
        QTest::newRow("125 Czech letters") << QString(125, u'ž') + ".fdb";
        // The character outside the basic plane is a surrogate pair in the QString and four bytes
        // in UTF-8, for 120 × 2 + 4 + 4 = 248 bytes.
        QTest::newRow("a letter outside the basic plane") << QString(120, u'ř') + QStringLiteral("\U0001F4BE.fdb");
    }

    void newFileNameFitsTheFolder()
    {
        QFETCH(QString, name);
        const QString stem = newFileNameStem(name, 255);
        // 16 is the length of the hex suffix appended to the stem, so stem plus suffix must stay
        // within 255 bytes.
        QVERIFY2(QFile::encodeName(stem).size() + 16 <= 255, qPrintable(stem));
        QVERIFY(stem.endsWith(QStringLiteral(".obnova-")));
        // Shortening must not cut a surrogate pair in half.
        QVERIFY(QString(stem + QStringLiteral("0123456789abcdef")).isValidUtf16());
        // 24 is the 8 bytes of ".obnova-" plus the 16-character suffix. When that fits, the name
        // is kept whole; otherwise only its beginning is compared.
        if (QFile::encodeName(name).size() + 24 <= 255)
            QCOMPARE(stem, name + QStringLiteral(".obnova-"));
        else
            QCOMPARE(stem.left(20), name.left(20));
        // Two long names that differ only at their end keep apart.
        QString other = name;
        // 'b' goes in just before ".fdb". The two stems must still differ even though their kept
        // prefixes are the same.
        other.insert(other.size() - 4, u'b');
        QVERIFY(newFileNameStem(other, 255) != stem);
    }

    // What a killed restore left beside this target goes; what an engine
    // still has open and what has another name stay.
    void leftoversOfThisTargetAreRemoved()
    {
        const DbFixture target(QStringLiteral("leftovers"));
        addOldUser(target);
        // The stem new files of this target get.
        const QString stem = target.path() + QStringLiteral(".obnova-");
        // An exact-form leftover: the stem plus 16 lowercase hex digits. Nothing has it open, so
        // it should be removed.
        const DbFixture leftover = DbFixture::atPath(stem + QStringLiteral("0123456789abcdef"));
        const DbFixture writing = DbFixture::atPath(stem + QStringLiteral("fedcba9876543210"));
        // An open connection keeps this one in use, so it must stay.
        const auto writer = writing.openConnection();
        // Each suffix misses the exact form: uppercase hex, only 15 digits, an extra ending, no
        // hex, or no stem at all. None of them may be removed.
        const QStringList others{QStringLiteral(".obnova-0123456789ABCDEF"), QStringLiteral(".obnova-0123456789abcde"),
                                 QStringLiteral(".obnova-0123456789abcdef.kopie"), QStringLiteral(".obnova-zaloha"),
                                 QStringLiteral(".zaloha")};
        for (const QString &suffix : others)
            testsupport::writeBytes(target.path() + suffix, "keep");
        {
            // Leftovers are cleared while the target is constructed; nothing is restored here.
            const RestoreTarget restore(false, QStringLiteral("localhost"), target.path(), loginLines());
            QVERIFY(restore.keepsOldDatabase());
        }
        QStringList expected{QFileInfo(writing.path()).fileName()};
        for (const QString &suffix : others)
            expected << QFileInfo(target.path()).fileName() + suffix;
        expected.sort();
        QStringList left = filesBeside(target.path());
        left.sort();
        QCOMPARE(left, expected);
        // The target's own data is untouched.
        QCOMPARE(commonSurname(target), kOldSurname);
    }

    void removedFileKeepsItsInodeFromTheNextNewFile_data()
    {
        QTest::addColumn<FileGone>("gone");
        QTest::newRow("the old database renamed over") << FileGone::RenamedOver;
        QTest::newRow("the new file of a failed restore") << FileGone::NewFileRemoved;
        QTest::newRow("a leftover of an earlier restore") << FileGone::LeftoverRemoved;
    }

    // The engine names shared files after the inode of a database it had
    // open: whatever file a restore lets go of, a file made right after it
    // must not get its inode.
    void removedFileKeepsItsInodeFromTheNextNewFile()
    {
        QFETCH(FileGone, gone);
        const DbFixture restored(QStringLiteral("restored"), Access::Embedded);
        const DbFixture old(QStringLiteral("inode"), Access::Embedded);
        // Starts at zero, and is checked to be nonzero after the switch, so that every case has
        // set it.
        ino_t inode = 0;
        switch (gone) {
        case FileGone::RenamedOver: {
            // The old database's inode is recorded before the rename releases it.
            inode = testsupport::inodeOf(old.path());
            RestoreTarget target(true, QString(), old.path());
            restoreByCopy(restored.path(), target);
            // After the rename the old file's inode is free, and a new file must not receive it.
            target.takeTargetsPlace();
            break;
        }
        case FileGone::NewFileRemoved: {
            const RestoreTarget target(true, QString(), old.path());
            restoreByCopy(restored.path(), target);
            // Leaving the scope without takeTargetsPlace removes this new file.
            inode = testsupport::inodeOf(target.restorePath());
            break;
        }
        case FileGone::LeftoverRemoved: {
            const QString leftover = old.path() + QStringLiteral(".obnova-0123456789abcdef");
            QVERIFY(QFile::copy(restored.path(), leftover));
            inode = testsupport::inodeOf(leftover);
            // Constructing the target removes the leftover; nothing else happens.
            const RestoreTarget target(true, QString(), old.path());
            break;
        }
        }
        QVERIFY(inode != 0);
        QCOMPARE(filesBeside(old.path()), QStringList());
        // A file made beside the target must get an inode different from the released one.
        QVERIFY(testsupport::inodeOfANewFileBeside(old.path()) != inode);
    }

    // A new file that this user may not open cannot be held: it stays for
    // the server to drop, and where the server still has it open, for the
    // next restore.
    void newFileThatThisUserMayNotOpenIsLeftToTheServer()
    {
        if (::geteuid() != 0)
            QSKIP("only root can act as another user");
        const DbFixture restored(QStringLiteral("restored"), Access::Tcp);
        QTemporaryDir base(testsupport::firebirdDir() + QStringLiteral("/dropped/closed-XXXXXX"));
        QVERIFY(base.isValid());
        // A folder where anyone may remove files, a new file only its owner
        // may open.
        ::chmod(QFile::encodeName(base.path()).constData(), 0777);
        const QString path = base.filePath(QStringLiteral("zelo.fdb"));
        std::optional<RestoreTarget> target(std::in_place, false, QStringLiteral("localhost"), path, loginLines());
        QVERIFY(target->keepsOldDatabase());
        restoreByCopy(restored.path(), *target);
        const QString newFile = target->restorePath();
        ::chmod(QFile::encodeName(newFile).constData(), 0600);
        // The server has it open, as while its restore still runs.
        Database restoring;
        restoring.setDatabaseName(testsupport::overTcp(newFile));
        restoring.setParams(DbFixture::connectionParams());
        restoring.open();
        {
            const ActingAs nobody(kNobody);
            QVERIFY(nobody.ok());
            if (!reachesTheServersSettings())
                QSKIP(kFolderClosedToOthers);
            // Confirms that the other user cannot open the new file.
            QVERIFY(!QFile(newFile).open(QIODevice::ReadOnly));
            // Destroyed as the other user while the server holds the file, so the file has to
            // stay.
            target.reset();
        }
        QVERIFY(QFileInfo::exists(newFile));
        // Once the server lets go, the next target, made as the other user, leaves nothing beside
        // the path.
        restoring.close();
        {
            const ActingAs nobody(kNobody);
            QVERIFY(nobody.ok());
            const RestoreTarget next(false, QStringLiteral("localhost"), path, loginLines());
        }
        QCOMPARE(filesBeside(path), QStringList());
    }

    void newFileGoesBesideTheFileALinkNames()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("data")));
        const QString real = folder.filePath(QStringLiteral("data/zelo.fdb"));
        const QString link = folder.filePath(QStringLiteral("zelo.fdb"));
        testsupport::writeBytes(real, "old");
        QVERIFY(QFile::link(real, link));
        const RestoreTarget target(true, QString(), link);
        // The new file goes into the real file's folder, so the rename replaces the real file and
        // not the link.
        QCOMPARE(QFileInfo(target.restorePath()).absolutePath(), QFileInfo(real).canonicalPath());
    }

    void newFileIsRemovedWhenTheRestoreFails()
    {
        const DbFixture restored(QStringLiteral("restored"), Access::Embedded);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("zelo.fdb"));
        testsupport::writeBytes(path, "old");
        {
            const RestoreTarget target(true, QString(), path);
            restoreByCopy(restored.path(), target);
            // During the restore there is exactly one extra file: the new one.
            QCOMPARE(filesBeside(path).size(), 1);
        }
        // Destroying the target without takeTargetsPlace counts as a failed restore: the new file
        // goes and the old bytes stay.
        QCOMPARE(filesBeside(path), QStringList());
        QCOMPARE(testsupport::readBytes(path), QByteArray("old"));
    }

    void newFileTakesTheTargetsPlace()
    {
        const DbFixture restored(QStringLiteral("restored"), Access::Embedded);
        addSampleUsers(restored, 4);
        const DbFixture old(QStringLiteral("old"), Access::Embedded);
        addOldUser(old);
        {
            // Not const, because takeTargetsPlace changes the target.
            RestoreTarget target(true, QString(), old.path());
            restoreByCopy(restored.path(), target);
            target.takeTargetsPlace();
        }
        QCOMPARE(filesBeside(old.path()), QStringList());
        // The old path now holds the restored data, 4 users, and no new file is left beside it.
        QCOMPARE(userCount(old), 4);
        QCOMPARE(commonSurname(old), kCzechSurname);
    }

    void newFileTakesAMissingTargetsPlace()
    {
        const DbFixture restored(QStringLiteral("restored"), Access::Embedded);
        addSampleUsers(restored, 2);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("nová.fdb"));
        {
            RestoreTarget target(true, QString(), path);
            restoreByCopy(restored.path(), target);
            target.takeTargetsPlace();
        }
        QCOMPARE(filesBeside(path), QStringList());
        Database database;
        database.setDatabaseName(path);
        database.setParams(DbFixture::connectionParams());
        // Opening proves that a database now sits at a path that did not exist before.
        database.open();
        database.close();
    }

    void anotherConnectionKeepsTheOldDatabaseAndTheConnection()
    {
        const DbFixture restored(QStringLiteral("restored"), Access::Tcp);
        addSampleUsers(restored, 3);
        const DbFixture old(QStringLiteral("held"), Access::Tcp);
        addSampleUsers(old, 5, kOldCzechSurname);
        // A second connection holds the old database through the whole test.
        const auto holder = old.openConnection();
        {
            RestoreTarget target(false, QStringLiteral("localhost"), old.path());
            restoreByCopy(restored.path(), target);
            try {
                // With another connection attached, the rename is refused with the same error code
                // and message as databaseInUseError.
                target.takeTargetsPlace();
                QFAIL("the new file took the place of a database in use");
            } catch (const EIBError &error) {
                QCOMPARE(error.errorCode(), databaseInUseError(old.path()).errorCode());
                QCOMPARE(error.message(), databaseInUseError(old.path()).message());
            }
        }
        // The refused new file is removed, the holder stays connected, and its 5 users are
        // unchanged.
        QCOMPARE(filesBeside(old.path()), QStringList());
        QVERIFY(holder->connected());
        QCOMPARE(userCount(old), 5);
        QCOMPARE(commonSurname(old), kOldCzechSurname);
    }

    void serverReplacingItselfLeavesTheFilesAlone()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("zelo.fdb"));
        // The bytes stand for a database another server already replaced in place.
        testsupport::writeBytes(path, "replaced by the server");
        {
            RestoreTarget target(false, QStringLiteral("srv"), path);
            // On the replace path, takeTargetsPlace touches no file.
            target.takeTargetsPlace();
        }
        QCOMPARE(testsupport::readBytes(path), QByteArray("replaced by the server"));
        QCOMPARE(filesBeside(path), QStringList());
    }

    void endOfTheRestore_data()
    {
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<bool>("complete");
        // Each line ends with a blank, and every output ends with an empty line.
        const QStringList start{"gbak:opened file /data/zelo.gbk ", "gbak:transportable backup -- data in XDR format ",
                                "gbak:restoring data for table DB$UZIV ", "gbak:   2000 records restored "};
        const QStringList closing{"gbak:finishing, closing, and going home ",
                                  "gbak:adjusting the ONLINE and FORCED WRITES flags ", ""};
        QTest::newRow("complete") << start + closing << true;
        // A restore is complete only when its closing lines were seen. Restored data or privileges
        // alone are not enough.
        QTest::newRow("stopped in the data, as a truncated backup does") << start + QStringList{""} << false;
        QTest::newRow("stopped after the privileges")
            << start + QStringList{"gbak:restoring privilege for user SYSDBA ", ""} << false;
        QTest::newRow("no output") << QStringList{""} << false;
    }

    void endOfTheRestore()
    {
        QFETCH(QStringList, output);
        QFETCH(bool, complete);
        RestoreEndWatch end;
        for (const QString &line : output)
            end.see(line);
        if (complete) {
            end.requireEnd();
            return;
        }
        try {
            end.requireEnd();
            QFAIL("an incomplete restore passed");
        } catch (const EDatabaseError &error) {
            // The message is compared exactly.
            QCOMPARE(error.message(),
                     QStringLiteral("Soubor se zálohou databáze je neúplný, obnova nebyla dokončena."));
        }
    }

    // The server's lines as Firebird 3.0.11 gives them for an index too wide
    // for 4096-byte pages and for a unique index over duplicate values.
    void inactiveIndexes_data()
    {
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<bool>("databaseReplaced");
        // An empty failure means requireAllActive must not throw.
        QTest::addColumn<QString>("failure"); // empty: no failure
        const QStringList wide{"gbak:    activating and creating deferred index T_S ", "gbak:cannot commit index T_S ",
                               "gbak: ERROR:unsuccessful metadata update ",
                               "gbak: ERROR:    key size exceeds implementation restriction for index \"T_S\" "};
        const QStringList duplicates{"gbak:    activating and creating deferred index T_F ",
                                     "gbak:cannot commit index T_F ",
                                     "gbak: ERROR:attempt to store duplicate value (visible to active transactions) in "
                                     "unique index \"T_F\" ",
                                     "gbak: ERROR:    Problematic key value is (<expression> = 0) "};
        const QStringList closing{"gbak:fixing views dbkey length ", "gbak:finishing, closing, and going home ",
                                  "gbak:adjusting the ONLINE and FORCED WRITES flags "};
        const QStringList offline{"gbak:Database is not online due to failure to activate one or more indices. ",
                                  "gbak:Run gfix -online to bring database online without active indices. "};
        const QString wideLines = "gbak:cannot commit index T_S\r\ngbak: ERROR:unsuccessful metadata update\r\n"
                                  "gbak: ERROR:    key size exceeds implementation restriction for index \"T_S\"";
        const QString offlineLines = "gbak:Database is not online due to failure to activate one or more indices.\r\n"
                                     "gbak:Run gfix -online to bring database online without active indices.";
        // Activating an index is not a failure by itself.
        QTest::newRow("every index active")
            << QStringList{"gbak:    activating and creating deferred index T_S "} + closing + QStringList{""} << true
            << QString();
        // Index names are taken from the "cannot commit index" lines. The message quotes those
        // failure lines joined by CRLF, without their trailing blanks.
        QTest::newRow("one left inactive, into a new file")
            << wide + closing + offline + QStringList{""} << false
            << "Při obnově se nepodařilo aktivovat index T_S.\r\n\r\n" + wideLines;
        // When the database was replaced, the message differs and also quotes the offline lines.
        QTest::newRow("one left inactive, replaced")
            << wide + closing + offline + QStringList{""} << true
            << "Databáze byla obnovena, ale index T_S zůstal neaktivní.\r\n\r\n" + wideLines + "\r\n" + offlineLines;
        // Two names are listed in the order they appeared, and the wording changes to plural.
        QTest::newRow("two left inactive, replaced")
            << wide + duplicates + closing + offline + QStringList{""} << true
            << "Databáze byla obnovena, ale indexy T_S, T_F zůstaly neaktivní.\r\n\r\n" + wideLines +
                   "\r\ngbak:cannot commit index T_F\r\ngbak: ERROR:attempt to store duplicate value (visible to "
                   "active transactions) in unique index \"T_F\"\r\ngbak: ERROR:    Problematic key value is "
                   "(<expression> = 0)\r\n" +
                   offlineLines;
        // Offline lines without any named index still fail, with a wording that names no index.
        QTest::newRow("none named, into a new file")
            << closing + offline + QStringList{""} << false
            << "Při obnově se nepodařilo aktivovat některé indexy.\r\n\r\n" + offlineLines;
    }

    void inactiveIndexes()
    {
        QFETCH(QStringList, output);
        QFETCH(bool, databaseReplaced);
        QFETCH(QString, failure);
        InactiveIndexWatch indexes;
        for (const QString &line : output)
            indexes.see(line);
        try {
            indexes.requireAllActive(databaseReplaced);
            // Reaching this line with a non-empty failure means nothing was thrown.
            QVERIFY2(failure.isEmpty(), "an index left inactive passed");
        } catch (const EDatabaseError &error) {
            QCOMPARE(error.message(), failure);
        }
    }
};

ZELO_TEST_MAIN_WITH_CHILD(TestRestoreTarget, kChoiceSwitch, whereTheRestoreGoesChild)
#include "tst_RestoreTarget.moc"
