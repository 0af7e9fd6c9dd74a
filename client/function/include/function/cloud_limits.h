// What the cloud's account lists can make the client hold.
#pragma once

// Pages of the device list asked in one fetch (100 records a page asked):
// a list still short of its total past them is a partial one.
constexpr int kMaxCloudListPages = 1000;

// Groups of one group-list answer. The device tree makes an item of each;
// a longer list is refused whole (the groups shown stay), never cut: a cut
// list would drop the groups past the cut as gone.
constexpr int kMaxCloudGroups = 1000;
