/*
 * Serves texts from the compiled-in table, empty for unknown ids.
 */
#include "core/catalogue.h"

std::string catalogueText(Text id) {
  const char* text = builtinCatalogueText(static_cast<std::uint16_t>(id));
  return text ? text : "";
}
