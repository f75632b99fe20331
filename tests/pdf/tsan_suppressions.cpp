// The text libraries under Pango synchronise through locks and atomics that
// ThreadSanitizer does not see (they are not built with it), so it reports
// the C library calls they make from several threads as races. Those calls
// are ignored; every access made by our own code is still checked.
#ifndef _WIN32
#include <cstdlib>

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

#if defined(__SANITIZE_THREAD__)
namespace {
// GLib hands memory one thread freed to another through caches of its own;
// with plain malloc the sanitizer sees each block freed and made again
// instead of one thread's writes meeting another's reads.
[[maybe_unused]] const bool SliceUsesMalloc = [] { return setenv("G_SLICE", "always-malloc", 1) == 0; }();
}  // namespace
#endif
#endif
