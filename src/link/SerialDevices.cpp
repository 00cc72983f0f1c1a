#include "link/SerialDevices.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace hwlink {

QStringList AvailableSerialDevices() {
    QStringList names;
#ifdef Q_OS_WIN
    // COM1 to COM4 lead the list in any case; the others follow in the order of their
    // numbers, COM10 after COM9.
    QList<int> numbers;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString name = info.portName();
        bool isNumber = false;
        const int n = name.mid(3).toInt(&isNumber);
        if (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) && isNumber && n > 4)
            numbers << n;
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (const int n : numbers)
        names << QStringLiteral("COM%1").arg(n);
#else
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString path = info.systemLocation();
        if (path.startsWith(QLatin1String("/dev/ttyUSB")) ||
            path.startsWith(QLatin1String("/dev/ttyACM")))
            names << path;
    }
    names.sort();
    names.removeDuplicates();
#endif
    return names;
}

} // namespace hwlink
