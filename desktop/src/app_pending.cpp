// The call the shell makes into the self-test, kept to what the program needs until that module
// replaces it.
#include <cstdio>

#include "app.h"

namespace zemrak {

int run_selftest() {
    std::fputs("zemrak: this build has no self-test\n", stderr);
    return 1;
}

}  // namespace zemrak
