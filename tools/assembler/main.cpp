// vexel-assemble: writes a module file from the text form of a module.
//
//     vexel-assemble clicks.vxa clicks.vxm
#include "tools/assembler/text_module.h"

#include "foundation/data.h"
#include "foundation/system/system.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Reads the whole source into memory, has ZKTextModuleAssemble turn it into a module image, and
// writes that image to the second path. It returns 2 for a wrong argument count and 1 for later
// failures. The output is opened only after assembly has succeeded, so a faulty source leaves an
// existing module file as it was.
int main(int count, char** arguments)
{
    if (count != 3) {
        std::fprintf(stderr, "usage: vexel-assemble SOURCE.vxa MODULE.vxm\n");
        return 2;
    }
    // Binary mode leaves line ends as they are; the assembler itself accepts a line feed, a return
    // or both.
    std::ifstream input(arguments[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "vexel-assemble: can't read %s\n", arguments[1]);
        return 1;
    }
    std::ostringstream text;
    text << input.rdbuf();
    if (!ZKInitialize() || !ZKSInitialize())
        return 1;
    ZKDataRef image = nullptr;
    // The source path is passed along because it opens each error message and goes into the
    // positions recorded for instructions.
    ZKTextModuleResult result = ZKTextModuleAssemble(arguments[1], text.str(), image);
    if (!result.succeeded) {
        std::fprintf(stderr, "%s\n", result.message.c_str());
        return 1;
    }
    FILE* file = std::fopen(arguments[2], "wb");
    const bool written =
        file && std::fwrite(ZKDataGetBytePtr(image), 1, ZKDataGetLength(image), file) == ZKDataGetLength(image);
    if (file)
        std::fclose(file);
    // The image is released only now because the write above reads its bytes and its length.
    ZKValueRelease(image);
    if (!written)
        std::fprintf(stderr, "vexel-assemble: can't write %s\n", arguments[2]);
    return written ? 0 : 1;
}
