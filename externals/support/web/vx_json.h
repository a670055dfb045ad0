// The JSON answers of web services, read with JSON-GLib. A document owns its parsed tree; the readers below take any
// object, array or node, also none, and check the kind of what they read, so that an answer of another shape than
// expected reads as absent values instead of failing.
//
//     VXJsonDocument answer(response.body);
//     const std::string path = VXJsonTextMember(answer.object(), "path");
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

typedef struct _JsonParser JsonParser;
typedef struct _JsonNode JsonNode;
typedef struct _JsonObject JsonObject;
typedef struct _JsonArray JsonArray;

class VXJsonDocument {
public:
    explicit VXJsonDocument(const std::string& text);

    // None when the text is no JSON.
    JsonNode* root() const { return m_root; }
    // None when the text is no JSON or its top is of the other kind.
    JsonObject* object() const;
    JsonArray* array() const;

private:
    struct ParserRelease {
        void operator()(JsonParser* parser) const;
    };
    std::unique_ptr<JsonParser, ParserRelease> m_parser;
    JsonNode* m_root = nullptr;
};

JsonObject* VXJsonObjectOf(JsonNode* node);
JsonArray* VXJsonArrayOf(JsonNode* node);
std::optional<std::string> VXJsonStringOf(JsonNode* node);

// Members of an object: none, or the type's zero, when the member is missing or of another kind.
JsonObject* VXJsonObjectMember(JsonObject* object, const char* name);
JsonArray* VXJsonArrayMember(JsonObject* object, const char* name);
std::optional<std::string> VXJsonStringMember(JsonObject* object, const char* name);
// A string, or an integer written in decimal.
std::string VXJsonTextMember(JsonObject* object, const char* name);
int64_t VXJsonIntegerMember(JsonObject* object, const char* name);
bool VXJsonFlagMember(JsonObject* object, const char* name);

// The elements of an array, the same way; an index past the end reads as none.
size_t VXJsonLength(JsonArray* array);
JsonNode* VXJsonElement(JsonArray* array, size_t index);

// The node written out as JSON text.
std::string VXJsonWritten(JsonNode* node);
