// Where files are: the work directories, the installed tree, and the names that modules give files.
// Any thread. The environment is read at every call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kova::os {

// The elements of a ";" list, without the empty ones and without blanks around them.
std::vector<std::string> splitPathList(std::string_view list);

// The directories of KOVAWRK; none when it is not set.
std::vector<std::string> workDirectories();

// The first of them, or "." when there is none.
std::string workDirectory();

// The directory that holds bin/, lib/, programs/ and data/.
const std::string& installRoot();

// The host's name for a path. `\` and `/` both separate; a drive letter stands for the directory that
// kova.toml gives it, else for the work directory; and a component that exists only in another case takes
// that case.
std::string hostPath(std::string_view path);

// The host path of the file `name` in the first directory of the ";" list that holds it.
std::optional<std::string> searchPath(std::string_view directories, std::string_view name);

// The same along KOVAWRK.
std::optional<std::string> searchWorkDirectories(std::string_view name);

// The host path of a file that a definition names. A relative name is looked for along KOVAWRK, and belongs
// to the work directory when it is nowhere yet.
std::string definedPath(std::string_view name);

// The one absolute name of `path`, which need not exist: ".." and symbolic links are resolved where that can be done.
std::string resolvedPath(std::string_view path);

// Whether `path`, which need not exist, lies below `directory` once ".." and symbolic links are resolved.
bool liesWithin(std::string_view path, std::string_view directory);

// Whether it lies below a work directory or a drive: the places that outside input may name.
bool liesWithinWorkArea(std::string_view path);

}  // namespace kova::os
