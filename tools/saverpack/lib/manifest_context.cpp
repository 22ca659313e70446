/*
 * Implements ManifestContext's typed look-ups. Each one reads one key of a TOML table and returns
 * nothing when the key is absent. A wrong type or out-of-range value is reported through error
 * with the key's manifest line, and also returns nothing. Callers therefore tell an absent key
 * from a bad one only by whether an error was reported. inputFile and compression build on these,
 * resolving file paths and layering compression keys over a base.
 */
#include "tools/saverpack/lib/manifest_context.h"

std::string ManifestContext::where(const toml::node& node, const std::string& key) const {
  const auto& src = node.source();
  // A begin line of 0 means the node has no source position, so the line is left out: 'm.toml:
  // name' rather than 'm.toml:0: name'.
  if (src.begin.line == 0) return displayName_ + ": " + key;
  return displayName_ + ":" + std::to_string(src.begin.line) + ": " + key;
}

void ManifestContext::rejectUnknownKeys(const toml::table& table, const std::set<std::string>& known,
                                        const std::string& prefix) {
  // Every unknown key is reported, each one at its own value's line.
  for (auto&& [k, v] : table) {
    const std::string key(k.str());
    if (!known.count(key)) error(v, prefix + key, "unknown key");
  }
}

std::optional<std::string> ManifestContext::string(const toml::table& t, const std::string& key,
                                                   const std::string& label) {
  const toml::node* n = t.get(key);
  if (!n) return std::nullopt;
  if (const auto* s = n->as_string()) return s->get();
  error(*n, label, "must be a string");
  return std::nullopt;
}

std::optional<bool> ManifestContext::boolean(const toml::table& t, const std::string& key, const std::string& label) {
  const toml::node* n = t.get(key);
  if (!n) return std::nullopt;
  if (const auto* b = n->as_boolean()) return b->get();
  error(*n, label, "must be true or false");
  return std::nullopt;
}

std::optional<long long> ManifestContext::integer(const toml::table& t, const std::string& key,
                                                  const std::string& label, long long lo, long long hi) {
  const toml::node* n = t.get(key);
  if (!n) return std::nullopt;
  const auto* i = n->as_integer();
  if (!i) {
    error(*n, label, "must be a whole number");
    return std::nullopt;
  }
  const long long v = i->get();
  // The bounds are inclusive, so 256 checked against 0 to 255 reports '256 is outside 0 to 255'.
  if (v < lo || v > hi) {
    error(*n, label, std::to_string(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return std::nullopt;
  }
  return v;
}

std::optional<std::filesystem::path> ManifestContext::inputFile(const toml::node& node, const std::string& label,
                                                                const std::string& relative) {
  if (relative.empty()) {
    error(node, label, "the path is empty");
    return std::nullopt;
  }
  std::filesystem::path p = resolve(relative);
  std::error_code ec;
  // The search folders are tried only for relative names not found beside the manifest, in the
  // given order; the first regular file found wins.
  if (!std::filesystem::is_regular_file(p, ec) && std::filesystem::path(relative).is_relative()) {
    for (const std::filesystem::path& folder : search_) {
      if (std::filesystem::is_regular_file(folder / relative, ec)) {
        p = folder / relative;
        break;
      }
    }
  }
  if (!std::filesystem::is_regular_file(p, ec)) {
    std::string where;
    // The message lists every search folder, separated by commas.
    for (const std::filesystem::path& folder : search_) where += (where.empty() ? "" : ", ") + folder.string();
    error(node, label, "no such file: " + p.string() + (where.empty() ? "" : " (nor in " + where + ")"));
    return std::nullopt;
  }
  // The limit is INT32_MAX bytes, so a file of exactly 2^31 bytes is already refused.
  if (std::filesystem::file_size(p, ec) > static_cast<std::uintmax_t>(INT32_MAX)) {
    error(node, label, p.string() + " is over 2 GB; package offsets are 32-bit");
    return std::nullopt;
  }
  return p;
}

Compression ManifestContext::compression(const toml::table& t, const std::string& prefix, Compression base) {
  // Each key overrides only its own field of base, so an absent key keeps the inherited value; a
  // bad value is reported and also keeps it.
  if (const auto word = string(t, "compression", prefix + "compression")) {
    if (const auto m = parseMethod(*word)) base.method = *m;
    else error(*t.get("compression"), prefix + "compression", "'" + *word + "' is not auto, stored, binary or ascii");
  }
  // The 0 to 1<<20 range only screens the integer; isDictionarySize then decides which sizes are
  // accepted.
  if (const auto size = integer(t, "dictionary", prefix + "dictionary", 0, 1 << 20)) {
    if (isDictionarySize(*size)) base.dictionarySize = static_cast<unsigned>(*size);
    else error(*t.get("dictionary"), prefix + "dictionary", "must be 1024, 2048 or 4096");
  }
  if (const auto word = string(t, "level", prefix + "level")) {
    if (const auto l = parseLevel(*word)) base.level = *l;
    else error(*t.get("level"), prefix + "level", "'" + *word + "' is not default or best");
  }
  return base;
}
