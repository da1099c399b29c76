// tools/rez/RezCommand.h: the rez command: pack a manifest, list an archive, extract one resource.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "tools/rez/ArchiveWriter.h"

namespace rez {

// Runs rez with its arguments (without the program name): 0 on success; 1 with one line on err on
// bad usage or bad input (a missing file, a damaged archive, an unknown id, a bad manifest line).
int RunRez(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Reads a manifest into a writer; file names are relative to the manifest's folder. Throws
// std::runtime_error naming the manifest line at fault.
ArchiveWriter ReadManifest(const std::string& path);

}  // namespace rez
