// The Linux and Android writer: fills the ".payload" and ".project" sections of an ELF engine and moves what follows.
#pragma once

struct ZKDeployParameters;

// Linux engines are ELF32 or ELF64 executables; Android engines ARM ELF32 shared libraries. Failures are left in the
// deploy error code. A Linux build also puts the engine's plug-ins beside its output.
bool ZKDeployToLinux(const ZKDeployParameters& parameters);
bool ZKDeployToAndroid(const ZKDeployParameters& parameters);
