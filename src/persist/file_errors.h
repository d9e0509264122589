#pragma once

#include <string>

#include "platform/file_store.h"

namespace stakblok {

// The fatal messages of the settings-and-record file, in code page 437.
inline const std::string kAccessDenied = "Acc\x8As refus\x82";
inline const std::string kDiskFull = "Disque satur\x82";
inline const std::string kPastEndOfFile =
    "Entr\x82"
    "e hors des limites du fichier";
inline const std::string kDeviceError =
    "Erreur d'entr\x82"
    "e/sortie";

// The message for a failed file operation of the kind `fault`.
const std::string& FileFaultMessage(FileFault fault);

}  // namespace stakblok
