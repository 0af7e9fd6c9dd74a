#pragma once
// Makes the batch dialog known to the device management page (its "Batch
// Upgrades" button, and the device events and answers it hands on). Called
// once at start-up, before the pages are built; does nothing in a build
// without the device management page.
void installBatchMaintenance();
