// Pelrin's very silent restore beside gbak's own restore through the
// services manager, on the same backups and server, a small one and a large
// one, each of 4096-byte pages (the product's own) and of 8192-byte pages
// (the server's default); and the cost of the restore window's memo for many
// output lines.

#include "DbFixture.h"
#include "Median.h"
#include "TestEnvironment.h"
#include "UsersTableSchema.h"
#include "db/Database.h"
#include "db/FbClient.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "fIBback.h"
#include "ui/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 9;

void createSource(const QString &path, int rows, int pageSize)
{
    QFile::remove(path);
    const QString name = QStringLiteral("localhost:") + path;
    platform::createDatabase(name, QStringLiteral("SYSDBA"), testsupport::sysdbaPassword(), QStringLiteral("WIN1250"),
                             3, QString(), pageSize);
    platform::Database db;
    db.setDatabaseName(name);
    db.setParams(testsupport::DbFixture::connectionParams());
    auto *transaction = new platform::Transaction(&db);
    db.setDefaultTransaction(transaction);
    db.open();
    platform::Query query;
    query.setDatabase(&db);
    for (const QString &sql :
         {UsersTableSchema(), QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                             "insert into DB$UZIV (UZI$LOGIN, UZI$PRIJMENI, UZI$JMENO, UZI$PRAVO) "
                                             "values ('u' || :i, 'Dvořáková', 'Žofie', 'A'); i = i + 1; end end")
                                  .arg(rows)}) {
        transaction->start();
        query.setSql(sql);
        query.execQuery();
        transaction->commit();
    }
    db.close();
}

// Runs a program to its end; its wall time in seconds. Each run starts with
// nothing left to write to disk, so that none pays for the one before it.
double timed(const QString &program, const QStringList &args)
{
    ::sync();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        qFatal("%s %s failed", qPrintable(program), qPrintable(args.join(u' ')));
    }
    return clock.nsecsElapsed() / 1e9;
}

// Appends the lines as the restore does: each to the memo, then the waiting messages.
double appendLines(TfrmIBback &form, int lines)
{
    form.memBackup->clear();
    const QString line = QStringLiteral("gbak:    restoring data for table DB$UZIV ");
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < lines; ++i) {
        form.appendOutputLine(line);
        platform::processMessages();
    }
    form.flushOutputLines();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (form.memBackup->blockCount() != lines)
        qFatal("the memo holds %d lines, not %d", form.memBackup->blockCount(), lines);
    return seconds;
}

// Pelrin's very silent restore beside gbak's of the same backup, a database
// of that many users with pages of that size, over the same target; the
// ratio of the fastest runs is judged against the goal. Both keep the
// backup's page size.
void compareRestores(const QString &dir, int rows, int pageSize, double goal)
{
    const QString source = dir + QStringLiteral("/bench-restore-source.fdb");
    const QString backup = dir + QStringLiteral("/bench-restore.gbk");
    const QString target = dir + QStringLiteral("/bench-restore-target.fdb");
    const QString password = testsupport::sysdbaPassword();

    createSource(source, rows, pageSize);
    QFile::remove(backup);
    timed(QStringLiteral("gbak"),
          {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-password"),
           password, QStringLiteral("localhost:") + source, backup});
    QFile::remove(source);

    const QStringList gbakRestore{QStringLiteral("-c"),
                                  QStringLiteral("-rep"),
                                  QStringLiteral("-v"),
                                  QStringLiteral("-se"),
                                  QStringLiteral("localhost:service_mgr"),
                                  QStringLiteral("-user"),
                                  QStringLiteral("SYSDBA"),
                                  QStringLiteral("-password"),
                                  password,
                                  backup,
                                  target};
    // Pelrin proves its connection first: the target must exist.
    timed(QStringLiteral("gbak"), gbakRestore);

    const QString pelrin = qEnvironmentVariable("ZELO_BINARY_DIR") + QStringLiteral("/restore/pelrin");
    std::vector<double> pelrinTimes;
    std::vector<double> gbakTimes;
    for (int run = 0; run < kRuns; ++run) {
        pelrinTimes.push_back(timed(pelrin, {backup, target, QString(), password, QStringLiteral("VERYSILENT")}));
        gbakTimes.push_back(timed(QStringLiteral("gbak"), gbakRestore));
    }
    const double pelrinMedian = median(pelrinTimes);
    const double gbakMedian = median(gbakTimes);
    const double pelrinFastest = *std::min_element(pelrinTimes.begin(), pelrinTimes.end());
    const double gbakFastest = *std::min_element(gbakTimes.begin(), gbakTimes.end());
    // On a virtual machine some restores run a third slower throughout, the
    // server's own work included, whichever program asks for them: the
    // fastest runs tell the programs apart, the medians show the spread.
    const double fastestRatio = pelrinFastest / gbakFastest;
    std::printf("restore of %d rows, %d-byte pages (%.1f MB backup), %d alternating runs: pelrin VERYSILENT %.3f s "
                "(median %.3f s), gbak -se %.3f s (median %.3f s); ratio of the fastest %.3f (goal at most %.2f: %s), "
                "of the medians %.3f\n",
                rows, pageSize, QFile(backup).size() / 1e6, kRuns, pelrinFastest, pelrinMedian, gbakFastest, gbakMedian,
                fastestRatio, goal, fastestRatio <= goal ? "met" : "MISSED", pelrinMedian / gbakMedian);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    const QString dir = testsupport::firebirdDir() + QStringLiteral("/db");
    QDir().mkpath(dir);
    // Pelrin's own start and connection test weigh on the small restore;
    // the larger one shows the restore itself.
    for (int pageSize : {4096, 8192}) {
        compareRestores(dir, 200000, pageSize, 1.10);
        compareRestores(dir, 1000000, pageSize, 1.05);
    }

    TfrmIBback form;
    for (bool shown : {false, true}) {
        if (shown)
            form.show();
        for (int lines : {25000, 50000, 100000})
            std::printf("memo (%s window), %d lines: %.3f s\n", shown ? "shown" : "hidden", lines,
                        appendLines(form, lines));
    }
    return 0;
}
