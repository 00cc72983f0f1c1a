/*
 * Filters the ports the system reports down to those worth offering, as a sorted list without
 * duplicates. Windows names are sorted by number, device paths as text, so /dev/ttyUSB10 comes
 * before /dev/ttyUSB2.
 */
#include "link/SerialDevices.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace hwlink {

QStringList ComPortsBeyondCom4(const QStringList& portNames) {
    QList<int> numbers;
    for (const QString& name : portNames) {
        if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) continue;
        bool isNumber = false;
        const int n = name.mid(3).toInt(&isNumber);
        // Printing the number back must give the same digits, so "COM07" is dropped although it
        // parses as 7, while "com12" passes and is returned as "COM12".
        if (isNumber && n > 4 && name.mid(3) == QString::number(n)) numbers << n;
    }
    std::sort(numbers.begin(), numbers.end());
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QStringList names;
    for (const int n : numbers)
        names << QStringLiteral("COM%1").arg(n);
    return names;
}

QStringList AvailableSerialDevices() {
#ifdef Q_OS_WIN
    // COM1 to COM4 lead the list in any case; the others follow.
    QStringList portNames;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        portNames << info.portName();
    return ComPortsBeyondCom4(portNames);
#else
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString path = info.systemLocation();
        if (path.startsWith(QLatin1String("/dev/ttyUSB")) ||
            path.startsWith(QLatin1String("/dev/ttyACM")))
            names << path;
    }
    names.sort();
    names.removeDuplicates();
    return names;
#endif
}

} // namespace hwlink
