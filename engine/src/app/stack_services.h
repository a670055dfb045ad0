// The least of the engine that holds stacks, for the programs that drive it with no user interface of their own:
// the tests, the benchmarks and the fuzzers start this in place of the whole engine.
#pragma once

// The system services, the names, the language, the fonts, the deletion pool, the stack lists, the dispatch root and
// a display connection that shows nothing. False, with nothing started, when the system services cannot be had.
bool ZKStackServicesStart();

// Takes down what ZKStackServicesStart brought up, the stacks that are still open with it.
void ZKStackServicesStop();
