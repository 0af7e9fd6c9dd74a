#pragma once
// The system pages of the remote configuration dialog (account, time, device
// language, log, maintenance, regular maintenance, device information):
// registers the factory of each page built in this client with
// RemoteConfigSetting::setPageFactory under its page id.
void registerSystemConfigPages();
