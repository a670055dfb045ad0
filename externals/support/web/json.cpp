// The readers of vx_json.h.
#include "externals/support/web/vx_json.h"

#include "externals/support/vx_gobject.h"

#include <json-glib/json-glib.h>

namespace {

// Answers the node only when it is a plain value of exactly this type, so callers can read it
// unchecked. With G_TYPE_INT64, 3 is found, while 3.0 (a double), "3", null and an absent name are
// not.
JsonNode* valueMember(JsonObject* object, const char* name, GType type)
{
    JsonNode* node = object ? json_object_get_member(object, name) : nullptr;
    return node && JSON_NODE_HOLDS_VALUE(node) && json_node_get_value_type(node) == type ? node : nullptr;
}

} // namespace

// The parser owns the node tree, so nodes, objects and arrays taken from a document must not be
// used after it is gone.
void VXJsonDocument::ParserRelease::operator()(JsonParser* parser) const
{
    g_object_unref(parser);
}

VXJsonDocument::VXJsonDocument(const std::string& text) : m_parser(json_parser_new())
{
    // The length is passed, so the text needs no terminator. The root is taken only after a
    // successful parse, and the reason for a failure is dropped.
    if (json_parser_load_from_data(m_parser.get(), text.data(), gssize(text.size()), nullptr))
        m_root = json_parser_get_root(m_parser.get());
}

JsonObject* VXJsonDocument::object() const
{
    return VXJsonObjectOf(m_root);
}

JsonArray* VXJsonDocument::array() const
{
    return VXJsonArrayOf(m_root);
}

JsonObject* VXJsonObjectOf(JsonNode* node)
{
    return node && JSON_NODE_HOLDS_OBJECT(node) ? json_node_get_object(node) : nullptr;
}

JsonArray* VXJsonArrayOf(JsonNode* node)
{
    return node && JSON_NODE_HOLDS_ARRAY(node) ? json_node_get_array(node) : nullptr;
}

// A null object gives null, so lookups can be nested without checking each step.
JsonObject* VXJsonObjectMember(JsonObject* object, const char* name)
{
    return VXJsonObjectOf(object ? json_object_get_member(object, name) : nullptr);
}

JsonArray* VXJsonArrayMember(JsonObject* object, const char* name)
{
    return VXJsonArrayOf(object ? json_object_get_member(object, name) : nullptr);
}

std::optional<std::string> VXJsonStringOf(JsonNode* node)
{
    // Nothing here means absent or of another type; a string that is present but empty comes back
    // as an empty string.
    if (!node || !JSON_NODE_HOLDS_VALUE(node) || json_node_get_value_type(node) != G_TYPE_STRING)
        return std::nullopt;
    const char* text = json_node_get_string(node);
    return std::string(text ? text : "");
}

std::optional<std::string> VXJsonStringMember(JsonObject* object, const char* name)
{
    return VXJsonStringOf(object ? json_object_get_member(object, name) : nullptr);
}

// Takes an integer or a string alike: 42 and "42" both give "42". Anything else, such as true or
// 1.5, gives an empty string.
std::string VXJsonTextMember(JsonObject* object, const char* name)
{
    if (JsonNode* integer = valueMember(object, name, G_TYPE_INT64))
        return std::to_string(json_node_get_int(integer));
    return VXJsonStringMember(object, name).value_or("");
}

// 0 stands both for a real 0 and for a member that is missing or no integer.
int64_t VXJsonIntegerMember(JsonObject* object, const char* name)
{
    JsonNode* node = valueMember(object, name, G_TYPE_INT64);
    return node ? json_node_get_int(node) : 0;
}

bool VXJsonFlagMember(JsonObject* object, const char* name)
{
    JsonNode* node = valueMember(object, name, G_TYPE_BOOLEAN);
    return node && json_node_get_boolean(node);
}

size_t VXJsonLength(JsonArray* array)
{
    return array ? json_array_get_length(array) : 0;
}

JsonNode* VXJsonElement(JsonArray* array, size_t index)
{
    // The length of a null array is 0, so this one test also covers null, and it keeps the index
    // within the range of guint.
    return index < VXJsonLength(array) ? json_array_get_element(array, guint(index)) : nullptr;
}

std::string VXJsonWritten(JsonNode* node)
{
    const VXGObject<JsonGenerator> generator(json_generator_new());
    json_generator_set_root(generator.get(), node);
    const VXGText text(json_generator_to_data(generator.get(), nullptr));
    return text ? text.get() : "";
}
