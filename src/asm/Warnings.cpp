#include "asm/Warnings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>

#include "asm/SourceText.h"
#include "machine/FileIo.h"

namespace assembler {

namespace {

// One source line in assembly order, read as the assembler reads it. The views point
// into the source text or the text of an included file, which the finder keeps.
struct Statement {
    const std::string* file = nullptr;
    int32_t line = 0;
    int32_t topLine = 0;
    std::string_view text; // cut just after the first ";"
    std::string_view name; // the name field as written
    bool label = false;    // the name is followed by ":"
    bool decimalEqu = false; // an EQU of a plain decimal value
    bool wideData = false;   // a DB list with a value outside -128..255
    int code = stNone;
    int dataCount = -1; // the values of a DB list in pass 2, once counted
    size_t pos = 1;     // just after the statement word
};

std::string HexByte(uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02XH", v & 0xFFu);
    return (buf[0] >= 'A' ? "0" : "") + std::string(buf);
}

std::string_view Unsigned(std::string_view word) {
    return !word.empty() && word[0] == '-' ? word.substr(1) : word;
}

class WarningFinder {
  public:
    WarningFinder(const std::string& sourceFileName, const machine::Machine& m, Assembler& a)
        : source_(sourceFileName), m_(m), a_(a) {
        numbers_.FinalPass = true; // an empty table: only numbers evaluate
        pass1_.FinalPass = false;  // every word but "-" evaluates, as in the first pass
    }

    std::vector<Warning> Run(const SourceLines& lines) {
        statements_.reserve(lines.LineCountHint());
        files_.push_back(source_);
        Flatten(lines, &files_.back(), -1, 0);
        CollectNames();
        Check();
        return std::move(found_);
    }

