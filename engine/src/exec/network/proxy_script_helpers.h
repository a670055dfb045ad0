// The functions that every proxy auto-configuration script may call, written in its own language over the engine's
// two native callbacks, "__dnsResolve" and "__myIpAddress", and the wrapper "__FindProxyForURL" through which the
// engine asks the script's FindProxyForURL.
#pragma once

extern const char kZKProxyScriptHelpers[];
