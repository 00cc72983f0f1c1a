#pragma once
// The messages of the core (the assembler's errors and warnings, file errors, the
// verdicts of test cases, why a run stopped, the upload's progress and outcome) in the
// window's language. The core hands them over as ids with their arguments; their texts
// come from the core's own catalogues (messages/), the English one that the
// command-line tool prints and the German one, so that the window and a browser page
// read the same translation.

#include <QString>

#include "messages/Messages.h"

namespace ui {

// The language of the core's messages in the windows: that of the windows' translation
// installed, English without one.
messages::Language CoreLanguage();

// How the bytes of a message's arguments read: a source's words are Latin-1, names of
// files and the system's words UTF-8.
enum class ArgBytes { Utf8, Latin1 };

// A message of the core in the windows' language, its arguments placed as they stand.
QString CoreText(const messages::Message& m, ArgBytes bytes = ArgBytes::Utf8);

} // namespace ui
