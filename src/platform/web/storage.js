// The reader's fsync in the page. Files in the browser's storage are kept by the page every
// few seconds and at the end (index.html); Emscripten's own fsync would suspend the program
// to write that storage at once, which a call from the reader's worker cannot do (it would
// break the message loop sleeping on the main thread).
mergeInto(LibraryManager.library, {
  fd_sync: function (fd) {
    return 0;
  },
});
