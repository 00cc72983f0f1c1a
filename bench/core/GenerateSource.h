#pragma once
// A generated program of a given number of lines that uses every kind of statement:
// labels, EQU names, LDX with terms, DB lists, branches, comments and INCLUDE.

#include <string>

namespace benchsrc {

// The main text; includeName, when not empty, is INCLUDEd every 1000 lines.
inline std::string GenerateSource(int lines, const std::string& includeName = "") {
    std::string s = " ORG\r\n";
    int n = 1;
    for (int i = 0; n < lines; ++i) {
        const std::string k = std::to_string(i);
        s += "SIZE" + k + " EQU " + std::to_string(i % 200) + "H\r\n";
        s += "L" + k + ":  LDX A,SIZE" + k + "+10-L" + k + " ; load a value\r\n";
        s += " DB 1,2,3,0FFH,B'0101',-1\r\n";
        s += " ADX R2\r\n";
        s += "; a comment line\r\n";
        s += " LDX R2,L" + k + "\r\n";
        s += " BNX R2\r\n";
        n += 7;
        if (!includeName.empty() && i % 143 == 0) {
            s += " INCLUDE " + includeName + "\r\n";
            ++n;
        }
    }
    return s;
}

inline std::string GenerateInclude() {
    return "; shared definitions\r\n INX A\r\n DEX A\r\n";
}

} // namespace benchsrc
