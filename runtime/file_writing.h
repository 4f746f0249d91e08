#pragma once
// Writing a whole file so that it is either all there or not changed at all.

#include <filesystem>
#include <string_view>

namespace runtime {

/// Writes bytes as the file at path: into a new temporary file in the same
/// folder, every write and the close checked, then renamed over the old file
/// (whose permissions it keeps). Any failure raises ErrorKind::FileAccess
/// naming the path and leaves the old file as it was; a path that names
/// something other than a regular file (a FIFO nobody reads, a device such
/// as /dev/full) or holds a NUL byte is refused as ErrorKind::InvalidArgument
/// before anything is written.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace runtime
