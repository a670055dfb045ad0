// Plug-ins: libraries that lie beside the running program and are opened the first time they are needed, so that a
// run that needs none of them never maps what they link.
#pragma once

#include <string>

// The address of the plug-in's export, or null with the reason in `failure`. The plug-in is opened with its symbols
// kept to itself, and is never closed: what it made may outlive any caller.
void* ZKSPlugInOpen(const char* fileName, const char* exportName, std::string& failure);
