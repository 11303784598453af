// The reader's fsync in the page. Files in the browser's storage are kept by the page every
// few seconds and at the end (index.html); Emscripten's own fsync would suspend the program
// to write that storage at once, which a call from the reader's worker cannot do (it would
// break the message loop sleeping on the main thread).
// exit() ends the program whatever still holds the runtime: SDL's timers without threads hold
// it until they fire (the main window's cursor timer always waits) and the worker's fiber
// switches never let go. Held, exit() from the launcher or the setup would halt the program
// without its exit handlers or Module.onExit, and the page would not say it has ended.
mergeInto(LibraryManager.library, {
  fd_sync: function (fd) {
    return 0;
  },
  exit: function (status) {
    runtimeKeepaliveCounter = 0;
    exit(status);
  },
});
