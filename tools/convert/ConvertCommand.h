// tools/convert/ConvertCommand.h: the convert command: a picture to a bitmap resource, or the sample
// disc's fonts into a folder.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/gx/GX.h"

namespace convert {

// The texture format a word names: I4 I8 IA4 IA8 RGB565 RGB5A3 RGBA8 C4 C8 C14X2 CMPR in any case,
// or its number (decimal or 0x hex). False for anything else.
bool ParseTextureFormat(const std::string& word, GXTexFmt* format);

// Runs convert with its arguments (without the program name): 0 on success; 1 with one line on err on
// bad usage or bad input (an unknown format, a picture that cannot be read or stored), and then
// nothing is written.
int RunConvert(const std::vector<std::string>& args, std::ostream& err);

}  // namespace convert
