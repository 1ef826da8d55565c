#pragma once

// Backups for the restore tests: a users table with Czech names saved by
// gbak from the private server, and what a database holds afterwards.

#include "DbFixture.h"
#include "FileBytes.h"
#include "TestEnvironment.h"
#include "base/Exceptions.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

namespace restoretest {

// Every letter with a diacritic that Czech has, in a 40-character column.
inline const QString kCzechSurname = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
inline const QString kOldSurname = QStringLiteral("Stará databáze");
// The rows of a database that a failed restore must leave as they were.
inline const QString kOldCzechSurname = QStringLiteral("Stará data: ěščřžýáíéúů ĚŠČŘŽÝÁÍÉÚŮ");

// Runs gbak on the private server as SYSDBA; raises with its output when it
// fails. gbak reads paths in its locale: a UTF-8 one, whatever the test's.
inline void runGbak(const QStringList &args)
{
    QProcess gbak;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    gbak.setProcessEnvironment(environment);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(QStringLiteral("gbak"), QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                   QStringLiteral("-password"), testsupport::sysdbaPassword()} +
                                           args);
    if (!gbak.waitForFinished(120000) || gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
        throw Exception(
            QStringLiteral("gbak %1 failed: %2").arg(args.join(u' '), QString::fromLocal8Bit(gbak.readAll())));
}

// Users u0 .. u(rows-1), each with the surname.
inline void addSampleUsers(const testsupport::DbFixture &db, int rows, const QString &surname = kCzechSurname)
{
    db.execute(QStringLiteral("execute block as declare i integer = 0; begin"
                              " while (i < %1) do begin"
                              " insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) values ('u' || :i, %2, 'A');"
                              " i = i + 1; end end")
                   .arg(rows)
                   .arg(testsupport::DbFixture::literal(surname)));
}

// A database of sample users and its backup file beside it.
struct SampleBackup {
    explicit SampleBackup(const QString &name, int rows = 3)
        : source(name + QStringLiteral("-source")), path(source.path() + QStringLiteral(".gbk")), rows(rows)
    {
        addSampleUsers(source, rows);
        runGbak({QStringLiteral("-b"), source.databaseName(), path});
    }
    testsupport::DbFixture source;
    QString path;
    int rows;
};

// Indexes of a table T beside the users, for the page size of a restore.
enum class TableIndex {
    None,
    // On 400 characters of UTF8 text: keys of 1,600 bytes, which need pages
    // larger than 4096 bytes (a page takes keys of about a quarter of it).
    Wide,
    // The same column as a primary key, with a foreign key on it.
    WidePrimaryKeyWithForeignKey,
    // Unique over a function that was changed after the index was built so
    // that it gives one value for every row: no page size activates it.
    UniqueOverAChangedFunction,
};

inline QStringList tableIndexSql(TableIndex index)
{
    switch (index) {
    case TableIndex::None:
        return {};
    case TableIndex::Wide:
        return {"create table T (S varchar(400) character set UTF8)", "create index T_S on T (S)",
                "insert into T (S) values ('Žluťoučký kůň')", "insert into T (S) values ('Ďábelské ódy')"};
    case TableIndex::WidePrimaryKeyWithForeignKey:
        return {"create table T (S varchar(400) character set UTF8 not null primary key)",
                "create table C (ID integer not null primary key, S varchar(400) character set UTF8 references T (S))",
                "insert into T (S) values ('Žluťoučký kůň')", "insert into C (ID, S) values (1, 'Žluťoučký kůň')"};
    case TableIndex::UniqueOverAChangedFunction:
        return {"create function F (X integer) returns integer as begin return X; end",
                "create table T (ID integer not null)",
                "insert into T (ID) values (1)",
                "insert into T (ID) values (2)",
                "create unique index T_F on T computed by (F(ID))",
                "alter function F (X integer) returns integer as begin return 0; end"};
    }
    return {};
}

// A backup of a database of sample users with pages of that size, and the
// table T with its index.
struct PagedBackup {
    PagedBackup(const QString &name, int pageSize, TableIndex index = TableIndex::None)
        : source(testsupport::DbFixture::withPageSize(name + QStringLiteral("-source"), pageSize)),
          path(source.path() + QStringLiteral(".gbk"))
    {
        addSampleUsers(source, 3);
        for (const QString &sql : tableIndexSql(index))
            source.execute(sql);
        runGbak({QStringLiteral("-b"), source.databaseName(), path});
    }
    testsupport::DbFixture source;
    QString path;
};

// A copy of the backup that gives another page size, as a backup of an older
// server with smaller pages does: gbak writes the size into the backup's
// header as the attribute 5 with a length of 4 and the little-endian number.
// False when the header does not have it.
inline bool copyWithPageSize(const QString &backup, int fromSize, int toSize, const QString &copy)
{
    const auto attribute = [](int size) {
        QByteArray bytes("\x05\x04", 2);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((size >> shift) & 0xFF));
        return bytes;
    };
    QByteArray bytes = testsupport::readBytes(backup);
    const qsizetype at = bytes.indexOf(attribute(fromSize));
    if (at < 0 || at > 512)
        return false;
    bytes.replace(at, 6, attribute(toSize));
    testsupport::writeBytes(copy, bytes);
    return true;
}

