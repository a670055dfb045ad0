// Places by address and addresses by place, from a geocoding service that speaks the search and reverse requests of
// OpenStreetMap's Nominatim. The service's address is the setting TOLV_CL_GEOCODER in the environment, such as
// "http://127.0.0.1:8080"; without it there is no service, and every lookup finds nothing.
#pragma once

#include "externals/support/location/coordinate.h"

#include <string>

// The placemarks found, as a pretty-printed JSON array of objects with "address", "name" and "coordinate", each
// only when the place has it. A failed lookup answers an empty array. These block while the service answers.
std::string GeocoderSearch(const std::string& address);
std::string GeocoderReverse(Coordinate coordinate);
