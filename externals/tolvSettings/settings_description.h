// Settings as scripts read them: the text that the platform's "%@" gives each kind of value a setting can hold.
#pragma once

#include <plist/plist.h>

#include <string>

// A string as itself, a number in decimal, a boolean as 1 or 0, none as "(null)"; a list, a dictionary, data and a
// date as the platform describes them, collections over several lines with their strings quoted.
std::string SettingsDescribe(plist_t node);
