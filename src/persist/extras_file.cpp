/*
 * Loads and saves the extras as text through the file store given, and lets the program carry on
 * when that fails.
 */
#include "persist/extras_file.h"

#include <cstdio>
#include <string>

#include "persist/extras_text.h"

namespace stakblok {

Extras LoadExtrasFile(FileStore& files, const std::filesystem::path& path) {
  std::string text;
  bool found = false;
  // A failed read and an absent file both give the default extras, without a message.
  if (files.ReadExistingFile(path, kLongestExtrasFile, text, found) || !found) {
    return {};
  }
  const ExtrasRead read = ReadExtras(text);
  // Problems are only reported; the extras that were read are still returned.
  for (const std::string& problem : read.problems) {
    std::fprintf(stderr, "stakblok: %s %s\n", path.string().c_str(), problem.c_str());
  }
  return read.extras;
}

bool SaveExtrasFile(FileStore& files, const std::filesystem::path& path, const Extras& extras) {
  const std::string text = FormatExtras(extras);
  // The stored text is ignored: the new text replaces it whole.
  if (const FileOutcome error =
          files.RewriteFile(path, kLongestExtrasFile, [&](const std::string&) { return text; })) {
    std::fprintf(stderr, "stakblok: cannot keep the extras: %s\n", error->detail.c_str());
    return false;
  }
  return true;
}

}  // namespace stakblok
