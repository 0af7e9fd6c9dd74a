#pragma once
// The two ways a user's file comes to stand at a name of the program's: a
// symbolic link to it, or a second name of it (a hard link). make is called
// as symlink(2) and link(2) are: the user's file, then the name.
#include <unistd.h>

namespace testenv {

struct LinkKind {
  const char* what;
  int (*make)(const char* target, const char* name);
};
inline constexpr LinkKind kLinkKinds[] = {{"a symbolic link", &::symlink}, {"a hard link", &::link}};

}  // namespace testenv
