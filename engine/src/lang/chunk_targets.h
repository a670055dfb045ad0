// What a chunk expression hands to the execution library: an object, or a run of text in a variable, an object or a
// URL. The operations here write to those places.
#pragma once

#include "lang/codes.h"
#include "lang/marked_text.h"
#include "lang/variable.h"

class ZKObject;

// The part is the id of the card on which the object is meant; 0 is the current card.
struct ZKObjectReference {
    ZKObject* object = nullptr;
    uint32_t part = 0;
};

// In these three, `type` is the finest kind of chunk that was named, and Undefined for the whole container.

// The mark has no text, so that the variable stays the only owner of its value and can change it in place.
struct ZKVariableChunk {
    ZKContainer container;
    ZKChunkType type = ZKChunkType::Undefined;
    ZKMarkedText mark;
};

// For a whole object the mark has no text, and runs from 0 to kZKEndOfText.
struct ZKObjectChunk : ZKObjectReference {
    ZKChunkType type = ZKChunkType::Undefined;
    ZKMarkedText mark;

    bool isWholeObject() const { return type == ZKChunkType::Undefined; }
};

// For a whole URL the mark has no text.
struct ZKUrlChunk {
    ZKRef<ZKStringRef> url;
    ZKChunkType type = ZKChunkType::Undefined;
    ZKMarkedText mark;
};

void ZKEngineExecPutIntoVariableChunk(ZKExecutionContext& context, ZKExecValue value, ZKPreposition preposition,
                                      const ZKVariableChunk& chunk);
void ZKEngineExecDeleteVariableChunks(ZKExecutionContext& context, std::span<const ZKVariableChunk> chunks);

void ZKInterfaceExecPutIntoField(ZKExecutionContext& context, ZKStringRef text, ZKPreposition preposition,
                                 const ZKObjectChunk& chunk);
// The data is UTF-16.
void ZKInterfaceExecPutUnicodeIntoField(ZKExecutionContext& context, ZKDataRef data, ZKPreposition preposition,
                                        const ZKObjectChunk& chunk);
// For a button, an image or a clip, whose text property is replaced as a whole.
void ZKInterfaceExecPutIntoObject(ZKExecutionContext& context, ZKExecValue value, ZKPreposition preposition,
                                  const ZKObjectChunk& chunk);
// Passes over the objects that are neither fields nor buttons.
void ZKInterfaceExecDeleteObjectChunks(ZKExecutionContext& context, std::span<const ZKObjectChunk> chunks);

void ZKNetworkExecPutIntoUrl(ZKExecutionContext& context, ZKValueRef value, ZKPreposition preposition,
                             const ZKUrlChunk& chunk);
