#include "classroom/Reports.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "classroom/Xml.h"
#include "machine/FileNames.h"

namespace classroom {

namespace {

using Json = nlohmann::ordered_json;

// Sources and names may hold any bytes; what is not UTF-8 becomes U+FFFD.
std::string Dump(const Json& j) {
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json NullOr(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

Json CellsJson(const machine::Registers& values, bool ports) {
    Json cells = Json::object();
    for (uint8_t i = 0; i < 16; ++i)
        cells[CellName({ports, i})] = values[i];
    return cells;
}

// A case as the JSON reports show it; with details, the machine at its end as well.
Json CaseJson(const CaseResult& c, bool details) {
    Json j;
    j["name"] = c.name;
    if (details) j["passed"] = c.verdict == Verdict::Pass;
    j[details ? "verdict" : "result"] = VerdictName(c.verdict);
    j["reason"] = c.reason;
    if (!c.ran) return j;
    j["executed"] = c.run.executed;
    j["end"] = EndName(c.run.end);
    j["open_at"] = c.openAt;
    if (!details) return j;
    j["registers"] = CellsJson(c.run.regs, false);
    j["ports"] = CellsJson(c.run.ports, true);
    Json writes = Json::array();
    for (const PortWrite& w : c.run.writes)
        writes.push_back({{"port", CellName({true, w.port})}, {"value", w.value}, {"at", w.at}});
    j["writes"] = std::move(writes);
    return j;
}

// Each register and port as R0=$0000, sixteen to a line.
std::string MachineLines(const CaseRun& run) {
    std::string text;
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
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

std::string PaddedRight(std::string text, size_t width) {
    const size_t columns = Columns(text);
    if (columns < width) text.append(width - columns, ' ');
    return text;
}

std::string PaddedLeft(const std::string& text, size_t width) {
    const size_t columns = Columns(text);
    return std::string(columns < width ? width - columns : 0, ' ') + text;
}

char Mark(Verdict v) {
    return v == Verdict::Pass ? '+' : v == Verdict::Fail ? '-' : 'E';
}

} // namespace

std::string TestText(const SourceReport& report) {
    std::string text;
    if (!report.error.empty()) {
        text = report.error + "\n";
    } else {
        for (const CaseResult& c : report.cases) {
            switch (c.verdict) {
            case Verdict::Pass: text += "PASS " + c.name + "\n"; break;
            case Verdict::Fail: text += "FAIL " + c.name + ": " + c.reason + "\n"; break;
            case Verdict::Error: text += "ERROR " + c.name + ": " + c.reason + "\n"; break;
            }
        }
    }
    return text + std::to_string(report.Passed()) + " of " + std::to_string(report.cases.size()) +
           " passed\n";
}

std::string TestJUnit(const SourceReport& report) {
    size_t failures = 0, errors = 0;
    for (const CaseResult& c : report.cases) {
        failures += c.verdict == Verdict::Fail;
        errors += c.verdict == Verdict::Error;
    }
    const std::string source = report.source;
    XmlWriter xml;
    xml.Open("testsuite", {{"name", source},
                           {"tests", std::to_string(report.cases.size())},
                           {"failures", std::to_string(failures)},
                           {"errors", std::to_string(errors)}});
    for (const CaseResult& c : report.cases) {
        const XmlWriter::Attributes testcase = {{"name", c.name}, {"classname", source}};
        if (c.verdict == Verdict::Pass) {
            xml.Element("testcase", testcase);
            continue;
        }
        xml.Open("testcase", testcase);
        const std::string details = c.ran ? EndText(c.run) + "\n" + MachineLines(c.run) : "";
        if (c.verdict == Verdict::Fail)
            xml.Element("failure", {{"message", c.reason}, {"type", "fail"}}, details);
        else
            xml.Element(
                "error",
                {{"message", c.reason}, {"type", report.error.empty() ? "run" : "assembly"}},
                details);
        xml.Close();
    }
    return xml.Finish();
}

std::string TestJson(const SourceReport& report) {
    Json j;
    j["source"] = report.source;
    j["tests"] = report.tests;
    j["error"] = NullOr(report.error);
    j["passed"] = report.Passed();
    j["total"] = report.cases.size();
    Json cases = Json::array();
    for (const CaseResult& c : report.cases)
        cases.push_back(CaseJson(c, true));
    j["cases"] = std::move(cases);
    return Dump(j);
}

std::string GradeTable(const ClassReport& report) {
    if (!report.error.empty()) return report.error + "\n";
    const std::string kName = "submission", kPassed = "passed";
    size_t nameWidth = kName.size(), passedWidth = kPassed.size();
    std::vector<std::string> names, counts;
    for (const SubmissionResult& s : report.submissions) {
        names.push_back(machine::PrintableName(s.name));
        counts.push_back(std::to_string(s.passed) + "/" + std::to_string(s.cases.size()));
        nameWidth = std::max(nameWidth, Columns(names.back()));
        passedWidth = std::max(passedWidth, Columns(counts.back()));
    }
    std::string text = PaddedRight(kName, nameWidth) + "  " + kPassed + "  cases\n";
    size_t perfect = 0;
    for (size_t i = 0; i < report.submissions.size(); ++i) {
        const SubmissionResult& s = report.submissions[i];
        std::string marks;
        std::string note = s.error;
        for (const CaseResult& c : s.cases) {
            marks += Mark(c.verdict);
            if (note.empty() && c.verdict == Verdict::Error) note = c.reason;
        }
        perfect += !s.cases.empty() && s.passed == s.cases.size();
        std::string row = PaddedRight(names[i], nameWidth) + "  " +
                          PaddedLeft(counts[i], passedWidth) + "  " + marks;
        if (!note.empty()) row += "  " + machine::PrintableName(note);
        text += row + "\n";
    }
    text += "+ pass, - fail, E error; the cases in order:";
    for (size_t i = 0; i < report.caseNames.size(); ++i)
        text.append(i ? ", " : " ").append(report.caseNames[i]);
    text.append("\n").append(std::to_string(report.submissions.size())).append(" submissions, ");
    text.append(std::to_string(perfect)).append(" passed every case\n");
    return text;
}

std::string GradeCsv(const ClassReport& report) {
    std::string text = "submission,passed,total";
    for (const std::string& name : report.caseNames)
        text.append(",").append(CsvField(name));
    text += "\n";
    for (const SubmissionResult& s : report.submissions) {
        text += CsvField(s.name) + "," + std::to_string(s.passed) + "," +
                std::to_string(s.cases.size());
        for (const CaseResult& c : s.cases)
            text += std::string(",") + VerdictName(c.verdict);
        text += "\n";
    }
    return text;
}

std::string GradeJson(const ClassReport& report) {
    Json j;
    j["folder"] = report.folder;
    j["tests"] = report.tests;
    j["error"] = NullOr(report.error);
    j["cases"] = report.caseNames;
    Json submissions = Json::array();
    for (const SubmissionResult& s : report.submissions) {
        Json one;
        one["name"] = s.name;
        one["source"] = s.source;
        one["passed"] = s.passed;
        one["total"] = s.cases.size();
        one["error"] = NullOr(s.error);
        Json cases = Json::array();
        for (const CaseResult& c : s.cases)
            cases.push_back(CaseJson(c, false));
        one["cases"] = std::move(cases);
        submissions.push_back(std::move(one));
    }
    j["submissions"] = std::move(submissions);
    return Dump(j);
}

} // namespace classroom
