#pragma once

// Whether Qt will find a display for the program's windows. Without one Qt
// aborts the program with advice to reinstall it; the programs say what is
// missing instead.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Whether an X display of this name (as DISPLAY gives it) accepts a connection.
bool xDisplayOpens(const QString &display);

// Why Qt could not show windows, as a Czech clause ("proměnná DISPLAY není
// nastavena"); empty where it can, or where it is not ours to judge. The
// platforms Qt tries come from its -platform argument, else QT_QPA_PLATFORM,
// else X11, with Wayland first in a Wayland session. Only these two are
// judged: X11 by opening its display (the -display argument, else DISPLAY),
// Wayland by WAYLAND_DISPLAY. Any other platform (offscreen, vnc, ...) is
// left to Qt.
QString missingDisplayReason(const QStringList &arguments, const QProcessEnvironment &environment,
                             const std::function<bool(const QString &)> &opensX = xDisplayOpens);

} // namespace platform
