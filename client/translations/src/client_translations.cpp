/*
 * Registers the catalogue resource through std::call_once, so concurrent callers wait until it is
 * done.
 */
#include "translations/client_translations.h"

#include <QtGlobal>

#include <mutex>

// Kept at global scope: Q_INIT_RESOURCE does not work inside a namespace.
static void registerCatalogues() { Q_INIT_RESOURCE(kalmora_translations); }

void initClientTranslations() {
  static std::once_flag once;
  std::call_once(once, registerCatalogues);
}
