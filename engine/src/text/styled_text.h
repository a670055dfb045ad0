// Paragraphs that belong to no field, as they travel in a pickle.
#pragma once

#include "object/object.h"

class ZKStyledText : public ZKObject {
public:
    ZKStyledText();
};
