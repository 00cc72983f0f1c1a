#pragma once
// Warnings for a program that assembles: the slips a beginner makes that the assembler
// accepts without an error. Pass 2 hands each statement that placed bytes (and each DB
// list) to WarningChecks with the operand values it read, and each line that holds
// nothing but its name field with what it left unread; the checks never change a
// byte, the listing, the image file or an error.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "asm/Operands.h"
#include "messages/Messages.h"

namespace assembler {

struct Warning {
    std::string file; // the file the line is in (the main source or an INCLUDE file)
    int32_t line = 0; // 0-based line in that file
    int32_t topLine =
        0; // 0-based line of the main source: the line itself, or the INCLUDE line that leads to it
    std::string message; // its English text, e.g. "register operand LOOP is a label (value 3)"
};

// The warnings of an assembly in source order, kept compactly: every message as its id
// with its arguments packed into one text, a file's name once for each run of warnings
// in it, so that a warning costs no string of its own. Its text is made only when it is
// read (Message, AppendMessage, or as a Warning), in the language asked for.
class WarningList {
  public:
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::string_view File(size_t i) const { return files_[entries_[i].file]; }
    int32_t Line(size_t i) const { return entries_[i].line; }
    int32_t TopLine(size_t i) const { return entries_[i].topLine; }
    messages::Id Id(size_t i) const { return entries_[i].id; }
    // The warning as a message, with its file and line.
    messages::Message MessageOf(size_t i) const;
    // Its text, appended to out.
    void AppendMessage(size_t i, std::string& out,
                       messages::Language language = messages::Language::English) const;
    std::string Message(size_t i) const {
        std::string text;
        AppendMessage(i, text);
        return text;
    }
    // The bytes of all arguments together: about what the texts take beyond their
    // catalogue's words.
    size_t MessageBytes() const { return args_.size(); }
    Warning operator[](size_t i) const {
        return {std::string(File(i)), Line(i), TopLine(i), Message(i)};
    }

    // Goes through the warnings as values, as operator[] gives them.
    class Iterator {
      public:
        using value_type = Warning;
        using difference_type = std::ptrdiff_t;
        Iterator(const WarningList* list, size_t i) : list_(list), i_(i) {}
        Warning operator*() const { return (*list_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return i_ == other.i_; }

      private:
        const WarningList* list_;
        size_t i_;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    // A new warning of id; its arguments follow in order, each through one call.
    void Add(std::string_view file, int32_t line, int32_t topLine, messages::Id id);
    void AddText(std::string_view text);
    void AddUpper(std::string_view word); // a word of the source, upper-cased as messages write it
    void AddNumber(int64_t number);
    void AddWord(messages::Id word); // a message without arguments ("register")
    // Keeps the warnings i for which keep(i) holds, in their order.
    template <class Keep> void KeepIf(Keep&& keep) {
        size_t kept = 0;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (keep(i)) entries_[kept++] = entries_[i];
        entries_.resize(kept);
    }
    void Clear();

  private:
    struct Entry {
        uint32_t file; // in files_
        int32_t line;
        int32_t topLine;
        messages::Id id;
        uint32_t length; // of its arguments in args_
        size_t offset;   // in args_
    };
    // An argument in args_: its kind ('T' text, 'W' word), its length in 4 bytes, its bytes.
    void Argument(char kind, std::string_view bytes);
    std::vector<std::string> files_;
    std::vector<Entry> entries_;
    std::string args_;
};

// What pass 1 notes in the name table about a name it defines: where (the statement's
// place in assembly order, INCLUDE files in place) and how.
enum class Definition : int32_t { Label = 1, DecimalEqu = 2, OtherEqu = 3 };
int32_t DefinitionTag(size_t statement, Definition kind);

// An operand word as pass 2 evaluated it, with the tag of the name it stands for
// (kNoTag for a number or a predefined name).
struct CheckedWord {
    std::string_view word;
    int32_t value = 0;
    int32_t tag = kNoTag;
};

// A statement pass 2 has just assembled.
struct PlacedStatement {
    const std::string* file = nullptr;
    int32_t line = 0;    // 0-based in file
    int32_t topLine = 0; // 0-based in the main source
    size_t index = 0;    // place in assembly order
    int code = 0;
    int32_t start = 0; // address of its first byte
    int32_t end = 0;   // address after its last byte
    // A DB list that ended at a word pass 1 counted as a value: from here on pass 1
    // had given the labels higher addresses.
    bool shortList = false;
};

class WarningChecks {
  public:
    void Clear();
    // words: the register operand and the LDX terms, or the values of a DB list.
    void Check(const PlacedStatement& s, std::span<const CheckedWord> words);
    // A line that ends after its name field: the name from column 1 (a label when ":"
    // follows it) and the lone word left unread after it, if any. The line places
    // nothing; a statement typed from column 1 reads this way.
    void CheckNameField(const PlacedStatement& s, std::string_view name, bool label,
                        std::string_view ignored);
    // A warning about the statement s whatever the values of its names, with one
    // argument.
    void Note(const PlacedStatement& s, messages::Id id, std::string_view argument);
    // The warnings in source order (an included file's lines after its INCLUDE line).
    WarningList Take();

  private:
    // Whether the value pass 2 read for a word at statement index is the final one:
    // a name defined further down may have held its pass-1 value then.
    struct Known {
        bool never = false;
        size_t upTo = 0; // known when no DB list before this statement came out short
    };
    Known KnownAt(const CheckedWord& w, size_t index) const;
    void CheckRegister(const PlacedStatement& s, const CheckedWord& w);
    void CheckValue(const PlacedStatement& s, std::span<const CheckedWord> terms);
    // Starts a warning of id about s unless known says it may not stand; false then,
    // and its arguments are not to be added.
    bool Add(const PlacedStatement& s, Known known, messages::Id id);

    WarningList found_;
    std::vector<size_t> knownUpTo_; // of each warning in found_
    size_t shortAt_ = SIZE_MAX;     // the first DB list that came out short
};

} // namespace assembler
