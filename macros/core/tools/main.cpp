// The `fastmoor-expand` executable of the CMake build.
#include "tools/fastmoor_expand.h"

int main(int argc, char** argv) { return fastmoor_expand_tool_main(argc, argv); }
