#include "asm/Warnings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <unordered_map>

#include "asm/SourceText.h"
#include "machine/FileIo.h"

namespace assembler {

namespace {

inline bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
inline char At(std::string_view s, size_t p) {
    return p >= 1 && p <= s.size() ? s[p - 1] : '\0';
}

// One source line in assembly order, read as the statement assembler reads it.
struct Statement {
    const std::string* file = nullptr;
    int32_t line = 0;
    int32_t topLine = 0;
    std::string_view text; // cut just after the first ";"
    std::string name;      // the name field, upper case
    bool label = false;    // the name is followed by ":"
    int code = stNone;
    size_t pos = 1; // just after the statement word
};

std::string HexByte(uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02XH", v & 0xFFu);
    return (buf[0] >= 'A' ? "0" : "") + std::string(buf);
}

class WarningFinder {
  public:
    WarningFinder(const std::string& sourceFileName, const machine::Machine& m, Assembler& a)
        : source_(sourceFileName), m_(m), a_(a) {
        numbers_.FinalPass = true; // an empty table: only numbers evaluate
    }

    std::vector<Warning> Run(const SourceLines& lines) {
        files_.push_back(source_);
        Flatten(lines, &files_.back(), -1, 0);
        CollectNames();
        Check();
        std::vector<Warning> warnings;
        for (Found& f : found_)
            warnings.push_back(std::move(f.warning));
        return warnings;
    }

  private:
    // Reads the name field and the statement word of one line, as the assembler does.
    void Parse(Statement& s) {
        const std::string_view text = s.text;
        if (text.empty()) return;
        size_t p = 1;
        if (IsNameChar(text[0])) {
            while (p <= text.size() && IsNameChar(text[p - 1]))
                ++p;
            s.name = UpperCase(text.substr(0, p - 1));
            s.label = At(text, p) == ':';
        }
        while (p <= text.size() && !IsNameChar(text[p - 1]))
            ++p;
        if (p + 2 > text.size()) return;
        int code = stNone;
        if (!a_.LookupMnemonic(UpperCase(ScanSymbol(text, p)), code)) return;
        s.code = code;
        s.pos = p;
    }

    // Lists the statements in the order the assembler meets them, INCLUDE files in place.
    void Flatten(const SourceLines& lines, const std::string* file, int32_t topLine, int depth) {
        lines.ForEach([&](size_t i, std::string_view full) {
            Statement s;
            s.file = file;
            s.line = static_cast<int32_t>(i);
            s.topLine = topLine < 0 ? s.line : topLine;
            const size_t semicolon = full.find(';');
            s.text = semicolon == std::string_view::npos ? full : full.substr(0, semicolon + 1);
            Parse(s);
            statements_.push_back(s);
            if (s.code != stINCLUDE || depth >= kMaxIncludeDepth) return true;
            size_t p = s.pos;
            const std::string_view name = ScanWord(s.text, p);
            if (name.empty()) return true;
            const std::string path = ResolveIncludeName(name, source_);
            if (!machine::FileExists(path)) return true;
            try {
                included_.push_back(machine::ReadWholeFile(path));
            } catch (const machine::FileError&) {
                return true;
            }
            files_.push_back(path);
            Flatten(SourceLines::OfText(included_.back()), &files_.back(), s.topLine, depth + 1);
            return true;
        });
    }

    bool Evaluates(std::string_view word) {
        int32_t v = 0;
        return a_.EvalOperand(UpperCase(word), v);
    }

    // Labels, EQU names and where pass 1 reserved more data bytes than pass 2 placed
    // (from there on the two passes gave labels different addresses).
    void CollectNames() {
        for (size_t i = 0; i < statements_.size(); ++i) {
            const Statement& s = statements_[i];
            if (s.label) labels_.emplace(s.name, i);
            if (s.code == stEQU && !s.name.empty() && !s.label) {
                size_t p = s.pos;
                const std::string word = UpperCase(ScanSymbol(s.text, p));
                // A plain decimal value is final from pass 1 on; any other one only
                // from its own line in pass 2.
                equs_.emplace(s.name, Equ{i, IntOrDefault(word, NoValue) != NoValue});
            }
            if (s.code == stDB && i < shrinkAt_) {
                size_t p1 = s.pos, p2 = s.pos;
                if (DataCountPass1(s.text, p1) != DataCountPass2(s.text, p2, i, false))
                    shrinkAt_ = i;
            }
        }
    }

    static int DataCountPass1(std::string_view text, size_t& p) {
        int count = 0;
        while (p < text.size()) {
            const std::string_view w = ScanSymbol(text, p);
            if (w.empty() || w == "-") break;
            ++count;
        }
        return count;
    }

    int DataCountPass2(std::string_view text, size_t& p, size_t index, bool warn) {
        int count = 0;
        while (p < text.size()) {
            const std::string word = UpperCase(ScanSymbol(text, p));
            int32_t v = 0;
            if (!a_.EvalOperand(word, v)) break;
            ++count;
            if (warn && (v < -128 || v > 255) && Known(word, index))
                Add(index, "DB value " + std::to_string(v) + " is cut to 8 bits (stored as " +
                               std::to_string(static_cast<uint32_t>(v) & 0xFFu) + ")");
        }
        return count;
    }

    bool IsNumber(const std::string& word) {
        int32_t v = 0;
        return numbers_.EvalOperand(word, v);
    }

    static std::string_view Unsigned(std::string_view word) {
        return !word.empty() && word[0] == '-' ? word.substr(1) : word;
    }

