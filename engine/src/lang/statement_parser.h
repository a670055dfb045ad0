// How handlers and blocks read the statements of their bodies, one to a line.
#pragma once

#include "lang/statement.h"

struct ZKKeyword;

struct ZKBodyErrors {
    // The statement did not parse.
    ZKParseError badCommand;
    // A character that cannot begin a token.
    ZKParseError garbage;
    // A token that can begin no statement.
    ZKParseError notCommand;
};

enum class ZKLineStart : uint8_t {
    // A statement was read and appended.
    Statement,
    // A block word such as "end" or "else", which is the last token read.
    BlockWord,
    EndOfScript,
    // Already reported.
    Failed,
};

// Skips empty lines, then reads what begins the next one. A block word is left in `blockWord`.
ZKLineStart ZKParseLineStart(ZKScriptPoint& point, ZKStatementList& statements, const ZKBodyErrors& errors,
                             const ZKKeyword*& blockWord);

// Reads the statement of a command word or of a handler's name, which is the last token read.
ZKStatementPtr ZKParseStatement(ZKScriptPoint& point, const ZKKeyword* command, ZKParseError badCommand);
