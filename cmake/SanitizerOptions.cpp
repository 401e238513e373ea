// Linked into every test program of a sanitizer build and every fuzz target.
//
// LeakSanitizer walks the dynamic TLS blocks of every thread at exit; with
// the libraries the print path loads at run time it finds a block whose
// bounds it cannot read and its tracer crashes. Leak checking itself stays
// on.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Caches that system libraries keep until the process ends are not ours: the
// D-Bus connection buffer of Qt's platform plugin on a real display, and
// fontconfig's, which a test child leaving through exit() still holds.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}
