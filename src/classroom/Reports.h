#pragma once
// What the test and grade commands print or write: text for the terminal, CSV, JSON,
// JUnit XML and the feedback handed back to a student, each one string. Every report
// is UTF-8: a name or text that is not (a file name from a zip made on Windows) is read
// byte for byte as Latin-1 (ReportText), so that two names stay two names.

#include <string>
#include <string_view>

#include "classroom/Grading.h"
#include "classroom/SourceTest.h"
#include "machine/CsvText.h"

namespace classroom {

// text where it is UTF-8; else each byte that is not part of a UTF-8 sequence read as
// the Latin-1 character of that code ("M\xFCller" is "Müller").
std::string ReportText(std::string_view text);

// The test command's text: "PASS name", "FAIL name: reason" or "ERROR name: reason"
// a case, then "N of M passed" (with ", P of Q points" where a case is worth other
// than 1). Where the source did not assemble, its error is left to the caller: only
// "0 of M passed".
std::string TestText(const SourceReport& report);
// JUnit XML: one <testsuite> named after the source (with time and timestamp), one
// <testcase> a case (with its time), <failure message="..."> for a failed case,
// <error message="..."> for one that could not be judged (every case, where the
// source did not assemble).
std::string TestJUnit(const SourceReport& report);
// JSON: source, tests, error, passed, total, points, max_points, warnings, and for
// each case name, passed, verdict, reason, points, max_points, executed, end, open_at,
// registers, ports and writes (the last six null where it did not run).
std::string TestJson(const SourceReport& report);

// The grade command's table: a row a submission with its name, passed/total,
// points/max and one mark a case ("+" pass, "-" fail, "E" error) followed by the
// submission's error, then a legend with the cases' names (and, where grading was
// interrupted, how many were graded).
std::string GradeTable(const ClassReport& report);
// CSV: the header submission,passed,total,points,max_points,same_as and the case
// names, then a row a submission with "pass", "fail" or "error" for each case
// ("interrupted" for one that grading cancelled); same_as names the submissions with
// the same source, separated by ";".
std::string GradeCsv(const ClassReport& report);
// JSON: folder, tests, error, interrupted, the case names, and for each submission
// name, source (null without one), passed, total, points, max_points, error, same_as,
// warnings, interrupted and its cases (name, result, reason, points, max_points,
// executed, end, open_at; the last three null where it did not run).
std::string GradeJson(const ClassReport& report);
// JUnit XML: <testsuites> named after the folder, one <testsuite> a submission.
std::string GradeJUnit(const ClassReport& report);
// The plain text handed back for one submission: its result, each case's verdict with
// its reason, its warnings, or the error that kept every case from running.
std::string FeedbackText(const ClassReport& report, const SubmissionResult& submission);

using machine::CsvField;

} // namespace classroom
