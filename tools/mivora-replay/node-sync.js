// The replay's fsync under Node: Emscripten's own, built with Asyncify, would look for the
// mount of a browser file system that the real files (NODERAWFS) do not have. The files the
// replay writes are complete once closed; nothing waits for the disk.
mergeInto(LibraryManager.library, {
  fd_sync: function (fd) {
    return 0;
  },
});
