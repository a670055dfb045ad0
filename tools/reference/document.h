// The reference of the commands, functions, operators, constants and properties, as one Markdown text.
#pragma once

#include <string>

// Empty when the engine could not make the objects whose tables it describes.
std::string ZKReferenceDocument();
