/*
 * Reads a TOML package manifest into a PackagePlan, or just its [data] section into a DataPlan.
 * readManifest loads the file and passes its text to readManifestText, which parses it and runs
 * Reader over the root table. Reader fills the header fields and the numbered file slots,
 * reporting each bad value through ManifestContext and carrying on rather than stopping. checkPlan
 * applies the installer's requirements only when no errors were reported, and a second error check
 * decides whether the plan is returned. readDataManifest follows the same load-and-parse path but
 * reads only the [data] table and checks it with the data file's rules.
 */
#include "tools/saverpack/lib/manifest.h"

#include <fstream>
#include <sstream>

#include "tools/saverpack/lib/manifest_context.h"
#include "tools/saverpack/lib/plan_facts.h"

namespace {

// These are the top-level keys run accepts; any other key is reported as unknown at its own line.
const std::set<std::string> kRootKeys = {
    "name", "mode", "flash-player", "display-panel", "picture", "movie", "license", "show-license", "readme",
    "has-readme", "flash-installer", "carries-flash-installer", "module", "saver-file", "support-files", "data",
    "compression", "dictionary", "level", "stub", "compressor"};
// These are the keys allowed in a slot's table form; 'path' is required, and the others override
// the slot's defaults.
const std::set<std::string> kFileKeys = {"path", "name", "kind", "compression", "dictionary", "level"};

// Holds the context, the parsed root table and the plan being filled during one call to run.
// defaults starts empty and is set by run from the root compression keys before any slot is read,
// so every slot inherits them.
struct Reader {
  ManifestContext& ctx;
  const toml::table& root;
  PackagePlan& plan;
  Compression defaults;

  // A slot's file: "path" or { path = "...", name = "...", kind = N, compression... }.
  std::optional<SlotSource> file(const toml::node& node, const std::string& key, int slot) {
    SlotSource s;
    // Each slot starts from its default kind and the manifest-wide compression; the table form may
    // override either.
    s.kind = defaultKind(slot);
    s.compression = defaults;
    s.where = ctx.where(node, key);
    std::string relative;
    if (const auto* str = node.as_string()) {
      relative = str->get();
    } else if (const auto* t = node.as_table()) {
      ctx.rejectUnknownKeys(*t, kFileKeys, key + ".");
      const auto p = ctx.string(*t, "path", key + ".path");
      if (!p) {
        ctx.error(node, key, "needs a path");
        return std::nullopt;
      }
      relative = *p;
      if (const auto n = ctx.string(*t, "name", key + ".name")) s.name = *n;
      // Any 32-bit value is accepted for kind, so the narrowing cast is exact once the range check
      // has passed.
      if (const auto k = ctx.integer(*t, "kind", key + ".kind", INT32_MIN, INT32_MAX)) s.kind = static_cast<std::int32_t>(*k);
      s.compression = ctx.compression(*t, key + ".", defaults);
    } else {
      ctx.error(node, key, "must be a path or a table with a path");
      return std::nullopt;
    }
    // inputFile resolves the path against the manifest folder and then the search folders, and it
    // reports a missing or oversized file itself.
    const auto path = ctx.inputFile(node, key, relative);
    if (!path) return std::nullopt;
    s.path = *path;
    // Without an explicit name, the stored name is the file's own name: path 'art/logo.bmp' stores
    // 'logo.bmp'.
    if (s.name.empty()) s.name = path->filename().string();
    // The limit counts std::string bytes, so a name in multibyte UTF-8 uses more than one unit per
    // character.
    if (s.name.size() > kEntryNameSize) {
      ctx.error(node, key, "the stored name is " + std::to_string(s.name.size()) + " characters; at most 255 fit");
      return std::nullopt;
    }
    return s;
  }

  void slotKey(const std::string& key, int slot) {
    // An absent key leaves the slot untouched; a present but faulty key stores an empty value,
    // because file returns nothing after reporting.
    if (const toml::node* n = root.get(key)) plan.slots[static_cast<std::size_t>(slot)] = file(*n, key, slot);
  }

  // A flag that follows its file unless given; given, it must agree.
  std::uint8_t flagFor(const std::string& flagKey, const std::string& fileKey, int slot, std::string& where) {
    const bool hasFile = root.get(fileKey) != nullptr;
    const auto flag = ctx.boolean(root, flagKey, flagKey);
    where = ctx.whereFile() + ": " + fileKey;
    if (const toml::node* f = root.get(fileKey)) where = ctx.where(*f, fileKey);
    // When no flag is given the slot decides, so a file key that failed to read leaves the slot
    // empty and gives 0.
    if (!flag) return plan.slots[static_cast<std::size_t>(slot)] ? 1 : 0;
    const std::string flagWhere = ctx.where(*root.get(flagKey), flagKey);
    // A disagreement is reported, but the given flag still becomes the value: show-license = true
    // with no license key reports an error and returns 1.
    if (*flag && !hasFile) ctx.out().error(flagWhere, "is true but no " + fileKey + " file is given");
    if (!*flag && hasFile)
      ctx.out().error(flagWhere, "is false but a " + fileKey + " file is given; the installer would never use it");
    where = flagWhere;
    return *flag ? 1 : 0;
  }

