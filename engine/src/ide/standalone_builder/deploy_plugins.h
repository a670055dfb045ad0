// The engine's plug-ins: the shared libraries that the standalone engine loads from its own folder (the toolkit, the
// media, network, web and script back ends, the printers and the native values that externals share with it). A
// Linux application finds them beside itself, so the builder puts them there.
#pragma once

#include "ide/standalone_builder/deploy_parameters.h"

// Copies each plug-in that lies beside the engine into the output's folder. One that is already there with the same
// bytes stays as it is; a different one is not replaced and fails the build with PluginInTheWay, before any file is
// copied. Nothing is copied when the output's folder is the engine's own.
bool ZKDeployCopyPlugins(const ZKDeployParameters& parameters);
