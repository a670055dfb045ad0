// Tokens that an external keeps for the user between runs: in the desktop's Secret Service (the login keyring),
// never in a file. Where no Secret Service answers, they are kept in this process's memory only, and are gone when
// it ends.
#pragma once

#include <optional>
#include <string>

// A token is found by the service it is for and the account within it, such as an app key.
struct VXSecretKey {
    std::string service;
    std::string account;
};

// The calls block while the Secret Service answers; they may be made on any thread.
std::optional<std::string> VXSecretLookup(const VXSecretKey& key);
// Answers whether the Secret Service kept it; the token is held in memory either way.
bool VXSecretStore(const VXSecretKey& key, const std::string& label, const std::string& secret);
void VXSecretClear(const VXSecretKey& key);
