// The codes of the commands, functions, operators, prepositions and chunks. Synonyms share a code.
#pragma once

#include <cstdint>

enum class ZKCommandCode : uint16_t {
#define ZK_COMMAND(code, name, words) name = code,
#include "lang/commands.def"
#undef ZK_COMMAND
};

enum class ZKFunctionCode : uint16_t {
    Undefined = 0,
#define ZK_FUNCTION(code, name, words) name = code,
#include "lang/functions.def"
#undef ZK_FUNCTION
};

enum class ZKOperatorCode : uint16_t {
#define ZK_OPERATOR(code, name, kind, words) name = code,
#include "lang/operators.def"
#undef ZK_OPERATOR
};

enum class ZKPreposition : uint16_t {
    Undefined = 0,
#define ZK_PREPOSITION(code, name, kind, words) name = code,
#include "lang/prepositions.def"
#undef ZK_PREPOSITION
};

// The ordinals have the values of ZKOrdinal, and the objects those of ZKObjectType.
enum class ZKChunkType : uint16_t {
    Undefined = 0,
#define ZK_CHUNK_TYPE(code, name, singular, plural) name = code,
#include "lang/chunk_types.def"
#undef ZK_CHUNK_TYPE
};
