// What a WebAssembly program under node takes from its host before main: the file
// mode mask. emscripten's C library starts with 0777, which gives every file the
// program creates no permission bits at all (a HEX file nobody may read).
#include <emscripten.h>
#include <sys/stat.h>

namespace {

[[gnu::constructor]] void TakeHostUmask() {
    // The JavaScript inside is kept as written ("===" would become "== ="); 18 is 022.
    // clang-format off
    const int mask = EM_ASM_INT({
        return typeof process == "object" && process.umask ? process.umask() : 18;
    });
    // clang-format on
    ::umask(static_cast<mode_t>(mask));
}

} // namespace
