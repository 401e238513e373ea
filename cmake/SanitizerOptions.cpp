// Linked into every test program of a sanitizer build.
//
// LeakSanitizer walks the dynamic TLS blocks of every thread at exit; with
// the libraries the print path loads at run time it finds a block whose
// bounds it cannot read and its tracer crashes. Leak checking itself stays
// on.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// On a real display Qt's platform plugin opens a D-Bus connection whose
// buffer the D-Bus library keeps until the process ends; that is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
