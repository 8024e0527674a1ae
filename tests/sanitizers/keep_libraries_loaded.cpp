// Linked into every program of the sanitizer build, and only there.
//
// LeakSanitizer checks at exit and names the library behind each allocation from the libraries
// loaded at that moment. SDL loads the GL driver (libEGL, Mesa's swrast_dri.so) when a renderer
// opens and unloads it when the video subsystem stops, so whatever the driver never freed is
// reported from "<unknown module>": no suppression can name it, and pointers held in the
// driver's own globals no longer count. With dlclose doing nothing every library stays mapped
// to the end, as it would in a process that keeps one renderer, and the driver's memory is
// judged like any other library's.
extern "C" int dlclose(void*)
{
    return 0;
}
