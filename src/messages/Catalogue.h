#pragma once
// The catalogues' tables: one per language, each entry an id and its format text.

#include <span>

#include "messages/Messages.h"

namespace messages {

struct Entry {
    Id id;
    const char* text;
};

std::span<const Entry> EnglishEntries();
std::span<const Entry> GermanEntries();

} // namespace messages
