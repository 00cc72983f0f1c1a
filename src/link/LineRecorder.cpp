/*
 * Keeps the line calls in one list behind a mutex and answers DSR queries from a script. Setters
 * and pauses arrive through Add, queries through DsrOn; each is recorded first, and then Fails
 * decides whether a line call, but not a pause, counts as failed. CallLetters and SentBytes turn
 * the list back into letters or bytes.
 */
#include "link/LineRecorder.h"

namespace hwlink {

// A frame for 0x01 gives B, then rDd, then RDd seven times, then Db.
std::string CallLetters(const std::vector<RecordedCall>& calls) {
    std::string letters;
    letters.reserve(calls.size());
    for (const RecordedCall& c : calls) {
        switch (c.call) {
        case LineCall::SetBreak: letters += 'B'; break;
        case LineCall::ClearBreak: letters += 'b'; break;
        case LineCall::SetRts: letters += 'R'; break;
        case LineCall::ClearRts: letters += 'r'; break;
        case LineCall::SetDtr: letters += 'D'; break;
        case LineCall::ClearDtr: letters += 'd'; break;
        case LineCall::GetDsr: letters += '?'; break;
        case LineCall::Pause: letters += 'P'; break;
        }
    }
    return letters;
}

void LineRecorder::Add(LineCall call, int pauseMs) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Recorded before the failure check, so failed calls stay in the list and SentBytes reads them
    // too.
    calls_.push_back({call, pauseMs});
    if (call != LineCall::Pause) Fails();
}

bool LineRecorder::Fails() {
    if (failAfter_ > 0) {
        // SIZE_MAX means no limit and is not counted down. After FailAfter(2, ...) two calls take
        // the count to 0 and the third fails.
        if (failAfter_ != SIZE_MAX) --failAfter_;
        return false;
    }
    if (fault_.Empty()) fault_ = messages::Plain(failReason_);
    return true;
}

messages::Message LineRecorder::TakeFault() {
    std::lock_guard<std::mutex> guard(mutex_);
    return std::exchange(fault_, {});
}

void LineRecorder::FailAfter(size_t calls, std::string reason) {
    std::lock_guard<std::mutex> guard(mutex_);
    failAfter_ = calls;
    failReason_ = std::move(reason);
}

bool LineRecorder::DsrOn() {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back({LineCall::GetDsr});
    // A failed query uses up no level of the script.
    if (Fails()) return false;
    if (dsrScript_.empty()) return false;
    const bool on = dsrScript_.front();
    dsrScript_.pop_front();
    return on;
}

void LineRecorder::Pause(std::chrono::milliseconds duration) {
    Add(LineCall::Pause, static_cast<int>(duration.count()));
}

void LineRecorder::ScriptDsr(const std::vector<bool>& levels) {
    std::lock_guard<std::mutex> guard(mutex_);
    dsrScript_.assign(levels.begin(), levels.end());
}

std::vector<RecordedCall> LineRecorder::Calls() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
}

void LineRecorder::Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    // The DSR script, the failure countdown and a kept fault stay as they are.
    calls_.clear();
}

std::vector<uint8_t> LineRecorder::SentBytes() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<uint8_t> bytes;
    bool inFrame = false, rtsSet = false, readFrame = false;
    unsigned bits = 0;
    int count = 0;
    for (const RecordedCall& c : calls_) {
        switch (c.call) {
        case LineCall::SetBreak:
            inFrame = true;
            readFrame = false;
            bits = 0;
            count = 0;
            break;
        case LineCall::ClearBreak:
            // A break that ends with any other number of DTR clears gives no byte.
            if (inFrame && !readFrame && count == 8) bytes.push_back(static_cast<uint8_t>(bits));
            inFrame = false;
            break;
        case LineCall::SetRts: rtsSet = true; break;
        case LineCall::ClearRts: rtsSet = false; break;
        case LineCall::ClearDtr:
            // RTS cleared at counts 0, 3 and 4 gives 1 + 8 + 16 = 0x19. The test of count keeps
            // later clears out of the byte.
            if (inFrame && count < 8 && !rtsSet) bits |= 1u << count;
            ++count;
            break;
        case LineCall::GetDsr: readFrame = true; break;
        default: break;
        }
    }
    return bytes;
}

} // namespace hwlink
