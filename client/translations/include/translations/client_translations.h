#pragma once

// Registers the translation catalogues compiled into the program
// (":/translations/kalmora_zh.qm", "kalmora_turkey.qm", "kalmora_ru.qm").
// Safe to call any number of times.
void initClientTranslations();
