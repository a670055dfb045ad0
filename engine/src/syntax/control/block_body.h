// Reading the statements of a block up to its closing word.
#pragma once

#include "lang/statement_parser.h"

#include <functional>

// Reads statements into the list that `list` answers, and hands every block word to `onBlockWord`, which answers
// whether the block goes on. At the end of the script the block is complete unless an error is given.
bool ZKParseBlockBody(ZKScriptPoint& point, const ZKBodyErrors& errors, const std::function<ZKStatementList&()>& list,
                      const std::function<bool(const ZKKeyword&, bool& isComplete)>& onBlockWord,
                      std::optional<ZKParseError> endOfScriptError = std::nullopt);
