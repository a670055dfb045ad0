// The reference of the language as one Markdown text: each word of the engine's tables, with its entry.
#pragma once

#include "entries.h"
#include "words.h"

#include <string>
#include <vector>

std::string ZKReferenceDocument(const std::vector<ZKReferenceWord>& words, const ZKReferenceSource& source);
