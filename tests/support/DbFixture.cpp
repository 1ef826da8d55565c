/*
 * Builds throwaway test databases and gives tests short-lived connections to them. Every public
 * constructor and factory funnels into the private constructor. It picks the connection string,
 * creates the database file as SYSDBA in WIN1250, and creates the users table in one committed
 * transaction. newConnection assembles an unopened connection with its default transaction, and
 * openConnection opens it and starts that transaction. execute and readValue each take a fresh
 * openConnection per call, so nothing of theirs stays attached between calls.
 */
#include "DbFixture.h"

#include "PrivateServer.h"
#include "SqlUtils.h"
#include "TestEnvironment.h"
#include "UsersTableSchema.h"
#include "db/Database.h"
#include "db/FbClient.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QTest>

namespace testsupport {

// The rows are named "tcp" and "embedded"; a test reads them with QFETCH(Access, access), which
// relies on the Q_DECLARE_METATYPE in the header.
void addAccessRows()
{
    QTest::addColumn<Access>("access");
    QTest::newRow("tcp") << Access::Tcp;
    QTest::newRow("embedded") << Access::Embedded;
}

DbFixture::DbFixture(const QString &name, Access access, int dialect)
    : DbFixture(newDatabasePath(name), access, dialect, nullptr)
{
}

// Always TCP and dialect 3; the server, not overTcp, supplies the connection string for the file.
DbFixture::DbFixture(const QString &name, const PrivateServer &server)
    : DbFixture(newDatabasePath(name), Access::Tcp, 3, &server)
{
}

DbFixture DbFixture::atPath(const QString &path, Access access)
{
    return DbFixture(path, access, 3, nullptr);
}

// The only public way to set the page size; every other constructor passes the private
// constructor's default of 0.
DbFixture DbFixture::withPageSize(const QString &name, int pageSize)
{
    return DbFixture(newDatabasePath(name), Access::Tcp, 3, nullptr, pageSize);
}

// The name is chosen in order: a given server wins over the access mode; otherwise Tcp wraps the
// path with overTcp and Embedded uses the bare path. path_ is declared, and so initialised, before
// databaseName_, which reads it.
DbFixture::DbFixture(const QString &path, Access access, int dialect, const PrivateServer *server, int pageSize)
    : path_(path), databaseName_(server                  ? server->databaseName(path_)
                                 : access == Access::Tcp ? overTcp(path_)
                                                         : path_)
{
    platform::createDatabase(databaseName_, QStringLiteral("SYSDBA"), sysdbaPassword(), QStringLiteral("WIN1250"),
                             dialect, QString(), pageSize);
    // The table is created through an ordinary connection once the file exists; the commit makes
    // it visible to the later fresh connections of execute and readValue.
    auto database = newConnection();
    database->setSqlDialect(dialect);
    database->open();
    database->defaultTransaction()->start();
    platform::Query query;
    query.setDatabase(database.get());
    query.setSql(UsersTableSchema());
    query.execQuery();
    database->defaultTransaction()->commit();
}

QStringList DbFixture::connectionParams()
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + sysdbaPassword(),
            QStringLiteral("lc_ctype=WIN1250")};
}

// Only configures the connection; nothing attaches until open() is called on it.
std::unique_ptr<platform::Database> DbFixture::newConnection(const QStringList &transactionParams) const
{
    auto database = std::make_unique<platform::Database>();
    database->setDatabaseName(databaseName_);
    database->setParams(connectionParams());
    auto *transaction = new platform::Transaction(database.get());
    transaction->setParams(transactionParams);
    database->setDefaultTransaction(transaction);
    return database;
}

std::unique_ptr<platform::Database> DbFixture::openConnection(const QStringList &transactionParams) const
{
    auto database = newConnection(transactionParams);
    database->open();
    database->defaultTransaction()->start();
    return database;
}

QString DbFixture::literal(const std::optional<QString> &value)
{
    return SqlTextLiteral(value);
}

// The literals follow the column order of the statement, where UZI$EMAIL comes before UZI$PRAVO,
// so email is passed before pravo although the parameter list has them the other way round.
void DbFixture::addUser(const QString &login, const std::optional<QString> &heslo, const QString &prijmeni,
                        const std::optional<QString> &jmeno, const QString &pravo, const std::optional<QString> &email,
                        const std::optional<QString> &pozn) const
{
    execute(QStringLiteral("insert into DB$UZIV (UZI$LOGIN, UZI$HESLO, UZI$PRIJMENI, UZI$JMENO, UZI$EMAIL, "
                           "UZI$PRAVO, UZI$POZN) values (%1, %2, %3, %4, %5, %6, %7)")
                .arg(literal(login), literal(heslo), literal(prijmeni), literal(jmeno), literal(email), literal(pravo),
                     literal(pozn)));
}

void DbFixture::execute(const QString &sql) const
{
    // Each call attaches anew; the commit is what makes the statement's effect visible to every
    // other connection.
    auto database = openConnection();
    platform::Query query;
    query.setDatabase(database.get());
    query.setSql(sql);
    query.execQuery();
    database->defaultTransaction()->commit();
}

// Nothing is committed here, and the value comes back as text whatever the column type, so a
// count(*) of one reads as "1".
std::optional<QString> DbFixture::readValue(const QString &sql) const
{
    auto database = openConnection();
    platform::Query query;
    query.setDatabase(database.get());
    query.setSql(sql);
    query.execQuery();
    // Covers an empty result too: when no row is found, the first column is never read.
    if (!query.rowFound() || query.isNull(0))
        return std::nullopt;
    return query.asString(0);
}

} // namespace testsupport
