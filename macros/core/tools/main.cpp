// The `fastmoor-expand` executable of the CMake build, which reads the
// version from the cargo manifests (CMakeLists.txt).
#include "tools/fastmoor_expand.h"

int main(int argc, char** argv) { return fastmoor_expand_tool_main(argc, argv, FASTMOOR_EXPAND_VERSION); }
