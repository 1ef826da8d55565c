/*
 * Works out, before any QApplication exists, whether Qt will find a display. The platform list
 * comes from the arguments or the environment, and missingDisplayReason tries its entries in
 * order. The first entry that would work, or one it does not judge, ends the check with an empty
 * reason, and each entry that fails adds a clause. XDisplayConnection opens a real X connection
 * through xcb when built with it.
 */
#include "Display.h"

#ifdef ZELO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform {

namespace {

// The value after the last "-name" (or "--name") argument; empty when none.
QString argumentValue(const QStringList &arguments, const QString &name)
{
    QString value;
    // The last argument has no value and is never read as a name; a later pair overrides an
    // earlier one, so "-platform xcb --platform wayland" gives "wayland".
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1Char('-') + name || arguments[i] == QStringLiteral("--") + name)
            value = arguments[i + 1];
    }
    return value;
}

// The platforms Qt tries, in its order, without their options ("xcb:..."),
// as Qt 6.4 picks them.
QStringList platformsTried(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QString named = argumentValue(arguments, QStringLiteral("platform"));
    if (named.isEmpty())
        named = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (named.isEmpty())
        named = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")
                    ? QStringLiteral("wayland;xcb")
                    : QStringLiteral("xcb");
    QStringList platforms;
    for (const QString &platform : named.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        platforms << platform.section(QLatin1Char(':'), 0, 0);
    return platforms;
}

} // namespace

XDisplayConnection::XDisplayConnection(const QString &display)
{
#ifdef ZELO_HAVE_XCB
    // xcb_connect returns a connection object even on failure, which is why the error is asked
    // separately and the destructor disconnects in either case.
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    connection_ = connection;
    opened_ = xcb_connection_has_error(connection) == 0;
#else
    // Left to Qt.
    Q_UNUSED(display);
    // Without xcb every X display counts as opened.
    opened_ = true;
#endif
}

XDisplayConnection::~XDisplayConnection()
{
#ifdef ZELO_HAVE_XCB
    xcb_disconnect(static_cast<xcb_connection_t *>(connection_));
#endif
}

QString missingDisplayReason(const QStringList &arguments, const QProcessEnvironment &environment,
                             const std::function<bool(const QString &)> &opensX)
{
    QStringList reasons;
    for (const QString &platform : platformsTried(arguments, environment)) {
        // With "wayland;xcb" and neither variable set, the clauses are joined as "...
        // WAYLAND_DISPLAY ... a ... DISPLAY ...".
        if (platform == QLatin1String("xcb")) {
            QString display = argumentValue(arguments, QStringLiteral("display"));
            if (display.isEmpty())
                display = environment.value(QStringLiteral("DISPLAY"));
            if (display.isEmpty())
                reasons << QStringLiteral("proměnná DISPLAY není nastavena");
            else if (opensX(display))
                return QString();
            else
                reasons << QStringLiteral("k displeji '%1' se nelze připojit").arg(display);
        } else if (platform.startsWith(QLatin1String("wayland"))) {
            // Wayland is judged only by the variable being set, without connecting.
            if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
                return QString();
            reasons << QStringLiteral("proměnná WAYLAND_DISPLAY není nastavena");
        } else {
            // An unjudged platform returns empty even when earlier entries failed.
            return QString();
        }
    }
    return reasons.join(QStringLiteral(" a "));
}

} // namespace platform
