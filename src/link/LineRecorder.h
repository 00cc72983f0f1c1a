#pragma once
// A port that records every line call in order, for tests: it shows exactly what the
// link puts on the lines. DSR answers come from a script; pauses are recorded, not slept.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "link/SerialLines.h"

namespace hwlink {

enum class LineCall : uint8_t {
    SetBreak,
    ClearBreak,
    SetRts,
    ClearRts,
    SetDtr,
    ClearDtr,
    GetDsr,
    Pause,
};

struct RecordedCall {
    LineCall call;
    int pauseMs = 0; // for Pause
    bool operator==(const RecordedCall&) const = default;
};

// One letter per call, for readable expectations: B b (break set, cleared), R r (RTS),
// D d (DTR), ? (DSR query), P (pause).
std::string CallLetters(const std::vector<RecordedCall>& calls);

class LineRecorder : public SerialLines {
  public:
    void SetBreak(bool on) override { Add(on ? LineCall::SetBreak : LineCall::ClearBreak); }
    void SetRts(bool on) override { Add(on ? LineCall::SetRts : LineCall::ClearRts); }
    void SetDtr(bool on) override { Add(on ? LineCall::SetDtr : LineCall::ClearDtr); }
    bool DsrOn() override;
    void Pause(std::chrono::milliseconds duration) override;
    messages::Message TakeFault() override;

    // The DSR levels the next queries see, in order; once used up, DSR reads off.
    void ScriptDsr(const std::vector<bool>& levels);
    // Every line call after the next calls ones fails from then on, as on an adapter
    // pulled out, with reason as its fault (a DSR query reads off); pauses still pass.
    void FailAfter(size_t calls, std::string reason);

    std::vector<RecordedCall> Calls() const;
    void Clear();

    // The bytes of the frames recorded so far, read the way the board reads them: each
    // DTR clear inside a break takes the RTS level (cleared = 1), least significant bit
    // first. Read frames (no RTS change, sixteen clears) are left out.
    std::vector<uint8_t> SentBytes() const;

  private:
    void Add(LineCall call, int pauseMs = 0);
    // Whether the call being made fails; keeps its fault. With mutex_ held.
    bool Fails();

    mutable std::mutex mutex_;
    std::vector<RecordedCall> calls_;
    std::deque<bool> dsrScript_;
    size_t failAfter_ = SIZE_MAX; // line calls still to work
    std::string failReason_;
    messages::Message fault_;
};

} // namespace hwlink
