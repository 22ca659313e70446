/*
 * Reads and writes the main movie's name, the zero-terminated field at the start of the settings
 * record.
 */
#include "examples/saver/sample_settings.h"

#include <cstring>

#include "package/name_rules.h"

std::string mainMovieNameOf(const SaverSettings& settings) {
  const auto* field = reinterpret_cast<const char*>(settings.bytes + kMainMovieNameOffset);
  const void* end = std::memchr(field, 0, kMainMovieNameSize);
  if (end == nullptr) return {};
  std::string name(field, static_cast<const char*>(end));
  return relativeNameFault(name) == NameFault::None ? name : std::string();
}

bool setMainMovieName(SaverSettings& settings, const std::string& name) {
  // The name needs one byte more for its zero; the field is cleared first so no tail of a longer
  // earlier name stays.
  if (name.size() >= kMainMovieNameSize) return false;
  std::memset(settings.bytes + kMainMovieNameOffset, 0, kMainMovieNameSize);
  std::memcpy(settings.bytes + kMainMovieNameOffset, name.data(), name.size());
  return true;
}
