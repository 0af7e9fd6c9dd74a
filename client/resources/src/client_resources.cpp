/*
 * Registers the compiled-in resources once, in the initialiser of a static local.
 */
#include "resources/client_resources.h"

#include <QtCore/QtGlobal>

static void registerSkinResources() { Q_INIT_RESOURCE(client_resources); }

void initClientResources() {
  static const bool done = (registerSkinResources(), true);
  (void)done;
}
