/*
 * Builds items for the client's parameter buffers from text lines. parameterKey normalises a name
 * so that parameterItem can look up its code, and parameterNumber reads the whole-number value of
 * a line. appendShortItem and appendShortNumber each write an item code, a one-byte length and the
 * value bytes.
 */
#include "ParameterBuffer.h"

#include "FbApi.h"
#include "ParameterLines.h"

#include "base/Exceptions.h"

#include <limits>

namespace platform {

QString parameterKey(const QString &name, QLatin1StringView prefix)
{
    // The name is lower-cased before the prefix is stripped, so " ISC_SPB_Connect_Timeout" with
    // prefix "isc_spb_" gives "connect_timeout".
    QString key = name.trimmed().toLower();
    if (key.startsWith(prefix))
        key = key.mid(prefix.size());
    return key;
}

int parameterItem(const QHash<QString, int> &items, const QString &name, QLatin1StringView prefix)
{
    return items.value(parameterKey(name, prefix), 0);
}

void appendShortItem(QByteArray &buffer, int item, const QString &value)
{
    fb::refuseNul(value, "Parameter value");
    const QByteArray bytes = value.toUtf8();
    if (bytes.size() > 255)
        throw EDatabaseError(QStringLiteral("Parameter value is longer than 255 bytes"));
    buffer.append(char(item));
    buffer.append(char(bytes.size()));
    buffer.append(bytes);
}

qint32 parameterNumber(const QString &line)
{
    bool ok = false;
    const qint32 number = parameterValue(line).trimmed().toInt(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("Connection parameter needs a whole number: %1").arg(line));
    return number;
}

void appendShortNumber(QByteArray &buffer, int item, qint32 value)
{
    // Example: 100 fits qint8 and is written as the single byte 0x64; -200 needs two bytes, 0x38
    // 0xFF; 70000 takes all four, 0x70 0x11 0x01 0x00.
    int length = 4;
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max())
        length = 1;
    else if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
        length = 2;
    buffer.append(char(item));
    buffer.append(char(length));
    for (int i = 0; i < length; ++i)
        buffer.append(char((quint32(value) >> (8 * i)) & 0xFF));
}

} // namespace platform
