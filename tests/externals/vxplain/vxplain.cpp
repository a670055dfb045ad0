// A library that is no external: it exports neither interface.
extern "C" __attribute__((visibility("default"))) int vxplainAnswer()
{
    return 42;
}
