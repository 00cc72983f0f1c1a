#pragma once
// The messages of the core (the assembler's errors and warnings, file errors, the
// verdicts of test cases, the upload's progress and outcome) in the window's language.
// The core writes them in English for the command-line tool as well; the window looks
// each one up here, by its whole text or by its pattern, and shows any text it does not
// know as the core wrote it.

#include <QString>

#include <string>

#include "messages/Messages.h"

namespace ui {

QString CoreText(const QString& english);

// The language of the core's messages in the windows: that of the windows' translation
// installed, English without one.
messages::Language CoreLanguage();

// How the bytes of a message's arguments read: a source's words are Latin-1, names of
// files and the system's words UTF-8.
enum class ArgBytes { Utf8, Latin1 };

// A message of the core in the windows' language, its arguments placed as they stand.
QString CoreText(const messages::Message& m, ArgBytes bytes = ArgBytes::Utf8);

} // namespace ui
