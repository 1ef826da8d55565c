#pragma once

// Whether Qt will find a display for the program's windows. Without one Qt
// aborts the program with advice to reinstall it; the programs say what is
// missing instead.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// A connection to an X display (named as DISPLAY names it), held until
// destroyed. An X server without other clients resets when its last one
// leaves, and a program that connects meanwhile may find no display: the
// check holds its connection until Qt has its own.
class XDisplayConnection {
public:
    explicit XDisplayConnection(const QString &display);
    ~XDisplayConnection();
    XDisplayConnection(const XDisplayConnection &) = delete;
    XDisplayConnection &operator=(const XDisplayConnection &) = delete;

    bool opened() const { return opened_; }

private:
    void *connection_ = nullptr;
    bool opened_ = false;
};

// Why Qt could not show windows, as a Czech clause ("proměnná DISPLAY není
// nastavena"); empty where it can, or where it is not ours to judge. The
// platforms Qt tries come from its -platform argument, else QT_QPA_PLATFORM,
// else X11, with Wayland first in a Wayland session. Only these two are
// judged: X11 by opening its display (the -display argument, else DISPLAY),
// Wayland by WAYLAND_DISPLAY. Any other platform (offscreen, vnc, ...) is
// left to Qt. opensX tries an X display.
QString missingDisplayReason(const QStringList &arguments, const QProcessEnvironment &environment,
                             const std::function<bool(const QString &)> &opensX);

} // namespace platform
