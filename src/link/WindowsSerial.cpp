/*
 * Drives a Windows serial port's control lines through a Win32Comm. Open turns a device name into
 * an object that owns an exclusive handle; each setter then makes one EscapeCommFunction call and
 * DsrOn one status query. Their results pass through Note, which keeps the first failure's reason
 * until TakeFault collects it. PortOpenProblem stands apart: it makes a trial open of its own,
 * directly on the system, to say why a port cannot be used.
 */
#include "link/WindowsSerial.h"

#include "link/Link.h"

#include <string>
#include <utility>

namespace hwlink {

namespace {

// The :: in each body is needed: without it the name would find the member itself, which would
// call itself without end.
class SystemComm final : public Win32Comm {
  public:
    HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                       DWORD creation, DWORD flags, HANDLE templateFile) override {
        return ::CreateFileA(name, access, shareMode, security, creation, flags, templateFile);
    }
    BOOL GetCommState(HANDLE port, LPDCB dcb) override { return ::GetCommState(port, dcb); }
    BOOL SetCommState(HANDLE port, LPDCB dcb) override { return ::SetCommState(port, dcb); }
    BOOL EscapeCommFunction(HANDLE port, DWORD function) override {
        return ::EscapeCommFunction(port, function);
    }
    BOOL GetCommModemStatus(HANDLE port, LPDWORD status) override {
        return ::GetCommModemStatus(port, status);
    }
    BOOL CloseHandle(HANDLE handle) override { return ::CloseHandle(handle); }
    DWORD GetLastError() override { return ::GetLastError(); }
};

// The system's text for an error code, without its line end and full stop.
std::string SystemMessage(DWORD code) {
    // The system allocates the text and stores its address here, hence the cast and the LocalFree.
    // Inserts are ignored because some system texts contain markers such as %1 and no arguments
    // are passed.
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string message = length > 0 && text ? std::string(text, length) : std::string();
    if (text) ::LocalFree(text);
    // Turns "Access is denied.\r\n" into "Access is denied", which can stand inside a longer
    // message.
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

// Accepts COM1 to COM256 in any letter case, but not COM0, COM01 or COM257. Clearing bit 0x20
// turns 'c' (0x63) into 'C' (0x43).
bool IsComName(const std::string& name) {
    if (name.size() < 4 || name.size() > 6) return false;
    for (size_t i = 0; i < 3; ++i)
        if ((name[i] & ~0x20) != "COM"[i]) return false;
    if (name[3] == '0') return false;
    for (size_t i = 3; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    // At most three characters are left, all checked as digits, so stoi can neither throw nor
    // overflow.
    return std::stoi(name.substr(3)) <= 256;
}

} // namespace

Win32Comm& SystemWin32Comm() {
    static SystemComm comm;
    return comm;
}

// COM12 becomes \\.\COM12, the form Windows needs for numbers above 9 and takes for lower ones
// too. Other names, full device paths included, pass unchanged.
std::string WindowsDeviceName(const std::string& portName) {
    return IsComName(portName) ? "\\\\.\\" + portName : portName;
}

std::string DevicePathForPort(const std::string& portName) {
    return WindowsDeviceName(portName);
}

std::unique_ptr<SerialLines> OpenSerialPort(const std::string& portName) {
    return WindowsSerialLines::Open(DevicePathForPort(portName));
}

// Empty when the port can be opened at this moment. The open is exclusive, so a port that the
// program itself still holds is reported with the system's refusal.
std::string PortOpenProblem(const std::string& portName) {
    const HANDLE handle =
        ::CreateFileA(DevicePathForPort(portName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        char* text = nullptr;
        const DWORD n =
            ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
        std::string why = n && text ? std::string(text, n) : "error " + std::to_string(error);
        if (text) ::LocalFree(text);
        while (!why.empty() &&
               (why.back() == '\n' || why.back() == '\r' || why.back() == '.' || why.back() == ' '))
            why.pop_back();
        return why;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    const bool port = ::GetCommState(handle, &dcb) != 0;
    ::CloseHandle(handle);
    return port ? std::string() : "it is not a serial port";
}

std::unique_ptr<WindowsSerialLines> WindowsSerialLines::Open(const std::string& deviceName,
                                                             Win32Comm& comm) {
    const HANDLE handle =
        comm.CreateFileA(deviceName.c_str(), GENERIC_READ | GENERIC_WRITE, 0 /* exclusive */,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    // Only a serial port has a port state; anything else is no port.
    DCB dcb{};
    // The size must be set before the call. The state read here is the base for the changes below,
    // so fields not named there keep the port's values.
    dcb.DCBlength = sizeof dcb;
    if (!comm.GetCommState(handle, &dcb)) {
        // No object owns the handle yet, so it has to be closed here.
        comm.CloseHandle(handle);
        return nullptr;
    }
    // 9600 baud, 8 bits, no parity; no character ever passes, so they do not matter,
    // but a port state must be valid to be taken at all. No flow control of either
    // kind, so RTS and DTR move only when the link moves them and no line stops one.
    dcb.BaudRate = CBR_9600;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    // A port that takes no settings may still drive its lines: the outcome is not used.
    comm.SetCommState(handle, &dcb);
    // From here the object owns the handle. Its destructor still calls comm, which must therefore
    // outlive it.
    return std::unique_ptr<WindowsSerialLines>(new WindowsSerialLines(comm, handle));
}

WindowsSerialLines::~WindowsSerialLines() {
    comm_.CloseHandle(handle_);
}

// Must directly follow the call it judges, since GetLastError gives the thread's latest error and
// another system call could replace it. A fault already held stays, so later failures do not hide
// the first.
void WindowsSerialLines::Note(BOOL worked, messages::Id what) {
    if (worked || !fault_.Empty()) return;
    fault_ = messages::Make(what, SystemMessage(comm_.GetLastError()));
}

// Leaves an empty fault behind, which lets Note record the next failure.
messages::Message WindowsSerialLines::TakeFault() {
    return std::exchange(fault_, {});
}

void WindowsSerialLines::SetBreak(bool on) {
    Note(comm_.EscapeCommFunction(handle_, on ? SETBREAK : CLRBREAK), kLinesCannotBeSet);
}

void WindowsSerialLines::SetRts(bool on) {
    Note(comm_.EscapeCommFunction(handle_, on ? SETRTS : CLRRTS), kLinesCannotBeSet);
}

void WindowsSerialLines::SetDtr(bool on) {
    Note(comm_.EscapeCommFunction(handle_, on ? SETDTR : CLRDTR), kLinesCannotBeSet);
}

bool WindowsSerialLines::DsrOn() {
    DWORD status = 0;
    const BOOL worked = comm_.GetCommModemStatus(handle_, &status);
    Note(worked, kDsrCannotBeRead);
    if (!worked) return false;
    // The status also carries the CTS, ring and carrier bits, so only the DSR bit is tested.
    return (status & MS_DSR_ON) != 0;
}

} // namespace hwlink
