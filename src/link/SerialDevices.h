#pragma once
// The serial ports besides COM1 to COM4 that a user may pick and that exist at this
// moment: on Linux USB adapters and ACM modems by their device path, on Windows the
// other COM ports by their name ("COM5", "COM12").

#include <QStringList>

namespace hwlink {

QStringList AvailableSerialDevices();

// The Windows port names beyond COM4 among names as the system lists them: "COMn" with
// n over 4, each once, in the order of their numbers (COM10 after COM9), written in
// capitals. Other names are left out.
QStringList ComPortsBeyondCom4(const QStringList& portNames);

} // namespace hwlink
