#pragma once
// The line calls of the link's operations, recorded at the line interface on the
// recording port. Every implementation of the serial lines (POSIX, Windows) must turn
// them into exactly as many system calls, one per line change, in the same order, and
// must read the same answers from the same DSR levels. Each implementation's test runs
// these cases through a recording double of its system calls and compares.

#include <cstdint>
#include <functional>
#include <vector>

#include "TestLinks.h"

struct LineSequenceCase {
    const char* what;
    std::vector<bool> dsr;                     // the board's DSR level at each query
    std::function<uint32_t(hwlink::Link&)> op; // the answer read, 0 for none
};

inline std::vector<LineSequenceCase> LineSequenceCases() {
    using hwlink::Link;
    const std::vector<bool> alternating = {true, false, true, false, true, false, true, false,
                                           true, false, true, false, true, false, true, false};
    const auto none = [](auto action) {
        return [action](Link& l) -> uint32_t {
            action(l);
            return 0;
        };
    };
    return {
        {"SendByte(0x00)", {}, none([](Link& l) { l.SendByte(0x00); })},
        {"SendByte(0xFF)", {}, none([](Link& l) { l.SendByte(0xFF); })},
        {"SendByte(0x19)", {}, none([](Link& l) { l.SendByte(0x19); })},
        {"WritePort(13, 0x1000)", {}, none([](Link& l) { l.WritePort(13, 0x1000); })},
        {"WriteFlashByte(0x1234, 0x5A)", {}, none([](Link& l) { l.WriteFlashByte(0x1234, 0x5A); })},
        {"EnableWrite", {}, none([](Link& l) { l.EnableWrite(); })},
        {"ReadWord, DSR on throughout", std::vector<bool>(16, true),
         [](Link& l) -> uint32_t { return l.ReadWord(); }},
        {"ReadWord, DSR off throughout", {}, [](Link& l) -> uint32_t { return l.ReadWord(); }},
        {"ReadPort(3), DSR alternating", alternating,
         [](Link& l) -> uint32_t { return l.ReadPort(3); }},
        {"ReadFlashByte(0xFFF)", alternating,
         [](Link& l) -> uint32_t { return l.ReadFlashByte(0xFFF); }},
        {"ReadA", {true}, [](Link& l) -> uint32_t { return l.ReadA(); }},
        {"ReadPC", {false, true}, [](Link& l) -> uint32_t { return l.ReadPC(); }},
    };
}

struct RecordedSequence {
    std::vector<hwlink::RecordedCall> calls;
    uint32_t answer = 0;
};

// The case on the recording port. The pause after a flash write is left out: it is a
// wait, not a call on the lines.
inline RecordedSequence RecordOnTheLineInterface(const LineSequenceCase& c) {
    RecordedLink r;
    r.lines->ScriptDsr(c.dsr);
    RecordedSequence recorded;
    recorded.answer = c.op(r.link);
    for (const hwlink::RecordedCall& call : r.lines->Calls())
        if (call.call != hwlink::LineCall::Pause) recorded.calls.push_back(call);
    return recorded;
}
