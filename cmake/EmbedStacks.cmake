# Run as a script. Writes OUTPUT, a source file that defines ZKBuiltInStacks over the .kiv files of FOLDER.

file(GLOB stacks ${FOLDER}/*.kiv)
foreach(stack ${stacks})
    get_filename_component(name ${stack} NAME_WE)
    file(READ ${stack} bytes HEX)
    string(REGEX REPLACE "(..)" "\\\\x\\1" bytes "${bytes}")
    string(APPEND rows "        {\"${name}\", \"${bytes}\"},\n")
endforeach()

file(WRITE ${OUTPUT} "#include \"ide/built_in_stacks.h\"

std::span<const ZKBuiltInStack> ZKBuiltInStacks()
{
    static constexpr ZKBuiltInStack stacks[] = {
${rows}    };
    return stacks;
}
")
