/*
 * Reads a TOML test file into TestCase values, or into a list of error lines. ReadTestFile loads
 * the text and hands it to ParseTestFile, which lets toml++ parse it and then has a Reader walk
 * the tables. The Reader does not stop at a fault: it notes the fault with its line in problems
 * and goes on, so one pass can report many. ParseTestFile sorts these by line and drops every case
 * if there is any error, so callers get either a complete set of cases or none. The small helpers
 * for cells, hex values, sizes and file errors word the messages.
 */
#include "classroom/TestFile.h"

#include <algorithm>
#include <array>
#include <map>
#include <toml++/toml.h>

#include "machine/FileIo.h"

namespace classroom {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Takes both letter cases and gives -1 for anything that is no hex digit, which CellNamed relies
// on to refuse a name.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// What a node holds, as a message names it after "not".
std::string KindOf(const toml::node& n) {
    switch (n.type()) {
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "a whole number";
    case toml::node_type::floating_point: return "a decimal number";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date and time";
    case toml::node_type::array: return "an array";
    case toml::node_type::table: return "a table";
    case toml::node_type::none: break;
    }
    return "nothing";
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

int LineOf(const toml::source_region& where) {
    return std::max(1, static_cast<int>(where.begin.line));
}
int LineOf(const toml::node& n) {
    return LineOf(n.source());
}
int LineOf(const toml::key& k) {
    return LineOf(k.source());
}

bool HasControlCharacter(std::string_view text) {
    // The cast matters where char is signed: the bytes of a UTF-8 letter such as "ü" would be
    // negative there and count as below 32. 127 is DEL.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

// The keys a test may hold, in the order a message lists them.
constexpr std::array<std::string_view, 9> kTestKeys = {
    "name", "set", "steps", "expect", "halt", "inputs", "writes", "writes_exact", "points"};

// Reads the cases of one parsed file, noting every fault with its line.
class Reader {
  public:
    // In the order found, which need not be the order of lines; ParseTestFile sorts them.
    std::vector<std::pair<int, std::string>> problems;

    // Returns what could be read even where problems were noted. The result may be used only if
    // problems is empty.
    std::vector<TestCase> Read(const toml::table& root) {
        std::vector<TestCase> cases;
        for (const auto& [key, node] : root) {
            if (key.str() != "test")
                Problem(LineOf(key), "unknown key " + Quoted(key.str()) +
                                         ": a test file holds [[test]] tables only");
        }
        const toml::node* tests = root.get("test");
        if (!tests) {
            Problem(1, "no [[test]] in the file");
            return cases;
        }
        const toml::array* list = tests->as_array();
        if (!list) {
            Problem(LineOf(*tests), "\"test\" must be [[test]] tables, not " + KindOf(*tests));
            return cases;
        }
        // Reached by an array written out as test = [], since a [[test]] header always adds an
        // element.
        if (list->empty()) Problem(LineOf(*tests), "no [[test]] in the file");
        // Maps each name to the line of the first test that has it. emplace leaves an existing
        // entry alone, so a third test of the same name is also pointed to the first.
        std::map<std::string, int, std::less<>> names;
        for (const toml::node& element : *list) {
            const toml::table* table = element.as_table();
            if (!table) {
                Problem(LineOf(element),
                        "\"test\" must be [[test]] tables, not " + KindOf(element));
                continue;
            }
            TestCase c = ReadCase(*table);
            // A case without a usable name has already been noted by ReadCase; comparing empty
            // names would add misleading messages about duplicates.
            if (!c.name.empty()) {
                const auto [at, added] = names.emplace(c.name, c.line);
                if (!added)
                    Problem(c.line, "a second test named " + Quoted(c.name) +
                                        " (the first is at line " + std::to_string(at->second) +
                                        ")");
            }
            cases.push_back(std::move(c));
        }
        return cases;
    }

  private:
    void Problem(int line, std::string message) { problems.emplace_back(line, std::move(message)); }

    TestCase ReadCase(const toml::table& t) {
        TestCase c;
        c.line = LineOf(t);
        for (const auto& [key, node] : t) {
            if (std::find(kTestKeys.begin(), kTestKeys.end(), key.str()) == kTestKeys.end())
                Problem(LineOf(key), "unknown key " + Quoted(key.str()) +
                                         " in a test (name, set, steps, expect, halt, inputs, "
                                         "writes, writes_exact, points)");
        }
        if (const toml::node* name = t.get("name")) {
            if (const auto* text = name->as_string()) {
                c.name = text->get();
                if (c.name.empty()) Problem(LineOf(*name), "\"name\" must not be empty");
                if (HasControlCharacter(c.name)) {
                    Problem(LineOf(*name), "\"name\" must not hold control characters");
                    // Cleared so that the control characters do not get into later messages that
                    // quote the name.
                    c.name.clear();
                }
            } else {
                Problem(LineOf(*name), "\"name\" must be a string, not " + KindOf(*name));
            }
        } else {
            Problem(c.line, "a test has no name");
        }
        // Must be read before inputs, because ReadInputs checks each "at" against c.steps. Where
        // steps is missing or faulty, c.steps keeps its default and the inputs are checked against
        // that.
        if (const toml::node* steps = t.get("steps")) {
            if (const auto* n = steps->as_integer()) {
                // The range is tested on the signed 64-bit value before the cast, since a negative
                // number would turn into a huge unsigned one.
                if (n->get() < 1 || n->get() > static_cast<int64_t>(kMaxSteps))
                    Problem(LineOf(*steps), "\"steps\" must be 1 to " + std::to_string(kMaxSteps) +
                                                ", not " + std::to_string(n->get()));
                else
                    c.steps = static_cast<uint64_t>(n->get());
            } else {
                Problem(LineOf(*steps), "\"steps\" must be a whole number, not " + KindOf(*steps));
            }
        }
        if (const toml::node* set = t.get("set")) c.set = ReadCells(*set, "set");
        if (const toml::node* expect = t.get("expect")) c.expect = ReadCells(*expect, "expect");
        if (const toml::node* halt = t.get("halt")) {
            if (const auto* b = halt->as_boolean())
                c.halt = b->get();
            else
                Problem(LineOf(*halt), "\"halt\" must be true or false, not " + KindOf(*halt));
        }
        if (const toml::node* inputs = t.get("inputs")) c.inputs = ReadInputs(*inputs, c.steps);
        if (const toml::node* writes = t.get("writes")) c.writes = ReadWrites(*writes);
        if (const toml::node* exact = t.get("writes_exact")) {
            if (const auto* b = exact->as_boolean()) {
                c.writesExact = b->get();
                // Asks for the key in the table, not for entries in c.writes, so an empty writes
                // table satisfies it.
                if (c.writesExact && !t.get("writes"))
                    Problem(LineOf(*exact), "\"writes_exact\" needs \"writes\" in the same test");
            } else {
                Problem(LineOf(*exact),
                        "\"writes_exact\" must be true or false, not " + KindOf(*exact));
            }
        }
        if (const toml::node* points = t.get("points")) {
            if (const auto* n = points->as_integer()) {
                // 0 is allowed, for a case that is run and reported but adds nothing to the
                // maximum.
                if (n->get() < 0 || n->get() > static_cast<int64_t>(kMaxPoints))
                    Problem(LineOf(*points), "\"points\" must be 0 to " +
                                                 std::to_string(kMaxPoints) + ", not " +
                                                 std::to_string(n->get()));
                else
                    c.points = static_cast<unsigned>(n->get());
            } else {
                Problem(LineOf(*points),
                        "\"points\" must be a whole number, not " + KindOf(*points));
            }
        }

        // With exact writes, a port given no values is to be written not at all.
        size_t expected =
            c.expect.size() + (c.halt ? 1 : 0) + (c.writesExact ? c.writes.size() : 0);
        for (const ExpectedWrites& w : c.writes)
            expected += w.values.size();
        // A case with an empty name already has a problem of its own, and this message would have
        // no name to quote.
        if (expected == 0 && !c.name.empty())
            Problem(c.line,
                    "test " + Quoted(c.name) + " expects nothing: give expect, writes or halt");
        return c;
    }

    // A value of a register or port; what names it in the messages ("P1").
    std::optional<uint16_t> ReadValue(const toml::node& n, const std::string& what) {
        // Only a TOML integer is taken: 5.0 is a decimal number and is refused with its kind.
        const auto* number = n.as_integer();
        if (!number) {
            Problem(LineOf(n), what + " must be a whole number, not " + KindOf(n));
            return std::nullopt;
        }
        const int64_t v = number->get();
        // Checked before narrowing to 16 bits, where 65536 would become 0 and -1 would become
        // 65535.
        if (v < 0 || v > 0xFFFF) {
            Problem(LineOf(n),
                    std::to_string(v) + " for " + what + " is out of range (0 to 65535)");
            return std::nullopt;
        }
        return static_cast<uint16_t>(v);
    }

    // The cell a key names, noted as a fault when it names none or names one twice.
    std::optional<Cell> ReadCellName(const toml::key& key, std::array<bool, 32>& seen,
                                     std::string_view where) {
        const std::optional<Cell> cell = CellNamed(key.str());
        if (!cell) {
            Problem(LineOf(key),
                    Quoted(key.str()) + " is not a register or port (R0 to RF, P0 to PF)");
            return std::nullopt;
        }
        // Registers use slots 0 to 15 and ports 16 to 31, so R3 is slot 3 and P3 slot 19. TOML
        // itself refuses a repeated key, but "r1" and "R1" are different keys for the same cell,
        // and this catches them.
        bool& once = seen[(cell->port ? 16u : 0u) + cell->index];
        if (once) {
            Problem(LineOf(key), CellName(*cell) + " is given twice in " + Quoted(where));
            return std::nullopt;
        }
        // Marked before the value is read, so a cell with a faulty value still counts as given.
        once = true;
        return cell;
    }

    std::vector<CellValue> ReadCells(const toml::node& n, std::string_view where) {
        std::vector<CellValue> cells;
        const toml::table* table = n.as_table();
        if (!table) {
            Problem(LineOf(n),
                    Quoted(where) + " must be a table like { R1 = 5, P0 = 3 }, not " + KindOf(n));
            return cells;
        }
        // One set of marks for each table, so the same cell may stand in both set and expect.
        std::array<bool, 32> seen{};
        for (const auto& [key, node] : *table) {
            const std::optional<Cell> cell = ReadCellName(key, seen, where);
            // The fault is noted by then; the remaining entries are still read, so that their
            // faults are reported too.
            if (!cell) continue;
            if (const auto value = ReadValue(node, CellName(*cell)))
                cells.push_back({*cell, *value});
        }
        // The order in which a table is walked depends on the spelling of its keys; sorting gives
        // R0 to RF and then P0 to PF however they were written.
        SortCells(cells);
        return cells;
    }

    static void SortCells(std::vector<CellValue>& cells) {
        std::sort(cells.begin(), cells.end(), [](const CellValue& x, const CellValue& y) {
            // The same numbering as the slots in ReadCellName: RF is 15 and P0 is 16, so registers
            // come before ports.
            return (x.cell.port ? 16 : 0) + x.cell.index < (y.cell.port ? 16 : 0) + y.cell.index;
        });
    }

    std::vector<PortInput> ReadInputs(const toml::node& n, uint64_t steps) {
        std::vector<PortInput> inputs;
        const toml::array* list = n.as_array();
        if (!list) {
            Problem(LineOf(n), "\"inputs\" must be an array of tables like { at = 100, P0 = 3 }, "
                               "not " +
                                   KindOf(n));
            return inputs;
        }
        // The last accepted "at". Since the smallest one allowed is 1, starting from 0 lets any
        // first input pass the order check.
        uint64_t last = 0;
        for (const toml::node& element : *list) {
            const toml::table* table = element.as_table();
            if (!table) {
                Problem(LineOf(element),
                        "an input must be a table like { at = 100, P0 = 3 }, not " +
                            KindOf(element));
                continue;
            }
            PortInput input;
            // Turned off by any fault in this input. Reading goes on after that to find further
            // faults, but the input is not added.
            bool good = true;
            const toml::node* at = table->get("at");
            if (!at) {
                Problem(LineOf(element), "an input has no \"at\"");
                good = false;
            } else if (const auto* number = at->as_integer()) {
                const int64_t v = number->get();
                // Comes first, so that the casts to unsigned in the checks after it are made on
                // positive numbers only.
                if (v < 1) {
                    Problem(LineOf(*at),
                            "\"at\" counts instructions from 1, not " + std::to_string(v));
                    good = false;
                } else if (static_cast<uint64_t>(v) > steps) {
                    Problem(LineOf(*at), "input at " + std::to_string(v) + " is beyond steps (" +
                                             std::to_string(steps) + ")");
                    good = false;
                } else if (static_cast<uint64_t>(v) <= last) {
                    Problem(LineOf(*at), "input at " + std::to_string(v) +
                                             " does not come after the input at " +
                                             std::to_string(last) + " before it");
                    good = false;
                }
                input.at = static_cast<uint64_t>(v);
                // Moves on only with an "at" that passed. With steps = 1000 and inputs at 50, 2000
                // and 60, the 2000 is refused and 60 is compared with 50, so one mistake does not
                // cause a second message.
                if (good) last = input.at;
            } else {
                Problem(LineOf(*at), "\"at\" must be a whole number, not " + KindOf(*at));
                good = false;
            }
            // Fresh marks for each input: a port may change again at a later "at" but not twice in
            // the same input.
            std::array<bool, 32> seen{};
            for (const auto& [key, node] : *table) {
                // Already handled; as a cell name it would be refused, since "t" is no hex digit.
                if (key.str() == "at") continue;
                const std::optional<Cell> cell = ReadCellName(key, seen, "inputs");
                if (!cell) {
                    good = false;
                    continue;
                }
                if (!cell->port) {
                    Problem(LineOf(key), "an input sets ports only, not " + CellName(*cell));
                    good = false;
                    continue;
                }
                if (const auto value = ReadValue(node, CellName(*cell)))
                    input.ports.push_back({*cell, *value});
                else
                    good = false;
            }
            // Said only where nothing else was wrong. If the ports given were faulty, their own
            // messages explain the empty list.
            if (good && input.ports.empty()) {
                Problem(LineOf(element), "an input sets no port");
                good = false;
            }
            SortCells(input.ports);
            if (good) inputs.push_back(std::move(input));
        }
        return inputs;
    }

    std::vector<ExpectedWrites> ReadWrites(const toml::node& n) {
        std::vector<ExpectedWrites> writes;
        const toml::table* table = n.as_table();
        if (!table) {
            Problem(LineOf(n),
                    "\"writes\" must be a table like { P1 = [0x3F, 0x4F] }, not " + KindOf(n));
            return writes;
        }
        // Ensures that each port has at most one entry in the result, so the sort by port has no
        // ties.
        std::array<bool, 32> seen{};
        for (const auto& [key, node] : *table) {
            const std::optional<Cell> cell = ReadCellName(key, seen, "writes");
            if (!cell) continue;
            if (!cell->port) {
                Problem(LineOf(key), "\"writes\" takes ports only, not " + CellName(*cell));
                continue;
            }
            const toml::array* list = node.as_array();
            if (!list) {
                Problem(LineOf(node), "the writes to " + CellName(*cell) +
                                          " must be an array like [0x3F, 0x4F], not " +
                                          KindOf(node));
                continue;
            }
            // An empty array still makes an entry with no values. It has a meaning with
            // writes_exact, where WatchedPorts then includes the port.
            ExpectedWrites w;
            w.port = cell->index;
            for (const toml::node& value : *list)
                if (const auto v = ReadValue(value, "a write to " + CellName(*cell)))
                    w.values.push_back(*v);
            writes.push_back(std::move(w));
        }
        // Orders the entries by port; the values in each entry stay in the order written, which is
        // the order they are expected in.
        std::sort(writes.begin(), writes.end(),
                  [](const ExpectedWrites& x, const ExpectedWrites& y) { return x.port < y.port; });
        return writes;
    }
};

std::string ErrorLine(const std::string& file, int line, const std::string& message) {
    return file + ":" + std::to_string(line) + ": Error: " + message;
}

} // namespace

std::string CellName(Cell cell) {
    // Port 10 gives "PA" and register 3 gives "R3". The mask keeps the index inside the digit
    // table.
    return {cell.port ? 'P' : 'R', kHexDigits[cell.index & 0xFu]};
}

std::string HexValue(uint16_t value) {
    std::string text = "$0000";
    // Fills the digits from the right, four bits at a time, and leaves the "$" at position 0
    // alone: 0x3F puts F at position 4, 3 at position 3 and zeros in the rest, giving "$003F".
    for (int i = 4; i >= 1; --i, value = static_cast<uint16_t>(value >> 4))
        text[static_cast<size_t>(i)] = kHexDigits[value & 0xFu];
    return text;
}

std::string FileProblem(const machine::FileError& e) {
    // The system's own reason is added where there is one. The text names no file, so callers put
    // the name in front.
    const std::string why = e.system.empty() ? std::string() : ": " + e.system;
    switch (e.reason) {
    case machine::FileError::Reason::NotAFile: return "it is not a file";
    case machine::FileError::Reason::Read: return "cannot read the file" + why;
    default: return "cannot open the file" + why;
    }
}

std::string SizeText(size_t bytes) {
    constexpr size_t kMegabyte = size_t{1} << 20;
    // Megabytes are used only where they come out even: 2097152 gives "2 MB", while 1500000 gives
    // "1500000 bytes", so the limit shown is always exact.
    if (bytes >= kMegabyte && bytes % kMegabyte == 0)
        return std::to_string(bytes / kMegabyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::optional<Cell> CellNamed(std::string_view name) {
    // The length is checked before the characters are read, and it also refuses "R10". "pA" gives
    // port 10.
    if (name.size() != 2) return std::nullopt;
    const int digit = HexDigit(name[1]);
    if (digit < 0) return std::nullopt;
    const char kind = name[0];
    if (kind != 'R' && kind != 'r' && kind != 'P' && kind != 'p') return std::nullopt;
    return Cell{kind == 'P' || kind == 'p', static_cast<uint8_t>(digit)};
}

uint16_t TestCase::WatchedPorts() const {
    // One bit for each port, bit 0 for P0: values expected on P1 and P3 give 0x000A. A port with
    // an empty list is included only with writesExact, since otherwise nothing is asked of it.
    uint16_t mask = 0;
    for (const ExpectedWrites& w : writes)
        if (!w.values.empty() || writesExact) mask = static_cast<uint16_t>(mask | 1u << w.port);
    return mask;
}

std::vector<std::string> TestFile::CaseNames() const {
    // In the order of cases, so a name's position matches its case's index.
    std::vector<std::string> names;
    names.reserve(cases.size());
    for (const TestCase& c : cases)
        names.push_back(c.name);
    return names;
}

std::string TestFile::ErrorText() const {
    std::string text;
    for (const std::string& e : errors)
        text += e + "\n";
    return text;
}

TestFile ParseTestFile(std::string_view text, const std::string& shownName) {
    TestFile file;
    file.name = shownName;
    toml::table root;
    try {
        // toml++ throws at the first syntax error, so a file that does not parse gives exactly one
        // error line and the Reader is not used.
        root = toml::parse(text, std::string_view(shownName));
    } catch (const toml::parse_error& e) {
        std::string message(e.description());
        // toml++ begins most of its messages so; after our own "Error:" it would stutter.
        constexpr std::string_view kStutter = "Error while ";
        // "Error while parsing key" becomes "parsing key"; a message that begins otherwise stays
        // whole.
        if (message.compare(0, kStutter.size(), kStutter) == 0) message.erase(0, kStutter.size());
        file.errors.push_back(ErrorLine(shownName, LineOf(e.source()), message));
        return file;
    }
    Reader reader;
    file.cases = reader.Read(root);
    // The Reader meets faults by key and by check, not by line. The stable sort puts them in the
    // order of the file and keeps those on the same line as they were found.
    std::stable_sort(reader.problems.begin(), reader.problems.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [line, message] : reader.problems)
        file.errors.push_back(ErrorLine(shownName, line, message));
    // One fault drops all cases, so that no run is made on part of a test file.
    if (!file.ok()) file.cases.clear();
    return file;
}

TestFile ReadTestFile(const std::string& path) {
    std::string text;
    try {
        text = machine::ReadWholeFile(path, kMaxTestFileSize);
    } catch (const machine::FileError& e) {
        TestFile file;
        file.name = path;
        file.errors.push_back(path + ": Error: " + FileProblem(e));
        return file;
    }
    // Compares the size of what was read, so a text of exactly kMaxTestFileSize bytes is still
    // parsed. As with a file that cannot be read, the error has no line number because it concerns
    // the whole file.
    if (text.size() > kMaxTestFileSize) {
        TestFile file;
        file.name = path;
        file.errors.push_back(path + ": Error: larger than " + SizeText(kMaxTestFileSize) +
                              ", not a test file");
        return file;
    }
    return ParseTestFile(text, path);
}

} // namespace classroom
