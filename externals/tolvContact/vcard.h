// The address book as a folder of vCard files: every card of every file, the files in name order and the cards in
// the order they stand in a file, numbered from 1. A card's picture is the first one embedded in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The folder: contacts/ under the user's data folder ($XDG_DATA_HOME, or ~/.local/share).
std::string VCardFolder();

// The encoded picture of the card with that number; none when there is no such card or it has no embedded picture.
std::optional<std::string> VCardPicture(const std::string& folder, int32_t number);
