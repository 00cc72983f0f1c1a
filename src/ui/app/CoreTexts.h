#pragma once
// The messages of the core (the assembler's errors and warnings, file errors, the
// verdicts of test cases, the upload's progress and outcome) in the window's language.
// The core writes them in English for the command-line tool as well; the window looks
// each one up here, by its whole text or by its pattern, and shows any text it does not
// know as the core wrote it.

#include <QString>

#include <string>

namespace ui {

QString CoreText(const QString& english);

} // namespace ui
