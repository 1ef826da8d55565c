/*
 * Runs the restore program. RestoreMain makes an application object when none exists, shows the
 * usage text for fewer than two arguments and runs RunRestoreProgram under runGuarded. That
 * routine tests the connection as SYSDBA, closes it and waits through the steps' connected test
 * until it is gone. It then runs the steps' restore, with a wait box in silent mode, and maps the
 * outcome and any termination request to an exit code.
 */
#include "RestoreMain.h"

#include "ConnectionSettings.h"
#include "DAutils.h"
#include "EditConnection.h"
#include "ErrorTranslation.h"
#include "MessageBoxes.h"
#include "StringUtils.h"
#include "base/Exceptions.h"
#include "db/Database.h"
#include "fIBback.h"
#include "ui/Application.h"
#include "ui/ErrorBoundary.h"
#include "ui/Termination.h"

#include <QScopeGuard>

#include <memory>
#include <thread>

using namespace platform;

namespace {

const QString kConnectFailed = QStringLiteral("Chyba připojení k databázi!");

QString withoutQuotes(QString text)
{
    // Every double quote goes, not only surrounding ones.
    ReplaceAll(text, QStringLiteral("\""), QString());
    return text;
}

// The word with or without one leading "-" or "/", letter case exact.
TRunMode runModeOf(const QString &word)
{
    // "SILENT", "-SILENT" and "/VERYSILENT" match; "silent" or "--SILENT" give the interactive
    // mode.
    const bool switched = word.startsWith(QLatin1Char('-')) || word.startsWith(QLatin1Char('/'));
    const QStringView name = QStringView(word).mid(switched ? 1 : 0);
    if (name == QLatin1String("SILENT"))
        return rmSilent;
    if (name == QLatin1String("VERYSILENT"))
        return rmVerySilent;
    return rmInteractive;
}

std::unique_ptr<Database> newRestoreDb(const TRestoreParams &params)
{
    auto db = std::make_unique<Database>();
    // A "server:file" name, as in "localhost:C:\data\x.idb".
    db->setDatabaseName(QStringLiteral("%1:%2").arg(params.ParamServer, params.ParamDatabaseFile));
    db->setLoginPrompt(false);
    db->setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=%1").arg(params.ParamPassword),
                   QStringLiteral("lc_ctype=WIN1250")});
    return db;
}

// Opens the connection once to prove server, database and password; the
// connection dialog offers a correction. False after the warning box.
bool TestConnection(Database &db)
{
    try {
        // A first failure opens the connection dialog instead of a warning; a termination
        // requested meanwhile ends with false and no box.
        db.open();
    } catch (const Exception &) {
        EditConnection(&db, true, true);
    }
    if (terminationRequested())
        return false;
    // The dialog may already have left the database connected.
    if (db.connected())
        return true;
    try {
        db.open();
    } catch (const Exception &error) {
        ShowWarning(ComposeErrorMessage(kConnectFailed, error));
        return false;
    }
    return true;
}

// From the connection test to the end of the restore; the exit code.
int RunRestoreProgram(const TRestoreParams &params, const TRestoreSteps &steps)
{
    std::unique_ptr<Database> RestoreDb = newRestoreDb(params);
    if (!TestConnection(*RestoreDb))
        return kExitFailed;

    RestoreDb->close();
    const bool disconnected = WaitForDisconnect(
        [&] { return steps.isConnected(*RestoreDb) && !terminationRequested(); }, steps.disconnectPause);
    if (terminationRequested())
        return kExitFailed;
    if (!disconnected) {
        ShowWarning(QStringLiteral("Nepodařilo se odpojit databázi!"));
        return kExitFailed;
    }

    if (params.RunMode == rmSilent)
        ShowWait(QStringLiteral("Probíhá obnova databáze ..."), QString(), 0, false, true);
    // Interactive runs the restore interactively; both silent modes run it at once, but only
    // SILENT shows the wait box.
    const TBackupRunKind kind = params.RunMode == rmInteractive ? rkInteractive : rkImmediate;
    TRestoreOutcome outcome = roNotRun;
    {
        // HideWait runs even when the restore throws, and also when no box was shown.
        const auto hideWait = qScopeGuard([] { HideWait(); });
        outcome = steps.restore(*RestoreDb, params, kind);
    }
    // The connection object goes before the title is set for the boxes that follow.
    RestoreDb.reset();
    setApplicationTitle(QStringLiteral("Obnova databáze"));
    // Ended by a signal, only a restore that ran to its end counts as done.
    if (terminationRequested())
        return outcome == roDone ? kExitDone : kExitFailed;
    // roNotRun is no failure and gives kExitDone.
    return outcome == roFailed ? kExitFailed : kExitDone;
}

} // namespace