// The first column of the first row, through a fresh connection to any
// database as SYSDBA, also one that no fixture made.
inline QString readValueFrom(const QString &databaseName, const QString &sql)
{
    platform::Database db;
    db.setDatabaseName(databaseName);
    db.setParams(testsupport::DbFixture::connectionParams());
    platform::Transaction transaction;
    transaction.setDefaultDatabase(&db);
    db.setDefaultTransaction(&transaction);
    db.open();
    transaction.start();
    platform::Query query;
    query.setDatabase(&db);
    query.setSql(sql);
    query.execQuery();
    return query.rowFound() && !query.isNull(0) ? query.asString(0) : QString();
}

inline int pageSizeOf(const QString &databaseName)
{
    return readValueFrom(databaseName, QStringLiteral("select mon$page_size from mon$database")).toInt();
}

// The names of the user indexes that are inactive, joined by commas.
inline QString inactiveIndexes(const QString &databaseName)
{
    return readValueFrom(
        databaseName, QStringLiteral("select cast(list(trim(RDB$INDEX_NAME), ',') as varchar(1000)) from RDB$INDICES "
                                     "where RDB$INDEX_INACTIVE = 1 and coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
}

// A database to be replaced: one user with another surname.
inline void addOldUser(const testsupport::DbFixture &db)
{
    db.execute(QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$PRAVO) values ('stary', %1, 'A')")
                   .arg(testsupport::DbFixture::literal(kOldSurname)));
}

// Backups that a restore must refuse, made from a good one.
enum class BadBackup { RandomBytes, Truncated, CorruptedInTheMiddle };

// Writes the bad backup at path. The bytes are the same in every run: the
// random ones come from a fixed seed.
inline void writeBadBackup(BadBackup kind, const QString &goodBackup, const QString &path)
{
    QRandomGenerator random(1250);
    const auto randomBytes = [&](qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        return bytes;
    };
    QByteArray bytes = testsupport::readBytes(goodBackup);
    switch (kind) {
    case BadBackup::RandomBytes:
        bytes = randomBytes(bytes.size());
        break;
    case BadBackup::Truncated:
        bytes.truncate(bytes.size() * 6 / 10);
        break;
    case BadBackup::CorruptedInTheMiddle:
        // A quarter of the file: whatever records the names before it shift there.
        bytes.replace(bytes.size() / 2, bytes.size() / 4, randomBytes(bytes.size() / 4));
        break;
    }
    testsupport::writeBytes(path, bytes);
}

// Files whose names start with the database's file name, the database
// itself left out: what a restore left beside it.
inline QStringList filesBeside(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    QStringList files =
        database.dir().entryList({database.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    files.removeAll(database.fileName());
    return files;
}

inline int userCount(const testsupport::DbFixture &db)
{
    return db.readValue(QStringLiteral("select count(*) from DB$UZIV")).value_or(QString()).toInt();
}

// The one surname that every user has (empty when they differ), through a
// fresh WIN1250 connection: equal texts are equal bytes in the database.
inline QString commonSurname(const testsupport::DbFixture &db)
{
    return db
        .readValue(QStringLiteral("select case when count(distinct UZI$PRIJMENI) = 1 then min(UZI$PRIJMENI) end "
                                  "from DB$UZIV"))
        .value_or(QString());
}

} // namespace restoretest