  // The name is required. Its line is recorded for later messages before its type is checked, and
  // it is stored only if it is a string of at most kSaverNameSize bytes.
  void name() {
    const toml::node* n = root.get("name");
    if (!n) {
      ctx.out().error(ctx.whereFile() + ": name", "the saver's name is missing");
      return;
    }
    plan.headerWhere.name = ctx.where(*n, "name");
    const auto s = ctx.string(root, "name", "name");
    if (!s) return;
    if (s->size() > kSaverNameSize) {
      ctx.error(*n, "name", "the saver's name is " + std::to_string(s->size()) + " characters; at most 64 fit");
      return;
    }
    setSaverName(plan.header, *s);
  }

  // Accepts one of four words or any integer from 0 to 255; when the key is absent, the error
  // names the file itself as the place.
  void mode() {
    const toml::node* n = root.get("mode");
    plan.headerWhere.mode = n ? ctx.where(*n, "mode") : ctx.whereFile() + ": mode";
    if (!n) {
      ctx.out().error(plan.headerWhere.mode, "the mode is missing (bitmap, movie, quiet, jpeg or a number)");
      return;
    }
    if (const auto* s = n->as_string()) {
      static const std::pair<const char*, std::uint8_t> words[] = {
          {"bitmap", InstallMode::Bitmap}, {"movie", InstallMode::Movie}, {"quiet", InstallMode::Quiet},
          {"jpeg", InstallMode::Jpeg}};
      // The match is exact and case-sensitive, so 'Bitmap' is rejected.
      for (const auto& [word, value] : words)
        if (s->get() == word) {
          plan.header.installMode = value;
          return;
        }
      ctx.error(*n, "mode", "'" + s->get() + "' is not bitmap, movie, quiet, jpeg or a number");
      return;
    }
    // Reached for non-string values; integer reports a wrong type or a value outside 0 to 255.
    if (const auto v = ctx.integer(root, "mode", "mode", 0, 255)) plan.header.installMode = static_cast<std::uint8_t>(*v);
  }

  void flashPlayer() {
    const toml::node* n = root.get("flash-player");
    plan.headerWhere.flashVersion = n ? ctx.where(*n, "flash-player") : ctx.whereFile() + ": flash-player";
    if (!n) return;  // 0: version 7 r19
    if (const auto* s = n->as_string()) {
      if (s->get() == "7 r19") plan.header.flashVersionIndex = 0;
      else if (s->get() == "8 r22") plan.header.flashVersionIndex = 1;
      else ctx.error(*n, "flash-player", "'" + s->get() + "' is not \"7 r19\" or \"8 r22\"");
      return;
    }
    if (const auto v = ctx.integer(root, "flash-player", "flash-player", 0, 255))
      plan.header.flashVersionIndex = static_cast<std::uint8_t>(*v);
  }

  void pictureOrMovie() {
    const toml::node* picture = root.get("picture");
    const toml::node* movie = root.get("movie");
    // Both keys fill the Picture slot; when both are given, the error is reported on movie and
    // only picture is read.
    if (picture && movie) ctx.error(*movie, "movie", "give either picture or movie (both are slot 3)");
    if (picture) slotKey("picture", Slot::Picture);
    else if (movie) slotKey("movie", Slot::Picture);
  }

  void supportFiles() {
    const toml::node* n = root.get("support-files");
    if (!n) return;
    const auto* arr = n->as_array();
    // Anything other than a two-element array is rejected as a whole, and neither support slot is
    // filled.
    if (!arr || arr->size() != 2) {
      ctx.error(*n, "support-files", "must list exactly two files (slots 9 and 10)");
      return;
    }
    // Each element is read like a slot key, so it may be a path string or a table; the label
    // carries its index.
    plan.slots[Slot::Support1] = file(*arr->get(0), "support-files[0]", Slot::Support1);
    plan.slots[Slot::Support2] = file(*arr->get(1), "support-files[1]", Slot::Support2);
  }

  void data() {
    const toml::node* n = root.get("data");
    if (!n) return;
    const auto* t = n->as_table();
    // A table without 'path' describes a data file to build. A string, or a table with 'path',
    // names an existing file and is read through slotKey.
    if (t && !t->contains("path")) {
      plan.data = readDataSection(ctx, *t, defaults);
      SlotSource s;
      s.kind = defaultKind(Slot::DataFile);
      s.compression = defaults;
      s.where = ctx.where(*n, "data");
      // The built file's default name comes from the saver's name, so name() must run before
      // data(); a saver named Aquarium gives 'Aquarium.ssd'.
      s.name = saverNameOf(plan.header) + ".ssd";
      if (const auto name = ctx.string(*t, "name", "data.name")) s.name = *name;
      plan.slots[Slot::DataFile] = s;
      // The data plan shares the slot's location so that its messages point at the [data] line.
      if (plan.data) plan.data->where = s.where;
      return;
    }
    slotKey("data", Slot::DataFile);
  }

