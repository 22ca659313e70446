// The manifest's [data] section: the data file built on the fly as slot 8.
#include <algorithm>

#include "package/data_file_format.h"
#include "tools/saverpack/lib/data_folder.h"
#include "tools/saverpack/lib/file_names.h"
#include "tools/saverpack/lib/manifest_context.h"

namespace {

// These are the keys of the [data] table; any other key is reported as unknown with a 'data.'
// prefix.
const std::set<std::string> kDataKeys = {"name", "settings", "main-movie-mode", "folder", "main", "files",
                                         "compression", "dictionary", "level"};
const std::set<std::string> kItemKeys = {"name", "path", "alias", "type", "compression", "dictionary", "level"};

// Reads one [[data.files]] entry, layering its compression keys over the section's base. The entry
// is either an alias, which has a name but no file, or a file found through inputFile and named
// after that file unless a name is given.
std::optional<DataItem> readItem(ManifestContext& ctx, const toml::table& t, const std::string& label,
                                 const Compression& base) {
  ctx.rejectUnknownKeys(t, kItemKeys, label + ".");
  DataItem item;
  item.where = ctx.where(t, label);
  item.compression = ctx.compression(t, label + ".", base);
  // A missing or non-boolean alias counts as false.
  item.alias = ctx.boolean(t, "alias", label + ".alias").value_or(false);
  if (const auto type = ctx.integer(t, "type", label + ".type", 0, 255)) {
    // An explicit type equal to kAliasEntryType is reported unless alias is set, but the type is
    // still stored.
    if (*type == kAliasEntryType && !item.alias) ctx.error(t, label + ".type", "type 3 marks an alias; say alias = true");
    item.type = static_cast<std::uint8_t>(*type);
  }
  const auto path = ctx.string(t, "path", label + ".path");
  // The name passes through windowsRelativeName before any check, so the emptiness test below sees
  // the converted form.
  if (const auto name = ctx.string(t, "name", label + ".name")) item.name = windowsRelativeName(*name);
  if (item.alias) {
    // An alias always gets the alias type, overriding any type given. Its errors are reported, but
    // the item is still returned.
    item.type = kAliasEntryType;
    if (path) ctx.error(t, label + ".path", "an alias has no file of its own");
    if (item.name.empty()) ctx.error(t, label, "an alias needs a name");
    return item;
  }
  if (!path) {
    ctx.error(t, label, "needs a path (or alias = true)");
    return std::nullopt;
  }
  const auto file = ctx.inputFile(t, label + ".path", *path);
  if (!file) return std::nullopt;
  item.path = *file;
  // Without a name, the entry takes the file's own name, unconverted.
  if (item.name.empty()) item.name = file->filename().string();
  return item;
}

// Adds each folder item whose name is not already listed, comparing in ASCII lower case. A listed
// entry therefore overrides a folder file of the same name: 'Logo.BMP' in [[data.files]] hides the
// folder file 'logo.bmp'.
void addFolder(ManifestContext& ctx, const toml::node& node, const std::filesystem::path& folder,
               const Compression& base, std::vector<DataItem>& items) {
  try {
    for (DataItem& item : dataItemsOfFolder(folder, base, ctx.where(node, "data.folder"))) {
      const bool listed = std::any_of(items.begin(), items.end(),
                                      [&](const DataItem& i) { return equalsIgnoringCase(i.name, item.name); });
      if (!listed) items.push_back(std::move(item));
    }
  } catch (const ToolError& e) {
    // A throw from dataItemsOfFolder happens before any folder item is added, so the listed items
    // stay and the failure becomes an ordinary manifest error.
    ctx.error(node, "data.folder", e.what());
  }
}

}  // namespace

std::optional<DataPlan> readDataSection(ManifestContext& ctx, const toml::table& data, const Compression& rootBase) {
  ctx.rejectUnknownKeys(data, kDataKeys, "data.");
  DataPlan plan;
  // Section-level compression keys sit over the root ones and under each item's own.
  const Compression base = ctx.compression(data, "data.", rootBase);
  if (const auto s = ctx.string(data, "settings", "data.settings")) {
    if (const auto p = ctx.inputFile(*data.get("settings"), "data.settings", *s)) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(*p, ec);
      // The settings file must be exactly kSaverSettingsSize bytes; a wrong size is reported, but
      // the path is still kept in the plan.
      if (size != kSaverSettingsSize)
        ctx.error(*data.get("settings"), "data.settings",
                  p->string() + " is " + std::to_string(size) + " bytes; the settings record is exactly " +
                      std::to_string(kSaverSettingsSize));
      plan.settings = *p;
    }
  }
  if (const auto m = ctx.integer(data, "main-movie-mode", "data.main-movie-mode", INT32_MIN, INT32_MAX))
    plan.mainMovieMode = static_cast<std::int32_t>(*m);

  if (const toml::node* files = data.get("files")) {
    const auto* arr = files->as_array();
    // A non-array is reported and the loop is skipped; each non-table element is reported, and the
    // remaining elements are still read.
    if (!arr) ctx.error(*files, "data.files", "must be an array of tables ([[data.files]])");
    for (std::size_t i = 0; arr && i < arr->size(); ++i) {
      const std::string label = "data.files[" + std::to_string(i) + "]";
      const auto* t = arr->get(i)->as_table();
      if (!t) {
        ctx.error(*arr->get(i), label, "must be a table");
        continue;
      }
      if (auto item = readItem(ctx, *t, label, base)) plan.items.push_back(std::move(*item));
    }
  }
  // The folder is added after the listed files so that the listed files take precedence on a name
  // clash.
  if (const auto folder = ctx.string(data, "folder", "data.folder"))
    addFolder(ctx, *data.get("folder"), ctx.resolve(*folder), base, plan.items);
  // main is resolved last so that it can pick an entry from either the listed files or the folder.
  if (const auto main = ctx.string(data, "main", "data.main"))
    if (!makeMainEntry(plan.items, *main))
      ctx.error(*data.get("main"), "data.main", "no entry is named " + quotedName(windowsRelativeName(*main)));
  // The plan is returned even after errors; the callers in this document decide by checking the
  // diagnostics.
  return plan;
}
