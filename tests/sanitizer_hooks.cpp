// Sanitizer settings of the test binary.
//
// ThreadSanitizer: OpenAL Soft, PulseAudio (reached when OpenAL opens the default device) and
// Mesa's software GL driver are not built for the tool, so it cannot see their own locking and reports their
// internal bookkeeping as races. "called_from_lib" makes the tool ignore only what those
// libraries do themselves (their calls to malloc, memcpy, pthread and the like); every access of
// our code stays checked, also when it runs on one of their threads (a callback) or touches
// memory they allocated. A "race:" rule would hide any report with one of their frames anywhere.
#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>

extern "C" const char* __tsan_default_suppressions() {
  // OpenAL's mixer thread and a device being closed copy its own buffers (seen under load).
  return "called_from_lib:libopenal.so\n"
         "called_from_lib:libpulsecommon\n"
         "called_from_lib:libpulse.so\n"
         "called_from_lib:swrast_dri.so\n";
}

namespace {
// The tool stops the process when a library it ignores is unloaded, and EGL unloads the driver
// when the last display closes: keep it loaded for the life of the process.
[[maybe_unused]] const void* const pinned_gl_driver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}  // namespace
#endif

// UBSan: stop at the first finding, with its stack, so a real one cannot scroll past unseen.
#if defined(GRANUL_UBSAN)
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
#endif