    // Whether the value the final table gives a word is the one pass 2 used at statement
    // index: a name defined further down may have held its pass-1 value then.
    bool Known(const std::string& word, size_t index) {
        if (IsNumber(word)) return true;
        const std::string name(Unsigned(word));
        if (const auto e = equs_.find(name); e != equs_.end())
            return e->second.index < index || e->second.decimal;
        if (const auto l = labels_.find(name); l != labels_.end())
            return l->second < index || l->second <= shrinkAt_;
        return true;
    }

    void CheckRegister(const Statement& s, size_t index, const std::string& word) {
        int32_t v = 0;
        if (!a_.EvalOperand(word, v) || !Known(word, index)) return;
        const char* kind = s.code >= 13 ? "port" : "register";
        const bool label = !IsNumber(word) && labels_.count(std::string(Unsigned(word))) != 0;
        if (label) {
            Add(index, std::string(kind) + " operand " + word + " is a label (value " +
                           std::to_string(v) + ")");
            return;
        }
        const bool named = (v >= 0x10000 && v <= 0x1000F) || (v >= 0x20000 && v <= 0x2000F);
        if ((v >= 0 && v <= 15) || named) return;
        std::string taken;
        if (s.code == stLDX) {
            taken = "its low 8 bits make the first byte " + HexByte(static_cast<uint32_t>(v));
        } else {
            char reg[8];
            std::snprintf(reg, sizeof reg, "%c%X", s.code >= 13 ? 'P' : 'R',
                          static_cast<unsigned>(v) & 15u);
            taken = std::string("taken as ") + reg;
        }
        Add(index, std::string(kind) + " operand " + word + " is outside 0-15 (value " +
                       std::to_string(v) + ", " + taken + ")");
    }

    void CheckValue(const Statement& s, size_t index, size_t p) {
        const std::string_view text = s.text;
        std::string word = UpperCase(ScanSymbol(text, p));
        int32_t v = 0;
        if (!a_.EvalOperand(word, v)) return;
        bool known = Known(word, index);
        int64_t sum = v;
        while ((At(text, p) == '+' || At(text, p) == '-') && p < text.size()) {
            word = UpperCase(ScanSymbol(text, p));
            if (!a_.EvalOperand(word, v)) return;
            known = known && Known(word, index);
            sum += v;
        }
        if (!known || (sum >= -32768 && sum <= 65535)) return;
        Add(index, "LDX value " + std::to_string(sum) + " is cut to 16 bits (stored as " +
                       std::to_string(static_cast<uint64_t>(sum) & 0xFFFFu) + ")");
    }

    void Check() {
        int64_t address = 0;
        std::vector<Found> placement;
        for (size_t i = 0; i < statements_.size(); ++i) {
            const Statement& s = statements_[i];
            int64_t bytes = 0;
            if (s.code >= stLDX && s.code < stMLT) {
                size_t p = s.pos;
                CheckRegister(s, i, UpperCase(ScanSymbol(s.text, p)));
                if (s.code == stLDX) CheckValue(s, i, p);
                bytes = s.code == stLDX ? 3 : 1;
            } else if (s.code == stMLT || s.code == stORG || (s.code == stEQU && s.name.empty())) {
                bytes = 1;
            } else if (s.code == stDB) {
                size_t p = s.pos;
                bytes = DataCountPass2(s.text, p, i, true);
            }
            if (bytes == 0) continue;
            if (address == 0 && s.code != stORG)
                placement.push_back(
                    Make(i, "the first run starts at address 1 and never executes this "
                            "statement at address 0; begin the program with ORG"));
            if (address <= machine::kMemorySize && address + bytes > machine::kMemorySize)
                placement.push_back(
                    Make(i, "bytes from address 4096 on lie beyond the 4096-byte memory "
                            "and overwrite the start of the program"));
            address += bytes;
        }
        // Addresses counted here must agree with the assembly before they are trusted.
        if (address != m_.CodeSize) return;
        found_.insert(found_.end(), placement.begin(), placement.end());
        std::stable_sort(found_.begin(), found_.end(),
                         [](const Found& x, const Found& y) { return x.index < y.index; });
    }

    struct Found {
        size_t index; // the statement's place in assembly order
        Warning warning;
    };

    Found Make(size_t index, std::string message) {
        const Statement& s = statements_[index];
        return Found{index, Warning{*s.file, s.line, s.topLine, std::move(message)}};
    }
    void Add(size_t index, std::string message) {
        found_.push_back(Make(index, std::move(message)));
    }

    struct Equ {
        size_t index;
        bool decimal;
    };

    const std::string& source_;
    const machine::Machine& m_;
    Assembler& a_;
    Assembler numbers_;
    std::deque<std::string> files_;
    std::deque<std::string> included_; // the texts of the included files
    std::vector<Statement> statements_;
    std::unordered_map<std::string, size_t> labels_;
    std::unordered_map<std::string, Equ> equs_;
    size_t shrinkAt_ = SIZE_MAX;
    std::vector<Found> found_;
};

} // namespace

std::vector<Warning> FindWarnings(const std::vector<std::string>& lines,
                                  const std::string& sourceFileName, const machine::Machine& m,
                                  Assembler& a) {
    const std::vector<std::string_view> views = LineViews(lines);
    return FindWarnings(SourceLines(views), sourceFileName, m, a);
}

std::vector<Warning> FindWarnings(const SourceLines& lines, const std::string& sourceFileName,
                                  const machine::Machine& m, Assembler& a) {
    const bool finalPass = a.FinalPass;
    const int errorCode = a.ErrorCode;
    a.FinalPass = true;
    WarningFinder finder(sourceFileName, m, a);
    std::vector<Warning> warnings = finder.Run(lines);
    a.FinalPass = finalPass;
    a.ErrorCode = errorCode;
    return warnings;
}

} // namespace assembler
