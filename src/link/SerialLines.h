#pragma once
// The four lines the board is driven through: the break state of TXD, RTS and DTR
// from the PC, DSR from the board. No character is ever sent or received; the link
// only switches lines, one call per change, and samples DSR.

#include <chrono>
#include <memory>
#include <string>

#include "messages/Messages.h"

namespace hwlink {

// Sleeps at least duration, and as little longer as the system allows: an upload
// makes one such pause per byte, so every overshoot counts four thousand times.
// Built with BRIMSEL_HOST_PAUSES (a host without threads, whose waits must give it its
// turn: the browser page) it is the host's pause, brimsel_host_pause.
void PauseFor(std::chrono::milliseconds duration);

// A port's faults, each with the system's reason as its argument.
inline constexpr messages::Id kLinesCannotBeSet = messages::Id::LinesCannotBeSet;
inline constexpr messages::Id kDsrCannotBeRead = messages::Id::DsrCannotBeRead;

class SerialLines {
  public:
    virtual ~SerialLines() = default;

    // Each call is one line change. The link never retries one and never stops a frame
    // half-way: a line that cannot be driven (a pseudo-terminal, an unplugged adapter)
    // just stays, and the port keeps the reason for TakeFault.
    virtual void SetBreak(bool on) = 0;
    virtual void SetRts(bool on) = 0;
    virtual void SetDtr(bool on) = 0;

    // One modem-status query: true when DSR is on. A query that fails reads as DSR
    // off, so a bit read from a port that does not answer is a 1.
    virtual bool DsrOn() = 0;

    // Why the first line call since the last TakeFault failed ("the port's control
    // lines cannot be set: Input/output error"), forgetting it; empty when every call
    // worked. The link asks after a whole operation, so that whoever started it
    // can say why it acted on nothing. A port whose calls cannot fail keeps this one.
    virtual messages::Message TakeFault() { return {}; }

    // The pause after a flash write, while the board programs the byte. It belongs to
    // the transport so that a recording of the lines shows where it falls.
    virtual void Pause(std::chrono::milliseconds duration) { PauseFor(duration); }
};

} // namespace hwlink
