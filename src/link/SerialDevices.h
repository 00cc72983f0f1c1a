#pragma once
// The serial devices besides COM1 to COM4 that a user may pick: USB adapters and
// ACM modems that exist at this moment, by their device path.

#include <QStringList>

namespace hwlink {

QStringList AvailableSerialDevices();

} // namespace hwlink
