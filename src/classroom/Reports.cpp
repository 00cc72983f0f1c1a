/*
 * Turns finished grading results into text: plain lines, a table, CSV, JSON and JUnit XML, for one
 * tested source or for a whole class, plus a feedback text for one submission. Each public
 * function builds its whole output as a string and leaves the report unchanged. Names, reasons and
 * messages pass through ReportText first, which makes them well-formed UTF-8, and what goes to the
 * terminal table as a name or note also passes through Shown. The formats share helpers for a
 * single case, so a change to CaseJson, CasesXml or AppendCaseLines shows in both the
 * single-source and the class output that use it.
 */
#include "classroom/Reports.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "classroom/Xml.h"
#include "machine/FileNames.h"

namespace classroom {

namespace {

using Json = nlohmann::ordered_json;

// The length of the well-formed UTF-8 sequence at text[at], or 0 where there is none.
size_t Utf8Length(std::string_view text, size_t at) {
    // The caller must pass a position inside the text. The cast makes bytes from 0x80 up compare
    // as positive numbers.
    const auto b = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = b(at);
    if (lead < 0x80) return 1;
    size_t n = 0;
    // least is the smallest code point that needs a sequence of this length; anything below it was
    // encoded longer than allowed.
    uint32_t code = 0, least = 0;
    // The leads 0xC0 and 0xC1 are left out because they could only begin overlong forms, and those
    // above 0xF4 because they lie beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, code = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, code = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, code = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    // The text ends in the middle of the sequence.
    if (at + n > text.size()) return 0;
    for (size_t i = 1; i < n; ++i) {
        // Each following byte must have the form 10xxxxxx and adds six bits. For C3 A9 the lead
        // gives 3, and 3 << 6 | 0x29 is 0xE9.
        if ((b(at + i) & 0xC0u) != 0x80u) return 0;
        code = code << 6 | (b(at + i) & 0x3Fu);
    }
    // E0 80 80 has the right shape but gives 0, below 0x800, and is refused; so is ED A0 80, which
    // gives the surrogate D800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// Indents by two spaces and leaves UTF-8 characters unescaped. The replace handler puts U+FFFD for
// a malformed byte, where the default would throw.
std::string Dump(const Json& j) {
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Empty text becomes null, so a reader of the JSON can test for "no error" without comparing
// strings.
Json NullOr(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(ReportText(text));
}

Json TextList(const std::vector<std::string>& texts) {
    // Starts as an array and not as a plain Json, which would print null instead of [] for an
    // empty list.
    Json list = Json::array();
    for (const std::string& t : texts)
        list.push_back(ReportText(t));
    return list;
}

// ordered_json keeps the order of insertion, so the cells come out from 0 to 15 and not sorted as
// text, where 10 would come before 2.
Json CellsJson(const machine::Registers& values, bool ports) {
    Json cells = Json::object();
    for (uint8_t i = 0; i < 16; ++i)
        cells[CellName({ports, i})] = values[i];
    return cells;
}

// A case as the JSON reports show it; with details, the machine at its end as well.
// Every key is there for every case: null where the case did not run.
Json CaseJson(const CaseResult& c, bool details) {
    Json j;
    j["name"] = ReportText(c.name);
    if (details) j["passed"] = c.verdict == Verdict::Pass;
    // The same value goes under "verdict" in the detailed form and "result" in the short one;
    // programs that read the reports depend on these names.
    j[details ? "verdict" : "result"] = VerdictName(c.verdict);
    j["reason"] = ReportText(messages::Text(c.reason));
    j["points"] = c.Points();
    j["max_points"] = c.maxPoints;
    // These must match the keys filled in below: a key added there has to be added here too, or it
    // would be missing for cases that did not run.
    const std::vector<const char*> keys =
        details
            ? std::vector<const char*>{"executed", "end", "open_at", "registers", "ports", "writes"}
            : std::vector<const char*>{"executed", "end", "open_at"};
    if (!c.ran) {
        for (const char* key : keys)
            j[key] = nullptr;
        return j;
    }
    j["executed"] = c.run.executed;
    j["end"] = EndName(c.run.end);
    j["open_at"] = c.openAt;
    if (!details) return j;
    j["registers"] = CellsJson(c.run.regs, false);
    j["ports"] = CellsJson(c.run.ports, true);
    Json writes = Json::array();
    // One object for each port write, in the order they were recorded.
    for (const PortWrite& w : c.run.writes)
        writes.push_back({{"port", CellName({true, w.port})}, {"value", w.value}, {"at", w.at}});
    j["writes"] = std::move(writes);
    return j;
}

// Each register and port as R0=$0000, sixteen to a line.
std::string MachineLines(const CaseRun& run) {
    std::string text;
    // The first round writes the line of registers, the second the line of ports.
    for (const bool ports : {false, true}) {
        for (uint8_t i = 0; i < 16; ++i) {
            if (i > 0) text += ' ';
            text.append(CellName({ports, i})).append("=");
            text += HexValue((ports ? run.ports : run.regs)[i]);
        }
        text += '\n';
    }
    return text;
}

// Columns of the terminal a text takes: its characters, UTF-8 sequences counted once.
size_t Columns(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte "é" takes
    // one column. Padding by size() would shift the rest of such a row.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

// Text already as wide as the column or wider comes back whole, not cut.
std::string PaddedRight(std::string text, size_t width) {
    const size_t columns = Columns(text);
    if (columns < width) text.append(width - columns, ' ');
    return text;
}

// Puts the blanks in front, so that the fractions line up at their right edge.
std::string PaddedLeft(const std::string& text, size_t width) {
    const size_t columns = Columns(text);
    return std::string(columns < width ? width - columns : 0, ' ') + text;
}

// A name or note as the terminal shows it: UTF-8, with "?" for each control character
// (C1 controls, U+0080 to U+009F, too: a terminal shows none of them, or acts on them).
std::string Shown(std::string_view text) {
    // ReportText has to come first: the loop below relies on well-formed UTF-8.
    std::string shown = machine::PrintableName(ReportText(text));
    std::string out;
    out.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        // C1 controls are encoded as C2 80 to C2 9F. In well-formed text C2 is always a lead byte,
        // so the byte after it belongs to it: C2 85 becomes one "?", while C2 A9 is kept.
        if (static_cast<uint8_t>(shown[i]) == 0xC2 && i + 1 < shown.size() &&
            static_cast<uint8_t>(shown[i + 1]) < 0xA0) {
            out += '?';
            // Skips the second byte, which on its own would be malformed.
            ++i;
        } else {
            out += shown[i];
        }
    }
    return out;
}

char Mark(Verdict v) {
    return v == Verdict::Pass ? '+' : v == Verdict::Fail ? '-' : 'E';
}

std::string Fraction(size_t part, size_t whole) {
    return std::to_string(part) + "/" + std::to_string(whole);
}

// Seconds as the JUnit reports give them: "0.004".
std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// A moment as the JUnit reports give it: local time, "2027-01-03T09:15:00".
std::string TimestampText(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
#ifdef _WIN32
    // The two functions take their arguments in opposite order. Both fill a tm of the caller's,
    // unlike std::localtime, whose shared result another thread could overwrite.
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    // The format yields 19 characters for a four-digit year, which leaves room for the final zero.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Points are mentioned only if some case is worth other than 1; otherwise they would just repeat
// the number of cases passed.
bool UsesPoints(const std::vector<CaseResult>& cases) {
    return std::any_of(cases.begin(), cases.end(),
                       [](const CaseResult& c) { return c.maxPoints != 1; });
}

// The <testcase> elements of cases, named in classname.
void CasesXml(XmlWriter& xml, const std::vector<CaseResult>& cases, const std::string& classname,
              bool assemblyFailed) {
    for (const CaseResult& c : cases) {
        const std::string name = ReportText(c.name), time = SecondsText(c.seconds);
        const XmlWriter::Attributes testcase = {
            {"name", name}, {"classname", classname}, {"time", time}};
        // A pass is written in one call with no content, so it must skip the Close at the end of
        // the loop.
        if (c.verdict == Verdict::Pass) {
            xml.Element("testcase", testcase);
            continue;
        }
        xml.Open("testcase", testcase);
        // The end of the run and the machine's state are given only for a case that ran; for
        // others there is no state to show.
        const std::string details = c.ran ? EndText(c.run) + "\n" + MachineLines(c.run) : "";
        const std::string reason = ReportText(messages::Text(c.reason));
        // A fail is a "failure" element, everything else an "error". Among error types interrupted
        // is tested first, so a cancelled case keeps that type whatever assemblyFailed says.
        if (c.verdict == Verdict::Fail)
            xml.Element("failure", {{"message", reason}, {"type", "fail"}}, details);
        else
            xml.Element("error",
                        {{"message", reason},
                         {"type", c.interrupted    ? "interrupted"
                                  : assemblyFailed ? "assembly"
                                                   : "run"}},
                        details);
        xml.Close();
    }
}

// Passes are not counted, as JUnit gives the total, the failures and the errors.
struct Counts {
    size_t failures = 0, errors = 0;
};
Counts CountOf(const std::vector<CaseResult>& cases) {
    Counts n;
    for (const CaseResult& c : cases) {
        // A comparison adds 1 or 0.
        n.failures += c.verdict == Verdict::Fail;
        n.errors += c.verdict == Verdict::Error;
    }
    return n;
}

} // namespace

// Returns well-formed text unchanged. Otherwise each byte that begins no valid sequence is taken
// as the character with that number and encoded in two bytes, so no input is lost or refused.
std::string ReportText(std::string_view text) {
    size_t at = 0;
    // Finds the length of the well-formed beginning; in the usual case that is everything and no
    // rebuilding is needed.
    while (at < text.size()) {
        const size_t n = Utf8Length(text, at);
        if (n == 0) break;
        at += n;
    }
    if (at == text.size()) return std::string(text);
    std::string out(text.substr(0, at));
    while (at < text.size()) {
        const size_t n = Utf8Length(text, at);
        if (n > 0) {
            out.append(text.substr(at, n));
            at += n;
            continue;
        }
        // Moves on by one byte only, so what follows gets its own chance: in E2 82 41 the first
        // two are converted singly and the "A" is kept. Such a byte is at least 0x80, since lower
        // ones are valid alone, so two bytes are the right length: E9 becomes C3 A9.
        const auto b = static_cast<uint8_t>(text[at++]);
        out += static_cast<char>(0xC0 | b >> 6);
        out += static_cast<char>(0x80 | (b & 0x3F));
    }
    return out;
}

namespace {

// A line per case, as `test` prints them: PASS name, FAIL name: reason, ERROR name: reason.
void AppendCaseLines(std::string& text, const std::vector<CaseResult>& cases) {
    for (const CaseResult& c : cases) {
        // Passes have no reason printed, whatever the field holds.
        const std::string name = ReportText(c.name), reason = ReportText(messages::Text(c.reason));
        switch (c.verdict) {
        case Verdict::Pass: text += "PASS " + name + "\n"; break;
        case Verdict::Fail: text += "FAIL " + name + ": " + reason + "\n"; break;
        case Verdict::Error: text += "ERROR " + name + ": " + reason + "\n"; break;
        }
    }
}

} // namespace

std::string TestText(const SourceReport& report) {
    std::string text;
    // When no case could run, the lines would all repeat one reason, so only the totals are
    // returned here and the error is left out of this text.
    if (report.error.empty()) {
        AppendCaseLines(text, report.cases);
    }
    text +=
        std::to_string(report.Passed()) + " of " + std::to_string(report.cases.size()) + " passed";
    if (UsesPoints(report.cases))
        text += ", " + std::to_string(report.Points()) + " of " +
                std::to_string(report.MaxPoints()) + " points";
    return text + "\n";
}

std::string TestJUnit(const SourceReport& report) {
    // The suite's attributes come before its cases, so the counts are needed first.
    const Counts n = CountOf(report.cases);
    const std::string source = ReportText(report.source);
    XmlWriter xml;
    xml.Open("testsuite", {{"name", source},
                           {"tests", std::to_string(report.cases.size())},
                           {"failures", std::to_string(n.failures)},
                           {"errors", std::to_string(n.errors)},
                           {"time", SecondsText(report.seconds)},
                           {"timestamp", TimestampText(report.started)}});
    // A report with an error had no case run, which marks its error cases as "assembly" unless
    // they were interrupted.
    CasesXml(xml, report.cases, source, !report.error.empty());
    return xml.Finish();
}

std::string TestJson(const SourceReport& report) {
    Json j;
    j["source"] = ReportText(report.source);
    j["tests"] = ReportText(report.tests);
    j["error"] = NullOr(report.error);
    j["passed"] = report.Passed();
    j["total"] = report.cases.size();
    j["points"] = report.Points();
    j["max_points"] = report.MaxPoints();
    j["warnings"] = TextList(report.warnings);
    Json cases = Json::array();
    // Asks for the details, so each case carries registers, ports and writes; GradeJson leaves
    // them out.
    for (const CaseResult& c : report.cases)
        cases.push_back(CaseJson(c, true));
    j["cases"] = std::move(cases);
    return Dump(j);
}

std::string GradeTable(const ClassReport& report) {
    // An unreadable folder or faulty test file has no rows to show, so its message replaces the
    // table.
    if (!report.error.empty()) return ReportText(report.error) + "\n";
    const std::string kName = "submission", kPassed = "passed", kPoints = "points";
    // The widths begin with the headings and grow to the widest cell. All cells must be made
    // before the first row is written, hence the two loops over the submissions.
    size_t nameWidth = kName.size(), passedWidth = kPassed.size(), pointsWidth = kPoints.size();
    std::vector<std::string> names, counts, points;
    for (const SubmissionResult& s : report.submissions) {
        names.push_back(Shown(s.name));
        counts.push_back(Fraction(s.passed, s.cases.size()));
        points.push_back(Fraction(s.Points(), s.MaxPoints()));
        nameWidth = std::max(nameWidth, Columns(names.back()));
        passedWidth = std::max(passedWidth, Columns(counts.back()));
        pointsWidth = std::max(pointsWidth, Columns(points.back()));
    }
    std::string text = PaddedRight(kName, nameWidth) + "  " + PaddedLeft(kPassed, passedWidth) +
                       "  " + PaddedLeft(kPoints, pointsWidth) + "  cases\n";
    size_t perfect = 0, graded = 0;
    for (size_t i = 0; i < report.submissions.size(); ++i) {
        const SubmissionResult& s = report.submissions[i];
        std::string marks;
        // The note is the submission's own error or, without one, the reason of its first case
        // with an error. Failed cases show only as "-".
        std::string note = s.error;
        for (const CaseResult& c : s.cases) {
            // One mark for each case in order: pass, pass, fail, error reads "++-E", with 2/4 as
            // passed.
            marks += Mark(c.verdict);
            if (note.empty() && c.verdict == Verdict::Error) note = messages::Text(c.reason);
        }
        // A submission without cases has 0 of 0 passed and must not count as having passed every
        // case.
        perfect += !s.cases.empty() && s.passed == s.cases.size();
        // Used only in the closing line about an interruption.
        graded += !s.interrupted;
        std::string row = PaddedRight(names[i], nameWidth) + "  " +
                          PaddedLeft(counts[i], passedWidth) + "  " +
                          PaddedLeft(points[i], pointsWidth) + "  " + marks;
        if (!note.empty()) row += "  " + Shown(note);
        text += row + "\n";
    }
    // The marks have no headings of their own; this list of names tells which position is which
    // case.
    text += "+ pass, - fail, E error; the cases in order:";
    for (size_t i = 0; i < report.caseNames.size(); ++i)
        text.append(i ? ", " : " ").append(ReportText(report.caseNames[i]));
    text.append("\n").append(std::to_string(report.submissions.size())).append(" submissions, ");
    text.append(std::to_string(perfect)).append(" passed every case\n");
    if (report.interrupted)
        text += "grading was interrupted: " + std::to_string(graded) + " of " +
                std::to_string(report.submissions.size()) + " submissions graded in full\n";
    return text;
}

std::string GradeCsv(const ClassReport& report) {
    // The rows below must write their fields in this order. The case columns also rely on each
    // submission holding its cases in the order of caseNames.
    std::string text = "submission,passed,total,points,max_points,same_as";
    for (const std::string& name : report.caseNames)
        text.append(",").append(CsvField(ReportText(name)));
    text += "\n";
    for (const SubmissionResult& s : report.submissions) {
        // All the names share one column, joined by ";", so the number of columns stays the same
        // for each row.
        std::string same;
        for (const std::string& other : s.sameAs)
            same.append(same.empty() ? "" : ";").append(ReportText(other));
        text += CsvField(ReportText(s.name)) + "," + std::to_string(s.passed) + "," +
                std::to_string(s.cases.size()) + "," + std::to_string(s.Points()) + "," +
                std::to_string(s.MaxPoints()) + "," + CsvField(same);
        // A case cut off by cancelling has the verdict of an error; the CSV names it apart so that
        // it is not taken for a mistake in the submission.
        for (const CaseResult& c : s.cases)
            text += std::string(",") + (c.interrupted ? "interrupted" : VerdictName(c.verdict));
        text += "\n";
    }
    return text;
}

std::string GradeJson(const ClassReport& report) {
    Json j;
    j["folder"] = ReportText(report.folder);
    j["tests"] = ReportText(report.tests);
    j["error"] = NullOr(report.error);
    j["interrupted"] = report.interrupted;
    j["cases"] = TextList(report.caseNames);
    Json submissions = Json::array();
    for (const SubmissionResult& s : report.submissions) {
        Json one;
        one["name"] = ReportText(s.name);
        // A submission refused before grading may have no source, which gives null here.
        one["source"] = NullOr(s.source);
        one["passed"] = s.passed;
        one["total"] = s.cases.size();
        one["points"] = s.Points();
        one["max_points"] = s.MaxPoints();
        one["error"] = NullOr(s.error);
        one["same_as"] = TextList(s.sameAs);
        one["warnings"] = TextList(s.warnings);
        one["interrupted"] = s.interrupted;
        Json cases = Json::array();
        // The short form of a case, without the machine's state, which would be repeated for each
        // submission.
        for (const CaseResult& c : s.cases)
            cases.push_back(CaseJson(c, false));
        one["cases"] = std::move(cases);
        submissions.push_back(std::move(one));
    }
    j["submissions"] = std::move(submissions);
    return Dump(j);
}

std::string GradeJUnit(const ClassReport& report) {
    // The totals stand in the opening tag of the outermost element, so they are added up in a pass
    // of their own before any XML is written.
    size_t tests = 0, failures = 0, errors = 0;
    for (const SubmissionResult& s : report.submissions) {
        const Counts n = CountOf(s.cases);
        tests += s.cases.size();
        failures += n.failures;
        errors += n.errors;
    }
    XmlWriter xml;
    xml.Open("testsuites", {{"name", ReportText(report.folder)},
                            {"tests", std::to_string(tests)},
                            {"failures", std::to_string(failures)},
                            {"errors", std::to_string(errors)},
                            {"time", SecondsText(report.seconds)},
                            {"timestamp", TimestampText(report.started)}});
    for (const SubmissionResult& s : report.submissions) {
        const Counts n = CountOf(s.cases);
        const std::string name = ReportText(s.name);
        // A submission cancelled before it began has no start time of its own; its startedAt would
        // show the clock's epoch, so the start of the whole grading is given.
        xml.Open("testsuite",
                 {{"name", name},
                  {"tests", std::to_string(s.cases.size())},
                  {"failures", std::to_string(n.failures)},
                  {"errors", std::to_string(n.errors)},
                  {"time", SecondsText(s.seconds)},
                  {"timestamp", TimestampText(s.started ? s.startedAt : report.started)}});
        // The submission's name serves as the class name, which keeps equal case names of
        // different submissions apart.
        CasesXml(xml, s.cases, name, !s.error.empty());
        xml.Close();
    }
    return xml.Finish();
}

// Writes the feedback for one submission: a line of totals, the cases, then warnings and a note on
// interruption where they apply. s should come from the same report, whose test file is named in
// the first line.
std::string FeedbackText(const ClassReport& report, const SubmissionResult& s) {
    std::string text = ReportText(s.name) + ": " + std::to_string(s.passed) + " of " +
                       std::to_string(s.cases.size()) + " cases passed";
    if (UsesPoints(s.cases))
        text +=
            ", " + std::to_string(s.Points()) + " of " + std::to_string(s.MaxPoints()) + " points";
    text += " (tests: " + ReportText(machine::FileNamePart(report.tests)) + ")\n\n";
    // Returns early because the cases would just say, one after another, that they were not run.
    if (!s.started) return text + "Not graded: grading was interrupted before it.\n";
    // The shared error is given once in place of a line for each case.
    if (!s.error.empty()) {
        text += ReportText(s.error) + "\nNo case could run.\n";
    } else {
        AppendCaseLines(text, s.cases);
    }
    // Warnings follow in both branches, so a source that did not assemble shows them too.
    if (!s.warnings.empty()) {
        text += "\nWarnings:\n";
        for (const std::string& w : s.warnings)
            text += ReportText(w) + "\n";
    }
    // Tells the student that the totals above may not be final, as some cases did not run to their
    // end.
    if (s.interrupted) text += "\nGrading was interrupted before this submission was done.\n";
    return text;
}

} // namespace classroom