  private:
    // Lists the statements in the order the assembler meets them, INCLUDE files in place.
    void Flatten(const SourceLines& lines, const std::string* file, int32_t topLine, int depth) {
        lines.ForEach([&](size_t i, std::string_view full) {
            Statement s;
            s.file = file;
            s.line = static_cast<int32_t>(i);
            s.topLine = topLine < 0 ? s.line : topLine;
            const size_t semicolon = full.find(';');
            s.text = semicolon == std::string_view::npos ? full : full.substr(0, semicolon + 1);
            const StatementHead head = ReadStatementHead(s.text);
            s.name = head.name;
            s.label = head.label;
            if (const int code = StatementCodeOf(head.word); code != stNone) {
                s.code = code;
                s.pos = head.pos;
            }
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

    // Labels, EQU names and where pass 1 reserved more data bytes than pass 2 placed
    // (from there on the two passes gave labels different addresses). A good assembly
    // defines each name once, so one table holds both kinds.
    void CollectNames() {
        for (size_t i = 0; i < statements_.size(); ++i) {
            Statement& s = statements_[i];
            if (s.label) names_.AddNew(s.name, static_cast<int32_t>(i));
            if (s.code == stEQU && !s.name.empty() && !s.label) {
                // A plain decimal value is final from pass 1 on; any other one only
                // from its own line in pass 2.
                size_t p = s.pos;
                s.decimalEqu = IntOrDefault(ScanSymbol(s.text, p), NoValue) != NoValue;
                names_.AddNew(s.name, static_cast<int32_t>(i));
            }
            if (s.code == stDB && i < shrinkAt_) {
                s.dataCount = a_.ReadDataList(s.text, s.pos, [&s](std::string_view, int32_t v) {
                    s.wideData = s.wideData || v < -128 || v > 255;
                });
                if (pass1_.ReadDataList(s.text, s.pos, [](std::string_view, int32_t) {}) !=
                    s.dataCount)
                    shrinkAt_ = i;
            }
        }
    }

    bool IsNumber(std::string_view word) {
        int32_t v = 0;
        return numbers_.EvalOperand(word, v);
    }

    // Whether the value the final table gives a word is the one pass 2 used at statement
    // index: a name defined further down may have held its pass-1 value then.
    bool Known(std::string_view word, size_t index) {
        const Statement* definition = DefinitionOf(word);
        if (!definition) return true;
        const size_t at = static_cast<size_t>(definition - statements_.data());
        if (!definition->label) return at < index || definition->decimalEqu;
        return at < index || at <= shrinkAt_;
    }

    // The statement that defines the label or EQU name a word stands for (with or
    // without a "-"), or null for a number or any other word.
    const Statement* DefinitionOf(std::string_view word) {
        int32_t at = 0;
        if (!names_.Find(Unsigned(word), at) || IsNumber(word)) return nullptr;
        return &statements_[static_cast<size_t>(at)];
    }

    void CheckRegister(const Statement& s, size_t index, std::string_view word) {
        int32_t v = 0;
        if (!a_.EvalOperand(word, v) || !Known(word, index)) return;
        const char* kind = s.code >= 13 ? "port" : "register";
        if (const Statement* definition = DefinitionOf(word); definition && definition->label) {
            Add(index, std::string(kind) + " operand " + UpperCase(word) + " is a label (value " +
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
        Add(index, std::string(kind) + " operand " + UpperCase(word) + " is outside 0-15 (value " +
                       std::to_string(v) + ", " + taken + ")");
    }

    void CheckValue(const Statement& s, size_t index, size_t p) {
        bool known = true;
        int64_t sum = 0;
        if (!a_.ReadValueTerms(s.text, p, [&](std::string_view word, int32_t v) {
                known = known && Known(word, index);
                sum += v;
            }))
            return;
        if (!known || (sum >= -32768 && sum <= 65535)) return;
        Add(index, "LDX value " + std::to_string(sum) + " is cut to 16 bits (stored as " +
                       std::to_string(static_cast<uint64_t>(sum) & 0xFFFFu) + ")");
    }

    void Check() {
        int64_t address = 0;
        std::vector<Placed> placement; // at most two: at address 0 and across 4096
        for (size_t i = 0; i < statements_.size(); ++i) {
            const Statement& s = statements_[i];
            int64_t bytes = 0;
            if (s.code >= stLDX && s.code < stMLT) {
                size_t p = s.pos;
                CheckRegister(s, i, ScanSymbol(s.text, p));
                if (s.code == stLDX) CheckValue(s, i, p);
                bytes = s.code == stLDX ? 3 : 1;
            } else if (s.code == stMLT || s.code == stORG || (s.code == stEQU && s.name.empty())) {
                bytes = 1;
            } else if (s.code == stDB && s.dataCount >= 0 && !s.wideData) {
                bytes = s.dataCount;
            } else if (s.code == stDB) {
                bytes = a_.ReadDataList(s.text, s.pos, [&](std::string_view word, int32_t v) {
                    if ((v < -128 || v > 255) && Known(word, i))
                        Add(i, "DB value " + std::to_string(v) + " is cut to 8 bits (stored as " +
                                   std::to_string(static_cast<uint32_t>(v) & 0xFFu) + ")");
                });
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
        // Each goes after the statement's own warnings.
        for (Placed& p : placement) {
            const size_t at = static_cast<size_t>(
                std::upper_bound(foundAt_.begin(), foundAt_.end(), p.index) - foundAt_.begin());
            foundAt_.insert(foundAt_.begin() + static_cast<std::ptrdiff_t>(at), p.index);
            found_.insert(found_.begin() + static_cast<std::ptrdiff_t>(at), std::move(p.warning));
        }
    }

    struct Placed {
        size_t index; // the statement's place in assembly order
        Warning warning;
    };

    Placed Make(size_t index, std::string message) {
        const Statement& s = statements_[index];
        return Placed{index, Warning{*s.file, s.line, s.topLine, std::move(message)}};
    }
    void Add(size_t index, std::string message) {
        Placed p = Make(index, std::move(message));
        foundAt_.push_back(index);
        found_.push_back(std::move(p.warning));
    }

    const std::string& source_;
    const machine::Machine& m_;
    Assembler& a_;
    Assembler numbers_;
    Assembler pass1_;
    std::deque<std::string> files_;
    std::deque<std::string> included_; // the texts of the included files
    std::vector<Statement> statements_;
    Symbols names_; // statement index of each label and EQU name
    size_t shrinkAt_ = SIZE_MAX;
    std::vector<Warning> found_;
    std::vector<size_t> foundAt_; // the statement index of each warning in found_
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
