#pragma once
// The network pages of the remote configuration dialog (Ethernet, media stream, GB28181, network status, cloud host, audio board):
// registers the factory of each page built in this client with
// RemoteConfigSetting::setPageFactory under its page id.
void registerNetworkConfigPages();
