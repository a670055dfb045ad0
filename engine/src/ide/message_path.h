// The objects that a message to an object may reach, as the development environment lists and searches them.
#pragma once

#include <vector>

class ZKObject;

// Each once: the front scripts, the object and its owners, the back scripts, then the stacks in use. Scripts that
// were removed are left out.
std::vector<ZKObject*> ZKIdeMessagePathOf(ZKObject& object);
