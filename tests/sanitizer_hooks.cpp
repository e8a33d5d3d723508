// Reports inside system libraries that are not built for ThreadSanitizer (PulseAudio, reached
// when OpenAL opens the default device, and Mesa's software GL driver with its worker threads)
// are about their own locking, which the tool cannot see.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
  return "race:libpulsecommon\n"
         "race:libpulse.so\n"
         "race:swrast_dri.so\n"
         "race:libgallium\n";
}
#endif
