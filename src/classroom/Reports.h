#pragma once
// What the test and grade commands print or write: text for the terminal, CSV, JSON
// and JUnit XML, each one string.

#include <string>
#include <string_view>

#include "classroom/Grading.h"
#include "classroom/SourceTest.h"
#include "machine/CsvText.h"

namespace classroom {

// The test command's text: "PASS name", "FAIL name: reason" or "ERROR name: reason"
// a case, then "N of M passed". Where the source did not assemble: its error, then
// "0 of M passed".
std::string TestText(const SourceReport& report);
// JUnit XML: one <testsuite> named after the source, one <testcase> a case,
// <failure message="..."> for a failed case, <error message="..."> for one that could
// not be judged (every case, where the source did not assemble).
std::string TestJUnit(const SourceReport& report);
// JSON: source, tests, error, passed, total, and for each case name, passed, verdict,
// reason and, where it ran, executed, end, open_at, registers, ports and writes.
std::string TestJson(const SourceReport& report);

// The grade command's table: a row a submission with its name, passed/total and one
// mark a case ("+" pass, "-" fail, "E" error) followed by the submission's error,
// then a legend with the cases' names.
std::string GradeTable(const ClassReport& report);
// CSV: the header submission,passed,total and the case names, then a row a submission
// with "pass", "fail" or "error" for each case.
std::string GradeCsv(const ClassReport& report);
// JSON: folder, tests, error, the case names, and for each submission name, source,
// passed, total, error and its cases (name, result, reason, executed, end, open_at).
std::string GradeJson(const ClassReport& report);

using machine::CsvField;

} // namespace classroom
