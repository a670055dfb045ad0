// Forward and reverse geocoding through the geocoding service that the environment names.
#include "externals/tolvCL/geocoder.h"

#include "externals/support/vx_gobject.h"
#include "externals/support/web/vx_fetch.h"

#include <curl/curl.h>
#include <json-glib/json-glib.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Each lookup builds a path with its query, fetches it and turns the JSON answer into a printed
// list of placemarks. Search and reverse differ only in the query they build; fetching and
// conversion are shared. An unset service, a failed fetch and an answer that does not parse all
// end in the same empty array, so callers cannot tell them from a place not found. No state is
// kept between calls, and the environment is read anew for each one.
constexpr const char* kServiceSetting = "TOLV_CL_GEOCODER";
constexpr long kTimeoutSeconds = 15;
// An answer past this is no geocoder's, and is dropped.
constexpr size_t kLongestAnswer = 4 * 1024 * 1024;

std::optional<std::string> fetch(const std::string& query)
{
    const char* service = getenv(kServiceSetting);
    // A variable set to nothing counts as unset, so no request is made without a host.
    if (!service || !*service)
        return std::nullopt;
    return VXFetch({.url = std::string(service) + query,
                    .userAgent = "Vexel location services",
                    .timeoutSeconds = kTimeoutSeconds,
                    .longestBody = kLongestAnswer});
}

// Percent-encodes text for use as a query value, so that "A&B 1" becomes "A%26B%201" and its "&"
// cannot start another parameter.
std::string escaped(const std::string& text)
{
    char* escaped = curl_easy_escape(nullptr, text.data(), int(text.size()));
    std::string result = escaped ? escaped : "";
    // The string is libcurl's to free, and curl_free accepts null, so the failed case needs no
    // branch.
    curl_free(escaped);
    return result;
}

// Yields null for a missing member or one that is not a string, so a number is passed over, not
// converted. The text belongs to the place's JSON tree and lasts only as long as that does.
const char* memberText(JsonObject* place, const char* name)
{
    JsonNode* node = json_object_get_member(place, name);
    return node && JSON_NODE_HOLDS_VALUE(node) && json_node_get_value_type(node) == G_TYPE_STRING
               ? json_node_get_string(node)
               : nullptr;
}

// One result of the service as a placemark.
JsonNode* placemarkOf(JsonObject* place)
{
    const VXGObject<JsonBuilder> owner(json_builder_new());
    JsonBuilder* builder = owner.get();
    json_builder_begin_object(builder);
    if (JsonNode* address = json_object_get_member(place, "address"); address && JSON_NODE_HOLDS_OBJECT(address)) {
        json_builder_set_member_name(builder, "address");
        // The builder takes ownership of the node it is given, while this one still belongs to the
        // parsed answer, hence the copy.
        json_builder_add_value(builder, json_node_copy(address));
    }
    // An absent or empty name falls back to the longer display name; with neither, the placemark
    // has no "name" at all.
    const char* name = memberText(place, "name");
    if (!name || !*name)
        name = memberText(place, "display_name");
    if (name && *name) {
        json_builder_set_member_name(builder, "name");
        json_builder_add_string_value(builder, name);
    }
    const char* latitude = memberText(place, "lat");
    const char* longitude = memberText(place, "lon");
    // Half a position is of no use, so the coordinate needs both values.
    if (latitude && longitude) {
        json_builder_set_member_name(builder, "coordinate");
        json_builder_add_string_value(builder, CoordinateToString({atof(latitude), atof(longitude)}).c_str());
    }
    json_builder_end_object(builder);
    return json_builder_get_root(builder);
}

// A search answers an array of places, a reverse lookup one place, or an object with "error" when there is none.
std::string placemarksOf(const std::optional<std::string>& answer)
{
    JsonArray* placemarks = json_array_new();
    VXGObject<JsonParser> parser(json_parser_new());
    if (answer && json_parser_load_from_data(parser.get(), answer->data(), gssize(answer->size()), nullptr)) {
        JsonNode* root = json_parser_get_root(parser.get());
        if (root && JSON_NODE_HOLDS_ARRAY(root)) {
            JsonArray* places = json_node_get_array(root);
            for (guint i = 0; i < json_array_get_length(places); ++i) {
                JsonNode* place = json_array_get_element(places, i);
                if (JSON_NODE_HOLDS_OBJECT(place))
                    json_array_add_element(placemarks, placemarkOf(json_node_get_object(place)));
            }
        } else if (root && JSON_NODE_HOLDS_OBJECT(root) &&
                   !json_object_has_member(json_node_get_object(root), "error")) {
            // A lone object becomes a list of one, which gives both kinds of lookup the same
            // result shape.
            json_array_add_element(placemarks, placemarkOf(json_node_get_object(root)));
        }
    }
    JsonNode* list = json_node_alloc();
    json_node_init_array(list, placemarks);
    // The list node holds its own reference to the array, so the one from json_array_new is
    // dropped here.
    json_array_unref(placemarks);
    VXGObject<JsonGenerator> generator(json_generator_new());
    json_generator_set_pretty(generator.get(), true);
    json_generator_set_root(generator.get(), list);
    // The generator keeps a copy of the root, so this node can go before the text is made.
    json_node_unref(list);
    const VXGText text(json_generator_to_data(generator.get(), nullptr));
    return text ? text.get() : "[]";
}

} // namespace

std::string GeocoderSearch(const std::string& address)
{
    return placemarksOf(fetch("/search?format=jsonv2&addressdetails=1&q=" + escaped(address)));
}

std::string GeocoderReverse(Coordinate coordinate)
{
    // Six decimals give latitude 52.52 as "lat=52.520000".
    char query[128];
    snprintf(query, sizeof query, "/reverse?format=jsonv2&addressdetails=1&lat=%.6f&lon=%.6f", coordinate.latitude,
             coordinate.longitude);
    return placemarksOf(fetch(query));
}
