// Under Node the replay keeps its files where the native one would: the home and the XDG
// folders come from the environment, not from the browser's stand-ins.
Module.preRun = [].concat(Module.preRun || [], () => {
  const names = ['HOME', 'XDG_CONFIG_HOME', 'XDG_STATE_HOME', 'XDG_PICTURES_DIR', 'XDG_DOCUMENTS_DIR'];
  for (const name of names) {
    if (process.env[name] !== undefined) ENV[name] = process.env[name];
  }
});
