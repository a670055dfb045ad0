// The Windows writer: fills the ".payload" and ".project" sections of a 32-bit PE engine and rebuilds its resource
// section with the application's icons, version information and manifest.
#pragma once

class ZKExecutionContext;
struct ZKDeployParameters;

// The context converts the version array's values to text as scripts see them. Failures are left in the deploy
// error code.
bool ZKDeployToWindows(const ZKDeployParameters& parameters, ZKExecutionContext& context);