TRestoreParams ParseRestoreParams(const QStringList &args)
{
    // Positions are 1-based; past the end value() gives an empty string.
    const auto arg = [&](int position) { return args.value(position - 1); };
    TRestoreParams params;
    params.ParamBackupFile = withoutQuotes(arg(1));
    params.ParamDatabaseFile = withoutQuotes(arg(2));
    // A server of only blanks becomes "localhost"; the password is kept as given, quotes included.
    params.ParamServer = TrimBlanks(arg(3)).isEmpty() ? QStringLiteral("localhost") : withoutQuotes(arg(3));
    params.ParamPassword = TrimBlanks(arg(4)).isEmpty() ? kDefaultPassword : arg(4);
    params.RunMode = runModeOf(arg(5));
    return params;
}

QString RestoreUsageText()
{
    return QStringList{
        QStringLiteral("Program musí být spuštěn alepoň s prvními dvěma parametry:      "),
        QString(),
        QStringLiteral("parametr 1:   umístění záložního souboru"),
        QStringLiteral("parametr 2:   umístění databázového souboru"),
        QStringLiteral("parametr 3:   název nebo IP adresa serveru <localhost>"),
        QStringLiteral("parametr 4:   heslo uživatele SYSDBA <vuvuzarid>"),
        QStringLiteral("parametr 5:   SILENT, VERYSILENT"),
        QString(),
        QStringLiteral("Tip:"),
        QStringLiteral("Umístění souborů je vhodné psát v uvozovkách z důvodů možných mezer."),
        QStringLiteral("Např.: \"C:\\Program Files\\KASTEL\\ZELO\\DEvevi\\DEvevi.idb\""),
    }
        .join(QStringLiteral("\r\n"));
}

TRestoreSteps ProgramRestoreSteps()
{
    return {
        .isConnected = [](Database &db) { return db.connected(); },
        .disconnectPause = std::chrono::milliseconds(100),
        .restore =
            [](Database &db, const TRestoreParams &params, TBackupRunKind kind) {
                TRestoreOutcome outcome = roNotRun;
                RunBackupRestore(&db, params.ParamBackupFile, kind, {TRestoreOption::Replace}, &outcome);
                return outcome;
            },
    };
}

bool WaitForDisconnect(const std::function<bool()> &isConnected, std::chrono::milliseconds pause)
{
    constexpr int kMaxPauses = 100;
    // Test first, then pause: an answer that stays true gives 100 tests and 100 pauses, about 10 s
    // at 100 ms, then false.
    for (int pauses = 0; isConnected();) {
        // The wait blocks: no window is open at this time.
        std::this_thread::sleep_for(pause);
        if (++pauses == kMaxPauses)
            return false;
    }
    return true;
}

int RestoreMain(int argc, char **argv, const TRestoreSteps &steps)
{
    std::unique_ptr<Application> ownApplication;
    // An application that already exists (a test's) is used as it is.
    if (!QCoreApplication::instance()) {
        ownApplication = startProgramApplication(argc, argv);
        if (!ownApplication)
            return kExitFailed;
    }

    QStringList args;
    // Read only after the application is made, since QApplication may remove its own options from
    // argc and argv.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 2) {
        ShowInfo(RestoreUsageText());
        return kExitUsage;
    }
    // A failure that no step of the restore reports itself shows the default
    // error box and fails the program.
    int exitCode = kExitFailed;
    runGuarded([&] { exitCode = RunRestoreProgram(ParseRestoreParams(args), steps); });
    return exitCode;
}
