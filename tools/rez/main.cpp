// tools/rez/main.cpp: the archive tool's entry.
#include <iostream>

#include "tools/rez/RezCommand.h"

int main(int argc, char** argv) {
    return rez::RunRez(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
