#include "link/SerialDevices.h"

#include <QSerialPortInfo>

namespace hwlink {

QStringList AvailableSerialDevices() {
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString path = info.systemLocation();
        if (path.startsWith(QLatin1String("/dev/ttyUSB")) ||
            path.startsWith(QLatin1String("/dev/ttyACM")))
            paths << path;
    }
    paths.sort();
    paths.removeDuplicates();
    return paths;
}

} // namespace hwlink
