#pragma once

// Whether a server name reaches this computer's own server. Any name that
// resolves to this computer does, not only the plain ones: "127.1",
// 127.0.0.1 written as one number, a name /etc/hosts gives to a loopback
// address, the computer's own network address.

#include <QHostAddress>
#include <QList>
#include <QString>

// The host of a server name: what comes before a port or service after "/",
// without blanks around it and without the brackets of an IPv6 address.
QString serverHost(const QString &serverName);

// True when the name resolved to addresses of this computer only: loopback
// ones (all of 127.0.0.0/8 and ::1, also written IPv4-mapped), the
// unspecified ones (a connection to them reaches this computer) or those of
// ownAddresses, the addresses of this computer's interfaces. A name that
// also resolves elsewhere may connect there; one that resolved to nothing
// is not this computer.
bool addressesAreThisComputer(const QList<QHostAddress> &resolved, const QList<QHostAddress> &ownAddresses);

// True for the names of this computer's own server, each also with a port or
// service after "/": empty, "localhost", "127.0.0.1" and the computer's host
// name (letter case ignored) at once, any other name by the addresses the
// system's resolver gives it.
bool isThisComputer(const QString &serverName);
