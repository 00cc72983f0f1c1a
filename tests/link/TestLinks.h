#pragma once
// Links for the tests: one whose port records the lines, one whose port is the
// emulated board.

#include <gtest/gtest.h>

#include "link/EmulatedBoard.h"
#include "link/LineRecorder.h"
#include "link/Link.h"

// Opened on a recorder that the test reads through lines.
struct RecordedLink {
    hwlink::LineRecorder* lines = nullptr;
    hwlink::Link link{[this](const std::string&) {
        auto recorder = std::make_unique<hwlink::LineRecorder>();
        lines = recorder.get();
        return recorder;
    }};
    RecordedLink() { link.OpenPort("COM1"); }
};

// Opened on "Board simulator".
struct BoardLink {
    hwlink::EmulatedBoard board;
    hwlink::Link link{hwlink::BoardOrSerialOpener(board)};
    BoardLink() { EXPECT_TRUE(link.OpenPort(hwlink::kBoardSimulatorName)); }
};
