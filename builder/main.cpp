#include <string>
#include <vector>

#include "builder/Ironloom.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return ironloom::RunIronloom(args, ironloom::Console{});
}
