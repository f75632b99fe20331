// The text libraries under Pango synchronise through locks and atomics that
// ThreadSanitizer does not see (they are not built with it), so it reports
// the C library calls they make from several threads as races. Those calls
// are ignored; every access made by our own code is still checked.
#ifndef _WIN32
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so\n"
           "called_from_lib:libgobject-2.0.so\n"
           "called_from_lib:libfontconfig.so\n"
           "called_from_lib:libfreetype.so\n"
           "called_from_lib:libharfbuzz.so\n"
           "called_from_lib:libpango-1.0.so\n"
           "called_from_lib:libpangoft2-1.0.so\n"
           "called_from_lib:libpangocairo-1.0.so\n"
           "called_from_lib:libcairo.so\n";
}
#endif
