#pragma once
// A program that echoes a port, and a test file that judges it: the fixture of the
// Tests dock's window tests, in English and in German.

namespace testsupport {

// Endless: P1 := P0 + 1 every five instructions (RDX, INX, WRX at 3, CLX, STX P).
inline const char* const kEcho = "        ORG\r\n"
                                 "        RDX P0\r\n"
                                 "        INX A\r\n"
                                 "        WRX P1\r\n"
                                 "        CLX A\r\n"
                                 "        STX P\r\n";
// Two cases of kEcho: one passes, one fails on its second write.
inline const char* const kEchoTests = "[[test]]\n"
                                      "name = \"one\"\n"
                                      "set = { P0 = 1 }\n"
                                      "steps = 100\n"
                                      "expect = { P1 = 2 }\n"
                                      "\n"
                                      "[[test]]\n"
                                      "name = \"counts up\"\n"
                                      "set = { P0 = 5 }\n"
                                      "steps = 100\n"
                                      "writes = { P1 = [6, 7] }\n";

} // namespace testsupport
