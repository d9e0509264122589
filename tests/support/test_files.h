#pragma once

#include <filesystem>
#include <string>

#include "support/temporary_folder.h"

namespace stakblok {

// The line the program writes for the default options and record.
inline const std::string kDefaultLine =
    " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 \r\n";

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace stakblok
