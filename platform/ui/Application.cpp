/*
 * Creates the program's application object with the shared look and login dialog, but only after
 * checking that Qt will find a display. A process-wide title serves as caption of the default
 * error box and falls back to the application's name.
 */
#include "Application.h"

#include "Display.h"
#include "LoginDialog.h"
#include "Look.h"
#include "MessageBox.h"
#include "base/Exceptions.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace platform {

namespace {
QString &storedTitle()
{
    // A function-local static, so the title exists before any caller sets it.
    static QString title;
    return title;
}
} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // One look on every platform: the Windows one the forms were drawn for.
    installLook(*this);
    installLoginDialog();
}

std::unique_ptr<Application> startProgramApplication(int &argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Held until the application has made its own connection.
    std::optional<XDisplayConnection> xDisplay;
    const QString reason =
        missingDisplayReason(arguments, QProcessEnvironment::systemEnvironment(), [&xDisplay](const QString &display) {
            xDisplay.emplace(display);
            return xDisplay->opened();
        });
    if (!reason.isEmpty()) {
        // argv[0] may be missing; the name is then empty.
        const QString program = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "")).fileName();
        std::fprintf(
            stderr, "%s\n",
            qPrintable(QStringLiteral("%1: Program potřebuje grafický displej, ale %2.").arg(program, reason)));
        return nullptr;
    }
    return std::make_unique<Application>(argc, argv);
}

void setApplicationTitle(const QString &title)
{
    storedTitle() = title;
}

QString applicationTitle()
{
    return storedTitle().isEmpty() ? QCoreApplication::applicationName() : storedTitle();
}

QString defaultErrorText(const QString &message)
{
    // "Konec" ends with 'a', which sorts after '.', and becomes "Konec."; a message ending in '.',
    // '!' or ')' is returned unchanged.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showDefaultErrorBox(const std::exception &error)
{
    messageBox(defaultErrorText(exceptionMessage(error)), applicationTitle(), MB_OK | MB_ICONERROR);
}

void processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform
