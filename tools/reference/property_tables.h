// What the engine's property tables say of each property: which classes have it, and whether it can be read and set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one class, or the global table, does with one property, as its lookups answer it.
struct ZKReferenceAccess {
    bool readable = false;
    bool writable = false;
    bool effective = false; // Reads differently after "effective".
    bool keyed = false;     // Has the form `the property[key]`.
    bool ofCharacters = false;
    bool ofParagraphs = false;
    bool ofObject = false; // Answers for the object itself, and not only for chunks of its text.

    bool present() const { return readable || writable; }
};

struct ZKReferenceClass {
    std::string name;
    std::vector<ZKReferenceAccess> byCode; // Indexed by property code.
};

// The classes that scripts can create or open, each looked up through an object of its own. Empty when an object
// could not be made.
std::vector<ZKReferenceClass> ZKReferenceObjectClasses(uint16_t codeCount);
// The properties that need no object.
ZKReferenceClass ZKReferenceGlobalProperties(uint16_t codeCount);
