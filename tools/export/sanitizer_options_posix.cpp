// The sanitizer runtime's defaults for wendle-export's sanitized build
// (environment variables still override them).
//
// LeakSanitizer's check at exit scans, besides each thread's stack and
// static TLS, the dynamic TLS blocks it recorded on each thread's first
// __tls_get_addr for a module loaded with dlopen: the PDF module (which has
// thread-local data) and the libraries it brings. With this toolchain's
// runtime (GCC 12) and C library (glibc 2.36), the record of the main
// thread's block for the PDF module is now and then garbage (a range of
// 0x41a to 0x200000151c where a 32-byte heap block was recorded in every
// other run), and the scan of it crashes the check: "Tracer caught signal
// 11", "LeakSanitizer has encountered a fatal error", exit 1, about one PDF
// export in 300 under load. Without the recording those blocks are not
// scanned on their own; they are heap blocks that the dynamic linker
// allocated and still references, so they and what they point to stay
// reachable, and no leak is reported that was not reported before.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
