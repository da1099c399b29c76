// tools/convert/main.cpp: the converters on the command line.
#include <iostream>

#include "tools/convert/ConvertCommand.h"

int main(int argc, char** argv) {
    return convert::RunConvert(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
