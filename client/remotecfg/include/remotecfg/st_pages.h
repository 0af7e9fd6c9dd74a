#pragma once
// The remaining media pages (time and title, privacy mask, fill light, picture capture, audio) and the storage and recording pages of the remote configuration dialog:
// registers the factory of each page built in this client with
// RemoteConfigSetting::setPageFactory under its page id.
void registerMediaStorageConfigPages();
