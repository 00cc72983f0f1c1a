#pragma once
// The serial ports besides COM1 to COM4 that a user may pick and that exist at this
// moment: on Linux USB adapters and ACM modems by their device path, on Windows the
// other COM ports by their name ("COM5", "COM12").

#include <QStringList>

namespace hwlink {

QStringList AvailableSerialDevices();

} // namespace hwlink
