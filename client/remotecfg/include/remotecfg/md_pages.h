#pragma once
// The video pages of the remote configuration dialog (video capture, video encode, media information):
// registers the factory of each page built in this client with
// RemoteConfigSetting::setPageFactory under its page id.
void registerVideoConfigPages();
