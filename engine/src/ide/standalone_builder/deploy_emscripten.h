// The web engine's target: the stack that the deploy stack has placed at the output path, protected with the
// standalone key and saved back.
#pragma once

struct ZKDeployParameters;

bool ZKDeployToEmscripten(const ZKDeployParameters& parameters);
