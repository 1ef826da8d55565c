#include "ThisComputer.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>

#include <algorithm>

namespace {

bool isPlainNameOfThisComputer(const QString &host)
{
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host == QLatin1String("127.0.0.1") || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// The same address whatever interface scope it was written with, and an
// IPv4-mapped one as the IPv4 address it is.
bool sameAddress(QHostAddress one, QHostAddress other)
{
    one.setScopeId(QString());
    other.setScopeId(QString());
    return one.isEqual(other, QHostAddress::TolerantConversion);
}

bool isThisComputersAddress(const QHostAddress &address, const QList<QHostAddress> &ownAddresses)
{
    if (address.isLoopback() || sameAddress(address, QHostAddress(QHostAddress::AnyIPv4)))
        return true;
    return std::any_of(ownAddresses.begin(), ownAddresses.end(),
                       [&](const QHostAddress &own) { return sameAddress(address, own); });
}

} // namespace

QString serverHost(const QString &serverName)
{
    const QString host = serverName.section(u'/', 0, 0).trimmed();
    if (host.size() >= 2 && host.startsWith(u'[') && host.endsWith(u']'))
        return host.sliced(1, host.size() - 2);
    return host;
}

bool addressesAreThisComputer(const QList<QHostAddress> &resolved, const QList<QHostAddress> &ownAddresses)
{
    return !resolved.isEmpty() && std::all_of(resolved.begin(), resolved.end(), [&](const QHostAddress &address) {
        return isThisComputersAddress(address, ownAddresses);
    });
}

bool isThisComputer(const QString &serverName)
{
    const QString host = serverHost(serverName);
    if (isPlainNameOfThisComputer(host))
        return true;
    // An address is read as the client library reads it ("127.1" too), with
    // no resolver: QHostInfo would look up its name. A name blocks for as
    // long as the system's resolver takes, as the connection test before the
    // restore did.
    const QHostAddress address(host);
    const QList<QHostAddress> resolved = address.isNull() ? QHostInfo::fromName(host).addresses() : QList{address};
    return addressesAreThisComputer(resolved, QNetworkInterface::allAddresses());
}
