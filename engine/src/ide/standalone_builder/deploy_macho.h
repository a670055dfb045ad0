// The macOS and iOS writer: fills the reserved "__PAYLOAD" and "__PROJECT" segments of each slice of a Mach-O
// engine, moves "__MISC" and "__LINKEDIT" behind them, and sets the minimum OS version.
#pragma once

struct ZKDeployParameters;

bool ZKDeployToMacOSX(const ZKDeployParameters& parameters);
bool ZKDeployToIOS(const ZKDeployParameters& parameters);
// An embedded build writes the universal header alone.
bool ZKDeployToIOSEmbedded(const ZKDeployParameters& parameters);
