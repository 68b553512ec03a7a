/*
 * Hands the process arguments to RunCommandLine and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/Player.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return Tovasi::App::RunCommandLine(args, std::cout, std::cerr);
}
