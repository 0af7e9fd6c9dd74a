#pragma once
// The alarm pages of the remote configuration dialog (motion alarm, alarm input):
// registers the factory of each page built in this client with
// RemoteConfigSetting::setPageFactory under its page id.
void registerAlarmConfigPages();
