/*
 * Turns board operations into frames on the serial lines, under one lock. A public Link method
 * takes the lock and calls its Locked counterpart; those build on each other down to
 * SendByteLocked and ReadWordLocked, which move the lines. Register loads go out before the
 * command that uses them, and a read ends with the shift-out command and a read frame. PortSession
 * takes the same lock, but first checks that its own port is still the open one, and collects the
 * faults of the lines.
 */
#include "link/Link.h"

#include <chrono>
#include <thread>

namespace hwlink {

// Not recursive: a thread that locks again waits for a ticket that only its own unlock could
// serve. Code that holds the lock must therefore call the Locked methods.
void FairLock::lock() {
    std::unique_lock<std::mutex> guard(mutex_);
    const uint64_t ticket = nextTicket_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
}

void FairLock::unlock() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++serving_;
    }
    // Wakes every waiter, since a single wake-up could reach a thread whose ticket is not next and
    // leave the right one asleep.
    turn_.notify_all();
}

Link::Link(PortOpener opener) : opener_(std::move(opener)) {}

Link::~Link() {
    // Takes the lock, so an operation in progress finishes before the port goes.
    ClosePort();
}

void Link::SetPortLocked(std::unique_ptr<SerialLines> lines) {
    PortHandle.reset();
    openPort_ = 0;
    PortHandle = std::move(lines);
    // Counting starts at 1, so 0 stays free for no open port. A failed open uses up no number.
    if (PortHandle) openPort_ = ++lastPort_;
}

bool Link::OpenPort(const std::string& portName) {
    std::lock_guard<FairLock> guard(lock_);
    // Closed before the opener runs: a device held exclusively could not be opened again under the
    // same name while the old lines still exist.
    SetPortLocked(nullptr);
    SetPortLocked(opener_ ? opener_(portName) : nullptr);
    return PortHandle != nullptr;
}

void Link::ClosePort() {
    std::lock_guard<FairLock> guard(lock_);
    SetPortLocked(nullptr);
}

void Link::SetPortOpener(PortOpener opener) {
    std::lock_guard<FairLock> guard(lock_);
    SetPortLocked(nullptr);
    opener_ = std::move(opener);
}

void Link::SendByteLocked(uint8_t b) {
    SerialLines* lines = PortHandle.get();
    if (!lines) return;
    lines->SetBreak(true);
    for (int bit = 0; bit < 8; ++bit) {
        // RTS must stand before the DTR pulse, because the bit is taken when DTR clears.
        lines->SetRts(((b >> bit) & 1) == 0); // RTS set carries a 0
        lines->SetDtr(true);
        lines->SetDtr(false);
    }
    // Leaves DTR set without a ninth clear, so the first clear of a following read frame is a real
    // change.
    lines->SetDtr(true);
    lines->SetBreak(false);
}

uint16_t Link::ReadWordLocked() {
    SendByteLocked(cmdShiftOut);
    SerialLines* lines = PortHandle.get();
    if (!lines) return kNoAnswer;
    lines->SetBreak(true);
    uint16_t word = 0;
    for (int sample = 0; sample < 16; ++sample) {
        lines->SetDtr(false);
        const bool dsr = lines->DsrOn();
        lines->SetDtr(true);
        // The first sample ends in bit 15 after sixteen shifts. DSR on for that one and off for
        // the rest gives 0x7FFF.
        word = static_cast<uint16_t>(word << 1 | (dsr ? 0u : 1u)); // DSR on carries a 0
    }
    lines->SetBreak(false);
    return word;
}

void Link::LoadNibblesLocked(uint32_t value, int base) {
    for (int k = 0; k < 4; ++k) {
        const uint32_t nibble = (value >> (4 * k)) & 0xFu;
        // The value goes in the high nibble, the function code in the low one: 0x1234 with base 4
        // sends 0x44, 0x35, 0x26, 0x17.
        SendByteLocked(static_cast<uint8_t>(nibble << 4 | static_cast<uint32_t>(base + k)));
    }
}

void Link::WritePortLocked(int32_t port, int32_t value) {
    // Only the low four bits of the port count, so 17 addresses port 1. A negative value goes out
    // as its low 16 bits: -1 as 0xFFFF.
    LoadNibblesLocked(static_cast<uint32_t>(port) & 0xFu, kAddressRegister);
    LoadNibblesLocked(static_cast<uint32_t>(value), kDataRegister);
    SendByteLocked(cmdWritePort);
}

void Link::SendByte(uint8_t b) {
    std::lock_guard<FairLock> guard(lock_);
    SendByteLocked(b);
}

uint16_t Link::ReadWord() {
    std::lock_guard<FairLock> guard(lock_);
    return ReadWordLocked();
}

void Link::LoadNibbles(uint32_t value, int base) {
    std::lock_guard<FairLock> guard(lock_);
    LoadNibblesLocked(value, base);
}

void Link::WritePort(int32_t port, int32_t value) {
    std::lock_guard<FairLock> guard(lock_);
    WritePortLocked(port, value);
}

uint16_t Link::ReadPortLocked(int32_t port) {
    LoadNibblesLocked(static_cast<uint32_t>(port) & 0xFu, kAddressRegister);
    SendByteLocked(cmdReadPort);
    return ReadWordLocked();
}

