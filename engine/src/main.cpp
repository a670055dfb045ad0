// The program: the engine in the mode its command line chooses.
#include "program_main.h"

int main(int argumentCount, char** arguments, char** environment)
{
    return ZKProgramMain(argumentCount, arguments, environment);
}
