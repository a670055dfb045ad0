// What the program and the standalone engine share: bringing up the libraries, handing the command line to the
// platform and taking them down at the end.
#pragma once

int ZKProgramMain(int argumentCount, char** arguments, char** environment);