uint16_t Link::ReadAnswerLocked(Command command) {
    SendByteLocked(command);
    return ReadWordLocked();
}

uint16_t Link::ReadPort(int32_t port) {
    std::lock_guard<FairLock> guard(lock_);
    return ReadPortLocked(port);
}

uint16_t Link::ReadA() {
    std::lock_guard<FairLock> guard(lock_);
    return ReadAnswerLocked(cmdReadA);
}

uint16_t Link::ReadPC() {
    std::lock_guard<FairLock> guard(lock_);
    return ReadAnswerLocked(cmdReadPC);
}

void Link::WriteFlashByte(int32_t address, int32_t data) {
    std::lock_guard<FairLock> guard(lock_);
    WriteFlashByteLocked(address, data);
}

void Link::WriteFlashByteLocked(int32_t address, int32_t data) {
    // Addresses wrap at 4096: 0x1234 becomes 0x234.
    LoadNibblesLocked(static_cast<uint32_t>(address) & 0xFFFu, kAddressRegister);
    LoadNibblesLocked(static_cast<uint32_t>(data), kDataRegister);
    SendByteLocked(cmdWriteFlash);
    // The board needs the pause to program the byte; holding the lock through it keeps
    // the next frame, from whichever thread, until the byte is in. A write with no port
    // open keeps its pace as well.
    if (PortHandle)
        PortHandle->Pause(std::chrono::milliseconds(1));
    else
        PauseFor(std::chrono::milliseconds(1));
}

uint8_t Link::ReadFlashByte(int32_t address) {
    std::lock_guard<FairLock> guard(lock_);
    // With no port open this is 0xFF, the same as an erased byte.
    return static_cast<uint8_t>(ReadFlashAnswerLocked(address) & 0xFFu);
}

uint16_t Link::ReadFlashAnswerLocked(int32_t address) {
    LoadNibblesLocked(static_cast<uint32_t>(address) & 0xFFFu, kAddressRegister);
    SendByteLocked(cmdReadFlash);
    return ReadWordLocked();
}

void Link::EnableWrite() {
    std::lock_guard<FairLock> guard(lock_);
    EnableWriteLocked();
}

void Link::EnableWriteLocked() {
    // The CPU is stopped before the port writes, and nothing here starts it again. With nine
    // frames for each port write, the whole sequence is 28 frames.
    SendByteLocked(cmdStopCPU);
    WritePortLocked(13, 0x1000);
    WritePortLocked(14, 0x0031);
    WritePortLocked(15, 0x8000);
}

// A session made while no port is open keeps 0 and stays closed, even if a port is opened later.
PortSession::PortSession(Link& link) : link_(&link), port_(link.openPort_) {}

bool PortSession::Open() const {
    // Without the lock the answer may be outdated at once; WhileOpen asks while holding it.
    return port_ != 0 && link_->openPort_ == port_;
}

// Check and operation share one hold of the lock, so the port cannot be closed or replaced between
// them. The operation must use Locked methods only. True means that it ran, not that its line
// calls worked; Fault tells that.
template <class Operation> bool PortSession::WhileOpen(Operation operation) {
    std::lock_guard<FairLock> guard(link_->lock_);
    if (!Open()) return false;
    // Not null here, since under the lock a nonzero openPort_ goes with an open PortHandle.
    SerialLines& lines = *link_->PortHandle;
    lines.TakeFault(); // one left by an operation of another session is not this one's
    operation();
    messages::Message fault = lines.TakeFault();
    // Later faults are taken from the lines but dropped, so the first one stays.
    if (fault_.Empty()) fault_ = std::move(fault);
    return true;
}

bool PortSession::SendByte(uint8_t b) {
    return WhileOpen([&] { link_->SendByteLocked(b); });
}

bool PortSession::EnableWrite() {
    return WhileOpen([&] { link_->EnableWriteLocked(); });
}

bool PortSession::WritePort(int32_t port, int32_t value) {
    return WhileOpen([&] { link_->WritePortLocked(port, value); });
}

bool PortSession::WriteFlashByte(int32_t address, int32_t data) {
    return WhileOpen([&] { link_->WriteFlashByteLocked(address, data); });
}

// Nothing is returned only for a closed port. A read whose line calls failed still gives a value,
// so check Fault before using it.
template <class Read> std::optional<uint16_t> PortSession::Answer(Read read) {
    uint16_t value = kNoAnswer;
    if (!WhileOpen([&] { value = read(); })) return std::nullopt;
    return value;
}

std::optional<uint16_t> PortSession::ReadPort(int32_t port) {
    return Answer([&] { return link_->ReadPortLocked(port); });
}

std::optional<uint16_t> PortSession::ReadA() {
    return Answer([&] { return link_->ReadAnswerLocked(cmdReadA); });
}

std::optional<uint16_t> PortSession::ReadPC() {
    return Answer([&] { return link_->ReadAnswerLocked(cmdReadPC); });
}

std::optional<uint16_t> PortSession::ReadFlashAnswer(int32_t address) {
    return Answer([&] { return link_->ReadFlashAnswerLocked(address); });
}

std::optional<uint8_t> PortSession::ReadFlashByte(int32_t address) {
    const std::optional<uint16_t> answer = ReadFlashAnswer(address);
    if (!answer) return std::nullopt;
    return static_cast<uint8_t>(*answer & 0xFFu);
}

} // namespace hwlink
