// The version information resource of a Windows program, made from the deploy parameters' version array.
#pragma once

#include "foundation/base.h"

#include <string>

class ZKExecutionContext;

// Every element of the array becomes a string of the "040904b0" table; "FileVersion" and "ProductVersion", when
// they are four numbers a.b.c.d, also give the fixed information's version words.
bool ZKWindowsVersionBuild(ZKExecutionContext& context, ZKArrayRef version, std::string& resource);
