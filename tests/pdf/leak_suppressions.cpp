// fontconfig 2.14 loses a few bytes while it parses its configuration, once
// per process; LeakSanitizer is told to ignore that and nothing else.
#ifndef _WIN32
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
