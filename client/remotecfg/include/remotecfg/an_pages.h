#pragma once
// The analysis pages of the remote configuration dialog (humanoid, IoT humanoid, region and line crossing, vehicle, high-altitude parabola, face, licence plate):
// registers the factory of each page built in this client with
// RemoteConfigSetting::setPageFactory under its page id.
void registerAnalysisConfigPages();
