#pragma once
// The lines of a serial port on Windows: break with EscapeCommFunction SETBREAK and
// CLRBREAK, RTS and DTR with SETRTS/CLRRTS and SETDTR/CLRDTR, DSR with
// GetCommModemStatus (MS_DSR_ON). One call per line change.
//
// Every Win32 call goes through Win32Comm, whose members have the Win32 functions'
// names and parameters. The system's table passes them straight on; a test puts a
// recording table in its place and never opens a port of the machine it runs on.

#include <windows.h>

#include <memory>
#include <string>

#include "link/SerialLines.h"

namespace hwlink {

class Win32Comm {
  public:
    virtual ~Win32Comm() = default;
    virtual HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode,
                               LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                               HANDLE templateFile) = 0;
    virtual BOOL GetCommState(HANDLE port, LPDCB dcb) = 0;
    virtual BOOL SetCommState(HANDLE port, LPDCB dcb) = 0;
    virtual BOOL EscapeCommFunction(HANDLE port, DWORD function) = 0;
    virtual BOOL GetCommModemStatus(HANDLE port, LPDWORD status) = 0;
    virtual BOOL CloseHandle(HANDLE handle) = 0;
    // The reason of the last call of this thread that failed.
    virtual DWORD GetLastError() = 0;
};

// The calls of the system itself.
Win32Comm& SystemWin32Comm();

// "COM1" to "COM256", in any letter case, as the device name "\\.\COMn" (the plain
// name reaches only COM1 to COM9); any other name is used as written.
std::string WindowsDeviceName(const std::string& portName);

class WindowsSerialLines : public SerialLines {
  public:
    // Opens the device with CreateFileA, exclusively (share mode 0). nullptr when it
    // cannot be opened or is no serial port (GetCommState fails). The port is set to
    // 9600 baud, 8 data bits, without flow control, and with RTS and DTR left to the
    // link; whether SetCommState takes the settings is not examined.
    static std::unique_ptr<WindowsSerialLines> Open(const std::string& deviceName,
                                                    Win32Comm& comm = SystemWin32Comm());
    ~WindowsSerialLines() override;
    WindowsSerialLines(const WindowsSerialLines&) = delete;
    WindowsSerialLines& operator=(const WindowsSerialLines&) = delete;

    void SetBreak(bool on) override;
    void SetRts(bool on) override;
    void SetDtr(bool on) override;
    bool DsrOn() override;
    messages::Message TakeFault() override;

    HANDLE PortHandle() const { return handle_; }

  private:
    WindowsSerialLines(Win32Comm& comm, HANDLE handle) : comm_(comm), handle_(handle) {}
    // Keeps the reason of a call that failed, when it is the first to since the last
    // TakeFault.
    void Note(BOOL worked, messages::Id what);
    Win32Comm& comm_;
    HANDLE handle_;
    messages::Message fault_;
};

} // namespace hwlink
