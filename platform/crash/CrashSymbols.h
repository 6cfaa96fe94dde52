#pragma once

namespace platform::crash {

// Adds a "stack trace, demangled:" section to the finished report at `reportPath`: for each
// frame its function by its C++ name, its module and, where the module has debug information,
// its source file and line (libdw). Written through `scratchPath` and renamed over the report,
// so the report stays whole whatever happens. Not safe in a signal handler: the handler runs it
// in a forked child that it waits for only briefly (see SymbolizeInChild).
void WriteSymbolizedTrace(const char* reportPath, const char* scratchPath, void* const* frames, int count);

// From the signal handler, once the raw report is safe: forks (without atfork handlers or
// locks), symbolizes in the child and waits for it for at most about a second and a half (a
// child stuck on a lock the crash left held, or one too slow, is killed; the raw report stands,
// without the section). Not under ThreadSanitizer, whose runtime flags the child's every
// allocation as a call inside a signal handler.
void SymbolizeInChild(const char* reportPath, const char* scratchPath, void* const* frames, int count);

}  // namespace platform::crash