  void tools() {
    // Both tools are optional. Each location is recorded as soon as the value is a string, but the
    // path is recorded only when inputFile finds the file.
    if (const auto s = ctx.string(root, "stub", "stub")) {
      plan.stubWhere = ctx.where(*root.get("stub"), "stub");
      if (const auto p = ctx.inputFile(*root.get("stub"), "stub", *s)) plan.stub = *p;
    }
    if (const auto s = ctx.string(root, "compressor", "compressor")) {
      plan.compressorWhere = ctx.where(*root.get("compressor"), "compressor");
      if (const auto p = ctx.inputFile(*root.get("compressor"), "compressor", *s)) plan.compressor = *p;
    }
  }

  void run() {
    ctx.rejectUnknownKeys(root, kRootKeys, "");
    // This must come before every slot read, because file and data copy defaults.
    defaults = ctx.compression(root, "", Compression{});
    name();
    mode();
    flashPlayer();
    if (const auto b = ctx.boolean(root, "display-panel", "display-panel")) plan.header.offerDisplayPanel = *b ? 1 : 0;
    pictureOrMovie();
    slotKey("license", Slot::License);
    slotKey("readme", Slot::ReadMe);
    slotKey("flash-installer", Slot::FlashInstaller);
    slotKey("module", Slot::Module);
    slotKey("saver-file", Slot::SaverMovie);
    supportFiles();
    data();
    tools();
    // The flags come last because, when they are not given, they depend on which slots were filled
    // above.
    plan.header.showLicense = flagFor("show-license", "license", Slot::License, plan.headerWhere.license);
    plan.header.hasReadMe = flagFor("has-readme", "readme", Slot::ReadMe, plan.headerWhere.readme);
    plan.header.carriesFlashInstaller =
        flagFor("carries-flash-installer", "flash-installer", Slot::FlashInstaller, plan.headerWhere.flashInstaller);
  }
};

}  // namespace

namespace {

std::optional<std::string> manifestText(const std::filesystem::path& manifest, Diagnostics& out) {
  // The file is read in binary so the parser sees its bytes unchanged, line endings included.
  std::ifstream in(manifest, std::ios::binary);
  if (!in) {
    out.error(manifest.string(), "cannot open the manifest");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<toml::table> parseManifest(std::string_view text, const std::string& displayName, Diagnostics& out) {
  try {
    return toml::parse(text, displayName);
  } catch (const toml::parse_error& e) {
    // Only the first parse error is reported, tagged with its line; nothing else in the manifest
    // is checked.
    out.error(displayName + ":" + std::to_string(e.source().begin.line), std::string(e.description()));
    return std::nullopt;
  }
}

}  // namespace

std::optional<PackagePlan> readManifestText(std::string_view text, const std::filesystem::path& baseDir,
                                            const std::string& displayName, Diagnostics& out,
                                            const SearchFolders& search) {
  const auto root = parseManifest(text, displayName, out);
  if (!root) return std::nullopt;
  ManifestContext ctx(baseDir, displayName, out, search);
  PackagePlan plan;
  // Reader reports errors without stopping, so every faulty key is reported in one run before the
  // plan is dropped.
  Reader{ctx, *root, plan, {}}.run();
  if (out.hasErrors()) return std::nullopt;
  // The installer's checks run only on a plan with no reported errors, so they never see slots
  // left empty by keys that failed.
  checkPlan(plan, displayName, out);
  if (out.hasErrors()) return std::nullopt;
  return plan;
}

std::optional<PackagePlan> readManifest(const std::filesystem::path& manifest, Diagnostics& out,
                                        const SearchFolders& search) {
  const auto text = manifestText(manifest, out);
  if (!text) return std::nullopt;
  // Relative paths are resolved from the manifest's own folder, and the manifest path names it in
  // messages.
  return readManifestText(*text, manifest.parent_path(), manifest.string(), out, search);
}

std::optional<DataPlan> readDataManifest(const std::filesystem::path& manifest, Diagnostics& out) {
  const auto text = manifestText(manifest, out);
  if (!text) return std::nullopt;
  const std::string displayName = manifest.string();
  const auto root = parseManifest(*text, displayName, out);
  if (!root) return std::nullopt;
  const auto* data = root->get_as<toml::table>("data");
  // A [data] table holding 'path' names an existing file rather than one to build, so it is
  // refused just like a missing section.
  if (!data || data->contains("path")) {
    out.error(displayName + ": data", "the manifest has no [data] section to build");
    return std::nullopt;
  }
  // No search folders are passed here, so relative [data] paths resolve only against the manifest
  // folder.
  ManifestContext ctx(manifest.parent_path(), displayName, out);
  // The root-level compression keys still form the base for the data section.
  Compression base = ctx.compression(*root, "", Compression{});
  auto plan = readDataSection(ctx, *data, base);
  if (!plan || out.hasErrors()) return std::nullopt;
  plan->where = ctx.where(*data, "data");
  checkDataFileRules(factsOfDataPlan(*plan), out);
  if (out.hasErrors()) return std::nullopt;
  return plan;
}
