#include <string>
#include <vector>

#include "builder/Ironloom.h"
#include "xdvdfs/Progress.h"

int main(int argc, char** argv) {
  xdvdfs::BufferIfTerminal(stdout);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return ironloom::RunIronloom(args, ironloom::Console{});
}
