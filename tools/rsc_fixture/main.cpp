// rsc_fixture OUT: writes the tests' synthetic resource file (seed 7, art in
// short runs), for the browser edition's test of a player's own TORVEN.RSC.
#include <cstdio>
#include <string>
#include <vector>

#include "rsc_fixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: rsc_fixture OUT\n", stderr);
        return 2;
    }
    rsc_art art;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!make_fixture(7, &art, &bytes, &why, 4)) {
        std::fprintf(stderr, "rsc_fixture: %s\n", why.c_str());
        return 1;
    }
    if (!write_bytes(argv[1], bytes)) {
        std::fprintf(stderr, "rsc_fixture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
